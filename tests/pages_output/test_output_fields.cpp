// The output page's fields typed in with real keys, without the device: a strip's gain, the
// master level and a speaker position's delay are taken whichever way the typing ends (Enter,
// Tab, a click on another field), the field shows its highlight while it has the focus, and the
// output edited is marked.
#include "../controls/ControlTestKit.h"
#include "../pages/PageHostRecorder.h"
#include "OutputPageRig.h"

#include "AppMessages.h"
#include "CBalloonTip.h"
#include "CFilter.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "COutputDlg.h"
#include "Globals.h"
#include "MessageBox.h"
#include "OutputPageGlobals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class OutputFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDefaultSpeakerMap();
        m_oldBox = SetMessageBoxHandler([this](const CString& text, UINT, int) {
            boxes.push_back(text);
            return IDOK;
        });
        ASSERT_TRUE(rig.Make(&host));
        page = rig.page.get();
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_oldBox);
        CBalloonTip::HideAll();
        g_bChinese = 0;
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
        CBalloonTip::HideAll();
    }
    // The hints shown now.
    static std::vector<CString> Hints()
    {
        Pump();
        return CBalloonTip::ShownTexts();
    }
    // Output 1's crossover at hp / lp Hz, shown, nothing stamped.
    void ShowCrossover(int hp, int lp)
    {
        Out(0)->GetHighPass()->SetFreq(hp, FALSE);
        Out(0)->GetLowPass()->SetFreq(lp, FALSE);
        page->UpdateChannelView();
        Pump();
        rig.scene.ClearAllModified(0);
    }
    void TypeInto(CNumEdit& edit, const char* text)
    {
        edit.SetFocus();
        Pump();
        QTest::keyClicks(edit.GetWidget(), text);
    }
    // The writes to the output block the comm worker would send now, one scan per idle exchange,
    // until the scanner has nothing left but its state poll (and the scene's "Custom" name).
    std::vector<std::vector<BYTE>> OutputWrites()
    {
        std::vector<std::vector<BYTE>> out;
        for (int i = 0; i < 24; ++i) {
            const auto frame = rig.scene.GetNextSendData();
            if (!frame || frame->GetLength() < 22 || frame->GetData()[7] != BLOCK_OUTPUT)
                continue;
            out.emplace_back(frame->GetData() + 8, frame->GetData() + 22);
        }
        return out;
    }

    PageHostRecorder host;
    OutputPageRig rig;
    COutputDlg* page = nullptr;
    std::vector<CString> boxes;  // the texts of the message boxes shown: a refusal shows none
    MessageBoxHandler m_oldBox;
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

