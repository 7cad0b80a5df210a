// The main view's command table: every button of the form and every item of its popup menus
// arrives here as WM_COMMAND and goes to its handler; the scene menu, the factory reset, the
// mode and page buttons, minimise and exit, the source toggle and selectors, the output page's
// forwarding buttons, the Wi-Fi factory-default result, and dragging the caption-less window
// by the view's background.
#include "CKRV330View.h"

#include "CProgramDlg.h"

#include "AppMessages.h"
#include "CDisplayDlg.h"
#include "CHelpDlg.h"
#include "CINIT.h"
#include "CNet_Socket.h"
#include "Clock.h"
#include "CSaveData_Dlg.h"
#include "CVersionDlg.h"
#include "ControlGlobals.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "SceneImage.h"
#include "ShellGlobals.h"
#include "ShellTexts.h"
#include "ShowTimedMessage.h"
#include "Texts.h"
#include "CWinApp.h"

#include <optional>

namespace {

constexpr int kMenuGap = 2;  // a popup opens this far below its button
constexpr int kDeviceItemPositions[] = {0, 1, 2, 7, 8};  // scene menu items that need the device
constexpr BYTE kAudioSourceOff = 255;
constexpr BYTE kAudioSourceLine = 1;
const char* const kFactoryAddress = "10.10.100.254";
constexpr int kFactoryPort = 8899;

// Selector entries to the values they stand for.
int InputTypeOfEntry(int nEntry)
{
    static const int kinds[] = {1, 2, 0};
    return nEntry >= 0 && nEntry < 3 ? kinds[nEntry] : -1;
}

int AudioSourceOfEntry(int nEntry)
{
    static const int values[] = {1, 2, 0, kAudioSourceOff};
    return nEntry >= 0 && nEntry < 4 ? values[nEntry] : -1;
}

bool IsClick(WPARAM wParam) { return HIWORD(wParam) == BN_CLICKED; }

// The Wi-Fi module restarted with its factory address: the next network connect goes there.
void UseFactoryAddress()
{
    CSingleLock lock(g_csComm);
    g_strDeviceIp = kFactoryAddress;
    g_nDevicePort = kFactoryPort;
}

}  // namespace

