// CWnd: message dispatch, default handling, timers and messages to the window.
#include "CWnd.h"

#include "CDC.h"
#include "CommCtrl.h"
#include "Clock.h"
#include "Cursor.h"
#include "OwnerDraw.h"
#include "CWndWidget.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// GET_X_LPARAM and GET_Y_LPARAM read the words as signed shorts, so a point left of or above the
// origin survives: x packed as 0xFFFB comes back as -5, not 65531.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// Relies on the WM_CTLCOLOR* messages being consecutive from WM_CTLCOLORMSGBOX, so the result is
// the CTLCOLOR_* index: WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6.
UINT CtlColorKind(UINT message) { return message - WM_CTLCOLORMSGBOX; }

}  // namespace

// Dispatches synchronously by calling WindowProc directly, with no queue; a window without a
// handle, not yet created or already destroyed, gets no dispatch and the result is 0.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    return WindowProc(message, wParam, lParam);
}

// Hands the message to the global ::PostMessage for later delivery instead of calling WindowProc
// now; posted messages in the user range reach their windows when SendPostedMessages drains them.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Builds a WM_COMMAND as a control does: low word the control ID cut to 16 bits, high word the
// notification code, lParam this window's handle. The parent's WindowProc first offers it back to
// this window through OnChildNotify. Returns 0 when there is no parent.
LRESULT CWnd::NotifyParent(WORD wNotifyCode)
{
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    return parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(m_nID), wNotifyCode), LPARAM(m_hWnd));
}

// FALSE lets PreTranslateAndSend go on to the parent and finally send the message; an override
// returning TRUE consumes it.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Reads from the process-wide message sink, and PM_REMOVE decides whether the sink drops what it
// returns. FALSE when pMsg is null or no sink is set; *pMsg is written only on success and is
// built in a zeroed local, so its time and pt fields stay zero.
BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    IMessageSink* sink = MessageSink::Get();
    if (!pMsg || !sink)
        return FALSE;
    MSG m{};
    if (!sink->TakePosted(hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, &m.hwnd, &m.message,
                          &m.wParam, &m.lParam))
        return FALSE;
    *pMsg = m;
    return TRUE;
}

void SendPostedMessages(CWnd& root)
{
    // Breadth-first collection: the vector grows while it is walked by index, so every child found
    // is itself visited later. An index is used rather than a range loop because push_back may
    // reallocate.
    std::vector<CWnd*> windows = {&root};
    for (size_t i = 0; i < windows.size(); ++i)
        for (CWnd* c = windows[i]->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
            windows.push_back(c);
    MSG msg;
    // Only messages in the WM_USER..0xFFFF range are drained. The handle is read again on each
    // turn, so a window whose handle becomes null while handling a message stops being drained.
    for (CWnd* w : windows)
        while (w->GetSafeHwnd() && PeekMessage(&msg, w->GetSafeHwnd(), WM_USER, 0xFFFF, PM_REMOVE))
            w->SendMessage(msg.message, msg.wParam, msg.lParam);
}

// Timers are Qt timers on the widget. Any timer already under nIDEvent is killed first, so a
// second call restarts it with the new period. The period is clamped to 10 ms..INT_MAX for Qt's
// int argument: 0 becomes 10 and 0xFFFFFFFF becomes 2147483647. Without a widget the result is 0;
// an nIDEvent of 0 is stored under 0 but reported as 1.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    if (!m_pWidget)
        return 0;
    KillTimer(nIDEvent);
    const int ms = int(std::min<UINT>(std::max<UINT>(nElapse, 10), 0x7FFFFFFF));
    m_timers[nIDEvent] = Timer{m_pWidget->startTimer(ms, Qt::PreciseTimer), lpfnTimer};
    return nIDEvent ? nIDEvent : 1;
}

// FALSE for an ID never set or already killed; the map entry is erased even when no widget is
// left.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    if (m_pWidget)
        m_pWidget->killTimer(it->second.qtId);
    m_timers.erase(it);
    return TRUE;
}