// A crossover frequency typed into the left column reaches the device as one crossover record
// carrying the typed value, however far it lies from the old one:
// nothing in between. A high-pass typed above the low-pass, or a low-pass below the high-pass,
// is not what the user may have: nothing is sent, the field shows its frequency again and a
// message names the other filter's frequency, and the field keeps the user (after the click,
// it takes the focus back). The high-pass ends with Enter (the walk moves on to the low-pass);
// the low-pass, where the walk ends, with a click into another field. A band's frequency field,
// typed, the same: one band record.
TEST_F(OutputFieldsTest, TypedFrequencyGoesOutAsOneRecordWithTheTypedValue)
{
    enum Field { kHigh, kLow, kBand };
    const struct {
        Field field;
        int hp, lp;        // before; for the band: its frequency before, and the high-pass
        const char* text;  // typed
        int wantHp, wantLp;
        int refusedAt;     // 0: sent; else the other filter's frequency the message names
    } cases[] = {
        {kLow, 20, 20000, "9000", 20, 9000, 0},     {kLow, 20, 1500, "4500", 20, 4500, 0},
        {kLow, 40, 500, "20000", 40, 20000, 0},     {kLow, 300, 20000, "50", 300, 20000, 300},
        {kLow, 20, 16000, "1000", 20, 1000, 0},     {kHigh, 20, 20000, "3000", 3000, 20000, 0},
        {kHigh, 20, 20000, "60", 60, 20000, 0},     {kHigh, 2000, 20000, "20", 20, 20000, 0},
        {kHigh, 20, 8000, "12000", 20, 8000, 8000}, {kHigh, 10000, 20000, "20", 20, 20000, 0},
        {kHigh, 20, 8000, "8000", 8000, 8000, 0},   {kLow, 150, 20000, "100", 150, 20000, 150},
        {kBand, 20, 20, "3000", 3000, 0, 0},        {kBand, 16000, 20, "100", 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field == kHigh ? "high-pass " : c.field == kLow ? "low-pass " : "band 1 ") +
                     std::to_string(c.hp) + "/" + std::to_string(c.lp) + " typed " + c.text);
        Start();
        boxes.clear();
        CFilter* band = Out(0)->GetFilter(0);
        if (c.field == kBand) {
            band->SetFreq(c.hp, FALSE);
        } else {
            Out(0)->GetHighPass()->SetFreq(c.hp, FALSE);
            Out(0)->GetLowPass()->SetFreq(c.lp, FALSE);
        }
        page->UpdateChannelView();
        Pump();
        rig.scene.ClearAllModified(0);
        CNumEdit& edit = c.field == kHigh ? page->m_editHpfFreq : c.field == kLow ? page->m_editLpfFreq
                                                                                   : page->m_editBandFreq[0];
        TypeInto(edit, c.text);
        if (c.field == kLow)
            Click(page->m_editBandFreq[10], CPoint(4, 4));
        else
            QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
        Pump();
        // A refused entry keeps the user in the field, whether Enter or a click ended it.
        EXPECT_EQ(CWnd::GetFocus() == &edit, c.refusedAt != 0);
        const auto writes = OutputWrites();
        EXPECT_TRUE(boxes.empty());
        if (c.refusedAt) {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), c.wantHp);
            EXPECT_EQ(Out(0)->GetLowPass()->GetFreq(), c.wantLp);
            EXPECT_EQ(edit.GetWindowText(), std::to_string(c.field == kHigh ? c.hp : c.lp) + "Hz");
            const std::vector<CString> hints = Hints();
            ASSERT_EQ(hints.size(), 1u);
            EXPECT_EQ(edit.GetBalloonTipText(), hints[0]);
            EXPECT_NE(hints[0].find("(" + std::to_string(c.refusedAt) + "Hz)"), CString::npos) << hints[0];
            continue;
        }
        EXPECT_TRUE(Hints().empty());
        ASSERT_EQ(writes.size(), 1u);
        const std::vector<BYTE>& w = writes[0];
        EXPECT_EQ(w[0], 0);  // output 1
        if (c.field == kBand) {
            EXPECT_EQ(band->GetFreq(), c.wantHp);
            EXPECT_EQ(w[1], 0);  // band 1's record
            EXPECT_EQ(w[6] | w[7] << 8, c.wantHp);
            EXPECT_EQ(edit.GetWindowText(), std::to_string(c.wantHp));
            continue;
        }
        EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), c.wantHp);
        EXPECT_EQ(Out(0)->GetLowPass()->GetFreq(), c.wantLp);
        EXPECT_EQ(w[1], OUT_REC_FILTERS);  // its crossover record
        EXPECT_EQ(w[6] | w[7] << 8, c.wantHp);
        EXPECT_EQ(w[10] | w[11] << 8, c.wantLp);
        EXPECT_EQ(edit.GetWindowText(), std::to_string(c.field == kHigh ? c.wantHp : c.wantLp) + "Hz");
    }
}

