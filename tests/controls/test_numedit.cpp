// The numeric edit field: typing, Enter and leaving the field, the value notice and its
// lParam, keys posted to the parent, clicks, the highlight, the language switch, read-only
// fields with their spin button, the refusals and their hint, the length limit.
#include "ControlTestKit.h"

#include "AppMessages.h"
#include "CBalloonTip.h"
#include "CButton.h"
#include "CDC.h"
#include "CNumEdit.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "MessageBox.h"
#include "NumFieldCfg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr UINT kId = 5201;

constexpr UINT kWalk = WM_USER + 4711;

// A page that moves on when Enter reaches it, and walks on Tab and Shift+Tab, as the pages do;
// it names what its field shows (its channel) and may change it when a button is clicked.
class CPage : public CStage {
public:
    LRESULT subject = 1;
    std::function<void()> onClick;

    // Esc takes the focus from the field, as the pages answer it; Tab and Shift+Tab are posted
    // on as the output page posts its walk.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
            SetFocus();
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB)
            PostMessage(kWalk);
        return CStage::PreTranslateMessage(pMsg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message == WM_NUMEDIT_KEYDOWN && lParam == LPARAM(VK_RETURN)) || message == kWalk)
            SetFocus();
        if (message == WM_NUMEDIT_SUBJECT)
            return subject;
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && onClick)
            onClick();
        return CStage::WindowProc(message, wParam, lParam);
    }
};

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        ASSERT_TRUE(page.Make(100, 100, 240, 80));
        ASSERT_TRUE(Activate(page));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 40), &page, kId));
        edit.SetFont(&g_fontArial14);
        Level(edit);
        edit.SetValue(200);
        Pump();
        page.Forget();
        m_oldBoxes = SetMessageBoxHandler([this](const CString& text, UINT, int) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_oldBoxes);
        CBalloonTip::HideAll();
        g_bChinese = 0;
    }
    // The hints shown now; the earlier ones closed.
    static std::vector<CString> Hints()
    {
        Pump();
        return CBalloonTip::ShownTexts();
    }
    static void CloseHints() { CBalloonTip::HideAll(); }
    // Gain index 80..320 shown as -12.0 .. +12.0 (type 10).
    static void Level(CNumEdit& e)
    {
        e.SetRange(80, 320);
        e.SetScale(0.1);
        e.SetOffset(20);
        e.SetType(NUMTYPE_LEVEL, "");
    }
    int Notices()
    {
        Pump();
        int n = 0;
        for (const Received& m : page.All(WM_COMMAND)) {
            if (HIWORD(m.wParam) != 0)
                continue;  // the edit control's own notices (EN_CHANGE, ...)
            EXPECT_EQ(m.wParam, WPARAM(kId));
            EXPECT_EQ(m.lParam, LPARAM(LOWORD(uintptr_t(edit.GetSafeHwnd()))));
            ++n;
        }
        return n;
    }
    std::vector<LPARAM> KeysPosted()
    {
        Pump();
        std::vector<LPARAM> keys;
        for (const Received& m : page.All(WM_NUMEDIT_KEYDOWN)) {
            EXPECT_EQ(m.wParam, WPARAM(kId));
            keys.push_back(m.lParam);
        }
        return keys;
    }
    void Type(const char* text) { QTest::keyClicks(edit.GetWidget(), text); }
    CPage page;
    CNumEdit edit;
    // The message boxes shown, in order: a refusal shows none.
    std::vector<CString> boxes;
    MessageBoxHandler m_oldBoxes;
};

// The box with the font it draws its text in.
class CFitProbe : public CNumEdit {
public:
    using CNumEdit::TextFont;
};

}  // namespace

// The output page's band fields are 26 pixels wide: five-digit frequencies and Q texts such as
// "28.85" are wider than that in the field's font, and must still show whole, typed or set.
TEST_F(NumEditTest, ValuesWiderThanTheBoxShowWholeInANarrowerFont)
{
    const struct {
        int type, lo, hi, value;
        double scale, offset;
        int width;
        CFont* font;
        const char* typed;  // nullptr: set by the program
        const char* shown;
    } cases[] = {
        {NUMTYPE_FREQ, 20, 20000, 20000, 0, 0, 26, &g_fontArial12, nullptr, "20000"},
        {NUMTYPE_FREQ, 20, 20000, 10000, 0, 0, 26, &g_fontArial12, nullptr, "10000"},
        {NUMTYPE_FREQ, 20, 20000, 1000, 0, 0, 26, &g_fontArial12, "12000", "12000"},
        {NUMTYPE_Q, 0, 295, 0, 0, 0, 26, &g_fontArial12, nullptr, "28.85"},
        {NUMTYPE_Q, 0, 295, 52, 0, 0, 26, &g_fontArial12, nullptr, "2.515"},
        {NUMTYPE_LEVEL, 80, 320, 80, 0.1, 20, 26, &g_fontArial12, nullptr, "-12.0"},
        // A speaker position's delay field, 36 pixels.
        {NUMTYPE_DELAY_MS, 0, 960, 960, 0, 0, 36, &g_fontArial14, nullptr, "20.000"},
    };
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto TextWidth = [&dc](CFont* font, const char* text) {
        dc.SelectObject(font);
        return dc.GetTextExtent(text).cx;
    };
    for (const auto& c : cases) {
        CFitProbe box;
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, CRect(130, 50, 130 + c.width, 62),
                               &page, kId + 1));
        box.SetFont(c.font);
        box.SetRange(c.lo, c.hi);
        box.SetScale(c.scale);
        box.SetOffset(c.offset);
        box.SetType(c.type, "");
        box.SetValue(c.value);
        if (c.typed) {
            box.SetFocus();
            QTest::keyClicks(box.GetWidget(), c.typed);
        }
        EXPECT_EQ(box.GetWindowText(), c.shown);
        ASSERT_GT(TextWidth(c.font, c.shown), c.width - 2) << c.shown << ": the case needs a text wider than its box";
        EXPECT_LE(TextWidth(box.TextFont(), c.shown), c.width - 2) << c.shown;
        // Narrowed only as far as needed: the whole box but its one-pixel edges is used.
        EXPECT_GE(TextWidth(box.TextFont(), c.shown), c.width - 6) << c.shown;
        if (c.typed) {
            page.SetFocus();
            EXPECT_EQ(box.GetWindowText(), c.shown);
            EXPECT_LE(TextWidth(box.TextFont(), c.shown), c.width - 2) << c.shown;
        }
        // A text that fits keeps the box's own font.
        box.SetWindowText("20");
        EXPECT_EQ(box.TextFont(), c.font) << c.shown;
    }
}

