// A link that goes away under the view: the emulator closes its socket (and leaves the network,
// or stays pingable), or the USB device is pulled while nothing polls for removals. Either way
// the view hears WM_LINK_LOST, closes the link, shows the link type's connection-failure text
// once, and ends unlinked with an empty queue; over the network the watchdog connects again once
// the device is back, also after a notice the view had to refuse, and after any number of
// refused attempts, with one box for the outage.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CAdv_Seting.h"
#include "CDisplayDlg.h"
#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "FixedField.h"
#include "SceneImage.h"
#include "Globals.h"
#include "LinkState.h"
#include "MouseKit.h"
#include "SettingsStore.h"
#include "ShellGlobals.h"
#include "Texts.h"
#include "UsbInUseList.h"
#include "UsbLink.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace e2e;

TEST(LinkLoss, ClosedSocketIsReportedAndTheWatchdogReconnects)
{
    LinkRig rig(LinkRig::Door::Tcp);
    g_bChinese = 1;
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    // The device leaves the network and drops the connection.
    rig.reach.onSubnet = 0;
    rig.reach.answers = 0;
    rig.server->CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    const std::vector<ShownMessage> lost = {{g_strWifiFailCn, 2000}};
    EXPECT_EQ(rig.messages.Shown(), lost);
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_EQ(g_nLinkType, 0);
    EXPECT_EQ(g_bNetOpen, 0);
    EXPECT_EQ(g_bOnline, 0);
    EXPECT_EQ(rig.QueuedCount(), 0);
    EXPECT_FALSE(rig.view->GetNetSocket()->IsOpen());
    EXPECT_FALSE(rig.view->GetCommWorker().HasThread());
    EXPECT_TRUE(rig.view->GetNetSocket()->IsPingTimerRunning());
    EXPECT_EQ(rig.view->GetLinkIndicator().GetWindowText(), g_strNotConnectedCn);

    // Back on the network: the watchdog's next step finds it and the view connects again.
    rig.emu.ClearRequestLog();
    rig.reach.onSubnet = 1;
    rig.reach.answers = 1;
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(rig.server->GetAcceptCount(), 2);
    EXPECT_EQ(g_nLinkType, 2);
    ExpectConnectSequence(rig);
    EXPECT_EQ(rig.messages.Shown(), lost);
    EXPECT_EQ(rig.reach.foreignAddresses, 0);
}

// A linked device needs no watchdog; the loss of its link, told in a box whose message loop runs
// meanwhile, starts the watchdog again and leaves it running until the device is back.
TEST(LinkLoss, ALostLinkLeavesTheWatchdogRunningUntilTheDeviceIsBack)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.messages.RunBoxes();
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_FALSE(rig.view->GetNetSocket()->IsPingTimerRunning()) << "a linked device needs no watchdog";

    // Off the network for a while.
    rig.reach.onSubnet = 0;
    rig.server->CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    ASSERT_FALSE(rig.view->IsLinked());
    ASSERT_TRUE(rig.view->GetNetSocket()->IsPingTimerRunning());
    PumpFor(200);
    EXPECT_TRUE(rig.view->GetNetSocket()->IsPingTimerRunning());

    rig.emu.ClearRequestLog();
    rig.reach.onSubnet = 1;
    ASSERT_TRUE(rig.WaitConnected()) << "the watchdog linked the device again";
    EXPECT_EQ(rig.server->GetAcceptCount(), 2);
}

