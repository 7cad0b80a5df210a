// The TCP side of the link: a blocking client socket with send and receive time-outs, the
// network transaction the comm worker runs once per pass while the link type is 2, and the
// watchdog that keeps asking whether the processor can be reached while no network link is open.
//
// This object is the one owner of the device's connection: every connect and every close goes
// through its state (closed, connecting, open, reopening), and every ping and connect runs on
// its network thread (CPing_Net_Thread), never on the window thread and never two at once. The
// others only ask or report: the view asks for a connection (the button, the watchdog's notice,
// the update) and is told the result by a posted message; the transaction reports that its
// connection failed and waits, interruptibly, while the owner opens a new one; the watchdog
// reports that the device answers a ping, and only while no connection is open or being
// opened. A connect or reopen that a close overtook leaves nothing open: its ticket is stale.
//
// Frames travel as over USB: a whole frame in one send, the reply in whatever pieces recv
// returns, each piece handed to the reply engine (CKTVCommand::OnNetReceive), which removes the
// head request once its answer is complete. The transaction gives up on a request at its third
// attempt and reports WM_LINK_LOST to the notify window (lParam 0; lParam 2 when no adapter of
// this machine is on the device's subnet any more, i.e. the device left the network). Before
// that it has the owner reconnect silently, always to the address the link was opened with, and
// only once the device has answered the identify pair; earlier, any failure is a failed connect.
//
// Threads: the owner's calls may come from any thread; the transaction runs on the comm worker,
// holding g_csComm while it writes (queue, scanner) but not while it waits for the reply, whose
// pieces the engine takes under the lock itself; its other waits (FinishTransact) run without it
// too; CheckLink and the connects run on the network thread. m_bReachable is shared by all.
//
// Every give-up time and pause reads the program clock (Clock.h); the socket time-outs and
// the ping limit are real time.
#pragma once

#include "LinkTransport.h"
#include "NetWatchdog.h"
#include "Reachability.h"
#include "RetryPace.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CKTVCommand;
class CSendData;
struct msghdr;

// The kernel's arrival stamp (SO_TIMESTAMPNS: CLOCK_REALTIME, ns) in a received message's control
// data; 0 when it carries none.
int64_t ArrivalStampNs(msghdr* msg);

// Error codes Recv reports, with the numbers the firmware sender tests.
constexpr int NET_ERR_CONNABORTED = 10053;
constexpr int NET_ERR_CONNRESET = 10054;
constexpr int NET_ERR_TIMEDOUT = 10060;  // the receive time-out (EAGAIN on this system)

class CNet_Socket : public ILinkTransport {
public:
    // reach: the reachability check to use, not owned; null: this machine's own. Starts the
    // watchdog thread with its timer stopped; time-outs 1000 ms; not reachable.
    explicit CNet_Socket(IReachability* reach = nullptr);
    // Ends the watchdog thread and closes the socket.
    ~CNet_Socket() override;
    CNet_Socket(const CNet_Socket&) = delete;
    CNet_Socket& operator=(const CNet_Socket&) = delete;

    // ---- set-up, user-interface thread, before a link or the watchdog runs ----
    // The engine whose queue the transaction serves and which takes the replies; not owned.
    void SetCommand(CKTVCommand* command) { m_pCommand = command; }
    void SetNextSendData(NextSendData scanner) override { m_nextSendData = std::move(scanner); }
    // The main view's linked flag; a reply overdue after the view has unlinked is not acted on.
    void SetLinkedQuery(std::function<BOOL()> isLinked) { m_isLinked = std::move(isLinked); }
    // The device of the open link has answered its identify pair (the view's). Until then a
    // failure is a failed connect, reported as the link lost, never a silent reconnect: a
    // device that does not answer in time must not look linked. Unset: identified.
    void SetIdentifiedQuery(std::function<BOOL()> isIdentified) { m_isIdentified = std::move(isIdentified); }
    // Clears g_bTransferBusy (the view's), once the Wi-Fi factory default has had its time.
    void SetTransferBusyClear(std::function<void()> clear) { m_clearTransferBusy = std::move(clear); }
    // The idle link's wait (waitMs, asked once the poll has been taken from the scanner) runs
    // inside the transaction, between a state poll that is all there is to send and the
    // reading of its reply, which is then in already: the worker wakes once a poll instead of
    // for the reply and again at the end of the wait. An edit or a queued request ends the
    // wait at once; the receive time-out still counts from the poll's send, so a silent device
    // is noticed as soon as without the wait. Empty (off), or 0 for this poll: the reply is
    // read at once and the worker waits after it (PauseAfterExchangeMs).
    void SetIdleWait(std::function<int()> waitMs) { m_idleWaitMs = std::move(waitMs); }
    // Receives WM_LINK_LOST, WM_NET_REACHABLE and WM_WIFI_OP_RESULT.
    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
    HWND GetNotifyWnd() const { return m_hNotifyWnd; }