TEST_F(NumEditTest, TypingThenEnterCommitsWhenThePageMovesOn)
{
    EXPECT_EQ(edit.GetWindowText(), "0.0");
    edit.SetFocus();
    page.Forget();
    Type("-3.5");
    EXPECT_EQ(edit.GetWindowText(), "-3.5");
    EXPECT_EQ(edit.GetModified(), 1);
    EXPECT_EQ(Notices(), 0);  // typing alone tells nobody
    QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
    // Enter means nothing to the box: it posts the key, and the page moves the focus on.
    EXPECT_EQ(KeysPosted().back(), LPARAM(VK_RETURN));
    EXPECT_NE(CWnd::GetFocus(), &edit);
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(edit.GetWindowText(), "-3.5");
    EXPECT_EQ(edit.GetModified(), 1);  // until somebody reads it
    EXPECT_EQ(edit.GetValue(), 165);
    EXPECT_EQ(edit.GetModified(), 0);
    page.Forget();
    edit.SetFocus();
    page.SetFocus();  // leaving without typing sends nothing
    EXPECT_EQ(Notices(), 0);
}

// A typed number outside the range is what the user meant, not the end it would be moved to:
// the box shows its value again, tells its parent nothing, and says the range once in a hint at
// the field (no message box). The same through the silent reader.
TEST_F(NumEditTest, NumberOutsideTheRangeIsRefusedAndTheRangeTold)
{
    const struct {
        const char* typed;
        bool committed;  // left by a focus change, else read by GetValue
    } cases[] = {{"15", true}, {"-40", true}, {"+12.1", true}, {" 13 ", true}, {"15", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + (c.committed ? "\" left" : "\" read"));
        CloseHints();
        edit.SetValue(200);
        edit.SetFocus();
        Type(c.typed);
        page.Forget();
        if (c.committed)
            page.SetFocus();
        EXPECT_EQ(edit.GetValue(), 200);
        EXPECT_EQ(edit.GetWindowText(), "0.0");
        EXPECT_EQ(Notices(), 0);
        EXPECT_EQ(Hints(), std::vector<CString>{"Out of range.\nEnter a value from -12.0dB to 12.0dB"});
        EXPECT_TRUE(boxes.empty());
        page.SetFocus();
    }
    // The ends themselves are taken.
    edit.SetFocus();
    Type("12");
    page.SetFocus();
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(edit.GetValue(), 320);
}

TEST_F(NumEditTest, ASecondFocusLossBeforeGetValueCommitsAgain)
{
    edit.SetFocus();
    Type("-10");
    page.SetFocus();
    EXPECT_EQ(Notices(), 1);
    page.Forget();
    edit.SetFocus();
    page.SetFocus();
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(edit.GetValue(), 100);
}

// A key that does not fit within the length makes the entry something nobody typed ("4,000"
// typed into "2200Hz" at the caret left "22400Hz"): it is refused and the range told, unless
// the user mends the entry afterwards. A paste that does not fit is refused whole.
TEST_F(NumEditTest, AnEntryThatDidNotFitItsLengthIsNotTaken)
{
    edit.SetRange(20, 20000);
    edit.SetType(NUMTYPE_FREQ_HZ, "");
    edit.LimitText(7);
    const auto start = [&](int hz) {
        CloseHints();
        edit.SetValue(hz);
        edit.SetFocus();
        page.Forget();
    };
    start(2200);
    edit.SetSel(2, 2);
    Type("4,000");
    EXPECT_EQ(edit.GetWindowText(), "22400Hz");
    page.SetFocus();
    EXPECT_EQ(Notices(), 0);
    EXPECT_EQ(edit.GetValue(), 2200);
    EXPECT_EQ(edit.GetWindowText(), "2200Hz");
    EXPECT_EQ(Hints(), std::vector<CString>{"Too long.\nEnter a value from 20Hz to 20000Hz"});
    EXPECT_TRUE(boxes.empty());

    // "1000.5" at the end of "100" is cut to "1000.Hz", a number in the range: still refused.
    start(100);
    edit.SetSel(3, 3);
    Type("0.5");
    EXPECT_EQ(edit.GetWindowText(), "1000.Hz");
    page.SetFocus();
    EXPECT_EQ(Notices(), 0);
    EXPECT_EQ(edit.GetValue(), 100);

    // A key that did not fit, then the whole text replaced: what is there now was typed.
    start(2200);
    edit.SetSel(2, 2);
    Type("99");
    edit.SetSel(0, -1);
    Type("3000");
    page.SetFocus();
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(edit.GetValue(), 3000);
    EXPECT_TRUE(Hints().empty());

    // Pasted: too long goes in not at all, what fits goes in whole.
    start(2200);
    edit.SetSel(0, -1);
    QGuiApplication::clipboard()->setText("12345678");
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), "2200Hz");
    QGuiApplication::clipboard()->setText("5000");
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), "5000");
    page.SetFocus();
    EXPECT_EQ(edit.GetValue(), 5000);
}

