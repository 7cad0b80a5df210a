// The output page's strip messages, stereo pairs and link groups in windows, without the device:
// the strips' flag toggles set the flag byte of the live output block and stamp the limiter
// record, a pair's second output follows the first, a group is muted around the copy of one
// output's settings with its level records queued in order, and a pair leaves the groups its
// outputs were in without joining anyone else's. Also where the pointer goes after a key step.
#include "../controls/ControlTestKit.h"
#include "../pages/PageHostRecorder.h"
#include "OutputPageRig.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CSendData.h"
#include "COutputDlg.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "OutputPageGlobals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"
#include "SpeakerTypeMenus.h"
#include "Sync.h"
#include "WinApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the page asks of the view, in one log so that the order shows.
class GroupHost : public PageHostRecorder {
public:
    std::vector<std::string> log;
    int mixMemory = 100;
    BOOL geq = FALSE;

    void CopyOutputSettings(int s, int d) override { log.push_back("copy " + std::to_string(s) + ">" + std::to_string(d)); }
    void CopyOutputForSpeakerType(int s, int d) override
    {
        log.push_back("type copy " + std::to_string(s) + ">" + std::to_string(d));
    }
    void AddSendData(std::unique_ptr<CSendData> p) override
    {
        // Level record frame: output at byte 8, record at 9, payload from 14 (on state first).
        const BYTE* f = p->GetData();
        log.push_back("level " + std::to_string(f[8]) + " rec " + std::to_string(f[9]) + " on " + std::to_string(f[14]));
    }
    void RemoveFromLinkGroup(int nCh, int nGroup) override
    {
        log.push_back("leave " + std::to_string(nCh) + " from " + std::to_string(nGroup));
    }
    int GetMixMemory(int, int) const override { return mixMemory; }
    BOOL GetEqModeCheck() const override { return geq; }
};

BYTE& FlagByte(int ch) { return g_Scene[BlockOffset(BLOCK_OUTPUT, ch) + OUT_REC_LIMIT * RECORD_SIZE + 7]; }
BYTE& GroupByte(int ch) { return g_Scene[BlockOffset(BLOCK_OUTPUT, ch) + OUT_REC_LIMIT * RECORD_SIZE + 6]; }

class StripGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bLRLink = 0;
        Reset();
        ASSERT_TRUE(rig.Make(&host, Reset));
    }
    void TearDown() override
    {
        rig.Release();
        Reset();
        g_bLRLink = 0;
    }
    static void Reset()
    {
        for (int i = 0; i < 10; ++i) {
            g_nLinkGroup[i] = i;
            g_bStereoPair[i] = 0;
            g_nLinkMark[i] = 0;
            FlagByte(i) = 0;
            GroupByte(i) = 0;
            for (int& b : g_bOutputSourceBit[i])
                b = 0;
        }
    }
    CKTV_OutData* Out(int ch) { return scene.GetOutData(ch); }
    // The outputs' speaker types, and the car picture shown from them.
    void UseSpeakerTypes(const int (&types)[10])
    {
        ResetSpeakerTypes();
        for (int ch = 0; ch < 10; ++ch)
            SpeakerTypeOf(g_bySpeakerType, ch) = BYTE(types[ch]);
        ApplyChannelSpeakerTypes();
        page->RefreshPositions();
    }
    void Post(UINT message, WPARAM w, LPARAM l)
    {
        page->PostMessage(message, w, l);
        Pump();
    }

    GroupHost host;
    OutputPageRig rig;
    CKTV_Data& scene = rig.scene;
    std::unique_ptr<COutputDlg>& page = rig.page;
};