BOOL CKRV330View::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Menu items (code 0) and the ones the link owns.
    switch (id) {
    case ID_CONNECT_USB: OnConnectUsb(); return TRUE;
    case ID_CONNECT_NET: OnConnectNet(); return TRUE;
    case ID_FIRMWARE_UPDATE: OnFirmwareUpdate(); return TRUE;
    case ID_ADVANCED: OnAdvanced(); return TRUE;
    case ID_LOAD_DEVICE_SCENE: OnLoadDeviceScene(); return TRUE;
    case ID_SAVE_DEVICE_SCENE: OnSaveDeviceScene(); return TRUE;
    case ID_DELETE_DEVICE_SCENE: OnDeleteDeviceScene(); return TRUE;
    case ID_LOAD_SCENE_FILE: OnLoadSceneFile(); return TRUE;
    case ID_LOAD_ALL_SCENES_FILE: OnLoadAllScenesFile(); return TRUE;
    case ID_SAVE_SCENE_FILE: OnSaveSceneFile(); return TRUE;
    case ID_SAVE_ALL_SCENES_FILE: OnSaveAllScenesFile(); return TRUE;
    case ID_LANGUAGE: OnLanguage(); return TRUE;
    case ID_HELP: OnHelp(); return TRUE;
    case ID_ABOUT: OnAbout(); return TRUE;
    case ID_FACTORY_RESET: OnFactoryReset(); return TRUE;
    case ID_LEVEL_DELAY: OnOpenLevelDelay(); return TRUE;
    case ID_DEVICE_ADDRESS: OnOpenDeviceAddress(); return TRUE;
    case ID_PARAMETER_TABLE: OnOpenParameterTable(); return TRUE;
    default: break;
    }
    if (id >= ID_USB_DEVICE_FIRST && id <= ID_USB_DEVICE_LAST) {
        OnSelectUsbDevice(id);
        return TRUE;
    }
    if (!IsClick(wParam))
        return CWnd::OnCommand(wParam, lParam);
    // Buttons of the form.
    switch (id) {
    case IDC_CONNECT: OnConnect(); return TRUE;
    case IDC_SETTINGS_MENU: OnSettingsMenuButton(); return TRUE;
    case IDC_SCENE_MENU: OnSceneMenuButton(); return TRUE;
    case IDC_MINIMIZE: OnMinimizeButton(); return TRUE;
    case IDC_EXIT: OnExitButton(); return TRUE;
    case IDC_SOURCE_ON: OnSourceOffToggle(); return TRUE;
    case IDC_PAGE_OUTPUT: OnOutputPageButton(); return TRUE;
    case IDC_PAGE_INPUT: OnInputPageButton(); return TRUE;
    case IDC_PAGE_THIRD: OnThirdPageButton(); return TRUE;
    case IDC_AUDIO_SOURCE: OnButton2822(); return TRUE;
    case IDC_MIXER: OnOpenMixer(); return TRUE;
    case IDC_SYSTEM: OnSystemButton(); return TRUE;
    case IDC_INPUT_DIALOG: OnOpenInputDialog(); return TRUE;
    case IDC_RESET_MAP: OnResetMapButton(); return TRUE;
    case IDC_LINK_LR: OnLinkLRButton(); return TRUE;
    case IDC_EQ_MODE: OnEqModeButton(); return TRUE;
    case IDC_BYPASS_ALL: OnBypassAllButton(); return TRUE;
    case IDC_RESET_ALL_EQ: OnResetAllEqButton(); return TRUE;
    case IDC_MODE_FIRST: OnModeButton1(); return TRUE;
    case IDC_MODE_FIRST + 1: OnModeButton2(); return TRUE;
    case IDC_MODE_FIRST + 2: OnModeButton3(); return TRUE;
    case IDC_MODE_FIRST + 3: OnModeButton4(); return TRUE;
    default: break;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Scene menu

// The device's presets: the preset dialog in the mode of the item.
void CKRV330View::OnLoadDeviceScene() { OpenPresetDialog(this, ID_LOAD_DEVICE_SCENE); }
void CKRV330View::OnSaveDeviceScene() { OpenPresetDialog(this, ID_SAVE_DEVICE_SCENE); }
void CKRV330View::OnDeleteDeviceScene() { OpenPresetDialog(this, ID_DELETE_DEVICE_SCENE); }

// The PC preset files.
void CKRV330View::OnLoadSceneFile() { LoadSceneFile(); }
void CKRV330View::OnLoadAllScenesFile() { LoadAllScenesFile(); }
void CKRV330View::OnSaveSceneFile() { SaveSceneFile(); }
void CKRV330View::OnSaveAllScenesFile() { BeginSaveAllScenes(); }

void CKRV330View::OnSceneMenuButton()
{
    CMenu* popup = m_menuScene.GetSubMenu(0);
    if (!popup)
        return;
    CRect rc;
    m_btnSceneMenu.GetWindowRect(&rc);
    const UINT state = m_bLinked ? MF_ENABLED : MF_GRAYED;
    for (int pos : kDeviceItemPositions)
        popup->EnableMenuItem(UINT(pos), MF_BYPOSITION | state);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + kMenuGap, this);
}

// ---------------------------------------------------------------------------------------------
// Settings menu

void CKRV330View::OnFactoryReset()
{
    CINIT dlg;
    if (dlg.DoModal() != IDOK)
        return;
    if (!m_bLinked) {
        ShowMessage(g_strNoLinkCn, g_strNoLinkEn, TIMED_PROMPT);
        return;
    }
    SendCommand(SYS_FACTORY_RESET, 0);
    // The device restarts after the reset, as the warning said: its loss is no news, and what
    // answers afterwards is identified and read whole again (the link does not silently reopen
    // onto it), so the screen shows the factory values once it is back.
    // A device that keeps its link instead is watched for: see OnResetWaitTick.
    unsigned long long answered;
    {
        CSingleLock lock(g_csComm);
        // The reset leaves by the head at this count; one more is a later request answered.
        answered = m_SendQueue.GetHeadsRemoved() + (unsigned long long)m_SendQueue.GetSendDataCount() + 1;
    }
    m_Session.ResetSent(m_bIdentified.load() != 0, answered, Clock::Get().NowUs());
    m_bIdentified = 0;
    SetTimer(VIEW_TIMER_RESET_WAIT, RESET_WAIT_TICK_MS);
}

