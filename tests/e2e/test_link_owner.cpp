// One owner of the device's connection. The window asks for a connect and is told how it went;
// it never waits for a ping or a connect. Whatever the device does (answers late for a minute,
// stalls, restarts), never two connections are open at once, and once it answers promptly again
// one connection stays. A short stall of the same device under an edit costs the user nothing;
// a restart asks. A change the device made by itself is never taken for the user's edit.
#include "ConnectionWatch.h"
#include "E2eRig.h"
#include "MouseKit.h"
#include "SaveQuestion.h"

#include "AppMessages.h"
#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "CSaveData_Dlg.h"
#include "Clock.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkState.h"
#include "SceneImage.h"
#include "ShellGlobals.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

// The writes in the log after the last read of output block 10 (the end of a read), as
// (block type, channel, record) of record writes and (9, sub-command, 0) of system writes.
std::vector<std::vector<int>> WritesAfterTheLastRead(const std::vector<Frame>& log)
{
    const Frame lastRead = ExpectedConnectRequests().back();
    const auto read = std::find(log.rbegin(), log.rend(), lastRead);
    std::vector<std::vector<int>> writes;
    for (auto it = read.base(); it != log.end(); ++it)
        if (it->size() > 9 && (*it)[4] == 0xA1)
            writes.push_back({(*it)[7], (*it)[8], (*it)[9]});
    return writes;
}

}  // namespace

// Connect clicked while the ping takes its time (held here until the test lets it go): the
// click's handler has returned, the window goes on, and the link comes once the ping answers.
TEST(LinkOwner, TheWindowAsksForAConnectAndNeverWaitsForThePing)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    mouse::ClickCentre(rig.view->GetConnectButton());  // Disconnect
    ASSERT_TRUE(PumpUntil([&] { return g_nLinkType == 0; }));

    CEvent pingAnswers;
    rig.reach.pingGate = &pingAnswers;
    const int pings = rig.reach.pings;
    mouse::ClickCentre(rig.view->GetConnectButton());
    // Back here with the ping under way: the window did not wait for it.
    EXPECT_TRUE(PumpUntil([&] { return rig.reach.pings > pings; })) << "no ping was asked for";
    EXPECT_FALSE(pingAnswers.IsSet());
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_TRUE(rig.view->IsWindowEnabled());
    pingAnswers.SetEvent();
    ASSERT_TRUE(rig.WaitConnected());
    rig.reach.pingGate = nullptr;
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// The device answers each request 0 to 1.5 s late, at random, for a minute (real time, real
// boxes), then promptly. Meanwhile the link is lost and found again and again, but never are two
// connections open at once; once the device is prompt again one connection stays, with no new
// one for a minute.
TEST(LinkOwner, AnswersLateForAMinuteNeverOpenTwoConnectionsAndThenOneStays)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.messages.RunBoxes();
    const ConnectionWatch watch(rig.server->GetPort());
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    rig.emu.SetReplyDelayRangeMs(0, 1500, 4711);
    PumpFor(60000);
    const int acceptsWhileLate = rig.server->GetAcceptCount();
    EXPECT_LE(watch.Most(), 1) << "two connections open at once while the device was late: local ports "
                                << watch.SeenTogether();

    rig.emu.SetReplyDelayMs(0);
    // Prompt again: whatever the link was doing when the delays ended (linked and read already,
    // or lost and looking), it ends linked, its read done, and its polls flowing.
    const Frame poll = PollFrame();
    auto pollsLogged = [&] {
        const std::vector<Frame> log = rig.emu.GetRequestLog();
        return std::count(log.begin(), log.end(), poll);
    };
    auto linkedAndRead = [&] {
        return rig.view->IsLinked() && g_bOnline && !g_bTransferBusy && rig.view->GetLinkSession().IsReadDone() &&
               rig.view->IsWindowEnabled();
    };
    ASSERT_TRUE(PumpUntil(linkedAndRead)) << "the prompt device is linked and read; " << LinkStateText(rig);
    const auto polls = pollsLogged();
    ASSERT_TRUE(PumpUntil([&] { return pollsLogged() >= polls + 2; })) << "polls flow; " << LinkStateText(rig);
    const int accepted = rig.server->GetAcceptCount();
    PumpFor(60000);
    EXPECT_EQ(rig.server->GetAcceptCount(), accepted)
        << "a new connection to a device that answers promptly; " << LinkStateText(rig);
    EXPECT_TRUE(linkedAndRead()) << LinkStateText(rig);
    EXPECT_GT(pollsLogged(), polls + 2) << "polls flow; " << LinkStateText(rig);
    EXPECT_EQ(watch.OpenNow(), 1);
    EXPECT_LE(watch.Most(), 1) << "local ports " << watch.SeenTogether();
    EXPECT_GT(watch.Looks(), 1000) << "the watch did not look";
    RecordProperty("connections_while_late", acceptsWhileLate);
}

// OUT1's polarity is clicked, and the device stops before it acknowledges: for 3 s it neither
// reads nor answers nor takes a connection. When it goes on, it is the same device holding what
// it held (and what reached it): the read is taken without a question, the screen shows the
// edit throughout, and the edit goes to the device after the read. The device killed and
// started again instead (it closed the connection, and comes back as it started): the question.
TEST(LinkOwner, AShortStallOfTheSameDeviceCostsNothingARestartAsks)
{
    const struct {
        const char* name;
        bool restart;
        int stallMs;
    } cases[] = {{"stalled 3 s", false, 3000},
                 {"stalled 4.5 s", false, 4500},
                 {"stalled 8 s", false, 8000},
                 {"killed and started again", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Tcp);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        const std::vector<BYTE> startLive = rig.emu.GetScene(0);
        const BYTE before = PolarityOf(rig, 0);
        const SaveQuestion question(IDC_SAVEDATA_NO);

        rig.server->Stall(true);
        mouse::ClickCentre(Polarity(rig, 0));
        ASSERT_TRUE(PumpUntil([&] { return PolarityOf(rig, 0) != before; }));
        bool editLeftTheScreen = false;
        auto pumpFor = [&](int ms) {
            PumpUntil([&] {
                editLeftTheScreen = editLeftTheScreen || PolarityOf(rig, 0) == before;
                return false;
            }, ms);
        };
        if (c.restart) {
            pumpFor(200);
            const int port = rig.server->GetPort();
            rig.server->Stop();  // what was on its way to it is lost with it
            rig.server->Stall(false);
            rig.emu.SetScene(0, startLive);
            pumpFor(300);
            rig.emu.ClearRequestLog();
            ASSERT_TRUE(rig.server->Start(port));
        } else {
            pumpFor(c.stallMs);
            rig.emu.ClearRequestLog();
            rig.server->Stall(false);
            // The device answers again: the user waits a moment for the read and the edit.
            ASSERT_TRUE(PumpUntil([&] {
                editLeftTheScreen = editLeftTheScreen || PolarityOf(rig, 0) == before;
                return !WritesAfterTheLastRead(rig.emu.GetRequestLog()).empty();
            })) << "no write after the device answered again; " << LinkStateText(rig);
        }
        ASSERT_TRUE(PumpUntil([&] {
            if (!question.Asked())
                editLeftTheScreen = editLeftTheScreen || PolarityOf(rig, 0) == before;
            return rig.view->IsLinked() && g_bOnline && !g_bTransferBusy && rig.view->IsWindowEnabled();
        })) << LinkStateText(rig);
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_FALSE(editLeftTheScreen) << "the screen showed the device's polarity before the user decided";
        if (c.restart) {
            EXPECT_EQ(question.Asked(), 1);
            EXPECT_EQ(PolarityOf(rig, 0), before) << "NO: the device's values";
            EXPECT_TRUE(WritesAfterTheLastRead(rig.emu.GetRequestLog()).empty());
            EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Live One") << "the device's name";
        } else {
            EXPECT_EQ(question.Asked(), 0);
            EXPECT_NE(PolarityOf(rig, 0), before);
            // The edit renames the live scene, as it does linked.
            const std::vector<std::vector<int>> edit = {{BLOCK_OUTPUT, 0, OUT_REC_LEVEL}, {9, SYS_SCENE_NAME, 0}};
            ASSERT_TRUE(PumpUntil([&] { return WritesAfterTheLastRead(rig.emu.GetRequestLog()).size() >= 2; }));
            EXPECT_EQ(WritesAfterTheLastRead(rig.emu.GetRequestLog()), edit) << "the read, then the edit";
            ASSERT_TRUE(PumpUntil([&] { return rig.view->GetSceneNameButton().GetWindowText() == "Custom"; }))
                << "shown: \"" << rig.view->GetSceneNameButton().GetWindowText() << "\"";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.emu.GetScene(0).data()), 6), "Custom");
            EXPECT_EQ(rig.emu.GetScene(0)[size_t(OUTPUT_BLOCK_OFFSET + OUT_REC_LEVEL * RECORD_SIZE + 1)],
                      PolarityOf(rig, 0));
            EXPECT_TRUE(rig.messages.Shown().empty()) << "a box for a stall: " << rig.messages.Shown().front().text;
        }
    }
}

// The device switches its input by itself and says so in its state poll; the program follows.
// A loss and the relink later, nothing is offered or written back: what the device reported is
// what it holds, not an edit of the user's.
TEST(LinkOwner, AnInputTheDeviceSwitchedIsHeldNotAnEdit)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    const SaveQuestion question(IDCANCEL);

    const BYTE input = g_byInputSource == 2 ? 1 : 2;
    std::vector<BYTE> system = rig.emu.GetSystemBlock();
    system[offsetof(SystemBlock, byInputSource)] = input;
    ASSERT_TRUE(rig.emu.SetSystemBlock(system));
    std::vector<BYTE> info = rig.emu.GetStateInfo();
    info[0] = input;
    ASSERT_TRUE(rig.emu.SetStateInfo(info));
    ASSERT_TRUE(PumpUntil([&] { return g_byInputSource == input; }));
    ASSERT_TRUE(rig.WaitSettled());

    LeaveTheNetwork(rig);
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 30000));
    rig.emu.ClearRequestLog();
    ComeBack(rig);
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(question.Asked(), 0);
    EXPECT_TRUE(rig.view->IsLinked());
    EXPECT_TRUE(WritesAfterTheLastRead(rig.emu.GetRequestLog()).empty()) << "nothing written back";
    EXPECT_EQ(g_byInputSource, input);
}

// The edit falls exactly between the link's states: the device, stalled, answers its identify
// again, and the click comes after that answer is on its way to the window but before the window
// has taken it (the strip shows the click at once and tells its page by a posted message). The
// edit is kept and reaches the device after the read, like any edit it did not acknowledge.
TEST(LinkOwner, AnEditMadeAsTheDeviceAnswersAgainIsKeptAndSent)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    const BYTE before = PolarityOf(rig, 0);
    const SaveQuestion question(IDC_SAVEDATA_NO);

    // Stalled until the transport has reopened and sent the identify pair again.
    rig.server->Stall(true);
    ASSERT_TRUE(PumpUntil([&] { return rig.view->GetLinkSession().IsReidentifying(Clock::Get().NowUs()); }))
        << LinkStateText(rig);
    PumpFor(300);
    // The window takes nothing from here until the click: the device's version answer waits
    // for it, posted.
    {
        CSingleLock lock(g_csComm);
        std::memset(g_szDeviceVersion, ' ', DEVICE_VERSION_LENGTH);
    }
    rig.emu.ClearRequestLog();
    rig.server->Stall(false);
    // The answer's notice waits in the window's queue (looked at, not taken): the click comes
    // before the window has taken it.
    const auto waitedFrom = std::chrono::steady_clock::now();
    MSG notice{};
    while (!PeekMessage(&notice, rig.view->GetSafeHwnd(), WM_VERSION_RECEIVED, WM_VERSION_RECEIVED, PM_NOREMOVE)) {
        ASSERT_LT(std::chrono::steady_clock::now() - waitedFrom, std::chrono::milliseconds(kWaitMs))
            << "the device never answered its identify";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        CSingleLock lock(g_csComm);
        ASSERT_EQ(std::strncmp(g_szDeviceVersion, "MPEK", 4), 0) << "the notice came before the version";
    }
    mouse::ClickCentre(Polarity(rig, 0));

    ASSERT_TRUE(PumpUntil([&] { return !WritesAfterTheLastRead(rig.emu.GetRequestLog()).empty(); }))
        << "the edit never reached the device; " << LinkStateText(rig);
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(question.Asked(), 0);
    EXPECT_NE(PolarityOf(rig, 0), before) << "the edit left the screen";
    const std::vector<std::vector<int>> edit = {{BLOCK_OUTPUT, 0, OUT_REC_LEVEL}, {9, SYS_SCENE_NAME, 0}};
    EXPECT_EQ(WritesAfterTheLastRead(rig.emu.GetRequestLog()), edit);
    EXPECT_EQ(rig.emu.GetScene(0)[size_t(OUTPUT_BLOCK_OFFSET + OUT_REC_LEVEL * RECORD_SIZE + 1)], PolarityOf(rig, 0));
    EXPECT_TRUE(rig.messages.Shown().empty());
}

namespace {

// A listening socket on a free loopback port of its own.
struct Listener {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
    // A client connection to it (established once the kernel has queued it, accepted or not).
    int Connect() const
    {
        const int c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        return connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? c : (close(c), -1);
    }
};

}  // namespace

// What the watch counts is what the kernel holds open to the port: clients queued but not yet
// accepted count, a client of another port does not, and a closed one is gone at once.
TEST(LinkOwner, TheConnectionWatchCountsTheClientsOpenToItsPortAlone)
{
    const Listener device, other;
    ASSERT_GT(device.port, 0);
    ASSERT_GT(other.port, 0);
    const ConnectionWatch watch(device.port);
    EXPECT_EQ(watch.OpenNow(), 0);
    const int first = device.Connect();
    const int second = device.Connect();
    const int elsewhere = other.Connect();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(elsewhere, 0);
    EXPECT_EQ(watch.OpenNow(), 2);
    EXPECT_TRUE(PumpUntil([&] { return watch.Most() == 2; })) << "the watch's own looks saw both";
    EXPECT_FALSE(watch.SeenTogether().empty());
    close(second);
    EXPECT_EQ(watch.OpenNow(), 1);
    close(first);
    close(elsewhere);
    EXPECT_EQ(watch.OpenNow(), 0);
}
