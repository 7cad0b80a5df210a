// The output page's band and crossover editing in windows, without the device: each field,
// fader and bypass button stores into the current channel and copies to its linked channels
// and stereo partners; equal values and offline edits leave no stamp; the crossover order holds.
#include "../controls/ControlTestKit.h"
#include "../pages/PageHostRecorder.h"
#include "OutputPageRig.h"

#include "AppMessages.h"
#include "CFilter.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CNumEdit.h"
#include "COutputDlg.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "ModelUi.h"
#include "SpeakerTypeMenus.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Stands in for the page's host: the page asks it which outputs are stereo-paired and tells it how
// to set the all-bypass check, and the tests read back what it was told.
class EqHost : public PageHostRecorder {
public:
    // One pair flag per output, 0 to 9; IsStereoPair reports a flag only for an index in that
    // range.
    int pair[10] = {};
    // -1 until the page calls SetAllBypassCheck, then 1 or 0 for the last state it asked for.
    int nAllBypassCheck = -1;
    BOOL IsStereoPair(int n) const override { return n >= 0 && n < 10 && pair[n]; }
    void SetAllBypassCheck(BOOL b) override { nAllBypassCheck = b ? 1 : 0; }
};

// Each test gets a fresh page over a scene of ten outputs; SetUp's ASSERT ends the test at once if
// the rig cannot be built.
class OutputEqTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Make(&host)); }
    void TearDown() override { rig.Release(); }
    CFilter* Band(int ch, int n) { return scene.GetOutData(ch)->GetFilter(n); }
    // The channel switch itself may stamp filters, so the stamps are cleared afterwards; every
    // later GetModified check then sees only what the edit under test did.
    void Select(int ch)
    {
        page->SelectChannel(WPARAM(ch));
        scene.ClearAllModified(0);
    }
    // Sends the command the way a control notifies its parent: control id in the low word,
    // notification code 0.
    void Command(UINT id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    EqHost host;
    OutputPageRig rig;
    // These references bind to rig's members, so they must stay declared after rig.
    CKTV_Data& scene = rig.scene;
    std::unique_ptr<COutputDlg>& page = rig.page;
};

