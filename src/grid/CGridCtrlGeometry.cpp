// Where the cells lie at the current scroll positions, and the scroll bars that move them.
#include "CGridCtrl.h"

#include "WinApi.h"

#include <algorithm>

namespace {
// One flag for all grids: a size message that arrives while a grid handles one is dropped.
bool s_bInOnSize = false;
}  // namespace

// Gives the client area as the cells see it: the base window rectangle adjusted by m_scrollBars.
// Every layout routine here measures against this rectangle.
void CGridCtrl::GetClientRect(LPRECT lpRect) const
{
    CWnd::GetClientRect(lpRect);
    m_scrollBars.AdjustClientRect(lpRect);
}

BOOL CGridCtrl::IsValidCell(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < m_nRowCount && nCol >= 0 && nCol < m_nColumnCount;
}

// Requires an ordered, non-empty block inside the grid. The empty marker (-1,-1,-1,-1) and
// GetSelectionBounds' inverted result both fail.
BOOL CGridCtrl::IsValidRange(const CCellBlock& r) const
{
    return r.minRow >= 0 && r.minCol >= 0 && r.maxRow >= 0 && r.maxCol >= 0 && r.maxRow < m_nRowCount &&
           r.maxCol < m_nColumnCount && r.minRow <= r.maxRow && r.minCol <= r.maxCol;
}

// Maps the scroll positions to the first non-fixed row and column shown. Widths are summed from
// the first non-fixed column until they reach hpos. With one fixed column and widths of 50, hpos
// 50 gives column 2 and hpos 60 gives column 3: the first column starting at or past the position.
// The result never passes the last row or column.
CCellPos CGridCtrl::GetFirstScrolledCell()
{
    const int vpos = GetScrollPosition(SB_VERT);
    const int hpos = GetScrollPosition(SB_HORZ);
    CCellPos cell(m_nFixedRowCount, m_nFixedColumnCount);
    for (int x = 0; x < hpos && cell.col < m_nColumnCount - 1; ++cell.col)
        x += GetColumnWidth(cell.col);
    for (int y = 0; y < vpos && cell.row < m_nRowCount - 1; ++cell.row)
        y += GetRowHeight(cell.row);
    return cell;
}

namespace {
// The index of the line (row or column) under a coordinate along one axis: the fixed lines from
// 0, then the scrolled ones from `first`; -1 before 0, past the last line, or in the fixed part
// when it is not to be hit.
template <class SizeOf>
int LineAt(int coord, int fixedCount, int count, int first, BOOL hitFixed, SizeOf sizeOf)
{
    int fixedSize = 0;
    for (int i = 0; i < fixedCount; ++i)
        fixedSize += sizeOf(i);
    if (coord < 0 || (!hitFixed && coord < fixedSize))
        return -1;
    const bool inFixed = coord < fixedSize;
    int edge = inFixed ? 0 : fixedSize;
    const int end = inFixed ? fixedCount : count;
    for (int i = inFixed ? 0 : first; i < end; ++i) {
        edge += sizeOf(i);
        if (edge > coord)
            return i;
    }
    return -1;
}

// The last line shown from `first` on, with the far edge it reaches (clamped to the client's
// edge); `whole` drops a last line that the edge cuts (unless it is line 0).
template <class SizeOf>
int LastLineShown(int first, int count, int start, int clientEdge, bool whole, SizeOf sizeOf, int* pEdge)
{
    int edge = start;
    int i = first;
    for (; i < count; ++i) {
        edge += sizeOf(i);
        if (edge >= clientEdge)
            break;
    }
    // If every line fits, i equals count, so the last line is count - 1 and the edge stays short
    // of the client edge.
    int last = std::min(i, count - 1);
    if (whole && i < count && edge > clientEdge && last > 0)
        --last;
    if (pEdge)
        *pEdge = std::min(edge, clientEdge);
    return last;
}
}  // namespace

CCellPos CGridCtrl::CellFromPoint(CPoint point, BOOL bAllowFixedCellCheck)
{
    const CCellPos first = GetFirstScrolledCell();
    return CCellPos(LineAt(point.y, m_nFixedRowCount, m_nRowCount, first.row, bAllowFixedCellCheck,
                           [this](int i) { return GetRowHeight(i); }),
                    LineAt(point.x, m_nFixedColumnCount, m_nColumnCount, first.col, bAllowFixedCellCheck,
                           [this](int i) { return GetColumnWidth(i); }));
}