TEST_F(NumEditTest, RangeAndValueSetters)
{
    edit.SetRange(100, 200);
    EXPECT_EQ(edit.GetValue(), 100);
    EXPECT_EQ(edit.GetWindowText(), "0.0");  // not reformatted yet
    edit.UpdateText();
    EXPECT_EQ(edit.GetWindowText(), "-10.0");
    edit.SetValue(201);  // outside: ignored, nothing sent
    EXPECT_EQ(edit.GetValue(), 100);
    EXPECT_EQ(edit.GetWindowText(), "-10.0");
    EXPECT_EQ(Notices(), 0);
    edit.StepValue(500);
    EXPECT_EQ(edit.GetValue(), 200);
    EXPECT_EQ(edit.GetWindowText(), "0.0");
    EXPECT_EQ(Notices(), 1);
}

TEST_F(NumEditTest, ClickOnAnUnfocusedBoxNotifiesAndSelectsTheText)
{
    Click(edit, CPoint(30, 10));
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 3);
    EXPECT_TRUE(edit.GetHighlight());
    page.Forget();
    Click(edit, CPoint(2, 10));  // focused: the edit places the caret, still a notice
    EXPECT_EQ(Notices(), 1);
    edit.GetSel(s, e);
    EXPECT_EQ(s, e);
}

