// The level and delay page: values as the fields show them, the master and input sections,
// the input-strip layout, the output strips, the speaker positions with locked delay groups,
// the delay unit and the keyboard walk.
#include "RecordingHost.h"

#include "../controls/ControlTestKit.h"
#include "../controls/FaderLook.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CInPutDlg.h"
#include "CLevel_Delay_Dlg.h"
#include "CMusic_InData.h"
#include "Convert.h"
#include "Globals.h"
#include "SceneImage.h"
#include "SpeakerGroups.h"
#include "SpeakerTable.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

class LevelPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bChinese = 0;
        g_nDelayUnit = 1;
        g_bySysGroup8[2] = 3;
        g_nInputKind = 0;
        g_nShownInput = 0;
        g_bySysParams[2] = 0;
        // The source rules, and no second source on the device, as the program starts.
        InitRuleTables();
        g_bySysGroup8[4] = 255;
        scene = std::make_unique<CKTV_Data>();
        std::copy(std::begin(kDefaultSpeakerTypes), std::end(kDefaultSpeakerTypes),
                  g_bySpeakerType + SPEAKER_CHANNEL_BASE);
        BuildSpeakerGroups();
        ASSERT_TRUE(stage.Make(0, 0, 1300, 700));
        ASSERT_TRUE(Activate(stage));
        page.m_pScene = scene.get();
        page.m_pView = &host;
        ASSERT_TRUE(page.CreatePage(&stage));
        page.ShowWindow(SW_SHOW);
        page.RefreshFromModel();
        Pump();
    }
    void TearDown() override
    {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        scene.reset();
        for (int i = 0; i < LINK_CHANNELS; ++i)
            g_nLinkGroup[i] = i;
        g_nDelayUnit = 1;
    }
    static CString TextOf(CWnd& w) { return w.GetWindowText(); }
    void Command(UINT id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    void SetTypes(const std::array<int, 10>& types)
    {
        for (int c = 0; c < 10; ++c)
            SpeakerTypeOf(g_bySpeakerType, c) = BYTE(types[c]);
        BuildSpeakerGroups();
        page.RefreshFromModel();
    }

    std::unique_ptr<CKTV_Data> scene;
    RecordingHost host;
    CStage stage;
    CLevel_Delay_Dlg page;
};

}  // namespace

TEST_F(LevelPageTest, FieldsShowLevelsInTheirUnits)
{
    struct Case {
        int raw;
        const char* master;  // master level 0..66
    };
    for (const Case& c : {Case{0, "OFF"}, Case{1, "-59dB"}, Case{66, "6dB"}}) {
        SCOPED_TRACE(c.raw);
        g_wMasterLevel = WORD(c.raw);
        page.RefreshFromModel();
        EXPECT_EQ(TextOf(page.m_editMaster), CString(c.master));
    }
    struct InCase {
        int raw;
        const char* text;  // input volume 0..600
    };
    for (const InCase& c : {InCase{0, "OFF"}, InCase{1, "-59.9dB"}, InCase{600, "0.0dB"}}) {
        SCOPED_TRACE(c.raw);
        scene->GetMusicData(3)->SetVolume(c.raw);
        page.RefreshFromModel();
        EXPECT_EQ(TextOf(page.m_editInput[3]), CString(c.text));
    }
    g_bChinese = 1;
    g_wMasterLevel = 0;
    page.RefreshFromModel();
    page.UpdateLanguage();
    EXPECT_EQ(TextOf(page.m_editMaster), CString("关闭"));
    g_bChinese = 0;
}

TEST_F(LevelPageTest, MasterLevelSwitchesAnOffMasterOnAndAsksForCommand5)
{
    g_wMasterLevel = 10;
    g_bySysParams[4] = 0;
    page.RefreshFromModel();
    EXPECT_FALSE(page.m_btnMasterOn.GetCheck());
    page.m_spinMaster.SetPos(40);
    Command(IDC_LD_MASTER_SPIN);
    EXPECT_EQ(g_wMasterLevel, 40);
    EXPECT_EQ(g_bySysParams[4], 1);
    EXPECT_TRUE(page.m_btnMasterOn.GetCheck());
    EXPECT_EQ(page.m_sliderMaster.GetValue(), 40);
    EXPECT_EQ(host.nSys5Pending, 1);
    // The same value again is no change: nothing more is asked for.
    Command(IDC_LD_MASTER_EDIT);
    EXPECT_EQ(host.nSys5Pending, 1);

    Command(IDC_LD_MASTER_ON);
    EXPECT_EQ(g_bySysParams[4], 0);
    EXPECT_FALSE(page.m_btnMasterOn.GetCheck());
    EXPECT_EQ(host.nSys5Pending, 2);
}