// Called with Qt's timer id; a linear search maps it back to the caller's ID. A TIMERPROC is
// called directly with GetTickCount as its time, otherwise WM_TIMER is sent. It returns right
// after the first match because the callback may call SetTimer or KillTimer and change the map
// being iterated.
void CWnd::DeliverTimer(int qtTimerId)
{
    for (const auto& t : m_timers) {
        if (t.second.qtId != qtTimerId)
            continue;
        const UINT_PTR id = t.first;
        if (t.second.proc)
            t.second.proc(m_hWnd, WM_TIMER, id, GetTickCount());
        else
            SendMessage(WM_TIMER, id, 0);
        return;
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hWnd = m_hWnd;
    // m_curMsg is saved and restored around dispatch, so Default() called inside any handler
    // replays the message that handler is running for, even when the handler sends nested
    // messages.
    const CurrentMsg saved = m_curMsg;
    m_curMsg = CurrentMsg{message, wParam, lParam};
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_ERASEBKGND:
        result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case WM_SIZE:
        OnSize(UINT(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        break;
    case WM_ENABLE:
        OnEnable(BOOL(wParam));
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(UINT(wParam), PointOf(lParam));
        break;
    case WM_MBUTTONDOWN:
        OnMButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_MBUTTONUP:
        OnMButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_MOUSEWHEEL:
        // The high word of wParam is the signed wheel delta, so 0xFF88 is -120, one notch toward
        // the user; lParam holds screen coordinates.
        result = OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), PointOf(lParam));
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(UINT(wParam), PointOf(lParam));
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam));
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
        break;
    case WM_COMMAND: {
        // A control's notice goes to the control first (reflection).
        CWnd* ctl = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
        LRESULT reflected = 0;
        // ctl != this keeps a window from reflecting to itself. When neither the control nor
        // OnCommand takes the notice, DefWindowProc gets it.
        if (ctl && ctl != this && ctl->OnChildNotify(message, wParam, lParam, &reflected))
            result = reflected;
        else
            result = OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
        break;
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The sender comes from NMHDR.hwndFrom, not from lParam. A handled notice returns what the
        // handler stored in handled, which stays 0 if nothing was stored.
        CWnd* ctl = hdr ? FromHandle(hdr->hwndFrom) : nullptr;
        LRESULT handled = 0;
        if (ctl && ctl != this && ctl->OnChildNotify(message, wParam, lParam, &handled))
            result = handled;
        else if (!OnNotify(wParam, lParam, &handled))
            result = DefWindowProc(message, wParam, lParam);
        else
            result = handled;
        break;
    }
    case WM_DRAWITEM:
        OnDrawItem(int(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        // TRUE is returned whether or not anything drew the item.
        result = TRUE;
        break;
    case WM_SETCURSOR:
        result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // All seven colour messages share one handler: the kind goes in as 0..6 and the brush it
        // returns becomes the message result.
        result = LRESULT(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                    FromHandle(reinterpret_cast<HWND>(lParam)), CtlColorKind(message)));
        break;
    default:
        result = DefWindowProc(message, wParam, lParam);
        break;
    }
    // A window destroyed during the message may have deleted its own object (the in-place
    // editors do): then nothing of it may be touched any more.
    if (hWnd && WindowRegistry::Lookup(hWnd) != this)
        return result;
    m_curMsg = saved;
    return result;
}

