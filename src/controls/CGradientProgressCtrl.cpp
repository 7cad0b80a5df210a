/*
 * Implements the gradient bar and its link to other threads. The bar keeps range, step and
 * position in its own members and passes each change on to the common control only once its window
 * exists. Paint reads only those members: it lays the gradient out with Stripes, fills the rest
 * with the background colour and can write PercentText over it. The link keeps position and upper
 * bound in atomics and posts GPM_LINKPOS or GPM_LINKRANGE to the bar's handle, which WindowProc
 * turns back into SetPos or SetRange on the user-interface thread.
 */
#include "CGradientProgressCtrl.h"

#include "CMyMemDC.h"
#include "CWindowDC.h"
#include "Convert.h"
#include "NumText.h"
#include "WinApi.h"

#include <algorithm>
#include <cstdlib>

CGradientProgressCtrl::CGradientProgressCtrl() : m_clrBkGround(GetSysColor(COLOR_BTNFACE)) {}

void CGradientProgressCtrl::SetBkColor(COLORREF clr)
{
    m_clrBkGround = clr;
    if (GetSafeHwnd())
        Invalidate();
}

void CGradientProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    m_nPos = nLower;
    if (m_hWnd)
        CProgressCtrl::SetRange32(nLower, nUpper);
}

int CGradientProgressCtrl::SetPos(int nPos)
{
    const int old = m_nPos;
    // Only the upper end is limited: a position below the lower bound is stored as it is, and
    // Paint then shows the background only.
    m_nPos = std::min(nPos, m_nUpper);
    if (m_hWnd)
        PostMessage(PBM_SETPOS, WPARAM(m_nPos));
    return old;
}

void CGradientProgressCtrl::SetStep(int nStep)
{
    m_nStep = nStep;
    if (m_hWnd)
        CProgressCtrl::SetStep(nStep);
}

int CGradientProgressCtrl::StepIt()
{
    const int old = m_nPos;
    m_nPos += m_nStep;
    if (m_hWnd)
        CProgressCtrl::StepIt();
    return old;
}

LRESULT CGradientProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GPM_LINKPOS) {
        SetPos(int(intptr_t(wParam)));
        return 0;
    }
    if (message == GPM_LINKRANGE) {
        // SetRange would put the position back to 0, so the old position is read first and
        // restored, no higher than the new upper bound: position 70 with a new upper 50 gives
        // range 0..50 and position 50.
        const int pos = GetPos();
        const int upper = int(intptr_t(wParam));
        SetRange(0, upper);
        SetPos(std::min(pos, upper));
        return 0;
    }
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}

HBRUSH CGradientProgressCtrl::CtlColor(CDC*, UINT) { return nullptr; }

// Nothing is erased here, because Paint covers the whole client area with stripes and background.
BOOL CGradientProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGradientProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

std::vector<GradientStripe> CGradientProgressCtrl::Stripes(COLORREF clrStart, COLORREF clrEnd, int nLength,
                                                           int nFilled, int* pBackgroundFrom)
{
    std::vector<GradientStripe> out;
    const int r0 = GetRValue(clrStart), g0 = GetGValue(clrStart), b0 = GetBValue(clrStart);
    const int dr = GetRValue(clrEnd) - r0, dg = GetGValue(clrEnd) - g0, db = GetBValue(clrEnd) - b0;
    // One stripe per colour step; equal colours make one stripe, not a division by zero.
    const int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db), 1});
    // With the default colours, red 255 falls to 0 and blue rises to 255, so there are 255 steps;
    // a bar 510 pixels long gets stripes 2 pixels wide.
    const double len = double(nLength) / steps;
    const double ir = double(dr) / steps, ig = double(dg) / steps, ib = double(db) / steps;
    int background = nLength;
    for (int i = 0; i < steps; ++i) {
        const int from = TruncToInt(i * len);
        int to = TruncToInt((i + 1) * len);
        if (i == steps - 1 && to <= nFilled)
            to = nLength;  // a full bar ends on its last pixel
        // Stripe i has the start colour plus i steps, so the last stripe stops one step short of
        // clrEnd.
        const COLORREF clr = RGB(TruncToInt(r0 + i * ir) & 0xFF, TruncToInt(g0 + i * ig) & 0xFF,
                                 TruncToInt(b0 + i * ib) & 0xFF);
        out.push_back(GradientStripe{from, to, clr});
        // The first stripe that passes nFilled is still drawn whole, and the background starts
        // where it ends. With 2-pixel stripes and nFilled 101, the last stripe is 100..102 and the
        // background starts at 102.
        if (to > nFilled) {
            background = to;
            break;
        }
    }
    if (pBackgroundFrom)
        *pBackgroundFrom = background;
    return out;
}