// The device stops taking connections but still answers a ping, as a restarting processor does
// before its server listens again, or the program starts before its device. The box of the
// failure runs its own message loop for its 2 s as the real one does. Whenever the device takes
// connections again (while the box shows, after it closed, after several watchdog periods), the
// watchdog's next step links it with no click; the refused attempts before add no box.
TEST(LinkLoss, DeviceStillAnsweringAPingIsLinkedAgainWithoutAClick)
{
    // How soon the watchdog tries again is its pace, which NetWatchdogTest holds to the
    // millisecond on a program clock of its own; the time from the device listening again to
    // the link, the read included, is recorded here as a figure, not bounded (a loaded machine
    // stretches the read, not the pace).
    const struct {
        const char* name;
        int backAfterBoxMs;  // the server listens again this long after the first box showed
        bool startedBeforeDevice;
    } cases[] = {
        {"back while the box shows", 500, false},
        {"back after the box closed", 3000, false},
        {"back after several watchdog periods", 6000, false},
        {"the program started before the device", 3000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(LinkRig::Door::Tcp);
        const int port = g_nDevicePort;
        QElapsedTimer sinceBack;
        QTimer restart;  // goes before the rig it starts
        restart.setSingleShot(true);
        QObject::connect(&restart, &QTimer::timeout, [&] {
            rig.emu.ClearRequestLog();
            EXPECT_TRUE(rig.server->Start(port));
            sinceBack.start();
        });
        rig.messages.RunBoxes([&](const ShownMessage&) {
            if (!rig.server->IsRunning() && !restart.isActive())
                restart.start(c.backAfterBoxMs);
        });
        if (c.startedBeforeDevice) {
            rig.server->Stop();
            rig.Start();
        } else {
            rig.Start();
            ASSERT_TRUE(rig.WaitConnected());
            rig.server->Stop();
        }
        ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
        ASSERT_TRUE(rig.WaitConnected());
        const int linkedAfterMs = int(sinceBack.elapsed());
        RecordProperty(std::string("linked_ms_after_listening_") + std::to_string(c.backAfterBoxMs) +
                           (c.startedBeforeDevice ? "_started_before" : ""),
                       linkedAfterMs);
        EXPECT_TRUE(sinceBack.isValid()) << "linked before the device listened again";
        EXPECT_EQ(rig.server->GetAcceptCount(), 1) << "one connect after the device came back";
        EXPECT_EQ(g_nLinkType, 2);
        ExpectConnectSequence(rig);
        const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
        EXPECT_EQ(rig.messages.Shown(), oneBox);
        EXPECT_EQ(rig.reach.foreignAddresses, 0);
    }
}

namespace {

int CountOf(const std::vector<Frame>& log, const Frame& frame)
{
    return int(std::count(log.begin(), log.end(), frame));
}

bool LooksLinked(CKRV330View& view)
{
    return view.GetLinkIndicator().GetWindowText() == g_strConnectedEn ||
           view.GetLinkIndicator().GetWindowText() == g_strConnectedCn;
}

// A device that takes every connection but never answers usably: it answers nothing, or
// garbage, or answers the identify pair and then fails every read (by silence, garbage or by
// dropping the connection).
struct OutageFault {
    const char* name;
    std::function<void(CDeviceEmulator&, bool)> set;
};

const OutageFault kOutageFaults[] = {
    {"Silence", [](CDeviceEmulator& emu, bool on) { emu.DropReplies(on ? 1000000 : 0); }},
    {"Garbage", [](CDeviceEmulator& emu, bool on) { emu.CorruptNextReplies(on ? 1000000 : 0); }},
    {"SilenceAfterTheVersion",
     [](CDeviceEmulator& emu, bool on) {
         emu.SetFaultAfterIdentify(on ? EEmuAfterIdentify::Drop : EEmuAfterIdentify::Answer);
     }},
    {"GarbageAfterTheVersion",
     [](CDeviceEmulator& emu, bool on) {
         emu.SetFaultAfterIdentify(on ? EEmuAfterIdentify::Corrupt : EEmuAfterIdentify::Answer);
     }},
    {"DroppedConnectionAfterTheVersion",
     [](CDeviceEmulator& emu, bool on) {
         emu.SetFaultAfterIdentify(on ? EEmuAfterIdentify::Disconnect : EEmuAfterIdentify::Answer);
     }},
};

class LinkLossOutage : public ::testing::TestWithParam<OutageFault> {};

}  // namespace

// The link is lost, the watchdog connects again, the link is lost again, and so on: one box for
// all of it, and after it the watchdog's attempts never take the window (no transfer popup).
// Once a read has been completed the outage is over, and the next one is told again.
TEST_P(LinkLossOutage, OneBoxAndAFreeWindowForTheWholeOutage)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.messages.RunBoxes();
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    rig.emu.ClearRequestLog();
    GetParam().set(rig.emu, true);
    bool windowTakenAfterTheBox = false;
    // Three whole connects after the first loss, each of which began with the identify pair.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!rig.messages.Shown().empty() && !rig.view->IsWindowEnabled())
                windowTakenAfterTheBox = true;
            return CountOf(rig.emu.GetRequestLog(), HandshakeFrame()) >= 3;
        },
        120000));
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 60000));
    const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), oneBox);
    EXPECT_FALSE(windowTakenAfterTheBox) << "a watchdog attempt after the box disabled the window";
    EXPECT_EQ(g_bOnline, 0);

    GetParam().set(rig.emu, false);
    rig.emu.ClearRequestLog();
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(rig.messages.Shown(), oneBox);

    rig.server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return rig.messages.Shown().size() == 2; }, 60000))
        << "a new outage after the device answered is told again";
    EXPECT_EQ(rig.reach.foreignAddresses, 0);
}