// The refusal speaks the user's language and names the other filter's frequency, in a hint at
// the field (no message box).
TEST_F(OutputFieldsTest, RefusedCrossoverMessageInBothLanguages)
{
    const struct {
        int chinese;
        bool high;
        const char* text;
    } cases[] = {
        {0, true, "High-pass cannot be above the low-pass (9000Hz)"},
        {1, true, "高通频率不能高于低通频率 (9000Hz)"},
        {0, false, "Low-pass cannot be below the high-pass (3000Hz)"},
        {1, false, "低通频率不能低于高通频率 (3000Hz)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Start();
        boxes.clear();
        g_bChinese = c.chinese;
        ShowCrossover(3000, 9000);
        CNumEdit& edit = c.high ? page->m_editHpfFreq : page->m_editLpfFreq;
        TypeInto(edit, c.high ? "12000" : "1000");
        Click(page->m_editBandFreq[10], CPoint(4, 4));
        Pump();
        EXPECT_TRUE(OutputWrites().empty());
        EXPECT_EQ(Hints(), std::vector<CString>{c.text});
        EXPECT_EQ(edit.GetBalloonTipText(), c.text);
        EXPECT_TRUE(boxes.empty());
    }
}

// Text that is no number, typed into any number field of the page and ended with Enter, is
// refused: the field shows its value again and nothing reaches the device, for the current
// output nor the one linked with it. The field keeps the focus, and the hint says why.
TEST_F(OutputFieldsTest, TextThatIsNoNumberIsRefusedInEveryField)
{
    struct Field {
        const char* what;
        std::function<CNumEdit&()> edit;
    };
    const Field fields[] = {
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }},
        {"low-pass", [&]() -> CNumEdit& { return page->m_editLpfFreq; }},
        {"band 10 frequency", [&]() -> CNumEdit& { return page->m_editBandFreq[9]; }},
        {"band 10 Q", [&]() -> CNumEdit& { return page->m_editBandQ[9]; }},
        {"band 10 gain", [&]() -> CNumEdit& { return page->m_editBandGain[9]; }},
        {"output 1's strip gain", [&]() -> CNumEdit& { return page->m_strip[0].m_editGain; }},
    };
    const char* const texts[] = {"abc", "-", "4..5", "1e5", "4,000"};
    g_nLinkGroup[1] = g_nLinkGroup[0];
    for (const Field& f : fields) {
        for (const char* t : texts) {
            SCOPED_TRACE(std::string(f.what) + " \"" + t + "\"");
            Start();
            boxes.clear();
            Out(0)->SetGain(400);
            Out(0)->GetFilter(9)->SetGainIndex(180);
            ShowCrossover(2200, 20000);
            CNumEdit& edit = f.edit();
            const CString shown = edit.GetWindowText();
            const int value = edit.GetValue();
            const int linkedHp = Out(1)->GetHighPass()->GetFreq();
            TypeInto(edit, t);
            QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
            Pump();
            EXPECT_EQ(edit.GetWindowText(), shown);
            EXPECT_EQ(edit.GetValue(), value);
            EXPECT_TRUE(OutputWrites().empty());
            EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 2200);
            EXPECT_EQ(Out(1)->GetHighPass()->GetFreq(), linkedHp);
            EXPECT_EQ(Out(0)->GetGain(), 400);
            EXPECT_EQ(Out(0)->GetFilter(9)->GetGainIndex(), 180);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(CWnd::GetFocus(), &edit);
            EXPECT_EQ(edit.GetBalloonTipText().substr(0, 14), "Not a number.\n");
        }
    }
    g_nLinkGroup[1] = 1;
}

