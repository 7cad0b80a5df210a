// The connection's one owner: a connect is asked for and its result posted, one at a time; a
// close overtakes whatever is under way and leaves nothing open; the watchdog keeps out of an
// open connection; the transaction's reopen is made by the owner while the worker waits, and a
// stop of the worker ends that wait. Nothing here waits for a ping but the network thread.
#include "test_net_kit.h"

#include "Clock.h"
#include "CommWorker.h"
#include "EmuTcpServer.h"
#include "DeviceEmulator.h"
#include "LinkGlobals.h"
#include "LinkState.h"

#include <future>
#include <memory>

using namespace netkit;

namespace {

class NetOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::Set(&m_clock);  // the watchdog's pauses pass at once
        ASSERT_TRUE(m_server.Start(0));
        UseLoopbackDevice(m_server.GetPort());
        m_net = std::make_unique<CNet_Socket>(&m_reach);
        m_net->SetNotifyWnd(kView);
        m_net->m_bReachable = 1;
        g_bNetOpen = 0;
    }
    void TearDown() override
    {
        m_reach.pingGate = nullptr;
        m_reach.subnetGate = nullptr;
        m_net.reset();
        m_server.Stop();
        g_hCommEvents[COMM_EVENT_QUIT].ResetEvent();
        g_bNetOpen = 0;
        Clock::Set(nullptr);
    }

    // The posts of msg so far, as (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> PostsOf(UINT msg) const
    {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const Posted& p : PostedToView(m_sink))
            if (p.msg == msg)
                out.push_back({p.wParam, p.lParam});
        return out;
    }

    CFakeClock m_clock;
    CRecordingSink m_sink;
    FakeReachability m_reach;
    CDeviceEmulator m_emu{&SystemClock()};
    CEmuTcpServer m_server{m_emu};
    std::unique_ptr<CNet_Socket> m_net;
};

}  // namespace

TEST_F(NetOwnerTest, AConnectIsAskedForAndItsResultPostedWithItsTicket)
{
    const struct {
        const char* name;
        int onSubnet, answers;
        UINT result;
        int pings;
    } cases[] = {
        {"the device answers", 1, 1, WM_NET_CONNECTED, 1},
        {"the device does not answer a ping", 1, 0, WM_NET_CONNECT_FAILED, 1},
        {"no adapter on its subnet: not even a ping", 0, 1, WM_NET_CONNECT_FAILED, 0},
    };
    CEvent asked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sink.Clear();
        // A connect of its own: no answer of the device heard before spares the ping.
        m_net = std::make_unique<CNet_Socket>(&m_reach);
        m_net->SetNotifyWnd(kView);
        m_net->m_bReachable = 1;
        m_reach.onSubnet = c.onSubnet;
        m_reach.answers = c.answers;
        const int pings = m_reach.PingCalls();
        const int accepted = m_server.GetAcceptCount();
        // Held at its first question, so the second ask meets it under way however fast a
        // failure would be.
        asked.ResetEvent();
        m_reach.subnetGate = &asked;
        const unsigned ticket = m_net->RequestConnect(CNet_Socket::CONNECT_FOR_WATCHDOG);
        ASSERT_NE(ticket, 0u);
        EXPECT_EQ(m_net->RequestConnect(CNet_Socket::CONNECT_FOR_USER), 0u) << "one connect at a time";
        asked.SetEvent();
        ASSERT_TRUE(m_sink.WaitForPosted(c.result));
        EXPECT_EQ(PostsOf(c.result), (std::vector<std::pair<WPARAM, LPARAM>>{
                                         {WPARAM(CNet_Socket::CONNECT_FOR_WATCHDOG), LPARAM(ticket)}}));
        EXPECT_EQ(m_reach.PingCalls() - pings, c.pings);
        const bool open = c.result == WM_NET_CONNECTED;
        EXPECT_EQ(m_net->IsOpen(), open ? TRUE : FALSE);
        EXPECT_EQ(m_net->GetConnState(), open ? CNet_Socket::EConn::Open : CNet_Socket::EConn::Closed);
        EXPECT_EQ(m_net->GetTicket(), open ? ticket : 0u);
        if (open) {
            EXPECT_TRUE(m_server.WaitForAcceptCount(accepted + 1, kWaitMs));
            EXPECT_EQ(m_net->RequestConnect(CNet_Socket::CONNECT_FOR_USER), 0u) << "refused beside an open one";
        } else {
            EXPECT_EQ(m_server.GetAcceptCount(), accepted);
        }
    }
    m_reach.subnetGate = nullptr;
}

