// CFirmwareUpdate: the firmware transaction over TCP. Every item goes out as whole 65-byte
// reports (report id 0 and the 64 report bytes), the same bytes as over USB; the answers are
// read 16 bytes at a time.
//
// Only the device's restart into its loader after the apply step is met with a new connection.
// A connection closed at any other time may have been closed by a device that restarted into
// its ordinary firmware (killed, power lost): no update step may reach that device, so the
// update fails at once and the device is left alone. A step that is merely late is written
// again over the same connection.
#include "FirmwareUpdate.h"

#include "CKTVCommand.h"
#include "CNet_Socket.h"
#include "CSendData.h"
#include "Clock.h"
#include "CommWorker.h"
#include "FirmwarePackets.h"
#include "FirmwareTexts.h"
#include "Globals.h"
#include "LinkState.h"

namespace {

constexpr int NET_UNREACHABLE_PAUSE_MS = 100;
constexpr int NET_SEND_ROUNDS = 2;  // a step that a new connection did not carry either waits for the next pass

}  // namespace

BOOL CFirmwareUpdate::ConnectWhenListening()
{
    m_net.BeginReopen();
    m_command.ResetRecv();
    // The device closed the connection: it restarts (into its loader after the apply step) and
    // takes no new one until it is up again, which takes it seconds; meanwhile its Wi-Fi module
    // may take one and close it at once. New connections are tried until the device keeps
    // one, for as long as a restart may last from the moment it went (the tries of a restart
    // share that time); only then has the update failed. A look every NET_RESTART_LOOK_MS,
    // never back to back: each try starts a ping, and a module that closes every connection
    // would otherwise be met in a loop.
    LONGLONG start = 0;
    QueryPerformanceCounter(&start);
    if (m_bRestarting) {
        if (!m_liRestartGone)
            m_liRestartGone = start;
        start = m_liRestartGone;
    }
    for (;;) {
        if (!CNet_Socket::Pause(NET_RESTART_LOOK_MS))
            return FALSE;
        if (!m_net.m_bReachable.load())
            break;  // no adapter on its network any more: it cannot come back
        if (SecondsSince(start) >= NET_RESTART_WAIT_S)
            break;
        // The connect runs on the connection's owner; this worker waits for it.
        if (m_net.ReopenNow(false))
            return TRUE;
    }
    Fail();
    return FALSE;
}

void CFirmwareUpdate::OnConnectionGone(int step)
{
    m_net.BeginReopen();
    m_command.ResetRecv();
    if (!m_bRestarting)
        return;
    LONGLONG now = 0;
    QueryPerformanceCounter(&now);
    if (!m_liRestartGone)
        m_liRestartGone = now;
    // The step went to a device that was not there: it is owed, not tried.
    CSingleLock lock(g_csComm);
    CSendData* head = m_command.GetCurSendData();
    if (head && head->GetCommand() == step && head->GetRetry() > 0)
        head->SetRetry(head->GetRetry() - 1);
}

void CFirmwareUpdate::NetTransactHex()
{
    if (!m_net.m_bReachable.load()) {
        Sleep(NET_UNREACHABLE_PAUSE_MS);
        return;
    }
    QueryPerformanceCounter(&m_liTransactStart);
    if (NetWriteHex() == 1)
        NetReadHex();
}

