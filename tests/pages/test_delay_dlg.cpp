// The delay panel: new field or spin values reach the outputs, the linked-delay move with its
// clamping, the position buttons' notice to the owner, the walk between fields, units and
// loading from the model.
#include "PromptTestKit.h"

#include "../controls/ControlTestKit.h"

#include "AppMessages.h"
#include "CDelayDlg.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "Convert.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Each test gets a new model, a stage window, and the delay panel created on it. The panel's
// effects are read from g_pOutChannel and the link globals, which TearDown puts back.
class DelayDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        scene = std::make_unique<CKTV_Data>();
        // An ASSERT in SetUp ends the test early if the stage or the panel cannot be made.
        // TearDown still runs in that case, hence its window check.
        ASSERT_TRUE(stage.Make(40, 40, 520, 480));
        ASSERT_TRUE(Activate(stage));
        ASSERT_TRUE(dlg.CreatePanel(&stage));
        dlg.ShowWindow(SW_SHOW);
        Pump();
        // Drops what the stage recorded while the panel was created, so counts taken later see
        // only the messages a test caused.
        stage.Forget();
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        scene.reset();
        // Tests that link outputs change this global table. Setting each entry back to its own
        // index leaves every output in a group of its own for the next test.
        for (int i = 0; i < LINK_CHANNELS; ++i)
            g_nLinkGroup[i] = i;
    }
    // The user's new value in channel c's spin, announced by the spin or by the field.
    void NewValue(int c, int step, bool fromField)
    {
        // The spin holds the new step. The command that follows makes the panel take it up, as a
        // real change would.
        dlg.m_spinDelay[c].SetPos(step);
        // Field and spin ids run in channel order, so the base id plus c addresses channel c. The
        // notification code is 0.
        const UINT id = (fromField ? IDC_DELAY_EDIT : IDC_DELAY_SPIN) + UINT(c);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
    }
    // Outputs are checked through the global table, which is where the panel's changes land.
    CKTV_OutData& Out(int c) { return *g_pOutChannel[c]; }

    std::unique_ptr<CKTV_Data> scene;
    CStage stage;
    CDelayDlg dlg;
};

}  // namespace

TEST_F(DelayDlgTest, ControlsStartAtZeroWithTheirIds)
{
    for (int c = 0; c < DELAY_DLG_CHANNELS; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(dlg.GetDlgItem(int(IDC_DELAY_BUTTON) + c), &dlg.m_btnPos[c]);
        EXPECT_EQ(dlg.GetDlgItem(int(IDC_DELAY_EDIT) + c), &dlg.m_editDelay[c]);
        EXPECT_EQ(dlg.GetDlgItem(int(IDC_DELAY_SPIN) + c), &dlg.m_spinDelay[c]);
        EXPECT_EQ(dlg.m_spinDelay[c].GetPosition(), 0);
        EXPECT_EQ(dlg.m_editDelay[c].GetMax(), DELAY_MAX_STEPS);
        // The page's 5 characters, raised to what the field shows: "20.000MS".
        EXPECT_EQ(dlg.m_editDelay[c].GetLimitText(), 8u);
        // The spin stays hidden; the field is what the user sees, while the spin still carries the
        // value the panel reads.
        EXPECT_FALSE(dlg.m_spinDelay[c].IsWindowVisible());
    }
    // The linked move starts off, and WithoutTheLinkedFlagTheGroupStays depends on that.
    EXPECT_EQ(dlg.m_bLinkDelay, 0);
}

TEST_F(DelayDlgTest, NewValueBecomesTheOutputsDelayOnly)
{
    struct Case {
        int channel;
        int step;
        bool fromField;
    };
    // The cases mix the spin and field paths and include the lowest step 1 and 960 (20 ms at 48
    // steps per ms).
    const Case cases[] = {{0, 48, false}, {3, 960, true}, {7, 1, false}, {5, 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // All ten outputs are recorded, so a write to any output other than the chosen one fails
        // the check.
        std::array<short, 10> before{};
        for (int i = 0; i < 10; ++i)
            before[i] = Out(i).GetDelay();
        NewValue(c.channel, c.step, c.fromField);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Out(i).GetDelay(), i == c.channel ? c.step : before[i]) << "output " << i;
    }
}