INSTANTIATE_TEST_SUITE_P(LinkLoss, LinkLossOutage, ::testing::ValuesIn(kOutageFaults),
                         [](const ::testing::TestParamInfo<OutageFault>& info) { return info.param.name; });

// A device that answers the identify pair and then fails every read is linked again and again by
// the watchdog; while it is, the linked look offers Disconnect, and a click on it is taken at
// once: no transfer popup holds the window.
TEST(LinkLoss, DisconnectIsTakenAtOnceWhileTheWatchdogsAttemptsFail)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.messages.RunBoxes();
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    rig.emu.SetFaultAfterIdentify(EEmuAfterIdentify::Drop);
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }, 60000));
    // The watchdog's next attempt: identified, reading (and failing to).
    ASSERT_TRUE(PumpUntil([&] { return rig.view->IsLinked() && LooksLinked(*rig.view); }, 60000));
    EXPECT_EQ(g_bTransferBusy, 1) << "the attempt's read runs";
    EXPECT_TRUE(rig.view->IsWindowEnabled());

    // As the desktop delivers a click: a disabled window takes none.
    mouse::ClickCentre(rig.view->GetConnectButton());
    EXPECT_FALSE(rig.view->IsLinked()) << "the click was not taken";
    ASSERT_TRUE(PumpUntil([&] { return g_nLinkType == 0; })) << "closed once the disconnect's pause is over";
    EXPECT_FALSE(LooksLinked(*rig.view));
    const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), oneBox);
}

