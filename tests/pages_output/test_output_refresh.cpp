// Every way the output page is reloaded from the model leaves the model as it was: with every
// output off, linked in pairs, at gains, delays and polarities of their own, a refresh after a
// scene load, a file load, the left/right copy, a channel switch, a page switch, a language
// switch or a delay-unit change switches nothing on, moves no gain or delay, stamps nothing and
// queues nothing. A refresh only shows.
#include "../controls/ControlTestKit.h"
#include "../pages/PageHostRecorder.h"
#include "OutputPageRig.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CFilter.h"
#include "CKTV_OutData.h"
#include "COutputDlg.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "OutputPageGlobals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <vector>

namespace {

class QueueCountingHost : public PageHostRecorder {
public:
    int nQueued = 0;
    int nCopies = 0;
    void AddSendData(std::unique_ptr<CSendData>) override { ++nQueued; }
    void CopyOutputSettings(int, int) override { ++nCopies; }
    void CopyOutputForSpeakerType(int, int) override { ++nCopies; }
};

struct Level {
    int on, gain, delay, polarity;
    bool operator==(const Level& o) const
    {
        return on == o.on && gain == o.gain && delay == o.delay && polarity == o.polarity;
    }
};

// Off, with gains at both ends of the fader and OFF (0) among them, delays to the range's end.
const Level kStart[10] = {{0, 480, 0, 0},   {0, 600, 96, 1},  {0, 0, 960, 0},  {0, 123, 17, 1}, {0, 599, 480, 0},
                          {0, 1, 1, 1},     {0, 300, 700, 0}, {0, 0, 0, 1},    {0, 600, 959, 0}, {0, 50, 333, 1}};
const int kPairs[10] = {0, 0, 2, 2, 4, 4, 6, 6, 8, 9};

class OutputRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDefaultSpeakerMap();
        ASSERT_TRUE(rig.Make(&host));
    }
    void TearDown() override
    {
        rig.Release();
        g_bAssignFlag = 0;
        g_bChinese = 0;
        g_bBigCurve = 0;
        g_nDelayUnit = 1;
        for (int i = 0; i < 10; ++i)
            g_nLinkMark[i] = 0;
        ResetSpeakerTypes();
    }
    CKTV_OutData* Out(int ch) { return rig.scene.GetOutData(ch); }
    // The start state of every row: the outputs set through the model, the pairs linked, the
    // page shown from them, every stamp and mark cleared.
    void Prepare()
    {
        g_bAssignFlag = 0;
        g_bChinese = 0;
        g_nCurOutput = 0;
        for (int ch = 0; ch < 10; ++ch)
            g_nLinkGroup[ch] = ch;  // set alone, so that no setter copies to a partner
        for (int ch = 0; ch < 10; ++ch) {
            Out(ch)->SetOn(kStart[ch].on);
            Out(ch)->SetGain(short(kStart[ch].gain));
            Out(ch)->SetDelay(short(kStart[ch].delay));
            Out(ch)->SetPolarity(kStart[ch].polarity);
        }
        for (int ch = 0; ch < 10; ++ch)
            g_nLinkGroup[ch] = kPairs[ch];
        rig.page->SetLanguageTexts();
        rig.page->UpdateChannelView();
        Pump();
        rig.scene.ClearAllModified(0);
        g_bSceneModified = 0;
        for (int i = 0; i < 10; ++i)
            g_nLinkMark[i] = 0;
        host.nQueued = host.nCopies = host.nSys5Pending = 0;
    }
    Level LevelOf(int ch) { return {Out(ch)->GetOn(), Out(ch)->GetGain(), Out(ch)->GetDelay(), Out(ch)->GetPolarity()}; }

    QueueCountingHost host;
    OutputPageRig rig;
};

