// The comm worker: the one thread that talks to the device.
//
// Four manual-reset events steer it (g_hCommEvents): quit, suspend, firmware transfer, send.
// Each pass waits for any of them (at most 5000 ms; the lowest index wins, so quit goes first)
// and runs one exchange through the transactions the main view implements: with the send
// event an ordinary exchange (g_csComm held around the queue and the reply's handling, not
// around the wait for the reply), then the waits it left (FinishTransact) and one pause
// without the lock (5 ms; after an idle state poll the idle wait, which an edit ends, unless the
// transport waited it already between the poll and its reply), with the
// firmware event a firmware exchange without the lock. The events stay set, so the chosen case repeats until
// the worker is stopped. The link state it reads: g_nLinkType, g_bUsbOpen, g_bNetOpen,
// g_bUpdateDone (the firmware case goes idle), g_bAbortingUpdate and g_bNeedFirmware (the send
// case goes idle).
//
// "Suspended" is a wait on a condition, not a real thread suspension: the thread starts
// suspended, suspends itself on the suspend event, and ResumeCommThread lets it go on.
// The thread is owned here, always joined, never detached.
#pragma once

#include "Sync.h"
#include "WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

enum CommEvent { COMM_EVENT_QUIT, COMM_EVENT_SUSPEND, COMM_EVENT_FIRMWARE, COMM_EVENT_SEND, COMM_EVENT_COUNT };

// The worker's events, manual reset. Set and reset from any thread; the USB firmware read loop
// sets the suspend event when a step fails. One worker at a time uses them.
extern CEvent g_hCommEvents[COMM_EVENT_COUNT];

// True while a stop of the worker is under way: transactions end at their next check instead
// of waiting out their time-outs (any thread).
bool IsCommQuitRequested();
// Waits ms of the program clock on the quit event, so a stop ends the wait at once; FALSE when
// a stop is under way (before or during the wait). The worker's own pauses.
bool WaitUnlessCommQuit(int ms);
// An idle link's wait: up to ms of the program clock, ended at once by a stop (FALSE) or by an
// edit of the model or a queued request (g_hModelEdited, TRUE as after the whole wait).
bool WaitIdle(int ms);
// How an idle link's wait ended.
enum class EIdleWake { Whole, Edit, Stop };
// As WaitIdle, for a caller that reset g_hModelEdited itself (under g_csComm, when it saw the
// queue hold nothing but the state poll): an edit made since then ends the wait.
EIdleWake WaitIdleFromReset(int ms);

constexpr UINT COMM_EXIT_CODE = 100;   // the worker's exit code after the quit event
constexpr DWORD COMM_WAIT_MS = 5000;   // longest wait for an event
constexpr int COMM_PAUSE_MS = 5;       // pause after every ordinary exchange
// After a state poll with nothing else waiting, the idle link's wait (CIdleCadence): 100 ms
// while something else has gone to the device within the last 2 s, so a link at work follows a
// switch made at the device at once; 500 ms once it has been quiet that long, which still
// follows such a switch, and notices a device gone, within half a second, at a fifth of the
// wake-ups. An edit or a queued request ends the wait (WaitIdle), so it never waits for the
// idle cadence. Over TCP the transport waits the working cadence's wait between the poll and
// the reading of its reply, so the worker wakes once a poll, not for the reply and again for
// the end of the wait; the quiet wait comes after the reply has been read, so what the device
// says is never a wait old when the window hears it: a change made at the device shows within
// a quiet wait (and the reply's way) of being made.
constexpr int COMM_POLL_PAUSE_MS = 100;
constexpr int COMM_QUIET_POLL_PAUSE_MS = 500;
constexpr int COMM_QUIET_AFTER_MS = 2000;
constexpr int COMM_IDLE_MS = 50;       // pause while the chosen link is not up

