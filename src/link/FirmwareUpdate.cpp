// CFirmwareUpdate: the update file, the opens in firmware mode and the order of the frames.
#include "FirmwareUpdate.h"

#include "AppMessages.h"
#include "CKTVCommand.h"
#include "CommWorker.h"
#include "CNet_Socket.h"
#include "FirmwarePackets.h"
#include "FirmwareState.h"
#include "FirmwareTexts.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkProgress.h"
#include "LinkState.h"
#include "ModelUi.h"
#include "UsbLink.h"

#include <algorithm>

int g_bDspImageLoaded = 0;
int g_bLoaderEntryPending = 0;
// A stage of 4 means nothing of that part is left to queue; LoadUpdateFile and EndUpdate put both
// stages back here.
int g_nDspStage = 4;
int g_nMcuStage = 4;
DWORD g_dwDspAddress = 0;

CFirmwareUpdate::CFirmwareUpdate(CKTVCommand& command, CUsbLink& usb, CNet_Socket& net)
    : m_command(command), m_usb(usb), m_net(net)
{
}

BOOL CFirmwareUpdate::LoadUpdateFile()
{
    // Whatever the file holds, nothing of an earlier file may still be queued from here on.
    m_arrDspImage.clear();
    m_arrMcuImage.clear();
    m_nDspUsed = m_nMcuUsed = 0;
    m_bRestarting = false;
    m_liRestartGone = 0;
    g_bDspImageLoaded = 0;
    g_bMcuImageLoaded = 0;
    g_bLoaderEntryPending = 0;
    g_nDspStage = g_nMcuStage = 4;
    g_dwDspAddress = 0;
    m_nProgressCount = 0;

    // The file is parsed into a local object and copied in only on Ok, so a refused file leaves
    // the reset state above.
    CFirmwareFile file;
    const CFirmwareFile::EResult result = file.Load(g_strFirmwarePath);
    if (result != CFirmwareFile::EResult::Ok) {
        // Only an unreadable file forgets the path; a file that reads but fails its checks keeps
        // it.
        if (result == CFirmwareFile::EResult::CannotOpen)
            g_strFirmwarePath.clear();
        ModelUi::Get().MessageBoxOk(FirmwareText(g_strUpdateFileErrorCn, g_strUpdateFileErrorEn),
                                    g_bChinese ? -2 : -3);
        return FALSE;
    }

    g_bLoaderEntryPending = 1;
    g_bUpdateDone = 0;
    // Example: a full file with both parts starts at DSP stage 0 and controller stage 1; a
    // controller-only file at 4 and 0; a DSP-only file at 0 and 4.
    g_nDspStage = file.HasDspImage() ? 0 : 4;
    // With a DSP part first the apply step is sent once, before the DSP request.
    g_nMcuStage = !file.HasMcuImage() ? 4 : file.HasDspImage() ? 1 : 0;
    m_arrDspImage = file.GetDspImage();
    m_arrMcuImage = file.GetMcuImage();
    g_bDspImageLoaded = file.HasDspImage() ? 1 : 0;
    g_bMcuImageLoaded = file.HasMcuImage() ? 1 : 0;
    // A file without controller part closes its DSP part with a check over the DSP image.
    m_byMcuCheck = file.HasMcuImage() ? file.GetMcuCheck() : file.GetDspCheck();
    m_nProgressCount = file.GetProgressCount();
    g_nUpdateProgressTotal = m_nProgressCount + 6;
    return TRUE;
}

BOOL CFirmwareUpdate::OpenUsbForUpdate(const CString& path)
{
    if (!m_usb.IsUsbPathFree(path) || !m_usb.OpenUsbPath(path))
        return FALSE;
    m_command.RemoveAllSendData();
    g_nLinkType = 1;
    g_bUpdating = 1;
    if (m_startComm)
        m_startComm();
    return TRUE;
}

BOOL CFirmwareUpdate::RequestNetConnect()
{
    // The ping and the connect run on the connection's owner: no thread waits for them here.
    if (m_net.m_bReachable.load())
        m_net.RequestConnect(CNet_Socket::CONNECT_FOR_UPDATE);
    // FALSE in every case, whether or not a connect was asked for; nothing is asked while the
    // device is not reachable.
    return FALSE;
}

