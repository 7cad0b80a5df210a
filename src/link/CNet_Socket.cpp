#include "CNet_Socket.h"

#include "AppMessages.h"
#include "CKTVCommand.h"
#include "Clock.h"
#include "CommWorker.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkState.h"
#include "Messages.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

static_assert(CNet_Socket::NET_RECV_BYTES <= NET_RECV_BUFFER_SIZE, "a read must fit the receive buffer");

namespace {

// The device's address and port. The user-interface thread changes them only under g_csComm.
void DeviceAddress(CString& ip, int& port)
{
    CSingleLock lock(g_csComm);
    ip = g_strDeviceIp;
    port = g_nDevicePort;
}

CString DeviceIp()
{
    CString ip;
    int port = 0;
    DeviceAddress(ip, port);
    return ip;
}

bool SetTimeoutOption(int fd, int option, int ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

// Whole seconds since the transaction began, on the program clock.
LONGLONG SecondsSince(LONGLONG start)
{
    LONGLONG now = 0, freq = 1;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return freq > 0 ? (now - start) / freq : 0;
}

}  // namespace

int64_t ArrivalStampNs(msghdr* msg)
{
    int64_t stamp = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(msg); c; c = CMSG_NXTHDR(msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS && c->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
            timespec ts{};
            std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
            stamp = int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        }
    return stamp;
}

CNet_Socket::CNet_Socket(IReachability* reach) : m_pReach(reach ? reach : &m_systemReach)
{
    m_pingThread.SetOwner(this);
}

CNet_Socket::~CNet_Socket()
{
    m_pingThread.Quit();
    Close();
}

// ---------------------------------------------------------------------------------------------
// The connection's owner

CNet_Socket::EConn CNet_Socket::GetConnState() const
{
    std::lock_guard<std::mutex> lock(m_connMutex);
    return m_eConn;
}

unsigned CNet_Socket::GetTicket() const
{
    std::lock_guard<std::mutex> lock(m_connMutex);
    return m_eConn == EConn::Closed ? 0 : m_nTicket;
}

unsigned CNet_Socket::RequestConnect(int why)
{
    CString ip;
    int port = 0;
    DeviceAddress(ip, port);
    unsigned ticket;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        if (m_eConn != EConn::Closed)
            return 0;
        m_eConn = EConn::Connecting;
        ticket = ++m_nTicket;
        if (why == CONNECT_FOR_USER)
            m_pace.Reset();
    }
    m_pingThread.Post([this, ticket, why, ip, port] {
        // The device is looked for only where this machine has an adapter on its subnet.
        // The watchdog's tries go on what the device answered lately; a connect someone asked
        // for looks afresh.
        const bool bPing = why != CONNECT_FOR_WATCHDOG;
        const BOOL open = Reach().IsDeviceOnSubnet(ip) ? RunConnect(ticket, ip, port, bPing)
                                                       : RunConnect(ticket, CString(), 0, bPing);
        std::lock_guard<std::mutex> lock(m_connMutex);
        // A connect a close overtook tells nothing: whoever closed knows.
        if (m_nTicket == ticket)
            PostMessage(m_hNotifyWnd, open ? WM_NET_CONNECTED : WM_NET_CONNECT_FAILED, WPARAM(why), LPARAM(ticket));
    });
    return ticket;
}

BOOL CNet_Socket::Connect()
{
    CString ip;
    int port = 0;
    DeviceAddress(ip, port);
    unsigned ticket;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        CloseSocket();
        m_eConn = EConn::Connecting;
        ticket = ++m_nTicket;
    }
    return RunConnect(ticket, ip, port, true);
}

