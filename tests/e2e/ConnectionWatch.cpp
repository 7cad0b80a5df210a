#include "ConnectionWatch.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>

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
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    // Each connection counts once, by its own (local) port.
    std::set<unsigned> localPorts;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        struct stat st {};
        if (fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_in peer {}, local {};
        socklen_t len = sizeof peer;
        if (getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != m_nPort)
            continue;
        tcp_info info {};
        len = sizeof info;
        if (getsockopt(int(fd), IPPROTO_TCP, TCP_INFO, &info, &len) != 0 || info.tcpi_state != TCP_ESTABLISHED)
            continue;
        len = sizeof local;
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &len) == 0)
            localPorts.insert(ntohs(local.sin_port));
    }
    closedir(dir);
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
