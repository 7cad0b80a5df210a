// The network watchdog: one step of the reachability check on a fake clock, and the watchdog
// thread with a fake reachability: the change to reachable is reported once, stopping keeps or
// ends the thread.
#include "test_net_kit.h"

#include "Clock.h"
#include "LinkGlobals.h"
#include "StopOnlyClock.h"

#include <future>
#include <memory>
#include <vector>

using namespace netkit;

namespace {

class NetWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseLoopbackDevice(9);  // nothing listens there; the watchdog never connects
        Clock::Set(&m_clock);
        g_bUpdateDone = 0;
        m_net = std::make_unique<CNet_Socket>(&m_reach);
        m_net->SetNotifyWnd(kView);
    }
    void TearDown() override
    {
        m_net.reset();
        Clock::Set(nullptr);
        g_bUpdateDone = 0;
    }

    int64_t ElapsedMs(int64_t sinceUs) { return (m_clock.NowUs() - sinceUs) / 1000; }

    CFakeClock m_clock;
    CRecordingSink m_sink;
    FakeReachability m_reach;
    std::unique_ptr<CNet_Socket> m_net;
};

struct StepCase {
    const char* name;
    int onSubnet;
    int answers;
    int reachableBefore;
    int updateDone;
    int pings;          // pings the step makes
    int posts;          // WM_NET_REACHABLE posted
    int reachableAfter;
    int64_t stepMs;     // program-clock time the step takes
    int64_t pauses;     // times the step pauses on the clock: how often the thread wakes
};

// A step that tries (pings) leaves the next try's time to the pace, which the next step waits
// for; a step that tries nothing pauses 1000 ms.
const StepCase kStepCases[] = {
    {"device appears", 1, 1, 0, 0, 1, 1, 1, 0, 0},
    {"device silent", 1, 0, 0, 0, 1, 0, 0, 0, 0},
    {"stays reachable, no ping", 1, 1, 1, 0, 0, 0, 1, 1000, 1},
    {"subnet gone", 0, 1, 1, 0, 0, 0, 0, 1000, 1},
    {"off subnet", 0, 1, 0, 0, 0, 0, 0, 1000, 1},
    {"after a firmware update the device settles first", 1, 1, 0, 1, 1, 1, 1, 5000, 1},
};

}  // namespace

TEST_F(NetWatchdogTest, OneStep)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        // Each step the first of its link: no pace, no answer heard before.
        m_net = std::make_unique<CNet_Socket>(&m_reach);
        m_net->SetNotifyWnd(kView);
        m_reach.onSubnet = c.onSubnet;
        m_reach.answers = c.answers;
        m_net->m_bReachable = c.reachableBefore;
        g_bUpdateDone = c.updateDone;
        const int pings = m_reach.PingCalls();
        const int posts = m_sink.CountPosted(WM_NET_REACHABLE);
        const int64_t start = m_clock.NowUs();
        const int64_t pauses = m_clock.Pauses();

        CEvent running;
        EXPECT_EQ(m_net->CheckLink(&running), c.reachableAfter);

        EXPECT_EQ(m_reach.PingCalls() - pings, c.pings);
        EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE) - posts, c.posts);
        EXPECT_EQ(m_net->m_bReachable.load(), c.reachableAfter);
        EXPECT_EQ(ElapsedMs(start), c.stepMs);
        EXPECT_EQ(m_clock.Pauses() - pauses, c.pauses);
        if (c.posts) {
            EXPECT_EQ(g_bUpdateDone.load(), 0);
        }
    }
    for (const Posted& p : PostedToView(m_sink))
        EXPECT_EQ(p, (Posted{WM_NET_REACHABLE, 0, 0}));
}

// A step of a stopped watchdog neither pings, stores nor pauses.
TEST_F(NetWatchdogTest, StepOfAStoppedWatchdogDoesNothing)
{
    CEvent stopped(TRUE, TRUE);
    const int64_t start = m_clock.NowUs();
    EXPECT_EQ(m_net->CheckLink(&stopped), 0);
    EXPECT_EQ(m_reach.PingCalls(), 0);
    EXPECT_EQ(m_net->m_bReachable.load(), 0);
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 0);
    EXPECT_EQ(ElapsedMs(start), 0);

    m_reach.onSubnet = 0;
    m_net->m_bReachable = 1;
    m_net->CheckLink(&stopped);
    EXPECT_EQ(m_net->m_bReachable.load(), 1);
}

