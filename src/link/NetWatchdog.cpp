/*
 * Runs the network thread as one loop under m_mutex: queued jobs run first, in order, with the
 * lock released; then, while the timer runs, the loop sleeps on m_cv until the next due time and
 * calls the owner's CheckLink with m_interrupt. Start, Stop, Post and Quit only change the shared
 * fields and wake m_cv. A change of m_nTimerId tells the loop to drop its old due time.
 */
#include "NetWatchdog.h"

#include "CNet_Socket.h"

#include <algorithm>
#include <chrono>

CPing_Net_Thread::CPing_Net_Thread()
{
    m_thread = std::thread(&CPing_Net_Thread::Run, this);
}

CPing_Net_Thread::~CPing_Net_Thread() { Quit(); }

void CPing_Net_Thread::SetOwner(CNet_Socket* owner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pOwner = owner;
}

void CPing_Net_Thread::Start(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bQuit)
        return;
    // A period of zero or less becomes 1 ms, so the due time always moves forward.
    m_nPeriodMs = ms > 0 ? ms : 1;
    // Only a stopped timer gets a new id; a running one keeps its id and its due time, so only the
    // spacing of later ticks changes.
    if (m_stopped.IsSet()) {
        ++m_nTimerId;
        m_stopped.ResetEvent();
        // With jobs still queued m_interrupt stays set, so a step that starts before they run is
        // still cut short.
        if (m_jobs.empty())
            m_interrupt.ResetEvent();
    }
    m_cv.notify_all();
}

void CPing_Net_Thread::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second Stop changes nothing: the id moves only when a running timer stops.
    if (!m_stopped.IsSet()) {
        m_stopped.SetEvent();
        m_interrupt.SetEvent();
        ++m_nTimerId;
        m_cv.notify_all();
    }
}

void CPing_Net_Thread::Post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bQuit || !job)
        return;
    m_jobs.push_back(std::move(job));
    m_interrupt.SetEvent();
    m_cv.notify_all();
}

void CPing_Net_Thread::Quit()
{
    Stop();
    // A step or job running without the lock sees this at once and returns, which lets the join
    // below finish.
    m_quit.SetEvent();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
        m_jobs.clear();
        m_cv.notify_all();
    }
    // A job that calls Quit on the network thread skips the join, which would wait on itself.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

bool CPing_Net_Thread::IsThreadRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_bQuit && m_thread.joinable();
}

void CPing_Net_Thread::Run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    unsigned timerId = 0;
    Clock::time_point due;
    while (!m_bQuit) {
        if (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // The job runs unlocked, so it may call Post, Start or Stop without a deadlock.
            lock.unlock();
            job();
            lock.lock();
            continue;
        }
        // No job waits: a step may run uncut again.
        if (!m_stopped.IsSet())
            m_interrupt.ResetEvent();
        if (m_stopped.IsSet()) {
            m_cv.wait(lock, [this] { return m_bQuit || !m_stopped.IsSet() || !m_jobs.empty(); });
            continue;
        }
        if (timerId != m_nTimerId) {  // a new timer: its first tick is one period away
            timerId = m_nTimerId;
            due = Clock::now() + std::chrono::milliseconds(m_nPeriodMs);
        }
        if (Clock::now() < due) {
            m_cv.wait_until(lock, due,
                            [this, timerId] { return m_bQuit || m_nTimerId != timerId || !m_jobs.empty(); });
            continue;
        }
        // Ticks missed while a step ran collapse into one: the next step follows at once.
        due = std::max(due + std::chrono::milliseconds(m_nPeriodMs), Clock::now());
        // The owner is read under the lock; the call then runs unlocked, so Stop and Post can set
        // m_interrupt during the step.
        CNet_Socket* owner = m_pOwner;
        if (!owner)
            continue;
        lock.unlock();
        owner->CheckLink(&m_interrupt);
        lock.lock();
    }
}