// Which channels a band-7 edit reaches, for each way of editing the band.
TEST_F(OutputEqTest, BandEditsFollowTheLinkCopyRule)
{
    // One arrangement of link groups and pair flags, with the outputs a band-7 edit on the current
    // output is expected to reach.
    struct Links {
        const char* what;
        int current;
        // Applied after every output is put back in its own group, so b simply takes a's group
        // number.
        std::vector<std::pair<int, int>> sameGroup;  // (a, b): b joins a's group
        std::vector<int> pairs;                      // pair flags set
        std::set<int> reached;
    };
    // Traced: in the first case 5 shares 2's group and 2 is flagged, so an edit on 2 reaches 5 by
    // the link and 3 as 2's partner. In the second case the same flag on 2 does not carry an edit
    // on 3 back to 2. In the third case the partner of a linked output (5, through 4) is reached
    // too.
    const Links links[] = {
        {"2 linked with 5, 2 paired with 3", 2, {{2, 5}}, {2}, {2, 3, 5}},
        {"3 current, alone, 2 paired with 3", 3, {{2, 5}}, {2}, {3}},
        {"0 linked with 4, 4 paired with 5", 0, {{0, 4}}, {4}, {0, 4, 5}},
        // A pair flag on an odd or on the last output names no partner.
        {"1 current with a stray odd pair flag", 1, {}, {1}, {1}},
        {"9 linked with 3, stray flags on 3 and 9", 9, {{9, 3}}, {3, 9}, {9, 3}},
    };
    struct Edit {
        const char* what;
        std::function<void(COutputDlg&)> apply;
        std::function<bool(CFilter&)> changed;
    };
    // Every route sets a value that differs from the reset values (1000 Hz, Q index 50, gain 210),
    // so a change on a reached output is visible; the fader reports through WM_SLIDER_MOVED with
    // its id in wParam.
    const Edit edits[] = {
        {"frequency field", [](COutputDlg& p) { p.m_spinBandFreq[7].SetPos(3150); p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAND_FREQ_EDIT + 7, 0), 0); },
         [](CFilter& f) { return f.GetFreq() == 3150; }},
        {"Q spin", [](COutputDlg& p) { p.m_spinBandQ[7].SetPos(120); p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAND_Q_SPIN + 7, 0), 0); },
         [](CFilter& f) { return f.GetBandwidthIndex() == 120; }},
        {"gain field", [](COutputDlg& p) { p.m_spinBandGain[7].SetPos(230); p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAND_GAIN_EDIT + 7, 0), 0); },
         [](CFilter& f) { return f.GetGainIndex() == 230; }},
        {"fader", [](COutputDlg& p) { p.m_sliderBandGain[7].SetValue(150); p.SendMessage(WM_SLIDER_MOVED, IDC_BAND_SLIDER + 7, 0); },
         [](CFilter& f) { return f.GetGainIndex() == 150; }},
    };
    for (const Links& l : links) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(l.what) + " / " + e.what);
            // Each combination starts from the same state: every output alone, no pair flags, band
            // 7 at known values. Without this, links and values would leak from the previous
            // combination.
            for (int i = 0; i < 10; ++i) {
                g_nLinkGroup[i] = i;
                host.pair[i] = 0;
                Band(i, 7)->SetFreq(1000, FALSE);
                Band(i, 7)->SetBandwidthIndex(50);
                Band(i, 7)->SetGainIndex(210);
            }
            for (auto [a, b] : l.sameGroup)
                g_nLinkGroup[b] = g_nLinkGroup[a];
            for (int p : l.pairs)
                host.pair[p] = 1;
            Select(l.current);
            e.apply(*page);
            // A reached output must hold the new value and carry a stamp, an unreached one
            // neither. Band 6 staying unstamped shows that only the edited band is touched.
            for (int ch = 0; ch < 10; ++ch) {
                const bool want = l.reached.count(ch) != 0;
                EXPECT_EQ(e.changed(*Band(ch, 7)), want) << "channel " << ch;
                EXPECT_EQ(Band(ch, 7)->GetModified() != 0, want) << "channel " << ch;
                EXPECT_EQ(Band(ch, 6)->GetModified(), 0) << "channel " << ch;
            }
        }
    }
}

TEST_F(OutputEqTest, EqualValueIsNeitherStoredNorStampedButHighlighted)
{
    g_nLinkGroup[5] = g_nLinkGroup[0];
    Select(0);
    // The field is given the value already stored, so the command finds nothing to change.
    page->m_spinBandFreq[4].SetPos(Band(0, 4)->GetFreq());
    Command(IDC_BAND_FREQ_EDIT + 4);
    EXPECT_EQ(Band(0, 4)->GetModified(), 0);
    EXPECT_EQ(Band(5, 4)->GetModified(), 0);
    // Even with nothing stored, the band's label and field still become the highlighted and
    // focused ones.
    EXPECT_EQ(page->m_pHiLabel, &page->m_stcBandNo[4]);
    EXPECT_EQ(page->m_pFocusEdit, &page->m_editBandFreq[4]);
}

TEST_F(OutputEqTest, OfflineEditChangesTheModelAndTheLinkedChannelsWithoutStamps)
{
    g_nLinkGroup[5] = g_nLinkGroup[0];
    Select(0);
    // Switched off after Select so the page is offline only for the two edits that follow.
    g_bOnline = 0;
    page->m_spinBandGain[3].SetPos(260);
    Command(IDC_BAND_GAIN_SPIN + 3);
    page->m_spinHpfFreq.SetPos(90);
    Command(IDC_HPF_FREQ_EDIT);
    // Both the current output and the linked output 5 take the values, yet neither the band nor
    // the high-pass carries a stamp.
    for (int ch : {0, 5}) {
        EXPECT_EQ(Band(ch, 3)->GetGainIndex(), 260) << ch;
        EXPECT_EQ(Band(ch, 3)->GetModified(), 0) << ch;
        EXPECT_EQ(scene.GetOutData(ch)->GetHighPass()->GetFreq(), 90) << ch;
        EXPECT_EQ(scene.GetOutData(ch)->GetHighPass()->GetModified(), 0) << ch;
    }
}