// The idle link's cadence, on the worker: told of every state poll and of whether anything
// else went to the device since the poll before, it gives the wait after it.
class CIdleCadence {
public:
    // The wait after this poll, ms: COMM_POLL_PAUSE_MS until COMM_QUIET_AFTER_MS of the
    // program clock have passed without anything but polls, then COMM_QUIET_POLL_PAUSE_MS.
    int OnPoll(bool bSentSince);

private:
    bool m_bBusySeen = false;  // the first poll counts as busy
    int64_t m_nBusyAtUs = 0;  // when something but a poll last went (program clock)
};

// What the worker runs; the main view implements it. All members are called on the worker.
class ICommTransactions {
public:
    virtual ~ICommTransactions() = default;
    // One ordinary exchange over USB HID, called without g_csComm: it takes the lock around
    // the queue and the reports, not around the wait for the reply.
    virtual void UsbTransact() = 0;
    // One ordinary exchange over TCP, called without g_csComm: as over USB, the lock is taken
    // around the queue and the reply's handling, not around the wait for the reply.
    virtual void NetTransact() = 0;
    // One exchange of the firmware update over USB HID / TCP; called without the lock.
    virtual void UsbTransactHex() = 0;
    virtual void NetTransactHex() = 0;
    // The waits an ordinary exchange left behind (a reconnect's pause, the Wi-Fi module's
    // restart), run right after it without g_csComm, so a send from the window never waits
    // for them.
    virtual void FinishTransact() {}
    // The pause owed after the pass's exchange: COMM_PAUSE_MS, or the idle link's wait
    // (COMM_POLL_PAUSE_MS or longer, CIdleCadence) after an idle state poll; less than
    // COMM_PAUSE_MS (down to 0) when the transport waited the idle pause itself and the reply
    // has been in longer than the ordinary pause.
    virtual int PauseAfterExchangeMs() { return COMM_PAUSE_MS; }
};

class CCommWorker {
public:
    explicit CCommWorker(ICommTransactions& transactions);
    // Ends and joins a worker that is still there (a full stop).
    ~CCommWorker();
    CCommWorker(const CCommWorker&) = delete;
    CCommWorker& operator=(const CCommWorker&) = delete;

    // User-interface thread, all of them.

    // Resets the four events and starts the thread suspended: running 1, awake 0. FALSE (and
    // nothing done) when a worker exists already.
    BOOL CreateCommThread();
    // Lets a suspended worker go on; nothing when it is awake.
    void ResumeCommThread();
    // StartComm's part: when no worker exists, creates it, sets the firmware event (bFirmware)
    // or the send event and resumes it. An existing worker keeps running as it is.
    // TRUE when a worker was created.
    BOOL StartWorker(BOOL bFirmware);
    // StopComm's part: sets the quit event again and again, resuming the worker whenever it is
    // suspended, until it has ended, and joins it. With bFull the thread is forgotten, the flags
    // return to their idle values and the four events are reset; returns TRUE. Without bFull
    // (shut-down) returns FALSE. Nothing but the result when no worker exists.
    BOOL StopWorker(BOOL bFull);

    bool HasThread() const { return m_thread.joinable(); }  // m_pCommThread is set
    int IsThreadRunning() const { return m_bThreadRunning; }  // m_bThreadRunning
    int IsThreadAwake() const { return m_bThreadAwake; }      // m_bThreadAwake
    // Exit code of the last worker that ended (100 after the quit event), 0 before.
    UINT GetExitCode() const { return m_nExitCode; }

private:
    UINT CommWorkerThread();
    // Blocks the worker until ResumeCommThread (suspended state).
    void WaitWhileSuspended();
    void RunFirmwarePass();
    void RunSendPass();

    ICommTransactions& m_tx;
    std::thread m_thread;
    std::atomic<int> m_bThreadRunning{0};  // 1 from creation until the quit event was seen
    std::atomic<int> m_bThreadAwake{1};    // 0 while suspended
    std::atomic<UINT> m_nExitCode{0};

    std::mutex m_mutex;              // guards m_bSuspended; with m_cv, wakes resume and stop
    std::condition_variable m_cv;
    bool m_bSuspended = false;
};