// A Disconnect click that meets the worker's own loss report (the worker gave the link up, its
// notice not yet handled) stays a disconnect: the watchdog must not link the device again by
// itself, as it would after a loss, because the user asked for no link.
TEST(LinkLoss, DisconnectThatMeetsTheWorkersLossReportStaysDisconnected)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.messages.RunBoxes();
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    const int accepted = rig.server->GetAcceptCount();

    // What the worker does when it gives a link up, just before the click is handled.
    rig.view->GetNetSocket()->m_bReachable = 0;
    ASSERT_TRUE(rig.view->PostMessage(WM_LINK_LOST, 0, 0));
    mouse::ClickCentre(rig.view->GetConnectButton());
    ASSERT_FALSE(rig.view->IsLinked());

    // Several watchdog steps later: still disconnected, no new connection, no box.
    const int checks = rig.reach.subnetChecks.load();
    ASSERT_TRUE(PumpUntil([&] { return rig.reach.subnetChecks.load() >= checks + 4 || rig.view->IsLinked(); }, 60000));
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_EQ(g_nLinkType, 0);
    EXPECT_EQ(rig.server->GetAcceptCount(), accepted);
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// A device whose every answer comes after the receive time-out never looks linked: each connect
// fails at its identify pair (one box for them all) and the watchdog tries again; nothing but
// the handshake is ever sent, so the program's start values are never taken for the device's.
// Once the device answers in time, the next attempt links it.
TEST(LinkLoss, DeviceAnsweringAfterTheTimeOutNeverLooksLinked)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.emu.SetReplyDelayMs(1500);
    rig.Start();
    bool lookedLinked = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            lookedLinked = lookedLinked || LooksLinked(*rig.view) || g_bOnline;
            return rig.server->GetAcceptCount() >= 3;
        },
        60000));
    EXPECT_FALSE(lookedLinked);
    EXPECT_TRUE(rig.view->GetLinkIndicator().IsBlinking());
    const std::vector<Frame> log = rig.emu.GetRequestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(CountOf(log, HandshakeFrame()), int(log.size())) << "only the handshake goes out";
    const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), oneBox);

    // The device answers in time from a moment between two attempts: the window thread, which
    // queues an attempt's identify pair, is not running while the test changes the device, so
    // the next attempt is the first to meet the prompt device. (Changed while an attempt was
    // still to send its pair, that attempt linked at once and never looked unlinked.)
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }));
    rig.emu.ClearRequestLog();
    rig.emu.SetReplyDelayMs(0);
    ASSERT_TRUE(rig.WaitConnected());
    ExpectConnectSequence(rig);
    EXPECT_EQ(rig.messages.Shown(), oneBox);
}

// An address applied in the Device Address dialog while linked is for the next connect: when the
// linked device goes away, the link's silent reconnect tries only the device it identified, and
// the device at the new address is first reached by a whole connect (identify pair, version,
// full read) once the link has been given up and the watchdog connects.
TEST(LinkLoss, AnAddressAppliedWhileLinkedIsTakenOnlyByTheNextWholeConnect)
{
    LinkRig rig(LinkRig::Door::Tcp);
    // The second device: the same live scene as the first but for output 4's gain (400).
    CDeviceEmulator second;
    std::vector<BYTE> live = rig.emu.GetScene(0);
    live[BlockOffset(BLOCK_OUTPUT, 4) + OUT_REC_LEVEL * RECORD_SIZE + 2] = 0x90;
    live[BlockOffset(BLOCK_OUTPUT, 4) + OUT_REC_LEVEL * RECORD_SIZE + 3] = 0x01;
    ASSERT_TRUE(second.SetScene(0, live));
    CEmuTcpServer secondServer(second);
    ASSERT_TRUE(secondServer.Start(0));
    rig.messages.RunBoxes();
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    CAdv_Seting dlg(rig.view.get());
    dlg.m_pScene = rig.scene.get();
    ASSERT_TRUE(dlg.Create(IDD_ADV_SETING, rig.view.get()));
    dlg.m_editPort.SetWindowText(std::to_string(secondServer.GetPort()));
    dlg.m_editPort.SetModify(TRUE);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ADV_PORT), EN_CHANGE), 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ADV_APPLY), 0), 0);
    ASSERT_EQ(g_nDevicePort, secondServer.GetPort());
    dlg.DestroyWindow();
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(second.GetRequestCount(), 0u) << "the open link stays with its device";

    // What reaches the second device: the identify pair first, then the whole read.
    const std::vector<Frame> expected = ExpectedConnectRequests();
    auto sentToSecond = [&] {
        std::vector<Frame> sent;
        for (const Frame& f : second.GetRequestLog())
            if (f != PollFrame())
                sent.push_back(f);
        return sent;
    };
    rig.server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return second.GetRequestCount() > 0; }, 60000));
    EXPECT_EQ(ToHex(second.GetRequestLog().front()), ToHex(HandshakeFrame())) << "reached without the identify pair";
    ASSERT_TRUE(PumpUntil(
        [&] { return rig.view->IsLinked() && g_bOnline && sentToSecond().size() >= expected.size(); }, 60000));
    const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), oneBox) << "the first device's loss";
    const std::vector<Frame> sent = sentToSecond();
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ToHex(sent[i]), ToHex(expected[i])) << "request " << i;
    // The window shows the second device's scene.
    EXPECT_EQ(rig.scene->GetOutData(4)->GetGain(), 0x190);
    EXPECT_EQ(rig.reach.foreignAddresses, 0);
}

