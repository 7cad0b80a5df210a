// The output page's channel-wide commands without the device: a restore gives every filter back
// the state it had before the bypass, bands bypassed one by one included; a channel whose
// filters are all bypassed by themselves has nothing to restore and asks nothing; after a reset
// or a PEQ/GEQ switch no band stays highlighted.
#include "../pages/PageHostRecorder.h"
#include "OutputPageRig.h"

#include "CFStatic.h"
#include "CFilter.h"
#include "CKTV_OutData.h"
#include "Globals.h"
#include "MessageBox.h"
#include "ModelUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class BypassHost : public PageHostRecorder {
public:
    BOOL bAllBypass = FALSE;
    void SetAllBypassCheck(BOOL b) override { bAllBypass = b; }
    BOOL GetAllBypassCheck() const override { return bAllBypass; }
};

class OutputAllBypassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldBox = SetMessageBoxHandler([this](const CString& text, UINT, int) {
            asked.push_back(text);
            if (whileAsked)
                whileAsked();
            return answer;
        });
        ASSERT_TRUE(rig.Make(&host));
        page = rig.page.get();
    }
    void TearDown() override
    {
        rig.Release();
        SetMessageBoxHandler(m_oldBox);
    }
    CKTV_OutData* Out(int ch) { return rig.scene.GetOutData(ch); }

    BypassHost host;
    OutputPageRig rig;
    COutputDlg* page = nullptr;
    std::vector<CString> asked;
    int answer = IDYES;
    std::function<void()> whileAsked;  // runs while a question is up, before it is answered

private:
    MessageBoxHandler m_oldBox;
};

TEST_F(OutputAllBypassTest, RestoreGivesEveryFilterItsOwnStateBack)
{
    CKTV_OutData* out = Out(3);
    out->GetFilter(3)->SetGainIndex(230);
    out->GetFilter(3)->SetBypass(TRUE);  // bypassed one by one
    out->GetFilter(8)->SetGainIndex(170);
    out->GetFilter(12)->SetGainIndex(260);
    page->SelectChannel(3);
    ASSERT_FALSE(host.bAllBypass);

    page->ToggleAllBypass();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CString("Whether ByPass All EQ?"));
    EXPECT_TRUE(out->IsAllBypass());
    EXPECT_TRUE(host.bAllBypass);
    for (int n : {3, 8, 12})
        EXPECT_TRUE(page->m_btnBypass[n].GetCheck()) << "band " << n;
    EXPECT_EQ(page->m_spinBandGain[8].GetPosition(), 200);  // shown flat

    page->ToggleAllBypass();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], CString("Whether Restore All EQ?"));
    EXPECT_FALSE(out->IsAllBypass());
    EXPECT_FALSE(host.bAllBypass);
    EXPECT_TRUE(out->GetFilter(3)->IsBypassed());
    EXPECT_TRUE(page->m_btnBypass[3].GetCheck());
    const struct {
        int band, gain;
    } back[] = {{8, 170}, {12, 260}};
    for (const auto& b : back) {
        EXPECT_FALSE(out->GetFilter(b.band)->IsBypassed()) << "band " << b.band;
        EXPECT_EQ(out->GetFilter(b.band)->GetGainIndex(), b.gain) << "band " << b.band;
        EXPECT_FALSE(page->m_btnBypass[b.band].GetCheck()) << "band " << b.band;
        EXPECT_EQ(page->m_spinBandGain[b.band].GetPosition(), b.gain) << "band " << b.band;
        EXPECT_EQ(page->m_sliderBandGain[b.band].GetValue(), b.gain) << "band " << b.band;
    }
}

