// Sorting rows, sizing rows and columns to their content or to the window, and scrolling a
// cell into view.
#include "CGridCtrl.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {
// Byte order, case-sensitive, no collation: "B" sorts before "a"; a multi-byte character
// compares as one unit because its lead byte decides first.
int CompareText(const CString& a, const CString& b)
{
    return std::strcmp(a.c_str(), b.c_str());
}
}  // namespace

// Exchanges what GetCell returns for the two rows in each column, then swaps their heights so each
// row keeps its height with its contents. Column widths are untouched.
void CGridCtrl::SwapRows(int nRow1, int nRow2)
{
    for (int col = 0; col < m_nColumnCount; ++col) {
        CCellData* p1 = GetCell(nRow1, col);
        CCellData* p2 = GetCell(nRow2, col);
        SetCell(nRow1, col, p2);
        SetCell(nRow2, col, p1);
    }
    std::swap(m_aRowHeights[size_t(nRow1)], m_aRowHeights[size_t(nRow2)]);
}

namespace {
// The in-place quicksort of rows low..high by a key of each row: the middle row's key is the
// pivot; rows whose keys compare equal are not swapped. Not stable.
template <class Key, class KeyOf, class Compare, class Swap>
void QuickSortRows(int low, int high, BOOL bAscending, KeyOf keyOf, Compare compare, Swap swapRows)
{
    int lo = low, hi = high;
    // The pivot key is copied out before any swap, so moving rows does not change the value
    // compared against.
    const Key pivot = keyOf((lo + hi) / 2);
    // For a descending sort each comparison is negated: a result of -1 becomes 1, so larger keys
    // are walked past instead of smaller ones.
    const int dir = bAscending ? 1 : -1;
    while (lo <= hi) {
        // The low and high bounds stop the scans from leaving the range when no key lies beyond
        // the pivot.
        while (lo < high && dir * compare(keyOf(lo), pivot) < 0)
            ++lo;
        while (hi > low && dir * compare(keyOf(hi), pivot) > 0)
            --hi;
        if (lo <= hi) {
            if (compare(keyOf(lo), keyOf(hi)) != 0)
                swapRows(lo, hi);
            // Both indices move on even when equal keys were not swapped, so the loop always ends.
            ++lo;
            --hi;
        }
    }
    // Each side is sorted only if it holds at least two rows. With low=1 and high=5, the calls
    // cover low..hi and lo..high as left by the partition.
    if (low < hi)
        QuickSortRows<Key>(low, hi, bAscending, keyOf, compare, swapRows);
    if (lo < high)
        QuickSortRows<Key>(lo, high, bAscending, keyOf, compare, swapRows);
}
}  // namespace

// Clears the selection, then sorts from the first non-fixed row through the last row.
BOOL CGridCtrl::SortByText(int nCol, BOOL bAscending)
{
    ClearSelection();
    return SortTextItems(nCol, bAscending, m_nFixedRowCount, -1);
}

// A high of -1 means the last row. Ranges of fewer than two rows return FALSE: with 2 rows and 1
// fixed row, high=1 and low=1, so nothing is sorted.
BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending, int low, int high)
{
    if (nCol < 0 || nCol >= m_nColumnCount)
        return FALSE;
    if (high == -1)
        high = m_nRowCount - 1;
    if (high <= low)
        return FALSE;
    QuickSortRows<CString>(
        low, high, bAscending, [&](int row) { return GetItemText(row, nCol); }, CompareText,
        [&](int a, int b) { SwapRows(a, b); });
    return TRUE;
}

BOOL CGridCtrl::SortByItemData(int (*pfnCompare)(LPARAM, LPARAM, LPARAM), int nCol, BOOL bAscending, LPARAM data)
{
    ClearSelection();
    return SortItems(pfnCompare, nCol, bAscending, data, m_nFixedRowCount, -1);
}

// The key of each row is the item data in column nCol, and the caller's comparator receives data
// as its third argument. A null comparator or an out-of-range column returns FALSE.
BOOL CGridCtrl::SortItems(int (*pfnCompare)(LPARAM, LPARAM, LPARAM), int nCol, BOOL bAscending, LPARAM data,
                          int low, int high)
{
    if (!pfnCompare || nCol < 0 || nCol >= m_nColumnCount)
        return FALSE;
    if (high == -1)
        high = m_nRowCount - 1;
    if (high <= low)
        return FALSE;
    QuickSortRows<LPARAM>(
        low, high, bAscending, [&](int row) { return GetItemData(row, nCol); },
        [&](LPARAM a, LPARAM b) { return pfnCompare(a, b, data); }, [&](int a, int b) { SwapRows(a, b); });
    return TRUE;
}