CFirmwareUpdate::EReconnect CFirmwareUpdate::Reconnect(BOOL bMore, bool bLinked)
{
    // Type 1 retries the USB claim, type 2 waits for or asks for a TCP connection, and any other
    // type returns Waiting with nothing changed. With bMore false both types end in GaveUp, which
    // clears the updating flag and empties the queue.
    switch (g_nLinkType.load()) {
    case 1:
        if (m_usb.ConnectUsb()) {
            m_command.RemoveAllSendData();
            g_bUpdating = 1;
            if (m_startComm)
                m_startComm();
            return EReconnect::Running;
        }
        if (bMore) {
            ShowTip(g_strHexUsbCn, g_strHexUsbEn);
            m_usb.UnregisterUsbPath();
            return EReconnect::Waiting;
        }
        break;
    case 2:
        if (g_bUpdating)
            return EReconnect::Running;  // the connection an earlier attempt asked for is open
        if (bMore) {
            // One connect at a time: a new one is asked for once the last has failed.
            if (m_net.GetConnState() == CNet_Socket::EConn::Closed)
                RequestNetConnect();
            ShowTip(g_strHexNetCn, g_strHexNetEn);
            return EReconnect::Waiting;
        }
        // The device had its time: a connect still under way is given up with the update.
        if (!bLinked)
            m_net.Close();
        ShowTip(g_strUpdateFailedCn, g_strUpdateFailedEn);
        break;
    default:
        return EReconnect::Waiting;
    }
    g_bUpdating = 0;
    m_command.RemoveAllSendData();
    return EReconnect::GaveUp;
}

BOOL CFirmwareUpdate::NetConnected(bool bLinked)
{
    // Only a connection that opens on link type 2 while an update waits for it, and not for a
    // normal link, is taken; any other is closed. Clearing the waiting flag makes a later
    // connection be closed.
    if (!g_bUpdateWaiting || g_nLinkType != 2 || bLinked) {
        m_net.Close();
        return FALSE;
    }
    g_bUpdateWaiting = 0;
    BeginNetUpdate();
    return TRUE;
}

void CFirmwareUpdate::BeginNetUpdate()
{
    m_command.RemoveAllSendData();
    g_nLinkType = 2;
    g_bUpdating = 1;
    g_bNetOpen = 1;
    if (m_startComm)
        m_startComm();
}

void CFirmwareUpdate::DialogClosed()
{
    g_bUpdateWaiting = 0;
    {
        // Cleared under g_csComm, the lock ShowTip holds while it checks and uses the tip pointer.
        CSingleLock lock(g_csComm);
        g_pUpdateProgress = nullptr;
        g_pCurHexUpTip = nullptr;
    }
    g_bUpdating = 0;
}

void CFirmwareUpdate::EndUpdate()
{
    m_arrDspImage.clear();
    m_arrMcuImage.clear();
    m_nDspUsed = m_nMcuUsed = 0;
    g_bLoaderEntryPending = 0;
    g_nDspStage = g_nMcuStage = 4;
    g_bDspImageLoaded = 0;
    g_bMcuImageLoaded = 0;
    g_bUpdating = 0;
    m_nCurHexCmd = 0;
    m_bRestarting = false;
    m_liRestartGone = 0;
    ResetFirmwareStep();
}

// ---------------------------------------------------------------------------------------------
// Queue filling

void CFirmwareUpdate::QueueIndexed(std::unique_ptr<CSendData> item, int& index)
{
    // Pre-increment: with an empty queue the first frame gets index 1, and index ends on the last
    // index used.
    item->SetIndex(++index);
    m_command.AddSendData(std::move(item));
}

void CFirmwareUpdate::QueueEnd(int index)
{
    // The end frame reuses the index of the frame queued just before it instead of taking a new
    // one.
    std::unique_ptr<CSendData> end = BuildHexEndPacket(m_byMcuCheck);
    end->SetIndex(index);
    m_command.AddSendData(std::move(end));
    // The transfer popup's bar ends where the update does (g_csComm held: it is the owner's).
    if (g_pProgress)
        g_pProgress->SetUpper(index);
}

void CFirmwareUpdate::QueueNextFirmwarePackets()
{
    CSingleLock lock(g_csComm);
    // One batch at a time, and only once everything queued before has left: the loader entry
    // first, once per loaded file, then the DSP part, then the controller part.
    if (m_command.GetSendDataCount() != 0)
        return;
    if (g_bLoaderEntryPending) {
        QueueLoaderEntry();
        g_bLoaderEntryPending = 0;
    } else if (GetDspBytesLeft() > 0) {
        QueueDspImagePackets();
    } else if (GetMcuBytesLeft() > 0) {
        QueueMcuImagePackets();
    }
}

void CFirmwareUpdate::QueueLoaderEntry()
{
    // Index 0: the loader entry moves no bar.
    m_command.AddSendData(BuildLoaderEntryPacket());
}