// A box the keys gave the focus (the page's walk, Tab) has its text selected; the mouse user's
// first click into it keeps that selection, as the click into an unfocused box does, so typing
// replaces the value. Any later click, or a click after a key, places the caret.
TEST_F(NumEditTest, FirstClickAfterTheKeysFocusedTheBoxKeepsTheTextSelected)
{
    const struct {
        const char* what;
        std::function<void()> before;  // after the focus arrived, before the click
        bool keeps;
    } cases[] = {
        {"first click", [] {}, true},
        {"second click", [&] { Click(edit, CPoint(30, 10)); }, false},
        {"click after a key", [&] { QTest::keyClick(edit.GetWidget(), Qt::Key_End); }, false},
        {"first click after the focus came back", [&] { page.SetFocus(); edit.SetFocus(); }, true},
        {"click after a double click", [&] { DoubleClick(edit, CPoint(30, 10)); Pump(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetValue(200);
        page.SetFocus();
        edit.SetFocus();  // as the walk does
        c.before();
        Click(edit, CPoint(2, 10));  // left of the text: a caret there would stand before "0.0"
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(s, c.keeps ? 0 : e);
        EXPECT_EQ(e, c.keeps ? 3 : s);
        Type("5");
        EXPECT_EQ(edit.GetWindowText(), c.keeps ? "5" : "50.0");
        edit.Abandon();  // the next case starts from the value shown
    }
}

TEST_F(NumEditTest, KeysArePostedAfterTheBoxHandledThemButNotWithCtrlOrShift)
{
    edit.SetFocus();
    edit.SetSel(3, 3);
    page.Forget();
    QTest::keyClick(edit.GetWidget(), Qt::Key_Left);
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 2);  // the caret moved first
    QTest::keyClick(edit.GetWidget(), Qt::Key_Down);
    QTest::keyClick(edit.GetWidget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(KeysPosted(), (std::vector<LPARAM>{LPARAM(VK_LEFT), LPARAM(VK_DOWN)}));
}

TEST_F(NumEditTest, OnlySingleByteCharactersCanBeTyped)
{
    edit.SetFocus();
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("5中6"));
    QCoreApplication::sendEvent(edit.GetWidget(), &typed);
    EXPECT_EQ(edit.GetWindowText(), "56");
}

TEST_F(NumEditTest, FocusHighlightsTheFieldLightBlue)
{
    auto fieldPixel = [this] {
        Pump();
        CRect rc;
        edit.GetWindowRect(&rc);
        page.ScreenToClient(&rc);
        return PixelOf(GrabOf(page), rc.right - 3, rc.top + 2);  // right of the text
    };
    EXPECT_EQ(fieldPixel(), kStageColour);  // the page shows through
    edit.SetFocus();
    EXPECT_EQ(fieldPixel(), NUMEDIT_HIGHLIGHT);
    page.SetFocus();
    EXPECT_EQ(fieldPixel(), kStageColour);
    // Marked by its page, or by its fader taking the focus, a field without the focus still
    // draws as every other: only the field the keys go to looks like it.
    edit.SetHighlight(TRUE);
    EXPECT_EQ(fieldPixel(), kStageColour);
    edit.SetFocus();
    EXPECT_EQ(fieldPixel(), NUMEDIT_HIGHLIGHT);
}

TEST_F(NumEditTest, LanguageSwitchSwapsTheOffTextAndReformatsDelays)
{
    CNumEdit level, delay;
    ASSERT_TRUE(level.Create(WS_CHILD | WS_VISIBLE, CRect(20, 45, 120, 60), &page, 5202));
    ASSERT_TRUE(delay.Create(WS_CHILD | WS_VISIBLE, CRect(130, 45, 230, 60), &page, 5203));
    level.SetRange(0, 100);
    level.SetScale(1);
    level.SetOffset(120);
    level.SetType(23, "dBu");
    EXPECT_EQ(level.GetWindowText(), "OFF");
    delay.SetRange(0, 960);
    delay.SetType(NUMTYPE_DELAY_CM, "CM");
    delay.SetValue(480);
    EXPECT_EQ(delay.GetWindowText(), "346CM");
    g_bChinese = 1;
    level.UpdateOffText();
    delay.UpdateOffText();
    EXPECT_EQ(level.GetWindowText(), "关闭");
    EXPECT_EQ(delay.GetWindowText(), "346厘米");
    edit.UpdateOffText();  // other texts stay
    EXPECT_EQ(edit.GetWindowText(), "0.0");
    g_bChinese = 0;
    level.UpdateOffText();
    EXPECT_EQ(level.GetWindowText(), "OFF");
}

TEST_F(NumEditTest, FrequencyFieldsClampWithoutTypingButNotifyOnlyForTypedText)
{
    edit.SetRange(20, 20000);
    edit.SetType(NUMTYPE_FREQ_HZ, "");
    edit.SetValue(1000);
    edit.SetFocus();
    edit.SetWindowText("5Hz");  // set by the program: not typed
    page.Forget();
    page.SetFocus();
    EXPECT_EQ(edit.GetValue(), 20);
    EXPECT_EQ(Notices(), 0);
    EXPECT_EQ(edit.GetWindowText(), "5Hz");
    edit.SetFocus();
    Type("OFF");  // no frequency: refused, the field shows its value again
    page.SetFocus();
    EXPECT_EQ(Notices(), 0);
    EXPECT_EQ(edit.GetWindowText(), "20Hz");
    EXPECT_EQ(edit.GetValue(), 20);
}

// Text that is no number, typed or pasted into any kind of field, is refused at Enter and at a
// click elsewhere: nothing is sent, the value stays and is shown again, and the hint says so
// (a text longer than the field takes is refused at once as too long).
// Neither Enter nor the click moves the user on: the field keeps the focus (takes it back once
// the click is done) with its value selected. A field whose type reads nothing (the ratio) has
// nothing to tell: its Enter moves on as it always has.
TEST_F(NumEditTest, TextThatIsNoNumberIsRefusedInEveryKindOfField)
{
    struct Kind {
        const char* what;
        NumFieldCfg cfg;
        int value;
        const char* shown;
        const char* range;  // the hint's second line; null: no hint
    };
    const Kind kinds[] = {
        {"band gain", {NUMTYPE_LEVEL, 80, 320, 0.1, 20, ""}, 100, "-10.0", "Enter a value from -12.0dB to 12.0dB"},
        {"crossover frequency", {NUMTYPE_FREQ_HZ, 20, 20000, 0, 0, ""}, 9000, "9000Hz",
         "Enter a value from 20Hz to 20000Hz"},
        {"band frequency", {NUMTYPE_FREQ, 20, 20000, 0, 0, ""}, 160, "160", "Enter a value from 20Hz to 20000Hz"},
        {"band Q", {NUMTYPE_Q, 0, 295, 0, 0, ""}, 100, "1.344", "Enter a value from 0.404 to 28.85"},
        {"delay", {NUMTYPE_DELAY_MS, 0, 960, 0, 0, ""}, 96, "2.000", "Enter a value from 0.000ms to 20.000ms"},
        {"strip gain", {NUMTYPE_LEVEL_OFF0, 0, 600, 0.1, 60, ""}, 400, "-20.0dB",
         "Enter a value from -60.0dB (OFF) to 0.0dB"},
        {"threshold", {30, 0, 420, 0.1, 30, ""}, 200, "-10.0dBu", "Enter a value from -30.0dBu to 12.0dBu (OFF)"},
        {"ratio", {NUMTYPE_RATIO, 1, 191, 0, 0, ""}, 11, "2.0:1", nullptr},
    };
    const char* const bad[] = {"abc", "-", "4..5", "1e5", "4,000", "0x1F40", "三千", ""};
    for (const Kind& k : kinds) {
        for (const char* t : bad) {
            for (const bool enter : {true, false}) {
                SCOPED_TRACE(std::string(k.what) + " \"" + t + "\"" + (enter ? " + Enter" : " + click away"));
                CloseHints();
                page.SetFocus();
                Configure(edit, k.cfg);
                edit.SetValue(k.value);
                ASSERT_EQ(edit.GetWindowText(), k.shown);
                edit.SetFocus();
                Pump();
                // Pasted: the whole text replaced at once, as the clipboard does.
                edit.ReplaceSel(t, TRUE);
                EXPECT_EQ(edit.GetModified(), 1);
                page.Forget();
                if (enter)
                    QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
                else
                    page.SetFocus();
                Pump();  // the page moves on when its posted key arrives
                EXPECT_EQ(CWnd::GetFocus() == &edit, k.range != nullptr);
                EXPECT_EQ(Notices(), 0);
                EXPECT_EQ(edit.GetWindowText(), k.shown);
                if (k.range) {
                    int s = -1, e = -1;
                    edit.GetSel(s, e);
                    EXPECT_EQ(s, 0);
                    EXPECT_EQ(e, int(QString::fromUtf8(k.shown).size()));
                }
                EXPECT_EQ(edit.GetValue(), k.value);
                const bool tooLong = QString::fromUtf8(t).size() > int(edit.GetLimitText());
                if (k.range)
                    EXPECT_EQ(Hints(), std::vector<CString>{CString(tooLong ? "Too long.\n" : "Not a number.\n") +
                                                            k.range});
                else
                    EXPECT_TRUE(Hints().empty());
                EXPECT_TRUE(boxes.empty());
            }
        }
    }
}

// Every key that would leave the field or step its value (Enter, Tab, Shift+Tab, Left, Right,
// Up, Down, PgUp, PgDn) goes no further over an entry the field cannot take (out of range, no
// number, too long, typed or pasted): the page would have moved the focus on or stepped the field
// from the value it held, and the next value typed would have landed elsewhere. The field keeps
// the focus with its value shown and selected, the hint says why; what is typed next replaces
// the value, and the key that moves on (the same one, Enter where the key steps) then takes it.
// With Ctrl or Shift, Left and Right only move the caret: the entry stays as typed.
TEST_F(NumEditTest, EveryKeyThatLeavesOrStepsTheFieldHoldsAnEntryItCannotTake)
{
    const struct {
        const char* key;
        Qt::Key qtKey;
        Qt::KeyboardModifiers mods;
        bool movesOn;  // the page walks on it; otherwise Enter takes the next entry
    } keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier, true},
                {"Tab", Qt::Key_Tab, Qt::NoModifier, true},
                {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, true},
                {"Left", Qt::Key_Left, Qt::NoModifier, false},
                {"Right", Qt::Key_Right, Qt::NoModifier, false},
                {"Up", Qt::Key_Up, Qt::NoModifier, false},
                {"Down", Qt::Key_Down, Qt::NoModifier, false},
                {"PgUp", Qt::Key_PageUp, Qt::NoModifier, false},
                {"PgDn", Qt::Key_PageDown, Qt::NoModifier, false}};
    const struct {
        const char* typed;
        const char* hint;
        bool pasted;
    } entries[] = {{"15", "Out of range.", false},
                   {"-13", "Out of range.", false},
                   {"abc", "Not a number.", false},
                   {"", "Not a number.", false},
                   {"1.2345678", "Too long.", false},
                   {"1.2345678", "Too long.", true}};
    edit.LimitText(7);
    for (const auto& k : keys) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(k.key) + " after \"" + e.typed + (e.pasted ? "\" pasted" : "\""));
            CloseHints();
            edit.SetValue(250);
            edit.SetFocus();
            Pump();
            edit.SetSel(0, -1);
            if (e.pasted) {
                QGuiApplication::clipboard()->setText(e.typed);
                edit.Paste();
            } else if (*e.typed) {
                Type(e.typed);
            } else {
                QTest::keyClick(edit.GetWidget(), Qt::Key_Delete);
            }
            Pump();
            page.Forget();
            QTest::keyClick(edit.GetWidget(), k.qtKey, k.mods);
            Pump();
            EXPECT_EQ(CWnd::GetFocus(), &edit);
            EXPECT_EQ(edit.GetWindowText(), "5.0");
            int s = -1, end = -1;
            edit.GetSel(s, end);
            EXPECT_EQ(s, 0);
            EXPECT_EQ(end, 3);
            EXPECT_EQ(Notices(), 0);
            EXPECT_TRUE(KeysPosted().empty());  // the page never saw the key
            EXPECT_EQ(Hints(), std::vector<CString>{CString(e.hint) + "\nEnter a value from -12.0dB to 12.0dB"});
            EXPECT_TRUE(boxes.empty());
            // What is typed next replaces the value; the key that moves on takes it.
            Type("-3.5");
            EXPECT_EQ(edit.GetWindowText(), "-3.5");
            if (k.movesOn)
                QTest::keyClick(edit.GetWidget(), k.qtKey, k.mods);
            else
                QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
            Pump();
            EXPECT_NE(CWnd::GetFocus(), &edit);
            EXPECT_EQ(Notices(), 1);
            EXPECT_EQ(edit.GetValue(), 165);
            EXPECT_TRUE(Hints().empty());  // the mended entry ends the hint
        }
    }
    for (const Qt::KeyboardModifier mod : {Qt::ControlModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(mod == Qt::ControlModifier ? "Ctrl+Left" : "Shift+Left");
        CloseHints();
        edit.SetFocus();
        Pump();
        edit.SetSel(0, -1);
        Type("abc");
        QTest::keyClick(edit.GetWidget(), Qt::Key_Left, mod);
        Pump();
        EXPECT_EQ(edit.GetWindowText(), "abc");
        EXPECT_TRUE(Hints().empty());
        edit.Abandon();
    }
    // With the value shown again, the key walks on as usual and sends nothing.
    edit.SetFocus();
    Type("99");
    QTest::keyClick(edit.GetWidget(), Qt::Key_Tab);
    ASSERT_EQ(CWnd::GetFocus(), &edit);
    page.Forget();
    QTest::keyClick(edit.GetWidget(), Qt::Key_Tab);
    Pump();
    EXPECT_NE(CWnd::GetFocus(), &edit);
    EXPECT_EQ(Notices(), 0);
    EXPECT_EQ(edit.GetValue(), 165);
}

