// What follows a refused entry on the running view, linked to the emulator: the keys go to the
// window with the focus as the desktop sends them, through the view's and every page's own
// handling of them. Whatever key would leave the field or step it (Enter, Tab, Shift+Tab, Left,
// Right, Up, Down), on every page that walks its fields, a refused entry keeps the focus in its
// field with the value it held, so the next value typed goes there and reaches the device, and
// no message box comes up; a click after it does what it was meant to, and one that shows
// something else in the field ends the entry as Esc does.
#include "E2eRig.h"
#include "OutputPageE2e.h"

#include "CBalloonTip.h"
#include "CCurSYSDlg.h"
#include "CFilter.h"
#include "CInPutDlg.h"
#include "CKRV330View.h"
#include "CLevelDelayWnd.h"
#include "CMixInPutCom.h"
#include "CMusic_InData.h"
#include "COutRoute_Dlg.h"
#include "MouseKit.h"
#include "SceneImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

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
const EndKey kLeft{"Left", Qt::Key_Left, Qt::NoModifier, ""};
const EndKey kRight{"Right", Qt::Key_Right, Qt::NoModifier, ""};
const EndKey kUp{"Up", Qt::Key_Up, Qt::NoModifier, ""};
const EndKey kDown{"Down", Qt::Key_Down, Qt::NoModifier, ""};

// Makes the window holding w the active one, so that its fields take the keys.
bool ActivateWindowOf(CWnd& w)
{
    QWidget* top = w.GetWidget()->window();
    top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    return PumpUntil([top] { return top->isActiveWindow(); });
}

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
        ASSERT_TRUE(PumpUntil([&] { return w->isActiveWindow(); }));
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
    // Every write that reached the device, as (data type, channel or system command, record),
    // but for the scene's name, which the first edit of a loaded scene renames.
    struct Place {
        int type, ch, rec;
        bool operator==(const Place& o) const { return type == o.type && ch == o.ch && rec == o.rec; }
        friend std::ostream& operator<<(std::ostream& os, const Place& p)
        {
            return os << "(type " << p.type << ", " << p.ch << ", record " << p.rec << ")";
        }
    };
    std::vector<Place> AllWrites()
    {
        std::vector<Place> out;
        for (const Frame& f : rig.RequestsWithoutPolls())
            if (f.size() > 9 && f[4] == 0xA1 && !(f[7] == kSystem && f[8] == 0))
                out.push_back({f[7], f[8], f[9]});
        return out;
    }
    static constexpr int kSystem = 9;  // the data type of the system commands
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