// The view connects on WM_NET_REACHABLE; the flag its connect checks is set by then.
TEST_F(NetWatchdogTest, ReachableIsStoredBeforeTheNoticeGoesOut)
{
    class CheckingSink : public CRecordingSink {
    public:
        explicit CheckingSink(CNet_Socket& net) : m_net(net) {}
        bool Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override
        {
            if (msg == WM_NET_REACHABLE)
                reachableWhenPosted = m_net.m_bReachable.load();
            return CRecordingSink::Post(hWnd, msg, wParam, lParam);
        }
        int reachableWhenPosted = -1;

    private:
        CNet_Socket& m_net;
    } sink(*m_net);
    CEvent running;
    m_net->CheckLink(&running);
    EXPECT_EQ(sink.reachableWhenPosted, 1);
}

TEST_F(NetWatchdogTest, ReportsTheChangeToReachableOnce)
{
    m_net->StartPingThread();
    ASSERT_TRUE(m_sink.WaitForPosted(WM_NET_REACHABLE, 1, kWaitMs));
    EXPECT_EQ(m_net->m_bReachable.load(), 1);

    // Three more steps while the device stays reachable: no ping, no notice.
    const int steps = m_reach.SubnetCalls();
    ASSERT_TRUE(m_reach.WaitForSubnetCalls(steps + 3));
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 1);
    EXPECT_EQ(m_reach.PingCalls(), 1);

    // The machine leaves the subnet: not reachable (seen once the next step has begun).
    m_reach.onSubnet = 0;
    ASSERT_TRUE(m_reach.WaitForSubnetCalls(m_reach.SubnetCalls() + 2));
    EXPECT_EQ(m_net->m_bReachable.load(), 0);
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 1);

    // Back on the subnet: one ping, one more notice.
    m_reach.onSubnet = 1;
    ASSERT_TRUE(m_sink.WaitForPosted(WM_NET_REACHABLE, 2, kWaitMs));
    ASSERT_TRUE(m_reach.WaitForSubnetCalls(m_reach.SubnetCalls() + 2));
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 2);
    EXPECT_EQ(m_reach.PingCalls(), 2);
    m_net->StopPingThread(TRUE);
}

// A machine that left the device's network and came back asks the device again, however
// lately it answered before it left: the answer may come from another network's device now.
TEST_F(NetWatchdogTest, BackOnTheSubnetTheDeviceIsPingedAgain)
{
    CEvent running;
    const int64_t answered = m_clock.NowUs();
    EXPECT_EQ(m_net->CheckLink(&running), 1);
    EXPECT_EQ(m_reach.PingCalls(), 1);
    m_reach.onSubnet = 0;
    for (int steps = 0; steps < 10 && m_net->m_bReachable.load(); ++steps)
        m_net->CheckLink(&running);
    ASSERT_EQ(m_net->m_bReachable.load(), 0);
    // Back within the time an answer is news; the device is silent now.
    m_reach.onSubnet = 1;
    m_reach.answers = 0;
    const int subnet = m_reach.SubnetCalls();
    while (m_reach.SubnetCalls() < subnet + 2 && ElapsedMs(answered) < 4000)
        m_net->CheckLink(&running);
    EXPECT_GE(m_reach.PingCalls(), 2);
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 1);
    EXPECT_EQ(m_net->m_bReachable.load(), 0);
}

TEST_F(NetWatchdogTest, SilentDeviceIsPingedAtEveryTry)
{
    m_reach.answers = 0;
    m_net->StartPingThread();
    ASSERT_TRUE(m_reach.WaitForSubnetCalls(4));
    m_net->StopPingThread(TRUE);
    EXPECT_GE(m_reach.PingCalls(), 3);
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 0);
    EXPECT_EQ(m_net->m_bReachable.load(), 0);
}

// While a link is wanted and the device answers but never links (its port refuses, say), the
// watchdog's tries come quick at first and then further apart, up to a pause of
// CRetryPace::MAX_DELAY_MS; a ping is made only when the device's answer is no longer news. A
// usable link starts the pace afresh.
TEST_F(NetWatchdogTest, TriesKeepAPaceThatBacksOffAndPingOnlyForNews)
{
    m_net->SetAutoConnect(true);
    CEvent running;
    auto triesUntil = [&](int64_t untilMs) {
        std::vector<int64_t> at;  // ms of each try, from the first
        const int64_t start = m_clock.NowUs();
        int posts = m_sink.CountPosted(WM_NET_REACHABLE);
        // Bounded in steps too: a step that neither tries nor waits would never move the clock.
        for (int steps = 0; ElapsedMs(start) < untilMs && steps < 1000; ++steps) {
            m_net->CheckLink(&running);
            if (m_sink.CountPosted(WM_NET_REACHABLE) > posts) {
                posts = m_sink.CountPosted(WM_NET_REACHABLE);
                at.push_back(ElapsedMs(start));
            }
        }
        return at;
    };
    const std::vector<int64_t> at = triesUntil(10000);
    EXPECT_EQ(at, (std::vector<int64_t>{0, 250, 750, 1750, 3250, 4750, 6250, 7750, 9250}));
    // The first try's ping answered; the next one made when that answer was 5 s old.
    EXPECT_EQ(m_reach.PingCalls(), 2);

    m_net->LinkWorks();
    const std::vector<int64_t> again = triesUntil(800);
    EXPECT_EQ(again, (std::vector<int64_t>{0, 250, 750}));
}