TEST_F(LevelPageTest, InputFaderStoresTheVolumeAndMovesTheField)
{
    scene->GetMusicData(1)->SetVolume(100);
    page.RefreshFromModel();
    page.m_sliderInput[1].SetValue(450);
    page.SendMessage(WM_SLIDER_MOVED, IDC_LD_INPUT_SLIDER + 1, 0);
    EXPECT_EQ(scene->GetMusicData(1)->GetVolume(), 450);
    EXPECT_EQ(TextOf(page.m_editInput[1]), CString("-15.0dB"));
}

TEST_F(LevelPageTest, InputStripsFollowTheChannelModeAndTheAuxKind)
{
    // Expected visibility of strips 1..6 and the slot each visible strip sits in (-1 hidden).
    struct Case {
        int mode;
        int kind;
        std::array<int, 6> slot;
    };
    const Case cases[] = {
        {0, 0, {-1, 0, -1, 1, 2, 3}},
        {1, 0, {-1, 0, 1, 2, 3, 4}},
        {2, 0, {0, 1, -1, 2, 3, 4}},
        {3, 0, {0, 1, 2, 3, 4, 5}},
        {2, 1, {0, 1, -1, 2, 3, -1}},
        {3, 2, {0, 1, 2, 3, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
        g_bySysGroup8[2] = BYTE(c.mode);
        g_nInputKind = c.kind;
        page.RefreshFromModel();
        page.ApplyChannelMode();
        for (int i = 0; i < LD_INPUTS; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(bool(page.m_sliderInput[i].IsWindowVisible()), c.slot[i] >= 0);
            EXPECT_EQ(bool(page.m_editInput[i].IsWindowVisible()), c.slot[i] >= 0);
            if (c.slot[i] < 0)
                continue;
            CRect rc;
            page.m_sliderInput[i].GetWindowRect(&rc);
            page.ScreenToClient(&rc);
            EXPECT_EQ(rc.left, page.GetInputSlot(c.slot[i]).left);
        }
    }
}

TEST_F(LevelPageTest, SourceButtonOfAnotherInputMakesItCurrentAndSendsCommand2)
{
    g_nShownInput = 1;
    g_bySysParams[2] = 1;  // input-state flag
    page.RefreshFromModel();
    page.ApplyChannelMode();
    Command(IDC_LD_INPUT_BUTTON + 3);
    EXPECT_EQ(g_nShownInput, 3);
    EXPECT_EQ(g_byInputSource, 3);
    EXPECT_EQ(g_bySysParams[2], 0);
    EXPECT_EQ(host.commands, (std::vector<int>{5, 2}));
    for (int i = 0; i < LD_INPUTS; ++i)
        EXPECT_EQ(bool(page.m_btnInput[i].GetCheck()), i == 3) << i;

    // The active input's own button only clears the flag: no new source, no command 2.
    host.commands.clear();
    g_byInputSource = 7;  // a value the click must leave alone
    Command(IDC_LD_INPUT_BUTTON + 3);
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(g_byInputSource, 7);
}

// An input picked on the level page, the input page closed, is the input page's choice: the same
// records in the same order (the second source the new input cannot go with turned off first,
// record 8), the same device bytes, and the input page opened afterwards offers the new input's
// second sources. The device's second source may have been set elsewhere (the top bar): the
// rule goes by the device's byte, not by an older choice.
TEST_F(LevelPageTest, AnInputPickedHereSendsWhatTheInputPageSendsAndKeepsItsRules)
{
    struct Case {
        const char* name;
        int kind;         // AUX mode
        int from;         // the input in use before
        int second;       // the device's second-source byte before
        BYTE flag;        // the input-state flag before
        int pick;         // the input picked
        std::vector<int> sent;
        int secondAfter;  // the device's byte afterwards
    };
    const Case cases[] = {
        {"Hi.Level picked while it is the second source", 0, 0, 1, 0, 1, {8, 2}, 255},
        {"AUX1 picked with Phone as second source", 0, 1, 2, 0, 3, {8, 2}, 255},
        {"Phone picked, S/PDIF kept as second source", 0, 1, 0, 0, 2, {2}, 0},
        {"S/PDIF picked with no second source", 0, 3, 255, 0, 0, {2}, 255},
        {"4CH 2CH: AUX1 picked with Phone as second source", 1, 1, 2, 0, 3, {8, 2}, 255},
        {"the input-state flag set: Phone picked while it is the second source", 0, 0, 2, 1, 2, {5, 8, 2}, 255},
    };
    // The state before the pick: the second-source choice an older page showed is off, the
    // source rules those of the input in use.
    auto before = [](const Case& c) {
        g_nInputKind = c.kind;
        g_bySysGroup8[1] = BYTE(c.kind);
        g_nShownInput = c.from;
        g_byInputSource = BYTE(c.from);
        g_bySysGroup8[4] = BYTE(c.second);
        g_bySysParams[2] = c.flag;
        g_SourceRules.SelectSourceRow(c.from, c.kind);
        g_nSourceSelect = SOURCE_OFF;
    };
    struct After {
        std::vector<int> sent;
        int shown, input, second, select;
        std::vector<bool> offered;  // the input page's menu entries enabled
    };
    auto openInputPage = [this](PageHostRecorder& inputHost) {
        auto input = std::make_unique<CInPutDlg>();
        input->m_pView = &inputHost;
        input->AttachScene(scene.get());
        EXPECT_TRUE(input->Create(IDD_INPUT_PAGE));
        return input;
    };
    auto offered = [](CInPutDlg& input) {
        std::vector<bool> on;
        CMenu* popup = input.PrepareSourceMenu();
        for (int k = 0; popup && k < SOURCE_ENTRIES; ++k)
            on.push_back((popup->GetMenuState(UINT(k), MF_BYPOSITION) & MF_DISABLED) == 0);
        return on;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before(c);
        page.RefreshFromModel();
        page.ApplyChannelMode();
        host.commands.clear();
        ASSERT_EQ(g_pInputPage, nullptr);
        Command(IDC_LD_INPUT_BUTTON + UINT(c.pick));
        After level{host.commands, g_nShownInput, g_byInputSource, g_bySysGroup8[4], g_nSourceSelect, {}};
        {
            PageHostRecorder inputHost;
            auto input = openInputPage(inputHost);
            level.offered = offered(*input);
            EXPECT_TRUE(inputHost.commands.empty()) << "opening the input page sends nothing";
            input->DestroyWindow();
        }

        before(c);
        PageHostRecorder inputHost;
        auto input = openInputPage(inputHost);
        inputHost.commands.clear();
        input->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + UINT(c.pick), BN_CLICKED), 0);
        const After onInputPage{inputHost.commands, g_nShownInput, g_byInputSource, g_bySysGroup8[4], g_nSourceSelect,
                                offered(*input)};
        input->DestroyWindow();
        Pump();

        EXPECT_EQ(level.sent, c.sent);
        EXPECT_EQ(level.second, c.secondAfter);
        EXPECT_EQ(level.shown, c.pick);
        EXPECT_EQ(level.input, c.pick);
        EXPECT_EQ(level.sent, onInputPage.sent) << "as the input page sends";
        EXPECT_EQ(level.second, onInputPage.second);
        EXPECT_EQ(level.select, onInputPage.select);
        EXPECT_EQ(level.offered, onInputPage.offered);
        // The menu offers the new input's second sources: those its rules allow and the device
        // has a code for.
        for (int k = 0; k < SOURCE_ENTRIES && k < int(level.offered.size()); ++k) {
            const int* row = c.kind == 0 ? g_SourceRules.nMaskV0[c.pick]
                                         : c.kind == 1 ? g_SourceRules.nMaskV1[c.pick] : g_SourceRules.nMaskV2[c.pick];
            EXPECT_EQ(level.offered[size_t(k)], row[k] && SecondSourceCode(k) >= 0) << "entry " << k;
        }
        ASSERT_EQ(level.offered.size(), size_t(SOURCE_ENTRIES));
    }
}