// The shown third toggle (2821, bit 0) and the hidden fourth (2822, bit 4) exclude each other
// for clicks, but a device may hold both bits: the third then shows its bit on, as for bit 0
// alone, and stays usable. Only the fourth alone, which no toggle shows, leaves it dim, whether
// the strip read it so or a click on the third left it so.
TEST_F(StripGroupTest, TheThirdToggleShowsTheBitTheDeviceHoldsBesideTheFourth)
{
    auto picture = [](UINT id) {
        CBitmap bmp;
        EXPECT_TRUE(bmp.LoadBitmap(id));
        return bmp.GetImage() ? bmp.GetImage()->convertToFormat(QImage::Format_RGB32) : QImage();
    };
    const QImage on = picture(855), off = picture(854), dim = picture(1048);
    const struct {
        int bit0, bit4;
        const QImage& shown;
        bool enabled;
    } cases[] = {
        {0, 0, off, true}, {1, 0, on, true}, {0, 1, dim, false}, {1, 1, on, true},
    };
    const int ch = 4;
    COutRoute_Dlg& strip = page->m_strip[ch];
    CBitButton& third = strip.m_btnFlag[2];
    ASSERT_TRUE(third.GetStyle() & WS_VISIBLE);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bit 0: " << c.bit0 << ", bit 4: " << c.bit4);
        g_bOutputSourceBit[ch][0] = c.bit0;
        g_bOutputSourceBit[ch][4] = c.bit4;
        page->ShowStripFlags();
        Pump();
        EXPECT_EQ(strip.GetFlag(2), c.bit0);
        EXPECT_EQ(bool(third.IsWindowEnabled()), c.enabled);
        EXPECT_EQ(GrabOf(third).convertToFormat(QImage::Format_RGB32), c.shown);
    }
    // Both held: a click on the third turns its bit off, the fourth's stays; the third then
    // shows what a read of the same bits shows (dim), not off and usable.
    strip.SendMessage(WM_COMMAND, MAKEWPARAM(2821, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(g_bOutputSourceBit[ch][0], 0);
    EXPECT_EQ(g_bOutputSourceBit[ch][4], 1);
    const bool clickedEnabled = third.IsWindowEnabled();
    const QImage clicked = GrabOf(third).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(clickedEnabled);
    EXPECT_EQ(clicked, dim);
    page->ShowStripFlags();
    Pump();
    EXPECT_EQ(bool(third.IsWindowEnabled()), clickedEnabled) << "a read of the same bits shows it otherwise";
    EXPECT_EQ(GrabOf(third).convertToFormat(QImage::Format_RGB32), clicked);
}

// Each flag toggle of a strip, clicked twice: the bit goes on and off in the live flag byte and
// the limiter record is stamped each time, nothing else of the byte or of another output moves.
TEST_F(StripGroupTest, StripFlagTogglesSetAndClearTheirBitOfTheFlagByte)
{
    struct Case {
        UINT toggle;
        int bit;
    };
    const Case cases[] = {{2819, 1}, {2820, 2}, {2821, 0}, {2822, 4}};
    const int ch = 3;
    FlagByte(ch) = 0x40;  // a bit the toggles do not own stays as the device left it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        for (int state : {1, 0}) {
            scene.ClearAllModified(0);
            page->m_strip[ch].SendMessage(WM_COMMAND, MAKEWPARAM(c.toggle, BN_CLICKED), 0);
            Pump();
            EXPECT_EQ(FlagByte(ch), BYTE(0x40 | (state << c.bit)));
            EXPECT_EQ(g_bOutputSourceBit[ch][c.bit], state);
            EXPECT_EQ(Out(ch)->IsLimitModified(), 1);
            EXPECT_EQ(Out(ch)->IsLevelModified(), 0);
            EXPECT_EQ(Out(ch - 1)->IsLimitModified(), 0);
            EXPECT_EQ(FlagByte(ch + 1), 0);
        }
    }
    // The same state twice: stored and stamped once.
    scene.ClearAllModified(0);
    Post(WM_STRIP_FLAG_BIT0, ch, 1);
    ASSERT_EQ(Out(ch)->IsLimitModified(), 1);
    scene.ClearAllModified(0);
    Post(WM_STRIP_FLAG_BIT0, ch, 1);
    EXPECT_EQ(Out(ch)->IsLimitModified(), 0);
    EXPECT_EQ(FlagByte(ch), 0x41);
    // A channel from a message outside 0..9 is dropped.
    Post(WM_STRIP_FLAG_BIT2, 10, 1);
    Post(WM_STRIP_DELAY, WPARAM(-1), 5);
}

