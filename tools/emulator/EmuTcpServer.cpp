/*
 * Runs a loopback TCP server on its own thread that serves one client at a time by handing the
 * accepted socket to a stream pump until the connection ends. Start binds the socket and launches
 * Run. Stop, Stall and CloseClient only set atomic flags and signal the wake pipe, so the thread's
 * poll returns and re-reads them. The accepted, closed and turned-away counters are guarded by
 * m_mutex, and each increment is followed by notify_all so the WaitFor calls can block on them.
 * When a connection ends as Dropped with a device restart pending, RestartListening holds the
 * thread until the device clock reaches the due time.
 */
#include "EmuTcpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CEmuTcpServer::CEmuTcpServer(CDeviceEmulator& emu) : m_emu(emu)
{
}

CEmuTcpServer::~CEmuTcpServer()
{
    Stop();
}

int CEmuTcpServer::Listen(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // SO_REUSEADDR lets RestartListening bind the same port again while the closed listener's
    // connections linger.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    addr.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool CEmuTcpServer::Start(int port)
{
    // Port 0 passes the check and asks the system for any free port.
    if (m_thread.joinable() || !m_wake.IsValid() || port < 0 || port > 65535)
        return false;
    const int fd = Listen(port);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return false;
    }
    m_listenFd = fd;
    // The bound port is read back, so Start(0) binding, say, 41234 later re-listens on 41234.
    m_nPort = ntohs(addr.sin_port);
    m_bStop = false;
    m_bCloseClient = false;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_nAccepted = m_nClosed = m_nTurnedAway = 0;
    }
    // Each notification from the emulator wakes the thread's poll.
    m_nListener = m_emu.AddListener([this] { m_wake.Signal(); });
    m_thread = std::thread(&CEmuTcpServer::Run, this);
    return true;
}

void CEmuTcpServer::Stop()
{
    if (!m_thread.joinable())
        return;
    m_bStop = true;
    m_wake.Signal();
    // The listener is removed only after the thread has ended.
    m_thread.join();
    m_emu.RemoveListener(m_nListener);
    // RestartListening may have left m_listenFd at -1 when Listen failed.
    if (m_listenFd >= 0)
        close(m_listenFd);
    m_listenFd = -1;
    m_nPort = 0;
}

void CEmuTcpServer::Stall(bool on)
{
    m_bStalled = on;
    m_wake.Signal();
}

void CEmuTcpServer::CloseClient()
{
    m_bCloseClient = true;
    m_wake.Signal();
}

int CEmuTcpServer::GetAcceptCount() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_nAccepted;
}

bool CEmuTcpServer::WaitForAcceptCount(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(m_mutex);
    // Returns the predicate's last value, so a count reached exactly at the deadline still gives
    // true.
    return m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return m_nAccepted >= count; });
}

int CEmuTcpServer::GetTurnedAwayCount() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_nTurnedAway;
}

int CEmuTcpServer::GetClosedCount() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_nClosed;
}

bool CEmuTcpServer::WaitForClosedCount(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(m_mutex);
    return m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return m_nClosed >= count; });
}

void CEmuTcpServer::Run()
{
    // One pump serves every connection in turn.
    CEmuStreamPump pump(m_emu, m_wake, true);
    while (!m_bStop) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wake.ReadFd(), POLLIN, 0}};
        // A stalled device takes no connection: it waits in the listen queue.
        if (m_bStalled) {
            // poll ignores a negative fd; while stalled, the 10 ms timeout re-checks the flag.
            fds[0].fd = -1;
        }
        // Any poll error other than EINTR ends the thread.
        if (poll(fds, 2, m_bStalled ? 10 : -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            m_wake.Drain();
        if (m_bStop)
            break;
        // A close asked for while nobody was connected has nothing to act on.
        m_bCloseClient = false;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A client that stops reading must not hold the thread past Stop for long.
        timeval tv{1, 0};
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        // Each client starts on a reset stream; it is reset again after the client leaves.
        m_emu.ResetStream();
        m_bClient = true;
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            ++m_nAccepted;
        }
        m_cv.notify_all();
        const CEmuStreamPump::EEnd end =
            pump.Serve(client, [this] { return m_bStop || m_bCloseClient.exchange(false); },
                       [this] { return m_bStalled.load(); });
        // Taken before the stream is reset, which forgets it.
        const int64_t restartDueUs = end == CEmuStreamPump::EEnd::Dropped ? m_emu.TakeRestartDueUs() : -1;
        if (restartDueUs >= 0 && !m_bAcceptWhileRestarting) {
            // Closed before the client, so that a client that sees its connection end finds
            // nothing listening: a restarting device takes no connection.
            close(m_listenFd);
            m_listenFd = -1;
        }
        close(client);
        m_bClient = false;
        m_emu.ResetStream();
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            ++m_nClosed;
        }
        m_cv.notify_all();
        // A false return means Stop arrived during the restart wait, so the thread exits.
        if (restartDueUs >= 0 && !RestartListening(restartDueUs))
            break;
    }
}

bool CEmuTcpServer::RestartListening(int64_t dueUs)
{
    constexpr int kLookMs = 10;  // the device clock may be a fake one: look at it this often
    while (!m_bStop) {
        // Once the due time has passed, a failed Listen is retried every kLookMs until it binds or
        // Stop arrives.
        if (m_emu.NowUs() >= dueUs) {
            if (m_listenFd < 0)
                m_listenFd = Listen(m_nPort);
            if (m_listenFd >= 0)
                return true;
        }
        pollfd fds[2] = {{m_wake.ReadFd(), POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        // With nothing listening, only the wake pipe is polled; a timeout or an error just loops
        // back to read the clock again.
        if (poll(fds, m_listenFd >= 0 ? 2 : 1, kLookMs) <= 0)
            continue;
        if (fds[0].revents)
            m_wake.Drain();
        if (m_listenFd >= 0 && (fds[1].revents & POLLIN)) {
            // With accept-while-restarting on, each connection is taken and closed at once.
            const int turnedAway = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (turnedAway >= 0) {
                {
                    // Counted before the close, so a client that sees its connection end finds it.
                    std::lock_guard<std::mutex> lk(m_mutex);
                    ++m_nTurnedAway;
                }
                close(turnedAway);
            }
        }
    }
    return false;
}