// A value the program shows in the field the user is in (an arrow's step, a value shown again)
// is selected, as after Enter: the next value typed replaces it instead of going in front of it.
TEST_F(NumEditTest, AValueShownInTheFocusedFieldIsSelected)
{
    edit.SetFocus();
    Pump();
    edit.SetSel(1, 1);
    edit.SetValue(300);  // as a spin's step sets it
    EXPECT_EQ(edit.GetWindowText(), "10.0");
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);
    Type("-3.5");
    EXPECT_EQ(edit.GetWindowText(), "-3.5");
    page.SetFocus();
    EXPECT_EQ(edit.GetValue(), 165);
}

// The hint belongs to the field's focus: it ends when the focus leaves the field and when the
// field's window is deactivated, even before its time is up.
TEST_F(NumEditTest, TheHintEndsWithTheFocusAndWithItsWindow)
{
    const auto refuse = [&] {
        CloseHints();
        edit.SetFocus();
        Pump();
        Type("15");
        QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
        ASSERT_EQ(Hints().size(), 1u);
        ASSERT_EQ(CWnd::GetFocus(), &edit);
    };
    refuse();
    page.SetFocus();
    EXPECT_TRUE(Hints().empty());

    CStage other;
    ASSERT_TRUE(other.Make(400, 100, 100, 60));
    ASSERT_TRUE(Activate(page));
    refuse();
    ASSERT_TRUE(Activate(other));
    EXPECT_TRUE(Hints().empty());
}