TEST_F(OutputEqTest, BypassFollowsTheGainAndTheButton)
{
    Select(0);
    CFilter* f = Band(0, 2);
    // 0 dB shows as bypassed and the button then changes nothing.
    page->m_spinBandGain[2].SetPos(200);
    // The model is set to +3 dB behind the page's back, while the field holds 200 (0 dB). The edit
    // therefore stores a real change to 0 dB, which bypasses the band.
    f->SetGainIndex(230);
    Command(IDC_BAND_GAIN_EDIT + 2);
    EXPECT_TRUE(f->IsBypassed());
    EXPECT_TRUE(page->m_btnBypass[2].GetCheck());
    Command(IDC_BAND_BYPASS + 2);
    EXPECT_TRUE(f->IsBypassed());
    EXPECT_TRUE(page->m_btnBypass[2].GetCheck());
    // Another gain makes the band active again.
    page->m_spinBandGain[2].SetPos(230);
    Command(IDC_BAND_GAIN_EDIT + 2);
    EXPECT_FALSE(f->IsBypassed());
    EXPECT_FALSE(page->m_btnBypass[2].GetCheck());
    // Bypass at +3.0 dB, then +2.0 dB: active with +2.0 dB.
    Command(IDC_BAND_BYPASS + 2);
    EXPECT_TRUE(f->IsBypassed());
    EXPECT_EQ(page->m_spinBandGain[2].GetPos(), 200);
    page->m_spinBandGain[2].SetPos(220);
    Command(IDC_BAND_GAIN_EDIT + 2);
    EXPECT_FALSE(f->IsBypassed());
    EXPECT_EQ(f->GetGainIndex(), 220);
    // A band made active again leaves the host's all-bypass check cleared.
    EXPECT_EQ(host.nAllBypassCheck, 0);
}

// High-pass 500 and low-pass 5000 are restored on output 0 before each case. A high-pass typed
// above the low-pass is held at the low-pass (9000 becomes 5000), and a low-pass typed below is
// held at the high-pass (100 becomes 500). Equal values stand.
TEST_F(OutputEqTest, CrossoverFrequenciesKeepTheirOrderOnTheChannelEdited)
{
    struct Case {
        const char* what;
        bool high;
        int typed;
        int hpfAfter, lpfAfter;
    };
    const Case cases[] = {
        {"high-pass above the low-pass", true, 9000, 5000, 5000},
        {"low-pass below the high-pass", false, 100, 500, 500},
        {"equal frequencies", true, 5000, 5000, 5000},
        {"a low-pass well above", false, 12000, 500, 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKTV_OutData* out = scene.GetOutData(0);
        out->GetHighPass()->SetFreq(500, FALSE);
        out->GetLowPass()->SetFreq(5000, FALSE);
        g_nLinkGroup[6] = g_nLinkGroup[0];
        Select(0);
        (c.high ? page->m_spinHpfFreq : page->m_spinLpfFreq).SetPos(c.typed);
        Command(c.high ? IDC_HPF_FREQ_SPIN : IDC_LPF_FREQ_SPIN);
        EXPECT_EQ(out->GetHighPass()->GetFreq(), c.hpfAfter);
        EXPECT_EQ(out->GetLowPass()->GetFreq(), c.lpfAfter);
        EXPECT_EQ(page->m_spinHpfFreq.GetPos(), c.hpfAfter);
        EXPECT_EQ(page->m_spinLpfFreq.GetPos(), c.lpfAfter);
        // The linked channel takes the stored value.
        CFilter* linked = c.high ? scene.GetOutData(6)->GetHighPass() : scene.GetOutData(6)->GetLowPass();
        // Output 6 receives the held value, not the typed one.
        EXPECT_EQ(linked->GetFreq(), c.high ? c.hpfAfter : c.lpfAfter);
    }
}

// The class list is disabled at slope index 0 and enabled at the other indices tried; the linked
// output 3 takes the same slope.
TEST_F(OutputEqTest, SlopeListsEnableTheClassListExceptAtSixDb)
{
    struct Case {
        UINT notify;
        int slope;
        bool classEnabled;
    };
    const Case cases[] = {{1015, 0, false}, {1015, 3, true}, {1015, 8, true},
                          {1017, 0, false}, {1017, 8, true}, {1017, 1, true}};
    g_nLinkGroup[3] = g_nLinkGroup[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.notify << " slope " << c.slope);
        Select(0);
        const bool high = c.notify == 1015;
        CComBoxBtn& slope = high ? page->m_btnHpfSlope : page->m_btnLpfSlope;
        CFilter* f = high ? scene.GetOutData(0)->GetHighPass() : scene.GetOutData(0)->GetLowPass();
        CFilter* linked = high ? scene.GetOutData(3)->GetHighPass() : scene.GetOutData(3)->GetLowPass();
        // The old slope is always made to differ from the one chosen (2 before index 3, otherwise
        // 3), so the selection is a real change and must stamp.
        f->SetSlope(c.slope == 3 ? 2 : 3, FALSE);
        slope.SetCurSel(c.slope);
        page->SendMessage(WM_DROPLIST_SELCHANGE, c.notify, 0);
        EXPECT_EQ(f->GetSlope(), c.slope);
        EXPECT_EQ(linked->GetSlope(), c.slope);
        EXPECT_NE(f->GetModified(), 0);
        EXPECT_EQ((high ? page->m_btnHpfClass : page->m_btnLpfClass).IsWindowEnabled() != 0, c.classEnabled);
    }
}

TEST_F(OutputEqTest, DraggedBandReachesTheLinkedChannelsAsZeroDbWhenBypassed)
{
    g_nLinkGroup[8] = g_nLinkGroup[0];
    Select(0);
    Band(8, 9)->SetGainIndex(250);
    CFilter* f = Band(0, 9);
    f->SetFreq(700, FALSE);
    f->SetGainIndex(240);
    f->SetBypass(TRUE);
    // Without this flag the page does not treat the message as the end of a drag.
    page->m_graph.m_bPointMoved = TRUE;  // as the graph leaves it after a drag
    page->SendMessage(WM_EQ_POINT_CHANGED, 9, 768);
    EXPECT_EQ(Band(8, 9)->GetFreq(), 700);
    // The source band is bypassed at gain 240, so output 8 receives the frequency but a flat gain
    // of 200 instead of 240 or its own 250.
    EXPECT_EQ(Band(8, 9)->GetGainIndex(), 200);
    EXPECT_NE(Band(8, 9)->GetModified(), 0);
    EXPECT_TRUE(page->m_btnBypass[9].GetCheck());
}

// A plain click on a band's point changes nothing: the linked output's band, which holds other
// values, is left as it is and unstamped, so nothing is sent; a drag of the point reaches it.
TEST_F(OutputEqTest, ClickOnAPointWithoutADragLeavesTheLinkedOutputAlone)
{
    g_nLinkGroup[8] = g_nLinkGroup[0];
    Select(0);
    CFilter* mine = Band(0, 9);
    CFilter* linked = Band(8, 9);
    // The linked band holds a gain of its own and no stamp, so any copy or stamp after the click
    // would show.
    linked->SetGainIndex(250);
    linked->SetModified(0);
    CFStatic& graph = page->m_graph;
    // The graph does part of its work on its timer, so each step delivers that timer message and
    // lets events run.
    auto tick = [&] {
        graph.SendMessage(WM_TIMER, CFStatic::kTimerId, 0);
        Pump();
    };
    const CPoint c = mine->m_rcHandle.CenterPoint();
    MoveTo(graph, c);
    ASSERT_EQ(graph.GetHotFilter(), mine);
    Press(graph, c);
    Release(graph, c);
    tick();
    // Press and release without movement still select the band's gain field, but store and stamp
    // nothing on either output.
    EXPECT_EQ(page->m_pFocusEdit, &page->m_editBandGain[9]);  // the click still selects the band
    EXPECT_EQ(linked->GetGainIndex(), 250);
    EXPECT_EQ(linked->GetModified(), 0);
    EXPECT_EQ(mine->GetModified(), 0);

    MoveTo(graph, c);
    Press(graph, c);
    // A drag of 30 pixels upward moves the gain away from flat, and the linked band takes the same
    // gain and a stamp.
    DragTo(graph, CPoint(c.x, c.y - 30));
    tick();
    Release(graph, CPoint(c.x, c.y - 30));
    tick();
    EXPECT_NE(mine->GetGainIndex(), 200);
    EXPECT_EQ(linked->GetGainIndex(), mine->GetGainIndex());
    EXPECT_NE(linked->GetModified(), 0);
}

// GEQ mode: the 31 frequency and Q fields are disabled and look it (the system's grey text); a click
// on one neither takes the focus nor highlights it, and keys reach nothing. The gains stay
// live. Back in PEQ mode they are fields again.
TEST_F(OutputEqTest, GeqModeDisablesTheFrequencyAndQFieldsInLookAndUse)
{
    Select(0);
    // The brightest grey level in the field: white text reaches 255, the disabled grey 109
    // (the skin under the fields is darker still).
    auto brightest = [&](CNumEdit& field) {
        // Crops the page's own grab to the field's rectangle, converted to page client
        // coordinates, and returns the largest grey level. The thresholds used below (120 and 230)
        // fall between the disabled grey (109) and white text (255).
        CRect rc;
        field.GetWindowRect(&rc);
        page->ScreenToClient(&rc);
        const QImage img = GrabOf(*page).copy(rc.left, rc.top, rc.Width(), rc.Height());
        int top = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                top = std::max(top, qGray(img.pixel(x, y)));
        return top;
    };
    // Mode 1 is GEQ and 0 is PEQ; running GEQ first also checks that returning to PEQ makes the
    // fields live again.
    for (const BYTE mode : {BYTE(1), BYTE(0)}) {
        const bool geq = mode != 0;
        SCOPED_TRACE(geq ? "GEQ" : "PEQ");
        scene.GetOutData(0)->SetEqMode(mode);
        page->UpdateBands();
        Pump();
        for (CNumEdit* field : {&page->m_editBandFreq[4], &page->m_editBandQ[4]}) {
            EXPECT_EQ(field->IsWindowEnabled() != 0, !geq);
            const int top = brightest(*field);
            if (geq)
                EXPECT_LE(top, 120);
            else
                EXPECT_GT(top, 230);
            const CString before = field->GetWindowText();
            // The focus is moved to the page first, so focus landing on the field can only come
            // from the click.
            page->SetFocus();
            CRect client;
            field->GetClientRect(&client);
            Click(*field, client.CenterPoint());
            Pump();
            EXPECT_EQ(CWnd::GetFocus() == field, !geq);
            EXPECT_EQ(field->GetHighlight() != 0, !geq);
            // The typed digit must leave the text unchanged, because the disabled field receives
            // no keys.
            if (geq) {
                QTest::keyClicks(field->GetWidget(), "5");
                EXPECT_EQ(field->GetWindowText(), before);
            }
            page->SetFocus();
            Pump();
        }
        // The gain field stays enabled and bright in both modes.
        EXPECT_TRUE(page->m_editBandGain[4].IsWindowEnabled());
        EXPECT_GT(brightest(page->m_editBandGain[4]), 230);
    }
}

}  // namespace

