/*
 * Counts, on a thread of its own, the distinct connections this process has in state ESTABLISHED
 * to one port, and keeps the highest count seen at once. The constructor starts Run. Run calls
 * OpenNow about every 3 ms and raises m_nMost with a compare-and-swap. OpenNow also saves the
 * local ports under m_mutex whenever it finds more than one connection, for SeenTogether to read.
 * The destructor sets m_bStop and joins, so the thread ends after at most one more look and sleep.
 */
#include "ConnectionWatch.h"

#include "OwnSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

namespace e2e {

ConnectionWatch::ConnectionWatch(int port) : m_nPort(port)
{
    // Started in the body, after every member is initialised, because Run reads them at once.
    m_thread = std::thread(&ConnectionWatch::Run, this);
}

ConnectionWatch::~ConnectionWatch()
{
    // Set before the join, or the loop would never see it and the join would never return.
    m_bStop = true;
    m_thread.join();
}

std::string ConnectionWatch::SeenTogether() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strSeen;
}

int ConnectionWatch::OpenNow() const
{
    // Raw system calls, as SocketsConnectedTo's: a look must not take part in the thread
    // checker's model of other threads' descriptors.
    // Each connection counts once, by its own (local) port.
    std::set<unsigned> localPorts;
    for (const int fd : SocketsConnectedTo(m_nPort)) {
        tcp_info info {};
        socklen_t len = sizeof info;
        // Sockets not yet, or no longer, established are left out, along with any whose state
        // cannot be read.
        if (syscall(SYS_getsockopt, fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 ||
            info.tcpi_state != TCP_ESTABLISHED)
            continue;
        sockaddr_in local {};
        len = sizeof local;
        if (syscall(SYS_getsockname, fd, &local, &len) == 0)
            localPorts.insert(ntohs(local.sin_port));
    }
    // Two or more distinct local ports are two connections open at the same moment; only that case
    // overwrites the last record.
    if (localPorts.size() > 1) {
        std::string ports;
        for (unsigned port : localPorts)
            ports += std::to_string(port) + " ";
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strSeen = ports;
    }
    return int(localPorts.size());
}

void ConnectionWatch::Run()
{
    while (!m_bStop) {
        const int open = OpenNow();
        int most = m_nMost.load();
        // On failure compare_exchange_weak reloads most. The loop ends once the value held is at
        // least open, so a higher count from ResetMost's race or another look is never lowered.
        while (open > most && !m_nMost.compare_exchange_weak(most, open)) {
        }
        ++m_nLooks;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

}  // namespace e2e