// One length rule for every field: a field its page gives no length takes what its own texts
// need. A paste that does not fit goes in not at all and is told at once, as a key that does not
// fit is; the entry is then refused like any other: Enter holds the field until it is mended.
TEST_F(NumEditTest, APasteThatDoesNotFitIsToldAtOnceAndTheEntryHeld)
{
    const struct {
        const char* what;
        NumFieldCfg cfg;
        int limit;  // the page's; 0: none
        int value;
        const char* shown;
        const char* range;
        const char* next;
        int taken;
    } fields[] = {
        {"band Q, no length from the page", {NUMTYPE_Q, 0, 295, 0, 0, ""}, 0, 100, "1.344",
         "Enter a value from 0.404 to 28.85", "0.404", 295},
        {"crossover", {NUMTYPE_FREQ_HZ, 20, 20000, 0, 0, ""}, 7, 9000, "9000Hz", "Enter a value from 20Hz to 20000Hz",
         "4000", 4000},
        {"strip gain", {NUMTYPE_LEVEL_OFF0, 0, 600, 0.1, 60, ""}, 6, 600, "0.0dB",
         "Enter a value from -60.0dB (OFF) to 0.0dB", "-6", 540},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        CloseHints();
        page.SetFocus();
        Configure(edit, f.cfg);
        edit.LimitText(f.limit);
        edit.SetValue(f.value);
        ASSERT_EQ(edit.GetWindowText(), f.shown);
        edit.SetFocus();
        Pump();
        page.Forget();
        QGuiApplication::clipboard()->setText("123456789012");
        edit.Paste();
        EXPECT_EQ(edit.GetWindowText(), f.shown);
        EXPECT_EQ(Hints(), std::vector<CString>{CString("Too long.\n") + f.range});
        QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), &edit);
        EXPECT_EQ(Notices(), 0);
        EXPECT_EQ(Hints(), std::vector<CString>{CString("Too long.\n") + f.range});
        Type(f.next);
        QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
        Pump();
        EXPECT_NE(CWnd::GetFocus(), &edit);
        EXPECT_EQ(Notices(), 1);
        EXPECT_EQ(edit.GetValue(), f.taken);
    }
}

// The hint takes neither the focus nor the click that ended the entry: a click on a button
// after an out-of-range entry presses the button, no window comes up over the page, and nothing
// is sent. Once the click is done the field keeps the user where they were, as the keys do: it
// has the focus again with its value selected and the hint at it, so the next value typed goes
// there. A click that takes the user to another window leaves the focus there, and the hint ends.
TEST_F(NumEditTest, AClickElsewhereDoesWhatItWasMeantToAndTheFieldKeepsTheUser)
{
    CButton button;
    ASSERT_TRUE(button.Create("OUT4", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 20, 220, 40), &page, 4003));
    QWidget* active = QApplication::activeWindow();
    edit.SetFocus();
    Type("15");
    page.Forget();
    Click(button, CPoint(10, 10));
    Pump();
    int clicks = 0, notices = 0;
    for (const Received& m : page.All(WM_COMMAND)) {
        clicks += m.wParam == MAKEWPARAM(4003, BN_CLICKED);
        notices += m.wParam == WPARAM(kId);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_EQ(edit.GetWindowText(), "0.0");
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 3);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Hints(), std::vector<CString>{"Out of range.\nEnter a value from -12.0dB to 12.0dB"});
    EXPECT_TRUE(boxes.empty());
    // Typing goes on where the focus is: the next entry straight after the click is taken.
    Type("7");
    QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
    Pump();
    EXPECT_EQ(edit.GetValue(), 270);

    // The click opens another window (as the mixer's button does): the user is there now.
    CStage other;
    ASSERT_TRUE(other.Make(400, 100, 100, 60));
    edit.SetFocus();
    Pump();
    Type("15");
    Press(button, CPoint(10, 10));
    ASSERT_TRUE(Activate(other));
    Release(button, CPoint(10, 10));
    QTest::qWait(100);  // the field looks again once the click is done
    EXPECT_NE(CWnd::GetFocus(), &edit);
    EXPECT_TRUE(Hints().empty());
    EXPECT_EQ(edit.GetValue(), 270);
}

// What the field holds for the user (the text being typed, the hint of a refusal, the hold after
// a click) is tied to what the field showed when the typing began. The program showing the same
// again (a redraw, a read of the same value, the text written straight) leaves it as it is;
// another value, or the same value of another channel, ends it as Esc does: the typed text and
// the hint go, and a click that showed it keeps the focus where it put it. Nothing is sent.
TEST_F(NumEditTest, WhatTheFieldHoldsForTheUserEndsWhenTheProgramShowsSomethingElse)
{
    CButton button;
    ASSERT_TRUE(button.Create("OUT4", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 20, 220, 40), &page, 4003));
    const struct {
        const char* what;
        std::function<void()> show;
        const char* shown;  // null: the entry stays
    } changes[] = {
        {"the same value again", [&] { edit.SetValue(200); }, nullptr},
        {"the same text written straight", [&] { edit.SetWindowText("0.0"); }, nullptr},
        {"another value", [&] { edit.SetValue(250); }, "5.0"},
        {"the same value of another channel", [&] { page.subject = 4; edit.SetValue(200); }, "0.0"},
    };
    const CString hint = "Out of range.\nEnter a value from -12.0dB to 12.0dB";
    enum Held { Typing, Refused, Clicked };
    for (Held held : {Typing, Refused, Clicked}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(testing::Message() << c.what << ", held " << int(held));
            page.subject = 1;
            page.onClick = nullptr;
            page.SetFocus();
            edit.SetValue(200);
            CloseHints();
            edit.SetFocus();
            Pump();
            Type("15");
            page.Forget();
            if (held == Typing) {
                c.show();
                EXPECT_EQ(edit.GetWindowText(), c.shown ? c.shown : "15");
                QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
                Pump();
                EXPECT_EQ(CWnd::GetFocus() == &edit, !c.shown);  // held over the typed text only
            } else if (held == Refused) {
                QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
                ASSERT_EQ(Hints(), std::vector<CString>{hint});
                c.show();
                EXPECT_EQ(CWnd::GetFocus(), &edit);
            } else {
                page.onClick = c.show;
                Click(button, CPoint(10, 10));
                Pump();
                EXPECT_EQ(CWnd::GetFocus(), c.shown ? static_cast<CWnd*>(&button) : &edit);
            }
            EXPECT_EQ(Hints(), c.shown ? std::vector<CString>{} : std::vector<CString>{hint});
            EXPECT_EQ(edit.GetWindowText(), c.shown ? c.shown : "0.0");
            Pump();
            for (const Received& m : page.All(WM_COMMAND))
                EXPECT_NE(m.wParam, WPARAM(kId));  // no value notice
        }
    }
}

