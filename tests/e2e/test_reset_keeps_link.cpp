// A factory reset on a device that keeps its link (no restart, as a serial device or an older
// firmware may): once the device answers on, the program treats the link as before the reset:
// a short break is bridged without a new connect, and a real outage is told.
#include "E2eRig.h"

#include "CDialog.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "ShellGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace e2e;

namespace {

void FactoryResetByTheMenu(CKRV330View& view)
{
    // OK pressed: the warning opens on Cancel, so Enter alone resets nothing.
    ModalAnswer<> answer([](CDialog& dlg) { dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK); });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FACTORY_RESET, 0), 0);
    EXPECT_TRUE(answer.Seen());
}

}  // namespace

TEST(ResetKeepsLink, AfterTheDeviceAnswersOnBreaksAreBridgedAndOutagesTold)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.emu.SetRestartOnFactoryReset(false);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    // Each reset is answered on: the view sees the answers on its short timer.
    auto resetAnsweredOn = [&] {
        rig.emu.ClearRequestLog();
        FactoryResetByTheMenu(*rig.view);
        const Frame reset = CommandFrame(SYS_FACTORY_RESET);
        return PumpUntil([&] {
            const std::vector<Frame> log = rig.emu.GetRequestLog();
            const auto at = std::find(log.begin(), log.end(), reset);
            return at != log.end() && std::count(at, log.end(), PollFrame()) >= 2;
        }) && (PumpFor(2 * RESET_WAIT_TICK_MS), rig.view->IsLinked());
    };

    // A real outage after the reset: told.
    ASSERT_TRUE(resetAnsweredOn());
    rig.reach.onSubnet = 0;
    rig.reach.answers = 0;
    rig.server->CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000));
    PumpFor(100);
    const std::vector<ShownMessage> told = {{"Connection failure!", 2000}};
    EXPECT_EQ(rig.messages.Shown(), told);
    rig.reach.onSubnet = 1;
    rig.reach.answers = 1;
    ASSERT_TRUE(rig.WaitConnected());
    rig.messages.Clear();

    // A break the device comes back from at once, after another reset: the link reconnects by
    // itself, with no box; the new connection identifies the device and reads it again.
    ASSERT_TRUE(resetAnsweredOn());
    const int accepted = rig.server->GetAcceptCount();
    rig.emu.ClearRequestLog();
    rig.server->CloseClient();
    ASSERT_TRUE(PumpUntil(
        [&] { return rig.server->GetAcceptCount() == accepted + 1 && rig.emu.GetRequestLog().size() >= 2; }));
    ASSERT_TRUE(rig.WaitConnected());
    const std::vector<Frame> log = rig.emu.GetRequestLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), HandshakeFrame()), 1) << "identified once on the new connection";
    EXPECT_TRUE(rig.messages.Shown().empty());
}