// On every page that walks its fields, a field of each kind: an out-of-range entry, then text
// that is no number, each ended by a key that would leave the field or step it (Enter, Tab,
// Shift+Tab, Left, Right, Up, Down). After each, the field keeps the focus with the value it held
// shown again and selected, the hint stands at it and nowhere else, and nothing is sent; the next
// value typed at once (ended by Enter where the key would step it) reaches the refused field on
// the device, and nothing else is written.
TEST_F(RefusalE2e, EveryKeyOverARefusedEntryOnEveryPageKeepsTheUserInTheField)
{
    // The other pages, on the live scene and the view, as their windows open them.
    // Outputs 1 and 3 on, so that a gain typed there is one write (switched on by a gain, an
    // output may be written twice, as the link picks the gain up before the switch), and the
    // input in use with its band frequencies and Q shown (PEQ).
    Out(0)->SetOn(1);
    Out(2)->SetOn(1);
    const int shownInput = g_nShownInput;
    rig.scene->GetMusicData(shownInput)->SetEqMode(0);
    // Both bands' Q apart from either value typed into them.
    Out(0)->GetFilter(2)->SetBandwidthIndex(100);
    rig.scene->GetMusicData(shownInput)->GetFilter(4)->SetBandwidthIndex(100);
    CInPutDlg inputPage;
    inputPage.m_pView = rig.view.get();
    inputPage.AttachScene(rig.scene.get());
    ASSERT_TRUE(inputPage.Create(IDD_INPUT_PAGE));
    inputPage.UpdateInputButtons();
    CLevelDelayWnd level(rig.view.get(), rig.scene.get(), rig.view.get());
    ASSERT_TRUE(level.Create(IDD_LEVEL_DELAY_WINDOW, rig.view.get()));
    CLevel_Delay_Dlg& lp = level.GetPage();
    CCurSYSDlg sys;
    sys.m_pScene = rig.scene.get();
    ASSERT_TRUE(sys.Create(IDD_SYSTEM, nullptr));
    CMixInPutCom mixer;
    mixer.m_pView = rig.view.get();
    mixer.m_pScene = rig.scene.get();
    ASSERT_TRUE(mixer.Create(IDD_MIXER_PAGE, nullptr));
    for (CWnd* w : {static_cast<CWnd*>(&inputPage), static_cast<CWnd*>(&level), static_cast<CWnd*>(&sys),
                    static_cast<CWnd*>(&mixer)})
        w->ShowWindow(SW_SHOW);
    PumpFor(50);
    ASSERT_TRUE(rig.WaitSettled());

    CKTV_OutData* out0 = Out(0);
    CMusic_InData* music = rig.scene->GetMusicData(shownInput);
    const auto band = [&](int n) { return music->GetFilter(n); };
    struct Row {
        const char* what;
        std::function<CNumEdit&()> field;
        const char* outOfRange;  // refused by its range or by the page's rule
        const char* hint;        // the hint's first line for it
        const char* next[2];     // the next value typed, one for each turn, so that each changes the field
        Place written;
        std::function<int()> stored;
        int expected[2];
        // Every key on one field of each page's walk; on the other kinds of field a walk key and
        // a step key (the field's decision is the same code for every key).
        bool everyKey;
    };
    const Row rows[] = {
        {"output page: band 3 frequency", [&]() -> CNumEdit& { return page->m_editBandFreq[2]; }, "99999",
         "Out of range.", {"45", "50"}, {BLOCK_OUTPUT, 0, 2}, [&] { return out0->GetFilter(2)->GetFreq(); }, {45, 50},
         true},
        {"output page: band 3 Q", [&]() -> CNumEdit& { return page->m_editBandQ[2]; }, "50", "Out of range.",
         {"0.404", "28.85"}, {BLOCK_OUTPUT, 0, 2}, [&] { return out0->GetFilter(2)->GetBandwidthIndex(); },
         {295, 0}, false},
        {"output page: band 3 gain", [&]() -> CNumEdit& { return page->m_editBandGain[2]; }, "20", "Out of range.",
         {"-3", "-4"}, {BLOCK_OUTPUT, 0, 2}, [&] { return out0->GetFilter(2)->GetGainIndex(); }, {170, 160}, false},
        {"output page: high-pass past the low-pass", [&]() -> CNumEdit& { return page->m_editHpfFreq; }, "12000",
         "High-pass cannot be above the low-pass (9000Hz)", {"4000", "5000"}, {BLOCK_OUTPUT, 0, OUT_REC_FILTERS},
         [&] { return out0->GetHighPass()->GetFreq(); }, {4000, 5000}, false},
        {"output strip: output 1's gain", [&]() -> CNumEdit& { return page->m_strip[0].m_editGain; }, "10",
         "Out of range.", {"-6", "-7"}, {BLOCK_OUTPUT, 0, OUT_REC_LEVEL}, [&] { return int(out0->GetGain()); },
         {540, 530}, true},
        {"output master panel", [&]() -> CNumEdit& { return page->m_dlgGain.m_editLevel; }, "10", "Out of range.",
         {"-6", "-7"}, {kSystem, 5, 0}, [] { return int(g_wMasterLevel); }, {54, 53}, true},
        {"input page: band 5 frequency", [&]() -> CNumEdit& { return inputPage.GetFreqEdit(4); }, "5",
         "Out of range.", {"180", "190"}, {BLOCK_MUSIC, shownInput, 4}, [&] { return band(4)->GetFreq(); },
         {180, 190}, true},
        {"input page: band 5 Q", [&]() -> CNumEdit& { return inputPage.GetQEdit(4); }, "50", "Out of range.",
         {"0.404", "28.85"}, {BLOCK_MUSIC, shownInput, 4}, [&] { return band(4)->GetBandwidthIndex(); },
         {295, 0}, false},
        {"input page: band 5 gain", [&]() -> CNumEdit& { return inputPage.GetGainEdit(4); }, "20", "Out of range.",
         {"-3", "-4"}, {BLOCK_MUSIC, shownInput, 4}, [&] { return band(4)->GetGainIndex(); }, {170, 160}, false},
        {"level page: master", [&]() -> CNumEdit& { return lp.m_editMaster; }, "10", "Out of range.",
         {"-20", "-21"}, {kSystem, 5, 0}, [] { return int(g_wMasterLevel); }, {40, 39}, true},
        {"level page: input 1's level", [&]() -> CNumEdit& { return lp.m_editInput[0]; }, "10", "Out of range.",
         {"-20", "-21"}, {BLOCK_MUSIC, 0, 31}, [&] { return rig.scene->GetMusicData(0)->GetVolume(); },
         {400, 390}, false},
        {"level page: output 3's gain", [&]() -> CNumEdit& { return lp.m_editGain[2]; }, "10", "Out of range.",
         {"-10", "-11"}, {BLOCK_OUTPUT, 2, OUT_REC_LEVEL}, [&] { return int(Out(2)->GetGain()); }, {500, 490}, false},
        {"level page: output 1's delay", [&]() -> CNumEdit& { return lp.m_editPos[0]; }, "25", "Out of range.",
         {"2", "3"}, {BLOCK_OUTPUT, 0, OUT_REC_LEVEL}, [&] { return int(out0->GetDelay()); }, {96, 144}, false},
        {"system dialog: CH3's limiter level", [&]() -> CNumEdit& { return sys.m_edit[SYS_LIMIT_LEVEL][2]; }, "20",
         "Out of range.", {"-10", "-11"}, {BLOCK_OUTPUT, 2, 35}, [&] { return int(Out(2)->GetLimitThreshold()); },
         {200, 190}, true},
        {"mixer: CH4's LINE 1", [&]() -> CNumEdit& { return mixer.m_Columns[3].m_editLevel[0]; }, "150",
         "Out of range.", {"60", "61"}, {BLOCK_OUTPUT, 3, 33}, [&] { return int(Out(3)->GetMixA1()); }, {60, 61}, true},
    };
    const EndKey keys[] = {kEnter, kTab, kShiftTab, kLeft, kRight, kUp, kDown};
    for (size_t k = 0; k < std::size(keys); ++k) {
        const EndKey& key = keys[k];
        const bool steps = key.key == Qt::Key_Up || key.key == Qt::Key_Down;
        for (const Row& r : rows) {
            if (!r.everyKey && key.key != Qt::Key_Left && key.key != Qt::Key_Down)
                continue;
            SCOPED_TRACE(std::string(r.what) + ", " + key.name);
            ASSERT_NO_FATAL_FAILURE(Reset());
            // The pages show what the model holds now (the master is on two of them).
            level.RefreshFromModel();
            inputPage.UpdateChannelView();
            CNumEdit& field = r.field();
            ASSERT_TRUE(ActivateWindowOf(field));
            mouse::ClickCentre(field);
            PumpFor(20);
            ASSERT_EQ(CWnd::GetFocus(), &field);
            const CString held = field.GetWindowText();
            for (const auto& entry : {std::pair<const char*, const char*>{r.outOfRange, r.hint},
                                      std::pair<const char*, const char*>{"abc", "Not a number."}}) {
                SCOPED_TRACE(std::string("\"") + entry.first + "\"");
                TypeText(entry.first);
                Press(key.key, key.mods, key.text);
                PumpFor(20);
                EXPECT_EQ(CWnd::GetFocus(), &field);
                EXPECT_EQ(field.GetWindowText(), held);
                int s = -1, e = -1;
                field.GetSel(s, e);
                EXPECT_EQ(s, 0);
                EXPECT_EQ(e, int(QString::fromStdString(held).size()));
                const CString hint = field.GetBalloonTipText();
                EXPECT_EQ(hint.substr(0, std::string(entry.second).size()), entry.second) << hint;
                EXPECT_EQ(CBalloonTip::ShownTexts().size(), 1u);
            }
            TypeText(r.next[k % 2]);
            const EndKey& end = steps || key.key == Qt::Key_Left || key.key == Qt::Key_Right ? kEnter : key;
            Press(end.key, end.mods, end.text);
            PumpFor(20);  // the walk is posted
            ASSERT_TRUE(rig.WaitSettled());
            EXPECT_EQ(r.stored(), r.expected[k % 2]);
            EXPECT_EQ(AllWrites(), std::vector<Place>{r.written});
            EXPECT_TRUE(rig.messages.Shown().empty());
        }
    }
    for (CWnd* w : {static_cast<CWnd*>(&mixer), static_cast<CWnd*>(&sys), static_cast<CWnd*>(&level),
                    static_cast<CWnd*>(&inputPage)})
        w->DestroyWindow();
}

