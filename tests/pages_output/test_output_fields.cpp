// The output page's fields typed in with real keys, without the device: a strip's gain, the
// master level and a speaker position's delay are taken whichever way the typing ends (Enter,
// Tab, a click on another field), the field shows its highlight while it has the focus, and the
// output edited is marked.
#include "../controls/ControlTestKit.h"
#include "../pages/PageHostRecorder.h"
#include "OutputPageRig.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "COutputDlg.h"
#include "Globals.h"
#include "OutputPageGlobals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class OutputFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDefaultSpeakerMap();
        ASSERT_TRUE(rig.Make(&host));
        page = rig.page.get();
    }
    void TearDown() override
    {
        rig.Release();
        for (int i = 0; i < 10; ++i)
            g_nLinkMark[i] = 0;
        g_wMasterLevel = 60;
        ResetSpeakerTypes();
    }
    CKTV_OutData* Out(int ch) { return rig.scene.GetOutData(ch); }
    // Every output at 0 dB, no delay, on; the master at 0 dB; shown, nothing stamped or marked.
    void Start()
    {
        for (int ch = 0; ch < 10; ++ch) {
            Out(ch)->SetGain(600);
            Out(ch)->SetDelay(0);
            Out(ch)->SetOn(1);
            g_nLinkMark[ch] = 0;
        }
        g_wMasterLevel = 60;
        page->UpdateChannelView();
        page->SetFocus();
        Pump();
        rig.scene.ClearAllModified(0);
        host.nSys5Pending = 0;
    }
    void TypeInto(CNumEdit& edit, const char* text)
    {
        edit.SetFocus();
        Pump();
        QTest::keyClicks(edit.GetWidget(), text);
    }

    PageHostRecorder host;
    OutputPageRig rig;
    COutputDlg* page = nullptr;
};

TEST_F(OutputFieldsTest, TypedValuesAreTakenHoweverTheTypingEnds)
{
    const int pos = COutputDlg::SpeakerTypeToPosition(SpeakerTypeOf(g_bySpeakerType, 0));
    ASSERT_GE(pos, 0);
    ASSERT_LT(pos, SPEAKER_POSITIONS);
    struct Field {
        const char* what;
        std::function<CNumEdit&()> edit;
        const char* text;
        std::function<void()> check;
    };
    const Field fields[] = {
        {"output 3's strip gain", [&]() -> CNumEdit& { return page->m_strip[2].m_editGain; }, "-12",
         [&] {
             EXPECT_EQ(Out(2)->GetGain(), 480);
             EXPECT_NE(Out(2)->IsLevelModified(), 0);
             EXPECT_EQ(g_nLinkMark[2], 1);
             EXPECT_EQ(Out(3)->GetGain(), 600);
             EXPECT_EQ(Out(3)->IsLevelModified(), 0);
         }},
        {"master level", [&]() -> CNumEdit& { return page->m_dlgGain.m_editLevel; }, "-10",
         [&] {
             EXPECT_EQ(g_wMasterLevel, 50);
             EXPECT_GE(host.nSys5Pending, 1);
         }},
        {"output 1's speaker-position delay", [&]() -> CNumEdit& { return page->m_editPosDelay[pos]; }, "2",
         [&] {
             EXPECT_EQ(Out(0)->GetDelay(), 96);  // 2 ms in 1/48 ms steps
             EXPECT_NE(Out(0)->IsLevelModified(), 0);
             EXPECT_EQ(g_nLinkMark[0], 1);
         }},
    };
    const struct {
        const char* how;
        std::function<void(CNumEdit&)> end;
    } endings[] = {
        {"Enter", [](CNumEdit& e) { QTest::keyClick(e.GetWidget(), Qt::Key_Return); }},
        {"Tab", [](CNumEdit& e) { QTest::keyClick(e.GetWidget(), Qt::Key_Tab); }},
        {"a click on another field", [&](CNumEdit&) { Click(page->m_editBandFreq[10], CPoint(4, 4)); }},
    };
    for (const Field& f : fields) {
        for (const auto& ending : endings) {
            SCOPED_TRACE(std::string(f.what) + ", " + ending.how);
            Start();
            CNumEdit& edit = f.edit();
            TypeInto(edit, f.text);
            EXPECT_TRUE(edit.GetHighlight());
            ending.end(edit);
            Pump();
            f.check();
            // Enter and Tab walk on from a strip or the master; a position's delay keeps the
            // focus (the walk does not pass the car picture). A click always takes it away.
            const bool stays = &edit == &page->m_editPosDelay[pos] && std::string(ending.how) != "a click on another field";
            EXPECT_EQ(CWnd::GetFocus() == &edit, stays);
            EXPECT_EQ(edit.GetHighlight() != 0, stays);
        }
    }
}