// A typed number outside its field's range is refused, not moved to the nearer end: "5" meant
// 5 kHz, not a tweeter played from 20 Hz. Nothing is sent, the field shows its value again, and
// a hint at the field names the range in the user's language; typed, pasted, signed or with
// blanks.
TEST_F(OutputFieldsTest, ATypedNumberOutsideItsRangeIsRefusedAndTheRangeTold)
{
    const CString kHz = "Out of range.\nEnter a value from 20Hz to 20000Hz";
    struct Field {
        const char* what;
        std::function<CNumEdit&()> edit;
        const char* text;
        bool paste;
        int chinese;
        const char* message;
    };
    const Field fields[] = {
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "5", false, 0, kHz.c_str()},
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "+5", false, 0, kHz.c_str()},
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, " 12 ", false, 0, kHz.c_str()},
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "5", true, 0, kHz.c_str()},
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "5", false, 1,
         "超出范围。\n请输入 20Hz 至 20000Hz 之间的数值"},
        {"low-pass", [&]() -> CNumEdit& { return page->m_editLpfFreq; }, "50450", false, 0, kHz.c_str()},
        {"band 10 frequency", [&]() -> CNumEdit& { return page->m_editBandFreq[9]; }, "25000", false, 0, kHz.c_str()},
        {"band 10 gain", [&]() -> CNumEdit& { return page->m_editBandGain[9]; }, "15", false, 0,
         "Out of range.\nEnter a value from -12.0dB to 12.0dB"},
        {"output 1's strip gain", [&]() -> CNumEdit& { return page->m_strip[0].m_editGain; }, "-100", false, 0,
         "Out of range.\nEnter a value from -60.0dB (OFF) to 0.0dB"},
        {"output 1's strip gain", [&]() -> CNumEdit& { return page->m_strip[0].m_editGain; }, "-100", false, 1,
         "超出范围。\n请输入 -60.0dB (关闭) 至 0.0dB 之间的数值"},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(std::string(f.what) + " \"" + f.text + "\"" + (f.paste ? " pasted" : "") +
                     (f.chinese ? " in Chinese" : ""));
        Start();
        boxes.clear();
        g_bChinese = f.chinese;
        Out(0)->SetGain(400);
        ShowCrossover(3000, 9000);
        CNumEdit& edit = f.edit();
        const CString shown = edit.GetWindowText();
        const int value = edit.GetValue();
        if (f.paste) {
            edit.SetFocus();
            Pump();
            QGuiApplication::clipboard()->setText(QString::fromUtf8(f.text));
            edit.Paste();
        } else {
            TypeInto(edit, f.text);
        }
        QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
        Pump();
        EXPECT_EQ(edit.GetWindowText(), shown);
        EXPECT_EQ(edit.GetValue(), value);
        EXPECT_TRUE(OutputWrites().empty());
        EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 3000);
        EXPECT_EQ(Out(0)->GetLowPass()->GetFreq(), 9000);
        EXPECT_EQ(Out(0)->GetGain(), 400);
        EXPECT_EQ(Hints(), std::vector<CString>{f.message});
        EXPECT_EQ(edit.GetBalloonTipText(), f.message);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(CWnd::GetFocus(), &edit);  // Enter stayed
    }
}

// The caret placed inside "2200Hz" and "4,000" typed: the field holds 7 characters, so the
// keys after the "4" did not fit and the entry is not what was typed. Nothing is sent.
TEST_F(OutputFieldsTest, KeysThatDidNotFitTheFieldMakeNoEntry)
{
    Start();
    Out(0)->GetHighPass()->SetFreq(2200, FALSE);
    page->UpdateChannelView();
    Pump();
    rig.scene.ClearAllModified(0);
    CNumEdit& edit = page->m_editHpfFreq;
    edit.SetFocus();
    Pump();
    edit.SetSel(2, 2);
    QTest::keyClicks(edit.GetWidget(), "4,000");
    Click(page->m_editBandFreq[10], CPoint(4, 4));
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "2200Hz");
    EXPECT_TRUE(OutputWrites().empty());
    EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 2200);
    EXPECT_EQ(Hints(), std::vector<CString>{"Too long.\nEnter a value from 20Hz to 20000Hz"});
    EXPECT_TRUE(boxes.empty());
}

