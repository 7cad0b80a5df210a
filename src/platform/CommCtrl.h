// Notices of the common controls (up-down, tab, header): WM_NOTIFY with wParam the control id and
// lParam an NMHDR (or a larger record that starts with one). The parent's WindowProc offers the
// notice to the control first (reflection, CWnd::OnChildNotify), then calls its own OnNotify.
#pragma once

#include "WinDefs.h"

class CWnd;

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

// Dialog codes (WM_GETDLGCODE): which keys a control keeps for itself.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;
// What kind of control it is, for the dialog's Enter: a push button presses itself.
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// Scroll codes of WM_HSCROLL / WM_VSCROLL.
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_ENDSCROLL = 8;

// Sends WM_NOTIFY with the record (its header filled in from the control) to the control's
// parent and returns the answer; 0 without a parent.
LRESULT SendNotify(CWnd* pCtl, NMHDR* pHdr, UINT nCode);
