/*
 * Implements the up-down control on top of CWnd. It keeps its own range, position, buddy pointer
 * and held-arrow state, paints both arrows itself, and handles mouse, timer and wheel messages in
 * DefWindowProc. Every step, whether from a click, the repeat timer, the wheel or StepByArrowKey,
 * goes through Step. Step asks the parent with UDN_DELTAPOS, clamps or wraps the position, updates
 * the buddy's text and reports SB_THUMBPOSITION. A press sets m_nHeld and starts UD_REPEAT_TIMER;
 * EndPress, reached from button-up or loss of capture, clears both and sends SB_ENDSCROLL.
 */
#include "CSpinButtonCtrl.h"

#include "CWindowDC.h"
#include "WinApi.h"

#include <algorithm>
#include <string>

namespace {

// The delay before a held arrow first repeats, then the interval between repeats; WM_TIMER
// switches the timer from the first to the second on its first tick.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// A small filled triangle pointing up (+1) or down (-1), or right / left when horizontal.
void DrawArrow(CDC& dc, const CRect& rc, int nDir, bool bHorz, COLORREF clr)
{
    const CPoint c = rc.CenterPoint();
    CPoint pts[3];
    if (bHorz) {
        const int dx = nDir > 0 ? 2 : -2;
        pts[0] = CPoint(c.x - dx, c.y - 3);
        pts[1] = CPoint(c.x - dx, c.y + 3);
        pts[2] = CPoint(c.x + dx, c.y);
    } else {
        // For the upper arrow dy is -2, so the 6-pixel base sits 2 pixels below the centre and the
        // apex 2 above, and the triangle points up; the horizontal case does the same along x.
        const int dy = nDir > 0 ? -2 : 2;
        pts[0] = CPoint(c.x - 3, c.y - dy);
        pts[1] = CPoint(c.x + 3, c.y - dy);
        pts[2] = CPoint(c.x, c.y + dy);
    }
    CPen pen(PS_SOLID, 1, clr);
    CBrush brush(clr);
    // The previous pen and brush are put back before the local ones are destroyed at the end of
    // the function, so the context is not left holding them.
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Polygon(pts, 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CWnd::CreateEx does not read the class name; the control's behaviour comes from this class's
    // DefWindowProc.
    return CWnd::Create("msctls_updown32", "", dwStyle, rect, pParentWnd, nID);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    CWnd* old = m_pBuddy;
    m_pBuddy = pWndBuddy;
    return old;
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    nLower = m_nLower;
    nUpper = m_nUpper;
}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    const int old = m_nPos;
    // Ordering the bounds makes a reversed range clamp the same way: after SetRange32(100, 0),
    // SetPos32(150) stores 100 and SetPos32(-5) stores 0.
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    m_nPos = nPos < lo ? lo : nPos > hi ? hi : nPos;
    return old;
}

int CSpinButtonCtrl::ArrowAt(CPoint point) const
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point))
        return 0;
    if (GetStyle() & UDS_HORZ)
        return point.x >= rc.left + rc.Width() / 2 ? 1 : -1;
    // The upper half is +1; with a client area 20 pixels high, y 0 to 9 gives +1 and y 10 to 19
    // gives -1.
    return point.y < rc.top + rc.Height() / 2 ? 1 : -1;
}

BOOL CSpinButtonCtrl::StepByArrowKey(UINT nKey)
{
    // FALSE leaves the key to the caller: no window, no UDS_ARROWKEYS, or a disabled control.
    if (!m_hWnd || !(GetStyle() & UDS_ARROWKEYS) || !IsWindowEnabled())
        return FALSE;
    if (nKey != VK_UP && nKey != VK_DOWN)
        return FALSE;
    Step(nKey == VK_UP ? 1 : -1);
    return TRUE;
}

bool CSpinButtonCtrl::Step(int nArrow)
{
    // The upper arrow moves towards the upper end, whichever way round the range is.
    NMUPDOWN nm{};
    nm.iPos = m_nPos;
    // With the range 100..0 the upper arrow's +1 becomes iDelta -1, so the position moves towards
    // 0.
    nm.iDelta = m_nLower <= m_nUpper ? nArrow : -nArrow;
    // The handler may also destroy the control; nothing further is touched then.
    if (SendNotify(this, &nm.hdr, UDN_DELTAPOS) != 0 || !m_hWnd)
        return false;
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    // The sum is taken in long long so a large iDelta from a handler cannot overflow int. With
    // range 0..10, position 0 and iDelta 25, the sum 25 clamps to 10, or with UDS_WRAP wraps to 0.
    long long next = (long long)m_nPos + nm.iDelta;
    if (GetStyle() & UDS_WRAP)
        next = next > hi ? lo : next < lo ? hi : next;
    else
        next = next > hi ? hi : next < lo ? lo : next;
    m_nPos = int(next);
    if ((GetStyle() & UDS_SETBUDDYINT) && m_pBuddy && m_pBuddy->GetSafeHwnd())
        m_pBuddy->SetWindowText(std::to_string(m_nPos));
    Scroll(SB_THUMBPOSITION);
    return true;
}