// Under load the program may take the click that ended a refused entry together with what the
// user did next, before the field looked whether the click was done. The user still meets what
// a quiet machine shows them: keys typed after the click go to the refused field, and a click on
// another field after it leaves the user there.
TEST_F(NumEditTest, WhatFollowsTheClickFindsTheUserWhereAQuietMachineWould)
{
    CButton button;
    ASSERT_TRUE(button.Create("OUT4", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 20, 220, 40), &page, 4003));
    CNumEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 50, 120, 70), &page, kId + 1));
    other.SetFont(&g_fontArial14);
    Level(other);
    other.SetValue(200);
    const struct {
        const char* what;
        std::function<void()> next;  // at once after the click, before the program looks again
        CWnd* focus;
        int value;                   // the refused field's, after the keys
    } cases[] = {
        {"keys", [&] { Type("7"); QTest::keyClick(edit.GetWidget(), Qt::Key_Return); }, &page, 270},
        {"a click on another field", [&] { Click(other, CPoint(10, 10)); }, &other, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.SetFocus();
        edit.SetValue(200);
        edit.SetFocus();
        Pump();
        Type("15");
        Click(button, CPoint(10, 10));
        c.next();
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), c.focus);
        EXPECT_EQ(edit.GetValue(), c.value);
        EXPECT_EQ(button.GetWindowText(), "OUT4");
        EXPECT_EQ(other.GetValue(), 200);
    }
}

// A spin step or a page reading the field while it holds text that is no number takes the value
// the field had, and the field shows it again.
TEST_F(NumEditTest, ReadingTextThatIsNoNumberKeepsTheValue)
{
    edit.SetValue(250);
    edit.SetFocus();
    Type("abc");
    EXPECT_EQ(edit.GetValue(), 250);
    EXPECT_EQ(edit.GetWindowText(), "5.0");
    EXPECT_EQ(edit.GetModified(), 0);
}