namespace {

TEST_F(OutputEqTest, KeyWalkMovesTheFocusAcrossThePageStripsAndPanel)
{
    struct Case {
        UINT message;
        UINT from;
        CWnd* focus;
    };
    const Case cases[] = {
        {WM_NUMEDIT_KEYDOWN, 5199, &page->m_editBandFreq[0]},
        {WM_KEY_ENTER, 5207, &page->m_editBandQ[7]},
        {WM_NUMEDIT_KEYDOWN, 1004, page->m_strip[7].GetDlgItem(2827)},
        {WM_NUMEDIT_KEYDOWN, 5030, page->m_dlgGain.GetDlgItem(2812)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_NE(c.focus, nullptr);
        // The key was pressed in the field the walk starts from (5199: before the first band).
        if (CWnd* from = page->GetDlgItem(int(c.from)))
            from->SetFocus();
        // wParam names the field the key came from. lParam is VK_RIGHT, or VK_RIGHT minus 2
        // (VK_LEFT) for 1004, or 0 for Enter.
        page->SendMessage(c.message, c.from, c.message == WM_KEY_ENTER ? 0 : VK_RIGHT - (c.from == 1004 ? 2 : 0));
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), c.focus);
    }
}

}  // namespace

namespace {

TEST_F(OutputEqTest, BigCurveHidesTheBandControlsAndTheSecondToggleBringsThemBack)
{
    std::vector<CWnd*> controls;
    for (int n = 0; n < OUTPUT_BANDS; ++n)
        for (CWnd* w : {(CWnd*)&page->m_stcBandNo[n], (CWnd*)&page->m_editBandFreq[n], (CWnd*)&page->m_editBandQ[n],
                        (CWnd*)&page->m_editBandGain[n], (CWnd*)&page->m_sliderBandGain[n], (CWnd*)&page->m_btnBypass[n]})
            controls.push_back(w);
    for (CWnd* w : {(CWnd*)&page->m_btnHpfClass, (CWnd*)&page->m_btnLpfClass, (CWnd*)&page->m_editHpfFreq,
                    (CWnd*)&page->m_editLpfFreq, (CWnd*)&page->m_btnHpfSlope, (CWnd*)&page->m_btnLpfSlope,
                    (CWnd*)&page->m_btnDelayUnit, (CWnd*)&page->m_btnLinkLR})
        controls.push_back(w);
    // Visibility is recorded first, because some of these controls may be hidden before the
    // toggle; the second toggle must bring back exactly this state.
    std::vector<bool> before;
    for (CWnd* w : controls)
        before.push_back(w->IsWindowVisible() != 0);
    const QString dir = QStringLiteral(ORVANE_BINARY_DIR "/screens");
    QDir().mkpath(dir);

    page->ToggleBigCurve();
    Pump();
    EXPECT_TRUE(g_bBigCurve);
    CRect rc;
    page->m_graph.GetWindowRect(&rc);
    page->ScreenToClient(&rc);
    // In the big view the graph takes the page's width and a taller area, and every band and
    // crossover control is hidden.
    EXPECT_EQ(rc, CRect(10, 4, 1160, 404));
    for (CWnd* w : controls)
        EXPECT_FALSE(w->IsWindowVisible());
    EXPECT_TRUE(GrabOf(*page).save(dir + "/output_big_curve.png"));

    page->ToggleBigCurve();
    Pump();
    EXPECT_FALSE(g_bBigCurve);
    page->m_graph.GetWindowRect(&rc);
    page->ScreenToClient(&rc);
    // The second toggle restores the graph's normal rectangle and each control's earlier
    // visibility. Each view's picture is saved under the build directory.
    EXPECT_EQ(rc, CRect(212, 4, 1159, 219));
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->IsWindowVisible() != 0, before[i]) << i;
    EXPECT_TRUE(GrabOf(*page).save(dir + "/output_normal_curve.png"));
}

}  // namespace
