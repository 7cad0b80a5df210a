/*
 * An owner-drawn list control that keeps background and text colors for whole columns and single
 * cells, and passes heading text, alignment codes, gradient and height settings to its header
 * member. InsertColumn records each heading's text and alignment code in the header. DrawItem
 * reads those codes and the color lists for every subitem. Setters that change a size call
 * Remeasure, which sends WM_WINDOWPOSCHANGED with the current size, so the owner-drawn list asks
 * MeasureItem for row heights again. Navigation keys are swallowed, and the header refuses column
 * resizing.
 */
#include "CListCtrlCl.h"

#include "CDC.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "WinApi.h"

namespace {

// The first matching entry wins. Entries are appended, so the color added earliest for a column is
// the one used.
bool FindColumn(const std::list<CListColor>& entries, int nCol, COLORREF& color)
{
    for (const CListColor& e : entries)
        if (e.nCol == nCol) {
            color = e.rgb;
            return true;
        }
    return false;
}

// The first entry for the exact column and row pair wins.
bool FindCell(const std::list<CListColor>& entries, int nCol, int nRow, COLORREF& color)
{
    for (const CListColor& e : entries)
        if (e.nCol == nCol && e.nRow == nRow) {
            color = e.rgb;
            return true;
        }
    return false;
}

// The header's alignment code of a column format.
char AlignCode(int nFormat)
{
    // DrawItem turns '0' into left, '2' into right and anything else into centered text, so any
    // format besides plain left or plain right centers.
    switch (nFormat) {
    case LVCFMT_LEFT: return '0';
    case LVCFMT_RIGHT: return '2';
    default: return '1';
    }
}

}  // namespace

CListCtrlCl::CListCtrlCl() : m_nRowHeight(0), m_crText(0) {}

// The owner-draw style is added before the base subclassing, and hot tracking is turned on for the
// header. The header is then subclassed into m_wndHeader, which holds the texts, codes and colors.
void CListCtrlCl::PreSubclassWindow()
{
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    CListCtrl::PreSubclassWindow();
    if (CHeaderCtrl* header = GetHeaderCtrl())
        header->ModifyStyle(0, HDS_HOTTRACK, SWP_NOSIZE);
    SubclassHeader(&m_wndHeader);
}

int CListCtrlCl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    // Headings and codes are appended in call order whatever nCol is; DrawItem reads the codes by
    // column position. A null heading is stored as an empty string.
    m_wndHeader.m_HChar.push_back(lpszColumnHeading ? lpszColumnHeading : "");
    m_wndHeader.m_Format += AlignCode(nFormat);
    return CListCtrl::InsertColumn(nCol, lpszColumnHeading, nFormat, nWidth, nSubItem);
}

void CListCtrlCl::Remeasure()
{
    if (!m_hWnd)
        return;
    CRect rc;
    GetWindowRect(&rc);
    // The message carries the window's current size with no move or z-order change.
    WINDOWPOS pos{m_hWnd, nullptr, 0, 0, rc.Width(), rc.Height(),
                  SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOZORDER};
    SendMessage(WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
}

void CListCtrlCl::SetListFont(CFont* pFont)
{
    // Only the pointer is kept, shared with the header, so the font must stay alive while the list
    // uses it.
    m_pListFont = pFont;
    m_wndHeader.m_pFont = pFont;
    if (pFont && m_hWnd)
        SetFont(pFont, FALSE);  // the header lays itself out by the list's font
    Remeasure();
}

CFont* CListCtrlCl::GetListFont() const
{
    // Without a font of its own, the list uses one of two global fonts chosen by g_bChinese.
    return m_pListFont ? m_pListFont : g_bChinese ? &g_fontListSimSun16 : &g_fontListArial16;
}

void CListCtrlCl::SetRowHeight(int nHeight)
{
    // MeasureItem applies this height only when it is positive; 0 leaves the control's height
    // alone.
    m_nRowHeight = nHeight;
    Remeasure();
}

BOOL CListCtrlCl::SetTextColor(COLORREF cr)
{
    // Stores the default text color that DrawItem uses when neither a column nor a cell color
    // applies.
    m_crText = cr;
    return TRUE;
}

void CListCtrlCl::AddColumnBkColor(int nCol, COLORREF color) { m_lstColumnBk.push_back({0, nCol, color}); }

void CListCtrlCl::SetItemColor(int nCol, int nRow, COLORREF color)
{
    // Clearing first means only one single-cell background is kept at a time, and this also drops
    // the entries added by SetRowBkColor.
    m_lstCellBk.clear();
    m_lstCellBk.push_back({nRow, nCol, color});
}

void CListCtrlCl::SetRowBkColor(int nRow, COLORREF color)
{
    // Adds one entry for each current header item. Columns added later get no entry.
    for (int c = 0; c < m_wndHeader.GetItemCount(); ++c)
        m_lstCellBk.push_back({nRow, c, color});
}

void CListCtrlCl::AddColumnTextColor(int nCol, COLORREF color) { m_lstColumnText.push_back({0, nCol, color}); }

void CListCtrlCl::SetCellTextColor(int nCol, int nRow, COLORREF color)
{
    // Clearing first keeps one single-cell text color and drops the row entries added by
    // SetRowTextColors.
    m_lstCellText.clear();
    m_lstCellText.push_back({nRow, nCol, color});
}

void CListCtrlCl::SetRowTextColors(int nRow, COLORREF color)
{
    for (int c = 0; c < m_wndHeader.GetItemCount(); ++c)
        m_lstCellText.push_back({nRow, c, color});
}

bool CListCtrlCl::GetColumnBkColor(int nCol, COLORREF& color) const { return FindColumn(m_lstColumnBk, nCol, color); }

bool CListCtrlCl::GetCellBkColor(int nCol, int nRow, COLORREF& color) const
{
    return FindCell(m_lstCellBk, nCol, nRow, color);
}

bool CListCtrlCl::GetColumnTextColor(int nCol, COLORREF& color) const
{
    return FindColumn(m_lstColumnText, nCol, color);
}

bool CListCtrlCl::GetCellTextColor(int nCol, int nRow, COLORREF& color) const
{
    return FindCell(m_lstCellText, nCol, nRow, color);
}

BOOL CListCtrlCl::ClearHeaderTexts()
{
    m_wndHeader.m_HChar.clear();
    return TRUE;
}

void CListCtrlCl::SetHeaderGradient(int r, int g, int b, int nStep)
{
    m_wndHeader.m_R = r;
    m_wndHeader.m_G = g;
    m_wndHeader.m_B = b;
    m_wndHeader.m_Gradient = nStep;
}

void CListCtrlCl::SetHeaderHeightFactor(float fFactor)
{
    // The factor goes to the header, and Remeasure makes the list lay itself out again.
    m_wndHeader.m_Height = fFactor;
    Remeasure();
}

void CListCtrlCl::SetHeaderForeColor(COLORREF color) { m_wndHeader.m_color = color; }

void CListCtrlCl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (m_nRowHeight > 0 && lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = UINT(m_nRowHeight);
}

// Draws every column until GetColumn fails, reading at most 255 characters of text. Column 0 is
// filled 2 pixels further left. Selected rows get only the highlight fill. Other rows layer the
// cell color over the column color over the list background, and text color follows cell, then
// column, then the default.
void CListCtrlCl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (!pDC)
        return;
    const int nItem = int(lpDrawItemStruct->itemID);
    LVCOLUMN column{LVCF_FMT, 0, 0, nullptr, 0, 0};
    for (int c = 0; GetColumn(c, &column); ++c) {
        CRect rcItem;
        if (!GetSubItemRect(nItem, c, LVIR_LABEL, rcItem))
            continue;
        char text[256];
        GetItemText(nItem, c, text, int(sizeof text));

        CRect rcFill = rcItem;
        if (c == 0)
            rcFill.left -= 2;
        COLORREF color = 0;
        if (lpDrawItemStruct->itemState & ODS_SELECTED) {
            pDC->FillSolidRect(rcFill, GetSysColor(COLOR_HIGHLIGHT));
        } else {
            // Cell over column over the list's own background.
            pDC->FillSolidRect(rcFill, GetBkColor());
            if (GetColumnBkColor(c, color))
                pDC->FillSolidRect(rcFill, color);
            if (GetCellBkColor(c, nItem, color))
                pDC->FillSolidRect(rcFill, color);
        }

        UINT nFormat = DT_CENTER;
        // Columns with no recorded code are centered.
        const char code = size_t(c) < m_wndHeader.m_Format.size() ? m_wndHeader.m_Format[size_t(c)] : '1';
        if (code == '0')
            nFormat = DT_LEFT;
        else if (code == '2')
            nFormat = DT_RIGHT;

        pDC->SelectStockObject(DEFAULT_GUI_FONT);
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        // The text is centered vertically using the GUI font's height: a rectangle 24 high with a
        // font 16 high moves the text down by 4.
        rcItem.OffsetRect(0, (rcItem.Height() - tm.tmHeight) / 2);

        COLORREF textColor = m_crText;
        if (GetColumnTextColor(c, color))
            textColor = color;
        if (GetCellTextColor(c, nItem, color))
            textColor = color;
        pDC->SetTextColor(textColor);

        pDC->SelectObject(GetListFont());
        pDC->DrawText(text, &rcItem, nFormat);
        // The list font is replaced by a stock font before the next column and before returning.
        pDC->SelectStockObject(SYSTEM_FONT);
    }
}

void CListCtrlCl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_TAB:
    // The listed keys never reach the base control; every other key does.
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
        return;
    default:
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

BOOL CListCtrlCl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The header may not start resizing a column.
    if (IsHeaderBeginTrack(lParam)) {
        *pResult = 1;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}