// Uses the parameters WindowProc stored, so it replays the current message only while one is being
// dispatched.
LRESULT CWnd::Default() { return DefWindowProc(m_curMsg.message, m_curMsg.wParam, m_curMsg.lParam); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing destroys the window, so an OnClose override that does not reach Default keeps
        // the window open.
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The commands of a title bar, for windows that draw their own.
        if (GetStyle() & WS_CHILD)
            return 0;
        // The low four bits of the command are masked off, so 0xF061 is treated as SC_CLOSE
        // (0xF060). Other commands, maximize included, do nothing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        // CLR_NONE means no background colour: FALSE reports that nothing was erased.
        if (!pDC || m_clrBackground == CLR_NONE)
            return FALSE;
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(rc, m_clrBackground);
        return TRUE;
    }
    case WM_NCHITTEST: {
        // The window layer draws no frames or title bars: all of a window is its client area.
        CRect rc;
        GetWindowRect(&rc);
        return rc.PtInRect(PointOf(lParam)) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETTEXT:
        // A null lParam clears the text; a top-level widget's title follows the text.
        m_strText = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (m_pWidget && m_pWidget->isWindow())
            m_pWidget->setWindowTitle(QString::fromStdString(m_strText));
        return TRUE;
    case WM_GETTEXT: {
        // wParam: buffer size in bytes including the terminating zero; returns bytes copied.
        char* buf = reinterpret_cast<char*>(lParam);
        if (!buf || wParam == 0)
            return 0;
        // Copies as much as fits: with wParam 4 and the text "hello", the 3 bytes "hel" are
        // copied, the zero is added and 3 is returned.
        const size_t n = std::min<size_t>(m_strText.size(), wParam - 1);
        std::memcpy(buf, m_strText.data(), n);
        buf[n] = '\0';
        return LRESULT(n);
    }
    case WM_RBUTTONUP: {
        // An unhandled right-button release becomes WM_CONTEXTMENU, with this window as the source
        // and the point in screen coordinates. CWndWidget::event drops Qt's own context-menu
        // event, so this is the only source.
        CPoint pt = PointOf(lParam);
        ClientToScreen(&pt);
        SendMessage(WM_CONTEXTMENU, WPARAM(m_hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_SETCURSOR:
        // A child's parent may choose the cursor; otherwise the arrow.
        if (CWnd* parent = (GetStyle() & WS_CHILD) ? GetParent() : nullptr)
            if (parent->SendMessage(message, wParam, lParam))
                return TRUE;
        // The arrow is set only over the client area, and FALSE tells the sender no parent claimed
        // the cursor.
        if (LOWORD(lParam) == HTCLIENT)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // Unhandled by a child: its parent gets the chance.
        if (CWnd* parent = (GetStyle() & WS_CHILD) ? GetParent() : nullptr)
            return parent->SendMessage(message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

// FALSE means not handled, so WindowProc falls back to DefWindowProc.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

// Each base handler only runs the default processing for the current message, so an override that
// calls its base keeps DefWindowProc's behaviour; for example, OnClose still reaches
// DestroyWindow.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }

// The control may supply its own brush through OnChildNotify, which is given the original message
// from m_curMsg. Otherwise the DefWindowProc result, 0, means no brush.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT reflected = 0;
    if (pWnd && pWnd != this && pWnd->OnChildNotify(m_curMsg.message, m_curMsg.wParam, m_curMsg.lParam, &reflected))
        return reinterpret_cast<HBRUSH>(reflected);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* lpDrawItemStruct)
{
    // The control named by hwndItem may draw itself through OnChildNotify; the base OnChildNotify
    // declines WM_DRAWITEM, so only an override takes it.
    CWnd* ctl = lpDrawItemStruct ? FromHandle(lpDrawItemStruct->hwndItem) : nullptr;
    LRESULT reflected = 0;
    if (ctl && ctl != this && ctl->OnChildNotify(WM_DRAWITEM, m_curMsg.wParam, m_curMsg.lParam, &reflected))
        return;
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    // The base class reflects only the colour range, asking CtlColor for a brush. Any other
    // message, or a null brush, returns FALSE with *pResult untouched, so the parent's default
    // runs.
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)
        return FALSE;
    HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), CtlColorKind(message));
    if (!brush)
        return FALSE;
    *pResult = LRESULT(brush);
    return TRUE;
}

// A null brush declines, so a control colours itself only when it overrides this.
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }
