// Link control of the main view: opening (first connect, the connect button and its popups,
// device arrival, network reachability), the identify sequence, the worker's start and stop,
// closing, and the reactions to removal, a lost link and a device that needs firmware.
#include "CKRV330View.h"

#include "CAdv_Seting.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CDisplayDlg.h"
#include "DevicePopup.h"
#include "Clock.h"
#include "FirmwareState.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkState.h"
#include "ShellGlobals.h"
#include "ShellTexts.h"
#include "ShowTimedMessage.h"
#include "Texts.h"

#include <string>

namespace {

// Connect button faces (checked normal, hover, pressed) and indicator texts by state and language.
struct LinkLook {
    UINT bitmaps[3];
    const CString* text;
};
const LinkLook kLinkedCn{{8741, 8750, 8750}, &g_strConnectedCn};
const LinkLook kUnlinkedCn{{8751, 8740, 8740}, &g_strNotConnectedCn};
const LinkLook kLinkedEn{{8743, 8752, 8752}, &g_strConnectedEn};
const LinkLook kUnlinkedEn{{8753, 8742, 8742}, &g_strNotConnectedEn};

}  // namespace

int CKRV330View::ShowMessage(const CString& cn, const CString& en, int nSelector)
{
    return ShowTimedMessage(this, g_bChinese ? cn : en, g_strProductName, MB_OK, g_bChinese, nSelector);
}

// ---------------------------------------------------------------------------------------------
// Worker start and stop

BOOL CKRV330View::StartComm(BOOL)
{
    g_bNeedFirmware = 0;
    // Up before the worker's first pass tests them.
    g_bUsbOpen = 1;
    m_bLinked = 1;
    m_Link.StartWorker(g_bUpdating ? TRUE : FALSE);
    if (g_pAdvSetingDlg)
        g_pAdvSetingDlg->EnableLinkControl(TRUE);
    return TRUE;
}