TEST_F(NetWatchdogTest, StopKeepsTheThreadAndShutDownEndsIt)
{
    m_reach.answers = 0;
    EXPECT_TRUE(m_net->IsPingThreadAlive());
    EXPECT_FALSE(m_net->IsPingTimerRunning());
    m_net->StartPingThread();
    EXPECT_TRUE(m_net->IsPingTimerRunning());
    ASSERT_TRUE(m_reach.WaitForSubnetCalls(1));

    // No step starts after Stop (which never waits for one under way).
    m_net->StopPingThread(TRUE);
    EXPECT_FALSE(m_net->IsPingTimerRunning());
    EXPECT_TRUE(m_net->IsPingThreadAlive());
    const int stopped = m_reach.SubnetCalls();
    EXPECT_FALSE(m_reach.WaitForSubnetCalls(stopped + 1, 1500));

    // The same thread takes up the tick again.
    m_net->StartPingThread();
    ASSERT_TRUE(m_reach.WaitForSubnetCalls(stopped + 1));

    // Shut-down ends the thread; a later start finds none.
    m_net->StopPingThread(FALSE);
    EXPECT_FALSE(m_net->IsPingThreadAlive());
    EXPECT_FALSE(m_net->IsPingTimerRunning());
    const int ended = m_reach.SubnetCalls();
    m_net->StartPingThread();
    EXPECT_FALSE(m_net->IsPingTimerRunning());
    EXPECT_FALSE(m_reach.WaitForSubnetCalls(ended + 1, 1500));
}

// A stop during the settling pause after an update ends the step at once: no notice, and the
// update mark stays for the next start, which settles again.
TEST_F(NetWatchdogTest, StopEndsTheSettlingPauseAfterAnUpdate)
{
    // One second into the pause the view stops the watchdog.
    class StoppingClock : public CFakeClock {
    public:
        bool WaitForStop(int, CEvent& stop) override
        {
            Advance(1000 * 1000);
            stop.SetEvent();
            return true;
        }
    } clock;
    Clock::Set(&clock);
    m_reach.onSubnet = 1;
    m_reach.answers = 1;
    g_bUpdateDone = 1;
    const int64_t start = clock.NowUs();

    CEvent stop;
    EXPECT_EQ(m_net->CheckLink(&stop), 0);
    EXPECT_EQ((clock.NowUs() - start) / 1000, 1000) << "paused again after the stop";
    EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 0);
    EXPECT_EQ(m_net->m_bReachable.load(), 0);
    EXPECT_EQ(g_bUpdateDone.load(), 1);
    Clock::Set(&m_clock);
}

// The watchdog thread's pause waits on the stop itself: Stop, which waits for a running step,
// returns although the pause would otherwise never end.
TEST_F(NetWatchdogTest, StopEndsAPauseOfTheRunningThreadAtOnce)
{
    CStopOnlyClock clock;
    Clock::Set(&clock);
    for (const int updateDone : {0, 1}) {  // the step's pause, the settling pause
        SCOPED_TRACE(updateDone);
        g_bUpdateDone = updateDone;
        m_net->m_bReachable = 0;
        m_net->StartPingThread();
        ASSERT_TRUE(clock.WaitUntilPausing(kWaitMs));
        auto stopped = std::async(std::launch::async, [this] { m_net->StopPingThread(TRUE); });
        const bool ended = stopped.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
        EXPECT_TRUE(ended) << "Stop waited for a pause that only its stop can end";
        if (!ended)
            clock.Release();
        stopped.wait();
        EXPECT_FALSE(m_net->IsPingTimerRunning());
        EXPECT_TRUE(m_net->IsPingThreadAlive());
    }
    m_net.reset();
    Clock::Set(&m_clock);
}
