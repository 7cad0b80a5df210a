// Painting: the whole grid through a memory picture, and the two cell painters that printing
// and tests use with their own contexts.
#include "CGridCtrl.h"

#include "CImageList.h"
#include "CMemDC.h"
#include "CWindowDC.h"
#include "WinApi.h"

#include <algorithm>
#include <cstring>

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_bBuffered) {
        CRect clip;
        dc.GetClipBox(&clip);
        CMemDC memDC(&dc, &clip, FALSE);
        DrawGrid(&memDC);
    } else {
        DrawGrid(&dc);
    }
}

BOOL CGridCtrl::OnEraseBkgnd(CDC*)
{
    // Reporting the erase as done leaves the window as it is until OnPaint; the background comes
    // from FillBackground, which DrawGrid calls before any cell is drawn.
    return TRUE;  // painting covers every pixel
}

// Fills up to five regions of the clip box. With clip (0,0,500,300), W=60, H=20 and the visible
// cells ending at right 400 and bottom 250, the regions are: the fixed column strip (0,0,60,250)
// and the heading strip (59,0,400,20) in the fixed color; the scrolled cells (60,20,400,250) in
// the cell color; and the grid color on (400,0,500,300) to the right and (0,250,400,300) below.
void CGridCtrl::FillBackground(CDC* pDC)
{
    CRect clip;
    if (pDC->GetClipBox(&clip) == RGN_ERROR)
        return;
    CRect vis;
    GetVisibleRange(&vis);
    const int W = GetFixedColumnWidth();
    const int H = GetFixedRowHeight();

    if (clip.left < W && clip.top < vis.bottom)
        pDC->FillSolidRect(CRect(clip.left, clip.top, W, vis.bottom), m_crFixedBack);
    if (clip.top < H && clip.right > W && clip.left < vis.right)
        pDC->FillSolidRect(CRect(W - 1, clip.top, vis.right, H), m_crFixedBack);
    // The cell area is the overlap of the visible range, the clip box and the part past the fixed
    // headings. When the clip lies wholly inside the headings this area is empty and is skipped.
    const CRect cells(std::max({vis.left, clip.left, W}), std::max({vis.top, clip.top, H}),
                      std::min(vis.right, clip.right), std::min(vis.bottom, clip.bottom));
    if (!cells.IsRectEmpty())
        pDC->FillSolidRect(cells, m_crCellBack);
    if (vis.right < clip.right)
        pDC->FillSolidRect(CRect(vis.right, clip.top, clip.right, clip.bottom), m_crGridBack);
    if (vis.bottom < clip.bottom && clip.left < vis.right)
        pDC->FillSolidRect(CRect(clip.left, vis.bottom, vis.right, clip.bottom), m_crGridBack);
}

// Keeps one font together with the LOGFONT it was made from. memcmp compares every byte of the
// structure, including bytes after the face name's terminator. The returned pointer is always the
// same member, so a font handed out earlier is replaced when a different description arrives.
CFont* CGridCtrl::CellFont(const LOGFONT& lf)
{
    // Cells nearly always share one description: making a font per cell would cost more than
    // drawing the cell.
    if (!m_fontCell.GetSafeHandle() || std::memcmp(&lf, &m_lfCell, sizeof lf) != 0) {
        m_fontCell.DeleteObject();
        m_fontCell.CreateFontIndirect(&lf);
        m_lfCell = lf;
    }
    return &m_fontCell;
}

// Returns FALSE when there is no image list, no cell, or the cell's index is negative or not below
// the list's count. The size reported is one pixel larger each way than the list's image size, so
// a 16x16 list gives 17x17.
BOOL CGridCtrl::GetCellImage(int nRow, int nCol, int* pImage, CSize* pSize) const
{
    const CCellData* pCell = GetCell(nRow, nCol);
    if (!m_pImageList || !pCell || pCell->m_nImage < 0 || pCell->m_nImage >= m_pImageList->GetImageCount())
        return FALSE;
    const CSize size = m_pImageList->GetImageSize();
    *pImage = pCell->m_nImage;
    *pSize = CSize(size.cx + 1, size.cy + 1);
    return TRUE;
}