// Every fader of the page, the master's, the six inputs' and the eight outputs', at the bottom,
// the middle and the top of its range (-60, -30 and 0 dB on an output): the thumb stands on the
// groove of its track, whole, without its key colour, its corners showing the track.
TEST_F(LevelPageTest, EveryFaderThumbStandsWholeOnItsTrack)
{
    std::vector<fader_look::Fader> faders = {{"master", &page.m_sliderMaster, 390, 358, 0}};
    for (int i = 0; i < LD_INPUTS; ++i)
        faders.push_back({"input " + std::to_string(i + 1), &page.m_sliderInput[i], 388, 387, 0});
    for (int s = 0; s < LD_STRIPS; ++s)
        faders.push_back({"output " + std::to_string(s + 1), &page.m_sliderGain[s], 539, 538, 0});
    fader_look::ExpectThumbsStandWholeOnTracks(faders);
}

TEST_F(LevelPageTest, OutputWithoutTypeShowsOnlyItsCoverAndNoPosition)
{
    SetTypes({1, 7, 0, 8, 3, 9, 15, 18, 22, 23});
    EXPECT_TRUE(page.m_btnCover[2].IsWindowVisible());
    EXPECT_FALSE(page.m_editGain[2].IsWindowVisible());
    EXPECT_FALSE(page.m_sliderGain[2].IsWindowVisible());
    EXPECT_FALSE(page.m_btnOn[2].IsWindowVisible());
    EXPECT_FALSE(page.m_btnPolarity[2].IsWindowVisible());
    EXPECT_FALSE(page.m_lamp[2].IsWindowVisible());
    EXPECT_EQ(page.GetPosition(2).nField, -1);
    EXPECT_FALSE(page.m_btnCover[1].IsWindowVisible());
    EXPECT_TRUE(page.m_lamp[1].IsWindowVisible());
}

