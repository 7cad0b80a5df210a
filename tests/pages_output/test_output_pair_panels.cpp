// The output page's pair panels are made the first time their pair is bridged: the start makes
// none, what changed before (mixes, gain, delay, polarity, on/off, the language) shows on the
// panel once it is made, and a panel made late sits among the page's children where one made
// with the page sat: above the strips it covers, under the later pairs' panels and the master
// panel.
#include "OutputPageRig.h"

#include "AppMessages.h"
#include "CBTLRouteDlg.h"
#include "CKTV_OutData.h"
#include "COutputDlg.h"
#include "OutputPageGlobals.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The toggle that bridges pair k (outputs 2k, 2k + 1); the first pair has none.
UINT ToggleOfPair(int k)
{
    static const UINT kToggle[BTL_PAIRS] = {0, 4700, 4701, 4703, 4704};
    return kToggle[k];
}

class PairPanelTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(Fresh()); }
    void TearDown() override
    {
        rig->Release();
        g_bChinese = 0;
        for (int& p : g_bStereoPair)
            p = 0;
    }
    // A new page over a new scene, English, no pair bridged.
    bool Fresh()
    {
        if (rig)
            rig->Release();
        g_bChinese = 0;
        for (int& p : g_bStereoPair)
            p = 0;
        rig = std::make_unique<OutputPageRig>();
        return rig->Make(nullptr);
    }
    void Post(UINT message, WPARAM w, LPARAM l)
    {
        rig->page->PostMessage(message, w, l);
        Pump();
    }
    // Everything panel k shows, against the model and the strip of its first output.
    void ExpectPanelShowsTheModel(int k)
    {
        COutputDlg& page = *rig->page;
        CBTLRouteDlg& panel = page.m_dlgPair[k];
        const int ch = 2 * k;
        const CKTV_OutData& out = *rig->scene.GetOutData(ch);
        ASSERT_TRUE(panel.IsWindowVisible());
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(panel.m_btnSource[n - 1].ChooseFace(0).bitmap,
                      out.GetMixA(n) ? IDB_BTL_BOX_TICKED : IDB_BTL_BOX_EMPTY)
                << "source " << n;
        EXPECT_EQ(panel.m_stcGain.GetWindowText(), page.m_strip[ch].m_editGain.GetWindowText());
        EXPECT_EQ(panel.m_sliderGain.GetValue(), out.GetGain());
        EXPECT_EQ(panel.m_stcDelay.GetWindowText(), page.m_strip[ch].m_editDelay.GetWindowText());
        const UINT normal = g_bChinese ? IDB_BTL_POLARITY_CN : IDB_BTL_POLARITY_EN;
        EXPECT_EQ(panel.m_btnPolarity.ChooseFace(0).bitmap, normal + (out.GetPolarity() ? 1 : 0));
        EXPECT_EQ(panel.m_btnOn.ChooseFace(0).bitmap, out.GetOn() ? IDB_BTL_ON : IDB_BTL_OFF);
        EXPECT_EQ(panel.m_btnLink.ChooseFace(0).bitmap, g_bChinese ? IDB_BTL_LINK : IDB_BTL_LINK_EN);
        for (int r = 0; r < BTL_SOURCES; ++r)
            EXPECT_EQ(panel.m_stcSource[r].GetWindowText(), CBTLRouteDlg::SourceLabel(r, g_bChinese)) << "row " << r;
    }
    std::unique_ptr<OutputPageRig> rig;
};

TEST_F(PairPanelTest, TheStartMakesNoPairPanel)
{
    for (int k = 0; k < BTL_PAIRS; ++k)
        EXPECT_EQ(rig->page->m_dlgPair[k].GetSafeHwnd(), nullptr) << "pair " << k;
}

