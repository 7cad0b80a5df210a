// The main view's openers of the windows that only the settings menu offers: the level and
// delay page, the advanced setting dialog (the device's network address and port) and the
// parameter table. Each runs modally over the view on the live scene.
#include "CKRV330View.h"

#include "CAdv_Seting.h"
#include "CDataViewDlg.h"
#include "CLevelDelayWnd.h"
#include "Globals.h"
#include "ShellGlobals.h"

void CKRV330View::OnOpenLevelDelay()
{
    {
        CLevelDelayWnd wnd(this, m_pScene, this);
        wnd.DoModal();
    }
    // What the page changed is in the model: the output page and the source selector show it
    // (the delay unit is the two pages' shared one).
    m_OutputPage.ApplyDelayUnit();
    m_OutputPage.UpdateChannelView();
    SetInputSource(g_byInputSource, FALSE);
}

void CKRV330View::OnOpenDeviceAddress()
{
    // The dialog registers itself for the view's calls and unregisters when its window goes.
    CAdv_Seting dlg(this);
    dlg.m_pView = this;
    dlg.m_pScene = m_pScene;
    dlg.DoModal();
    // A device refused at its old address is no reason to leave a new one alone.
    m_Session.AddressApplied(NetDevicePlace());
    SyncAutoConnect();
}

void CKRV330View::OnOpenParameterTable()
{
    CDataViewDlg dlg(this);
    dlg.m_pData = m_pScene;
    dlg.m_strWorkDir = g_szWorkDir;
    // The name the view shows for the scene (the custom scene's in the program's language).
    dlg.m_strSceneName = m_btnSceneName.GetWindowText();
    dlg.DoModal();
}
