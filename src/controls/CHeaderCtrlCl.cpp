/*
 * Paints the header row by row. RowColour darkens each channel by m_Gradient per pixel row, and
 * FillGradient fills one-pixel rows with those colours. Paint fills every item and draws its
 * title, then fills the strip right of the last item. DefWindowProc scales the height the system
 * lays out by m_Height.
 */
#include "CHeaderCtrlCl.h"

#include "CDC.h"
#include "CWindowDC.h"
#include "GdiGlobals.h"
#include "Globals.h"

#include <algorithm>

COLORREF CHeaderCtrlCl::RowColour(int nRow) const
{
    // With a start of 180 and a step of 3, row 10 is 150 and row 60 reaches 0; every later row
    // stays at 0.
    auto ch = [this, nRow](int start) { return std::max(0, start - nRow * m_Gradient); };
    return RGB(ch(m_R), ch(m_G), ch(m_B));
}

void CHeaderCtrlCl::FillGradient(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom) const
{
    // One-pixel rows from the top to the bottom row inclusive.
    for (int y = nTop; y <= nBottom; ++y)
        pDC->FillSolidRect(CRect(nLeft, y, nRight, y + 1), RowColour(y - nTop));
}

void CHeaderCtrlCl::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CHeaderCtrlCl::Paint(CDC* pDC)
{
    const int count = GetItemCount();
    CFont* font = m_pFont ? m_pFont : g_bChinese ? &g_fontListSimSun16 : &g_fontListArial16;
    // GetTextMetrics measures whichever font ends up selected, so the vertical centring follows
    // the title font.
    CFont* oldFont = font->GetSafeHandle() ? pDC->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_color);
    CRect last;
    for (int i = 0; i < count; ++i) {
        CRect rc;
        GetItemRect(i, &rc);
        last = rc;
        // The fill starts one pixel right of the item's left edge, so that pixel is not painted
        // here.
        FillGradient(pDC, rc.left + 1, rc.top, rc.right, rc.bottom);
        // A column without a title or alignment character shows no title, centred.
        const char align = size_t(i) < m_Format.size() ? m_Format[size_t(i)] : '1';
        UINT fmt = DT_CENTER;
        if (align == '0') {
            fmt = DT_LEFT;
            rc.left += 3;
        } else if (align == '2') {
            fmt = DT_RIGHT;
            rc.right -= 3;
        }
        // Moves the rectangle down by half the spare height: an item 24 pixels tall with text 16
        // pixels high moves down 4.
        rc.OffsetRect(0, (rc.Height() - tm.tmHeight) / 2);
        if (size_t(i) < m_HChar.size())
            pDC->DrawText(m_HChar[size_t(i)], &rc, fmt);
    }
    CRect client;
    GetClientRect(&client);
    if (count > 0 && last.right + 1 < client.right)
        FillGradient(pDC, last.right + 1, last.top, client.right, last.bottom);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

LRESULT CHeaderCtrlCl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CHeaderCtrl::DefWindowProc(message, wParam, lParam);
    // After the default layout, the header's height is scaled, and the area left for the list
    // starts below the new bottom: cy 20 with m_Height 1.5 becomes 30.
    if (message == HDM_LAYOUT && result) {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        layout->pwpos->cy = int(layout->pwpos->cy * m_Height);
        layout->prc->top = layout->pwpos->y + layout->pwpos->cy;
    }
    return result;
}