TEST_F(LevelPageTest, TypesPlaceOutputsOnTheCarAndASharedPositionEditsTheLaterOutput)
{
    // Outputs 9 and 10 have no strip but sit on the car; types 2 and 6 share field 6001.
    SetTypes({1, 7, 2, 8, 6, 9, 15, 18, 22, 23});
    const int expected[10] = {0, 3, 1, 4, 1, 5, 9, 11, 12, 13};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(page.GetPosition(c).nField, expected[c]) << c;
    EXPECT_EQ(page.m_spinPos[1].GetTag(), 4);
    EXPECT_TRUE(page.m_btnIcon[2 - 1].IsWindowVisible());
    EXPECT_TRUE(page.m_btnIcon[6 - 1].IsWindowVisible());
    EXPECT_TRUE(page.m_editPos[12].IsWindowVisible());
    EXPECT_FALSE(page.m_editPos[6].IsWindowVisible());  // no centre speaker

    page.m_spinPos[1].SetPos(240);
    Command(IDC_LD_POS_EDIT + 1);
    EXPECT_EQ(g_pOutChannel[4]->GetDelay(), 240);
    EXPECT_EQ(g_pOutChannel[2]->GetDelay(), 0);
    EXPECT_EQ(page.GetSelectedChannel(), 4);
    EXPECT_TRUE(page.m_btnIcon[6 - 1].GetCheck());
}

TEST_F(LevelPageTest, EachSpeakerTypeHasItsIconIdAndAClickOnItSelectsItsOutput)
{
    // Types 1..24: the rear speakers (13..18) follow the centre ones (19..21) in the ids.
    const UINT ids[LD_ICONS] = {6040, 6041, 6042, 6043, 6044, 6045, 6046, 6047, 6048, 6049, 6050, 6051,
                                6055, 6056, 6057, 6058, 6059, 6060, 6052, 6053, 6054, 6061, 6062, 6063};
    for (int t = 1; t <= LD_ICONS; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(UINT(page.m_btnIcon[t - 1].GetDlgCtrlID()), ids[t - 1]);
        EXPECT_EQ(CLevel_Delay_Dlg::IconIndexOf(ids[t - 1]), t - 1);
    }
    EXPECT_EQ(CLevel_Delay_Dlg::IconIndexOf(6064), -1);
    // Output 7 as rear-left tweeter (13), output 8 as centre tweeter (19): each icon's click
    // selects its own output and focuses its delay field.
    SetTypes({1, 7, 2, 8, 3, 9, 13, 19, 22, 23});
    Command(6055);
    EXPECT_EQ(page.GetSelectedChannel(), 6);
    EXPECT_EQ(CWnd::GetFocus(), &page.m_editPos[8]);
    Command(6052);
    EXPECT_EQ(page.GetSelectedChannel(), 7);
    EXPECT_EQ(CWnd::GetFocus(), &page.m_editPos[6]);
}

