// The program's one top-level window: no title bar, border or sizing frame, a fixed size, and a
// window region that cuts 2 pixels off every edge (1204 x 699 shows 1200 x 695). Its client
// window holds the one child frame with the main view. The user moves it by dragging the view
// and minimises or closes it with the view's own buttons. A close from the desktop (the window
// manager's close box, Alt+F4, a task bar) asks the view's exit question first, as the view's
// own close button does.
//
// Sizes change only on a display change: the frame then sits at the screen's top-left corner,
// 1254 x 706 (the new screen size is not looked at). User-interface thread.
#pragma once

#include "CFrameWnd.h"

class CKRV330View;

constexpr UINT IDR_MAINFRAME = 128;

class CMainFrame : public CMDIFrameWnd {
public:
    static constexpr int FRAME_CX = 1204;  // at creation
    static constexpr int FRAME_CY = 699;
    static constexpr int DISPLAY_CHANGE_CX = 1254;  // after a display change
    static constexpr int DISPLAY_CHANGE_CY = 706;
    static constexpr int REGION_CUT = 2;  // pixels the region takes off each edge

    // Title from the product name.
    CMainFrame();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The view paints every pixel it covers from its skin and never erases: while it covers the
    // whole client area, the window's own background is not filled under it at each paint (a
    // fill of the whole window before the first frame). A frame larger than the view (after a
    // display change) keeps its background for the strip the view leaves. Called once the view
    // is there, and at every size.
    void UpdateBackgroundFill();

    // Asks the start to show the frame before the view makes its controls (about half the
    // start): the window system maps it meanwhile (a window manager takes it in, the pictures
    // decode beside it), and its first frame, painted once the start is back in the event loop,
    // is the whole window with its controls. nCmdShow as for ShowWindow; a hidden or minimised
    // start is not shown early. Before the document is opened.
    void ShowBeforeViewControls(int nCmdShow);
    // Called by the view once its settings are read and before it makes its controls: when the
    // start asked for it, shows the frame and the view's child frame. Nothing is painted here.
    // Once; nothing otherwise.
    void ShowEarly(CWnd* pChildFrame);

protected:
    // At (0, 0), 1204 x 699; no sizing frame, no title prefix, no client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Drops the title bar, border and sizing frame, then centres the frame on the screen.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Restored or maximised: the title is the product name again. Every size: the region.
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    // WM_CLOSE: the view's exit question decides (Cancel keeps the program); the exit it starts
    // closes the frame. Refused while the view is disabled (a transfer holds it, and its exit
    // button cannot be pressed either); without a view the frame closes.
    void OnClose() override;

private:
    CKRV330View* HostedView();

    bool m_bExitRunning = false;  // the exit question's own close is under way
    int m_nEarlyShow = -1;        // ShowEarly's nCmdShow, or -1: not asked, or done
};