BOOL CKRV330View::StopComm(BOOL bFull)
{
    if (!m_Link.StopWorker(bFull))  // with bFull the network watchdog starts again
        return FALSE;
    g_bUsbOpen = 0;
    m_bLinked = 0;
    if (g_pAdvSetingDlg)
        g_pAdvSetingDlg->EnableLinkControl(FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Opening

void CKRV330View::RunIdentifySequence(int nLinkType)
{
    // Every new connection meets its device anew: which one it is, and nothing yet of what it
    // holds.
    CString place = nLinkType == 2 ? NetDevicePlace() : CString();
    if (nLinkType == 1) {
        CSingleLock lock(g_csComm);
        place = g_strUsbPath;
    }
    m_Session.Opened(DeviceIdentity{nLinkType, place, CString()});
    m_Link.BeginIdentify(nLinkType, m_hWnd);
    {
        CSingleLock lock(g_csComm);
        if (m_pScene)
            m_pScene->ClearAllModified(0);
        // A name write left from a transfer a close cut, or from edits made unlinked, would go
        // out before the read (and before the question about those edits): the read brings the
        // device's own name, which stays as read.
        g_bSendSceneName = 0;
        g_bSceneModified = 0;
        // Not in step with the device until it is identified and read (a silent reopen left it
        // set): an edit meanwhile is the model's alone, and the read's comparison sends it.
        g_bOnline = 0;
    }
    m_Batch.Reset();
    m_bLinked = 1;
    m_bIdentified = 0;
    {
        CSingleLock lock(g_csComm);
        if (nLinkType == 2)
            g_bNetOpen = 1;
        RequestDeviceData(FALSE);
    }
    // The linked look waits for the device's answer to the identify pair (OnVersionReceived):
    // a device that answers late, or not at all, must not look linked.
    // The read hold starts when the read is queued (RecallScene), not here: until the device
    // answers the identify, the window stays the user's.
    StartComm(TRUE);
}

LRESULT CKRV330View::OnFirstConnect(WPARAM, LPARAM)
{
    if (ConnectUsb())
        RunIdentifySequence(1);
    else
        m_Session.StartUnlinked(ModelImage());  // edits from now on reach no device
    // The program looks for its device until one is linked.
    SyncAutoConnect();
    m_Link.GetNetSocket()->StartPingThread();
    return 0;
}

BOOL CKRV330View::ConnectUsbPath(const CString& path)
{
    FinishClose();
    // OpenUsbPath refuses a path another copy holds and any HID device that is not a processor.
    if (!OpenUsbPath(path))
        return FALSE;
    RunIdentifySequence(1);
    return TRUE;
}

BOOL CKRV330View::ConnectNet(BOOL bFromWatchdog)
{
    FinishClose();
    CNet_Socket* net = m_Link.GetNetSocket();
    if (!bFromWatchdog && !m_bLinked && g_nLinkType == 2 && net->GetConnState() == CNet_Socket::EConn::Connecting) {
        // The watchdog's connect is under way: the click takes it over, and its failure is told.
        m_Session.ConnectAsked(true);
        return TRUE;
    }
    if (g_nLinkType != 0)
        return FALSE;
    // The subnet check, the ping and the connect run on the connection's owner, off this
    // thread; WM_NET_CONNECTED or WM_NET_CONNECT_FAILED says how it went. The link type is
    // taken meanwhile, so no other connect goes ahead.
    if (!net->RequestConnect(bFromWatchdog ? CNet_Socket::CONNECT_FOR_WATCHDOG : CNet_Socket::CONNECT_FOR_USER))
        return FALSE;
    g_nLinkType = 2;
    m_Session.ConnectAsked(!bFromWatchdog);
    return TRUE;
}

CString CKRV330View::NetDevicePlace()
{
    CSingleLock lock(g_csComm);
    return g_strDeviceIp + ":" + std::to_string(g_nDevicePort);
}

LRESULT CKRV330View::OnNetConnected(WPARAM wParam, LPARAM lParam)
{
    // A connect that a close overtook has no ticket any more: its connection is gone already.
    if (!m_Link.GetNetSocket()->IsCurrentTicket(lParam))
        return 0;
    if (int(wParam) == CNet_Socket::CONNECT_FOR_UPDATE) {
        // The dialog's polling ends as after a successful attempt of its own.
        if (m_Link.GetFirmwareUpdate()->NetConnected(m_bLinked != 0) && m_hUpdateDlg)
            ::PostMessage(m_hUpdateDlg, WM_UPDATE_THREAD_DONE, 0, 1);
        return 0;
    }
    if (m_bLinked || g_nLinkType != 2) {
        // Nothing waits for this connection any more.
        m_Link.GetNetSocket()->Close();
        return 0;
    }
    RunIdentifySequence(2);
    return 0;
}

LRESULT CKRV330View::OnNetConnectFailed(WPARAM wParam, LPARAM)
{
    if (int(wParam) == CNet_Socket::CONNECT_FOR_UPDATE)
        return 0;  // the update's polling tries again, and reports its end itself
    if (m_bLinked || g_nLinkType != 2 || m_Link.GetNetSocket()->GetConnState() != CNet_Socket::EConn::Closed)
        return 0;
    g_nLinkType = 0;
    m_Notice.LinkFailure(2, m_Session.ConnectEnded());
    return 0;
}

LRESULT CKRV330View::OnNetReachable(WPARAM, LPARAM)
{
    // Not under a hold (a disconnect chosen, a device refused) or the question, beside a link, or
    // while an update takes its device itself; the watchdog tells again at its next try. A
    // restarted device answers before its server listens: that connect fails, the next tries.
    if (m_Session.IsHeldOff() || m_Session.IsQuestionUp() || m_bLinked || g_bUpdating || g_bUpdateWaiting)
        return 0;
    ConnectNet(TRUE);
    return 0;
}

LRESULT CKRV330View::OnNetReconnected(WPARAM wParam, LPARAM lParam)
{
    // The transport lost its connection and the owner opened a new one. The device behind it
    // may have restarted and hold nothing the screen shows: it is identified and read again,
    // and edits it did not acknowledge are kept, as after any close.
    if (!m_bLinked || g_nLinkType != 2 || !m_Link.GetNetSocket()->IsCurrentTicket(lParam))
        return 0;
    if (g_bUpdating) {
        CSingleLock lock(g_csComm);
        g_bNetOpen = 1;  // the update's own steps go on over the new connection
        return 0;
    }
    StopResetWait();
    // A device that answered its identify and still completed no read (nothing or garbage after
    // it) would be identified over and over: a lost link, told once, left to the watchdog.
    if (!m_Session.Reopened(ModelImage(), m_SendQueue.GetHeadsRemoved(), wParam != 0, Clock::Get().NowUs(),
                            LiveImage())) {
        // As the transport's own loss report: the watchdog links it again once it answers.
        m_Link.GetNetSocket()->m_bReachable = 0;
        return OnLinkLost(0, 0);
    }
    RunIdentifySequence(2);
    // The interruption costs no box of its own, but a transfer of the user's it cut is told now.
    m_Notice.CutTransfers();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The connect button and its popups

void CKRV330View::OnConnect()
{
    {
        CSingleLock lock(g_csComm);
        g_bHandshake = 0;
    }
    if (m_bLinked) {
        m_Session.UserDisconnected();
        SyncAutoConnect();
        DisconnectLink();
        return;
    }
    FinishClose();
    m_Session.UserConnects();
    SyncAutoConnect();
    // A click starts afresh: whatever comes of it is told, whatever the watchdog told before.
    m_Session.OutageOver();
    // The USB devices that no running copy holds; the popups' USB entries index into this.
    g_arrUpgradeDevices = m_Link.GetUsbLink()->FreeDevices();
    const int n = int(g_arrUpgradeDevices.size());
    const BOOL bReachable = m_Link.GetNetSocket()->m_bReachable.load() ? TRUE : FALSE;

    if (n == 1 && bReachable) {
        CMenu* pPopup = m_menuConnect.GetSubMenu(0);
        if (!pPopup)
            return;
        pPopup->DeleteMenu(ID_CONNECT_NET, MF_BYCOMMAND);
        pPopup->AppendMenu(MF_STRING, ID_CONNECT_NET, g_strWifiName.c_str());
        TrackPopupBelowConnect(pPopup);
    } else if (n > 1) {
        TrackUsbPopup(n, bReachable);
    } else if (n == 1) {
        if (!ConnectUsbPath(g_arrUpgradeDevices[0]))
            ShowMessage(g_strUsbFailCn, g_strUsbFailEn, TIMED_PROMPT);
    } else if (bReachable) {
        ConnectNet();
    } else {
        ShowMessage(g_strNoLinkCn, g_strNoLinkEn, TIMED_PROMPT);
    }
}

void CKRV330View::TrackUsbPopup(int nDevices, BOOL bNet)
{
    CMenu popup;
    popup.CreatePopupMenu();
    BuildDevicePopup(popup, nDevices, bNet);
    TrackPopupBelowConnect(&popup);
}

void CKRV330View::TrackPopupBelowConnect(CMenu* pPopup)
{
    TrackPopupBelow(pPopup, &m_btnConnect, this);
}

void CKRV330View::OnSelectUsbDevice(UINT nID)
{
    const int i = int(nID) - int(ID_USB_DEVICE_FIRST);
    if (i < 0 || i >= int(g_arrUpgradeDevices.size()))
        return;
    if (!ConnectUsbPath(g_arrUpgradeDevices[size_t(i)]))
        ShowMessage(g_strUsbFailCn, g_strUsbFailEn, TIMED_PROMPT);
}

void CKRV330View::OnConnectUsb()
{
    g_nLinkType = 1;
    if (ConnectUsb()) {
        RunIdentifySequence(1);
        return;
    }
    ShowMessage(g_strUsbFailCn, g_strUsbFailEn, TIMED_PROMPT);
    g_nLinkType = 0;
}

void CKRV330View::OnConnectNet() { ConnectNet(); }

void CKRV330View::SyncAutoConnect()
{
    if (CNet_Socket* net = m_Link.GetNetSocket())
        net->SetAutoConnect(!m_Session.IsHeldOff());
}

// ---------------------------------------------------------------------------------------------
// Closing

void CKRV330View::CloseByLinkType()
{
    switch (g_nLinkType.load()) {
    case 1:
        CloseUsb();
        break;
    case 2:
        CloseNet();
        break;
    case 3:
        CloseSerialLink();
        break;
    default:
        break;
    }
}

void CKRV330View::CloseLink()
{
    FinishClose();
    if (!m_bLinked) {
        // A network connect under way is given up too: whoever closes wants nothing open.
        CNet_Socket* net = m_Link.GetNetSocket();
        if (g_nLinkType == 2 && net && net->GetConnState() == CNet_Socket::EConn::Connecting) {
            net->Close();
            g_nLinkType = 0;
            m_Session.ConnectEnded();
        }
        return;
    }
    StopComm(TRUE);
    CloseByLinkType();
    m_Notice.CutTransfers();
}

void CKRV330View::DisconnectLink()
{
    const BOOL bNet = g_nLinkType == 2;
    StopComm(TRUE);
    // The worker may have given the link up just as it was stopped, clearing the device's
    // reachable flag so that the watchdog would link it again: this disconnect was asked for,
    // and a device that was linked a moment ago needs no new ping to be left alone.
    if (bNet && m_Link.GetNetSocket())
        m_Link.GetNetSocket()->m_bReachable = 1;
    // The link closes after a pause; the window goes on meanwhile and shows it unlinked now.
    // The worker has stopped, so no read goes on: its hold and its popup go with the click.
    ShowLinkState(FALSE);
    SetDeviceRead(FALSE);
    if (g_pDisplayDlg)
        g_pDisplayDlg->HideProgress();
    m_bClosePending = 1;
    SetTimer(VIEW_TIMER_CLOSE, CONNECT_CLOSE_PAUSE_MS);
}

void CKRV330View::FinishClose()
{
    if (!m_bClosePending)
        return;
    m_bClosePending = 0;
    if (GetSafeHwnd())
        KillTimer(VIEW_TIMER_CLOSE);
    CloseByLinkType();
    m_Notice.CutTransfers();
}

void CKRV330View::ResetFormAfterClose()
{
    // The reset's restart (or any close) ends the wait: a later link is read whole.
    StopResetWait();
    // A read cut before it could be compared leaves the screen as it was before it.
    if (m_Resume.IsOn())
        m_Resume.Restore();
    // Unacknowledged edits stay the user's, a restore not gone is owed to this device, a
    // Save All read is cut.
    m_Session.Closed(ModelImage(), m_SendQueue.GetHeadsRemoved(), LiveImage());
    SetDeviceRead(FALSE);
    m_bLinked = 0;
    m_bIdentified = 0;
    g_bTransferBusy = 0;
    g_bOnline = 0;
    m_Progress.SetPos(0);
    // A transfer the close cut leaves the screen as it stood before it, and its name with it.
    if (!m_Session.IsTransferCut()) {
        m_editSceneName.SetWindowText("");
        m_btnSceneName.SetWindowText("");
        m_btnSceneName.SetCheck(FALSE);
    }
    {
        CSingleLock lock(g_csComm);
        if (m_pScene)
            m_pScene->ClearAllModified(0);  // also the pending system sub-commands
    }
    // A transfer the close cut short never ends by itself: its popup goes now.
    if (g_pDisplayDlg)
        g_pDisplayDlg->HideProgress();
    ShowLinkState(FALSE);
}

BOOL CKRV330View::CloseUsb()
{
    KillTimer(VIEW_TIMER_LEVEL);
    if (m_Link.GetUsbLink())
        m_Link.GetUsbLink()->CloseUsb();  // handle, reports, in-use claim, g_bUsbOpen
    ResetFormAfterClose();
    g_nLinkType = 0;
    return TRUE;
}

BOOL CKRV330View::CloseNet()
{
    if (m_Link.GetNetSocket())
        m_Link.GetNetSocket()->Close();
    ResetFormAfterClose();
    g_nLinkType = 0;
    ClearNetLinkState();
    return TRUE;
}

BOOL CKRV330View::OpenSerialLink(const CString&)
{
    if (!m_Link.GetSerialLink() || !m_Link.GetSerialLink()->OpenSerialLink())
        return FALSE;
    m_bLinked = 1;
    return TRUE;
}

BOOL CKRV330View::CloseSerialLink()
{
    // Worker, carried request, port; with no port open the link state is not this close's.
    if (!m_Link.GetSerialLink() || !m_Link.GetSerialLink()->CloseSerialLink())
        return FALSE;
    KillTimer(VIEW_TIMER_LEVEL);
    ResetFormAfterClose();
    return TRUE;
}

void CKRV330View::DropLink()
{
    if (!m_bLinked)
        return;
    StopComm(TRUE);
    CloseByLinkType();
    if (g_bUpdating) {
        m_Notice.UpdateFailed();
        EndFirmwareUpdate();
    }
}

LRESULT CKRV330View::OnLinkLost(WPARAM, LPARAM)
{
    // A notice that arrives after the link was closed otherwise (button, removal) is stale.
    if (!m_bLinked)
        return 0;
    StopComm(TRUE);
    const BOOL bWasUpdating = g_bUpdating;
    g_bUpdating = 0;
    if (bWasUpdating)
        EndFirmwareUpdate();
    // A batch that the loss cut short never ends: its popup goes now, giving the view back.
    if (g_pDisplayDlg)
        g_pDisplayDlg->HideProgress();
    // Closed before any box: a box runs a message loop, and the watchdog's notice that the
    // device answers again, handled in it, must find no link type left to refuse the connect.
    const int nLinkType = g_nLinkType;
    // An interruption, unless the device itself closed the connection: a device that went
    // (restarted) may hold anything when it comes back.
    const CNet_Socket* net = m_Link.GetNetSocket();
    m_Session.CloseComing(nLinkType == 2 && net && net->DidDeviceClose() ? ECloseKind::DeviceWent
                                                                          : ECloseKind::Interrupted);
    CloseByLinkType();
    m_SendQueue.RemoveAllSendData();
    // The link's failure before the update's: under a box the next device may be linked.
    m_Notice.LinkFailure(nLinkType, false);
    if (bWasUpdating)
        m_Notice.UpdateFailed();
    m_Notice.CutTransfers();
    return 0;
}

LRESULT CKRV330View::OnNeedFirmware(WPARAM, LPARAM)
{
    if (m_bLinked) {
        StopComm(TRUE);
        CloseByLinkType();
    }
    ShowMessage(g_strNeedFirmwareCn, g_strNeedFirmwareEn, TIMED_WARNING);
    m_Notice.CutTransfers();
    return 0;
}

LRESULT CKRV330View::OnBatchDone(WPARAM, LPARAM)
{
    g_bTransferBusy = 0;
    return 0;
}

void CKRV330View::ShowConnectFailure(int nLinkType)
{
    m_Notice.ConnectFailure(nLinkType < 0 ? g_nLinkType.load() : nLinkType);
}

void CKRV330View::ShowUsbConnectFailure()
{
    if (!g_bUpdating)
        m_Notice.ConnectFailure(1);
}

// ---------------------------------------------------------------------------------------------
// Device arrival and removal

void CKRV330View::PollDeviceChanges()
{
    if (m_Link.GetHotplug())
        for (const auto& [event, notice] : m_Link.GetHotplug()->Poll().Notices())
            OnDeviceChange(event, &notice);
}

BOOL CKRV330View::OnDeviceChange(UINT nEventType, const DeviceInterfaceNotice* pNotice)
{
    // HID devices came or went: which ones, the watcher's look says.
    if (nEventType == DBT_DEVNODES_CHANGED) {
        PollDeviceChanges();
        return TRUE;
    }
    if (!pNotice || pNotice->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return TRUE;
    if (nEventType == DBT_DEVICEARRIVAL) {
        FinishClose();
        if (g_nLinkType == 0 && !m_bLinked && !g_bUpdateWaiting && !m_Session.IsQuestionUp())
            ConnectUsbPath(pNotice->dbcc_name);
        return TRUE;
    }
    if (nEventType != DBT_DEVICEREMOVECOMPLETE)
        return TRUE;
    switch (m_Link.GetUsbLink()->JudgeRemoval(pNotice->dbcc_name, g_nLinkType, m_bLinked != 0)) {
    case CUsbLink::ERemoval::Another:
        EnumHidDevices();
        break;
    case CUsbLink::ERemoval::Restarts:
        g_bUsbOpen = 0;
        break;
    case CUsbLink::ERemoval::Nothing:
        break;
    case CUsbLink::ERemoval::Gone:
        g_bUsbOpen = 0;
        m_Session.CloseComing(ECloseKind::DeviceWent);
        DropLink();
        // Told once for one outage, as a lost link is: a device restarting after a factory
        // reset, which the user was warned of, adds none.
        if (!g_bUpdating)
            m_Notice.LinkFailure(1, false);
        m_Notice.CutTransfers();
        UnregisterUsbPath();
        EnumHidDevices();
        g_bUpdating = 0;
        g_strUsbPath.clear();
        break;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Link state on the form

void CKRV330View::ShowLinkState(BOOL bLinked)
{
    const LinkLook& look = g_bChinese ? (bLinked ? kLinkedCn : kUnlinkedCn) : (bLinked ? kLinkedEn : kUnlinkedEn);
    if (m_btnConnect.GetSafeHwnd())
        m_btnConnect.SetBitmaps(look.bitmaps[0], look.bitmaps[1], look.bitmaps[2], 0, 0, 0);
    if (m_staticLink.GetSafeHwnd()) {
        if (bLinked)
            m_staticLink.StopBlink();
        else
            m_staticLink.StartBlink();
        m_staticLink.SetText(look.text->c_str());
    }
}