    // ---- the connection's owner ----
    // Where the connection stands. Changed only here, under m_connMutex.
    enum class EConn { Closed, Connecting, Open, Reopening };
    // Why a connection is asked for: the notice of its result carries it in wParam.
    enum EConnectFor { CONNECT_FOR_USER = 0, CONNECT_FOR_WATCHDOG = 1, CONNECT_FOR_UPDATE = 2 };
    EConn GetConnState() const;
    // The ticket of the connection open or being opened; a close or a reopen takes a new one.
    unsigned GetTicket() const;
    // A notice's ticket (lParam) names the connection open or being opened now: one a close
    // or a reopen overtook names none.
    bool IsCurrentTicket(LPARAM ticket) const { return ticket != 0 && unsigned(ticket) == GetTicket(); }
    // Asks for a connection to g_strDeviceIp : g_nDevicePort (taken now), which becomes the
    // link's own address; returns at once. Refused (0) unless the connection is closed. The
    // subnet check, the ping and the connect run on the network thread; the result is posted to
    // the notify window: WM_NET_CONNECTED or WM_NET_CONNECT_FAILED, wParam why, lParam the
    // ticket returned here. Once open the watchdog's timer stops. The watchdog's connect pings
    // only when the device has not answered lately; any other pings. A connect the user asks
    // for starts the watchdog's tries afresh.
    unsigned RequestConnect(int why);
    // Connects as RequestConnect does, on the calling thread, and waits for the result: for a
    // thread that may wait (the tests', the tools'); never the window thread. Any earlier
    // connection is closed first. TRUE when open.
    BOOL Connect();
    // The connection failed inside a transaction (comm worker): the socket is closed now, and
    // a new one to the link's own address (the last connect's, whatever address has been
    // applied since: a reconnect inside a link must reach the device the link identified)
    // follows with FinishReopen. Nothing when the connection is not open (closed meanwhile).
    void BeginReopen();
    // The new connection of a reopen: asked of the network thread, awaited until it is made or
    // has failed, or the comm worker is stopped. bIdentifyAgain: the link's device may have
    // restarted, so nothing more goes out (g_bNetOpen cleared) and WM_NET_RECONNECTED (wParam
    // 1 when the device had closed the connection, lParam the ticket) tells the view to
    // identify it; else (the firmware update) the transaction goes on at once. TRUE when open;
    // a failed one leaves the connection open with no socket, so the next write fails and counts
    // its attempt. FALSE at once when the connection is not being reopened (closed meanwhile).
    BOOL FinishReopen(bool bIdentifyAgain);
    // BeginReopen and FinishReopen at once (comm worker).
    BOOL ReopenNow(bool bIdentifyAgain);
    // Closes the connection, whatever its state: the socket now, a connect or reopen under way
    // has its result dropped (nothing is posted for it). TRUE.
    BOOL Close() override;
    // The program wants a link: while none is open, the watchdog tells the view at every try
    // that the device answers (a ping, or a connect taken or refused a moment ago), at the
    // pace of CRetryPace, until a connection is open and usable. Off: as after a disconnect the
    // user chose, only the change to reachable is told. Turned on, the tries start afresh.
    void SetAutoConnect(bool on);
    bool IsAutoConnect() const { return m_bAutoConnect.load(); }
    // The link over the connection works (its device has been read): the watchdog's tries
    // start afresh for the next outage.
    void LinkWorks();

    // ---- the socket; also what the network firmware sender works with ----
    BOOL IsOpen() const { return m_socket.load() >= 0; }
    // The device closed or reset the connection since it was opened (it went away), as the
    // transaction saw it.
    bool DidDeviceClose() const { return m_bPeerClosed.load() != 0; }
    // Writes the whole buffer; TRUE when every byte went out within the send time-out.
    // flags: extra send() flags.
    BOOL Send(const BYTE* data, int length, int flags);
    // Receives up to NET_RECV_BYTES into g_byNetRecvBuf, waiting at most the receive time-out
    // (real time). *pCount: the byte count, 0 when the peer closed, -1 on error. Result: the
    // count, or on error NET_ERR_TIMEDOUT / NET_ERR_CONNRESET / NET_ERR_CONNABORTED, any other
    // error 0 (no socket included). A stop of the comm worker ends the wait at once: result 0,
    // *pCount -1.
    int Recv(int* pCount);
    // As Recv, up to NET_REPORT_BYTES (the firmware loader's answers).
    int RecvReport(int* pCount);
    // TRUE when no socket is open or the device has closed or reset the connection: what is
    // sent now would never arrive. Looks without waiting and takes nothing out.
    BOOL IsPeerGone() const;
    // Sets the receive time-out of the open socket (until the next connect, which sets the
    // 1000 ms again); on failure closes it and returns FALSE.
    BOOL SetRecvTimeout(int ms);