// Draws at the rectangle's top-left corner, then moves its left edge past the image and one margin
// so that the caller's DrawText starts after it. With left 10, a 16-pixel image and margin 2, left
// becomes 10+17+2 = 29.
void CGridCtrl::DrawCellImage(CDC* pDC, int nRow, int nCol, CRect& rect)
{
    int image = -1;
    CSize size;
    if (!GetCellImage(nRow, nCol, &image, &size))
        return;
    m_pImageList->Draw(pDC, image, rect.TopLeft(), ILD_NORMAL);
    rect.left += size.cx + m_nCellMargin;
}

// Builds inclusive rectangles, where bottom = top + height - 1, starting at y0 and x0. With y0=20
// and rows 20 high, the rows get 20..39 and 40..59. Cells that end before the clip are skipped,
// and the loop stops at the first cell that starts past the clip. When row1 < row0, for example
// with zero fixed rows, nothing is painted.
template <class Paint>
void CGridCtrl::PaintBlock(const CRect& clip, int row0, int row1, int y0, int col0, int col1, int x0, Paint paint)
{
    CRect rect;
    // Starting one pixel above y0 makes the first row's top exactly y0.
    rect.bottom = y0 - 1;
    for (int row = row0; row <= row1; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top > clip.bottom)
            break;
        if (rect.bottom < clip.top)
            continue;
        // The column walk restarts at x0 for each row.
        rect.right = x0 - 1;
        for (int col = col0; col <= col1; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left > clip.right)
                break;
            if (rect.right < clip.left)
                continue;
            paint(row, col, rect);
        }
    }
}

// Paints in this order: background, the four blocks, then grid lines. The lines must come last,
// because PaintCell fills one pixel past each inclusive edge and would cover any line drawn before
// it.
void CGridCtrl::DrawGrid(CDC* pDC)
{
    CRect clip;
    if (pDC->GetClipBox(&clip) == RGN_ERROR)
        return;
    FillBackground(pDC);

    const int H = GetFixedRowHeight();
    const int W = GetFixedColumnWidth();
    const CCellPos first = GetFirstScrolledCell();
    CRect vis;
    const CCellBlock range = GetVisibleRange(&vis);

    // Corner, row headings, column headings, cells.
    auto fixedCell = [&](int row, int col, const CRect& rc) { PaintFixedCell(pDC, row, col, rc); };
    // Corner: the fixed rows crossed with the fixed columns, at the origin.
    PaintBlock(clip, 0, m_nFixedRowCount - 1, 0, 0, m_nFixedColumnCount - 1, 0, fixedCell);
    // Row headings: the fixed columns for each scrolled row from first.row, placed below the
    // heading height H.
    PaintBlock(clip, first.row, range.maxRow, H, 0, m_nFixedColumnCount - 1, 0, fixedCell);
    // Column headings: the fixed rows for each scrolled column from first.col, placed right of the
    // fixed width W.
    PaintBlock(clip, 0, m_nFixedRowCount - 1, 0, first.col, range.maxCol, W, fixedCell);
    PaintBlock(clip, first.row, range.maxRow, H, first.col, range.maxCol, W,
               [&](int row, int col, const CRect& rc) { PaintCell(pDC, row, col, rc); });

    // Grid lines, on each cell's last column and row of pixels.
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, 0, m_crLines))
        return;
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Line modes 3 and 2 draw vertical lines. Each line sits on a column's last pixel: with W=60
    // and columns 50 wide, lines fall at x=109, 159 and so on.
    if (m_nLineMode == 3 || m_nLineMode == 2) {
        int x = W;
        for (int col = first.col; col <= range.maxCol; ++col) {
            x += GetColumnWidth(col);
            pDC->MoveTo(x - 1, H);
            pDC->LineTo(x - 1, vis.bottom);
        }
    }
    // Line modes 3 and 1 draw horizontal lines, on each row's last pixel, from the fixed width to
    // the visible right edge.
    if (m_nLineMode == 3 || m_nLineMode == 1) {
        int y = H;
        for (int row = first.row; row <= range.maxRow; ++row) {
            y += GetRowHeight(row);
            pDC->MoveTo(W, y - 1);
            pDC->LineTo(vis.right, y - 1);
        }
    }
    pDC->SelectStockObject(NULL_PEN);
    // Putting the old pen back means the local pen is no longer selected when it is destroyed at
    // the end of scope.
    pDC->SelectObject(pOldPen);
}

