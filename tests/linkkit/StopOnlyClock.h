// A program clock whose pauses (WaitForStop) last until their stop is set, however short they
// were asked to be: a thread that leaves such a pause was let go by its stop itself, not by
// the time running out or by a look in between. Time is real time; plain sleeps are real too.
//
// Release lets every pause go, so a broken test ends instead of hanging.
#pragma once

#include "Clock.h"
#include "Sync.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CStopOnlyClock : public IClock {
public:
    int64_t NowUs() override { return SystemClock().NowUs(); }
    void SleepMs(int ms) override { SystemClock().SleepMs(ms); }
    bool WaitForStop(int, CEvent& stop) override
    {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            ++m_nPausing;
        }
        m_cv.notify_all();
        CEvent* events[2] = {&stop, &m_release};
        const bool stopped = WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            --m_nPausing;
        }
        m_cv.notify_all();
        return stopped;
    }

    // True once a thread sits in a pause; false after timeoutMs of real time without one.
    bool WaitUntilPausing(int timeoutMs)
    {
        std::unique_lock<std::mutex> lk(m_mutex);
        return m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return m_nPausing > 0; });
    }
    bool IsPausing()
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_nPausing > 0;
    }
    void Release() { m_release.SetEvent(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nPausing = 0;
    CEvent m_release;
};
