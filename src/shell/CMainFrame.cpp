#include "CMainFrame.h"

#include "CChildFrame.h"
#include "CKRV330View.h"

#include "GdiObjects.h"
#include "Texts.h"

#include <QWidget>

#include <utility>

CMainFrame::CMainFrame() { SetTitle(g_strProductName.c_str()); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.x = 0;
    cs.y = 0;
    cs.cx = FRAME_CX;
    cs.cy = FRAME_CY;
    cs.style &= ~(FWS_PREFIXTITLE | WS_THICKFRAME);
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyle(WS_CAPTION | WS_BORDER | WS_THICKFRAME, 0);
    CenterWindow();
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIFrameWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        SetWindowText(g_strProductName);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    rc.DeflateRect(REGION_CUT, REGION_CUT);
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&rc);
    // The window owns the region from here on.
    SetWindowRgn(reinterpret_cast<HRGN>(rgn.Detach()), TRUE);
    UpdateBackgroundFill();
}

void CMainFrame::UpdateBackgroundFill()
{
    QWidget* top = GetWidget();
    CKRV330View* view = HostedView();
    QWidget* form = view ? view->GetWidget() : nullptr;
    if (!top)
        return;
    // What the view paints (its skin, the form's size), clipped by the windows around it, in
    // the frame's pixels; shown within the frame, whether or not the frame is shown yet.
    bool covered = false;
    if (form && form->isVisibleTo(top) && top->isAncestorOf(form)) {
        QRect painted(0, 0, VIEW_FORM_WIDTH, VIEW_FORM_HEIGHT);
        for (QWidget* w = form; w != top; w = w->parentWidget())
            painted = painted.intersected(w->rect()).translated(w->pos());
        covered = painted.contains(top->rect());
    }
    top->setAttribute(Qt::WA_OpaquePaintEvent, covered);
}

void CMainFrame::ShowBeforeViewControls(int nCmdShow)
{
    const bool shown = nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINIMIZED;
    m_nEarlyShow = shown ? nCmdShow : -1;
}

void CMainFrame::ShowEarly(CWnd* pChildFrame)
{
    const int nCmdShow = std::exchange(m_nEarlyShow, -1);
    if (nCmdShow < 0 || !GetSafeHwnd() || IsWindowVisible())
        return;
    if (pChildFrame)
        pChildFrame->ShowWindow(SW_SHOW);
    UpdateBackgroundFill();
    // No frame of the skin alone: painting and sending it held the controls back longer than
    // it showed anything a person could use.
    ShowWindow(nCmdShow);
}

LRESULT CMainFrame::OnDisplayChange(WPARAM, LPARAM)
{
    SetWindowPos(nullptr, 0, 0, DISPLAY_CHANGE_CX, DISPLAY_CHANGE_CY, SWP_NOZORDER | SWP_SHOWWINDOW);
    return 1;
}

CKRV330View* CMainFrame::HostedView()
{
    CWnd* client = GetMDIClient();
    for (CWnd* w = client ? client->GetWindow(GW_CHILD) : nullptr; w; w = w->GetWindow(GW_HWNDNEXT))
        if (auto* child = dynamic_cast<CChildFrame*>(w); child && child->GetView() && child->GetView()->GetSafeHwnd())
            return child->GetView();
    return nullptr;
}

void CMainFrame::OnClose()
{
    CKRV330View* view = m_bExitRunning ? nullptr : HostedView();
    if (!view || view->IsExitDone()) {
        CMDIFrameWnd::OnClose();
        return;
    }
    if (!IsWindowEnabled() || !view->IsWindowEnabled())
        return;
    // The exit ends with this frame's close when the user chose to leave; that close goes through.
    m_bExitRunning = true;
    view->OnExitButton();
    m_bExitRunning = false;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DISPLAYCHANGE)
        return OnDisplayChange(wParam, lParam);
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