// The watchdog's attempts add no box to an outage already told, but a click on Connect is
// answered every time.
TEST(LinkLoss, AClickDuringAnOutageIsAnsweredAfterTheWatchdogsBox)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.server->Stop();  // pingable, but nothing listens
    rig.Start();
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    // Two more tries (each looks at the subnet in its step and in its connect; the refusals
    // answer for the device, so they need no ping).
    const int checks = rig.reach.subnetChecks;
    ASSERT_TRUE(PumpUntil([&] { return rig.reach.subnetChecks >= checks + 4; })) << "the watchdog gave up";
    EXPECT_EQ(rig.messages.Shown().size(), 1u);

    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), 0);
    const std::vector<ShownMessage> twoBoxes = {{"Connection failure!", 2000}, {"Connection failure!", 2000}};
    // The connect runs off the window's thread; its failure is told when it comes.
    ASSERT_TRUE(PumpUntil([&] { return rig.messages.Shown().size() >= 2; }));
    EXPECT_EQ(rig.messages.Shown(), twoBoxes);
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_EQ(g_nLinkType, 0);
}

// A network update waiting for its device leaves the link type set with nothing open, and the
// view refuses the watchdog's notice then. The watchdog is asked to tell again, so once the type
// is cleared (the wait given up) the view connects on its own.
TEST(LinkLoss, NoticeRefusedWhileALinkTypeIsSetIsToldAgain)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.reach.answers = 0;  // nothing to find at start
    rig.Start();
    g_nLinkType = 2;
    rig.reach.answers = 1;
    ASSERT_TRUE(PumpUntil([&] { return rig.view->GetNetSocket()->m_bReachable.load() != 0; }));
    const int pings = rig.reach.pings;
    ASSERT_TRUE(PumpUntil([&] { return rig.reach.pings > pings; })) << "the refused notice was not told again";
    EXPECT_FALSE(rig.view->IsLinked());

    g_nLinkType = 0;
    ASSERT_TRUE(rig.WaitConnected());
    ExpectConnectSequence(rig);
    EXPECT_TRUE(rig.messages.Shown().empty());
}

TEST(LinkLoss, PulledUsbDeviceIsReportedAsALostLink)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    // No removal notice: the worker's failed read alone must end the link.
    rig.view->StopHotplugPolling();
    const std::string path = rig.hid->GetPath();

    rig.hid->Unplug();
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    const std::vector<ShownMessage> lost = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), lost);
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_EQ(g_nLinkType, 0);
    EXPECT_EQ(g_bUsbOpen, 0);
    EXPECT_EQ(rig.QueuedCount(), 0);
    EXPECT_EQ(rig.backend.GetOpenCount(), 0);
    EXPECT_FALSE(SettingsStore::HasValue(g_pszUsbKey, path));
    EXPECT_FALSE(rig.view->GetCommWorker().HasThread());
    EXPECT_TRUE(rig.view->GetLinkIndicator().IsBlinking());
}