// Returns the block from the first scrolled cell to the last one shown. pRect receives the area
// from the origin to the edges reached. Fixed lines lie in the start offset, not in the block.
CCellBlock CGridCtrl::VisibleRange(bool bWhole, LPRECT pRect)
{
    CRect rect;
    GetClientRect(&rect);
    const CCellPos first = GetFirstScrolledCell();
    int right = 0, bottom = 0;
    const int maxRow = LastLineShown(first.row, m_nRowCount, GetFixedRowHeight(), rect.bottom, bWhole,
                                     [this](int i) { return GetRowHeight(i); }, &bottom);
    const int maxCol = LastLineShown(first.col, m_nColumnCount, GetFixedColumnWidth(), rect.right, bWhole,
                                     [this](int i) { return GetColumnWidth(i); }, &right);
    if (pRect)
        *pRect = CRect(0, 0, right, bottom);
    return CCellBlock(first.row, first.col, maxRow, maxCol);
}

CCellBlock CGridCtrl::GetVisibleRange(LPRECT pRect) { return VisibleRange(false, pRect); }

CCellBlock CGridCtrl::GetFullyVisibleRange() { return VisibleRange(true, nullptr); }

CCellBlock CGridCtrl::GetWholeRange() const { return CCellBlock(0, 0, m_nRowCount - 1, m_nColumnCount - 1); }

// Gives a cell's top-left corner in client coordinates: fixed lines are measured from 0, scrolled
// lines from the end of the fixed band onward from the first scrolled one. Non-fixed cells
// scrolled off before the first give FALSE. Cells past the far edge still get coordinates beyond
// the client area.
BOOL CGridCtrl::GetCellTopLeft(int nRow, int nCol, LPPOINT p)
{
    if (!IsValidCell(nRow, nCol) || !p)
        return FALSE;
    const CCellPos first = GetFirstScrolledCell();
    if ((nRow >= m_nFixedRowCount && nRow < first.row) || (nCol >= m_nFixedColumnCount && nCol < first.col))
        return FALSE;
    p->x = 0;
    if (nCol < m_nFixedColumnCount) {
        for (int c = 0; c < nCol; ++c)
            p->x += GetColumnWidth(c);
    } else {
        p->x = GetFixedColumnWidth();
        for (int c = first.col; c < nCol; ++c)
            p->x += GetColumnWidth(c);
    }
    p->y = 0;
    if (nRow < m_nFixedRowCount) {
        for (int r = 0; r < nRow; ++r)
            p->y += GetRowHeight(r);
    } else {
        p->y = GetFixedRowHeight();
        for (int r = first.row; r < nRow; ++r)
            p->y += GetRowHeight(r);
    }
    return TRUE;
}

// The rectangle is inclusive: its right and bottom lie width - 1 and height - 1 past the corner.
BOOL CGridCtrl::GetCellBounds(int nRow, int nCol, LPRECT pRect)
{
    CPoint p;
    if (!pRect || !GetCellTopLeft(nRow, nCol, &p))
        return FALSE;
    *pRect = CRect(p.x, p.y, p.x + GetColumnWidth(nCol) - 1, p.y + GetRowHeight(nRow) - 1);
    return TRUE;
}

BOOL CGridCtrl::GetCellTextRect(int nRow, int nCol, LPRECT pRect)
{
    if (!GetCell(nRow, nCol) || !GetCellBounds(nRow, nCol, pRect))
        return FALSE;
    int image = -1;
    CSize size;
    // When the cell has an image, the text area starts after the image's width plus the cell
    // margin.
    if (GetCellImage(nRow, nCol, &image, &size))
        pRect->left += size.cx + m_nCellMargin;
    return TRUE;
}

// Both corners must pass GetCellTopLeft, else the result is FALSE.
BOOL CGridCtrl::GetRangeBounds(const CCellBlock& range, LPRECT lpRect)
{
    CPoint minP, maxP;
    if (!lpRect || !GetCellTopLeft(range.minRow, range.minCol, &minP) ||
        !GetCellTopLeft(range.maxRow, range.maxCol, &maxP))
        return FALSE;
    *lpRect = CRect(minP.x, minP.y, maxP.x + GetColumnWidth(range.maxCol) - 1,
                    maxP.y + GetRowHeight(range.maxRow) - 1);
    return TRUE;
}