CString CGradientProgressCtrl::PercentText(int nPos, int nLower, int nUpper)
{
    // At position 37 in 0..100 the text is "37.00 %"; at the upper bound it is "100 %". Any
    // shorter number is padded on the left to three characters.
    const float value = float(nPos - nLower) * 100 / float(nUpper - nLower);
    CString number = NumText::FormatFixed(value, nPos == nUpper ? 0 : 2);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), ' ');
    return number + " %";
}

void CGradientProgressCtrl::Paint(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // Nothing filled (a position at or below the lower bound, above the upper one, or a range
    // that has no length) shows the background only.
    if (m_nPos <= m_nLower || m_nPos > m_nUpper || m_nUpper <= 0) {
        CRect all = rc;
        all.InflateRect(2, 2);
        CBrush brush(m_clrBkGround);
        pDC->FillRect(&all, &brush);
        return;
    }
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const int length = vertical ? rc.Height() : rc.Width();
    const int across = vertical ? rc.Width() : rc.Height();
    // The filled length is position / upper times the bar length: position 50, upper 100 and
    // length 200 give 100 pixels.
    const int filled = TruncToInt(double(m_nPos) / m_nUpper * length);
    CMyMemDC mem(pDC);
    int background = length;
    for (const GradientStripe& s : Stripes(m_clrStart, m_clrEnd, length, filled, &background)) {
        // Each stripe reaches one pixel past the bar's thickness.
        const CRect stripe = vertical ? CRect(0, s.nFrom, across + 1, s.nTo) : CRect(s.nFrom, 0, s.nTo, across + 1);
        CBrush brush(s.clr);
        mem.FillRect(&stripe, &brush);
    }
    if (background < length) {
        const CRect rest = vertical ? CRect(0, background, rc.right, rc.bottom) : CRect(background, 0, rc.right, rc.bottom);
        CBrush brush(m_clrBkGround);
        mem.FillRect(&rest, &brush);
    }
    if (m_bShowPercent) {
        // A font is selected only when the window has one, and only then is the old font put back.
        CFont* oldFont = GetFont() ? mem.SelectObject(GetFont()) : nullptr;
        mem.SetTextColor(m_clrText);
        mem.SetBkMode(TRANSPARENT);
        CRect text = rc;
        mem.DrawText(PercentText(m_nPos, m_nLower, m_nUpper), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont)
            mem.SelectObject(oldFont);
    }
}

// The link keeps the bar's handle, position and upper bound as they are when it is made. A null
// bar gives a null handle and zeros.
CGradientProgressLink::CGradientProgressLink(CGradientProgressCtrl* pBar)
    : m_pBar(pBar), m_hBar(pBar ? pBar->GetSafeHwnd() : nullptr), m_nPos(pBar ? pBar->GetPos() : 0),
      m_nUpper(pBar ? pBar->GetRangeUpper() : 0)
{
}

void CGradientProgressLink::SetRange(int nLower, int nUpper)
{
    if (m_pBar)
        m_pBar->SetRange(nLower, nUpper);
    m_nUpper.store(nUpper);
    m_nPos.store(nLower);
}

void CGradientProgressLink::SetPos(int nPos)
{
    // The position is limited by the link's own copy of the upper bound, not the bar's.
    const int pos = std::min(nPos, m_nUpper.load());
    m_nPos.store(pos);
    ::PostMessage(m_hBar, GPM_LINKPOS, WPARAM(pos), 0);
}

void CGradientProgressLink::SetUpper(int nUpper)
{
    // A negative upper bound becomes 0, and a stored position above the new bound is lowered to it
    // before the bar is told.
    const int upper = std::max(nUpper, 0);
    m_nUpper.store(upper);
    if (m_nPos.load() > upper)
        m_nPos.store(upper);
    ::PostMessage(m_hBar, GPM_LINKRANGE, WPARAM(upper), 0);
}
