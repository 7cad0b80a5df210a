#include "CLevelDelayWnd.h"

#include "Globals.h"

namespace {

CLevelDelayWnd* s_pOpen = nullptr;  // user-interface thread

const char* Caption() { return g_bChinese ? "电平与延时" : "Level and Delay"; }

}  // namespace

CLevelDelayWnd::CLevelDelayWnd(CPageHost* pHost, CKTV_Data* pScene, CWnd* pParent)
    : CDialog(IDD_LEVEL_DELAY_WINDOW, pParent), m_pHost(pHost), m_pScene(pScene)
{
    // The size is the page's, taken when it exists.
    RegisterDialogTemplate(IDD_LEVEL_DELAY_WINDOW, DialogTemplate{"", 0, 0, 0});
}

CLevelDelayWnd::~CLevelDelayWnd()
{
    if (s_pOpen == this)
        s_pOpen = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
}

CLevelDelayWnd* CLevelDelayWnd::GetOpen() { return s_pOpen; }

BOOL CLevelDelayWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(Caption());
    m_page.m_pView = m_pHost;
    m_page.m_pScene = m_pScene;
    if (!m_page.CreatePage(this))
        return TRUE;
    CRect rc;
    m_page.GetWindowRect(&rc);
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER);
    m_page.ShowWindow(SW_SHOW);
    s_pOpen = this;
    // The page fills nothing itself: its values come with the first refresh.
    RefreshFromModel();
    return TRUE;
}

void CLevelDelayWnd::OnDestroy()
{
    if (s_pOpen == this)
        s_pOpen = nullptr;
    // The page's pointer goes with its window, before the view could reach it through ours.
    if (m_page.GetSafeHwnd())
        m_page.DestroyWindow();
    CDialog::OnDestroy();
}

void CLevelDelayWnd::RefreshFromModel()
{
    if (!m_page.GetSafeHwnd())
        return;
    m_page.ApplyChannelMode();
    m_page.RefreshFromModel();
    // A refresh may hide the field being used (an output without a type loses its strip).
    m_page.EnsureFieldFocus();
}

void CLevelDelayWnd::UpdateLanguage()
{
    if (!m_page.GetSafeHwnd())
        return;
    SetWindowText(Caption());
    m_page.UpdateLanguage();
    RefreshFromModel();
}

void CLevelDelayWnd::UpdateMeters()
{
    if (m_page.GetSafeHwnd())
        m_page.UpdateMeters();
}

BOOL CLevelDelayWnd::PreTranslateMessage(MSG* pMsg)
{
    // The page has dealt with Enter and Esc for its fields: neither closes the window.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CLevelDelayWnd::CHostedPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CLevel_Delay_Dlg::OnCommand(wParam, lParam);
    // An output switched on or off takes its link partners with it.
    const UINT id = LOWORD(wParam);
    if (handled && HIWORD(wParam) == 0 && id >= IDC_LD_ON && id < IDC_LD_ON + LD_STRIPS)
        CopyOnToGroup(int(id - IDC_LD_ON), FALSE);
    return handled;
}