TEST_F(LevelPageTest, LockedGroupStepsEveryMemberOneShownCentimetre)
{
    // Front left with tweeter, midrange and woofer: three members, pairing kind 4.
    SetTypes({1, 7, 2, 8, 3, 9, 15, 18, 22, 23});
    ASSERT_EQ(g_SpeakerGroups.nFrontLeftLink, 0);
    ASSERT_EQ(g_SpeakerGroups.nFrontLeftMode, 4);
    EXPECT_TRUE(page.m_btnLinkBar[0].IsWindowVisible());   // 6800, the three-way bar
    EXPECT_FALSE(page.m_btnLinkBar[1].IsWindowVisible());
    EXPECT_FALSE(page.m_editPos[0].GetStyle() & ES_READONLY);

    g_pOutChannel[2]->SetDelay(100);
    g_pOutChannel[4]->SetDelay(960);
    page.RefreshFromModel();
    Command(IDC_LD_LINK_BAR + 0);
    EXPECT_EQ(g_SpeakerGroups.nFrontLeftLink, 1);
    EXPECT_TRUE(page.m_btnLinkBar[0].GetCheck());
    for (int k : {0, 1, 2})
        EXPECT_TRUE(page.m_editPos[k].GetStyle() & ES_READONLY) << k;

    page.SendMessage(WM_COMMAND, IDC_LD_UNIT_CM, 0);
    ASSERT_EQ(g_nDelayUnit, 2);
    // 100 steps are 2.083 ms, at 346 m/s (25 °C) 72 cm; one shown centimetre more is 73.
    EXPECT_EQ(TextOf(page.m_editPos[1]), CString("72"));
    // The tweeter's own spin has stepped already; the page steps the others.
    page.SendMessage(WM_DELAY_SPIN_STEP, IDC_LD_POS_SPIN + 0, 1);
    EXPECT_EQ(TextOf(page.m_editPos[1]), CString("73"));
    const int stepped = g_pOutChannel[2]->GetDelay();
    EXPECT_GT(stepped, 100);
    // The smallest step count that shows 73 cm (72.5 cm rounded): 72.5 / 34.6 ms = 100.58 steps.
    EXPECT_EQ(stepped, 101);
    EXPECT_EQ(g_pOutChannel[4]->GetDelay(), 960);  // at the end: stays

    // Unlocked again: the fields are writable and a step moves only the stepped output.
    Command(IDC_LD_LINK_BAR + 0);
    EXPECT_FALSE(page.m_editPos[1].GetStyle() & ES_READONLY);
    const int before = g_pOutChannel[2]->GetDelay();
    page.SendMessage(WM_DELAY_SPIN_STEP, IDC_LD_POS_SPIN + 0, 1);
    EXPECT_EQ(g_pOutChannel[2]->GetDelay(), before);
}

TEST_F(LevelPageTest, UnitChangeReformatsTheFieldsAndLeavesTheDelays)
{
    g_pOutChannel[0]->SetDelay(480);
    page.RefreshFromModel();
    EXPECT_EQ(TextOf(page.m_editPos[0]), CString("10.000"));
    Command(IDC_LD_UNIT_INCH);
    EXPECT_EQ(g_nDelayUnit, 3);
    EXPECT_TRUE(page.m_btnUnit[2].GetCheck());
    EXPECT_FALSE(page.m_btnUnit[0].GetCheck());
    EXPECT_EQ(g_pOutChannel[0]->GetDelay(), 480);
    EXPECT_NE(TextOf(page.m_editPos[0]), CString("10.000"));
    Command(IDC_LD_UNIT_MS);
    EXPECT_EQ(TextOf(page.m_editPos[0]), CString("10.000"));
}