TEST(LinkLoss, LostLinkNoticeAfterADisconnectIsIgnored)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), 0);
    ASSERT_FALSE(rig.view->IsLinked());
    rig.view->SendMessage(WM_LINK_LOST, 0, 0);
    // The disconnect's pause ends with the link closed.
    ASSERT_TRUE(PumpUntil([&] { return g_nLinkType == 0; }));
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// Every way a link closes leaves the form as after start-up: no transfer popup (the view usable
// again), the hidden bar at 0, the scene name gone from field 1002 and button 2770.
TEST(LinkLoss, EveryCloseResetsTheFormAndHidesTheTransferPopup)
{
    enum class Close { Removal, Button, NetLoss };
    const struct {
        const char* name;
        LinkRig::Door door;
        Close how;
    } cases[] = {
        {"removal of the open device", LinkRig::Door::Usb, Close::Removal},
        {"connect button", LinkRig::Door::Usb, Close::Button},
        {"network link lost", LinkRig::Door::Tcp, Close::NetLoss},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(c.door);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(g_pDisplayDlg);
        CKRV330View& view = *rig.view;
        view.GetViewProgress().SetRange(0, 10);
        view.GetViewProgress().SetPos(7);
        view.GetSceneNameEdit().SetWindowText("Hall");
        view.GetSceneNameButton().SetWindowText("Hall");
        view.GetSceneNameButton().SetCheck(TRUE);
        view.ShowTransferPopup(0);
        ASSERT_TRUE(g_pDisplayDlg->IsWindowVisible());
        ASSERT_FALSE(view.IsWindowEnabled());

        switch (c.how) {
        case Close::Removal:
            rig.hid->Unplug();
            ASSERT_TRUE(PumpUntil([&] { return !view.IsLinked(); }));
            break;
        case Close::Button:
            view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), 0);
            // The link closes once the disconnect's pause is over.
            ASSERT_TRUE(PumpUntil([&] { return g_nLinkType == 0; }));
            break;
        case Close::NetLoss:
            rig.reach.onSubnet = 0;
            rig.reach.answers = 0;
            rig.server->CloseClient();
            ASSERT_TRUE(PumpUntil([&] { return !view.IsLinked(); }));
            break;
        }
        EXPECT_FALSE(view.IsLinked());
        EXPECT_FALSE(g_pDisplayDlg->IsWindowVisible());
        EXPECT_TRUE(view.IsWindowEnabled());
        EXPECT_EQ(view.GetViewProgress().GetPos(), 0);
        EXPECT_EQ(view.GetSceneNameEdit().GetWindowText(), CString());
        EXPECT_EQ(view.GetSceneNameButton().GetWindowText(), CString());
        EXPECT_FALSE(view.GetSceneNameButton().GetCheck());
        EXPECT_EQ(g_nLinkType, 0);
    }
}

// A Disconnect the user chose holds until the user connects, whatever the watchdog was left
// with: here the wish for a link the program had before (with it every step would ping and ask
// the view to connect).
TEST(LinkLoss, ADisconnectHoldsAgainstALeftoverRequestToTryAgain)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    const int accepted = rig.server->GetAcceptCount();
    rig.view->GetNetSocket()->SetAutoConnect(true);

    mouse::ClickCentre(rig.view->GetConnectButton());
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && g_nLinkType == 0; }));
    const int checks = rig.reach.subnetChecks.load();
    ASSERT_TRUE(PumpUntil([&] { return rig.reach.subnetChecks.load() >= checks + 4 || rig.view->IsLinked(); }, 60000));
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_EQ(rig.server->GetAcceptCount(), accepted) << "no connection without a click";

    // The user connects: linked again.
    mouse::ClickCentre(rig.view->GetConnectButton());
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(rig.server->GetAcceptCount(), accepted + 1);
}