// On/off, polarity and delay of the first output of a stereo pair reach the second and its
// pair panel; an odd output, or an unpaired one, reaches no partner.
// A strip gain edit on output 1, linked with output 2 which is off: the gain, its copy and the
// switching on of output 2 are one change. A scanner running beside the window the whole time,
// as the comm worker does, sends output 2 one level record per edit, switched on with the new
// gain, never first "off with the new gain".
TEST_F(StripGroupTest, StripGainOnALinkedPairIsOneLevelRecordForEachOutput)
{
    g_nLinkGroup[1] = g_nLinkGroup[0];
    struct Record {
        int edit;
        int on;
        int gain;
    };
    std::vector<Record> sent;  // output 2's level records, as the scanner built them
    std::atomic<int> edit{-1};
    std::atomic<bool> stop{false};
    std::thread scanner([&] {
        while (!stop) {
            std::unique_ptr<CSendData> frame;
            {
                CSingleLock lock(g_csComm);
                frame = scene.GetNextSendData();
                // Level record (31) of output 2: the on byte first, the gain step at 16..17.
                const BYTE* f = frame ? frame->GetData() : nullptr;
                if (f && frame->GetLength() >= 24 && f[4] == 0xA1 && f[7] == 0x04 && f[8] == 1 && f[9] == 31)
                    sent.push_back({edit.load(), f[14], f[16] | f[17] << 8});
            }
            std::this_thread::yield();
        }
    });
    constexpr int kEdits = 40;
    const auto taken = [this] {
        CSingleLock lock(g_csComm);
        return !Out(1)->IsLevelModified();
    };
    bool allTaken = true;
    for (int i = 0; i < kEdits && allTaken; ++i) {
        {
            // Output 2 off, as the device has it, before each edit.
            CSingleLock lock(g_csComm);
            Out(1)->SetOn(0);
            Out(1)->SetLevelModified(0);
        }
        edit = i;
        page->OnStripGain(0, 300 + i);
        // The scanner takes what the edit stamped before the next edit starts (the limit only
        // ends a broken run).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(allTaken = taken()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    scanner.join();
    ASSERT_TRUE(allTaken) << "the scanner never took edit " << edit.load();
    std::vector<int> perEdit(kEdits, 0);
    for (const Record& r : sent) {
        ASSERT_GE(r.edit, 0);
        ++perEdit[size_t(r.edit)];
        EXPECT_EQ(r.on, 1) << "edit " << r.edit;
        EXPECT_EQ(r.gain, 300 + r.edit) << "edit " << r.edit;
    }
    for (int i = 0; i < kEdits; ++i)
        EXPECT_EQ(perEdit[size_t(i)], 1) << "edit " << i;
}

TEST_F(StripGroupTest, PairHeadCarriesOnPolarityAndDelayToItsPartner)
{
    struct Case {
        const char* what;
        UINT message;
        int value;
        std::function<int(CKTV_OutData&)> get;
    };
    const Case cases[] = {
        {"off", WM_STRIP_OUTPUT_ON, 0, [](CKTV_OutData& o) { return int(o.GetOn()); }},
        {"inverted", WM_STRIP_POLARITY, 1, [](CKTV_OutData& o) { return int(o.GetPolarity()); }},
        {"delay", WM_STRIP_DELAY, 480, [](CKTV_OutData& o) { return int(o.GetDelay()); }},
    };
    for (const Case& c : cases) {
        for (int paired : {0, 1}) {
            for (int ch : {4, 5}) {
                SCOPED_TRACE(std::string(c.what) + (paired ? " paired " : " alone ") + std::to_string(ch));
                for (int i = 0; i < 10; ++i) {
                    Out(i)->SetOn(1);
                    Out(i)->SetPolarity(0);
                    Out(i)->SetDelay(0);
                }
                g_bStereoPair[4] = g_bStereoPair[5] = paired;
                Post(c.message, WPARAM(ch), c.value);
                EXPECT_EQ(c.get(*Out(ch)), c.value);
                const bool follows = paired && ch == 4;
                EXPECT_EQ(c.get(*Out(5)), follows || ch == 5 ? c.value : c.get(*Out(3)));
                EXPECT_NE(c.get(*Out(6)), c.value);
            }
        }
    }
    // The panel of outputs 4/5, shown by its toggle, shows what its first output got.
    g_bStereoPair[4] = g_bStereoPair[5] = 0;
    rig.ClickPairToggle(4701);
    ASSERT_TRUE(page->m_dlgPair[2].IsWindowVisible());
    Post(WM_STRIP_OUTPUT_ON, 4, 0);
    EXPECT_EQ(page->m_dlgPair[2].m_btnOn.ChooseFace(0).bitmap, 979u);
    Post(WM_STRIP_POLARITY, 4, 1);
    EXPECT_EQ(page->m_dlgPair[2].m_btnPolarity.ChooseFace(0).bitmap, 974u);  // English, inverted
    page->m_strip[4].m_spinDelay.SetPos(360);
    Post(WM_STRIP_DELAY, 4, 360);
    EXPECT_FALSE(page->m_strip[4].m_editDelay.GetWindowText().empty());
    EXPECT_EQ(page->m_dlgPair[2].m_stcDelay.GetWindowText(), page->m_strip[4].m_editDelay.GetWindowText());
}

TEST_F(StripGroupTest, EqualDelayOrPolarityLeavesNoStampAndAnOutOfRangeDelayIsClamped)
{
    Out(2)->SetDelay(100);
    Out(2)->SetPolarity(1);
    scene.ClearAllModified(0);
    Post(WM_STRIP_DELAY, 2, 100);
    Post(WM_STRIP_POLARITY, 2, 1);
    EXPECT_EQ(Out(2)->IsLevelModified(), 0);
    Post(WM_STRIP_DELAY, 2, 5000);
    EXPECT_EQ(Out(2)->GetDelay(), 960);
    EXPECT_EQ(Out(2)->IsLevelModified(), 1);
}

// Members of strip a's mask go off with their level records queued at once, and come back to
// the state each had; outputs outside the mask, and everything while offline, stay untouched.
TEST_F(StripGroupTest, HoldGroupOutputsQueuesEachMembersLevelRecord)
{
    page->m_strip[3].m_nLinkMask = (1 << 3) | (1 << 5) | (1 << 8);
    Out(3)->SetOn(1);
    Out(5)->SetOn(0);
    Out(8)->SetOn(1);
    scene.ClearAllModified(0);
    page->HoldGroupOutputs(3, TRUE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"level 3 rec 31 on 0", "level 5 rec 31 on 0", "level 8 rec 31 on 0"}));
    EXPECT_EQ(Out(3)->IsLevelModified(), 0);  // sent already, not once more by the scanner
    EXPECT_EQ(Out(4)->GetOn(), 1);
    host.log.clear();
    page->HoldGroupOutputs(3, FALSE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"level 3 rec 31 on 1", "level 5 rec 31 on 0", "level 8 rec 31 on 1"}));
    EXPECT_EQ(Out(8)->GetOn(), 1);

    host.log.clear();
    g_bOnline = 0;
    page->HoldGroupOutputs(3, TRUE);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(Out(3)->GetOn(), 1);
}

