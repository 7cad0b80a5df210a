// Tells whether code on the test's thread takes a lock before it touches some bytes: another
// thread holds the lock while the code runs, and watches until the code either waits for the
// lock (its thread sits in the kernel's futex wait on a word of the lock) or changes the bytes
// while the lock is still held (which a writer under the lock could not do). Nothing is
// guessed from time: the watch ends on one of those two events, or when the code returns.
//
//   LockProbe probe(g_csComm, bytes, n);   // held from here
//   Run();                                 // the code under test, on this thread
//   probe.Returned();
//   EXPECT_TRUE(probe.Waited()); EXPECT_FALSE(probe.WroteWhileHeld());
//
// Linux only (it reads the thread's current system call from /proc).
#pragma once

#include "Sync.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LockProbe {
public:
    // pBytes/nBytes: what the code would write (may be null to watch nothing). onRelease runs on
    // the holding thread just before it lets the lock go (to change what the code reads).
    LockProbe(CCriticalSection& cs, const void* pBytes, size_t nBytes, std::function<void()> onRelease = {})
        : m_cs(cs), m_pBytes(static_cast<const volatile unsigned char*>(pBytes)), m_nBytes(nBytes),
          m_onRelease(std::move(onRelease)), m_tid(pid_t(::syscall(SYS_gettid)))
    {
        m_thread = std::thread([this] { Hold(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bHeld; });
    }
    ~LockProbe() { Join(); }
    // The code under test has returned (the watch ends if it has not already).
    void Returned() { m_bReturned = true; }
    // The code waited for the lock while the probe held it.
    bool Waited()
    {
        Join();
        return m_bWaited;
    }
    // The bytes changed while the probe held the lock.
    bool WroteWhileHeld()
    {
        Join();
        return m_bWrote;
    }

private:
    void Join()
    {
        Returned();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<unsigned char> Snapshot() const
    {
        std::vector<unsigned char> v(m_nBytes);
        for (size_t i = 0; i < m_nBytes; ++i)
            v[i] = m_pBytes[i];
        return v;
    }
    // True while the test's thread sits in a futex wait on a word inside the lock object.
    bool WaitingOnLock() const
    {
        std::ifstream in("/proc/self/task/" + std::to_string(m_tid) + "/syscall");
        long nr = -1;
        std::string arg;
        if (!(in >> nr >> arg) || nr != SYS_futex)
            return false;
        const uintptr_t word = uintptr_t(std::stoull(arg, nullptr, 16));
        const uintptr_t lock = reinterpret_cast<uintptr_t>(&m_cs);
        return word >= lock && word < lock + sizeof(CCriticalSection);
    }
    void Hold()
    {
        m_cs.Lock();
        const std::vector<unsigned char> before = Snapshot();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bHeld = true;
        }
        m_cv.notify_all();
        while (!m_bReturned) {
            if (Snapshot() != before) {
                m_bWrote = true;
                break;
            }
            if (WaitingOnLock()) {
                m_bWaited = true;
                break;
            }
            std::this_thread::yield();
        }
        if (m_onRelease)
            m_onRelease();
        m_cs.Unlock();
    }

    CCriticalSection& m_cs;
    const volatile unsigned char* m_pBytes;
    size_t m_nBytes;
    std::function<void()> m_onRelease;
    pid_t m_tid;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHeld = false;
    std::atomic<bool> m_bReturned{false};
    bool m_bWaited = false;
    bool m_bWrote = false;
    std::thread m_thread;
};