// Tests only inside the fixed columns. It is true within m_nResizeZone of a row's bottom edge, or
// of its top edge except for row 0, which has no row above.
BOOL CGridCtrl::IsOverRowEdge(CPoint point)
{
    if (point.x >= GetFixedColumnWidth())
        return FALSE;
    const CCellPos cell = CellFromPoint(point);
    CPoint start;
    if (!GetCellTopLeft(cell, &start))
        return FALSE;
    const int endy = start.y + GetRowHeight(cell.row);
    return (point.y - start.y <= m_nResizeZone && cell.row != 0) || endy - point.y <= m_nResizeZone;
}

BOOL CGridCtrl::IsOverColumnEdge(CPoint point)
{
    if (point.y >= GetFixedRowHeight())
        return FALSE;
    const CCellPos cell = CellFromPoint(point);
    CPoint start;
    if (!GetCellTopLeft(cell, &start))
        return FALSE;
    const int endx = start.x + GetColumnWidth(cell.col);
    return (point.x - start.x <= m_nResizeZone && cell.col != 0) || endx - point.x <= m_nResizeZone;
}

// Sets the page sizes to the area outside the headings. Each scroll limit is the virtual extent
// minus one when that extent overflows the area, and 0 otherwise. Example: fixed row 20, total
// height 500, client 320: the area is 300 < 480, so the vertical limit is 479.
void CGridCtrl::UpdateScrollBars()
{
    if (!m_bRedraw || !m_hWnd)
        return;
    CRect rect;
    GetClientRect(&rect);
    rect.left += GetFixedColumnWidth();
    rect.top += GetFixedRowHeight();
    // Nothing is set when the headings fill the client area or the range shown is not valid.
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    const CRect virtualRect(GetFixedColumnWidth(), GetFixedRowHeight(), int(GetTotalWidth()), int(GetTotalHeight()));
    if (!IsValidRange(GetFullyVisibleRange()))
        return;

    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = UINT(rect.Width());
    m_scrollBars.SetScrollInfo(SB_HORZ, &si, FALSE);
    si.nPage = UINT(rect.Height());
    m_scrollBars.SetScrollInfo(SB_VERT, &si, FALSE);

    m_nVScrollLimit = rect.Height() < virtualRect.Height() ? virtualRect.Height() - 1 : 0;
    m_nHScrollLimit = rect.Width() < virtualRect.Width() ? virtualRect.Width() - 1 : 0;
    m_scrollBars.SetScrollRange(SB_VERT, 0, m_nVScrollLimit, TRUE);
    m_scrollBars.SetScrollRange(SB_HORZ, 0, m_nHScrollLimit, TRUE);
}

int CGridCtrl::GetScrollPosition(int nBar, BOOL bGetTrackPos)
{
    SCROLLINFO si;
    si.fMask = bGetTrackPos ? SIF_TRACKPOS : SIF_POS;
    // Reports 0 when the scroll bar information cannot be read.
    if (!m_scrollBars.GetScrollInfo(nBar, &si))
        return 0;
    return bGetTrackPos ? si.nTrackPos : si.nPos;
}

BOOL CGridCtrl::SetScrollPosition(int nBar, int nPos, BOOL bRedraw)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    m_scrollBars.SetScrollInfo(nBar, &si, bRedraw);
    return TRUE;
}

