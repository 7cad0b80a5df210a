/*
 * Shows the whole text of a cell in a popup laid over the cell. ShowTip moves the cell to screen
 * coordinates and measures the text, padded with spaces, in the given font or the owner's. Only
 * when NeedsTip reports overflow does it size, show and paint the popup and take the capture.
 * While the tip is up, OnMouseMove and PreTranslateMessage hide it when the pointer leaves
 * m_rcHover, on a click or on a key. They repost the message through WindowUnder and
 * PostPointerMessage. m_rcHover is updated on every ShowTip call, even one that then returns
 * early.
 */
#include "CTitleTip.h"

#include "CDC.h"
#include "WinApi.h"

CTitleTip::CTitleTip() = default;

CTitleTip::~CTitleTip() = default;

BOOL CTitleTip::Create(CWnd* pParentWnd)
{
    m_pOwnerWnd = pParentWnd;
    const CRect rc(0, 0, 0, 0);
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ZTitleTip", "", WS_POPUP | WS_BORDER, rc, pParentWnd, 0))
        return FALSE;
    SetBackgroundColor(GetSysColor(COLOR_INFOBK));  // the tip's class background
    return TRUE;
}

// Example: a cell from 0 to 100 with xoffset 3 and a width of 95 gives a right end of 101, beyond
// 97, so TRUE; a width of 90 gives 96, so FALSE.
BOOL CTitleTip::NeedsTip(const CRect& rectCell, int nTextWidth, int xoffset)
{
    const int left = rectCell.left + xoffset;
    const int right = left + nTextWidth + xoffset;
    return right > rectCell.right - xoffset;
}

void CTitleTip::ShowTip(CRect rectTitle, LPCTSTR lpszTitleText, int xoffset, LPRECT lpHoverRect,
                        const LOGFONT* lpLogFont)
{
    if (!m_hWnd || rectTitle.IsRectEmpty() || !m_pOwnerWnd)
        return;
    // The hover area in our own client coordinates, through the screen.
    m_rcHover = lpHoverRect ? CRect(*lpHoverRect) : rectTitle;
    m_pOwnerWnd->ClientToScreen(&m_rcHover);
    ScreenToClient(&m_rcHover);
    // Once the hover area is updated, a tip already shown or a thread without focus keeps the
    // popup as it is.
    if (IsWindowVisible() || !CWnd::GetFocus())
        return;

    m_pOwnerWnd->ClientToScreen(&rectTitle);
    // One space on each side; the measured width and the painted text both include them.
    const CString text = CString(" ") + (lpszTitleText ? lpszTitleText : "") + " ";
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    CFont font;
    CFont* pOld = nullptr;
    if (lpLogFont && font.CreateFontIndirect(lpLogFont))
        pOld = pDC->SelectObject(&font);
    else if (m_pOwnerWnd->GetFont())
        pOld = pDC->SelectObject(m_pOwnerWnd->GetFont());
    const CSize size = pDC->GetTextExtent(text);  // scalable fonts have no overhang

    if (NeedsTip(rectTitle, size.cx, xoffset)) {
        CRect rectDisplay = rectTitle;
        rectDisplay.left += xoffset;
        // The popup is as wide as the padded text plus the offset and as tall as the cell.
        rectDisplay.right = rectDisplay.left + size.cx + xoffset;
        SetWindowPos(&wndTop, rectDisplay.left, rectDisplay.top, rectDisplay.Width(), rectDisplay.Height(),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->FillSolidRect(0, 0, rectDisplay.Width(), rectDisplay.Height(), GetSysColor(COLOR_INFOBK));
        pDC->TextOut(0, 0, text);
        // With the capture held, moves outside the cell still reach the tip, so it can hide
        // itself.
        SetCapture();
    }
    if (pOld)
        pDC->SelectObject(pOld);
    ReleaseDC(pDC);
}

void CTitleTip::HideTip()
{
    if (!m_hWnd)
        return;
    // The capture is released only if the tip holds it.
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    ShowWindow(SW_HIDE);
}

CWnd* CTitleTip::WindowUnder(CPoint ptScreen)
{
    CWnd* pWnd = CWnd::WindowFromPoint(ptScreen);
    // Over the tip itself the pointer is over the owner's cell.
    if (pWnd == this)
        pWnd = m_pOwnerWnd && m_pOwnerWnd->m_hWnd ? m_pOwnerWnd : nullptr;
    return pWnd;
}

void CTitleTip::PostPointerMessage(CWnd* pWnd, UINT message, UINT ncMessage, WPARAM keys, CPoint ptScreen)
{
    if (!pWnd || !pWnd->m_hWnd)
        return;
    const UINT hit = UINT(pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)));
    // The hit test decides between the client message with client coordinates and the non-client
    // one with the hit code and screen point.
    if (hit == HTCLIENT) {
        CPoint pt = ptScreen;
        pWnd->ScreenToClient(&pt);
        pWnd->PostMessage(message, keys, MAKELPARAM(pt.x, pt.y));
    } else {
        pWnd->PostMessage(ncMessage, hit, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
}

void CTitleTip::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moves inside the hover area keep the tip up.
    if (m_rcHover.PtInRect(point))
        return;
    HideTip();
    ClientToScreen(&point);
    PostPointerMessage(WindowUnder(point), WM_MOUSEMOVE, WM_NCMOUSEMOVE, nFlags, point);
}

BOOL CTitleTip::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd != m_hWnd)
        return CWnd::PreTranslateMessage(pMsg);
    switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        ClientToScreen(&pt);
        CWnd* pWnd = WindowUnder(pt);
        const UINT ncMessage = pMsg->message == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
                               : pMsg->message == WM_RBUTTONDOWN ? WM_NCRBUTTONDOWN
                                                                 : WM_NCMBUTTONDOWN;
        HideTip();
        PostPointerMessage(pWnd, pMsg->message, ncMessage, pMsg->wParam, pt);
        // The click is consumed here, so the tip itself never handles it.
        return TRUE;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTip();
        if (m_pOwnerWnd && m_pOwnerWnd->m_hWnd)
            m_pOwnerWnd->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
    default:
        break;
    }
    // When no window of the thread has focus, the tip hides and swallows the message.
    if (!CWnd::GetFocus()) {
        HideTip();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}