// Esc puts the shown value back before the page takes the focus away: what was typed is
// abandoned, nothing is sent, whatever the kind of field.
TEST_F(NumEditTest, EscapeAbandonsTheTypedTextBeforeThePageMovesOn)
{
    const struct {
        int type, min, max;
        double scale, offset;
        int value;
        const char* typed;
        const char* shown;
    } cases[] = {
        {NUMTYPE_FREQ_HZ, 20, 20000, 0, 0, 9000, "777", "9000Hz"},
        {NUMTYPE_FREQ, 20, 20000, 0, 0, 160, "5", "160"},
        {NUMTYPE_LEVEL, 80, 320, 0.1, 20, 200, "9", "0.0"},
        {NUMTYPE_LEVEL_OFF0, 0, 600, 0.1, 60, 600, "-6", "0.0dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        edit.SetRange(c.min, c.max);
        edit.SetScale(c.scale);
        edit.SetOffset(c.offset);
        edit.SetType(c.type, "");
        edit.SetValue(c.value);
        edit.SetFocus();
        Pump();
        page.Forget();
        Type(c.typed);
        EXPECT_EQ(edit.GetWindowText(), c.typed);
        QTest::keyClick(edit.GetWidget(), Qt::Key_Escape);
        Pump();
        EXPECT_NE(CWnd::GetFocus(), &edit);  // the page answered Esc by taking the focus
        EXPECT_EQ(Notices(), 0);
        EXPECT_EQ(edit.GetWindowText(), c.shown);
        EXPECT_EQ(edit.GetValue(), c.value);
    }
}

// No voltage below the lowest level's is taken, a negative one included (it has no level).
TEST_F(NumEditTest, VoltageBelowTheRangeIsRefused)
{
    edit.SetRange(0, 420);
    edit.SetScale(0.1);
    edit.SetOffset(30);
    edit.SetType(NUMTYPE_VOLTAGE, "");
    edit.SetValue(300);
    EXPECT_EQ(edit.GetWindowText(), "2.200Vpp");
    edit.SetFocus();
    Type("-1");
    page.SetFocus();
    EXPECT_EQ(edit.GetValue(), 300);
    EXPECT_EQ(edit.GetWindowText(), "2.200Vpp");
    EXPECT_EQ(Hints(), std::vector<CString>{"Out of range.\nEnter a value from 0.070Vpp to 8.758Vpp (OFF)"});
}

TEST_F(NumEditTest, ReadOnlyDelayFieldShowsItsSpinButtonWithTheText)
{
    edit.SetRange(0, 960);
    edit.SetType(NUMTYPE_DELAY_MS, "MS");
    ASSERT_TRUE(edit.CreateSpinButton(5301));
    edit.GetSpinButton().SetBitmaps(Faces::kSpin93[0], Faces::kSpin93[1], Faces::kSpin93[2], Faces::kSpin93[3]);
    edit.SetValue(480);
    EXPECT_FALSE(edit.GetSpinButton().IsWindowVisible());
    EXPECT_EQ(edit.GetSpinButton().GetWindowText(), "10.000MS");
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetSpinButton().IsWindowVisible());
    EXPECT_EQ(SizeOf(edit.GetSpinButton()), CSize(93, 18));
    edit.SetFocus();
    EXPECT_TRUE(edit.GetSpinButton().IsActive());
    // Shift with a key does nothing in a read-only box; a plain key is still posted.
    page.Forget();
    QTest::keyClick(edit.GetWidget(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Left);
    EXPECT_EQ(KeysPosted(), (std::vector<LPARAM>{LPARAM(VK_LEFT)}));
    page.SetFocus();
    EXPECT_FALSE(edit.GetSpinButton().IsActive());
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(edit.GetSpinButton().IsWindowVisible());
}

TEST_F(NumEditTest, DelayValueCommitsPendingTextWithItsNotice)
{
    edit.SetRange(0, 960);
    edit.SetType(NUMTYPE_DELAY_MS, "");
    edit.SetValue(0);
    edit.SetFocus();
    Type("0.104");
    page.Forget();
    EXPECT_EQ(edit.GetDelayValue(), 5);
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(edit.GetWindowText(), "0.104");
}

// The pages' fields with the length limits the pages give them: every text the field shows, in
// either language, fits the limit; and each end, typed by keys (where it is single-byte text) or
// pasted whole, as the field shows it and as the range names it, is stored as exactly that end
// and told to the page once.
TEST_F(NumEditTest, EveryEndTypedOrPastedAsShownIsStoredAsExactlyThatEnd)
{
    const struct {
        const char* what;
        NumFieldCfg cfg;
        int limit;  // as the page gives it; 0: none
    } fields[] = {
        {"strip and output gain", {NUMTYPE_LEVEL_OFF0, 0, 600, 0.1, 60, ""}, 6},
        {"master level", {25, 0, 66, 1, 60, ""}, 6},
        {"input level", {NUMTYPE_LEVEL_OFF0, 0, 66, 1, 60, ""}, 6},
        {"position delay, ms", {NUMTYPE_DELAY_MS, 0, 960, 0, 0, ""}, 5},
        {"position delay, cm", {NUMTYPE_DELAY_CM, 0, 960, 0, 0, ""}, 5},
        {"position delay, inch", {NUMTYPE_DELAY_INCH, 0, 960, 0, 0, ""}, 5},
        {"car delay", {NUMTYPE_DELAY_MS, 0, 960, 0, 0, "MS"}, 5},
        {"page delay, cm", {NUMTYPE_DELAY_CM, 0, 960, 0, 0, "CM"}, 10},
        {"page delay, inch", {NUMTYPE_DELAY_INCH, 0, 960, 0, 0, "INCH"}, 10},
        {"crossover", {NUMTYPE_FREQ_HZ, 20, 20000, 0, 0, ""}, 7},
        {"input band frequency", {NUMTYPE_FREQ, 20, 20000, 0, 0, ""}, 5},
        {"input band Q", {NUMTYPE_Q, 0, 295, 0, 0, ""}, 5},
        {"input band gain", {NUMTYPE_LEVEL, 80, 320, 0.1, 20, ""}, 5},
        {"output band Q", {NUMTYPE_Q, 0, 295, 0, 0, ""}, 0},
        {"mix level", {33, 0, 100, 0, 0, ""}, 0},
        {"limiter level", {24, 0, 420, 0.1, 30, ""}, 0},
        {"attack", {NUMTYPE_ATTACK, 0, 206, 1, 0, ""}, 7},
        {"release", {6, 50, 5000, 1, 0, "ms"}, 7},
        {"noise gate", {NUMTYPE_LEVEL_OFF0, 0, 100, 1, 120, "dBu"}, 8},
        {"expander", {26, 0, 120, 1, 120, "dB"}, 8},
        {"reversed level", {38, 0, 120, 1, 120, "dB"}, 8},
        {"hold time", {20, 2, 30, 1, 0, "s"}, 6},
        {"release time", {14, 0, 100, 1, 0, "s"}, 6},
        {"threshold", {30, 0, 420, 0.1, 30, ""}, 7},
        {"voltage", {NUMTYPE_VOLTAGE, 0, 420, 0.1, 30, ""}, 0},
        {"port", {20, 1, 65535, 1, 0, ""}, 5},
    };
    for (const auto& f : fields) {
        Configure(edit, f.cfg);
        edit.LimitText(f.limit);
        for (const bool chinese : {false, true}) {
            g_bChinese = chinese;
            SCOPED_TRACE(std::string(f.what) + (chinese ? ", Chinese" : ", English"));
            const int limit = int(edit.GetLimitText());
            EXPECT_GE(limit, f.limit);
            // Every text it shows (a sample of the long ranges).
            const int lo = f.cfg.min, hi = f.cfg.max;
            const int step = (hi - lo) > 3000 ? 7 : 1;
            for (int v = lo; v <= hi; v = v + step > hi && v != hi ? hi : v + step) {
                edit.SetValue(v);
                ASSERT_LE(QString::fromStdString(edit.GetWindowText()).size(), limit) << edit.GetWindowText();
            }
            const std::vector<CString> ends = NumEndTexts(f.cfg.type, StateOf(f.cfg, chinese));
            ASSERT_EQ(ends.size(), 4u);
            const int codes[2] = {f.cfg.type == 33 ? 0 : lo, f.cfg.type == 33 ? 100 : hi};
            for (size_t k = 0; k < ends.size(); ++k) {
                const int end = codes[k / 2];
                const bool singleByte = QString::fromStdString(ends[k]).toLatin1().toStdString() == ends[k];
                for (const bool paste : {false, true}) {
                    if (!paste && !singleByte)
                        continue;  // a double-byte character cannot be typed
                    SCOPED_TRACE(std::string(paste ? "pasted \"" : "typed \"") + ends[k] + "\"");
                    edit.SetValue(codes[1 - k / 2]);
                    edit.SetFocus();
                    Pump();
                    if (paste) {
                        QGuiApplication::clipboard()->setText(QString::fromStdString(ends[k]));
                        edit.Paste();
                    } else {
                        Type(ends[k].c_str());
                    }
                    EXPECT_EQ(edit.GetWindowText(), ends[k]);
                    page.Forget();
                    page.SetFocus();
                    EXPECT_EQ(Notices(), 1);
                    EXPECT_EQ(edit.GetValue(), end);
                    EXPECT_TRUE(Hints().empty());
                }
            }
        }
        edit.LimitText(0);
    }
}
