// The program's one clock. Every give-up time, retry pause and sleep of the link reads it,
// so tests can swap in a fake clock that advances only when told to (or when a sleep asks).
// Event waits (Sync.h) use real time: they only bound how long a thread idles.
//
// A pause that a stop must end at once waits on the stop itself (WaitForStop) rather than
// sleeping in short slices and looking in between: the thread wakes once per pause, not a
// hundred times.
#pragma once

#include <atomic>
#include <cstdint>

class CEvent;

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic time in microseconds since an arbitrary start.
    virtual int64_t NowUs() = 0;
    // Blocks the calling thread for ms milliseconds of this clock's time.
    virtual void SleepMs(int ms) = 0;
    // Blocks for ms milliseconds of this clock's time, ending early once stop is set; true when
    // stop is set (at once when it is already). stop is a manual-reset event and only read.
    // This base suits a clock whose sleeps take no real time: the stop is looked at before
    // and after the sleep.
    virtual bool WaitForStop(int ms, CEvent& stop);
    // As WaitForStop for any of count events: the index of the first one set (at once when
    // one is already), or -1 once ms have passed. The events are only read.
    virtual int WaitForAny(int ms, CEvent* const* events, int count);
};

// The real steady clock.
IClock& SystemClock();

namespace Clock {
IClock& Get();
// Installs a clock (null restores the system clock). Not thread-safe: call before threads run.
void Set(IClock* clock);
}  // namespace Clock

// Windows-style helpers over the program clock.
uint32_t GetTickCount();             // ms, wraps
void Sleep(int ms);
bool QueryPerformanceCounter(int64_t* ticks);    // microsecond ticks
bool QueryPerformanceFrequency(int64_t* freq);   // 1 000 000

// A fake clock for tests: time stands still until Advance or a SleepMs moves it.
class CFakeClock : public IClock {
public:
    int64_t NowUs() override;
    void SleepMs(int ms) override;
    void Advance(int64_t us);
    // The sleeps and waits made on this clock so far: how often the threads that pause on it
    // woke up.
    int64_t Pauses() const { return m_nPauses.load(); }

private:
    std::atomic<int64_t> m_nowUs{1000000};
    std::atomic<int64_t> m_nPauses{0};
};