    // ---- reachability ----
    // The device answered a ping (ended early by stop) / an adapter lies on its subnet
    // (through the IReachability).
    BOOL PingDevice(CEvent& stop);
    BOOL IsDeviceOnSubnet();
    // The device's address answered (a ping, a connect taken or refused) less than
    // ANSWER_FRESH_MS ago: a ping now would tell nothing new.
    bool HasAnsweredLately() const;
    // One watchdog step (network thread); nothing while a connection is open or being made, and
    // nothing but a wait while the next try is not due (CRetryPace). On the device's subnet and
    // not yet reachable, or while the program wants a link (SetAutoConnect): a try: ping (unless
    // the device answered lately), and on an answer set m_bReachable and post WM_NET_REACHABLE
    // (0, 0), so without the wish the notice goes out only on the change to reachable. Off the
    // subnet: m_bReachable = 0. A step that tried nothing ends with a 1000 ms pause. pStop: the
    // watchdog's stop, read at the start and before the result is stored (set, the step stores
    // nothing) and ending its pauses and its ping at once. Returns m_bReachable.
    BOOL CheckLink(CEvent* pStop);
    // Makes this object the watchdog's owner and starts its 500 ms tick.
    void StartPingThread();
    // Stops the tick (a running step stores nothing); keep FALSE also ends the network thread
    // (program shut-down: the step or connect under way is waited for).
    void StopPingThread(BOOL keep);
    // The watchdog's tick runs / its thread is alive.
    bool IsPingTimerRunning() const { return m_pingThread.IsEnabled(); }
    bool IsPingThreadAlive() const { return m_pingThread.IsThreadRunning(); }

    // ---- the network transaction (comm worker, only while g_bNetOpen) ----
    // One pass: write the head request (or queue the scanner's next one), then await its reply.
    // A stop of the worker (IsCommQuitRequested) or g_bNetOpen going to 0 ends it at the next
    // read or at once in a pause, without reporting anything.
    void NetTransact();
    // 1 when a request went out and its reply is to be read, else 0.
    int NetWrite();
    // Reads until the reply is complete, the socket times out or 4 s have passed.
    int NetRead();
    // The waits the last transaction left for after g_csComm is released (comm worker): a
    // reconnect's pause and connect, the Wi-Fi module's restart and its result. A stop of the
    // worker ends them early.
    void FinishTransact() override;
    // After a transaction that waited the idle pause (SetIdleWait): the ordinary pause still owed
    // after its reply, which the system stamped on arrival (COMM_PAUSE_MS less the reply's age,
    // at least 0; the whole pause when no reply came or it carried no arrival time). -1 after
    // any other transaction.
    int TakeIdlePauseOwedMs() override;
    // The transaction must end now: the link was cleared or the worker is stopping.
    static bool IsStopping();
    // Waits ms of the program clock, FALSE as soon as IsStopping: a stop of the worker ends the
    // wait at once. The network transactions' pauses, the firmware sender's too.
    static BOOL Pause(int ms);

    // ---- the transport door (link type 2) ----
    int GetLinkType() const override { return 2; }
    BOOL Open() override { return Connect(); }
    void Transact() override { NetTransact(); }

    // The PC is on the device's subnet and the device answered a ping. Set by the watchdog,
    // cleared by it when the subnet is gone, by the transaction when it gives the link up, and
    // by the main view after the Wi-Fi factory default.
    std::atomic<int> m_bReachable{0};