// The link dialog's masks become the groups: the group is muted, takes output a's settings
// (a pair head's partner too) and is unmuted, in that order; then the select buttons follow.
TEST_F(StripGroupTest, LinkGroupsChangedMutesCopiesAndLightsTheGroup)
{
    const int mask = (1 << 2) | (1 << 6) | (1 << 7);
    for (int i : {2, 6, 7})
        page->m_strip[i].m_nLinkMask = mask;
    g_bStereoPair[6] = 1;
    for (int i = 0; i < 10; ++i)
        page->m_strip[i].SetSelected(i == 7);
    Post(WM_LINK_GROUPS_CHANGED, 2, -1);
    // The masks become group values, the lowest member's number; the others stay alone.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g_nLinkGroup[i], i == 6 || i == 7 ? 2 : i) << i;
    EXPECT_EQ(host.log, (std::vector<std::string>{"level 2 rec 31 on 0", "level 6 rec 31 on 0", "level 7 rec 31 on 0",
                                                  "copy 2>6", "copy 6>7", "copy 2>7", "level 2 rec 31 on 1",
                                                  "level 6 rec 31 on 1", "level 7 rec 31 on 1"}));
    EXPECT_EQ(g_bLRLink, 1);
    // Output 7's lit select button lights its whole group.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page->m_strip[i].IsSelected(), i == 2 || i == 6 || i == 7) << i;

    // Joined by output 9: the others of the mask show output 2's gain, 9's mask lights.
    Out(2)->SetGain(350);
    page->m_strip[9].m_nLinkMask = (1 << 9) | (1 << 1);
    Post(WM_LINK_GROUPS_CHANGED, 2, 9);
    EXPECT_EQ(page->m_strip[6].GetGain(), 350);
    EXPECT_EQ(page->m_strip[7].GetGain(), 350);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page->m_strip[i].IsSelected(), i == 1 || i == 9) << i;
    EXPECT_EQ(g_nLinkGroup[9], 1);
    EXPECT_TRUE(IsLinkedOutput(1, 9));
    EXPECT_FALSE(IsLinkedOutput(1, 2));
    // A joining output outside 0..9 is dropped.
    host.log.clear();
    Post(WM_LINK_GROUPS_CHANGED, 2, 12);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(StripGroupTest, GroupLampsAllLitWhenAnyIsElseAllDark)
{
    struct Case {
        std::vector<int> lit;
        bool groupLit;
    };
    const Case cases[] = {{{}, false}, {{8}, true}, {{1, 5}, true}, {{0, 9}, false}};
    for (const Case& c : cases) {
        for (int i = 0; i < 10; ++i) {
            g_nLinkGroup[i] = i == 1 || i == 5 || i == 8 ? 11 : i;
            page->m_strip[i].SetSelected(FALSE);
        }
        for (int i : c.lit)
            page->m_strip[i].SetSelected(TRUE);
        page->UpdateGroupLamps(1, 11);
        for (int i = 0; i < 10; ++i) {
            const bool member = i == 1 || i == 5 || i == 8;
            const bool lit = member ? c.groupLit : std::count(c.lit.begin(), c.lit.end(), i) > 0;
            EXPECT_EQ(page->m_strip[i].IsSelected(), lit) << i;
        }
    }
}