void CKRV330View::OnResetWaitTick()
{
    if (!m_Session.IsResetWaiting() || !m_bLinked) {
        StopResetWait();
        return;
    }
    // The device answered a request sent after the reset, or stayed past the time a restart
    // takes: it keeps the link, and a break is bridged again.
    const std::optional<bool> kept = m_Session.ResetKeptLink(m_SendQueue.GetHeadsRemoved(), Clock::Get().NowUs());
    if (!kept)
        return;
    StopResetWait();
    m_bIdentified = *kept ? 1 : 0;
}

void CKRV330View::StopResetWait()
{
    if (GetSafeHwnd())
        KillTimer(VIEW_TIMER_RESET_WAIT);
    m_Session.StopResetWait();
}

void CKRV330View::OnLanguage() { SwitchLanguage(TRUE); }

void CKRV330View::OnHelp()
{
    CHelpDlg dlg;
    dlg.DoModal();
}

void CKRV330View::OnAbout()
{
    CVersionDlg dlg;
    dlg.DoModal();
}

// ---------------------------------------------------------------------------------------------
// Mode and page buttons (hidden for the whole run; bound all the same)

void CKRV330View::OnModeButton1() { OnModeButton(0); }
void CKRV330View::OnModeButton2() { OnModeButton(1); }
void CKRV330View::OnModeButton3() { OnModeButton(2); }
void CKRV330View::OnModeButton4() { OnModeButton(3); }

void CKRV330View::OnModeButton(int n)
{
    if (n == g_byModeIndex)
        return;
    SelectModeButton(n, TRUE);
    SendCommand(SYS_MODE_BLOCK, 0);
}

void CKRV330View::OnOutputPageButton() { OnPageButton(1); }
void CKRV330View::OnInputPageButton() { OnPageButton(0); }
void CKRV330View::OnThirdPageButton() { OnPageButton(2); }

void CKRV330View::OnPageButton(int nPage)
{
    if (nPage != g_nCurPage)
        ShowPage(nPage, TRUE);
}