// Each change is made while the pair's panel was never made, then the pair is bridged: the
// panel made then shows the change as one made with the page would. `change` also says what the
// panel must show, so that a panel left as made (empty boxes, no texts, Chinese faces) differs.
TEST_F(PairPanelTest, ChangesBeforeThePanelWasMadeShowWhenThePairIsBridged)
{
    struct Case {
        const char* what;
        int pair;
        std::function<void(PairPanelTest&, int ch)> change;
        std::function<void(CBTLRouteDlg&)> expect;
    };
    const Case cases[] = {
        {"mix toggled on", 2,
         [](PairPanelTest& t, int ch) { t.rig->page->OnMixToggle(8, ch, TRUE); },
         [](CBTLRouteDlg& p) { EXPECT_EQ(p.m_btnSource[7].ChooseFace(0).bitmap, IDB_BTL_BOX_TICKED); }},
        {"mix toggled off", 3,
         [](PairPanelTest& t, int ch) {
             t.rig->scene.GetOutData(ch)->SetMixA(6, 70);
             t.rig->page->OnMixToggle(5, ch, TRUE);
             t.rig->page->OnMixToggle(6, ch, FALSE);
         },
         [](CBTLRouteDlg& p) {
             EXPECT_EQ(p.m_btnSource[4].ChooseFace(0).bitmap, IDB_BTL_BOX_TICKED);
             EXPECT_EQ(p.m_btnSource[5].ChooseFace(0).bitmap, IDB_BTL_BOX_EMPTY);
         }},
        {"gain", 1, [](PairPanelTest& t, int ch) { t.Post(WM_STRIP_GAIN, WPARAM(ch), 312); },
         [](CBTLRouteDlg& p) {
             EXPECT_EQ(p.m_sliderGain.GetValue(), 312);
             EXPECT_FALSE(p.m_stcGain.GetWindowText().empty());
         }},
        {"delay", 4,
         [](PairPanelTest& t, int ch) {
             t.rig->page->m_strip[ch].m_spinDelay.SetPos(360);
             t.Post(WM_STRIP_DELAY, WPARAM(ch), 360);
         },
         [](CBTLRouteDlg& p) { EXPECT_FALSE(p.m_stcDelay.GetWindowText().empty()); }},
        {"polarity", 2, [](PairPanelTest& t, int ch) { t.Post(WM_STRIP_POLARITY, WPARAM(ch), 1); },
         [](CBTLRouteDlg& p) { EXPECT_EQ(p.m_btnPolarity.ChooseFace(0).bitmap, IDB_BTL_POLARITY_EN + 1); }},
        {"off", 3, [](PairPanelTest& t, int ch) { t.Post(WM_STRIP_OUTPUT_ON, WPARAM(ch), 0); },
         [](CBTLRouteDlg& p) { EXPECT_EQ(p.m_btnOn.ChooseFace(0).bitmap, IDB_BTL_OFF); }},
        {"English", 1,
         [](PairPanelTest& t, int) {
             g_bChinese = 1;
             t.rig->page->SetLanguageTexts();
             g_bChinese = 0;
             t.rig->page->SetLanguageTexts();
         },
         [](CBTLRouteDlg& p) {
             EXPECT_EQ(p.m_btnLink.ChooseFace(0).bitmap, IDB_BTL_LINK_EN);
             EXPECT_EQ(p.m_stcSource[0].GetWindowText(), "Hi.1");
         }},
        {"Chinese, inverted", 4,
         [](PairPanelTest& t, int ch) {
             t.Post(WM_STRIP_POLARITY, WPARAM(ch), 1);
             g_bChinese = 1;
             t.rig->page->SetLanguageTexts();
         },
         [](CBTLRouteDlg& p) {
             EXPECT_EQ(p.m_btnLink.ChooseFace(0).bitmap, IDB_BTL_LINK);
             EXPECT_EQ(p.m_btnPolarity.ChooseFace(0).bitmap, IDB_BTL_POLARITY_CN + 1);
             EXPECT_EQ(p.m_stcSource[6].GetWindowText(), "低1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Fresh());
        const int ch = 2 * c.pair;
        c.change(*this, ch);
        ASSERT_EQ(rig->page->m_dlgPair[c.pair].GetSafeHwnd(), nullptr);
        rig->ClickPairToggle(ToggleOfPair(c.pair));
        ASSERT_EQ(g_bStereoPair[ch], 1);
        c.expect(rig->page->m_dlgPair[c.pair]);
        ExpectPanelShowsTheModel(c.pair);
        // Only the bridged pair's panel was made.
        for (int k = 0; k < BTL_PAIRS; ++k)
            EXPECT_EQ(rig->page->m_dlgPair[k].GetSafeHwnd() != nullptr, k == c.pair) << "pair " << k;
        rig->ClickPairToggle(ToggleOfPair(c.pair));
        EXPECT_FALSE(rig->page->m_dlgPair[c.pair].IsWindowVisible());
    }
}

// Whatever order the pairs are bridged in, the panels made lie in pair order right under the
// master panel, all above the strips (the panels of pairs 4 and 5 overlap).
TEST_F(PairPanelTest, APanelMadeLateSitsWhereOneMadeWithThePageSat)
{
    const std::vector<int> orders[] = {{3, 4}, {4, 3}, {4, 1, 2}, {2, 4, 3, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        ASSERT_TRUE(Fresh());
        COutputDlg& page = *rig->page;
        for (int k : order)
            rig->ClickPairToggle(ToggleOfPair(k));
        const QObjectList siblings = page.GetWidget()->children();
        auto at = [&siblings](CWnd& w) { return int(siblings.indexOf(w.GetWidget())); };
        std::vector<int> made;
        for (int k = 0; k < BTL_PAIRS; ++k)
            if (page.m_dlgPair[k].GetSafeHwnd())
                made.push_back(k);
        ASSERT_EQ(made.size(), order.size());
        int next = at(page.m_dlgGain);
        for (auto k = made.rbegin(); k != made.rend(); ++k) {
            EXPECT_EQ(at(page.m_dlgPair[*k]), next - 1) << "pair " << *k;
            next = at(page.m_dlgPair[*k]);
        }
        for (COutRoute_Dlg& strip : page.m_strip)
            EXPECT_LT(at(strip), next);
    }
}

}  // namespace