// Pairing outputs 2 and 3: each that was linked to another output leaves its group (output 1's
// group, value 0, like any other), gets a value no other output holds, has its group byte
// cleared and its limiter record stamped; an output alone is left as it was. The links among
// the other outputs stay. b takes a's settings inside a's mute.
TEST_F(StripGroupTest, PairingLeavesTheGroupsWithoutJoiningAnother)
{
    struct Case {
        const char* what;
        std::vector<int> groups;
        std::vector<std::string> leaves;
    };
    const Case cases[] = {
        {"each alone", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"one group with output 7", {0, 1, 6, 6, 4, 5, 6, 7, 8, 9}, {"leave 2 from 6", "leave 3 from 6"}},
        {"linked to each other only", {0, 1, 2, 2, 4, 5, 6, 7, 8, 9}, {"leave 2 from 2"}},
        {"both in output 1's group", {0, 1, 0, 0, 4, 5, 6, 7, 8, 9}, {"leave 2 from 0", "leave 3 from 0"}},
        {"a in output 1's group, b with output 8", {0, 1, 0, 7, 4, 5, 6, 7, 8, 9}, {"leave 2 from 0", "leave 3 from 7"}},
        {"output 1 and 2 linked beside the pair", {0, 0, 0, 3, 4, 5, 6, 7, 8, 9}, {"leave 2 from 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        for (int i = 0; i < 10; ++i)
            g_nLinkGroup[i] = c.groups[i];
        bool wasLinked[10][10];
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                wasLinked[i][j] = IsLinkedOutput(i, j);
        GroupByte(2) = GroupByte(3) = 9;
        scene.ClearAllModified(0);
        host.log.clear();
        page->PairChannels(2, 3);
        EXPECT_EQ(g_bStereoPair[2], 1);
        EXPECT_EQ(g_bStereoPair[3], 1);
        std::vector<std::string> want = c.leaves;
        for (const char* s : {"level 2 rec 31 on 0", "type copy 2>3", "level 2 rec 31 on 1"})
            want.push_back(s);
        EXPECT_EQ(host.log, want);
        for (int ch : {2, 3}) {
            bool left = false;
            for (const std::string& l : c.leaves)
                left = left || l.rfind("leave " + std::to_string(ch), 0) == 0;
            // No other output edits along with a pair output any more.
            for (int i = 0; i < 10; ++i)
                EXPECT_FALSE(IsLinkedOutput(i, ch)) << ch << " linked with " << i;
            EXPECT_EQ(GroupByte(ch), left ? 0 : 9) << ch;
            EXPECT_EQ(Out(ch)->IsLimitModified(), left ? 1 : 0) << ch;
        }
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                if (i != 2 && i != 3 && j != 2 && j != 3) {
                    EXPECT_EQ(IsLinkedOutput(i, j), wasLinked[i][j]) << i << "," << j;
                }
    }
}

TEST_F(StripGroupTest, PairToggleShowsThePanelAndUnpairingPutsTheStripBack)
{
    page->SelectChannel(5);
    Out(4)->SetMixA(3, 0);
    Out(4)->SetMixA(7, 60);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(4701, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(g_bStereoPair[4], 1);
    EXPECT_EQ(g_nCurOutput, 4);  // the second output was current
    EXPECT_TRUE(page->m_btnPair[1].GetCheck());
    EXPECT_TRUE(page->m_dlgPair[2].IsWindowVisible());
    EXPECT_FALSE(page->m_strip[5].IsWindowVisible());
    EXPECT_EQ(page->m_dlgPair[2].m_btnSource[2].ChooseFace(0).bitmap, 969u);
    EXPECT_EQ(page->m_dlgPair[2].m_btnSource[6].ChooseFace(0).bitmap, 970u);

    Out(5)->SetPolarity(1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(4701, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(g_bStereoPair[4], 0);
    EXPECT_FALSE(page->m_btnPair[1].GetCheck());
    EXPECT_FALSE(page->m_dlgPair[2].IsWindowVisible());
    EXPECT_TRUE(page->m_strip[5].IsWindowVisible());
    EXPECT_EQ(Out(5)->GetPolarity(), 0);  // the returning strip resets its polarity
}

TEST_F(StripGroupTest, MixToggleTakesTheMixersLevelAndThePartnerFollows)
{
    struct Case {
        int memory;
        BOOL on;
        int level;
    };
    const Case cases[] = {{40, TRUE, 40}, {0, TRUE, 100}, {-1, TRUE, 100}, {40, FALSE, 0}};
    rig.ClickPairToggle(4703);  // outputs 6/7 bridged, their panel shown
    ASSERT_EQ(g_bStereoPair[6], 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        host.mixMemory = c.memory;
        page->OnMixToggle(11, 6, c.on);
        EXPECT_EQ(Out(6)->GetMixA(11), c.level);
        EXPECT_EQ(Out(7)->GetMixA(11), c.on ? 100 : 0);
        EXPECT_EQ(page->m_dlgPair[3].m_btnSource[10].ChooseFace(0).bitmap, c.on ? 970u : 969u);
    }
}

TEST_F(StripGroupTest, PasteCopiesForTheSpeakerTypeAndRangesAreChecked)
{
    Post(WM_STRIP_PASTE, 1, 8);
    Post(WM_STRIP_PASTE, 1, 10);
    Post(WM_STRIP_PASTE, 11, 1);
    EXPECT_EQ(host.log, std::vector<std::string>{"type copy 1>8"});
    EXPECT_FALSE(page->HasOtherMembers(4));
    page->m_strip[4].m_nLinkMask |= 1 << 9;
    EXPECT_TRUE(page->HasOtherMembers(4));
    EXPECT_FALSE(page->HasOtherMembers(10));
}

// The master panel's unit list: every strip's delay field shows milliseconds, centimetres or
// inches; a unit outside 1..3 changes nothing.
TEST_F(StripGroupTest, DelayUnitReachesEveryStrip)
{
    for (int i = 0; i < 10; ++i)
        Out(i)->SetDelay(short(90 * i + 5));
    scene.ClearAllModified(0);
    for (int unit : {2, 3, 0, 4, 1}) {
        Post(WM_DELAY_UNIT_CHANGED, 2815, unit);
        const int type = unit == 0 || unit == 4 ? 2 : unit - 1;  // the last valid unit stays
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(page->m_strip[i].m_editDelay.GetType(), type) << unit << " strip " << i;
            // Only the display changes: every output keeps its delay, nothing is stamped.
            EXPECT_EQ(Out(i)->GetDelay(), 90 * i + 5) << unit << " output " << i;
            EXPECT_EQ(Out(i)->IsLevelModified(), 0) << unit << " output " << i;
        }
    }
}

// Each used left/right pair shows its source output's on state on the destination strip, left
// to right or back; unused records and other strips stay. The group marks show and hide.
TEST_F(StripGroupTest, LeftRightOnStatesFollowTheDirection)
{
    const SpeakerPair saved[SPEAKER_PAIRS] = {g_arLeftRightPair[0], g_arLeftRightPair[1], g_arLeftRightPair[2],
                                              g_arLeftRightPair[3], g_arLeftRightPair[4], g_arLeftRightPair[5]};
    for (SpeakerPair& p : g_arLeftRightPair)
        p = {0, 0, 0};
    g_arLeftRightPair[0] = {1, 6, 1};
    g_arLeftRightPair[1] = {2, 7, 0};
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        for (int i = 0; i < 10; ++i) {
            Out(i)->SetOn(i == 1 || i == 2 ? 0 : 1);
            page->m_strip[i].SetOutputOn(1);
        }
        Out(6)->SetOn(direction == 1 ? 0 : 1);
        page->CopyLeftRightOnStates(direction);
        for (int i = 0; i < 10; ++i) {
            const bool off = (direction == 0 && i == 6) || (direction == 1 && i == 1);
            EXPECT_EQ(page->m_strip[i].GetOn(), off ? 0 : 1) << i;
            EXPECT_EQ(page->m_strip[i].m_btnOn.GetCheck(), !off) << i;
        }
    }
    for (int k = 0; k < SPEAKER_PAIRS; ++k)
        g_arLeftRightPair[k] = saved[k];

    page->ShowGroupMarks(TRUE);
    for (UINT id : {5080u, 5081u, 5082u}) {
        CWnd* mark = page->GetDlgItem(id);
        ASSERT_NE(mark, nullptr) << id;
        EXPECT_TRUE(mark->IsWindowVisible()) << id;
    }
    page->ShowGroupMarks(FALSE);
    EXPECT_FALSE(page->GetDlgItem(5081)->IsWindowVisible());
}

// Tab from the view: from a button the focus goes to band 1's first field of the mode (gain in
// GEQ, frequency in PEQ) and band 1 is highlighted; from a field it stays.
TEST_F(StripGroupTest, FirstBandFocusFollowsTheModeAndLeavesAnEditAlone)
{
    struct Case {
        BOOL geq;
        bool fromEdit;
        CWnd* focus;
    };
    const Case cases[] = {
        {FALSE, false, &page->m_editBandFreq[0]},
        {TRUE, false, &page->m_editBandGain[0]},
        {FALSE, true, &page->m_editBandQ[9]},
        {TRUE, true, &page->m_editBandQ[9]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.geq << c.fromEdit);
        host.geq = c.geq;
        page->HighlightBandLabel(0, FALSE);
        if (c.fromEdit)
            page->m_editBandQ[9].SetFocus();
        else
            page->m_btnLinkLR.SetFocus();
        Pump();
        page->FocusFirstBand();
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), c.focus);
        EXPECT_EQ(page->m_pHiLabel, c.fromEdit ? nullptr : &page->m_stcBandNo[0]);
        EXPECT_EQ(page->m_pFocusEdit, nullptr);
    }
}

// Every output typed, the three subwoofers among them: each shown delay field stands clear of
// every other shown field and of every shown position button, so each can be read and clicked.
TEST_F(StripGroupTest, EveryShownPositionFieldStandsClearOfTheOthers)
{
    const int setups[][10] = {
        {1, 7, 2, 8, 3, 9, 15, 18, 22, 23},  // as the factory types them
        {1, 7, 2, 8, 3, 9, 24, 18, 22, 23},  // the three subwoofers
        {1, 7, 2, 8, 19, 20, 15, 24, 22, 23},
    };
    for (const auto& types : setups) {
        UseSpeakerTypes(types);
        Pump();
        std::vector<std::pair<int, CRect>> fields, buttons;
        for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
            CRect rc;
            if (page->m_editPosDelay[p].IsWindowVisible()) {
                page->m_editPosDelay[p].GetWindowRect(&rc);
                fields.push_back({p, rc});
            }
            if (page->m_btnPosition[p].IsWindowVisible()) {
                page->m_btnPosition[p].GetWindowRect(&rc);
                buttons.push_back({p, rc});
            }
        }
        ASSERT_EQ(fields.size(), 10u);
        const auto overlap = [](const CRect& a, const CRect& b) {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        };
        for (size_t a = 0; a < fields.size(); ++a) {
            for (size_t b = a + 1; b < fields.size(); ++b)
                EXPECT_FALSE(overlap(fields[a].second, fields[b].second))
                    << "fields " << fields[a].first << " and " << fields[b].first;
            for (const auto& button : buttons)
                EXPECT_FALSE(overlap(fields[a].second, button.second))
                    << "field " << fields[a].first << " and button " << button.first;
        }
    }
    ResetSpeakerTypes();
}

