#include "ConnectionWatch.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace e2e {

ConnectionWatch::ConnectionWatch(int port) : m_nPort(port)
{
    m_thread = std::thread(&ConnectionWatch::Run, this);
}

ConnectionWatch::~ConnectionWatch()
{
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
    // Raw system calls throughout: the descriptors are other threads', opened and closed as they
    // go, and a look must not take part in the thread checker's model of them (it would take
    // every look for a race with their owners, and the listing's own descriptor for one with
    // whoever held its number before). A descriptor closed and used again meanwhile is only looked
    // at as what it is then; a non-socket fails the first call.
    const int dir = int(syscall(SYS_openat, AT_FDCWD, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir < 0)
        return -1;
    std::vector<long> fds;
    alignas(8) char buf[4096];
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buf + at);
            at += entry->d_reclen;
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && fd != dir)
                fds.push_back(fd);
        }
    }
    syscall(SYS_close, dir);
    // Each connection counts once, by its own (local) port.
    std::set<unsigned> localPorts;
    for (const long fd : fds) {
        sockaddr_in peer {}, local {};
        socklen_t len = sizeof peer;
        if (syscall(SYS_getpeername, int(fd), &peer, &len) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != m_nPort)
            continue;
        tcp_info info {};
        len = sizeof info;
        if (syscall(SYS_getsockopt, int(fd), IPPROTO_TCP, TCP_INFO, &info, &len) != 0 ||
            info.tcpi_state != TCP_ESTABLISHED)
            continue;
        len = sizeof local;
        if (syscall(SYS_getsockname, int(fd), &local, &len) == 0)
            localPorts.insert(ntohs(local.sin_port));
    }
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
        while (open > most && !m_nMost.compare_exchange_weak(most, open)) {
        }
        ++m_nLooks;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

}  // namespace e2e
