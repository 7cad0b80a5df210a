// The output page's strip flags and link groups on the running view against the emulator: a
// click on a strip's flag toggle reaches the device as the output's limiter record with the bit
// set in its last byte, and a link group is muted, copied and unmuted in that order on the wire.
#include "E2eRig.h"
#include "OutputPageE2e.h"

#include "AppMessages.h"
#include "CKRV330App.h"
#include "CKTV_OutData.h"
#include "COutputDlg.h"
#include "FixedField.h"
#include "Globals.h"
#include "MouseKit.h"
#include "OutputPageGlobals.h"
#include "SceneImage.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace e2e;

namespace {

// A write request in short: "level <ch> on <n>", "limit <ch> flags <hex>", "block <ch>", or
// "other" (fields: output at byte 8, record at 9, payload from 14).
std::string Describe(const Frame& f)
{
    if (f.size() < 16 || f[4] != 0xA1 || f[7] != BLOCK_OUTPUT)
        return "other";
    const int len = f[12] | (f[13] << 8);
    const std::string ch = std::to_string(f[8]);
    if (len == 296)
        return "block " + ch;
    if (len == RECORD_SIZE && f[9] == OUT_REC_LEVEL)
        return "level " + ch + " on " + std::to_string(f[14]);
    if (len == RECORD_SIZE && f[9] == OUT_REC_LIMIT)
        return "limit " + ch + " flags " + std::to_string(f[14 + 7]);
    return "other";
}

std::vector<std::string> Described(LinkRig& rig)
{
    std::vector<std::string> out;
    for (const Frame& f : rig.RequestsWithoutPolls()) {
        const std::string d = Describe(f);
        if (d != "other")
            out.push_back(d);
    }
    return out;
}

class OutputStripsE2e : public OutputPageE2e {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartConnected());
        rig.emu.ClearRequestLog();
    }
    BYTE DeviceFlagByte(int ch)
    {
        return rig.emu.GetScene(0)[BlockOffset(BLOCK_OUTPUT, ch) + OUT_REC_LIMIT * RECORD_SIZE + 7];
    }
};

TEST_F(OutputStripsE2e, FlagToggleClickReachesTheDeviceAsTheLimiterRecord)
{
    const int ch = 6;
    const BYTE before = DeviceFlagByte(ch);
    ASSERT_EQ(before & 1, 0);
    CBitButton& toggle = page->m_strip[ch].m_btnFlag[2];  // 2821: bit 0
    ASSERT_TRUE(toggle.GetStyle() & WS_VISIBLE);  // one of the strip's shown toggles
    mouse::ClickCentre(toggle);
    const std::string on = "limit 6 flags " + std::to_string(before | 1);
    ASSERT_TRUE(PumpUntil([&] { return DeviceFlagByte(ch) == (before | 1); }));
    EXPECT_EQ(Described(rig), std::vector<std::string>{on});

    rig.emu.ClearRequestLog();
    mouse::ClickCentre(toggle);
    ASSERT_TRUE(PumpUntil([&] { return DeviceFlagByte(ch) == before; }));
    EXPECT_EQ(Described(rig), std::vector<std::string>{"limit 6 flags " + std::to_string(before)});
}

// The first edit after the connect makes the live scene a custom one: the device hears its level
// record and the name "Custom" once, not once per rule that names the scene.
TEST_F(OutputStripsE2e, FirstEditAfterConnectNamesTheSceneCustomOnce)
{
    mouse::ClickCentre(page->m_strip[4].m_btnOn);
    ASSERT_TRUE(rig.WaitSettled());
    int names = 0, levels = 0;
    for (const Frame& f : rig.RequestsWithoutPolls()) {
        names += f.size() > 16 && f[4] == 0xA1 && f[7] == 0x09 && f[8] == 0x00;
        levels += Describe(f).rfind("level 4 on", 0) == 0;
    }
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(names, 1);
    EXPECT_EQ(FieldToString(rig.emu.GetScene(0).data(), 16), "Custom");
}

// Outputs 2, 6 and 7 made one group by the link dialog's masks: the device hears each member go
// off, outputs 6 and 7 take output 2's block, then each member back on.
TEST_F(OutputStripsE2e, LinkGroupIsMutedCopiedAndUnmutedInOrder)
{
    const int mask = (1 << 2) | (1 << 6) | (1 << 7);
    for (int i : {2, 6, 7})
        page->m_strip[i].m_nLinkMask = mask;
    for (int i : {2, 6, 7})
        page->GetScene()->GetOutData(i)->SetOn(1);
    ASSERT_TRUE(rig.WaitSettled());
    rig.emu.ClearRequestLog();
    page->PostMessage(WM_LINK_GROUPS_CHANGED, 2, -1);
    const std::vector<std::string> want = {"level 2 on 0", "level 6 on 0", "level 7 on 0", "block 6",
                                           "block 7",      "level 2 on 1", "level 6 on 1", "level 7 on 1"};
    ASSERT_TRUE(PumpUntil([&] { return Described(rig).size() >= want.size(); }));
    EXPECT_EQ(Described(rig), want);
    // The table holds the group's value (its lowest member), never the mask.
    for (int i : {2, 6, 7})
        EXPECT_EQ(g_nLinkGroup[i], 2) << i;
    for (int i = 0; i < 10; ++i)
        page->m_strip[i].m_nLinkMask = 1 << i;
    rig.view->RebuildLinkGroups();
}