// The big-curve view hides every speaker position; leaving it shows those of typed outputs only.
TEST_F(StripGroupTest, BigCurveHidesThePositionsAndBringsBackTheTypedOnes)
{
    const int types[10] = {1, 0, 7, 0, 0, 24, 0, 0, 0, 0};
    UseSpeakerTypes(types);
    std::vector<int> typed;
    for (int t : types)
        if (t)
            typed.push_back(COutputDlg::SpeakerTypeToPosition(t));
    for (int round = 0; round < 2; ++round) {
        page->ToggleBigCurve();
        Pump();
        for (int p = 0; p < SPEAKER_POSITIONS; ++p)
            EXPECT_FALSE(page->m_btnPosition[p].IsWindowVisible()) << p;
        page->ToggleBigCurve();
        Pump();
        for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
            const bool shown = std::count(typed.begin(), typed.end(), p) > 0;
            EXPECT_EQ(page->m_btnPosition[p].IsWindowVisible() != 0, shown) << p;
            EXPECT_EQ(page->m_editPosDelay[p].IsWindowVisible() != 0, shown) << p;
        }
    }
    ResetSpeakerTypes();
}

// While the big graph covers the car picture, nothing puts a position back over it: neither a
// strip's new speaker type nor a scene load. The positions come back, the new one with them, when
// the big view ends.
TEST_F(StripGroupTest, PositionsStayHiddenUnderTheBigGraphUntilItEnds)
{
    const struct {
        const char* what;
        std::function<void()> act;
        int newType;  // output 2's type afterwards
    } rows[] = {
        {"a strip's speaker type", [&] { Post(WM_STRIP_SPEAKER_TYPE, 1, 8); }, 8},
        {"a scene load", [&] { page->LoadRoutingFromImage(); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int types[10] = {1, 0, 7, 0, 0, 24, 0, 0, 0, 0};
        UseSpeakerTypes(types);
        page->ToggleBigCurve();
        ASSERT_TRUE(g_bBigCurve);
        row.act();
        Pump();
        for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
            EXPECT_FALSE(page->m_btnPosition[p].IsWindowVisible()) << p;
            EXPECT_FALSE(page->m_editPosDelay[p].IsWindowVisible()) << p;
        }
        page->ToggleBigCurve();
        Pump();
        std::vector<int> shown;
        for (int t : {1, 7, 24, row.newType})
            if (t)
                shown.push_back(COutputDlg::SpeakerTypeToPosition(t));
        for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
            const bool want = std::count(shown.begin(), shown.end(), p) > 0;
            EXPECT_EQ(page->m_btnPosition[p].IsWindowVisible() != 0, want) << p;
            EXPECT_EQ(page->m_editPosDelay[p].IsWindowVisible() != 0, want) << p;
        }
    }
    ResetSpeakerTypes();
}