TEST_F(OutputRefreshTest, NoRefreshChangesStampsOrQueuesAnything)
{
    COutputDlg& page = *rig.page;
    struct Row {
        const char* path;
        std::function<void()> refresh;
    };
    const Row rows[] = {
        {"scene received or recalled (the view reloads from the live image)", [&] { page.LoadRoutingFromImage(); }},
        {"PC file load with the speaker types locked",
         [&] {
             page.LoadRoutingFromImage();
             g_bAssignFlag = 1;
             page.CheckLinkMode();
         }},
        {"left/right link: the page after the view's copies",
         [&] {
             g_bAssignFlag = 1;
             page.ApplyLinkMode();
             page.UpdateChannelView();
             page.SetGroupHighlight(g_nCurOutput);
             page.CheckOutputGroupPositions(g_nCurOutput, TRUE);
         }},
        {"channel switch by a strip's select message", [&] { page.PostMessage(WM_STRIP_SELECT, 5, 0); }},
        {"channel switch by a speaker position",
         [&] { page.OnPositionButton(COutputDlg::SpeakerTypeToPosition(SpeakerTypeOf(g_bySpeakerType, 7))); }},
        {"page shown again",
         [&] {
             page.ShowPage(0);
             page.ShowPage(SW_SHOW);
             page.UpdateChannelView();
         }},
        {"language switch to Chinese",
         [&] {
             g_bChinese = 1;
             page.SetLanguageTexts();
         }},
        {"delay unit from the master panel's list", [&] { page.PostMessage(WM_DELAY_UNIT_CHANGED, 2815, 2); }},
        {"delay unit from the page's own list",
         [&] {
             page.m_btnDelayUnit.SetCurSel(2);
             page.OnDropListSelect(IDC_DELAY_UNIT, 0);
         }},
        {"big response graph and back",
         [&] {
             page.ToggleBigCurve();
             page.ToggleBigCurve();
         }},
        {"speaker-position delays shown again", [&] { page.RefreshPositionDelays(); }},
    };
    const std::unique_ptr<CSendData> poll = BuildBlockPacket(BLOCK_STATE_POLL, 0, 0);
    ASSERT_TRUE(poll);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Prepare();
        const WORD master = g_wMasterLevel;
        const BYTE masterOn = g_bySysParams[4];
        row.refresh();
        Pump();
        for (int ch = 0; ch < 10; ++ch) {
            EXPECT_EQ(LevelOf(ch), kStart[ch]) << "output " << ch + 1;
            EXPECT_EQ(Out(ch)->IsLevelModified(), 0) << "output " << ch + 1;
            EXPECT_EQ(g_nLinkMark[ch], 0) << "output " << ch + 1;
            EXPECT_EQ(page.m_strip[ch].GetOn(), 0) << "output " << ch + 1;
        }
        EXPECT_EQ(g_wMasterLevel, master);
        EXPECT_EQ(g_bySysParams[4], masterOn);
        EXPECT_EQ(host.nSys5Pending, 0);
        EXPECT_EQ(host.nQueued, 0);
        EXPECT_EQ(host.nCopies, 0);
        // Nothing is stamped anywhere: the change scanner has only the state poll to send.
        const std::unique_ptr<CSendData> next = rig.scene.GetNextSendData();
        ASSERT_TRUE(next);
        ASSERT_EQ(next->GetLength(), poll->GetLength());
        EXPECT_EQ(std::memcmp(next->GetData(), poll->GetData(), size_t(poll->GetLength())), 0);
    }
}

}  // namespace

// A band beyond its field (a device's +20 dB, a 0 Hz band) is read in the field as the device
// plays it and as the report prints it; the spin and the fader stand at the field's end.
TEST_F(OutputRefreshTest, BandBeyondItsFieldReadsAsTheDevicePlaysIt)
{
    struct BandCase {
        int hz, gainCode;
        const char* freq;
        const char* gain;
    };
    const BandCase cases[] = {
        {0, 800, "0", "20.0"},
        {1000, 400, "1000", "-20.0"},
        {19, 479, "19", "-12.1"},
        {20, 480, "20", "-12.0"},
        {20000, 720, "20000", "12.0"},
    };
    const int at = BlockOffset(BLOCK_OUTPUT, 0);
    std::vector<BYTE> block(g_Scene + at, g_Scene + at + OUTPUT_BLOCK_SIZE);
    for (int n = 0; n < int(std::size(cases)); ++n) {
        BYTE* r = block.data() + n * RECORD_SIZE;
        r[0] = BYTE(cases[n].hz), r[1] = BYTE(cases[n].hz >> 8);
        r[2] = BYTE(cases[n].gainCode), r[3] = BYTE(cases[n].gainCode >> 8);
    }
    Out(0)->LoadFromDevice(block.data());
    g_nCurOutput = 0;
    rig.page->UpdateChannelView();
    Pump();
    for (int n = 0; n < int(std::size(cases)); ++n) {
        SCOPED_TRACE(n);
        const CFilter* f = Out(0)->GetFilter(n);
        EXPECT_EQ(rig.page->m_editBandFreq[n].GetWindowText(), cases[n].freq);
        EXPECT_EQ(rig.page->m_editBandGain[n].GetWindowText(), cases[n].gain);
        EXPECT_EQ(f->GetFreqText(), CString(cases[n].freq) + "Hz");
        EXPECT_EQ(f->GetGainText(), CString(cases[n].gain) + "dB");
        EXPECT_EQ(rig.page->m_spinBandGain[n].GetPosition(), std::clamp(cases[n].gainCode - 400, 80, 320));
    }
}