TEST_F(DelayDlgTest, AnUnchangedValueStampsNothing)
{
    // g_bOnline is global, so the test clears it again at its end.
    g_bOnline = 1;
    NewValue(2, 100, false);
    EXPECT_EQ(Out(2).IsLevelModified(), 1);
    // Clearing the stamp lets the next call show whether it stamps.
    Out(2).SetLevelModified(0);
    // The same value, 100, is sent again, now through the field id; the stamp is expected to stay
    // 0.
    NewValue(2, 100, true);
    EXPECT_EQ(Out(2).IsLevelModified(), 0);
    g_bOnline = 0;
}

TEST_F(DelayDlgTest, LinkedDelayMovesTheGroupByTheSameDifferenceClamped)
{
    // Outputs 0, 1, 2 and 6 form one group; 3 is on its own.
    for (int i : {0, 1, 2, 6})
        g_nLinkGroup[i] = 0;
    struct Case {
        int start0, start1, start2, start6, start3;
        int new0;
        int want1, want2, want6;
    };
    // Worked example, first row: output 0 goes from 100 to 200, a difference of +100. So 1 goes
    // from 200 to 300, 6 goes from 0 to 100, and 2 would reach 1000 but is held at 960. Second
    // row: 500 to 400 is -100. So 2 goes from 600 to 500, 6 goes from 960 to 860, and 1 would
    // reach -80 but is held at 0. Output 3 keeps its start in both rows.
    const Case cases[] = {
        {100, 200, 900, 0, 50, 200, 300, 960, 100},  // +100: output 2 stops at the top
        {500, 20, 600, 960, 50, 400, 0, 500, 860},   // -100: output 1 stops at 0
    };
    // The flag is set directly on the panel.
    dlg.m_bLinkDelay = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.new0);
        Out(0).SetDelay(short(c.start0));
        Out(1).SetDelay(short(c.start1));
        Out(2).SetDelay(short(c.start2));
        Out(6).SetDelay(short(c.start6));
        Out(3).SetDelay(short(c.start3));
        NewValue(0, c.new0, false);
        EXPECT_EQ(Out(0).GetDelay(), c.new0);
        EXPECT_EQ(Out(1).GetDelay(), c.want1);
        EXPECT_EQ(Out(2).GetDelay(), c.want2);
        EXPECT_EQ(Out(6).GetDelay(), c.want6);
        EXPECT_EQ(Out(3).GetDelay(), c.start3);
        // The moved outputs' spins are expected to follow, not only the model.
        EXPECT_EQ(dlg.m_spinDelay[1].GetPosition(), c.want1);
        EXPECT_EQ(dlg.m_spinDelay[2].GetPosition(), c.want2);
        EXPECT_EQ(dlg.m_spinDelay[6].GetPosition(), c.want6);
    }
}

TEST_F(DelayDlgTest, WithoutTheLinkedFlagTheGroupStays)
{
    // Output 1 is grouped with 0, but m_bLinkDelay keeps its starting 0, so grouping alone moves
    // nothing.
    g_nLinkGroup[1] = 0;
    Out(1).SetDelay(30);
    NewValue(0, 300, false);
    EXPECT_EQ(Out(0).GetDelay(), 300);
    EXPECT_EQ(Out(1).GetDelay(), 30);
}

TEST_F(DelayDlgTest, PositionButtonsTellTheOwnerTheirChannel)
{
    for (int c = 0; c < DELAY_DLG_CHANNELS; ++c) {
        SCOPED_TRACE(c);
        // Cleared each round, so the expected count of 1 covers only this click.
        stage.Forget();
        // The lParam carries the button's window, as a real BN_CLICKED would.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_DELAY_BUTTON + c), BN_CLICKED),
                        LPARAM(dlg.m_btnPos[c].GetSafeHwnd()));
        Pump();
        const auto got = stage.All(WM_STRIP_SELECT);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].wParam, WPARAM(c));
        EXPECT_EQ(got[0].lParam, 0);
    }
}

TEST_F(DelayDlgTest, KeysWalkBetweenTheFields)
{
    struct Case {
        UINT message;
        int from;
        UINT key;
        int to;
    };
    // Return, Tab and Right move to the next field, and Left moves to the one before, wrapping 7
    // to 0 and 0 to 7. WM_KEY_ENTER moves forward with no key code.
    const Case cases[] = {
        {WM_NUMEDIT_KEYDOWN, 0, VK_RETURN, 1}, {WM_NUMEDIT_KEYDOWN, 3, VK_TAB, 4},
        {WM_NUMEDIT_KEYDOWN, 5, VK_RIGHT, 6},  {WM_NUMEDIT_KEYDOWN, 7, VK_RIGHT, 0},
        {WM_NUMEDIT_KEYDOWN, 4, VK_LEFT, 3},   {WM_NUMEDIT_KEYDOWN, 0, VK_LEFT, 7},
        {WM_KEY_ENTER, 2, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        dlg.m_editDelay[c.from].SetFocus();
        Pump();
        ASSERT_EQ(CWnd::GetFocus(), &dlg.m_editDelay[c.from]);
        dlg.SendMessage(c.message, WPARAM(IDC_DELAY_EDIT + c.from), LPARAM(c.key));
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), &dlg.m_editDelay[c.to]);
    }
}