// Handles one scroll command for the axis named by nBar. Positions are pixels in the scrolled
// part, and the limits come from UpdateScrollBars. Where possible, only the area beside this
// axis's headings is repainted.
void CGridCtrl::ScrollAxis(int nBar, UINT nSBCode)
{
    if (m_hWnd && CWnd::GetFocus() != this)
        SetFocus();
    m_wndTip.HideTip();

    // One axis at a time: rows and the vertical bar, or columns and the horizontal one.
    const bool vert = nBar == SB_VERT;
    const int limit = vert ? m_nVScrollLimit : m_nHScrollLimit;
    const int pos = GetScrollPosition(nBar);
    const CCellPos first = GetFirstScrolledCell();
    const int firstIndex = vert ? first.row : first.col;
    const int fixedCount = vert ? m_nFixedRowCount : m_nFixedColumnCount;
    auto size = [&](int i) { return vert ? GetRowHeight(i) : GetColumnWidth(i); };
    CRect rect;
    GetClientRect(&rect);
    const int fixed = vert ? GetFixedRowHeight() : GetFixedColumnWidth();
    // The page step for Page Up and Page Down is the client extent minus this axis's headings.
    const int page = (vert ? rect.Height() : rect.Width()) - fixed;
    // Everything but the headings of this axis.
    CRect moving = rect;
    (vert ? moving.top : moving.left) = fixed;

    switch (nSBCode) {
    case SB_LINEDOWN:
        if (pos < limit) {
            // A line step is the size of the first scrolled line, which puts the position on the
            // next line's start. The repaint is skipped when the bar kept the old position.
            SetScrollPosition(nBar, pos + size(firstIndex));
            if (GetScrollPosition(nBar) != pos)
                InvalidateRect(&moving);
        }
        break;
    case SB_LINEUP:
        // Needs a scrolled line above the first one shown. It moves back by that line's size,
        // never below 0.
        if (pos > 0 && firstIndex > fixedCount) {
            SetScrollPosition(nBar, std::max(0, pos - size(firstIndex - 1)));
            InvalidateRect(&moving);
        }
        break;
    case SB_PAGEDOWN:
        if (pos < limit) {
            SetScrollPosition(nBar, std::min(limit, pos + page));
            InvalidateRect(&moving);
        }
        break;
    case SB_PAGEUP:
        if (pos > 0) {
            SetScrollPosition(nBar, std::max(0, pos - page));
            InvalidateRect(&moving);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Takes the thumb's tracking position. It repaints only when the first scrolled cell
        // changed, since positions inside one line show the same cells.
        SetScrollPosition(nBar, GetScrollPosition(nBar, TRUE));
        if (GetFirstScrolledCell() != first)
            InvalidateRect(&moving);
        break;
    case SB_TOP:
        if (pos > 0) {
            SetScrollPosition(nBar, 0);
            // Jumps to either end repaint the whole window.
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (pos < limit) {
            SetScrollPosition(nBar, limit);
            Invalidate();
        }
        break;
    default:
        break;
    }
}

void CGridCtrl::OnVScroll(UINT nSBCode, UINT, CWnd*) { ScrollAxis(SB_VERT, nSBCode); }

void CGridCtrl::OnHScroll(UINT nSBCode, UINT, CWnd*) { ScrollAxis(SB_HORZ, nSBCode); }

void CGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    // The shared flag drops size messages that arrive while one is being handled, including any
    // raised by the calls below.
    if (s_bInOnSize || !m_hWnd)
        return;
    s_bInOnSize = true;
    SetFocus();  // ends an open in-cell edit
    CWnd::OnSize(nType, cx, cy);
    UpdateScrollBars();
    s_bInOnSize = false;
}

// Auto-scrolls during a mouse selection. On each tick with the cursor beyond an edge, it sends the
// matching arrow key, then extends the selection to the cell on that edge. Vertical and horizontal
// are tested separately, so a corner scrolls both ways.
void CGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != GRID_AUTOSCROLL_TIMER)
        return;
    CPoint origPt;
    if (!GetCursorPos(&origPt))
        return;
    ScreenToClient(&origPt);
    CRect rect;
    GetClientRect(&rect);
    const int fixedH = GetFixedRowHeight(), fixedW = GetFixedColumnWidth();

    CPoint pt = origPt;
    if (pt.y > rect.bottom) {
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        pt.x = std::clamp(pt.x, int(rect.left), int(rect.right));
        pt.y = rect.bottom;
        ExtendSelection(CellFromPoint(pt));
    } else if (pt.y < fixedH) {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        pt.x = std::clamp(pt.x, int(rect.left), int(rect.right));
        // One pixel below the fixed band, so the point hits the first scrolled row rather than a
        // heading.
        pt.y = fixedH + 1;
        ExtendSelection(CellFromPoint(pt));
    }
    pt = origPt;
    if (pt.x > rect.right) {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        pt.y = std::clamp(pt.y, int(rect.top), int(rect.bottom));
        pt.x = rect.right;
        ExtendSelection(CellFromPoint(pt));
    } else if (pt.x < fixedW) {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        pt.y = std::clamp(pt.y, int(rect.top), int(rect.bottom));
        pt.x = fixedW + 1;
        ExtendSelection(CellFromPoint(pt));
    }
}

// Losing the mouse capture to another window stops the auto-scroll timer and ends drag mode.
void CGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this) {
        if (m_nTimerId != 0) {
            KillTimer(m_nTimerId);
            m_nTimerId = 0;
        }
        if (m_nMouseMode == MODE_DRAGGING)
            m_nMouseMode = MODE_IDLE;
    }
}
