#include "Sync.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// One mutex and condition for all events: a waiter on several events must see any of them
// change, and the program has only a handful of events, so one hub is simplest and correct.
std::mutex& HubMutex()
{
    static std::mutex m;
    return m;
}
std::condition_variable& HubCond()
{
    static std::condition_variable c;
    return c;
}

// Work this thread queued after a lock while an exception was unwinding. Window work must not
// run then (a box's own loop would run inside the unwinding), so it waits for the thread's next
// release of that lock outside unwinding and runs ahead of what was queued since, keeping the
// order. Only the thread that queued it may run it, so it is kept here and not in the lock.
struct KeptWork {
    const CCriticalSection* lock;
    std::function<void()> fn;
};
// A thread that ends before it lets go of that lock again leaves its kept work unrun; running
// it then (windows may be gone by the program's end) would be worse than saying so.
struct KeptList : std::vector<KeptWork> {
    ~KeptList()
    {
        if (!empty())
            std::fprintf(stderr, "orvane: %zu item(s) of work queued after the lock never ran: the thread ended first\n",
                         size());
    }
};
thread_local KeptList t_kept;

// One item that throws must neither end the program (the release runs in a destructor) nor
// keep the items after it from running.
void RunEach(std::vector<std::function<void()>>& work)
{
    for (std::function<void()>& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvane: work queued after the lock failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "orvane: work queued after the lock failed\n");
        }
    }
}
}  // namespace

void CCriticalSection::RunOrKeep(std::vector<std::function<void()>>& work)
{
    if (std::uncaught_exceptions() > 0) {
        for (std::function<void()>& fn : work)
            t_kept.push_back({this, std::move(fn)});
        return;
    }
    std::vector<std::function<void()>> due;
    for (auto it = t_kept.begin(); it != t_kept.end();) {
        if (it->lock == this) {
            due.push_back(std::move(it->fn));
            it = t_kept.erase(it);
        } else {
            ++it;
        }
    }
    for (std::function<void()>& fn : work)
        due.push_back(std::move(fn));
    RunEach(due);
}

void CCriticalSection::Lock()
{
    m_mutex.lock();
    if (++m_nDepth == 1)
        m_owner = std::this_thread::get_id();
}

bool CCriticalSection::TryLock()
{
    if (!m_mutex.try_lock())
        return false;
    if (++m_nDepth == 1)
        m_owner = std::this_thread::get_id();
    return true;
}

void CCriticalSection::Unlock()
{
    if (--m_nDepth > 0) {
        m_mutex.unlock();
        return;
    }
    m_owner = std::thread::id();
    std::vector<std::function<void()>> after;
    after.swap(m_after);
    m_mutex.unlock();
    RunOrKeep(after);
}

void CCriticalSection::RunAfterRelease(std::function<void()> fn)
{
    if (!fn)
        return;
    if (!IsHeldByCurrentThread()) {
        std::vector<std::function<void()>> now;
        now.push_back(std::move(fn));
        RunOrKeep(now);
        return;
    }
    m_after.push_back(std::move(fn));
}

CEvent::CEvent(BOOL manualReset, BOOL initiallySet) : m_manual(manualReset), m_set(initiallySet != 0) {}

CEvent::~CEvent() = default;

void CEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> lk(HubMutex());
        m_set = true;
        // Wake the threads polling on it; a full counter is as good as a write.
        const uint64_t one = 1;
        for (int fd : m_wakeFds) {
            ssize_t n;
            do
                n = write(fd, &one, sizeof one);
            while (n < 0 && errno == EINTR);
        }
    }
    HubCond().notify_all();
}

void CEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lk(HubMutex());
    m_set = false;
}

bool CEvent::IsSet() const
{
    std::lock_guard<std::mutex> lk(HubMutex());
    return m_set;
}