TEST(OutputGroupRules, RelationAndSoloValue)
{
    EXPECT_EQ(COutputDlg::GroupRelation(3, 4), 2);
    EXPECT_EQ(COutputDlg::GroupRelation(5, 5), 1);
    EXPECT_EQ(COutputDlg::GroupRelation(0, 0), 1);  // output 1's group is a group
    EXPECT_EQ(COutputDlg::GroupRelation(0, 4), 2);
    // A strip's member mask names the group by its lowest member, the strip's own bit counted.
    struct MaskCase {
        int ch, mask, value;
    };
    const MaskCase masks[] = {{4, 1 << 4, 4}, {6, (1 << 2) | (1 << 6) | (1 << 7), 2}, {7, 0, 7},
                              {9, (1 << 0) | (1 << 9), 0}, {3, 1 << 8, 3}, {0, 1023, 0}};
    for (const MaskCase& m : masks)
        EXPECT_EQ(COutputDlg::GroupValueOfMask(m.ch, m.mask), m.value) << m.ch << " " << m.mask;
    struct Case {
        std::vector<int> groups;
        int ch;
        int value;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 4},
        {{0, 1, 2, 3, 3, 5, 6, 7, 8, 9}, 4, 4},  // its own number is free
        {{0, 1, 2, 3, 3, 4, 6, 7, 8, 9}, 4, 5},  // 4 held by channel 5: the lowest free value
        {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 0, 0},
        {{1, 0, 3, 2, 5, 4, 7, 6, 9, 8}, 9, 8},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 10; ++i)
            g_nLinkGroup[i] = c.groups[i];
        EXPECT_EQ(COutputDlg::SoloGroupValue(c.ch), c.value) << c.ch;
    }
    for (int i = 0; i < 10; ++i)
        g_nLinkGroup[i] = i;
}