// A click that makes the refused field show something else ends the entry as Esc does: the hint
// goes, the focus stays where the click put it, nothing is sent, and a value typed at once goes
// nowhere; the next value reaches only the field the user then puts it in. Output 2 plays band 5
// at 0 dB as output 1 does: its field shows the same text, of another output. Another page is
// the input page the settings menu opens; a recall changes what the field shows while the user
// is still in it. A click on the output already shown changes nothing there: the user is back in
// the field with the hint, and the value typed at once goes there.
TEST_F(RefusalE2e, AClickAfterARefusedEntryDoesWhatItWasMeantTo)
{
    CNumEdit& hpf = page->m_editHpfFreq;
    CNumEdit& gain5 = page->m_editBandGain[4];
    const auto typeInto = [&](CNumEdit& field, const char* text) {
        mouse::ClickCentre(field);
        PumpFor(20);
        ASSERT_EQ(CWnd::GetFocus(), &field);
        TypeText(text);
        Press(kEnter.key, kEnter.mods, kEnter.text);
        PumpFor(20);
    };
    // The click; the hint is gone with it, and the focus is where the click put it.
    const auto clickOn = [&](CWnd& w) {
        mouse::ClickCentre(w);
        PumpFor(20);
        EXPECT_TRUE(CBalloonTip::ShownTexts().empty());
        EXPECT_NE(CWnd::GetFocus(), static_cast<CWnd*>(&hpf));
        EXPECT_NE(CWnd::GetFocus(), static_cast<CWnd*>(&gain5));
    };
    // A strip's button: the output is chosen, and what is typed at once goes to no field.
    const auto choose = [&](int ch) {
        clickOn(page->m_strip[ch].m_btnSelect);
        ASSERT_EQ(g_nCurOutput, ch);
        TypeText("700");
        Press(kEnter.key, kEnter.mods, kEnter.text);
        PumpFor(20);
    };
    // The stored scene a recall brings: output 1's high-pass at 250 Hz.
    std::vector<BYTE> stored = rig.emu.GetScene(2);
    const size_t hpfAt = BlockOffset(BLOCK_OUTPUT, 0) + OUT_REC_FILTERS * RECORD_SIZE;
    stored[hpfAt] = 250 & 0xFF;
    stored[hpfAt + 1] = 250 >> 8;
    ASSERT_TRUE(rig.emu.SetScene(2, stored));
    const int input = g_nShownInput;
    struct Row {
        const char* what;
        CNumEdit& field;
        const char* refused;
        std::function<void()> away;  // the click that shows something else, and what follows
        Place written;
        std::function<int()> stored;
        int expected;
        int out1HighPass;  // what output 1 plays after it: nothing typed went there
    };
    const Row rows[] = {
        {"output 1's high-pass \"5\", then OUT1", hpf, "5",
         [&] {
             mouse::ClickCentre(page->m_strip[0].m_btnSelect);
             ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &hpf; }));
             EXPECT_EQ(hpf.GetBalloonTipText(), "Out of range.\nEnter a value from 20Hz to 20000Hz");
             TypeText("700");
             Press(kEnter.key, kEnter.mods, kEnter.text);
             PumpFor(20);
         },
         {BLOCK_OUTPUT, 0, OUT_REC_FILTERS}, [&] { return Out(0)->GetHighPass()->GetFreq(); }, 700, 700},
        {"output 1's high-pass \"5\", then OUT4", hpf, "5",
         [&] {
             choose(3);
             typeInto(hpf, "1200");
         },
         {BLOCK_OUTPUT, 3, OUT_REC_FILTERS}, [&] { return Out(3)->GetHighPass()->GetFreq(); }, 1200, 3000},
        {"output 1's high-pass \"abc\", then OUT4", hpf, "abc",
         [&] {
             choose(3);
             typeInto(hpf, "1300");
         },
         {BLOCK_OUTPUT, 3, OUT_REC_FILTERS}, [&] { return Out(3)->GetHighPass()->GetFreq(); }, 1300, 3000},
        {"output 1's band 5 gain \"abc\", then OUT2", gain5, "abc",
         [&] {
             choose(1);
             typeInto(gain5, "3");
         },
         {BLOCK_OUTPUT, 1, 4}, [&] { return Out(1)->GetFilter(4)->GetGainIndex(); }, 230, 3000},
        {"output 1's high-pass \"abc\", then the input page", hpf, "abc",
         [&] {
             bool seen = false;
             ModalAnswer<CInPutDlg> inputPage([&](CInPutDlg& dlg) {
                 seen = true;
                 EXPECT_TRUE(CBalloonTip::ShownTexts().empty());
                 ASSERT_TRUE(ActivateWindowOf(dlg));
                 typeInto(dlg.GetGainEdit(4), "-3");
                 dlg.EndDialog(IDCANCEL);
             });
             // The settings menu's entry "Input", chosen by keys once the click has opened it.
             QTimer::singleShot(0, [] {
                 if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                     PickMenuEntryByKeys(menu, 3);
             });
             clickOn(*rig.view->GetDlgItem(IDC_SETTINGS_MENU));
             ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
         },
         {BLOCK_MUSIC, input, 4}, [&] { return rig.scene->GetMusicData(input)->GetFilter(4)->GetGainIndex(); }, 170,
         3000},
        {"output 1's high-pass \"abc\" and Enter, then a recall", hpf, "abc",
         [&] {
             Press(kEnter.key, kEnter.mods, kEnter.text);
             PumpFor(20);
             ASSERT_FALSE(CBalloonTip::ShownTexts().empty());
             rig.view->RecallScene(2);  // as the preset window's Load does
             ASSERT_TRUE(PumpUntil([&] { return hpf.GetWindowText() == "250Hz"; }));
             EXPECT_TRUE(CBalloonTip::ShownTexts().empty());
             ASSERT_TRUE(rig.WaitSettled());
             rig.emu.ClearRequestLog();
             typeInto(page->m_editLpfFreq, "8000");
         },
         {BLOCK_OUTPUT, 0, OUT_REC_FILTERS}, [&] { return Out(0)->GetLowPass()->GetFreq(); }, 8000, 250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Out(3)->GetHighPass()->SetFreq(600, TRUE);
        Out(1)->GetFilter(4)->SetGainIndex(200);
        Out(0)->GetFilter(4)->SetGainIndex(200);
        ASSERT_NO_FATAL_FAILURE(Reset());
        mouse::ClickCentre(r.field);
        PumpFor(20);
        ASSERT_EQ(CWnd::GetFocus(), &r.field);
        TypeText(r.refused);
        ASSERT_NO_FATAL_FAILURE(r.away());
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_EQ(AllWrites(), std::vector<Place>{r.written});
        EXPECT_EQ(r.stored(), r.expected);
        EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), r.out1HighPass);
        EXPECT_TRUE(CBalloonTip::ShownTexts().empty());
        EXPECT_TRUE(rig.messages.Shown().empty());
    }
}