// A keyboard user leaves every field with Tab and comes back with Shift+Tab: from the high-pass
// to the low-pass and on round to the first band, and back the same way through the low-pass,
// the high-pass and the strips. Leaving takes what was typed, as Enter does.
TEST_F(OutputFieldsTest, TabWalksOnFromTheCrossoverAndShiftTabWalksBack)
{
    Start();
    ShowCrossover(2200, 20000);
    const auto press = [](bool back) {
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr);
        if (back)
            QTest::keyClick(focus->GetWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(focus->GetWidget(), Qt::Key_Tab);
        Pump();
    };
    CNumEdit& hp = page->m_editHpfFreq;
    CNumEdit& lp = page->m_editLpfFreq;
    hp.SetFocus();
    Pump();
    press(false);
    EXPECT_EQ(CWnd::GetFocus(), &lp);
    QTest::keyClicks(lp.GetWidget(), "9000");
    press(false);
    EXPECT_EQ(CWnd::GetFocus(), &page->m_editBandFreq[0]);
    auto writes = OutputWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][10] | writes[0][11] << 8, 9000);
    EXPECT_EQ(lp.GetWindowText(), "9000Hz");

    const std::pair<bool, CWnd*> walk[] = {
        {true, &lp}, {true, &hp}, {true, &page->m_strip[9].m_editGain}, {true, &page->m_strip[8].m_editGain},
        {false, &page->m_strip[9].m_editGain}, {false, &hp}, {false, &lp},
    };
    for (const auto& [back, to] : walk) {
        press(back);
        EXPECT_EQ(CWnd::GetFocus(), to) << (back ? "Shift+Tab" : "Tab");
    }
    // Shift+Tab takes the low-pass typed as well.
    QTest::keyClicks(lp.GetWidget(), "4000");
    press(true);
    EXPECT_EQ(CWnd::GetFocus(), &hp);
    writes = OutputWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][10] | writes[0][11] << 8, 4000);
    // The master level and the last band gain are each other's Shift+Tab and Tab.
    page->m_editBandGain[30].SetFocus();
    Pump();
    press(false);
    EXPECT_EQ(CWnd::GetFocus(), &page->m_dlgGain.m_editLevel);
    press(true);
    EXPECT_EQ(CWnd::GetFocus(), &page->m_editBandGain[30]);
    EXPECT_TRUE(boxes.empty());
}

// Esc in a field abandons what was typed: the field shows its value again, nothing is sent.
TEST_F(OutputFieldsTest, EscapeAbandonsWhatWasTyped)
{
    struct Field {
        const char* what;
        std::function<CNumEdit&()> edit;
        const char* text;
    };
    const Field fields[] = {
        {"low-pass", [&]() -> CNumEdit& { return page->m_editLpfFreq; }, "777"},
        {"band 4 gain", [&]() -> CNumEdit& { return page->m_editBandGain[3]; }, "9"},
        {"band 4 frequency", [&]() -> CNumEdit& { return page->m_editBandFreq[3]; }, "50"},
        {"output 1's strip gain", [&]() -> CNumEdit& { return page->m_strip[0].m_editGain; }, "-6"},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        Start();
        Out(0)->GetLowPass()->SetFreq(9000, FALSE);
        page->UpdateChannelView();
        Pump();
        rig.scene.ClearAllModified(0);
        CNumEdit& edit = f.edit();
        const CString shown = edit.GetWindowText();
        TypeInto(edit, f.text);
        ASSERT_EQ(edit.GetWindowText(), f.text);
        QTest::keyClick(edit.GetWidget(), Qt::Key_Escape);
        Pump();
        EXPECT_EQ(edit.GetWindowText(), shown);
        EXPECT_TRUE(OutputWrites().empty());
        EXPECT_EQ(Out(0)->GetLowPass()->GetFreq(), 9000);
        EXPECT_EQ(Out(0)->GetGain(), 600);
    }
}

