// Window messages between the program's threads, without any window system header.
//
// The window layer installs the one message sink when the user-interface loop starts; the
// model and the link only ever call PostMessage (any thread) and SendMessage (user-interface
// thread only). Tests of the lower layers install a recording sink.
#pragma once

#include "WinTypes.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
// Hit test: lParam the screen point; the answer is a hit-test code (HTCLIENT, HTNOWHERE, ...).
constexpr UINT WM_NCHITTEST = 0x0084;
// The pointer outside a window's client area: wParam the hit-test code, lParam the screen point.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_USER = 0x0400;

// Mouse-message key state bits (wParam of the mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(MAKELONG(WORD(lo), WORD(hi))); }
constexpr int GET_X_LPARAM(LPARAM lp) { return int(short(LOWORD(uintptr_t(lp)))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return int(short(HIWORD(uintptr_t(lp)))); }

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Queues the message for the window's thread; false when the window does not exist.
    virtual bool Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Delivers the message at once and returns the handler's result.
    virtual LRESULT Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // True when the calling thread is the user-interface thread.
    virtual bool IsUiThread() = 0;
    // Takes the oldest posted message still waiting for hWnd (null: any window) whose number
    // lies in nMin..nMax (both 0: any) out of the queue, or only looks at it without bRemove.
    // False when none waits; a sink that keeps no queue of its own never has one.
    virtual bool TakePosted(HWND hWnd, UINT nMin, UINT nMax, bool bRemove, HWND* pWnd, UINT* pMsg, WPARAM* pWParam,
                            LPARAM* pLParam)
    {
        (void)hWnd, (void)nMin, (void)nMax, (void)bRemove, (void)pWnd, (void)pMsg, (void)pWParam, (void)pLParam;
        return false;
    }
};

namespace MessageSink {
// Installs the sink (null removes it). Returns the previous one.
IMessageSink* Install(IMessageSink* sink);
IMessageSink* Get();
}  // namespace MessageSink

// Any thread. FALSE when no sink is installed or the window is gone.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The user-interface thread only (asserted): a worker must never wait for the interface.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
