/*
 * Keeps one DropEntry record beside each list-box string, at the same index, so drawing can look
 * up an entry's header flag and colours by position; every add, insert and delete changes both
 * together. OnCreate makes the pen and brushes that DrawEntry uses. SetFont or ReplaceFont supply
 * the entries' font and derive the bold header font and the row height from it. DrawItem hands
 * each row to DrawEntry; mouse moves steer the highlight, and losing the focus hides the parent
 * popup.
 */
#include "CDropListBox.h"

#include "CWindowDC.h"

namespace {
constexpr COLORREF kField = 0x32221B;
constexpr COLORREF kHighlight = 0x8A850D;
constexpr int kBelowLine = 2;  // pixel rows under a font's line where an underscore's stroke lies
}  // namespace

CDropListBox::CDropListBox() = default;
CDropListBox::~CDropListBox() = default;

int CDropListBox::OnCreate(LPCREATESTRUCT)
{
    // The pen and the back brush share one colour, so a row's outline does not show against the
    // field; SetColors keeps them equal. The row height of 16 stays until a font with a positive
    // height is given.
    m_pen.CreatePen(PS_SOLID, 1, kField);
    m_brushBack.CreateSolidBrush(kField);
    m_brushHighlight.CreateSolidBrush(kHighlight);
    SetItemHeight(0, 16);
    return int(Default());
}

int CDropListBox::AddString(LPCTSTR lpszItem)
{
    // The group count becomes 1 with the first entry, so plain entries form group 1. Example:
    // AddString on an empty list gives m_nGroups 1; AddGroupString with nGroup 2 then opens group
    // 2 with a header.
    if (GetCount() == 0)
        m_nGroups = 1;
    // The count is read before the string goes in, so this runs while the second entry is being
    // added.
    if (GetCount() == 1)
        CListBox::SetCurSel(m_nSelIndex);
    m_entries.push_back(std::make_unique<DropEntry>());
    m_pCurrent = m_entries.back().get();
    return CListBox::InsertString(-1, lpszItem);
}

int CDropListBox::AddGroupString(LPCTSTR lpszItem, int nGroup, COLORREF clrText, COLORREF clrHighlight)
{
    // With 2 groups, nGroup 3 opens group 3, nGroup 1 or 2 adds a plain entry, and nGroup 4
    // returns -1 with nothing added.
    if (nGroup > m_nGroups + 1)
        return -1;
    auto entry = std::make_unique<DropEntry>();
    entry->clrText = clrText;
    entry->clrHighlight = clrHighlight;
    if (nGroup == m_nGroups + 1) {
        ++m_nGroups;
        entry->bHeader = 1;
    }
    m_entries.push_back(std::move(entry));
    m_pCurrent = m_entries.back().get();
    return CListBox::InsertString(-1, lpszItem);
}

int CDropListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    // -1 and an index equal to the count both append; the record is inserted at the same position
    // as the string so the indices keep matching.
    if (nIndex < -1 || nIndex > GetCount())
        return LB_ERR;
    if (GetCount() == 0)
        m_nGroups = 1;
    if (GetCount() == 1)
        CListBox::SetCurSel(m_nSelIndex);
    const int at = nIndex == -1 ? GetCount() : nIndex;
    m_entries.insert(m_entries.begin() + at, std::make_unique<DropEntry>());
    m_pCurrent = m_entries[size_t(at)].get();
    return CListBox::InsertString(at, lpszItem);
}

int CDropListBox::DeleteString(UINT nIndex)
{
    // The unsigned comparison also rejects a negative index passed in, since it wraps to a large
    // value.
    if (nIndex >= UINT(GetCount()))
        return -1;
    if (!m_entries[nIndex]->bHeader) {
        m_entries.erase(m_entries.begin() + nIndex);
        m_pCurrent = nullptr;
        return CListBox::DeleteString(nIndex);
    }
    // A header goes with its group, up to the next header.
    --m_nGroups;
    // Each pass removes the record and the string at nIndex, so the next entry moves into nIndex.
    // Example: [H1, a, b, H2, c] with index 0 removes H1, a and b, leaves H2 at 0 and drops the
    // group count from 2 to 1.
    do {
        m_entries.erase(m_entries.begin() + nIndex);
        CListBox::DeleteString(nIndex);
    } while (nIndex < m_entries.size() && !m_entries[nIndex]->bHeader);
    m_pCurrent = nullptr;
    return 1;
}

void CDropListBox::ResetContent()
{
    m_entries.clear();
    m_pCurrent = nullptr;
    m_nGroups = 0;
    // With the remembered pick back at 0, the next AddString opens group 1 again.
    m_nSelIndex = 0;
    CListBox::ResetContent();
}

void CDropListBox::SetFont(CFont* pFont, BOOL bRedraw)
{
    // Once a font is set, later calls do nothing; ReplaceFont skips this check.
    if (m_pFont || !pFont)
        return;
    ReplaceFont(pFont, bRedraw);
}

void CDropListBox::ReplaceFont(CFont* pFont, BOOL bRedraw)
{
    if (!pFont)
        return;
    m_pFont = pFont;
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    // The old header font is released before a bold copy of the new one is made in the same
    // object.
    m_fontHeader.DeleteObject();
    m_fontHeader.CreateFontIndirect(&lf);
    CListBox::SetFont(pFont, bRedraw);
    // Only a positive lfHeight is a cell height in pixels; a negative or zero height leaves the
    // row height as it was.
    if (lf.lfHeight > 0)
        SetItemHeight(0, UINT(lf.lfHeight));
}

void CDropListBox::SetColors(COLORREF clr)
{
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, clr);
    m_brushBack.DeleteObject();
    m_brushBack.CreateSolidBrush(clr);
    RedrawWindow();
}

void CDropListBox::SetHighlightColor(COLORREF clr)
{
    m_brushHighlight.DeleteObject();
    m_brushHighlight.CreateSolidBrush(clr);
    RedrawWindow();
}

const DropEntry* CDropListBox::GetEntry(int nIndex) const
{
    return nIndex >= 0 && nIndex < int(m_entries.size()) ? m_entries[size_t(nIndex)].get() : nullptr;
}

void CDropListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An empty list that has the focus reports itemID -1, and nothing is drawn.
    if (int(lpDrawItemStruct->itemID) < 0)
        return;
    DrawEntry(CDC::FromHandle(lpDrawItemStruct->hDC), int(lpDrawItemStruct->itemID), lpDrawItemStruct->rcItem,
              (lpDrawItemStruct->itemState & (ODS_FOCUS | ODS_SELECTED)) != 0);
}

void CDropListBox::DrawEntry(CDC* pDC, int nIndex, const CRect& rcItem, bool bHighlighted)
{
    const DropEntry* entry = GetEntry(nIndex);
    if (!pDC || !entry)
        return;
    m_pCurrent = entry;
    GetText(nIndex, m_strText);
    CRect rc = rcItem;
    // With the rectangle widened by one pixel on each side, the filled interior inside the outline
    // is exactly rcItem.
    rc.InflateRect(1, 1);
    CPen* oldPen = pDC->SelectObject(&m_pen);
    CBrush* oldBrush = pDC->SelectObject(&m_brushBack);
    pDC->SetTextColor(entry->clrText);
    // A header never takes the highlight brush or colour, so it looks the same under the pointer.
    if (bHighlighted && !entry->bHeader) {
        pDC->SelectObject(&m_brushHighlight);
        pDC->SetTextColor(entry->clrHighlight);
    }
    pDC->Rectangle(&rc);
    pDC->SetBkMode(TRANSPARENT);
    // The text starts at x 4 whatever rcItem.left is, and ends 5 pixels before the row's right
    // edge.
    CRect text(4, rcItem.top, rcItem.right - 5, rcItem.bottom);
    if (!entry->bHeader) {
        if (m_pFont)
            pDC->SelectObject(m_pFont);
        // A row is as tall as the font's line, and an underscore ("Link_Ril") lies below it: the
        // line with the rows under it is centred in the row and the text drawn within the row,
        // so the empty top of the line gives way rather than the underscore.
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        const int block = int(tm.tmHeight) + kBelowLine;
        CRect line = text;
        // Example: a row 16 tall and a font 14 tall give a block of 16 starting at the row's top;
        // a font 16 tall gives a block of 18 starting one pixel above the row, and the clip cuts
        // that top pixel.
        line.top = rcItem.top + (rcItem.Height() - block) / 2;
        line.bottom = line.top + block;
        // The clip is saved and restored so that it bounds only this row; DT_NOCLIP lets the text
        // pass the line box, and the clip then stops it at the row.
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(&rcItem);
        pDC->DrawText(m_strText, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
        pDC->RestoreDC(saved);
    } else {
        pDC->SelectObject(&m_fontHeader);
        // DT_CALCRECT narrows text to the header's width from x 4, so the centred draw starts
        // there and text.right marks where the rule begins.
        pDC->DrawText(m_strText, &text, DT_CALCRECT | DT_CENTER | DT_SINGLELINE);
        pDC->DrawText(m_strText, &text, DT_CENTER | DT_SINGLELINE);
        CPen rule(PS_SOLID, 1, entry->clrText);
        pDC->SelectObject(&rule);
        const int y = text.top + text.Height() / 2;
        pDC->MoveTo(text.right + 2, y);
        // The rule runs to 2 pixels short of the client width that OnSize cached.
        pDC->LineTo(m_rcClient.Width() - 2, y);
    }
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

// The field brush also paints the list's background below the last row.
HBRUSH CDropListBox::CtlColor(CDC*, UINT) { return m_brushBack; }

void CDropListBox::OnMouseMove(UINT, CPoint point)
{
    // The highlight follows the pointer, without a notice; a move that reaches the list once its
    // popup has closed (the desktop's own, when the window under the pointer changes) moves
    // nothing.
    for (int i = 0; IsWindowVisible() && i < GetCount(); ++i) {
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.PtInRect(point)) {
            CListBox::SetCurSel(i);
            break;
        }
    }
    Default();
}

void CDropListBox::OnKillFocus(CWnd*)
{
    // Hiding the popup lets CDropWnd::OnShowWindow put the selection back.
    Default();
    if (CWnd* popup = GetParent())
        popup->ShowWindow(SW_HIDE);
}

void CDropListBox::OnSize(UINT, int, int)
{
    Default();
    GetClientRect(&m_rcClient);
}