BOOL CNet_Socket::RunConnect(unsigned ticket, const CString& ip, int port, bool bPing)
{
    const int fd = port > 0 ? OpenSocket(ip, port, m_pingThread.QuitEvent(), bPing) : -1;
    std::lock_guard<std::mutex> lock(m_connMutex);
    if (m_nTicket != ticket || m_eConn != EConn::Connecting) {
        if (fd >= 0)
            close(fd);
        return FALSE;
    }
    if (fd < 0) {
        m_eConn = EConn::Closed;
        return FALSE;
    }
    m_socket = fd;
    m_nSocketRecvTimeoutMs = m_nRecvTimeoutMs;
    m_strLinkIp = ip;
    m_nLinkPort = port;
    m_bPeerClosed = 0;
    m_eConn = EConn::Open;
    // A device linked needs no watchdog; a close starts it again.
    m_pingThread.Stop();
    return TRUE;
}

void CNet_Socket::BeginReopen()
{
    std::lock_guard<std::mutex> lock(m_connMutex);
    if (m_eConn != EConn::Open)
        return;
    CloseSocket();
    m_eConn = EConn::Reopening;
    ++m_nTicket;
}

BOOL CNet_Socket::FinishReopen(bool bIdentifyAgain)
{
    unsigned ticket;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        if (m_eConn != EConn::Reopening)
            return FALSE;
        ticket = m_nTicket;
        m_reopenDone.ResetEvent();
        m_bReopened = 0;
    }
    m_pingThread.Post([this, ticket, bIdentifyAgain] { RunReopen(ticket, bIdentifyAgain); });
    // The worker waits here, not the window: a stop of the worker ends the wait at once and the
    // close that follows drops the reopen's result.
    CEvent* events[2] = {&g_hCommEvents[COMM_EVENT_QUIT], &m_reopenDone};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
        return FALSE;
    return m_bReopened.load() ? TRUE : FALSE;
}

BOOL CNet_Socket::ReopenNow(bool bIdentifyAgain)
{
    BeginReopen();
    return FinishReopen(bIdentifyAgain);
}

void CNet_Socket::RunReopen(unsigned ticket, bool bIdentifyAgain)
{
    CString ip;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        ip = m_strLinkIp;
        port = m_nLinkPort;
    }
    const int fd = OpenSocket(ip, port, m_pingThread.QuitEvent(), false);
    std::lock_guard<std::mutex> lock(m_connMutex);
    if (m_nTicket != ticket || m_eConn != EConn::Reopening) {
        if (fd >= 0)
            close(fd);
    } else {
        m_eConn = EConn::Open;
        if (fd >= 0) {
            m_socket = fd;
            m_nSocketRecvTimeoutMs = m_nRecvTimeoutMs;
            m_bReopened = 1;
            if (bIdentifyAgain) {
                // The device behind the new connection may have restarted: nothing goes out
                // until the view has identified it.
                g_bNetOpen = 0;
                PostMessage(m_hNotifyWnd, WM_NET_RECONNECTED, WPARAM(m_bPeerClosed.load()), LPARAM(ticket));
            }
            m_bPeerClosed = 0;
        }
    }
    m_reopenDone.SetEvent();
}

BOOL CNet_Socket::Close()
{
    std::lock_guard<std::mutex> lock(m_connMutex);
    CloseSocket();
    if (m_eConn != EConn::Closed)
        ++m_nTicket;
    m_eConn = EConn::Closed;
    // A worker waiting for a reopen goes on: there is nothing to wait for any more.
    m_reopenDone.SetEvent();
    return TRUE;
}

void CNet_Socket::CloseSocket()
{
    const int fd = m_socket.exchange(-1);
    if (fd >= 0)
        close(fd);
}

// ---------------------------------------------------------------------------------------------
// The socket

void CNet_Socket::SetAutoConnect(bool on)
{
    std::lock_guard<std::mutex> lock(m_connMutex);
    if (on && !m_bAutoConnect.load())
        m_pace.Reset();
    m_bAutoConnect = on;
}

void CNet_Socket::LinkWorks()
{
    std::lock_guard<std::mutex> lock(m_connMutex);
    m_pace.Reset();
}

void CNet_Socket::Answered() { m_nAnsweredUs = Clock::Get().NowUs(); }