// The arrows keep the crossover at the other filter: a step past it stops there and is sent
// once; a further step, held at the same frequency, sends nothing.
TEST_F(OutputFieldsTest, ArrowPastTheOtherFilterStopsThereAndThenSendsNothing)
{
    const struct {
        bool high;
        int hp, lp;
        Qt::Key key;
    } cases[] = {{true, 148, 150, Qt::Key_Up}, {false, 3000, 3050, Qt::Key_Down}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high ? "high-pass Up" : "low-pass Down");
        Start();
        ShowCrossover(c.hp, c.lp);
        CNumEdit& edit = c.high ? page->m_editHpfFreq : page->m_editLpfFreq;
        const int other = c.high ? c.lp : c.hp;
        edit.SetFocus();
        Pump();
        QTest::keyClick(edit.GetWidget(), c.key);
        Pump();
        auto writes = OutputWrites();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0][6] | writes[0][7] << 8, c.high ? other : c.hp);
        EXPECT_EQ(writes[0][10] | writes[0][11] << 8, c.high ? c.lp : other);
        EXPECT_EQ(edit.GetWindowText(), std::to_string(other) + "Hz");
        QTest::keyClick(edit.GetWidget(), c.key);
        Pump();
        EXPECT_TRUE(OutputWrites().empty());
        EXPECT_EQ(edit.GetWindowText(), std::to_string(other) + "Hz");
        EXPECT_TRUE(boxes.empty());
    }
}

// After Enter the walk puts the focus on the next field with its text selected; the mouse user
// then clicks into that field and types: the typed value replaces the old one (it used to land
// inside it: "450" into "500Hz" became "50450") and reaches the device.
TEST_F(OutputFieldsTest, ClickIntoTheFieldTheWalkSelectedThenTypingReplacesItsValue)
{
    const struct {
        const char* what;
        std::function<CNumEdit&()> first, next;
        const char *firstText, *nextText;
        bool enterEnds;  // the typing in the next field ends with Enter, else with a click elsewhere
        std::function<void()> check;
    } flows[] = {
        {"high-pass, then the low-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; },
         [&]() -> CNumEdit& { return page->m_editLpfFreq; }, "100", "450", false,
         [&] {
             EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 100);
             EXPECT_EQ(Out(0)->GetLowPass()->GetFreq(), 450);
             EXPECT_EQ(page->m_editLpfFreq.GetWindowText(), "450Hz");
             const auto writes = OutputWrites();
             ASSERT_FALSE(writes.empty());
             EXPECT_EQ(writes.back()[1], OUT_REC_FILTERS);
             EXPECT_EQ(writes.back()[10] | writes.back()[11] << 8, 450);
         }},
        {"band 17's Q, then its gain", [&]() -> CNumEdit& { return page->m_editBandQ[16]; },
         [&]() -> CNumEdit& { return page->m_editBandGain[16]; }, "3", "-3", true,
         [&] {
             EXPECT_EQ(Out(0)->GetFilter(16)->GetGainIndex(), 170);  // -3.0 dB
             EXPECT_EQ(page->m_editBandGain[16].GetWindowText(), "-3.0");
             const auto writes = OutputWrites();
             ASSERT_FALSE(writes.empty());
             EXPECT_EQ(writes.back()[1], 16);  // band 17's record
             EXPECT_EQ(writes.back()[8] | writes.back()[9] << 8, 170 + 400);
         }},
    };
    for (const auto& f : flows) {
        SCOPED_TRACE(f.what);
        Start();
        ShowCrossover(20, 500);
        TypeInto(f.first(), f.firstText);
        QTest::keyClick(f.first().GetWidget(), Qt::Key_Return);
        Pump();
        CNumEdit& next = f.next();
        ASSERT_EQ(CWnd::GetFocus(), &next);
        CRect rc;
        next.GetClientRect(&rc);
        Click(next, CPoint(rc.Width() / 2, rc.Height() / 2));  // inside the text
        QTest::keyClicks(next.GetWidget(), f.nextText);
        if (f.enterEnds)
            QTest::keyClick(next.GetWidget(), Qt::Key_Return);
        else
            Click(page->m_editBandFreq[10], CPoint(4, 4));
        Pump();
        f.check();
    }
}