void CSpinButtonCtrl::Scroll(UINT nCode)
{
    // Only the low 16 bits of the position fit in the message's high word; GetPos32 gives the
    // whole value.
    if (CWnd* parent = GetParent())
        parent->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                            MAKEWPARAM(WORD(nCode), WORD(short(m_nPos))), LPARAM(m_hWnd));
}

void CSpinButtonCtrl::EndPress()
{
    // Returns early when no arrow is held. ReleaseCapture in WM_LBUTTONUP already ends the press
    // through WM_CAPTURECHANGED, so SB_ENDSCROLL goes out once.
    if (!m_nHeld)
        return;
    m_nHeld = 0;
    m_bRepeating = false;
    KillTimer(UD_REPEAT_TIMER);
    Invalidate(FALSE);
    Scroll(SB_ENDSCROLL);
}

LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int arrow = ArrowAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (!arrow || !IsWindowEnabled())
            return 0;
        // Capture keeps button-up and capture loss coming here after the pointer leaves; the timer
        // is armed at the longer delay before the first step.
        SetCapture();
        m_nHeld = arrow;
        m_bRepeating = false;
        Invalidate(FALSE);
        SetTimer(UD_REPEAT_TIMER, kFirstRepeatMs);
        Step(arrow);
        return 0;
    }
    case WM_LBUTTONUP:
        if (GetCapture() == this)
            ReleaseCapture();
        EndPress();
        return 0;
    case WM_CAPTURECHANGED:
        EndPress();
        return 0;
    case WM_TIMER:
        if (wParam != UD_REPEAT_TIMER || !m_nHeld)
            return 0;
        // On later ticks the pointer position is read directly, since no mouse-move handling
        // follows the held arrow.
        if (!m_bRepeating) {
            m_bRepeating = true;
            SetTimer(UD_REPEAT_TIMER, kRepeatMs);
        }
        {
            // Steps only while the pointer stays on the arrow that was pressed.
            CPoint pt;
            GetCursorPos(&pt);
            ScreenToClient(&pt);
            if (ArrowAt(pt) == m_nHeld)
                Step(m_nHeld);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        const short delta = short(HIWORD(wParam));
        if (!IsWindowEnabled() || delta == 0)
            return 0;
        // Each 120 units of wheel delta make one step: 240 gives two upward steps and -120 one
        // downward step. A delta below 120 in size gives none but is still reported as handled.
        // The loop stops if a step destroys the window.
        for (int n = delta / 120; n != 0 && m_hWnd; n += n > 0 ? -1 : 1)
            Step(n > 0 ? 1 : -1);
        return TRUE;
    }
    case WM_ENABLE:
        Invalidate(FALSE);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CSpinButtonCtrl::Paint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool horz = (GetStyle() & UDS_HORZ) != 0;
    CRect halves[2] = {rc, rc};  // [0] the upper (right) arrow, [1] the lower (left) one
    if (horz) {
        halves[0].left = rc.left + rc.Width() / 2;
        halves[1].right = halves[0].left;
    } else {
        // The split matches ArrowAt's half-height test, so the painted halves are the clickable
        // ones.
        halves[0].bottom = rc.top + rc.Height() / 2;
        halves[1].top = halves[0].bottom;
    }
    const COLORREF arrow = GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int i = 0; i < 2; ++i) {
        const int dir = i == 0 ? 1 : -1;
        // The held arrow draws sunken: its highlight and shadow swap and its triangle moves one
        // pixel down and right.
        const bool pushed = m_nHeld == dir;
        dc.FillSolidRect(halves[i], GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(halves[i], GetSysColor(pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                      GetSysColor(pushed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
        CRect inner = halves[i];
        if (pushed)
            inner.OffsetRect(1, 1);
        DrawArrow(dc, inner, dir, horz, arrow);
    }
}
