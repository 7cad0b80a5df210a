#include "ConnectionWatch.h"

#include <chrono>
#include <cstdio>
#include <cstring>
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
    FILE* f = std::fopen("/proc/net/tcp", "r");
    if (!f)
        return -1;
    char line[512];
    // "sl local_address rem_address st ...": addresses as HEXIP:HEXPORT; state 01 is established.
    // The kernel lists a table that may change while it is read, so an entry can come twice:
    // each connection counts once, by its own (local) port.
    std::set<unsigned> localPorts;
    while (std::fgets(line, sizeof line, f)) {
        unsigned localIp = 0, localPort = 0, remIp = 0, remPort = 0, state = 0;
        if (std::sscanf(line, " %*d: %8X:%4X %8X:%4X %2X", &localIp, &localPort, &remIp, &remPort, &state) == 5 &&
            int(remPort) == m_nPort && state == 0x01)
            localPorts.insert(localPort);
    }
    std::fclose(f);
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
