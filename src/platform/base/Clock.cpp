/*
 * Puts the program's time behind one switchable pointer: Clock::Get returns the installed IClock,
 * or the steady system clock when none is installed, and the Windows-style helpers all read
 * through it. The base WaitForStop and WaitForAny check the events, sleep the whole span on the
 * clock, then check once more. That suits CFakeClock, whose sleep only moves time forward; the
 * system clock waits on the events themselves instead.
 */
#include "Clock.h"

#include "Sync.h"

#include <chrono>
#include <thread>

namespace {
class CSystemClock : public IClock {
public:
    int64_t NowUs() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(int ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        else
            std::this_thread::yield();
    }
    bool WaitForStop(int ms, CEvent& stop) override
    {
        // A zero or negative span does not wait: it only reports whether stop is set now.
        if (ms <= 0)
            return stop.IsSet();
        return stop.Wait(DWORD(ms)) == WAIT_OBJECT_0;
    }
    int WaitForAny(int ms, CEvent* const* events, int count) override
    {
        const DWORD r = WaitForMultipleObjects(DWORD(count), events, FALSE, DWORD(ms > 0 ? ms : 0));
        // Any result outside the signalled range, whether a timeout or a failure, becomes -1.
        return r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + DWORD(count) ? int(r - WAIT_OBJECT_0) : -1;
    }
};

std::atomic<IClock*> g_clock{nullptr};
}  // namespace

bool IClock::WaitForStop(int ms, CEvent& stop)
{
    if (stop.IsSet())
        return true;
    SleepMs(ms);
    return stop.IsSet();
}

int IClock::WaitForAny(int ms, CEvent* const* events, int count)
{
    auto first = [&] {
        for (int i = 0; i < count; ++i)
            if (events[i]->IsSet())
                return i;
        return -1;
    };
    if (const int set = first(); set >= 0)
        return set;
    SleepMs(ms);
    return first();
}

IClock& SystemClock()
{
    static CSystemClock clock;
    return clock;
}

IClock& Clock::Get()
{
    IClock* c = g_clock.load();
    return c ? *c : SystemClock();
}

void Clock::Set(IClock* clock) { g_clock.store(clock); }

uint32_t GetTickCount() { return uint32_t(Clock::Get().NowUs() / 1000); }

void Sleep(int ms) { Clock::Get().SleepMs(ms); }

bool QueryPerformanceCounter(int64_t* ticks)
{
    if (!ticks)
        return false;
    *ticks = Clock::Get().NowUs();
    return true;
}

bool QueryPerformanceFrequency(int64_t* freq)
{
    if (!freq)
        return false;
    *freq = 1000000;
    return true;
}

int64_t CFakeClock::NowUs() { return m_nowUs.load(); }

void CFakeClock::SleepMs(int ms)
{
    // Every call counts as one pause, even one of zero ms.
    ++m_nPauses;
    if (ms > 0)
        m_nowUs += int64_t(ms) * 1000;
    // Let the other threads of a test run, as a real sleep would.
    std::this_thread::yield();
}

void CFakeClock::Advance(int64_t us) { m_nowUs += us; }
