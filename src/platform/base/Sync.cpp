#include "Sync.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <utility>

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
thread_local std::vector<KeptWork> t_kept;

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
