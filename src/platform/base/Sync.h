// Locks and events of the program's threads.
//
// CCriticalSection is recursive, like the lock it stands in for: the owner may enter again.
// CEvent is a manual- or auto-reset event. WaitForMultipleObjects waits for any (or all) of a
// set of events with a time-out in real milliseconds; WaitForInputOrEvent waits for a file
// descriptor or an event, so a wait for a device ends at once when its stop is set.
#pragma once

#include "WinTypes.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CCriticalSection {
public:
    void Lock();
    void Unlock();
    bool TryLock();
    // The calling thread holds the lock (any depth).
    bool IsHeldByCurrentThread() const { return m_owner.load() == std::this_thread::get_id(); }
    // Runs fn on this thread once it has let go of its last hold of the lock; at once when it
    // holds none. Work that may wait for another thread (a window that paints, a box with its
    // own message loop) goes here, so that thread never waits for the lock in turn. Items run
    // in order; one that throws is reported on stderr and the others still run. While an
    // exception unwinds nothing runs: the work waits for this thread's next release of the
    // lock outside unwinding.
    void RunAfterRelease(std::function<void()> fn);

private:
    void RunOrKeep(std::vector<std::function<void()>>& work);

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_nDepth = 0;                           // holds of the owner; the owner's only
    std::vector<std::function<void()>> m_after;  // the owner's, run after its last release
};

// Holds a critical section for the life of the object.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CSingleLock() { m_cs.Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

private:
    CCriticalSection& m_cs;
};

class CEvent {
public:
    explicit CEvent(BOOL manualReset = TRUE, BOOL initiallySet = FALSE);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // WAIT_OBJECT_0 when signalled within the time (ms, or INFINITE), else WAIT_TIMEOUT.
    DWORD Wait(DWORD timeoutMs = INFINITE);

    BOOL IsManualReset() const { return m_manual; }

private:
    friend DWORD WaitForMultipleObjects(DWORD, CEvent* const*, BOOL, DWORD);
    friend DWORD WaitForFdOrEvent(int, short, CEvent&, DWORD);
    const BOOL m_manual;
    bool m_set;                  // guarded by the event hub's mutex (Sync.cpp)
    std::vector<int> m_wakeFds;  // descriptors of the threads polling on it; the hub's mutex too
};

// Returns WAIT_OBJECT_0 + i for the first signalled event i (waitAll FALSE), WAIT_OBJECT_0 when
// all are signalled (waitAll TRUE), or WAIT_TIMEOUT. Auto-reset events are reset by a successful
// wait; manual-reset events stay set.
DWORD WaitForMultipleObjects(DWORD count, CEvent* const* events, BOOL waitAll, DWORD timeoutMs);
inline DWORD WaitForSingleObject(CEvent& ev, DWORD timeoutMs) { return ev.Wait(timeoutMs); }

// Waits until fd has input (or a hang-up or error to report) or stop is set, at most timeoutMs
// real milliseconds (INFINITE: no limit). The thread sleeps in one poll that either ends, not
// in slices that look at the stop. WAIT_OBJECT_0 when stop is set (also when it already was;
// it is only read, never reset), WAIT_OBJECT_0 + 1 when fd is ready, WAIT_TIMEOUT, or
// WAIT_FAILED when the poll itself fails.
DWORD WaitForInputOrEvent(int fd, CEvent& stop, DWORD timeoutMs);
// The same for room to write on fd (a connect under way has ended, either way).
DWORD WaitForOutputOrEvent(int fd, CEvent& stop, DWORD timeoutMs);
// Both: events are the poll events looked for on fd (POLLIN, POLLOUT).
DWORD WaitForFdOrEvent(int fd, short events, CEvent& stop, DWORD timeoutMs);