// NO to the restore question leaves every band bypassed, as the device holds them; the graph,
// which the screen may repaint while the question is up (showing the bands it offers back),
// draws the bypassed channel again.
TEST_F(OutputAllBypassTest, NoToRestoreLeavesTheGraphDrawingWhatTheChannelHolds)
{
    CKTV_OutData* out = Out(2);
    out->GetFilter(23)->SetGainIndex(230);  // +3 dB
    page->SelectChannel(2);
    page->ToggleAllBypass();  // YES: every band bypassed
    ASSERT_TRUE(out->IsAllBypass());
    Pump();
    const QImage bypassed = ShownPictureOf(page->m_graph);

    answer = IDNO;
    QImage whileUp;
    whileAsked = [&] {
        page->m_graph.DrawGraph(-1);
        Pump();
        whileUp = ShownPictureOf(page->m_graph);
    };
    page->ToggleAllBypass();
    ASSERT_EQ(asked.back(), CString("Whether Restore All EQ?"));
    ASSERT_NE(whileUp, bypassed) << "the screen showed the +3 dB band while the question was up";
    EXPECT_TRUE(out->IsAllBypass());
    EXPECT_TRUE(out->GetFilter(23)->IsBypassed());
    EXPECT_TRUE(host.bAllBypass);
    EXPECT_TRUE(page->m_btnBypass[23].GetCheck());
    Pump();
    EXPECT_EQ(ShownPictureOf(page->m_graph), bypassed);
}

TEST_F(OutputAllBypassTest, NothingToRestoreAsksNothingAndStaysBypassed)
{
    CKTV_OutData* out = Out(1);
    for (int n = 0; n < OUTPUT_BANDS; ++n)
        out->GetFilter(n)->SetBypass(TRUE);
    out->GetHighPass()->SetBypass(TRUE);
    out->GetLowPass()->SetBypass(TRUE);
    page->SelectChannel(1);
    ASSERT_TRUE(out->IsAllBypass());
    ASSERT_TRUE(host.bAllBypass);
    for (int answerGiven : {IDYES, IDNO}) {
        answer = answerGiven;
        page->ToggleAllBypass();
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(host.bAllBypass);
        EXPECT_TRUE(out->IsAllBypass());
    }
}

// A band of +15 dB from the device or a file lies beyond the field's +12 dB: taken out of its
// bypass and brought back by the all-bypass restore it is shown at the field's and the fader's
// top, without a box, and the model keeps what it was given.
TEST_F(OutputAllBypassTest, BandBeyondTheFieldsRangeIsShownAtItsTopWithoutABox)
{
    CModelUiRecorder ui;
    CFilter* band = Out(4)->GetFilter(5);
    band->SetGainIndex(350);
    band->SetBypass(TRUE);
    page->SelectChannel(4);
    ASSERT_TRUE(page->m_btnBypass[5].GetCheck());
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"un-bypassed by its button", [&] { page->OnBandBypass(5); }},
        {"all bypassed", [&] { page->ToggleAllBypass(); }},
        {"all restored", [&] { page->ToggleAllBypass(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(ui.m_messages.empty());
        if (band->IsBypassed())
            continue;
        EXPECT_EQ(page->m_spinBandGain[5].GetPosition(), 320);
        EXPECT_EQ(page->m_sliderBandGain[5].GetPos(), 0);  // the top of the track, not beyond
    }
    EXPECT_FALSE(band->IsBypassed());
    EXPECT_EQ(band->GetGainIndex(), 350);
}

// Reset EQ and the PEQ/GEQ switch move every band: the band that was highlighted before keeps
// neither its marker nor its text on the graph.
TEST_F(OutputAllBypassTest, ResetAndModeSwitchLeaveNoBandHighlighted)
{
    const struct {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"reset", [&] { page->ResetAllEq(); }},
        {"PEQ/GEQ switch", [&] { page->ToggleEqMode(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        CFilter* band = Out(0)->GetFilter(6);
        band->SetGainIndex(260);
        page->SelectChannel(0);
        page->m_graph.DrawGraph(6);  // the band worked on last
        ASSERT_EQ(page->m_graph.GetHotFilter(), band);
        c.command();
        EXPECT_EQ(page->m_graph.GetHotFilter(), nullptr);
        EXPECT_EQ(page->m_graph.GetSelElement(), -1);
        Pump();
        const QImage img = GrabOf(page->m_graph).convertToFormat(QImage::Format_RGB32);
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 ? 1 : 0;
            }
        EXPECT_EQ(red, 0);  // no red number, text or bandwidth handle
    }
}

}  // namespace