// A close while the ping is under way: the connect that follows it is dropped, nothing is open
// and nothing is posted for it; the close itself never waited for the ping.
TEST_F(NetOwnerTest, ACloseOvertakingAConnectLeavesNothingOpenAndTellsNothing)
{
    CEvent pingAnswers;
    m_reach.pingGate = &pingAnswers;
    const unsigned first = m_net->RequestConnect(CNet_Socket::CONNECT_FOR_USER);
    ASSERT_TRUE(m_reach.WaitForPingCalls(1));
    EXPECT_TRUE(m_net->Close());
    EXPECT_EQ(m_net->GetConnState(), CNet_Socket::EConn::Closed);
    pingAnswers.SetEvent();

    // The next connect runs after the dropped one on the same thread: once it is told, the
    // first has ended.
    const unsigned second = m_net->RequestConnect(CNet_Socket::CONNECT_FOR_USER);
    ASSERT_NE(second, first);
    ASSERT_TRUE(m_sink.WaitForPosted(WM_NET_CONNECTED));
    EXPECT_EQ(PostsOf(WM_NET_CONNECTED),
              (std::vector<std::pair<WPARAM, LPARAM>>{{WPARAM(CNet_Socket::CONNECT_FOR_USER), LPARAM(second)}}));
    EXPECT_EQ(m_sink.CountPosted(WM_NET_CONNECT_FAILED), 0);
    EXPECT_TRUE(m_server.WaitForClosedCount(1, kWaitMs)) << "the dropped connect's socket was closed";
    EXPECT_TRUE(m_net->IsOpen());
}

// An open connection (or one being reopened) is the owner's: a watchdog step neither pings nor
// asks for another, however unreachable the device looked before.
TEST_F(NetOwnerTest, TheWatchdogKeepsOutOfAnOpenConnection)
{
    ASSERT_TRUE(m_net->Connect());
    m_net->SetAutoConnect(true);
    for (const bool reopening : {false, true}) {
        SCOPED_TRACE(reopening ? "reopening" : "open");
        if (reopening)
            m_net->BeginReopen();
        m_net->m_bReachable = 0;
        const int pings = m_reach.PingCalls();
        CEvent running;
        m_net->CheckLink(&running);
        EXPECT_EQ(m_reach.PingCalls(), pings);
        EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), 0);
    }
}

// While the program wants a link, each try tells the view again (a device that answers a ping
// but took no connection, or whose reachable flag never fell), at the tries' pace: a step before
// the next try is due only waits for it. Without the wish only the change to reachable is told.
TEST_F(NetOwnerTest, WhileALinkIsWantedEveryTryAsksAgain)
{
    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted ? "wanted" : "not wanted");
        m_sink.Clear();
        m_net->SetAutoConnect(wanted);
        m_net->m_bReachable = 0;
        CEvent running;
        for (int step = 0; step < 6; ++step)
            m_net->CheckLink(&running);
        EXPECT_EQ(m_sink.CountPosted(WM_NET_REACHABLE), wanted ? 3 : 1);
        EXPECT_EQ(m_net->m_bReachable.load(), 1);
    }
}

// The port refuses while the address answers: the refusal is the device's answer too, so a
// run of failed connects pings once, not at every connect.
TEST_F(NetOwnerTest, ARefusedConnectIsAnAnswerNoPingFollows)
{
    const int port = m_server.GetPort();
    m_server.Stop();  // nothing listens on the port now
    for (int i = 0; i < 5; ++i) {
        m_sink.Clear();
        ASSERT_NE(m_net->RequestConnect(CNet_Socket::CONNECT_FOR_WATCHDOG), 0u);
        ASSERT_TRUE(m_sink.WaitForPosted(WM_NET_CONNECT_FAILED));
    }
    EXPECT_EQ(m_reach.PingCalls(), 1);
    ASSERT_TRUE(m_server.Start(port));
    ASSERT_NE(m_net->RequestConnect(CNet_Socket::CONNECT_FOR_WATCHDOG), 0u);
    ASSERT_TRUE(m_sink.WaitForPosted(WM_NET_CONNECTED));
    EXPECT_EQ(m_reach.PingCalls(), 1);
}

