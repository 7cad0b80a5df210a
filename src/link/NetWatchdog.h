// The network thread: the one thread that waits on the network outside a transaction. While
// its timer runs it takes one reachability step of its owner (CNet_Socket::CheckLink) per tick
// of 500 ms; beside the ticks it runs the jobs its owner posts (a connect: the ping and the TCP
// connect), in order and ahead of any tick, so that no other thread ever waits for a ping or a
// connect.
//
// The thread waits on its own timed condition instead of a user-interface timer posting
// WM_TIMER to it: the ticks come at the same rate, need no window, and a step that lasts longer
// than a tick (a step pauses 1000 ms, plus up to 3000 ms of ping) is followed at once by the
// next one, as queued ticks would be. A tick that is due when Stop is called never runs. A job
// posted during a step ends the step's pauses at once (the step then stores nothing), so a
// connect never waits for the watchdog's pause.
//
// Thread: Start, Stop, Post and Quit may be called on any thread; the steps and the jobs run
// on the network thread, which lives from construction until Quit or destruction. Nothing
// here waits for a running step but Quit (program shut-down), which cuts it short.
#pragma once

#include "Sync.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CNet_Socket;

class CPing_Net_Thread {
public:
    // Starts the thread with its timer stopped.
    CPing_Net_Thread();
    // Stops the timer, ends the thread and joins it.
    ~CPing_Net_Thread();
    CPing_Net_Thread(const CPing_Net_Thread&) = delete;
    CPing_Net_Thread& operator=(const CPing_Net_Thread&) = delete;

    // The object whose CheckLink runs at every tick; not owned; must outlive the thread.
    void SetOwner(CNet_Socket* owner);
    // Starts the timer with a tick every ms milliseconds (real time); the first step runs one
    // tick after the call. Already running: only the period changes. Nothing after Quit.
    void Start(int ms);
    // Stops the timer: no step starts after it, and a running step stores nothing and ends at
    // its next pause. Returns at once; the thread stays for a later Start.
    void Stop();
    // Runs job on the network thread, after the jobs posted before it and before the next
    // tick; a running step is cut short. Dropped after Quit.
    void Post(std::function<void()> job);
    // Stops the timer and ends the thread (program shut-down): the step or job under way is cut
    // short (its waits, a ping and a connect end at QuitEvent); jobs not begun are dropped.
    // Safe to call twice.
    void Quit();
    // Set by Quit: what the jobs' slow steps (a ping, a connect) wait on beside their work.
    CEvent& QuitEvent() { return m_quit; }

    // The timer runs.
    bool IsEnabled() const { return !m_stopped.IsSet(); }
    // The thread exists (not yet ended by Quit).
    bool IsThreadRunning() const;
    // The network thread calls this.
    bool IsOnThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Run();

    std::thread m_thread;
    // Set while the timer is stopped.
    CEvent m_stopped{TRUE, TRUE};
    CEvent m_quit{TRUE, FALSE};
    // Set while the timer is stopped or a job waits: what a step reads at its start and again
    // before it stores its result, and what its pauses wait on, so that both end it at once.
    CEvent m_interrupt{TRUE, TRUE};
    mutable std::mutex m_mutex;    // guards the members below
    std::condition_variable m_cv;  // timer started or stopped, job posted, quit
    std::deque<std::function<void()>> m_jobs;
    CNet_Socket* m_pOwner = nullptr;
    int m_nPeriodMs = 500;
    bool m_bQuit = false;
    unsigned m_nTimerId = 0;  // changes at every Start and Stop, so a tick of an old timer is dropped
};