DWORD CEvent::Wait(DWORD timeoutMs)
{
    CEvent* self = this;
    return WaitForMultipleObjects(1, &self, FALSE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, CEvent* const* events, BOOL waitAll, DWORD timeoutMs)
{
    if (count == 0 || events == nullptr)
        return WAIT_FAILED;
    std::unique_lock<std::mutex> lk(HubMutex());
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&]() {
        if (waitAll) {
            for (DWORD i = 0; i < count; ++i)
                if (!events[i]->m_set)
                    return false;
            result = WAIT_OBJECT_0;
            return true;
        }
        for (DWORD i = 0; i < count; ++i)
            if (events[i]->m_set) {
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        return false;
    };
    bool ok;
    if (timeoutMs == INFINITE) {
        HubCond().wait(lk, ready);
        ok = true;
    } else {
        ok = HubCond().wait_for(lk, std::chrono::milliseconds(timeoutMs), ready);
    }
    if (!ok)
        return WAIT_TIMEOUT;
    // A successful wait consumes auto-reset events.
    if (waitAll) {
        for (DWORD i = 0; i < count; ++i)
            if (!events[i]->m_manual)
                events[i]->m_set = false;
    } else {
        CEvent* ev = events[result - WAIT_OBJECT_0];
        if (!ev->m_manual)
            ev->m_set = false;
    }
    return result;
}

namespace {
// The calling thread's wake-up descriptor for WaitForInputOrEvent: made once, kept for the
// thread's life. -1 when the system gives none.
class CWakeFd {
public:
    CWakeFd() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~CWakeFd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CWakeFd(const CWakeFd&) = delete;
    CWakeFd& operator=(const CWakeFd&) = delete;
    int Get() const { return m_fd; }
    void Drain() const
    {
        uint64_t count = 0;
        while (m_fd >= 0 && read(m_fd, &count, sizeof count) > 0) {
        }
    }

private:
    const int m_fd;
};
}  // namespace

DWORD WaitForFdOrEvent(int fd, short events, CEvent& stop, DWORD timeoutMs)
{
    if (fd < 0)
        return WAIT_FAILED;
    thread_local CWakeFd wake;
    if (wake.Get() < 0)
        return WAIT_FAILED;
    // A wake left over from an earlier wait is not drained here: the loop below takes any wake
    // whose stop is not set as spurious, drains it and waits on. The comm worker waits here at
    // every exchange, up to 10 times a second on an idle link, and a read that finds nothing is
    // a call for nothing.
    {
        std::lock_guard<std::mutex> lk(HubMutex());
        if (stop.m_set)
            return WAIT_OBJECT_0;
        stop.m_wakeFds.push_back(wake.Get());
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        int waitMs = -1;
        if (timeoutMs != INFINITE) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            waitMs = int(std::clamp<int64_t>(left, 0, INT32_MAX));
        }
        pollfd pfds[2] = {{fd, events, 0}, {wake.Get(), POLLIN, 0}};
        const int ready = poll(pfds, 2, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            result = WAIT_FAILED;
            break;
        }
        if (pfds[0].revents != 0) {
            result = WAIT_OBJECT_0 + 1;
            break;
        }
        if (ready == 0)
            break;  // the time is up
        // Woken: the stop is set, or it was set and reset again before this thread looked.
        wake.Drain();
        if (stop.IsSet())
            break;
    }
    bool stopped;
    {
        std::lock_guard<std::mutex> lk(HubMutex());
        auto& fds = stop.m_wakeFds;
        fds.erase(std::find(fds.begin(), fds.end(), wake.Get()));
        stopped = stop.m_set;
    }
    return stopped ? WAIT_OBJECT_0 : result;
}

DWORD WaitForInputOrEvent(int fd, CEvent& stop, DWORD timeoutMs) { return WaitForFdOrEvent(fd, POLLIN, stop, timeoutMs); }

DWORD WaitForOutputOrEvent(int fd, CEvent& stop, DWORD timeoutMs)
{
    return WaitForFdOrEvent(fd, POLLOUT, stop, timeoutMs);
}