// Up and Down in a position's delay field step what the field shows by one of its unit, in every
// unit the page can show, and each step goes to the device as one level record with the new
// delay. In centimetres and inches a step moves by as many delay steps as one unit takes (141"
// at 496 steps: Up gives 142" at 500); it used to move one delay step, which wrote the device
// while the field kept showing the same distance.
TEST_F(OutputFieldsTest, ArrowKeysStepADelayByOneUnitOfWhatTheFieldShows)
{
    const int pos = COutputDlg::SpeakerTypeToPosition(SpeakerTypeOf(g_bySpeakerType, 1));
    ASSERT_LT(pos, SPEAKER_POSITIONS);
    const struct {
        const char* unit;
        int nUnit;     // g_nDelayUnit
        double step;   // what one press moves the shown number by
    } units[] = {{"ms", 1, 1.0 / 48}, {"cm", 2, 1.0}, {"inch", 3, 1.0}};
    for (const auto& u : units) {
        for (const bool up : {true, false}) {
            SCOPED_TRACE(std::string(u.unit) + (up ? ", Up" : ", Down"));
            Start();
            g_nDelayUnit = u.nUnit;
            page->ApplyDelayUnit();
            Out(1)->SetDelay(496);
            page->UpdateChannelView();
            Pump();
            rig.scene.ClearAllModified(0);
            CNumEdit& edit = page->m_editPosDelay[pos];
            const double before = std::atof(edit.GetWindowText().c_str());
            edit.SetFocus();
            Pump();
            QTest::keyClick(edit.GetWidget(), up ? Qt::Key_Up : Qt::Key_Down);
            Pump();
            const double after = std::atof(edit.GetWindowText().c_str());
            EXPECT_NEAR(after - before, up ? u.step : -u.step, 0.0015) << edit.GetWindowText();
            const int delay = Out(1)->GetDelay();
            EXPECT_NE(delay, 496);
            EXPECT_EQ(edit.GetValue(), delay);
            const auto writes = OutputWrites();
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0][0], 1);  // output 2
            EXPECT_EQ(writes[0][1], OUT_REC_LEVEL);
            EXPECT_EQ(writes[0][10] | writes[0][11] << 8, delay);
        }
    }
    g_nDelayUnit = 1;
}

}  // namespace

// A band's field clicked and a value typed into it, the pointer then moved onto a crossover
// handle and pressed: the press commits the field and grabs the handle under it, and the drag
// keeps it, though the page had asked the graph to show the band (the click) and the graph
// painted that request only after the press.
TEST_F(OutputFieldsTest, APressOnACrossoverHandleAfterTypingInABandFieldGrabsIt)
{
    Start();
    ShowCrossover(600, 1500);
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high ? "high-pass" : "low-pass");
        CFilter* f = high ? Out(0)->GetHighPass() : Out(0)->GetLowPass();
        const int before = f->GetFreq();
        CNumEdit& field = page->m_editBandFreq[6];
        Click(field, CPoint(4, 4));
        QTest::keyClicks(field.GetWidget(), high ? "130" : "140");
        const CPoint at = f->m_rcHandle.CenterPoint();
        MoveTo(page->m_graph, at);
        Pump();
        Press(page->m_graph, at);
        EXPECT_EQ(Out(0)->GetFilter(6)->GetFreq(), high ? 130 : 140);  // the press took the field's value
        EXPECT_TRUE(f->m_bHandleDrag);
        Pump();
        const CPoint to(at.x + (high ? -12 : 12), at.y);
        DragTo(page->m_graph, to);
        Release(page->m_graph, to);
        Pump();
        EXPECT_EQ(high ? f->GetFreq() < before : f->GetFreq() > before, true) << f->GetFreq();
    }
}
