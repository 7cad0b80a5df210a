// What follows a refused entry on the running view, linked to the emulator: the keys go to the
// window with the focus as the desktop sends them, through the view's own handling of Enter and
// Tab. A refused entry keeps the focus in its field, so the next value typed goes there and
// reaches the device, and no message box comes up; a click after it does what it was meant to.
#include "E2eRig.h"
#include "OutputPageE2e.h"

#include "CBalloonTip.h"
#include "COutRoute_Dlg.h"
#include "MouseKit.h"
#include "SceneImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace e2e;

namespace {

// A key to the window that has the focus, as the desktop delivers it.
void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &down);
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(now, &up);
    }
}

void TypeText(const char* text)
{
    for (const char* c = text; *c; ++c)
        Press(QChar(*c).toUpper().unicode(), Qt::NoModifier, QString(QChar(*c)));
}

struct EndKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
};
const EndKey kEnter{"Enter", Qt::Key_Return, Qt::NoModifier, "\r"};
const EndKey kTab{"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"};
const EndKey kShiftTab{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "\t"};

class RefusalE2e : public OutputPageE2e {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartConnected(0));
        // The view in front, so that its windows take the keyboard focus.
        rig.view->ShowWindow(SW_SHOW);
        QWidget* w = rig.view->GetWidget();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(PumpUntil([&] { return w->isActiveWindow(); }, 2000));
        ASSERT_NO_FATAL_FAILURE(Reset());
    }
    void TearDown() override { CBalloonTip::HideAll(); }
    // Output 1 on the device as the user set it: crossover at 3000 / 9000 Hz, band 3 at 32 Hz,
    // 0 dB; output 1 current, nothing focused, no hint, the log empty.
    void Reset()
    {
        page->SendMessage(WM_STRIP_SELECT, 0, 0);
        page->SetFocus();
        Out(0)->GetHighPass()->SetFreq(3000, TRUE);
        Out(0)->GetLowPass()->SetFreq(9000, TRUE);
        Out(0)->GetFilter(2)->SetFreq(32, TRUE);
        Out(0)->SetGain(600);
        page->UpdateChannelView();
        ASSERT_TRUE(rig.WaitSettled());
        rig.emu.ClearRequestLog();
        rig.messages.Clear();
        CBalloonTip::HideAll();
    }
    // The writes to the output blocks that reached the device, as (channel, record, payload).
    struct Write {
        int ch, rec;
        Frame payload;
    };
    std::vector<Write> OutputWrites()
    {
        std::vector<Write> out;
        for (const Frame& f : rig.RequestsWithoutPolls())
            if (f.size() == 24 && f[4] == 0xA1 && f[7] == BLOCK_OUTPUT)
                out.push_back({f[8], f[9], Frame(f.begin() + 14, f.begin() + 22)});
        return out;
    }
    static int Word(const Frame& payload, int at) { return payload[size_t(at)] | payload[size_t(at) + 1] << 8; }
};

}  // namespace

// Output 1 at 3000 / 9000 Hz: in each field, a refused entry (out of range, no number, a
// crossover past the other filter) ended by Enter, Tab or Shift+Tab, then the next value typed
// at once and ended by the same key: the device gets that value in that field, and nothing else.
TEST_F(RefusalE2e, TheValueTypedAfterARefusalGoesToTheRefusedField)
{
    struct Field {
        const char* what;
        std::function<CNumEdit&()> edit;
        const char* refused;
        const char* hint;  // the hint's first line
        const char* next;
        int rec;
        std::function<void(const Frame&)> check;  // the one write
    };
    const Field fields[] = {
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "5", "Out of range.", "4000",
         OUT_REC_FILTERS, [](const Frame& w) {
             EXPECT_EQ(Word(w, 0), 4000);
             EXPECT_EQ(Word(w, 4), 9000);
         }},
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "abc", "Not a number.", "4000",
         OUT_REC_FILTERS, [](const Frame& w) { EXPECT_EQ(Word(w, 0), 4000); }},
        {"high-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "12000",
         "High-pass cannot be above the low-pass (9000Hz)", "4000", OUT_REC_FILTERS,
         [](const Frame& w) {
             EXPECT_EQ(Word(w, 0), 4000);
             EXPECT_EQ(Word(w, 4), 9000);
         }},
        {"low-pass", [&]() -> CNumEdit& { return page->m_editLpfFreq; }, "1000",
         "Low-pass cannot be below the high-pass (3000Hz)", "8000", OUT_REC_FILTERS,
         [](const Frame& w) {
             EXPECT_EQ(Word(w, 0), 3000);
             EXPECT_EQ(Word(w, 4), 8000);
         }},
        {"band 3 frequency", [&]() -> CNumEdit& { return page->m_editBandFreq[2]; }, "99999", "Out of range.",
         "45", 2, [](const Frame& w) { EXPECT_EQ(Word(w, 0), 45); }},
        {"output 1's strip gain", [&]() -> CNumEdit& { return page->m_strip[0].m_editGain; }, "-100",
         "Out of range.", "-6", OUT_REC_LEVEL, [](const Frame& w) { EXPECT_EQ(Word(w, 2), 540); }},
    };
    for (const EndKey& key : {kEnter, kTab, kShiftTab}) {
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.what) + " \"" + f.refused + "\" then \"" + f.next + "\", " + key.name);
            ASSERT_NO_FATAL_FAILURE(Reset());
            CNumEdit& edit = f.edit();
            mouse::ClickCentre(edit);
            PumpFor(20);
            ASSERT_EQ(CWnd::GetFocus(), &edit);
            TypeText(f.refused);
            Press(key.key, key.mods, key.text);
            PumpFor(20);
            EXPECT_EQ(CWnd::GetFocus(), &edit);
            const CString hint = edit.GetBalloonTipText();
            EXPECT_EQ(hint.substr(0, std::string(f.hint).size()), f.hint) << hint;
            TypeText(f.next);
            Press(key.key, key.mods, key.text);
            PumpFor(20);  // the walk is posted
            EXPECT_NE(CWnd::GetFocus(), &edit);
            ASSERT_TRUE(rig.WaitSettled());
            const std::vector<Write> writes = OutputWrites();
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].ch, 0);
            EXPECT_EQ(writes[0].rec, f.rec);
            f.check(writes[0].payload);
            EXPECT_TRUE(rig.messages.Shown().empty());
        }
    }
}

// Out-of-range text in output 1's high-pass, then a click on OUT4's button: output 4 is
// chosen, the hint stands at the field, nothing is sent, no box comes up.
TEST_F(RefusalE2e, AClickAfterARefusedEntryDoesWhatItWasMeantTo)
{
    mouse::ClickCentre(page->m_editHpfFreq);
    PumpFor(20);
    TypeText("5");
    mouse::ClickCentre(page->m_strip[3].m_btnSelect);
    ASSERT_TRUE(PumpUntil([] { return g_nCurOutput == 3; }));
    EXPECT_EQ(page->m_editHpfFreq.GetBalloonTipText(), "Out of range.\nEnter a value from 20Hz to 20000Hz");
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_TRUE(OutputWrites().empty());
    EXPECT_TRUE(rig.messages.Shown().empty());
    EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 3000);
}