TEST_F(DelayDlgTest, OtherKeysAndEnterOrEscLeaveThePanelAsItIs)
{
    dlg.m_editDelay[2].SetFocus();
    Pump();
    // Up is not a walking key. IDOK and IDCANCEL, which MFC's default dialog handlers would use to
    // end a dialog, are expected to leave the panel shown and the focus on field 2.
    dlg.SendMessage(WM_NUMEDIT_KEYDOWN, WPARAM(IDC_DELAY_EDIT + 2), LPARAM(VK_UP));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDOK), 0), 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), 0), 0);
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &dlg.m_editDelay[2]);
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(DelayDlgTest, LoadsTheOutputsDelays)
{
    // The values c*100+7 differ for each channel, so a position taken from the wrong output fails.
    for (int c = 0; c < DELAY_DLG_CHANNELS; ++c)
        Out(c).SetDelay(short(c * 100 + 7));
    dlg.LoadDelays();
    for (int c = 0; c < DELAY_DLG_CHANNELS; ++c)
        EXPECT_EQ(dlg.m_spinDelay[c].GetPosition(), c * 100 + 7) << c;
}

TEST_F(DelayDlgTest, UnitsChooseTheFieldsDisplayType)
{
    struct Case {
        int unit;
        int type;
    };
    // Each unit is applied over the previous row's, so the rows also check that a later unit
    // replaces an earlier one on every field. The values 0 and 4 are expected to fall to the inch
    // type.
    const Case cases[] = {{DELAY_UNIT_CM, NUMTYPE_DELAY_CM},
                          {DELAY_UNIT_INCH, NUMTYPE_DELAY_INCH},
                          {0, NUMTYPE_DELAY_INCH},
                          {4, NUMTYPE_DELAY_INCH},
                          {DELAY_UNIT_MS, NUMTYPE_DELAY_MS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        dlg.SetDelayUnit(c.unit);
        for (int k = 0; k < DELAY_DLG_CHANNELS; ++k)
            EXPECT_EQ(dlg.m_editDelay[k].GetType(), c.type);
    }
}

TEST_F(DelayDlgTest, SelectsOneButtonAndIgnoresOthers)
{
    dlg.SetButtonSelected(3, TRUE);
    // 8 and -1 lie outside the checked channels and are expected to change no button.
    dlg.SetButtonSelected(8, TRUE);
    dlg.SetButtonSelected(-1, TRUE);
    for (int c = 0; c < DELAY_DLG_CHANNELS; ++c)
        EXPECT_EQ(dlg.m_btnPos[c].GetCheck(), c == 3 ? TRUE : FALSE) << c;
    dlg.SetButtonSelected(3, FALSE);
    EXPECT_FALSE(dlg.m_btnPos[3].GetCheck());
}

TEST_F(DelayDlgTest, ButtonsAndFieldsLieInsideThePanelWithoutOverlapping)
{
    CRect client;
    dlg.GetClientRect(&client);
    std::vector<std::pair<CRect, int>> placed;
    for (int c = 0; c < DELAY_DLG_CHANNELS; ++c)
        for (CWnd* w : {static_cast<CWnd*>(&dlg.m_btnPos[c]), static_cast<CWnd*>(&dlg.m_editDelay[c])}) {
            CRect rc;
            w->GetWindowRect(&rc);
            dlg.ScreenToClient(&rc);
            EXPECT_TRUE(rc.left >= client.left && rc.top >= client.top && rc.right <= client.right &&
                        rc.bottom <= client.bottom)
                << "channel " << c;
            // Strict comparisons mean that rectangles which only touch at an edge do not count as
            // overlapping. A channel's button and field are also checked against each other.
            for (const auto& other : placed)
                EXPECT_FALSE(rc.left < other.first.right && other.first.left < rc.right &&
                             rc.top < other.first.bottom && other.first.top < rc.bottom)
                    << "channel " << c << " against channel " << other.second;
            placed.push_back({rc, c});
        }
}
