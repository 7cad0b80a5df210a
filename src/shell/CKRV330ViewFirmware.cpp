// The main view's part of a firmware update: loading the file, reopening the link in firmware
// mode, the reconnect attempts of an update that waits for its device, the abandon, and the two
// ends of an update (success, network reconnect given up).
#include "CKRV330View.h"

#include "CUpgradeDlg.h"
#include "DevicePopup.h"

#include "AppMessages.h"
#include "CNet_Socket.h"
#include "FirmwareState.h"
#include "FirmwareTexts.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkProgress.h"
#include "LinkTexts.h"
#include "ShowTimedMessage.h"

namespace {
constexpr LPARAM UPDATE_DONE_STEP = 57;  // lParam of WM_UPDATE_STEP_DONE when the update is over
}  // namespace

BOOL CKRV330View::LoadUpdateFile()
{
    CFirmwareUpdate* update = m_Link.GetFirmwareUpdate();
    if (!update || !update->LoadUpdateFile())
        return FALSE;
    // The form's hidden bar counts the update's blocks.
    m_Progress.SetRange(0, update->GetProgressCount());
    return TRUE;
}

BOOL CKRV330View::OpenUsbForUpdate(const CString& path)
{
    return m_Link.GetFirmwareUpdate() ? m_Link.GetFirmwareUpdate()->OpenUsbForUpdate(path) : FALSE;
}

BOOL CKRV330View::OpenNetForUpdate()
{
    return m_Link.GetFirmwareUpdate() ? m_Link.GetFirmwareUpdate()->RequestNetConnect() : FALSE;
}

void CKRV330View::EndFirmwareUpdate()
{
    if (m_Link.GetFirmwareUpdate())
        m_Link.GetFirmwareUpdate()->EndUpdate();
    // Before any box tells the end: a key pressed to close that box must not start another.
    if (m_hUpdateDlg)
        ::SendMessage(m_hUpdateDlg, WM_UPGRADE_ENDED, 0, 0);
    // Whatever the device does now (new firmware, its loader, a restart), the program looks
    // for it until it answers.
    m_Session.UserConnects();
    SyncAutoConnect();
    if (!m_bLinked && m_Link.GetNetSocket())
        m_Link.GetNetSocket()->StartPingThread();
}

LRESULT CKRV330View::OnUpdateDone(WPARAM, LPARAM lParam)
{
    // Only the end step's notice counts, and only while its update is still on: one that
    // comes after the update was abandoned or given up is stale. Whether the link is still
    // up does not matter: the device restarts into its new firmware, and the view may have
    // met that close before this notice; the update has succeeded all the same.
    if (lParam != UPDATE_DONE_STEP || !g_bUpdating)
        return 0;
    StopComm(TRUE);
    g_bUpdating = 0;
    CloseByLinkType();
    EndFirmwareUpdate();
    ShowMessage(g_strHexDoneCn, g_strHexDoneEn, TIMED_PROMPT);
    return 0;
}

LRESULT CKRV330View::OnFirmwareFailed(WPARAM, LPARAM)
{
    ShowConnectFailure();
    // The link type named the failed link for the text above; with nothing open it would
    // only keep the next connect (button, watchdog, device arrival) from running.
    if (!m_bLinked)
        g_nLinkType = 0;
    ShowMessage(g_strUpdateFailedCn, g_strUpdateFailedEn, TIMED_WARNING);
    return 0;
}

BOOL CKRV330View::ReconnectForUpdate(BOOL bMore)
{
    const int nLinkType = g_nLinkType;
    if (nLinkType == 3) {
        // The serial port is tried once, when the device has had all the time to come back.
        if (bMore)
            return FALSE;
        if (OpenSerialLink()) {
            m_SendQueue.RemoveAllSendData();
            g_bUpdating = 1;
            StartComm(TRUE);
            return TRUE;
        }
        ShowConnectFailure();
        g_nLinkType = 0;
        return FALSE;
    }
    switch (m_Link.GetFirmwareUpdate()->Reconnect(bMore, m_bLinked != 0)) {
    case CFirmwareUpdate::EReconnect::Running:
        return TRUE;
    case CFirmwareUpdate::EReconnect::Waiting:
        return FALSE;
    case CFirmwareUpdate::EReconnect::GaveUp:
        break;
    }
    if (nLinkType == 1)
        ShowConnectFailure(1);
    EndFirmwareUpdate();
    if (nLinkType == 2) {
        PostMessage(WM_UPDATE_FAILED);
        return FALSE;
    }
    // Nothing is open: the next connect must not find a link type left behind.
    g_nLinkType = 0;
    {
        CSingleLock lock(g_csComm);
        if (!g_pCurHexUpTip)
            return FALSE;  // the dialog has gone
    }
    ShowMessage(g_strUpdateFailedBangCn, g_strUpdateFailedBangEn, TIMED_WARNING);
    return FALSE;
}

void CKRV330View::AbortFirmwareUpdate()
{
    if (m_bLinked) {
        StopComm(TRUE);
        CloseByLinkType();
    }
    g_bUpdating = 0;
    EndFirmwareUpdate();
    ShowMessage(g_strUpdateFailedBangCn, g_strUpdateFailedBangEn, TIMED_WARNING);
}

void CKRV330View::OnSettingsMenuButton()
{
    if (CMenu* popup = m_menuSettings.GetSubMenu(0))
        TrackPopupBelow(popup, &m_btnSettingsMenu, this);
}

void CKRV330View::OnFirmwareUpdate()
{
    g_bUpdateWaiting = 0;
    {
        CUpgradeDlg dlg(this, this);
        dlg.DoModal();
    }
    m_hUpdateDlg = nullptr;
    CFirmwareUpdate::DialogClosed();
}