// Returns FALSE while redrawing is off or when the cell is missing. When printing, no background
// is filled. SaveDC and RestoreDC undo the font, background mode and pen changes made here. Any
// fixed cell that shares the focus cell's row or column gets the sunken edge; every other fixed
// cell gets a raised edge.
BOOL CGridCtrl::PaintFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL)
{
    if (!m_bRedraw)
        return FALSE;
    const CCellData* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;

    // Inclusive cell rectangles: the platform fills up to, not including, right and bottom.
    if (!pDC->IsPrinting())
        pDC->FillSolidRect(CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1),
                           pCell->m_clrBack == CLR_DEFAULT ? m_crFixedBack : pCell->m_clrBack);
    pDC->SetTextColor(pCell->m_clrText == CLR_DEFAULT ? m_crFixedText : pCell->m_clrText);

    const int saved = pDC->SaveDC();
    pDC->SelectObject(CellFont(pCell->m_logFont));

    if (IsValidCell(m_cellFocus) && (m_cellFocus.row == nRow || m_cellFocus.col == nCol)) {
        // Sunken inner edge: the headings of the focus cell's row and column.
        rect.right++;
        // Draw3dRect treats right and bottom as exclusive, so the inclusive rectangle is first
        // grown by one.
        rect.bottom++;
        pDC->Draw3dRect(rect, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        rect.DeflateRect(1, 1);
    } else {
        // Both pens are made together and kept as members, so checking one handle covers both.
        // They are built on the first raised edge and reused after that.
        if (!m_penLight.GetSafeHandle()) {
            m_penLight.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            m_penDark.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
        }
        CPen* pOld = pDC->SelectObject(&m_penLight);
        // The light pen draws the top and left edges and the dark pen the right and bottom edges,
        // on the inclusive edge pixels. LineTo stops short of its end point.
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.left, rect.top);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->SelectObject(&m_penDark);
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->SelectObject(pOld);
        rect.DeflateRect(1, 1);
    }

    pDC->SetBkMode(TRANSPARENT);
    // The margin is taken from the left and right only; height stays as it is after the one-pixel
    // edge.
    rect.DeflateRect(m_nCellMargin, 0);
    DrawCellImage(pDC, nRow, nCol, rect);
    pDC->DrawText(pCell->m_strText, &rect, pCell->m_nFormat);

    pDC->RestoreDC(saved);
    return TRUE;
}