// Measures the text with a temporary copy of the cell's font, at weight 600 for fixed cells. Four
// margins are added to the width and two to the height. Text 40x14 with margin 2 gives 48x18; a
// 17x17 image then makes it 65x18.
CSize CGridCtrl::GetCellExtent(int nRow, int nCol, CDC* pDC)
{
    LOGFONT lf = *GetItemFont(nRow, nCol);
    if (IsCellFixed(nRow, nCol))
        lf.lfWeight = 600;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = pDC->SelectObject(&font);
    CSize size = pDC->GetTextExtent(GetItemText(nRow, nCol));
    pDC->SelectObject(pOld);
    size.cx += 4 * m_nCellMargin;
    size.cy += 2 * m_nCellMargin;
    int image = -1;
    CSize imageSize;
    if (GetCellImage(nRow, nCol, &image, &imageSize))
        return CSize(size.cx + imageSize.cx, std::max(size.cy, imageSize.cy));
    return size;
}

BOOL CGridCtrl::AutoSizeColumn(int nCol)
{
    if (nCol < 0 || nCol >= m_nColumnCount)
        return FALSE;
    // The width becomes the widest cell of the column over all rows, fixed rows included.
    return AutoSizeLine(m_aColumnWidths[size_t(nCol)], m_nRowCount,
                        [&](int row, CDC* pDC) { return int(GetCellExtent(row, nCol, pDC).cx); });
}

BOOL CGridCtrl::AutoSizeRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRowCount)
        return FALSE;
    return AutoSizeLine(m_aRowHeights[size_t(nRow)], m_nColumnCount,
                        [&](int col, CDC* pDC) { return int(GetCellExtent(nRow, col, pDC).cy); });
}

// Writes the largest measurement into the given size, or 0 when there are no cells. Returns FALSE
// when there is no window or no context. It updates the scroll bars but does not invalidate the
// window.
BOOL CGridCtrl::AutoSizeLine(UINT& size, int nCells, const std::function<int(int, CDC*)>& measure)
{
    CDC* pDC = m_hWnd ? GetDC() : nullptr;
    if (!pDC)
        return FALSE;
    int largest = 0;
    for (int i = 0; i < nCells; ++i)
        largest = std::max(largest, measure(i, pDC));
    size = UINT(largest);
    ReleaseDC(pDC);
    UpdateScrollBars();
    return TRUE;
}

void CGridCtrl::AutoSizeColumns()
{
    for (int col = 0; col < m_nColumnCount; ++col)
        AutoSizeColumn(col);
}

void CGridCtrl::AutoSizeRows()
{
    for (int row = 0; row < m_nRowCount; ++row)
        AutoSizeRow(row);
}

// Uses one context for every cell. All sizes are reset to zero, then each column takes its widest
// cell and each row its tallest in a single pass. Redraw follows only when m_bRedraw is set.
void CGridCtrl::AutoSize()
{
    CDC* pDC = m_hWnd ? GetDC() : nullptr;
    if (!pDC)
        return;
    std::fill(m_aColumnWidths.begin(), m_aColumnWidths.end(), 0u);
    std::fill(m_aRowHeights.begin(), m_aRowHeights.end(), 0u);
    for (int row = 0; row < m_nRowCount; ++row)
        for (int col = 0; col < m_nColumnCount; ++col) {
            const CSize size = GetCellExtent(row, col, pDC);
            m_aColumnWidths[size_t(col)] = std::max(m_aColumnWidths[size_t(col)], UINT(size.cx));
            m_aRowHeights[size_t(row)] = std::max(m_aRowHeights[size_t(row)], UINT(size.cy));
        }
    ReleaseDC(pDC);
    if (m_bRedraw) {
        UpdateScrollBars();
        Invalidate();
    }
}

namespace {
// Spreads d pixels over the sizes: d / n each, and the remainder one pixel each over the first
// ones, so that the sizes grow or shrink by exactly d.
void Spread(std::vector<UINT>& sizes, int d)
{
    const int n = int(sizes.size());
    if (n == 0)
        return;
    // Division truncates toward zero. With d=7 and n=3, each size grows by 2 and the first grows
    // by 1 more. With d=-7, each shrinks by 2 and the first by 1 more. A size never drops below
    // zero, so shrinking past zero changes the total by less than d.
    const int each = d / n;
    for (UINT& s : sizes)
        s = UINT(std::max(0, int(s) + each));
    if (d <= 0)
        for (int i = 0; i < (-d) % n; ++i)
            sizes[size_t(i)] = UINT(std::max(0, int(sizes[size_t(i)]) - 1));
    else
        for (int i = 0; i < d % n; ++i)
            sizes[size_t(i)] += 1;
}
}  // namespace