bool CNet_Socket::HasAnsweredLately() const
{
    const int64_t answered = m_nAnsweredUs.load();
    return answered >= 0 && Clock::Get().NowUs() - answered < int64_t(ANSWER_FRESH_MS) * 1000;
}

int CNet_Socket::OpenSocket(const CString& ip, int port, CEvent& stop, bool bPing)
{
    // A device that answered a moment ago (the watchdog's ping that led here, or the refusal of
    // the last connect) needs no second ping: it would only cost a child process.
    if (!m_bReachable.load())
        return -1;
    if (bPing || !HasAnsweredLately()) {
        if (!Reach().PingDevice(ip, stop))
            return -1;
        Answered();
    }

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (!MayContactAddress(ip) || inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1 || port <= 0 || port > 65535)
        return -1;
    addr.sin_port = htons(uint16_t(port));

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A frame goes out whole at once; the reply is awaited before the next one.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The arrival time of what is read: the pause owed after a reply read late counts from it.
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    if (!SetTimeoutOption(fd, SO_SNDTIMEO, m_nSendTimeoutMs) || !SetTimeoutOption(fd, SO_RCVTIMEO, m_nRecvTimeoutMs)) {
        close(fd);
        return -1;
    }
    // The connect runs without blocking, so that a quit ends it at once; the send time-out
    // bounds it. The socket blocks again afterwards (its sends rely on the time-out).
    const int flags = fcntl(fd, F_GETFL);
    int error = 0;
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = errno;
    } else if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            socklen_t len = sizeof error;
            if (WaitForOutputOrEvent(fd, stop, DWORD(m_nSendTimeoutMs)) != WAIT_OBJECT_0 + 1)
                error = ETIMEDOUT;
            else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                error = errno;
        }
    }
    // Refused is an answer too: the device is there, its port is not open yet.
    if (error == 0 || error == ECONNREFUSED)
        Answered();
    if (error != 0 || fcntl(fd, F_SETFL, flags) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

BOOL CNet_Socket::Send(const BYTE* data, int length, int flags)
{
    const int fd = m_socket.load();
    if (fd < 0 || !data || length <= 0)
        return FALSE;
    // A frame cut short on the wire would desynchronise the device: all of it or failure.
    int sent = 0;
    while (sent < length) {
        const ssize_t n = send(fd, data + sent, size_t(length - sent), flags | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return FALSE;
        sent += int(n);
    }
    return TRUE;
}

int CNet_Socket::ReceiveInto(int max, int* pCount)
{
    *pCount = -1;
    const int fd = m_socket.load();
    if (fd < 0)
        return 0;
    // The wait ends at the worker's stop as well as at input, so a stop ends it at once rather
    // than after the receive time-out (up to 50 s while the processor erases its DSP image).
    // The idle wait since the request went out counts against the time-out.
    const int timeoutMs = std::max(m_nSocketRecvTimeoutMs - m_nRecvCutMs, 0);
    m_nRecvCutMs = 0;
    switch (WaitForInputOrEvent(fd, g_hCommEvents[COMM_EVENT_QUIT], DWORD(timeoutMs))) {
    case WAIT_OBJECT_0 + 1:
        break;
    case WAIT_TIMEOUT:
        return NET_ERR_TIMEDOUT;
    default:  // stopped, or the wait failed
        return 0;
    }
    iovec iov{g_byNetRecvBuf, size_t(max)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    ssize_t n;
    do {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        n = recvmsg(fd, &msg, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) {
        m_nRecvStampNs = n > 0 ? ArrivalStampNs(&msg) : 0;
        *pCount = int(n);
        return int(n);
    }
    switch (errno) {
    case EAGAIN:  // nothing after all (EWOULDBLOCK is the same value here)
        return NET_ERR_TIMEDOUT;
    case ECONNRESET:
        return NET_ERR_CONNRESET;
    case ECONNABORTED:
        return NET_ERR_CONNABORTED;
    default:
        return 0;
    }
}

int CNet_Socket::Recv(int* pCount) { return ReceiveInto(NET_RECV_BYTES, pCount); }

int CNet_Socket::RecvReport(int* pCount) { return ReceiveInto(NET_REPORT_BYTES, pCount); }

BOOL CNet_Socket::IsPeerGone() const
{
    const int fd = m_socket.load();
    if (fd < 0)
        return TRUE;
    pollfd pfd{fd, POLLRDHUP, 0};
    if (poll(&pfd, 1, 0) < 0)
        return TRUE;
    return (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR)) ? TRUE : FALSE;
}

BOOL CNet_Socket::SetRecvTimeout(int ms)
{
    const int fd = m_socket.load();
    if (fd >= 0 && SetTimeoutOption(fd, SO_RCVTIMEO, ms)) {
        m_nSocketRecvTimeoutMs = ms;
        return TRUE;
    }
    CloseSocket();
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Reachability and the watchdog

BOOL CNet_Socket::PingDevice(CEvent& stop) { return Reach().PingDevice(DeviceIp(), stop); }

BOOL CNet_Socket::IsDeviceOnSubnet() { return Reach().IsDeviceOnSubnet(DeviceIp()); }

BOOL CNet_Socket::IsLinkOnSubnet()
{
    CString ip;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        ip = m_strLinkIp;
    }
    return Reach().IsDeviceOnSubnet(ip);
}

// After a firmware update the device first gets 5000 ms to settle before the view connects.
// Both pauses wait on the stop itself, so Stop ends them at once and need not wait them out.
BOOL CNet_Socket::CheckLink(CEvent* pStop)
{
    CEvent& stop = pStop ? *pStop : m_noStop;
    auto enabled = [&stop] { return !stop.IsSet(); };
    // False when the watchdog was stopped before or during the pause.
    auto pause = [&stop](int ms) { return !Clock::Get().WaitForStop(ms, stop); };
    // A connection open, being made or being reopened is the owner's business: the watchdog
    // neither pings beside it nor asks for another.
    if (GetConnState() != EConn::Closed)
        return m_bReachable.load();
    // A try keeps the pace of those before it: until it is due the step only waits.
    int64_t dueUs = 0;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        if (!m_pace.IsDue(Clock::Get().NowUs()))
            dueUs = m_pace.DueUs();
    }
    if (dueUs != 0) {
        pause(int(std::max<int64_t>((dueUs - Clock::Get().NowUs() + 999) / 1000, 1)));
        return m_bReachable.load();
    }
    if (IsDeviceOnSubnet()) {
        const int before = m_bReachable.load();
        int result = before;
        // While the program wants a link, a device that answers but took no connection (it
        // restarts, or its server is not up yet) is tried again at every try of the pace.
        const bool wanted = m_bAutoConnect.load();
        const bool bTry = enabled() && (!result || wanted);
        if (bTry) {
            {
                std::lock_guard<std::mutex> lock(m_connMutex);
                m_pace.Tried(Clock::Get().NowUs());
            }
            const bool bLately = HasAnsweredLately();
            result = bLately || PingDevice(stop);
            if (result) {
                if (!bLately)
                    Answered();
                // A stop during the settling pause ends the step: the notice waits for the
                // next start, which sees g_bUpdateDone still set and settles again.
                if (g_bUpdateDone.load() && !pause(UPDATE_SETTLE_MS))
                    return m_bReachable.load();
                g_bUpdateDone = 0;
                // Stored before the notice: the view's connect refuses while it reads 0.
                if (enabled())
                    m_bReachable = 1;
                if (!before || wanted)
                    PostMessage(m_hNotifyWnd, WM_NET_REACHABLE, 0, 0);
            }
        }
        if (enabled()) {
            m_bReachable = result;
            if (!bTry)
                pause(STEP_PAUSE_MS);
        }
        return m_bReachable.load();
    }
    if (enabled()) {
        m_bReachable = 0;
        // Off the device's network an earlier answer tells nothing: back on it, the device must
        // answer again before a connect is asked for.
        m_nAnsweredUs = -1;
        pause(STEP_PAUSE_MS);
    }
    return m_bReachable.load();
}

void CNet_Socket::StartPingThread()
{
    m_pingThread.SetOwner(this);
    m_pingThread.Start(PING_PERIOD_MS);
}

void CNet_Socket::StopPingThread(BOOL keep)
{
    if (keep)
        m_pingThread.Stop();
    else
        m_pingThread.Quit();
}

// ---------------------------------------------------------------------------------------------
// The network transaction

bool CNet_Socket::IsStopping() { return !g_bNetOpen.load() || IsCommQuitRequested(); }

BOOL CNet_Socket::Pause(int ms) { return !IsStopping() && WaitUnlessCommQuit(ms) && !IsStopping(); }

void CNet_Socket::NetTransact()
{
    m_nPauseOwedMs = -1;
    m_nRecvCutMs = 0;
    if (!m_pCommand || IsStopping())
        return;
    // The queue and the scanner are touched under g_csComm; the wait for the reply is not, so
    // an edit in the window never waits for the device (the engine locks what it changes).
    int written = 0;
    bool idle = false;
    int waitMs = 0;
    {
        CSingleLock lock(g_csComm);
        QueryPerformanceCounter(&m_liTransactStart);
        // The scanner's request, queued by the write when the queue was empty, goes out in the
        // same pass: nothing has been sent yet, so no pause is owed before it.
        const bool wasEmpty = m_pCommand->GetSendDataCount() == 0;
        written = NetWrite();
        if (written == 0 && wasEmpty && m_pCommand->GetSendDataCount() != 0)
            written = NetWrite();
        // The state poll is all there is to send: the link is idle. The edit event is reset
        // under the lock that every queued request takes, so none made from here on is missed.
        waitMs = written == 1 && m_idleWaitMs ? m_idleWaitMs() : 0;
        idle = waitMs > 0 && m_pCommand->GetSendDataCount() == 1 && IsStatePoll(*m_pCommand->GetCurSendData());
        if (idle)
            g_hModelEdited.ResetEvent();
    }
    if (written != 1)
        return;
    if (!idle) {
        NetRead();
        return;
    }
    // The reply is left where it arrives until the wait is over: one wake-up for both.
    const int64_t sentUs = Clock::Get().NowUs();
    const EIdleWake wake = WaitIdleFromReset(waitMs);
    if (wake == EIdleWake::Stop)
        return;
    m_nRecvCutMs = int(std::min<int64_t>((Clock::Get().NowUs() - sentUs) / 1000, m_nSocketRecvTimeoutMs));
    m_nRecvStampNs = 0;
    const int read = NetRead();
    m_nRecvCutMs = 0;
    m_nPauseOwedMs = COMM_PAUSE_MS;
    // The ordinary pause counts from the reply's arrival: one that came early in the wait has
    // had it already (an edit that ended the wait goes out as soon as the device may take it).
    if (read == 1 && g_bNetOpen.load() && m_nRecvStampNs > 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const int64_t ageMs = (int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - m_nRecvStampNs) / 1000000;
        if (ageMs >= 0)
            m_nPauseOwedMs = int(std::max<int64_t>(COMM_PAUSE_MS - ageMs, 0));
    }
}

int CNet_Socket::TakeIdlePauseOwedMs()
{
    const int owed = m_nPauseOwedMs;
    m_nPauseOwedMs = -1;
    return owed;
}

int CNet_Socket::NetWrite()
{
    CKTVCommand& command = *m_pCommand;
    if (command.GetSendDataCount() == 0) {
        if (m_nextSendData)
            command.AddSendData(m_nextSendData());
        return 0;
    }
    CSendData* item = command.GetCurSendData();
    if (item->GetCommand() != 0)  // a firmware item: the firmware sender's
        return 0;

    g_nSendRetry = item->GetRetry() + 1;
    item->SetRetry(g_nSendRetry);
    if (g_nSendRetry == MAX_ATTEMPTS) {
        ReportLinkLost(0);
        return 0;
    }
    if (g_nSendRetry > MAX_ATTEMPTS)
        return 0;

    item->SetPos(0);
    if (!Send(item->GetData(), item->GetLength(), 0)) {
        Reconnect();
        return 0;
    }
    if (item->GetNotify()) {
        // The Wi-Fi factory default: the module restarts and cannot answer. Its result is
        // reported after the restart (FinishTransact), and the request leaves the queue so it
        // is not sent again.
        command.RemoveCurSendData();
        m_eTail = ETail::WifiRestart;
        return 0;
    }
    return 1;
}

void CNet_Socket::FinishTransact()
{
    const ETail tail = m_eTail;
    m_eTail = ETail::None;
    switch (tail) {
    case ETail::Reconnect:
        // A new connection may reach a device that restarted meanwhile: nothing more goes out
        // until the view has identified it again. The owner makes it; this thread waits.
        if (Pause(RECONNECT_PAUSE_MS))
            FinishReopen(true);
        break;
    case ETail::WifiRestart:
        // A stop meanwhile ends the wait; closing the link says enough then.
        if (!Pause(WIFI_RESET_WAIT_MS))
            break;
        if (m_clearTransferBusy)
            m_clearTransferBusy();
        if (Pause(WIFI_RESULT_WAIT_MS))
            PostMessage(m_hNotifyWnd, WM_WIFI_OP_RESULT, 0, 0);
        break;
    case ETail::None:
        break;
    }
}

int CNet_Socket::NetRead()
{
    const LONGLONG start = m_liTransactStart;
    for (;;) {
        int count = 0;
        const int result = Recv(&count);
        if (count > 0 && m_pCommand->OnNetReceive(count))
            return 1;
        if (IsStopping())
            return 0;
        // Closed or reset by the device: it went away (a restart), it is not merely late.
        if ((count == 0 && result == 0 && IsOpen()) || result == NET_ERR_CONNRESET)
            m_bPeerClosed = 1;
        // Closed by a device that has not answered the identify pair (one that restarts): no
        // reply can come on this connection, so the connect has failed now, not in 4 s.
        if (count == 0 && result == 0 && m_isIdentified && !m_isIdentified()) {
            Reconnect();
            return 0;
        }
        if (result == NET_ERR_TIMEDOUT) {
            if (IsLinkOnSubnet()) {
                Reconnect();
                return 0;
            }
            ReportLinkLost(0);
            return 1;
        }
        // A closed or failed connection returns at once; pause instead of spinning on it.
        if (count <= 0 && !Pause(IDLE_READ_PAUSE_MS))
            return 0;
        if (SecondsSince(start) >= READ_GIVE_UP_S)
            break;
    }
    if (!m_isLinked || !m_isLinked())
        return 0;
    if (IsLinkOnSubnet())
        Reconnect();
    else
        ReportLinkLost(2);
    return 0;
}

void CNet_Socket::Reconnect()
{
    BeginReopen();
    // A new connection is a new byte stream: a reply cut off on the old one must not be
    // completed with the bytes of the next.
    if (m_pCommand)
        m_pCommand->ResetRecv();
    // A device that has not answered the identify pair (late, or restarting) is not linked:
    // the connect failed, and the next one starts over with the identify pair.
    if (m_isIdentified && !m_isIdentified()) {
        ReportLinkLost(0);
        return;
    }
    m_eTail = ETail::Reconnect;
}

void CNet_Socket::ReportLinkLost(LPARAM lParam)
{
    g_bNetOpen = 0;
    // The device must answer a ping again before the watchdog lets the view reconnect.
    m_bReachable = 0;
    m_nAnsweredUs = -1;
    PostMessage(m_hNotifyWnd, WM_LINK_LOST, 0, lParam);
}