LRESULT CKRV330View::OnShowThirdPage(WPARAM, LPARAM)
{
    ShowPage(2, TRUE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The output page's buttons on the form

void CKRV330View::OnButton2822() {}
void CKRV330View::OnEqModeButton() { m_OutputPage.ToggleEqMode(); }
void CKRV330View::OnBypassAllButton() { m_OutputPage.OnAllBypass(); }
void CKRV330View::OnResetAllEqButton() { m_OutputPage.ResetAllEq(); }
void CKRV330View::OnResetMapButton() { m_OutputPage.OnResetMap(); }

// ---------------------------------------------------------------------------------------------
// Minimise, exit

CWnd* CKRV330View::GetMainWindow() const
{
    if (CWnd* main = AfxGetMainWnd())
        return main;
    return GetTopLevelParent();
}

void CKRV330View::OnMinimizeButton()
{
    if (CWnd* main = GetMainWindow())
        main->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
}

void CKRV330View::OnExitButton()
{
    int answer;
    {
        CSaveData_Dlg dlg;
        dlg.DoModal();
        answer = dlg.m_nResult;
    }
    if (answer != IDYES && answer != IDNO)
        return;
    // Asked to save first: a save that did not happen (its dialog cancelled, the file not
    // written) cancels the exit, so nothing is lost.
    if (answer == IDYES && !SaveSceneFile())
        return;
    // The worker may still be moving the transfer popup's bar: it ends before the popup goes.
    StopHotplugPolling();
    ShutDownLink();
    DestroyTransferPopup();
    if (CWnd* main = GetMainWindow())
        main->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

// ---------------------------------------------------------------------------------------------
// Sources

void CKRV330View::OnSourceOffToggle()
{
    m_bSourceOn = m_bSourceOn ? 0 : 1;
    m_btnSourceOn.SetCheck(m_bSourceOn);
    {
        CSingleLock lock(g_csComm);
        g_bySysGroup8[4] = m_bSourceOn ? kAudioSourceLine : kAudioSourceOff;
    }
    SendCommand(SYS_GROUP8, 0);
}

void CKRV330View::StartTimer9999(UINT nPeriod)
{
    if (GetSafeHwnd())
        SetTimer(VIEW_TIMER_9999, nPeriod);
}

LRESULT CKRV330View::OnDropListSelChange(WPARAM wParam, LPARAM lParam)
{
    const int entry = int(lParam);
    if (wParam == NOTIFY_INPUT_TYPE) {
        const int kind = InputTypeOfEntry(entry);
        // The entry already in use changes nothing and sends nothing.
        if (kind < 0 || kind == g_byInputSource)
            return 0;
        StartTimer9999(INPUT_TYPE_TIMER_MS);
        // The input pages' choice: the second-source rule goes with it.
        ChooseInput(this, kind);
    } else if (wParam == NOTIFY_AUDIO_SOURCE) {
        const int value = AudioSourceOfEntry(entry);
        {
            CSingleLock lock(g_csComm);
            if (value < 0 || value == g_bySysGroup8[4])
                return 0;
            g_bySysGroup8[4] = BYTE(value);
        }
        SendCommand(SYS_GROUP8, 0);
        ShowAudioSource();
        CInPutDlg::FollowSecondSource();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Wi-Fi factory default (sub-command 65) result

LRESULT CKRV330View::OnWifiResetResult(WPARAM, LPARAM lParam)
{
    const BOOL ok = lParam == 1;
    if (g_nLinkType == 1) {
        // A failure must not let the popup announce success once the busy flag clears.
        if (!ok && g_pDisplayDlg && g_pDisplayDlg->m_bFactory)
            g_pDisplayDlg->HideProgress();
        g_bTransferBusy = 0;
        if (ok) {
            ShowMessage(g_strWifiResetOkCn, g_strWifiResetOkEn, TIMED_PROMPT);
            if (g_pAdvSetingDlg) {
                UseFactoryAddress();
                g_pAdvSetingDlg->ShowNetAddress();
            }
        } else {
            ShowMessage(g_strWifiResetFailCn, g_strWifiResetFailEn, TIMED_PROMPT);
        }
    } else if (g_nLinkType == 2) {
        // The module restarts with its factory address: the link is gone either way.
        UseFactoryAddress();
        if (g_pDisplayDlg && g_pDisplayDlg->m_bFactory)
            g_pDisplayDlg->HideProgress();
        if (m_bLinked) {
            DisconnectLink();
            FinishClose();  // the module restarts: nothing to pause for
        }
        if (CNet_Socket* socket = m_Link.GetNetSocket())
            socket->m_bReachable = 0;
        if (g_pAdvSetingDlg)
            g_pAdvSetingDlg->ShowNetAddress();
        ShowMessage(g_strWifiFailCn, g_strWifiFailEn, TIMED_PROMPT);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Window drag: the main window has no caption, so the view's background moves it.

void CKRV330View::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_rcDrag.PtInRect(point)) {
        SetCapture();
        m_ptGrab = point;
        m_bDragging = 1;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CKRV330View::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        CWnd* main = GetMainWindow();
        if (main) {
            // The view may sit inside the main window: its offset there is kept.
            CRect rcMain;
            main->GetWindowRect(&rcMain);
            CPoint origin(0, 0);
            ClientToScreen(&origin);
            CPoint screen = point;
            ClientToScreen(&screen);
            const int x = screen.x - m_ptGrab.x - (origin.x - rcMain.left);
            const int y = screen.y - m_ptGrab.y - (origin.y - rcMain.top);
            main->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CKRV330View::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bDragging = 0;
    ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}