void CGridCtrl::FitColumnsToWindow()
{
    if (m_nColumnCount <= 0)
        return;
    CRect rect;
    GetClientRect(&rect);
    // The difference is the client width minus the total width, spread over every column, fixed
    // ones too. A client width of 500 with a total of 440 over 4 columns adds 15 to each.
    Spread(m_aColumnWidths, rect.Width() - int(GetTotalWidth()));
    if (m_bRedraw && m_hWnd)
        Invalidate();
}

void CGridCtrl::FitRowsToWindow()
{
    if (m_nRowCount <= 0)
        return;
    CRect rect;
    GetClientRect(&rect);
    Spread(m_aRowHeights, rect.Height() - int(GetTotalHeight()));
    if (m_bRedraw && m_hWnd)
        Invalidate();
}

void CGridCtrl::FitToWindow()
{
    FitColumnsToWindow();
    FitRowsToWindow();
    // This second pass fits columns to the client rectangle as it stands after the rows were
    // fitted.
    FitColumnsToWindow();
}

// Sends one line scroll for each column or row that the target lies beyond the visible range. With
// maxCol 8 and nCol 10, two SB_LINERIGHT messages go out. If the cell's inclusive right or bottom
// edge then reaches the client edge, one more scroll is sent in that direction.
void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    const CCellBlock vis = GetVisibleRange();
    for (int i = nCol - vis.maxCol; i > 0; --i)
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int i = vis.minCol - nCol; i > 0; --i)
        SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    for (int i = nRow - vis.maxRow; i > 0; --i)
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    for (int i = vis.minRow - nRow; i > 0; --i)
        SendMessage(WM_VSCROLL, SB_LINEUP, 0);

    CRect rectCell, rectWindow;
    if (!GetCellBounds(nRow, nCol, &rectCell))
        return;
    GetClientRect(&rectWindow);
    // Inclusive cell edges against the exclusive client edges.
    if (rectCell.right >= rectWindow.right)
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    if (rectCell.bottom >= rectWindow.bottom)
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
}

// A non-fixed cell before the first scrolled row or column is hidden. Otherwise the walk starts at
// 0 for fixed cells, or at the fixed width for scrolled ones, and fails once a left or top edge
// reaches the client edge. With W=60, first.col 5, columns 100 wide and a client right of 300,
// column 7 starts at 260 and is visible, while column 8 starts at 360 and is not. A partly shown
// cell counts as visible.
BOOL CGridCtrl::IsCellVisible(int nRow, int nCol)
{
    if (!m_hWnd)
        return FALSE;
    const CCellPos first = GetFirstScrolledCell();
    if ((nCol >= m_nFixedColumnCount && nCol < first.col) || (nRow >= m_nFixedRowCount && nRow < first.row))
        return FALSE;
    CRect rect;
    GetClientRect(&rect);

    int x = 0;
    int col = 0;
    if (nCol >= m_nFixedColumnCount) {
        x = GetFixedColumnWidth();
        col = first.col;
    }
    for (; col <= nCol; ++col) {
        if (x >= rect.right)
            return FALSE;
        x += GetColumnWidth(col);
    }
    int y = 0;
    int row = 0;
    if (nRow >= m_nFixedRowCount) {
        y = GetFixedRowHeight();
        row = first.row;
    }
    for (; row <= nRow; ++row) {
        if (y >= rect.bottom)
            return FALSE;
        y += GetRowHeight(row);
    }
    return TRUE;
}

// Invalidates the cell's inclusive bounds grown by one, with erasing. Returns FALSE when there is
// no window, redrawing is off, or the cell is not shown.
BOOL CGridCtrl::RedrawCell(const CCellPos& cell)
{
    if (!m_hWnd || !m_bRedraw || !IsCellVisible(cell))
        return FALSE;
    CRect rect;
    if (!GetCellBounds(cell, &rect))
        return FALSE;
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

BOOL CGridCtrl::RedrawRange(const CCellBlock& range)
{
    if (!m_hWnd || !m_bRedraw)
        return FALSE;
    // Only the part of the range that is on screen is invalidated. Whatever GetRangeBounds rejects
    // returns FALSE.
    const CCellBlock cells = range.Intersect(GetVisibleRange());
    CRect rect;
    if (!GetRangeBounds(cells, &rect))
        return FALSE;
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}
