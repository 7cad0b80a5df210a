// The output page's language: the pair panels' link and polarity faces follow the language and
// the polarity of each pair's first channel (pictures of a panel in both languages); the
// panel's controls stay on it and apart.
#include "OutputPageRig.h"

#include "CBTLRouteDlg.h"
#include "CKTV_OutData.h"
#include "CDC.h"
#include "COutRoute_Dlg.h"
#include "COutputDlg.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class OutputTextsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Make(nullptr)); }
    void TearDown() override
    {
        rig.Release();
        g_bChinese = 0;
    }
    OutputPageRig rig;
};

TEST_F(OutputTextsTest, PairPanelFacesFollowTheLanguageAndTheFirstChannelsPolarity)
{
    // Pairs 2 and 4 start inverted (channels 2 and 6), the others normal. Every pair a toggle
    // serves is bridged, its panel shown; the first pair has no toggle, so no panel.
    rig.scene.GetOutData(2)->SetPolarity(1);
    rig.scene.GetOutData(6)->SetPolarity(1);
    for (UINT toggle : {4700u, 4701u, 4703u, 4704u})
        rig.ClickPairToggle(toggle);
    EXPECT_EQ(rig.page->m_dlgPair[0].GetSafeHwnd(), nullptr);
    const struct {
        int chinese;
        UINT link, normal, inverted;
    } cases[] = {{1, 980, 971, 972}, {0, 981, 973, 974}, {1, 980, 971, 972}};
    for (const auto& c : cases) {
        g_bChinese = c.chinese;
        rig.page->SetLanguageTexts();
        for (int k = 1; k < BTL_PAIRS; ++k) {
            CBTLRouteDlg& panel = rig.page->m_dlgPair[k];
            EXPECT_TRUE(panel.IsWindowVisible()) << k;
            EXPECT_EQ(panel.m_btnLink.ChooseFace(0).bitmap, c.link) << c.chinese << " pair " << k;
            const UINT polarity = k == 1 || k == 3 ? c.inverted : c.normal;
            EXPECT_EQ(panel.m_btnPolarity.ChooseFace(0).bitmap, polarity) << c.chinese << " pair " << k;
        }
        // A picture of pair 2's panel (no button of the running page shows one).
        CBTLRouteDlg& shown = rig.page->m_dlgPair[1];
        Pump();
        const QString dir = QStringLiteral(ORVANE_BINARY_DIR "/screens");
        QDir().mkpath(dir);
        EXPECT_TRUE(GrabOf(shown).save(dir + (c.chinese ? "/pair_panel_cn.png" : "/pair_panel_en.png")));
    }
}

// Every strip's source labels, which no window shows, keep the language's texts and light the
// rows of the input source the page is set to, and only those.
TEST_F(OutputTextsTest, StripSourceLabelsFollowTheLanguageAndTheInputSource)
{
    const COLORREF lit = RGB(232, 232, 232), unlit = RGB(105, 108, 105);
    const struct {
        int chinese;
        int kind;
        int first, last;  // the lit rows
        const char* row0;
        const char* row9;
    } cases[] = {{0, 0, 8, 9, "Hi.1", "SP-R"}, {1, 1, 0, 5, "高1", "光右"}, {0, 2, 10, 11, "Hi.1", "SP-R"},
                 {1, 3, 6, 7, "高1", "光右"},  {0, 7, -1, -1, "Hi.1", "SP-R"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        g_bChinese = c.chinese;
        rig.page->SetLanguageTexts();
        rig.page->SetStripSourceType(c.kind);
        for (int s = 0; s < OUTPUT_STRIPS; ++s) {
            COutRoute_Dlg& strip = rig.page->m_strip[s];
            EXPECT_EQ(strip.m_stcSource[0].GetWindowText(), c.row0) << "strip " << s;
            EXPECT_EQ(strip.m_stcSource[9].GetWindowText(), c.row9) << "strip " << s;
            for (int r = 0; r < STRIP_SOURCES; ++r)
                EXPECT_EQ(strip.m_stcSource[r].GetTextColor(), r >= c.first && r <= c.last ? lit : unlit)
                    << "strip " << s << " row " << r;
        }
    }
}

// The panel is 110 x 250 pixels: its source boxes, labels and right column stay on it and apart,
// and every label's text fits its label in both languages.
TEST_F(OutputTextsTest, PairPanelControlsStayOnThePanelAndApart)
{
    rig.ClickPairToggle(4700);  // outputs 2/3 bridged, their panel shown
    CBTLRouteDlg& panel = rig.page->m_dlgPair[1];
    ASSERT_TRUE(panel.IsWindowVisible());
    panel.MoveWindow(0, 0, 110, 250);
    auto rectOf = [&panel](CWnd& w) {
        CRect rc;
        w.GetWindowRect(&rc);
        panel.ScreenToClient(&rc);
        return rc;
    };
    CWnd* right[] = {&panel.m_stcGain, &panel.m_sliderGain, &panel.m_btnPolarity, &panel.m_btnOn, &panel.m_btnLink,
                     &panel.m_stcDelay};
    CFont labelFont;
    ASSERT_TRUE(labelFont.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&labelFont);
    for (int cn : {1, 0}) {
        g_bChinese = cn;
        rig.page->SetLanguageTexts();
        int column = 110;
        for (CWnd* w : right) {
            const CRect rc = rectOf(*w);
            EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= 110 && rc.bottom <= 250)
                << cn << " control " << w->GetDlgCtrlID() << " leaves the panel";
            column = std::min(column, int(rc.left));
        }
        for (int r = 0; r < BTL_SOURCES; ++r) {
            const CRect box = rectOf(panel.m_btnSource[r]);
            const CRect label = rectOf(panel.m_stcSource[r]);
            EXPECT_GE(box.left, 0) << r;
            EXPECT_LE(box.right, label.left) << cn << " row " << r;
            EXPECT_LE(label.right, column) << cn << " row " << r;
            EXPECT_LE(label.bottom, 250) << r;
            EXPECT_LE(dc.GetTextExtent(panel.m_stcSource[r].GetWindowText()).cx, label.Width())
                << cn << " " << panel.m_stcSource[r].GetWindowText();
        }
    }
}

}  // namespace