// Disconnect gives the window back at once: the click's handler returns before the link's
// pause is over and the link closes, and the link then closes by itself.
TEST(LinkLoss, DisconnectReturnsBeforeItsPauseAndTheLinkClosesAfter)
{
    const struct {
        const char* name;
        LinkRig::Door door;
    } cases[] = {{"network", LinkRig::Door::Tcp}, {"USB", LinkRig::Door::Usb}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(c.door);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        if (rig.server) {
            ASSERT_TRUE(rig.view->GetNetSocket()->IsOpen());
        }
        mouse::ClickCentre(rig.view->GetConnectButton());
        EXPECT_FALSE(rig.view->IsLinked());
        EXPECT_NE(g_nLinkType, 0) << "the handler returned before the pause was over";
        EXPECT_EQ(rig.view->GetLinkIndicator().GetWindowText(), g_bChinese ? g_strNotConnectedCn : g_strNotConnectedEn)
            << "it looks unlinked at once";
        ASSERT_TRUE(PumpUntil([&] { return g_nLinkType == 0; }));
        if (rig.server) {
            EXPECT_FALSE(rig.view->GetNetSocket()->IsOpen());
        } else {
            EXPECT_EQ(rig.backend.GetOpenCount(), 0);
        }
        EXPECT_TRUE(rig.messages.Shown().empty());
    }
}

// A stored scene recalled, then edited (the device's live name becomes "Custom" while it still
// reports the stored scene in use): after a loss and the relink, the name box shows the live
// name the device reported, not the stored scene's.
TEST(LinkLoss, TheRelinkShowsTheLiveNameTheDeviceReported)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    rig.view->RecallScene(3);
    ASSERT_TRUE(rig.WaitSettled());
    const CString stored = rig.view->GetSceneNameButton().GetWindowText();
    ASSERT_NE(stored, g_strCustomName);
    mouse::ClickCentre(rig.view->GetOutputPage().m_strip[0].m_btnPolarity);
    ASSERT_TRUE(PumpUntil([&] { return rig.view->GetSceneNameButton().GetWindowText() == g_strCustomName; }));
    ASSERT_TRUE(rig.WaitSettled());

    rig.reach.onSubnet = 0;
    rig.reach.answers = 0;
    rig.server->CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000));
    rig.emu.ClearRequestLog();
    rig.reach.onSubnet = 1;
    rig.reach.answers = 1;
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), g_strCustomName) << "not " << stored;
}

namespace {

// Counts the times a window is put on the screen, however briefly.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* w) : m_widget(w) { w->installEventFilter(this); }
    ~ShowCounter() override { m_widget->removeEventFilter(this); }
    int Count() const { return m_nShown; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_widget && e->type() == QEvent::Show)
            ++m_nShown;
        return false;
    }

private:
    QWidget* m_widget;
    int m_nShown = 0;
};

}  // namespace

// The device stalls for less than the loss's limit while the user clicks two polarities: the
// transport reopens its connection under the stall and the link meets the device again. Nothing
// of it shows: no box, and no transfer popup over the read that meets the device again, which
// the program ran by itself (however long it takes: the popup is counted whenever it shows).
TEST(LinkLoss, AStallShorterThanTheLossLimitShowsNothing)
{
    for (const int stallMs : {4600, 8000}) {
        SCOPED_TRACE(stallMs);
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Tcp);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        ASSERT_NE(g_pDisplayDlg, nullptr);
        const ShowCounter popup(g_pDisplayDlg->GetWidget());
        const unsigned connection = rig.view->GetLinkSession().Connection();
        const BYTE out1 = PolarityOf(rig, 0);
        const BYTE out2 = PolarityOf(rig, 1);

        rig.server->Stall(true);
        mouse::ClickCentre(Polarity(rig, 0));
        PumpFor(stallMs / 2);
        mouse::ClickCentre(Polarity(rig, 1));
        PumpFor(stallMs / 2);
        rig.server->Stall(false);
        ASSERT_TRUE(PumpUntil([&] {
            return rig.view->GetLinkSession().Connection() != connection && rig.view->IsLinked() && g_bOnline &&
                   !rig.view->IsDeviceReadRunning();
        })) << LinkStateText(rig);
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_NE(PolarityOf(rig, 0), out1);
        EXPECT_NE(PolarityOf(rig, 1), out2);
        EXPECT_EQ(popup.Count(), 0) << "the transfer popup showed";
        EXPECT_TRUE(rig.messages.Shown().empty()) << "a box: " << rig.messages.Shown().front().text;
    }
}