TEST_F(LevelPageTest, GainEditOfAnOffOutputSwitchesItOnAndRedrawsItsPartners)
{
    g_nLinkGroup[3] = 1;  // outputs 2 and 4 linked
    g_pOutChannel[1]->SetOn(0);
    page.RefreshFromModel();
    page.m_spinGain[1].SetPos(300);
    Command(IDC_LD_GAIN_SPIN + 1);
    EXPECT_EQ(g_pOutChannel[1]->GetGain(), 300);
    EXPECT_EQ(g_pOutChannel[1]->GetOn(), 1);
    EXPECT_TRUE(page.m_btnOn[1].GetCheck());
    EXPECT_EQ(g_pOutChannel[3]->GetGain(), 300);          // the model's own copy
    EXPECT_EQ(page.m_sliderGain[3].GetValue(), 300);      // and the page shows it
    EXPECT_EQ(page.GetSelectedChannel(), 1);

    page.m_spinGain[1].SetPos(0);
    Command(IDC_LD_GAIN_EDIT + 1);
    EXPECT_EQ(TextOf(page.m_editGain[1]), CString("OFF"));
}

TEST_F(LevelPageTest, OnCopyToGroupGivesPartnersTheOutputsOwnState)
{
    g_nLinkGroup[5] = 4;
    page.RefreshFromModel();
    Command(IDC_LD_ON + 4);  // output 5 off
    ASSERT_EQ(g_pOutChannel[4]->GetOn(), 0);
    ASSERT_EQ(g_pOutChannel[5]->GetOn(), 1);
    page.CopyOnToGroup(4, TRUE);
    EXPECT_EQ(g_pOutChannel[5]->GetOn(), 0);
    EXPECT_FALSE(page.m_btnOn[5].GetCheck());
    EXPECT_EQ(g_pOutChannel[6]->GetOn(), 1);

    // The last click was on another output: output 5's own state still decides.
    Command(IDC_LD_ON + 4);  // output 5 on again
    Command(IDC_LD_ON + 7);  // output 8 off: the page's last value is now "off"
    page.CopyOnToGroup(4, TRUE);
    EXPECT_EQ(g_pOutChannel[5]->GetOn(), 1);
    EXPECT_TRUE(page.m_btnOn[5].GetCheck());
}

TEST_F(LevelPageTest, ArrowKeysWalkTheVisibleFieldsAndWrapAtTheMaster)
{
    // Outputs 7 and 8 without type: their gain fields are hidden, 6 is the last visible one.
    SetTypes({1, 7, 2, 8, 3, 9, 0, 0, 22, 23});
    page.SendMessage(WM_NUMEDIT_KEYDOWN, IDC_LD_GAIN_EDIT + 5, VK_RIGHT);
    EXPECT_EQ(CWnd::GetFocus(), &page.m_editMaster);
    page.SendMessage(WM_NUMEDIT_KEYDOWN, IDC_LD_MASTER_EDIT, VK_LEFT);
    EXPECT_EQ(CWnd::GetFocus(), &page.m_editGain[5]);
    EXPECT_EQ(page.GetSelectedChannel(), 5);
    page.SendMessage(WM_NUMEDIT_KEYDOWN, IDC_LD_GAIN_EDIT + 5, VK_LEFT);
    EXPECT_EQ(CWnd::GetFocus(), &page.m_editGain[4]);
    EXPECT_EQ(CLevel_Delay_Dlg::FocusIndexOf(9999), 0);
}

// Esc leaves the page itself with the focus; Tab or any arrow then brings the keyboard back to
// the first field, the master level.
TEST_F(LevelPageTest, AfterEscTabOrAnArrowFocusesTheFirstField)
{
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        page.m_editGain[2].SetFocus();
        Pump();
        ASSERT_EQ(CWnd::GetFocus(), &page.m_editGain[2]);
        QTest::keyClick(page.m_editGain[2].GetWidget(), Qt::Key_Escape);
        ASSERT_EQ(CWnd::GetFocus(), &page);
        QTest::keyClick(page.GetWidget(), key);
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), &page.m_editMaster);
        EXPECT_EQ(page.GetSelectedChannel(), -1);  // the marks go, as for the master field
    }
}