void CFirmwareUpdate::QueueDspImagePackets()
{
    CSingleLock lock(g_csComm);
    // Example: at stage 0 with an empty queue one call queues the apply step (index 1), the DSP
    // request (2) and the first 44-byte block (3); each later call queues one block.
    int index = m_command.GetSendDataCount();
    if (g_nDspStage == 0) {
        QueueIndexed(BuildHexApplyPacket(), index);
        QueueIndexed(BuildDspRequestPacket(), index);
        g_nDspStage = 1;
    }
    if (g_nDspStage == 1) {
        const int left = GetDspBytesLeft();
        const int n = std::min(left, FW_DSP_BLOCK);
        if (n > 0) {
            QueueIndexed(BuildDspDataPacket(g_dwDspAddress, m_arrDspImage.data() + m_nDspUsed, n), index);
            m_nDspUsed += n;
            g_dwDspAddress += DWORD(n);
        }
        // Example: 0x3FFFF bytes make 5957 blocks of 44 and a last one of 35; left = 35 moves the
        // stage on. Stage 3 is not acted on here: the controller part's end frame closes the
        // update.
        if (left <= FW_DSP_BLOCK)
            g_nDspStage = m_arrMcuImage.empty() ? 2 : 3;
    }
    if (g_nDspStage == 2) {
        QueueEnd(index);
        g_nDspStage = 4;
    }
}

void CFirmwareUpdate::QueueMcuImagePackets()
{
    CSingleLock lock(g_csComm);
    int index = m_command.GetSendDataCount();
    // Stage 0 occurs only for a controller-only file; after a DSP part the apply step has gone
    // already and the start record comes first.
    if (g_nMcuStage == 0) {
        QueueIndexed(BuildHexApplyPacket(), index);
        g_nMcuStage = 1;
    }
    if (g_nMcuStage == 1) {
        QueueIndexed(BuildMcuStartPacket(m_arrMcuImage.data() + m_nMcuUsed), index);
        m_nMcuUsed += FW_MCU_START_SIZE;
        g_nMcuStage = 2;
    }
    if (g_nMcuStage == 2) {
        const int left = GetMcuBytesLeft();
        const int n = std::min(left, FW_MCU_BLOCK);
        if (n > 0) {
            QueueIndexed(BuildMcuDataPacket(m_arrMcuImage.data() + m_nMcuUsed, n), index);
            m_nMcuUsed += n;
        }
        // With one byte left the block carries it and the stage moves to 3, so the end frame
        // follows in the same call.
        if (left <= FW_MCU_BLOCK)
            g_nMcuStage = 3;
    }
    if (g_nMcuStage == 3) {
        QueueEnd(index);
        g_nMcuStage = 4;
    }
}

// ---------------------------------------------------------------------------------------------
// Shared by both transports

CSendData* CFirmwareUpdate::TakeHeadForWrite(int maxAttemptsFor3A)
{
    if (m_command.GetSendDataCount() == 0)
        QueueNextFirmwarePackets();
    CSendData* head = m_command.GetCurSendData();
    if (!head)
        return nullptr;
    const int step = head->GetCommand();
    m_nCurHexCmd = step;
    g_nFirmwareStep = step;
    // Counts the writes of this head: with a limit of 3 it is handed out three times and the
    // fourth call fails the update. The DSP request's limit comes from the caller.
    const int attempt = head->GetRetry() + 1;
    head->SetRetry(attempt);
    const int limit = step == FW_STEP_DSP_REQUEST ? maxAttemptsFor3A : HEX_MAX_ATTEMPTS;
    if (attempt > limit) {
        Fail();
        return nullptr;
    }
    // A new attempt: an earlier rejection no longer speaks for it.
    head->SetRejected(FALSE);
    return head;
}

BOOL CFirmwareUpdate::IsHeadRejected(int step) const
{
    CSingleLock lock(g_csComm);
    const CSendData* head = m_command.GetCurSendData();
    // TRUE only while the head is still the frame of that step; once the queue has moved on, an
    // old rejection reads FALSE.
    return head && head->GetCommand() == step && head->GetRejected();
}

void CFirmwareUpdate::Fail()
{
    // Raises the suspend event and tells the window the link is lost; the queue and the stages are
    // left as they are.
    g_hCommEvents[COMM_EVENT_SUSPEND].SetEvent();
    PostMessage(m_hNotifyWnd, WM_LINK_LOST, 0, 0);
}

void CFirmwareUpdate::ShowTip(const CString& cn, const CString& en)
{
    CSingleLock lock(g_csComm);
    // Nothing is written once the tip is gone or an abort is under way; the lock keeps
    // DialogClosed from clearing the pointer between the check and the use.
    if (g_pCurHexUpTip && !g_bAbortingUpdate)
        g_pCurHexUpTip->SetText(FirmwareText(cn, en));
}
