// The link's owner: the three transports stand behind one door, each opened through it against
// the emulated processor's matching door (the in-process HID device, the loopback TCP server,
// the pseudo-terminal), and the worker's exchanges reach the transport of the link type
// through the owner alone, with the change scanner's request coming straight from the scene;
// over TCP an idle link's wait runs between the state poll and the reading of its reply.
#include "test_net_kit.h"

#include "CKTV_Data.h"
#include "CNet_Socket.h"
#include "DeviceLink.h"
#include "EmuPtyDoor.h"
#include "EmuTcpServer.h"
#include "FrameBuilder.h"
#include "LinkGlobals.h"
#include "LinkKitWait.h"
#include "LinkState.h"
#include "OwnSockets.h"
#include "SceneImage.h"
#include "SerialLink.h"
#include "UsbTestBench.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace netkit;

namespace {

using Bytes = std::vector<BYTE>;

Bytes PollFrame()
{
    std::unique_ptr<CSendData> poll = BuildBlockPacket(BLOCK_STATE_POLL, 0, 0);
    return Bytes(poll->GetData(), poll->GetData() + poll->GetLength());
}

// The program clock of the idle link's tests: time stands still but for sleeps and waits, and a
// wait for events lasts, in real time, until one of them is set or the test lets its time run
// out (RunOut). So the test sees where the worker waits and what it has done before.
class CGateClock : public IClock {
public:
    int64_t NowUs() override { return m_nowUs.load(); }
    void SleepMs(int ms) override
    {
        m_nowUs += int64_t(ms) * 1000;
        ++m_nSleeps;
    }
    int WaitForAny(int ms, CEvent* const* events, int count) override
    {
        std::vector<CEvent*> all(events, events + count);
        all.push_back(&m_runOut);
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            ++m_nWaits;
            m_bWaiting = true;
        }
        m_cv.notify_all();
        const DWORD r = WaitForMultipleObjects(DWORD(all.size()), all.data(), FALSE, INFINITE);
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            m_bWaiting = false;
        }
        if (r == WAIT_OBJECT_0 + DWORD(count)) {
            m_nowUs += int64_t(ms) * 1000;
            return -1;
        }
        return int(r - WAIT_OBJECT_0);
    }
    // True once the n-th wait has begun and is still on.
    bool WaitUntilWaiting(int n)
    {
        std::unique_lock<std::mutex> lk(m_mutex);
        return m_cv.wait_for(lk, std::chrono::milliseconds(kWaitMs), [&] { return m_nWaits >= n && m_bWaiting; });
    }
    // The wait on now runs its whole time.
    void RunOut() { m_runOut.SetEvent(); }
    int Waits()
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_nWaits;
    }
    int Sleeps() const { return m_nSleeps.load(); }

private:
    std::atomic<int64_t> m_nowUs{1000000};
    std::atomic<int> m_nSleeps{0};
    CEvent m_runOut{FALSE, FALSE};  // auto-reset: one wait each
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nWaits = 0;
    bool m_bWaiting = false;
};

class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitAllData();
        g_pCommand = &bench.command;
        g_hMainViewWnd = CUsbTestBench::ViewWnd();
        bench.command.SetNotifyWnd(CUsbTestBench::ViewWnd());
        link.SetSceneData(&scene);
        link.Create(CUsbTestBench::ViewWnd(), &reach, &linked, {});
    }
    void TearDown() override
    {
        for (int type = 1; type <= 3; ++type)
            link.GetTransport(type)->Close();
        link.ShutDown();
        bench.command.RemoveAllSendData();
        g_pCommand = nullptr;
        g_hMainViewWnd = nullptr;
        g_bNetOpen = 0;
        g_nLinkType = 0;
        g_strComPort = "NULL";
    }

    // The TCP link to the server's device, open as the view leaves it once linked.
    bool OpenTcp(CEmuTcpServer& server)
    {
        if (!server.Start(0))
            return false;
        UseLoopbackDevice(server.GetPort());
        link.GetNetSocket()->m_bReachable = 1;
        if (!link.GetTransport(2)->Open())
            return false;
        g_nLinkType = 2;
        g_bNetOpen = 1;
        return true;
    }
    // One pass of the worker's send case, through the owner only.
    void Pass(int type)
    {
        {
            CSingleLock lock(g_csComm);
            if (type == 1)
                link.UsbTransact();
            else
                link.NetTransact();
        }
        link.FinishTransact();
    }

    CUsbTestBench bench{false};
    CKTV_Data scene;
    FakeReachability reach;
    std::atomic<int> linked{1};
    CDeviceLink link{bench.command};
};

}  // namespace

TEST_F(DeviceLinkTest, EachLinkTypeHasItsTransport)
{
    for (int type = 1; type <= 3; ++type) {
        ILinkTransport* t = link.GetTransport(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->GetLinkType(), type);
    }
    EXPECT_EQ(link.GetTransport(0), nullptr);
    EXPECT_EQ(link.GetTransport(4), nullptr);
    EXPECT_EQ(link.GetTransport(1), static_cast<ILinkTransport*>(link.GetUsbLink()));
    EXPECT_EQ(link.GetTransport(2), static_cast<ILinkTransport*>(link.GetNetSocket()));
    EXPECT_EQ(link.GetTransport(3), static_cast<ILinkTransport*>(link.GetSerialLink()));
}

TEST_F(DeviceLinkTest, ScannerRequestTravelsThroughEveryDoor)
{
    const Bytes poll = PollFrame();

    {
        SCOPED_TRACE("USB HID: the emulator's in-process device");
        ASSERT_TRUE(link.GetTransport(1)->Open());
        EXPECT_EQ(g_nLinkType, 1);
        Pass(1);  // empty queue: the scene's state poll is queued, carried and answered
        EXPECT_EQ(bench.command.GetSendDataCount(), 0);
        ASSERT_TRUE(bench.emu.WaitForRequests(1, kWaitMs));
        EXPECT_EQ(bench.emu.GetRequestLog().back(), poll);
        link.GetTransport(1)->Close();
        EXPECT_EQ(g_nLinkType, 0);
    }
    {
        SCOPED_TRACE("TCP: the emulator's loopback server");
        CDeviceEmulator emu;
        CEmuTcpServer server(emu);
        ASSERT_TRUE(OpenTcp(server));
        Pass(2);
        EXPECT_EQ(bench.command.GetSendDataCount(), 0);
        ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
        EXPECT_EQ(emu.GetRequestLog().front(), poll);
        link.GetTransport(2)->Close();
        g_bNetOpen = 0;
        server.Stop();
    }
    {
        SCOPED_TRACE("serial: the emulator's pseudo-terminal");
        CDeviceEmulator emu;
        CEmuPtyDoor door(emu);
        ASSERT_TRUE(door.Start());
        g_strComPort = door.GetSlavePath();
        g_nLinkType = 3;
        ASSERT_TRUE(link.GetTransport(3)->Open());
        link.StartWorker(FALSE);  // link type 3: the serial link's own worker
        EXPECT_TRUE(link.GetSerialLink()->IsWorkerRunning());
        EXPECT_FALSE(link.GetCommWorker().HasThread());
        ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
        EXPECT_EQ(emu.GetRequestLog().front(), poll);
        link.StopWorker(TRUE);
        link.GetTransport(3)->Close();
        door.Stop();
    }
}

// The pause after an exchange: the idle link's longer one only after the state poll with nothing
// else waiting; after an edit's record (the scanner had a change) the ordinary one.
TEST_F(DeviceLinkTest, OnlyAnIdlePollEarnsTheLongerPause)
{
    ASSERT_TRUE(link.GetTransport(1)->Open());
    Pass(1);
    EXPECT_EQ(link.PauseAfterExchangeMs(), COMM_POLL_PAUSE_MS) << "a state poll, nothing waiting";
    scene.GetOutData(0)->SetLevelModified(1);
    Pass(1);
    EXPECT_EQ(link.PauseAfterExchangeMs(), COMM_PAUSE_MS) << "an edit's record went";
    {
        CSingleLock lock(g_csComm);
        scene.GetOutData(0)->SetLevelModified(0);
        Pass(1);  // the poll goes out while a request of the window waits behind it
        bench.command.AddSendData(BuildCommand(SYS_MASTER_LEVEL, 0));
    }
    EXPECT_EQ(link.PauseAfterExchangeMs(), COMM_PAUSE_MS) << "a request waits";
    link.GetTransport(1)->Close();
}

// The idle link's wait grows once nothing but polls has gone to the device for a while: the
// working cadence until then, the quiet one after, and the working one again at the first
// poll after anything else has gone.
TEST_F(DeviceLinkTest, AQuietLinkWaitsLongerBetweenPollsUntilSomethingElseGoes)
{
    CFakeClock clock;
    Clock::Set(&clock);
    struct Restore {
        ~Restore() { Clock::Set(nullptr); }
    } restore;
    ASSERT_TRUE(link.GetTransport(1)->Open());
    // One pass (a poll, or an edit's record), then the pause it asks runs.
    const auto pass = [&] {
        Pass(1);
        const int pause = link.PauseAfterExchangeMs();
        clock.Advance(int64_t(pause) * 1000);
        return pause;
    };
    const int64_t busyAt = clock.NowUs();
    while (clock.NowUs() - busyAt < int64_t(COMM_QUIET_AFTER_MS) * 1000) {
        const int64_t at = clock.NowUs();
        ASSERT_EQ(pass(), COMM_POLL_PAUSE_MS) << "not quiet yet " << (at - busyAt) / 1000 << " ms in";
    }
    EXPECT_EQ(pass(), COMM_QUIET_POLL_PAUSE_MS) << "quiet since the first poll";
    EXPECT_EQ(pass(), COMM_QUIET_POLL_PAUSE_MS);
    scene.GetOutData(0)->SetLevelModified(1);
    EXPECT_EQ(pass(), COMM_PAUSE_MS) << "an edit's record went";
    // The edit's records (its link partners' too), then the next poll.
    int pause = COMM_PAUSE_MS;
    for (int records = 0; pause == COMM_PAUSE_MS && records < 10; ++records)
        pause = pass();
    EXPECT_EQ(pause, COMM_POLL_PAUSE_MS) << "the poll after them is back at the working cadence";
    link.GetTransport(1)->Close();
}

// The idle link over TCP: the worker sends the state poll and waits the idle pause before it
// reads the reply, so one wake-up serves both; the reply stays unread while it waits, the next
// poll follows the end of the wait at once (the reply has been in longer than the ordinary
// pause), and an edit made during the wait still goes out at once.
class IdleLinkTest : public DeviceLinkTest {
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        Clock::Set(&clock);
        // Asks for arrival stamps before the link opens, so that the kernel has mostly switched
        // them on by the time the device answers (it does so a moment after the first asks).
        m_stampWanter = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (m_stampWanter >= 0)
            setsockopt(m_stampWanter, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        ASSERT_TRUE(OpenTcp(server));
    }
    void TearDown() override
    {
        if (m_stampWanter >= 0)
            close(m_stampWanter);
        clock.RunOut();
        link.StopWorker(TRUE);
        server.Stop();
        Clock::Set(nullptr);
        DeviceLinkTest::TearDown();
    }
    // The poll is still at the head of the queue, unread, for a while after the device got it.
    bool PollStaysUnread()
    {
        return !PollUntil([&] { return bench.command.GetSendDataCount() == 0; }, kUnreadLookMs);
    }

    // Runs the idle waits out one at a time, from the one the worker is in (the first after the
    // link opened or after something else went), until the worker waits the quiet wait: every
    // wait begun before COMM_QUIET_AFTER_MS of the clock is the working cadence's, and the quiet
    // one comes no later than the first after that.
    void RunUntilQuiet()
    {
        const int64_t busyAt = clock.NowUs();
        int waits = clock.Waits();
        // The clock's time from one wait to the next: the wait's length, and what is left of
        // the ordinary pause when the reply came in less than that before the wait's end.
        int64_t waited = 0;
        const auto isWait = [&](int ms) {
            return waited >= int64_t(ms) * 1000 && waited <= int64_t(ms + COMM_PAUSE_MS) * 1000;
        };
        while (!isWait(COMM_QUIET_POLL_PAUSE_MS)) {
            ASSERT_LT(clock.NowUs() - busyAt, int64_t(COMM_QUIET_AFTER_MS + COMM_QUIET_POLL_PAUSE_MS) * 1000)
                << "no longer wait once quiet";
            const int64_t before = clock.NowUs();
            clock.RunOut();
            ASSERT_TRUE(clock.WaitUntilWaiting(++waits));
            waited = clock.NowUs() - before;
            if (before - busyAt < int64_t(COMM_QUIET_AFTER_MS) * 1000) {
                ASSERT_TRUE(isWait(COMM_POLL_PAUSE_MS)) << "still at work, wait " << waits << ": " << waited << " us";
            }
        }
    }
    // An edit and a queued request made during the idle wait the worker is in go out, the
    // request first, without the wait running out; the worker then waits idle again.
    void EditDuringTheWaitGoesOut(const char* wait)
    {
        const size_t sent = emu.GetRequestCount();
        const int waits = clock.Waits();
        {
            CSingleLock lock(g_csComm);
            scene.GetOutData(0)->SetLevelModified(1);
        }
        bench.command.AddSendData(BuildCommand(SYS_MASTER_LEVEL, 0));
        ASSERT_TRUE(emu.WaitForRequests(sent + 2, kWaitMs)) << "the " << wait << " was not ended by the edit";
        const std::vector<Bytes> log = emu.GetRequestLog();
        std::unique_ptr<CSendData> level = BuildCommand(SYS_MASTER_LEVEL, 0);
        EXPECT_EQ(log[sent], Bytes(level->GetData(), level->GetData() + level->GetLength()))
            << "the queued request next, in the " << wait;
        EXPECT_NE(log[sent + 1], PollFrame()) << "then the edit's record, not a poll, in the " << wait;
        ASSERT_TRUE(clock.WaitUntilWaiting(waits + 1)) << "no idle wait after the edit in the " << wait;
    }

    static constexpr int kUnreadLookMs = 300;
    int m_stampWanter = -1;
    CGateClock clock;
    CDeviceEmulator emu;
    CEmuTcpServer server{emu};
};

TEST_F(IdleLinkTest, TheReplyIsReadAtTheEndOfTheIdleWaitAndTheNextPollFollowsAtOnce)
{
    const Bytes poll = PollFrame();
    // Shared with the emulator's thread, which may still trace after the test's end.
    const auto replied = std::make_shared<std::atomic<size_t>>(0);
    emu.SetTrace([replied](bool fromHost, const std::vector<BYTE>& frame) {
        if (!fromHost)
            *replied += frame.size();
    });
    link.StartWorker(FALSE);
    ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
    ASSERT_TRUE(clock.WaitUntilWaiting(1));
    EXPECT_TRUE(PollStaysUnread()) << "the worker woke for the reply during its idle wait";
    EXPECT_EQ(emu.GetRequestCount(), 1u);
    // The reply came early in the wait: the device's whole answer waits in the program's end of
    // the connection, and the pause it is owed, counted from its arrival there, has passed. An
    // answer made is not yet one sent, and one sent is not yet one arrived: a loaded machine
    // can hold it in the kernel on its way, and it arrives, stamped, only when it gets there.
    const std::vector<int> ends = SocketsConnectedTo(server.GetPort());
    ASSERT_EQ(ends.size(), 1u) << "the program's connection to the device";
    ASSERT_TRUE(PollUntil([&] { return replied->load() > 0 && size_t(UnreadBytes(ends[0])) >= replied->load(); }, kWaitMs))
        << "the device's answer never arrived";
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * COMM_PAUSE_MS));
    // The program knows when the answer came only from the kernel's arrival stamp. The kernel
    // switches its stamps on a moment after the first socket of the system asks for them, and
    // what arrived before has none: then the program cannot know, and owes the whole pause.
    const bool stamped = PeekArrivalStampNs(ends[0]) > 0;
    RecordProperty("arrival_stamped", stamped ? 1 : 0);

    const int64_t start = clock.NowUs();
    clock.RunOut();
    ASSERT_TRUE(emu.WaitForRequests(2, kWaitMs));
    ASSERT_TRUE(clock.WaitUntilWaiting(2));
    EXPECT_EQ(emu.GetRequestLog()[1], poll);
    EXPECT_EQ(clock.Waits(), 2);
    if (stamped) {
        EXPECT_EQ(clock.NowUs() - start, int64_t(COMM_POLL_PAUSE_MS) * 1000) << "one idle wait between two polls";
        EXPECT_EQ(clock.Sleeps(), 0) << "no pause was owed after a reply that came early in the wait";
    } else {
        EXPECT_EQ(clock.NowUs() - start, int64_t(COMM_POLL_PAUSE_MS + COMM_PAUSE_MS) * 1000)
            << "an answer without an arrival stamp: the idle wait, then the whole pause";
        EXPECT_EQ(clock.Sleeps(), 1);
    }
    EXPECT_TRUE(PollStaysUnread());
}

// Over TCP a quiet link reads each poll's reply as it comes and then waits the longer wait: the
// wait follows the working cadence's waits at the right time, one poll each.
TEST_F(IdleLinkTest, AQuietLinkReadsThePollsReplyAndThenWaitsTheLongerWait)
{
    link.StartWorker(FALSE);
    ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
    ASSERT_TRUE(clock.WaitUntilWaiting(1));
    ASSERT_NO_FATAL_FAILURE(RunUntilQuiet());
    const int waits = clock.Waits();
    ASSERT_TRUE(emu.WaitForRequests(size_t(waits), kWaitMs));
    EXPECT_EQ(emu.GetRequestCount(), size_t(waits)) << "one poll each wait";
    EXPECT_TRUE(PollUntil([&] { return bench.command.GetSendDataCount() == 0; }, kWaitMs))
        << "the quiet wait began with the poll's reply unread";
}

// What the device says in its polls' replies reaches the program within one wait of the quiet
// link's cadence: a change made at the device during a wait is read when the next poll, right
// after the wait, is answered, before the worker waits again.
TEST_F(IdleLinkTest, ADeviceChangeIsReadWithinOneQuietWait)
{
    link.StartWorker(FALSE);
    ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
    ASSERT_TRUE(clock.WaitUntilWaiting(1));
    ASSERT_NO_FATAL_FAILURE(RunUntilQuiet());
    for (const BYTE input : {BYTE(2), BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(int(input));
        std::vector<BYTE> info = emu.GetStateInfo();
        ASSERT_FALSE(info.empty());
        info[0] = input;
        ASSERT_TRUE(emu.SetStateInfo(info));
        const int waits = clock.Waits();
        clock.RunOut();
        ASSERT_TRUE(clock.WaitUntilWaiting(waits + 1));
        EXPECT_EQ(g_nDeviceInfo[0], int(input)) << "the change was not read within the wait it was made in";
    }
}

// An edit ends the idle wait at once, the working cadence's and the quiet link's longer one
// alike (the clock never runs a wait out here), and a quiet link is at work again after it.
TEST_F(IdleLinkTest, AnEditDuringTheIdleWaitGoesOutWithoutWaitingForItsEnd)
{
    link.StartWorker(FALSE);
    ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
    ASSERT_TRUE(clock.WaitUntilWaiting(1));
    ASSERT_NO_FATAL_FAILURE(EditDuringTheWaitGoesOut("working cadence's wait"));
    ASSERT_NO_FATAL_FAILURE(RunUntilQuiet());
    ASSERT_NO_FATAL_FAILURE(EditDuringTheWaitGoesOut("quiet wait"));
    ASSERT_NO_FATAL_FAILURE(RunUntilQuiet()) << "the working cadence again after the edit";
}
