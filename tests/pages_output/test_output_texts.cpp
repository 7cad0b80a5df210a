// The output page's language: the pair panels' link and polarity faces follow the language and
// the polarity of each pair's first channel.
#include "OutputPageRig.h"

#include "CBTLRouteDlg.h"
#include "CKTV_OutData.h"
#include "COutputDlg.h"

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
    // Pairs 2 and 4 start inverted (channels 2 and 6), the others normal.
    rig.scene.GetOutData(2)->SetPolarity(1);
    rig.scene.GetOutData(6)->SetPolarity(1);
    const struct {
        int chinese;
        UINT link, normal, inverted;
    } cases[] = {{1, 980, 971, 972}, {0, 981, 973, 974}, {1, 980, 971, 972}};
    for (const auto& c : cases) {
        g_bChinese = c.chinese;
        rig.page->SetLanguageTexts();
        for (int k = 0; k < BTL_PAIRS; ++k) {
            CBTLRouteDlg& panel = rig.page->m_dlgPair[k];
            EXPECT_EQ(panel.m_btnLink.ChooseFace(0).bitmap, c.link) << c.chinese << " pair " << k;
            const UINT polarity = k == 1 || k == 3 ? c.inverted : c.normal;
            EXPECT_EQ(panel.m_btnPolarity.ChooseFace(0).bitmap, polarity) << c.chinese << " pair " << k;
        }
    }
}

}  // namespace