// Uses the cell's own colors unless they are CLR_DEFAULT, in which case the grid's defaults apply.
// Focus wins over selection. When printing, the cell is always drawn plainly, with no frames and
// no highlight.
BOOL CGridCtrl::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL)
{
    if (!m_bRedraw)
        return FALSE;
    const CCellData* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    const COLORREF back = pCell->m_clrBack == CLR_DEFAULT ? m_crCellBack : pCell->m_clrBack;
    const COLORREF text = pCell->m_clrText == CLR_DEFAULT ? m_crCellText : pCell->m_clrText;

    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    // The enlarged rectangle covers the cell's own grid-line pixels too; lines come after.
    const CRect filled(rect.left, rect.top, rect.right + 1, rect.bottom + 1);

    if ((pCell->m_nState & GVS_FOCUSED) && !pDC->IsPrinting()) {
        pDC->FillSolidRect(filled, back);
        pDC->SelectStockObject(BLACK_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        // Rectangle leaves out its right and bottom coordinates, so the frame stays clear of the
        // inclusive edge pixels where the grid lines go. The text is then moved one pixel inside
        // the frame.
        pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
        pDC->SetTextColor(text);
        rect.DeflateRect(1, 1);
    } else if ((pCell->m_nState & GVS_SELECTED) && !pDC->IsPrinting()) {
        pDC->FillSolidRect(filled,
                           GetSysColor(COLOR_HIGHLIGHT));
        pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        pDC->FillSolidRect(filled, back);
        pDC->SetTextColor(text);
    }

    // The drop frame is drawn on top of any state. For a focused cell it uses the rectangle
    // already moved in by one.
    if ((pCell->m_nState & GVS_DROPHILITED) && !pDC->IsPrinting()) {
        pDC->SelectStockObject(BLACK_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    }

    pDC->SelectObject(CellFont(pCell->m_logFont));
    rect.DeflateRect(m_nCellMargin, 0);
    DrawCellImage(pDC, nRow, nCol, rect);
    pDC->DrawText(pCell->m_strText, &rect, pCell->m_nFormat);

    pDC->RestoreDC(saved);
    return TRUE;
}

// Returns FALSE for cells that are not visible. Without a context of its own, it falls back to
// invalidating the cell's inclusive bounds grown by one, and reports TRUE. For non-fixed cells it
// redraws the cell's bottom and right grid lines, because PaintCell's fill covered them. The +1 on
// each LineTo reaches the corner pixel.
BOOL CGridCtrl::RepaintCell(int nRow, int nCol, CDC* pDC)
{
    if (!m_bRedraw || !IsCellVisible(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellBounds(nRow, nCol, &rect))
        return FALSE;
    // Painted at once on a window context, so focus and selection show without a full repaint.
    CDC* pOwnDC = pDC ? nullptr : GetDC();
    if (!pDC)
        pDC = pOwnDC;
    if (!pDC) {
        CRect inv(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        InvalidateRect(&inv, TRUE);
        return TRUE;
    }
    BOOL result;
    if (IsCellFixed(nRow, nCol)) {
        result = PaintFixedCell(pDC, nRow, nCol, rect, TRUE);
    } else {
        result = PaintCell(pDC, nRow, nCol, rect, TRUE);
        CPen pen;
        if (pen.CreatePen(PS_SOLID, 0, m_crLines)) {
            CPen* pOld = pDC->SelectObject(&pen);
            if (m_nLineMode == 3 || m_nLineMode == 1) {
                pDC->MoveTo(rect.left, rect.bottom);
                pDC->LineTo(rect.right + 1, rect.bottom);
            }
            if (m_nLineMode == 3 || m_nLineMode == 2) {
                pDC->MoveTo(rect.right, rect.top);
                pDC->LineTo(rect.right, rect.bottom + 1);
            }
            pDC->SelectObject(pOld);
        }
    }
    if (pOwnDC)
        ReleaseDC(pOwnDC);
    return result;
}

// Shares one window context across every cell of the line. The result is FALSE if any cell reports
// FALSE, and RepaintCell does that for cells scrolled out of view, so a partly visible row still
// paints its visible cells but returns FALSE.
BOOL CGridCtrl::RepaintLine(int nCount, const std::function<BOOL(int, CDC*)>& repaint)
{
    CDC* pDC = m_hWnd ? GetDC() : nullptr;
    BOOL ok = TRUE;
    for (int i = 0; i < nCount; ++i)
        if (!repaint(i, pDC))
            ok = FALSE;
    if (pDC)
        ReleaseDC(pDC);
    return ok;
}

BOOL CGridCtrl::RepaintRow(int nRow)
{
    return RepaintLine(m_nColumnCount, [this, nRow](int col, CDC* pDC) { return RepaintCell(nRow, col, pDC); });
}

BOOL CGridCtrl::RepaintColumn(int nColumn)
{
    return RepaintLine(m_nRowCount, [this, nColumn](int row, CDC* pDC) { return RepaintCell(row, nColumn, pDC); });
}
