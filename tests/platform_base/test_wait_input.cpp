// A wait for a descriptor's input that its stop ends at once (WaitForInputOrEvent): what ends
// it and what it reports, and a stop from another thread ending waits that would otherwise
// last an hour.
#include "Sync.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <vector>

namespace {

// Far longer than any of these waits takes on a loaded machine; only a wait that the stop
// failed to end comes near it.
constexpr auto kGenerous = std::chrono::seconds(60);
constexpr DWORD kHourMs = 3600 * 1000;

struct Pipe {
    Pipe()
    {
        int fds[2] = {-1, -1};
        if (pipe(fds) == 0) {
            in = fds[0];
            out = fds[1];
        }
    }
    ~Pipe()
    {
        if (in >= 0)
            close(in);
        CloseWriter();
    }
    void Write() const { ASSERT_EQ(write(out, "x", 1), 1); }
    void CloseWriter()
    {
        if (out >= 0)
            close(out);
        out = -1;
    }
    int in = -1;
    int out = -1;
};

// Runs the wait on another thread, so a wait that does not end fails the test instead of
// hanging it.
DWORD WaitElsewhere(int fd, CEvent& stop, DWORD timeoutMs, std::future<DWORD>* pending = nullptr)
{
    auto waiting = std::async(std::launch::async, [fd, &stop, timeoutMs] { return WaitForInputOrEvent(fd, stop, timeoutMs); });
    if (pending) {
        *pending = std::move(waiting);
        return WAIT_FAILED;
    }
    if (waiting.wait_for(kGenerous) != std::future_status::ready) {
        stop.SetEvent();  // lets the thread go
        ADD_FAILURE() << "the wait did not end";
        return WAIT_FAILED;
    }
    return waiting.get();
}

struct WaitCase {
    const char* name;
    bool stopSet;
    bool input;
    bool writerGone;
    DWORD timeoutMs;
    DWORD expected;
};

const WaitCase kCases[] = {
    {"stop already set: at once, not after the hour", true, false, false, kHourMs, WAIT_OBJECT_0},
    {"input waiting", false, true, false, kHourMs, WAIT_OBJECT_0 + 1},
    {"the other end closed: the reader sees it", false, false, true, kHourMs, WAIT_OBJECT_0 + 1},
    {"stop and input both: the stop wins", true, true, false, kHourMs, WAIT_OBJECT_0},
    {"nothing within the time", false, false, false, 20, WAIT_TIMEOUT},
    {"nothing and no time at all", false, false, false, 0, WAIT_TIMEOUT},
};

}  // namespace

TEST(WaitForInputOrEvent, ReportsWhatEndedIt)
{
    for (const WaitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Pipe p;
        ASSERT_GE(p.in, 0);
        CEvent stop;
        if (c.stopSet)
            stop.SetEvent();
        if (c.input)
            p.Write();
        if (c.writerGone)
            p.CloseWriter();
        EXPECT_EQ(WaitElsewhere(p.in, stop, c.timeoutMs), c.expected);
        EXPECT_EQ(stop.IsSet(), c.stopSet) << "the wait changed its stop";
    }
    CEvent stop;
    EXPECT_EQ(WaitForInputOrEvent(-1, stop, kHourMs), WAIT_FAILED);
}

// Two threads wait for input that never comes, on one stop: setting it ends both hour-long
// waits. A stop set and reset again ends no later wait: that one runs its time out.
TEST(WaitForInputOrEvent, StopFromAnotherThreadEndsEveryWaitAtOnce)
{
    Pipe a, b;
    ASSERT_GE(a.in, 0);
    ASSERT_GE(b.in, 0);
    CEvent stop;
    std::future<DWORD> waits[2];
    WaitElsewhere(a.in, stop, kHourMs, &waits[0]);
    WaitElsewhere(b.in, stop, kHourMs, &waits[1]);
    // Not ended by anything else meanwhile.
    EXPECT_EQ(waits[0].wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    stop.SetEvent();
    for (std::future<DWORD>& w : waits) {
        const bool ended = w.wait_for(kGenerous) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the stop did not end the wait";
        if (!ended) {  // let the threads go
            a.Write();
            b.Write();
        }
        EXPECT_EQ(w.get(), ended ? WAIT_OBJECT_0 : WAIT_OBJECT_0 + 1);
    }

    stop.ResetEvent();
    auto again = std::async(std::launch::async, [&] {
        std::vector<DWORD> results;
        CEvent own;
        own.SetEvent();
        results.push_back(WaitForInputOrEvent(a.in, own, kHourMs));
        own.ResetEvent();
        results.push_back(WaitForInputOrEvent(a.in, own, 50));
        return results;
    });
    ASSERT_EQ(again.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(again.get(), (std::vector<DWORD>{WAIT_OBJECT_0, WAIT_TIMEOUT}));
}

// Input from another thread ends the wait as input, the stop left alone.
TEST(WaitForInputOrEvent, InputFromAnotherThreadEndsTheWait)
{
    Pipe p;
    ASSERT_GE(p.in, 0);
    CEvent stop;
    std::future<DWORD> wait;
    WaitElsewhere(p.in, stop, kHourMs, &wait);
    p.Write();
    ASSERT_EQ(wait.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(wait.get(), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(stop.IsSet());
}

// The same wait for room to write: a pipe with room reports it at once, a full one waits until
// the stop, set from another thread, ends the wait.
TEST(WaitForOutputOrEvent, RoomOrTheStopEndsIt)
{
    Pipe p;
    ASSERT_GE(p.out, 0);
    CEvent stop;
    EXPECT_EQ(WaitForOutputOrEvent(p.out, stop, kHourMs), WAIT_OBJECT_0 + 1);
    // Filled to the brim: no room until the reader takes something.
    ASSERT_EQ(fcntl(p.out, F_SETFL, O_NONBLOCK), 0);
    char chunk[4096] = {};
    while (write(p.out, chunk, sizeof chunk) > 0) {
    }
    EXPECT_EQ(WaitForOutputOrEvent(p.out, stop, 20), WAIT_TIMEOUT);
    auto waiting = std::async(std::launch::async, [&] { return WaitForOutputOrEvent(p.out, stop, kHourMs); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    stop.SetEvent();
    ASSERT_EQ(waiting.wait_for(kGenerous), std::future_status::ready) << "the stop did not end the wait";
    EXPECT_EQ(waiting.get(), WAIT_OBJECT_0);
}