// Leaving a group on the view's tables: the count goes down, the group is free at 0, the
// output's bit and link record go; another group or an output outside 0..9 changes nothing.
TEST_F(OutputStripsE2e, LeavingAGroupUpdatesTheViewsGroupTables)
{
    g_nLinkGroupCount[3] = 2;
    g_bLinkGroupUsed[3] = 1;
    g_nLinkGroupMask[3] = (1 << 5) | (1 << 8);
    g_LinkOfChannel[5] = {1, 3};
    g_LinkOfChannel[8] = {1, 3};
    rig.view->RemoveFromLinkGroup(5, 4);
    EXPECT_EQ(g_nLinkGroupCount[3], 1);
    EXPECT_EQ(g_bLinkGroupUsed[3], 1);
    EXPECT_EQ(g_nLinkGroupMask[3], 1 << 8);
    EXPECT_EQ(g_LinkOfChannel[5].flag, 0);
    rig.view->RemoveFromLinkGroup(8, 0);
    rig.view->RemoveFromLinkGroup(10, 4);
    EXPECT_EQ(g_nLinkGroupCount[3], 1);
    rig.view->RemoveFromLinkGroup(8, 4);
    EXPECT_EQ(g_nLinkGroupCount[3], 0);
    EXPECT_EQ(g_bLinkGroupUsed[3], 0);
    EXPECT_EQ(g_nLinkGroupMask[3], 0);
    rig.view->RemoveFromLinkGroup(8, 4);  // never below zero
    EXPECT_EQ(g_nLinkGroupCount[3], 0);
}

}  // namespace

// The strips' flag toggles follow every scene the program loads: two lit on OUT1 stay lit only
// as long as the device holds their bits. After the device has restarted fresh and the link has
// come back, the toggles are off as the device now holds them, and the pair that excludes each
// other is free again.
TEST(OutputStripsRelink, FlagTogglesShowWhatTheRestartedDeviceHolds)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    COutputDlg& page = rig.view->GetOutputPage();
    COutRoute_Dlg& strip = page.m_strip[0];
    const auto deviceFlags = [&] { return rig.emu.GetScene(0)[BlockOffset(BLOCK_OUTPUT, 0) + OUT_REC_LIMIT * RECORD_SIZE + 7]; };
    ASSERT_EQ(deviceFlags() & 0x05, 0);
    // Toggles 2 and 3 of the strip: bits 2 and 0.
    mouse::ClickCentre(strip.m_btnFlag[1]);
    mouse::ClickCentre(strip.m_btnFlag[2]);
    ASSERT_TRUE(PumpUntil([&] { return (deviceFlags() & 0x05) == 0x05; }));
    ASSERT_TRUE(rig.WaitSettled());  // the device holds what the screen shows
    ASSERT_EQ(strip.GetFlag(1), 1);
    ASSERT_EQ(strip.GetFlag(2), 1);
    ASSERT_FALSE(strip.m_btnFlag[3].IsWindowEnabled());

    LeaveTheNetwork(rig);
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && !rig.messages.Shown().empty(); }, 20000));
    rig.emu.SetStart(EEmuStart::Factory);  // restarted as it left its factory
    ASSERT_EQ(deviceFlags() & 0x05, 0);
    ComeBack(rig);
    ASSERT_TRUE(PumpUntil([&] { return rig.view->IsLinked() && g_bOnline && !rig.view->IsDeviceReadRunning(); }, 20000));
    EXPECT_EQ(strip.GetFlag(1), 0);
    EXPECT_EQ(strip.GetFlag(2), 0);
    EXPECT_TRUE(strip.m_btnFlag[3].IsWindowEnabled());
    EXPECT_EQ(g_bOutputSourceBit[0][2], 0);
    EXPECT_EQ(g_bOutputSourceBit[0][0], 0);
    // The toggles say what the device holds: a click now sets the bit again, from the
    // restarted device's byte.
    rig.emu.ClearRequestLog();
    mouse::ClickCentre(strip.m_btnFlag[2]);
    ASSERT_TRUE(PumpUntil([&] { return (deviceFlags() & 0x01) == 0x01; }));
    EXPECT_EQ(deviceFlags() & 0x04, 0);
}