// A key's walk reaches its page posted. Under load the program may take a click on another field,
// an entry there that it refuses and the key that ends it before the walk of a key pressed in the
// field left behind: that walk moves nothing. The clicked field keeps the user with its hint, the
// next value goes there, and the field left behind has taken its own.
TEST_F(RefusalE2e, AWalkOnItsWayWhenTheUserClicksAnotherFieldMovesNothing)
{
    Out(2)->SetOn(1);  // a gain typed for output 3 is one write
    CLevelDelayWnd level(rig.view.get(), rig.scene.get(), rig.view.get());
    ASSERT_TRUE(level.Create(IDD_LEVEL_DELAY_WINDOW, rig.view.get()));
    CLevel_Delay_Dlg& lp = level.GetPage();
    level.ShowWindow(SW_SHOW);
    PumpFor(50);
    ASSERT_TRUE(rig.WaitSettled());
    struct Row {
        const char* what;
        CNumEdit& left;
        const char* value;
        EndKey key;
        CNumEdit& clicked;
        const char* next;
        std::vector<Place> written;
        std::function<int()> stored;  // what the clicked field's value went to
        int expected;
    };
    const Row rows[] = {
        {"output page: high-pass, Tab", page->m_editHpfFreq, "4000", kTab, page->m_editBandGain[2], "-3",
         {{BLOCK_OUTPUT, 0, OUT_REC_FILTERS}, {BLOCK_OUTPUT, 0, 2}}, [&] { return Out(0)->GetFilter(2)->GetGainIndex(); },
         170},
        {"output page: band 3 frequency, Enter", page->m_editBandFreq[2], "45", kEnter, page->m_editHpfFreq, "4000",
         {{BLOCK_OUTPUT, 0, 2}, {BLOCK_OUTPUT, 0, OUT_REC_FILTERS}}, [&] { return Out(0)->GetHighPass()->GetFreq(); },
         4000},
        {"level page: master, Enter", lp.m_editMaster, "-20", kEnter, lp.m_editGain[2], "-10",
         {{kSystem, 5, 0}, {BLOCK_OUTPUT, 2, OUT_REC_LEVEL}}, [&] { return int(Out(2)->GetGain()); }, 500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(Reset());
        level.RefreshFromModel();
        ASSERT_TRUE(ActivateWindowOf(r.left));
        mouse::ClickCentre(r.left);
        PumpFor(20);
        ASSERT_EQ(CWnd::GetFocus(), &r.left);
        TypeText(r.value);
        Press(r.key.key, r.key.mods, r.key.text);  // its walk is on its way
        mouse::ClickCentre(r.clicked);
        ASSERT_EQ(CWnd::GetFocus(), &r.clicked);
        TypeText("abc");
        Press(kRight.key, kRight.mods, kRight.text);
        PumpFor(50);
        EXPECT_EQ(CWnd::GetFocus(), &r.clicked);
        EXPECT_EQ(r.clicked.GetBalloonTipText().substr(0, 13), "Not a number.");
        TypeText(r.next);
        Press(kEnter.key, kEnter.mods, kEnter.text);
        PumpFor(20);
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_EQ(AllWrites(), r.written);
        EXPECT_EQ(r.stored(), r.expected);
    }
    level.DestroyWindow();
}