    static constexpr int NET_RECV_BYTES = 400;
    static constexpr int NET_REPORT_BYTES = 16;
    static constexpr int PING_PERIOD_MS = 500;     // watchdog tick
    static constexpr int STEP_PAUSE_MS = 1000;     // a watchdog step that tried nothing ends with this pause
    static constexpr int ANSWER_FRESH_MS = 5000;   // an answer of the device's address is news this long
    static constexpr int UPDATE_SETTLE_MS = 5000;  // after a firmware update, before connecting
    static constexpr int RECONNECT_PAUSE_MS = 2000;
    static constexpr int READ_GIVE_UP_S = 4;       // whole seconds a reply may take
    static constexpr int IDLE_READ_PAUSE_MS = 50;  // between reads of a closed connection
    static constexpr int MAX_ATTEMPTS = 3;         // the third attempt reports the link lost
    static constexpr int WIFI_RESET_WAIT_MS = 30000;  // the Wi-Fi module restarts
    static constexpr int WIFI_RESULT_WAIT_MS = 4000;

private:
    IReachability& Reach() { return *m_pReach; }
    // A new socket connected to ip:port (the ping included with bPing, else only when the
    // device has not answered lately), or -1; ended early by stop. Touches nothing shared but
    // the time of the answer.
    int OpenSocket(const CString& ip, int port, CEvent& stop, bool bPing);
    // The device's address answered now.
    void Answered();
    // Closes the socket alone; the connection's state stays.
    void CloseSocket();
    // The connect job of ticket (network thread): opens, then takes the socket as the open
    // connection unless a close or another connect overtook it. TRUE when it took it.
    BOOL RunConnect(unsigned ticket, const CString& ip, int port, bool bPing);
    // The reopen job of ticket (network thread).
    void RunReopen(unsigned ticket, bool bIdentifyAgain);
    // An adapter lies on the subnet of the link's own address.
    BOOL IsLinkOnSubnet();
    int ReceiveInto(int max, int* pCount);
    // Close and forget a partly received reply now; the 2000 ms pause and the new connect
    // follow in FinishTransact. A link not yet identified is reported lost instead.
    void Reconnect();
    // The link is given up: g_bNetOpen and m_bReachable cleared, WM_LINK_LOST (0, lParam).
    void ReportLinkLost(LPARAM lParam);

    CSystemReachability m_systemReach;
    IReachability* const m_pReach;
    std::atomic<int> m_socket{-1};
    mutable std::mutex m_connMutex;  // guards m_eConn, m_nTicket and the taking of a new socket
    EConn m_eConn = EConn::Closed;
    unsigned m_nTicket = 0;
    std::atomic<bool> m_bAutoConnect{false};
    CRetryPace m_pace;                         // the watchdog's tries; under m_connMutex
    std::atomic<int64_t> m_nAnsweredUs{-1};    // when the device's address last answered; -1: not since the last loss
    CEvent m_noStop{TRUE, FALSE};              // never set: the stop of a wait nothing cuts short
    // A reopen's end: set by the network thread, awaited by the comm worker.
    CEvent m_reopenDone{TRUE, FALSE};
    std::atomic<int> m_bReopened{0};  // the last reopen made its connection
    // The transaction saw the device close or reset the connection since it was opened: the
    // device went away (a restart), not merely late.
    std::atomic<int> m_bPeerClosed{0};
    int m_nSendTimeoutMs = 1000;
    int m_nRecvTimeoutMs = 1000;        // what a connect sets
    int m_nSocketRecvTimeoutMs = 1000;  // the open socket's, as last set (comm worker)
    CKTVCommand* m_pCommand = nullptr;
    NextSendData m_nextSendData;
    std::function<BOOL()> m_isLinked;
    std::function<BOOL()> m_isIdentified;
    // The link's own address, stored with a new connection (under m_connMutex) and read by the
    // reopen and the transaction's subnet check.
    CString m_strLinkIp;
    int m_nLinkPort = 0;
    std::function<void()> m_clearTransferBusy;
    HWND m_hNotifyWnd = nullptr;
    LONGLONG m_liTransactStart = 0;   // performance counter at the start of the transaction
    std::function<int()> m_idleWaitMs;  // set-up: the idle pause waited inside the transaction
    // Comm worker only: ms the first receive of the transaction's read is cut by (the idle wait
    // since the poll went out), the pause owed after it (-1: no idle wait), and the system's
    // arrival time (real clock, ns) of the last bytes read, 0 when none carried one.
    int m_nRecvCutMs = 0;
    int m_nPauseOwedMs = -1;
    int64_t m_nRecvStampNs = 0;
    // What FinishTransact has to do; set and cleared on the comm worker only.
    enum class ETail { None, Reconnect, WifiRestart };
    ETail m_eTail = ETail::None;
    // Declared last: its thread calls CheckLink, so it is joined before the members it uses go.
    CPing_Net_Thread m_pingThread;
};