// Up and Down in a field step it by one through its hidden up-down, and the step is an edit:
// stored and stamped like a typed value, and the field keeps the focus.
TEST_F(OutputFieldsTest, UpAndDownStepTheFieldAndTheStepIsStored)
{
    const int pos = COutputDlg::SpeakerTypeToPosition(SpeakerTypeOf(g_bySpeakerType, 1));
    ASSERT_LT(pos, SPEAKER_POSITIONS);
    struct Field {
        const char* what;
        std::function<CNumEdit&()> edit;
        std::function<int()> value;  // from the model
        int start, up, down;
        std::function<bool()> stamped;
    };
    const Field fields[] = {
        {"band 6 gain (index)", [&]() -> CNumEdit& { return page->m_editBandGain[5]; },
         [&] { return Out(0)->GetFilter(5)->GetGainIndex(); }, 230, 231, 229,
         [&] { return Out(0)->GetFilter(5)->GetModified() != 0; }},
        {"output 4's strip gain", [&]() -> CNumEdit& { return page->m_strip[3].m_editGain; },
         [&] { return int(Out(3)->GetGain()); }, 480, 481, 479, [&] { return Out(3)->IsLevelModified() != 0; }},
        {"output 2's position delay", [&]() -> CNumEdit& { return page->m_editPosDelay[pos]; },
         [&] { return int(Out(1)->GetDelay()); }, 96, 97, 95, [&] { return Out(1)->IsLevelModified() != 0; }},
    };
    for (const Field& f : fields) {
        for (const bool up : {true, false}) {
            SCOPED_TRACE(std::string(f.what) + (up ? ", Up" : ", Down"));
            Start();
            Out(0)->GetFilter(5)->SetGainIndex(230);
            Out(3)->SetGain(480);
            Out(1)->SetDelay(96);
            page->UpdateChannelView();
            Pump();
            rig.scene.ClearAllModified(0);
            ASSERT_EQ(f.value(), f.start);
            CNumEdit& edit = f.edit();
            edit.SetFocus();
            Pump();
            QTest::keyClick(edit.GetWidget(), up ? Qt::Key_Up : Qt::Key_Down);
            Pump();
            EXPECT_EQ(f.value(), up ? f.up : f.down);
            EXPECT_TRUE(f.stamped());
            EXPECT_EQ(CWnd::GetFocus(), &edit);  // the field keeps the focus for the next step
        }
    }
}

// A click in a field sends the field's value notice as a typed value does; with the value
// unchanged it edits nothing: with the outputs linked in pairs and off, no output is switched on
// and nothing is stamped.
TEST_F(OutputFieldsTest, AClickInAFieldEditsNothing)
{
    const int pos = COutputDlg::SpeakerTypeToPosition(SpeakerTypeOf(g_bySpeakerType, 0));
    ASSERT_LT(pos, SPEAKER_POSITIONS);
    const struct {
        const char* what;
        std::function<CNumEdit&()> edit;
    } fields[] = {
        {"output 3's strip gain", [&]() -> CNumEdit& { return page->m_strip[2].m_editGain; }},
        {"output 10's strip gain", [&]() -> CNumEdit& { return page->m_strip[9].m_editGain; }},
        {"master level", [&]() -> CNumEdit& { return page->m_dlgGain.m_editLevel; }},
        {"output 1's speaker-position delay", [&]() -> CNumEdit& { return page->m_editPosDelay[pos]; }},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        Start();
        for (int ch = 0; ch < 10; ++ch) {
            g_nLinkGroup[ch] = ch - ch % 2;
            Out(ch)->SetOn(0);
        }
        page->UpdateChannelView();
        Pump();
        rig.scene.ClearAllModified(0);
        Click(f.edit(), CPoint(6, 6));
        Pump();
        for (int ch = 0; ch < 10; ++ch) {
            EXPECT_EQ(Out(ch)->GetOn(), 0) << ch;
            EXPECT_EQ(Out(ch)->GetGain(), 600) << ch;
            EXPECT_EQ(Out(ch)->IsLevelModified(), 0) << ch;
        }
        EXPECT_EQ(g_wMasterLevel, 60);
        EXPECT_EQ(host.nSys5Pending, 0);
    }
    for (int ch = 0; ch < 10; ++ch)
        g_nLinkGroup[ch] = ch;
}

}  // namespace
