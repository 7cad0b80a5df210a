// A link that goes away under the view: the emulator closes its socket (and leaves the network,
// or stays pingable), or the USB device is pulled while nothing polls for removals. Either way
// the view hears WM_LINK_LOST, closes the link, shows the link type's connection-failure text
// once, and ends unlinked with an empty queue; over the network the watchdog connects again once
// the device is back, also after a notice the view had to refuse, and after any number of
// refused attempts, with one box for the outage.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CDisplayDlg.h"
#include "Globals.h"
#include "LinkState.h"
#include "SettingsStore.h"
#include "Texts.h"
#include "UsbInUseList.h"
#include "UsbLink.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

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

// The device stops taking connections but still answers a ping, as a restarting processor does
// before its server listens again, or the program starts before its device. The box of the
// failure runs its own message loop for its 2 s as the real one does. Whenever the device takes
// connections again (while the box shows, after it closed, after several watchdog periods), the
// watchdog's next step links it with no click; the refused attempts before add no box.
TEST(LinkLoss, DeviceStillAnsweringAPingIsLinkedAgainWithoutAClick)
{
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
        RecordProperty(std::string("linked_ms_after_listening_") + std::to_string(c.backAfterBoxMs) +
                           (c.startedBeforeDevice ? "_started_before" : ""),
                       int(sinceBack.elapsed()));
        EXPECT_EQ(rig.server->GetAcceptCount(), 1) << "one connect after the device came back";
        EXPECT_EQ(g_nLinkType, 2);
        ExpectConnectSequence(rig);
        const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
        EXPECT_EQ(rig.messages.Shown(), oneBox);
        EXPECT_EQ(rig.reach.foreignAddresses, 0);
    }
}

namespace {

// A device that takes every connection but never answers sensibly is lost again after each
// connect, and the watchdog connects again after each loss: one box for all of it. Once the
// device answers, the outage is over, and the next one is told again.
void ExpectOneBoxWhileTheDeviceAnswersNothingUsable(const std::function<void(CDeviceEmulator&, bool)>& setFault)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.messages.RunBoxes();
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    setFault(rig.emu, true);
    // Lost, connected again, lost again, connected again and lost once more.
    ASSERT_TRUE(PumpUntil([&] { return rig.server->GetAcceptCount() >= 3; }, 90000));
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 60000));
    const std::vector<ShownMessage> oneBox = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), oneBox);

    setFault(rig.emu, false);
    rig.emu.ClearRequestLog();
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(rig.messages.Shown(), oneBox);

    rig.server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return rig.messages.Shown().size() == 2; }, 60000))
        << "a new outage after the device answered is told again";
    EXPECT_EQ(rig.reach.foreignAddresses, 0);
}

}  // namespace

TEST(LinkLoss, DeviceThatAnswersNothingGetsOneBoxForItsOutage)
{
    ExpectOneBoxWhileTheDeviceAnswersNothingUsable(
        [](CDeviceEmulator& emu, bool on) { emu.DropReplies(on ? 1000000 : 0); });
}

TEST(LinkLoss, DeviceThatAnswersGarbageGetsOneBoxForItsOutage)
{
    ExpectOneBoxWhileTheDeviceAnswersNothingUsable(
        [](CDeviceEmulator& emu, bool on) { emu.CorruptNextReplies(on ? 1000000 : 0); });
}

// The watchdog's attempts add no box to an outage already told, but a click on Connect is
// answered every time.
TEST(LinkLoss, AClickDuringAnOutageIsAnsweredAfterTheWatchdogsBox)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.server->Stop();  // pingable, but nothing listens
    rig.Start();
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    const int pings = rig.reach.pings;
    ASSERT_TRUE(PumpUntil([&] { return rig.reach.pings >= pings + 2; })) << "the watchdog gave up";
    EXPECT_EQ(rig.messages.Shown().size(), 1u);

    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), 0);
    const std::vector<ShownMessage> twoBoxes = {{"Connection failure!", 2000}, {"Connection failure!", 2000}};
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
    EXPECT_TRUE(rig.messages.Shown().empty());
    EXPECT_EQ(g_nLinkType, 0);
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