int CFirmwareUpdate::NetWriteHex()
{
    if (!m_net.m_bReachable.load())
        return 0;
    // A step goes out only over a connection the device still holds: one it has closed would
    // take the step without a word. Only the loader the device restarts into after the apply
    // step gets a new one.
    if (m_net.IsPeerGone()) {
        if (!m_bRestarting) {
            Fail();
            return 0;
        }
        if (!ConnectWhenListening())
            return 0;
    }
    CSendData* head = nullptr;
    {
        CSingleLock lock(g_csComm);
        head = TakeHeadForWrite(HEX_MAX_ATTEMPTS);
        if (!head && m_command.GetSendDataCount() != 0)
            return 0;  // the attempts are used up: reported
        if (head)
            head->SetPos(0);
    }
    if (!head) {
        Sleep(COMM_IDLE_MS);
        return 0;
    }

    if (head->GetCommand() == FW_STEP_LOADER) {
        BYTE report[USB_REPORT_SIZE];
        FillLoaderEntryReport(report);
        while (!CNet_Socket::IsStopping()) {
            if (!m_net.Send(report, USB_REPORT_SIZE, 0)) {
                // The device went while still in its ordinary firmware.
                Fail();
                return 0;
            }
            ShowTip(g_strHexNetCn, g_strHexNetEn);
            if (SecondsSince(m_liTransactStart) > NET_LOADER_ENTRY_S) {
                m_command.RemoveCurSendData();
                return 0;
            }
        }
        return 0;
    }

    // The item goes out whole; after a failed send it starts over on a new connection, once
    // the restarting device takes one (any other failed send fails the update). Nothing answers
    // the end step, so a connection the processor has already closed would take it without a
    // word: it goes out only over one that is still open at the far end.
    // While the device restarts, the rounds end only with the restart's own time (a failed
    // ConnectWhenListening).
    for (int round = 0; m_bRestarting || round < NET_SEND_ROUNDS; ++round) {
        bool sent = head->GetCommand() != FW_STEP_END || !m_net.IsPeerGone();
        while (sent && head->NextReport()) {
            if (!m_net.Send(g_byUsbOutReport, USB_REPORT_SIZE, 0)) {
                sent = false;
                break;
            }
        }
        if (sent)
            return 1;
        if (!m_bRestarting) {
            Fail();
            return 0;
        }
        if (!ConnectWhenListening())
            return 0;
        head->SetPos(0);
    }
    return 0;
}

int CFirmwareUpdate::NetReadHex()
{
    const int step = m_nCurHexCmd;
    if (step == FW_STEP_END) {
        // The processor starts its new firmware after the end step and cannot answer it: once
        // the step has gone out whole, the update is done.
        m_command.FinishFirmwareUpdate();
        // Restarting, it is reachable again only once it answers a ping; the watchdog then
        // lets it settle and has the view link it (g_bUpdateDone, set first, asks for that).
        m_net.m_bReachable = 0;
        return 1;
    }
    if (const int timeoutMs = HexStepRecvTimeoutMs(step))
        m_net.SetRecvTimeout(timeoutMs);
    if (step == FW_STEP_DSP_REQUEST)
        ShowTip(g_strHexEraseCn, g_strHexEraseEn);

    for (;;) {
        if (!m_net.m_bReachable.load() || CNet_Socket::IsStopping())
            return 0;
        int count = 0;
        const int result = m_net.RecvReport(&count);
        // A stop ended the wait: nothing to report and no new connection to make.
        if (CNet_Socket::IsStopping())
            return 0;
        // Closed or reset: during the restart after the apply step (or by a device restarting
        // on the apply step itself, its answer lost) the next write waits for the loader;
        // at any other time the device went away in its ordinary firmware.
        if (result == NET_ERR_CONNRESET || (count <= 0 && result != NET_ERR_TIMEDOUT)) {
            if (m_bRestarting || step == FW_STEP_APPLY) {
                m_bRestarting = true;
                OnConnectionGone(step);
            } else {
                Fail();
            }
            return 0;
        }
        if (result == NET_ERR_TIMEDOUT) {
            if (!m_net.m_bReachable.load()) {
                Fail();
                return 1;
            }
            // Late: written again over the same connection on the next pass, which counts the
            // attempt.
            return 1;
        }
        if (count > 0) {
            if (m_command.OnNetReceive(count)) {
                // Answered: after the apply step the device restarts into its loader; any other
                // answer comes from a device that is up.
                m_bRestarting = step == FW_STEP_APPLY;
                m_liRestartGone = 0;
                return 1;
            }
            if (IsHeadRejected(step)) {
                if (step != FW_STEP_DSP_REQUEST)
                    Fail();
                return 0;
            }
        }
    }
}