// Stop returns while a step's ping is still under way (the window never waits for a ping), and
// the step then stores and tells nothing.
TEST_F(NetOwnerTest, StopDoesNotWaitForAPingUnderWay)
{
    CEvent pingAnswers;
    m_reach.pingGate = &pingAnswers;
    m_net->m_bReachable = 0;
    m_net->SetAutoConnect(true);
    m_net->StartPingThread();
    ASSERT_TRUE(m_reach.WaitForPingCalls(1));
    auto stopped = std::async(std::launch::async, [this] { m_net->StopPingThread(TRUE); });
    const bool returned = stopped.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "Stop waited for the ping";
    pingAnswers.SetEvent();
    stopped.wait();
    EXPECT_FALSE(m_net->IsPingTimerRunning());
    // The next step of a new start pings again: the stopped one stored nothing.
    m_reach.pingGate = nullptr;
    const int pings = m_reach.PingCalls();
    m_net->StartPingThread();
    ASSERT_TRUE(m_reach.WaitForPingCalls(pings + 1));
    m_net->StopPingThread(TRUE);
}

// The worker's reopen: the old socket goes at once, the owner makes the new one while the worker
// waits, and tells the view to identify the device on it. A stop of the worker ends the wait
// at once; a close meanwhile drops the reopen.
TEST_F(NetOwnerTest, AReopenIsMadeByTheOwnerWhileTheWorkerWaits)
{
    ASSERT_TRUE(m_net->Connect());
    const unsigned opened = m_net->GetTicket();
    g_bNetOpen = 1;
    m_net->BeginReopen();
    EXPECT_FALSE(m_net->IsOpen());
    EXPECT_EQ(m_net->GetConnState(), CNet_Socket::EConn::Reopening);
    ASSERT_TRUE(m_net->FinishReopen(true));
    EXPECT_TRUE(m_net->IsOpen());
    EXPECT_EQ(g_bNetOpen.load(), 0) << "nothing goes out before the view has identified the device";
    EXPECT_EQ(PostsOf(WM_NET_RECONNECTED), (std::vector<std::pair<WPARAM, LPARAM>>{{0, LPARAM(m_net->GetTicket())}}));
    EXPECT_NE(m_net->GetTicket(), opened);

    // The worker stops while the owner's ping takes its time (the device's last answer is old
    // enough to ping it again).
    m_clock.Advance(int64_t(CNet_Socket::ANSWER_FRESH_MS) * 1000);
    CEvent pingAnswers;
    m_reach.pingGate = &pingAnswers;
    m_net->BeginReopen();
    const int pings = m_reach.PingCalls();
    auto waited = std::async(std::launch::async, [this] { return m_net->FinishReopen(true); });
    ASSERT_TRUE(m_reach.WaitForPingCalls(pings + 1));
    g_hCommEvents[COMM_EVENT_QUIT].SetEvent();
    ASSERT_EQ(waited.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready) << "the stop did not end the wait";
    EXPECT_FALSE(waited.get());
    // The view closes the link after the stop: the reopen's connection is dropped.
    m_net->Close();
    pingAnswers.SetEvent();
    const int accepted = m_server.GetAcceptCount();
    g_hCommEvents[COMM_EVENT_QUIT].ResetEvent();
    m_reach.pingGate = nullptr;
    ASSERT_NE(m_net->RequestConnect(CNet_Socket::CONNECT_FOR_USER), 0u);
    ASSERT_TRUE(m_sink.WaitForPosted(WM_NET_CONNECTED));
    EXPECT_EQ(PostsOf(WM_NET_RECONNECTED).size(), 1u) << "the dropped reopen told nothing";
    EXPECT_TRUE(m_server.WaitForAcceptCount(accepted + 1, kWaitMs));
}

// The program ends while a connect's ping takes its time (the device slow to answer, or a
// connect waiting on a full listen queue): the network thread's end cuts it short and is not
// waited out; nothing is posted for the connect.
TEST_F(NetOwnerTest, TheProgramsEndCutsAConnectUnderWayShort)
{
    CEvent pingAnswers;  // never set: the ping would take the gate's whole time
    m_reach.pingGate = &pingAnswers;
    ASSERT_NE(m_net->RequestConnect(CNet_Socket::CONNECT_FOR_USER), 0u);
    ASSERT_TRUE(m_reach.WaitForPingCalls(1));
    const auto asked = std::chrono::steady_clock::now();
    auto quit = std::async(std::launch::async, [this] { m_net->StopPingThread(FALSE); });
    ASSERT_EQ(quit.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(kWaitMs / 2))
        << "the end waited for the ping";
    EXPECT_FALSE(m_net->IsPingThreadAlive());
    EXPECT_EQ(m_sink.CountPosted(WM_NET_CONNECTED), 0);
}
