// Counts the TCP connections this process holds open to a port, as the kernel sees them (its
// sockets whose peer is that port, in state ESTABLISHED), every few milliseconds on a thread of
// its own, and keeps the most seen at once. It reads no state of the program: what it counts is
// what is really open. The program under test runs in this process; the machine-wide table
// (/proc/net/tcp) would cost a walk of the kernel's whole connection hash at every look, over a
// millisecond of processor time each.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace e2e {

class ConnectionWatch {
public:
    explicit ConnectionWatch(int port);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // Client connections to the port open now (one look).
    int OpenNow() const;
    // The most open at once since the watch began (or since ResetMost).
    int Most() const { return m_nMost.load(); }
    void ResetMost() { m_nMost = 0; }
    // The local ports of the last look that found more than one open (blank: none did).
    std::string SeenTogether() const;
    // Looks taken so far: the watch really ran.
    long Looks() const { return m_nLooks.load(); }

private:
    void Run();

    const int m_nPort;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nMost{0};
    std::atomic<long> m_nLooks{0};
    mutable std::mutex m_mutex;  // guards m_strSeen
    mutable std::string m_strSeen;
    std::thread m_thread;
};

}  // namespace e2e