// After a key step the pointer leaves the graph for the row below its lower left corner; a
// pointer elsewhere stays.
TEST(OutputKeyPointer, PointerOverTheGraphGoesBelowIt)
{
    const CRect graph(212, 4, 1159, 219);
    struct Case {
        CPoint at;
        bool moves;
    };
    const Case cases[] = {{{212, 4}, true}, {{1158, 218}, true}, {{600, 100}, true},
                          {{1159, 100}, false}, {{600, 219}, false}, {{211, 100}, false}};
    for (const Case& c : cases) {
        CPoint target(-1, -1);
        EXPECT_EQ(COutputDlg::PointerOutsideGraph(graph, c.at, &target) != 0, c.moves) << c.at.x << "," << c.at.y;
        if (c.moves) {
            EXPECT_EQ(target, CPoint(212, 219));
            EXPECT_FALSE(graph.PtInRect(target));
        }
    }
}

TEST_F(StripGroupTest, KeyStepMovesThePointerOffTheGraph)
{
    CRect rc;
    page->m_graph.GetWindowRect(&rc);
    ASSERT_TRUE(SetCursorPos(rc.left + 100, rc.top + 50));
    CPoint pt;
    ASSERT_TRUE(GetCursorPos(&pt));
    if (pt != CPoint(rc.left + 100, rc.top + 50))
        GTEST_SKIP() << "this platform does not move the pointer";
    page->SendMessage(WM_NUMEDIT_KEYDOWN, IDC_BAND_GAIN_EDIT + 3, VK_RIGHT);
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt, CPoint(rc.left, rc.bottom));
    // Already off the graph: left where it is.
    page->SendMessage(WM_NUMEDIT_KEYDOWN, IDC_BAND_GAIN_EDIT + 3, VK_LEFT);
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt, CPoint(rc.left, rc.bottom));
}

}  // namespace
