// The main view's side of the conversation above the transports: the request lists of the
// connect sequence, the version check, the send entry points the link needs, and the handlers
// of what the reply engine posts when data has arrived.
#include "CKRV330View.h"

#include "CAdv_Seting.h"
#include "CLevelDelayWnd.h"

#include "CDisplayDlg.h"
#include "CSaveData_Dlg.h"
#include "CKRV330App.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "Clock.h"
#include "ControlGlobals.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "SceneImage.h"
#include "ShellGlobals.h"
#include "ShellTexts.h"
#include "SpeakerGroups.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"
#include "Texts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The checked pictures of a strip's link-group button by group index, Chinese then English, and
// the unlinked one.
constexpr UINT kGroupBitmaps[2][12] = {
    {934, 939, 938, 932, 931, 936, 935, 930, 932, 931, 931, 931},
    {944, 949, 948, 942, 941, 946, 945, 940, 942, 941, 941, 941},
};

UINT LinkGroupBitmap(int nGroupIndex, int bChinese)
{
    return kGroupBitmaps[bChinese ? 0 : 1][nGroupIndex >= 0 && nGroupIndex < 12 ? nGroupIndex : 0];
}

UINT UnlinkedGroupBitmap(int bChinese) { return bChinese ? 890 : 892; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Request lists

void CKRV330View::RequestDeviceData(BOOL bAll)
{
    if (!bAll) {
        g_bHandshake = 1;
        m_SendQueue.AddSendData(BuildCommandReadRequest(SYS_HANDSHAKE, 0));
        m_SendQueue.AddSendData(BuildCommandReadRequest(SYS_VERSION, 0));
        return;
    }
    for (int s = 1; s <= STORED_SCENES; ++s)
        m_Batch.Queue(BuildCommandReadRequest(SYS_SCENE_NAME, s));
    for (int i = 0; i < SYS_READ_COUNT; ++i)
        m_Batch.Queue(BuildCommandReadRequest(g_nSysReadCmd[i], 0));
    m_Batch.Queue(BuildCommandReadRequest(SYS_GROUP8, 0));
}

void CKRV330View::RecallScene(int nScene, int)
{
    g_bOnline = 0;
    if (!m_bLinked) {
        ShowConnectFailure();
        return;
    }
    {
        CSingleLock lock(g_csComm);  // the caller holds it already for scene 0: taken again
        // The comm worker's change scanner reads both: they change under the lock.
        g_bSceneModified = 0;
        g_byCurScene = BYTE(nScene);
        if (nScene > 0) {
            m_Batch.Reset();
            HoldSystemOutput(FALSE);
        }
        // The music inputs come with the outputs: the input page shows the device's bands. The
        // last block ends the read and does not advance the count.
        m_Batch.Queue(BuildSceneReads(nScene, TRUE), CCountedBatch::EEnd::Read, false);
        StartBatchTransfer(FALSE);
        if (nScene > 0) {
            m_Batch.Queue(BuildCommand(SYS_SCENE_NAME, 0));
            m_Mute.Restore(EMuteOp::Recall);
        }
    }
    // A connect's read the user does not wait for (the watchdog's attempts once an outage has
    // been told, a bridged interruption) goes without the popup; the read hold keeps edits away.
    m_Session.ReadStarted();
    SetDeviceRead(TRUE);
    if (nScene > 0 || m_Session.ShowsConnectProgress())
        ShowTransferPopup(nScene > 0 ? 1 : 0);
    CSingleLock lock(g_csComm);
    g_bSceneModified = 0;
}

// ---------------------------------------------------------------------------------------------
// Send entry points

void CKRV330View::SendCommand(int nCmd, int nScene)
{
    if (!m_bLinked)
        return;
    const bool wifiDefault = nCmd == SYS_WIFI_DEFAULT;
    {
        CSingleLock lock(g_csComm);
        std::unique_ptr<CSendData> item = BuildCommand(nCmd, nScene);
        if (!item)
            return;
        if (wifiDefault) {
            // Busy before the worker can take the item: its end clears the flag.
            item->SetNotify(TRUE);
            g_bTransferBusy = 1;
        }
        m_SendQueue.AddSendData(std::move(item));
    }
    if (wifiDefault) {
        if (g_pDisplayDlg) {
            g_pDisplayDlg->SetFactoryMode();
            g_pDisplayDlg->ShowProgress(1);
        }
    }
}

void CKRV330View::SetSysCmd5Pending(BOOL bOn)
{
    CSingleLock lock(g_csComm);
    g_bPendingSys5 = bOn && m_bLinked ? 1 : 0;
}

void CKRV330View::SetSysCmd2Pending(BOOL bOn)
{
    CSingleLock lock(g_csComm);
    g_bPendingSys2 = bOn && m_bLinked ? 1 : 0;
}

void CKRV330View::SetInputSource(int nKind, BOOL bStore)
{
    ShowInputInUse(nKind);
    if (bStore) {
        {
            CSingleLock lock(g_csComm);
            StoreInputSource(nKind);
        }
        SendCommand(SYS_INPUT_SOURCE, 0);
    }
    CInPutDlg::FollowInputInUse(nKind);
    ShowAudioSource();
}

void CKRV330View::ShowAudioSource()
{
    BYTE audio;
    BYTE input;
    {
        CSingleLock lock(g_csComm);
        audio = g_bySysGroup8[4];
        input = g_byInputSource;
    }
    m_cmbAudioSource.SetCurSel(AudioSourceEntry(audio));
    g_bSourceMatch = audio == input ? 1 : 0;
    // The audio selector's colour follows the match.
    m_cmbAudioSource.Invalidate(FALSE);
    m_cmbInputType.Invalidate(FALSE);
}

int CKRV330View::InputTypeEntry(int nKind)
{
    switch (nKind) {
    case 1: return 0;
    case 2: return 1;
    case 0: return 2;
    default: return -1;
    }
}

int CKRV330View::AudioSourceEntry(int nValue)
{
    switch (nValue) {
    case 1: return 0;
    case 2: return 1;
    case 0: return 2;
    default: return 3;
    }
}

void CKRV330View::RebuildLinkGroups()
{
    m_OutputPage.ClearGroupHighlight(g_nCurOutput);
    if (m_pScene) {
        m_pScene->InitLinkTable();
    } else {
        for (int i = 0; i < OUTPUT_CHANNELS; ++i) {
            g_nLinkGroup[i] = i;
            g_nOutputGroup[i] = i;
        }
    }
    g_bLRLink = 0;
    m_btnLinkLR.SetCheck(FALSE);
    g_bLRLinkCmd = 0;
    RebuildLinkGroupTables();
    m_OutputPage.ShowLinkGroups();
    // Each strip's link-group button shows its group's picture, checked, or the unlinked one
    // (output 0, group number 0, always).
    for (int i = 0; i < OUTPUT_CHANNELS; ++i) {
        const int k = g_nLinkGroup[i];
        const bool linked = k > 0 && k <= OUTPUT_CHANNELS;
        CBitButton& button = m_OutputPage.m_strip[i].m_btnGroup;
        button.SetCheckedBitmap(linked ? LinkGroupBitmap(k - 1, g_bChinese) : UnlinkedGroupBitmap(g_bChinese));
        button.SetCheck(linked ? TRUE : FALSE);
    }
    const int cur = g_nCurOutput >= 0 && g_nCurOutput < OUTPUT_CHANNELS ? g_nCurOutput : 0;
    m_OutputPage.m_bGroupLinked = m_OutputPage.m_strip[cur].m_btnGroup.GetCheck();
    m_OutputPage.DrawGraph(-1);
    // The left/right link has ended here, and its hold on the speaker types ends with it (a
    // recall would otherwise leave the type buttons dead with the link button off).
    ReleaseSpeakerTypeLock();
}

void CKRV330View::RemoveFromLinkGroup(int nCh, int nGroup)
{
    // Group number k > 0 is group index k - 1, as the rebuild counts them.
    if (nCh < 0 || nCh >= OUTPUT_CHANNELS || nGroup <= 0 || nGroup > OUTPUT_CHANNELS)
        return;
    const int g = nGroup - 1;
    if (g_nLinkGroupCount[g] > 0)
        g_nLinkGroupCount[g] -= 1;
    if (g_nLinkGroupCount[g] == 0)
        g_bLinkGroupUsed[g] = 0;
    g_nLinkGroupMask[g] &= ~(1 << nCh);
    g_LinkOfChannel[nCh] = {0, 0};
}

// ---------------------------------------------------------------------------------------------
// Version check

LRESULT CKRV330View::OnVersionReceived(WPARAM, LPARAM)
{
    // An answer that arrives after the link closed (lost, pulled) must not queue a full read,
    // and a second answer on a connection identified already must not queue another.
    if (!m_bLinked || m_bIdentified)
        return 0;
    // Whether the screen holds edits the device lacks is decided here: a click a page already
    // shows (a strip flips its face and tells its page by a posted message) counts.
    SendPostedMessages(m_Tab);
    char version[DEVICE_VERSION_LENGTH + 1];
    {
        CSingleLock lock(g_csComm);
        std::memcpy(version, g_szDeviceVersion, sizeof(version));
    }
    if (std::strncmp(version, g_szProgramVersion, VERSION_PREFIX_LENGTH) != 0) {
        // Another product: dropped without a word.
        RefuseDevice(FALSE);
        return 0;
    }
    if (version[VERSION_MAJOR_POS] != g_szProgramVersion[VERSION_MAJOR_POS]) {
        RefuseDevice(TRUE);
        return 0;
    }
    m_Session.Identified(version);
    // Identified: from here on the link looks linked and a lost connection is reopened silently.
    m_bIdentified = 1;
    ShowLinkState(TRUE);
    // Edits no device acknowledged: the read is compared with what the device held before the
    // screen takes anything of it (FinishResumeRead).
    if (HasOfflineEdits())
        m_Resume.Begin();
    {
        CSingleLock lock(g_csComm);
        RequestDeviceData(TRUE);
        RecallScene(0, TRUE);
    }
    g_bOnline = 1;
    return 0;
}

void CKRV330View::RefuseDevice(BOOL bReport)
{
    // The program does not meet it again by itself: a click does, or another address.
    if (g_nLinkType == 2) {
        m_Session.DeviceRefused(m_Session.Device().strPlace);
        SyncAutoConnect();
    }
    if (m_bLinked) {
        DisconnectLink();
        FinishClose();  // a refused device is let go at once
    }
    m_SendQueue.RemoveAllSendData();
    if (bReport)
        m_Notice.VersionMismatch();
    // Blanked so that no stale version is shown; the text stays terminated.
    CSingleLock lock(g_csComm);
    std::memset(g_szDeviceVersion, ' ', DEVICE_VERSION_LENGTH);
    g_szDeviceVersion[DEVICE_VERSION_LENGTH] = 0;
}

// ---------------------------------------------------------------------------------------------
// Device replies

LRESULT CKRV330View::OnSceneReceived(WPARAM wParam, LPARAM)
{
    const int scene = int(wParam);
    // What the device sent, before the resume read may put the screen's packing over it.
    const std::vector<BYTE> live = scene == 0 ? LiveImage() : std::vector<BYTE>();
    if (m_Resume.IsOn() && scene == 0 && !FinishResumeRead(live))
        return 0;
    {
        // One repaint for the whole reload, after the lock: the comm worker waits for it, and
        // the strips, link marks and fields repainted one by one kept the link quiet.
        const CPaintBatch batch;
        CSingleLock lock(g_csComm);
        if (m_pScene && scene >= 0 && scene <= STORED_SCENES)
            m_pScene->SetFromDevice(g_Scene, scene);
        g_bSceneModified = 0;
        RebuildLinkGroups();
        ReloadFromScene();
        ShowReceivedSceneName();
        g_bOnline = 1;
        g_bTransferBusy = 0;
    }
    // The device holds what the screen shows now.
    m_Session.ReadCompleted(ModelImage());
    SetDeviceRead(FALSE);
    // A read has been completed: the device works, and a later failure is a new outage.
    LinkWorks();
    // Every window of the device's system block has arrived: the input, the AUX mode and the
    // second source are its own (a read that waited for the user's answer took them only now).
    TakeInputModes();
    // The connect's read ends with the live scene: a mute a lost link left is lifted now.
    if (scene == 0)
        RestoreCutMute(live);
    // The advanced setting dialog shows device values: only while its window exists.
    if (g_pAdvSetingDlg)
        g_pAdvSetingDlg->RefreshFromDevice();
    return 0;
}

LRESULT CKRV330View::OnInputTypeReceived(WPARAM, LPARAM)
{
    // While the user decides about edits made offline, or the device's read is still to be
    // compared with them, the device's input does not replace one.
    if (!m_bLinked || m_Session.IsQuestionUp() || m_Resume.IsOn())
        return 0;
    int deviceInput;
    {
        CSingleLock lock(g_csComm);
        deviceInput = g_nDeviceInfo[0];
        if (BYTE(deviceInput) == g_byInputSource)
            return 0;
    }
    // The device switched by itself and says so: what it reports is what it holds, not an edit
    // of the user's that a later break would offer.
    const std::vector<BYTE> before = ModelImage();
    {
        CSingleLock lock(g_csComm);
        StoreInputSource(deviceInput);
    }
    m_Session.DeviceChanged(before, ModelImage());
    SetInputSource(deviceInput, FALSE);
    return 0;
}

// Posted by the reply engine, so the lock is free to take here: the worker never waits for
// this handler.
LRESULT CKRV330View::OnSpeakerMapChanged(WPARAM wParam, LPARAM)
{
    // A read still to be compared with the screen's edits changes nothing on it yet.
    if (m_Resume.IsOn()) {
        m_Resume.DeferMap(wParam);
        return 0;
    }
    BOOL removed = FALSE;
    {
        CSingleLock lock(g_csComm);
        g_bySysParams[2] = 0;
        removed = TakeDeviceSpeakerTypes();
    }
    if (removed)
        SendSpeakerTypeFix();
    {
        CSingleLock lock(g_csComm);
        if (m_pScene)
            for (int i = 0; i < SPEAKER_CHANNELS; ++i)
                if (CKTV_OutData* out = m_pScene->GetOutData(i))
                    out->SetSpeakerTypeKeepFilters(SpeakerTypeOf(g_bySpeakerType, i));
        ApplyChannelSpeakerTypes();
    }
    ReleaseSpeakerTypeLock();
    if (wParam == 0) {
        // The mode block: sub-command 8's window is not read after it, what the program holds
        // of it is current.
        TakeInputModes();
    } else {
        // The state record of the connect's read: the input (sub-command 2) came before it, the
        // AUX mode and the second source (sub-command 8) come after it and are taken then; so
        // is the level page's layout, which the channel mode decides with the speaker types.
        int input;
        {
            CSingleLock lock(g_csComm);
            input = g_byInputSource;
            if (input < INPUT_CODES)
                g_nShownInput = input;
        }
        ShowInputInUse(input);
        CInPutDlg::FollowInputInUse(input);
    }
    // The scene name came from the device with the rest: it is shown, never written back.
    return 0;
}

LRESULT CKRV330View::OnInputModesReceived(WPARAM, LPARAM)
{
    // The resume read takes the device's values (and these with them) only at its end.
    if (!m_Resume.IsOn())
        TakeInputModes();
    return 0;
}

void CKRV330View::TakeInputModes()
{
    {
        CSingleLock lock(g_csComm);
        // Device bytes: only codes the pages know (inputs 0..6, AUX kinds 0..2) are taken.
        if (g_byInputSource < INPUT_CODES)
            g_nShownInput = g_byInputSource;
        if (g_bySysGroup8[1] <= 2)
            g_nInputKind = g_bySysGroup8[1];
        // The second source the device holds, where an entry names it, under the rules of its
        // input and AUX mode: an entry they do not allow shows as off.
        for (int k = 0; k < SOURCE_ENTRIES; ++k)
            if (SecondSourceCode(k) == g_bySysGroup8[4])
                g_nSourceSelect = k;
        g_SourceRules.SelectSourceRow(g_byInputSource, g_bySysGroup8[1]);
    }
    SetInputSource(g_byInputSource, FALSE);
    if (g_pInputPage && g_pInputPage->GetSafeHwnd()) {
        // The AUX mode hides the selectors it has no input for; the page shows them again first.
        for (int k = 3; k < INPUT_MUSIC_CODES; ++k)
            g_pInputPage->GetSelector(k).ShowWindow(SW_SHOW);
        g_pInputPage->UpdateInputButtons();
        g_pInputPage->UpdateSourceButton();
    }
    RefreshInputSourceButtons();
    // The device's speaker types, channel mode and input decide the open level page's layout.
    if (CLevelDelayWnd* level = CLevelDelayWnd::GetOpen())
        level->RefreshFromModel();
}

// ---------------------------------------------------------------------------------------------
// Edits made while unlinked

void CKRV330View::LinkWorks()
{
    m_Session.OutageOver();
    // A notice of the outage has nothing left to say.
    m_Notice.DeviceRead();
    if (CNet_Socket* net = m_Link.GetNetSocket())
        net->LinkWorks();
}

BOOL CKRV330View::HasOfflineEdits() { return m_Session.HasUnsentEdits(ModelImage()) ? TRUE : FALSE; }

BOOL CKRV330View::FinishResumeRead(const std::vector<BYTE>& live)
{
    if (m_Resume.Finish(m_Session)) {
        // The close blanked the name; the screen's (now also the device's) is shown again.
        ShowReceivedSceneName();
        SetDeviceRead(FALSE);
        LinkWorks();
        if (g_pDisplayDlg)
            g_pDisplayDlg->HideProgress();
        RestoreCutMute(live);
        return FALSE;
    }
    // Anything else (it restarted, or it is another device): the user decides, with the screen
    // as it was under the question.
    if (!OfferToSaveOfflineEdits())
        return FALSE;
    m_Resume.TakeDevice();
    // The device's speaker types, channel mode and input come with its values.
    for (WPARAM w : {WPARAM(1), WPARAM(0)})
        if (m_Resume.IsMapDeferred(w))
            OnSpeakerMapChanged(w, 0);
    return TRUE;
}

BOOL CKRV330View::OfferToSaveOfflineEdits()
{
    if (!HasOfflineEdits())
        return TRUE;
    // One question at a time: what arrives while it is up waits for its answer.
    if (!m_Session.QuestionShown())
        return FALSE;
    int answer;
    {
        CSaveData_Dlg dlg(nullptr, SAVEDATA_OFFLINE_EDITS);
        dlg.DoModal();
        answer = dlg.m_nResult;
    }
    BOOL saved = FALSE;
    if (answer == IDYES) {
        saved = SaveSceneFile();
        // The file's title names the scene on the PC; the device keeps its own name.
        CSingleLock lock(g_csComm);
        g_bSendSceneName = 0;
    }
    // The link may have gone while the question was up (no connect went ahead meanwhile):
    // the answer still holds for the next one.
    const bool sameLink = m_Session.QuestionAnswered() && m_bLinked;
    // What came meanwhile is taken now (nothing of it once the link has closed).
    for (const CLinkSession::Notice& n : m_Session.TakeHeld())
        if (m_bLinked)
            PostMessage(n.message, n.wParam, n.lParam);
    if (answer == IDNO || saved) {
        m_Session.EditsDecided(ModelImage());
        return sameLink ? TRUE : FALSE;
    }
    // Cancel, or a save that was not made: the edits stay, the device is left alone until the
    // user connects; a connect then asks again, against the same base.
    m_Session.UserDisconnected();
    if (sameLink) {
        DisconnectLink();
        FinishClose();
        m_SendQueue.RemoveAllSendData();
    }
    return FALSE;
}

std::vector<BYTE> CKRV330View::LiveImage()
{
    CSingleLock lock(g_csComm);
    return std::vector<BYTE>(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
}