TEST_F(LevelPageTest, EnterAndTabCommitTheTypedValueAndMoveToTheNextVisibleField)
{
    // Positions shown: 6000..6005, 6009, 6011, 6012, 6013; outputs 1..8 have gain fields.
    SetTypes({1, 7, 2, 8, 3, 9, 15, 18, 22, 23});
    struct Case {
        CNumEdit* field;
        const char* typed;
        Qt::Key key;
        CNumEdit* next;
        std::function<int()> stored;
        int expected;
    };
    const Case cases[] = {
        {&page.m_editMaster, "-20", Qt::Key_Return, &page.m_editInput[0], [] { return int(g_wMasterLevel); }, 40},
        {&page.m_editInput[0], "-20", Qt::Key_Tab, &page.m_editInput[1],
         [this] { return scene->GetMusicData(0)->GetVolume(); }, 400},
        {&page.m_editPos[5], "2", Qt::Key_Return, &page.m_editPos[9], [] { return g_pOutChannel[5]->GetDelay(); }, 96},
        {&page.m_editPos[13], "1", Qt::Key_Tab, &page.m_editGain[0], [] { return g_pOutChannel[9]->GetDelay(); }, 48},
        {&page.m_editGain[2], "-10", Qt::Key_Return, &page.m_editGain[3], [] { return g_pOutChannel[2]->GetGain(); }, 500},
        {&page.m_editGain[7], "-30", Qt::Key_Return, &page.m_editMaster, [] { return g_pOutChannel[7]->GetGain(); }, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->GetDlgCtrlID());
        c.field->SetFocus();
        Pump();
        ASSERT_EQ(CWnd::GetFocus(), c.field);
        c.field->SetSel(0, -1);
        QTest::keyClicks(c.field->GetWidget(), c.typed);
        QTest::keyClick(c.field->GetWidget(), c.key);
        ASSERT_TRUE(WaitUntil([&] { return CWnd::GetFocus() == c.next; }));
        EXPECT_EQ(c.stored(), c.expected);
    }
}

TEST_F(LevelPageTest, PageRegistersItselfAndForgetsItsPointerWhenItGoes)
{
    EXPECT_EQ(g_pLevelPage, static_cast<CWnd*>(&page));
    page.DestroyWindow();
    EXPECT_EQ(g_pLevelPage, nullptr);
}

TEST_F(LevelPageTest, ScreensInBothLanguages)
{
    g_nLinkGroup[1] = 0;
    SetTypes({1, 7, 2, 8, 3, 9, 15, 0, 22, 23});
    Command(IDC_LD_LINK_BAR + 0);  // front left locked
    g_pOutChannel[0]->SetDelay(96);
    g_nMeterLevel[0] = 5;
    g_nMeterLevel[1] = 9 | 0x40;
    page.RefreshFromModel();
    page.UpdateMeters();
    QDir().mkpath(ORVANE_BINARY_DIR "/screens");
    // Every level field is on top where it stands, so it shows and takes the clicks, and its
    // fader's thumb never travels under it.
    std::vector<std::pair<CNumEdit*, CBitmapSlider*>> levels{{&page.m_editMaster, &page.m_sliderMaster}};
    for (int i = 0; i < LD_INPUTS; ++i)
        levels.emplace_back(&page.m_editInput[i], &page.m_sliderInput[i]);
    for (auto [field, fader] : levels) {
        SCOPED_TRACE(field->GetDlgCtrlID());
        ASSERT_TRUE(field->IsWindowVisible());
        CRect rcField, rcFader;
        field->GetWindowRect(&rcField);
        page.ScreenToClient(&rcField);
        fader->GetWindowRect(&rcFader);
        page.ScreenToClient(&rcFader);
        for (CPoint pt : {rcField.CenterPoint(), CPoint(rcField.left + 2, rcField.top + 1)})
            EXPECT_EQ(page.GetWidget()->childAt(pt.x, pt.y), field->GetWidget());
        const SliderGeometry& g = fader->Geometry();
        EXPECT_LE(rcFader.top + g.PosToPixel(g.nMax) + (g.nThumbHeight + 1) / 2, rcField.top);
    }
    for (int cn : {0, 1}) {
        g_bChinese = cn;
        page.UpdateLanguage();
        Pump();
        const QImage img = GrabOf(page);
        EXPECT_GT(img.width(), 1000);
        img.save(cn ? ORVANE_BINARY_DIR "/screens/level_page_cn.png" : ORVANE_BINARY_DIR "/screens/level_page_en.png");
    }
    g_bChinese = 0;
    g_nMeterLevel[0] = g_nMeterLevel[1] = 0;
}
