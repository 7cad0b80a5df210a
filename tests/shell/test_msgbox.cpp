// The program's message box, opened modeless so each rule can be looked at and each ending
// pressed directly: captions by selector and language, buttons and their texts by type, the
// centred single button, the box's size after its text, and the answer of every ending.
#include "CMessageBox.h"
#include "CWindowDC.h"
#include "Globals.h"
#include "ScrollBarLook.h"
#include "ShellTexts.h"
#include "Texts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

enum class End { OkButton, Enter, CancelButton, Escape, CloseBox, Timeout };

const char* NameOf(End e)
{
    switch (e) {
    case End::OkButton: return "OK button";
    case End::Enter: return "Enter";
    case End::CancelButton: return "Cancel button";
    case End::Escape: return "Esc";
    case End::CloseBox: return "close box";
    case End::Timeout: return "time-out";
    }
    return "";
}

void PressKeyInFocus(CWnd& box, Qt::Key key)
{
    QWidget* w = box.GetWidget();
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The child's rectangle in the parent's client coordinates.
CRect PlaceIn(CWnd& parent, CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// A list of values after a line that counts them, as the save's message writes it.
CString LongList(BOOL bChinese, int nValues = 40)
{
    const std::string n = std::to_string(nValues);
    CString list = bChinese ? "已保存。有 " + n + " 个值超出本程序可设置的范围, 文件中保存为页面显示的值:"
                            : "Saved. " + n + " values are beyond what the program sets; the file holds them as shown:";
    for (int i = 1; i <= nValues; ++i)
        list += (bChinese ? "\n场景3: 输出10 频段" : "\nscene 3: output 10 band ") + std::to_string(i) +
                (bChinese ? " 增益: 801 -> 800" : " gain: 801 -> 800");
    return list;
}

int LineHeightOf(CMessageBox& box)
{
    CClientDC dc(&box.m_stText);
    CFont* old = dc.SelectObject(box.m_stText.GetFont());
    const int height = dc.GetTextExtent("Ag").cy;
    dc.SelectObject(old);
    return height;
}

QScrollBar* VerticalBarOf(CWnd& pane)
{
    for (QScrollBar* b : pane.GetWidget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            return b;
    return nullptr;
}

void Finish(CMessageBox& box, End e)
{
    switch (e) {
    case End::OkButton: box.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(box.m_btnOK.m_hWnd)); break;
    case End::Enter: PressKeyInFocus(box, Qt::Key_Return); break;
    case End::CancelButton:
        box.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(box.m_btnCancel.m_hWnd));
        break;
    case End::Escape: PressKeyInFocus(box, Qt::Key_Escape); break;
    case End::CloseBox: box.SendMessage(WM_CLOSE); break;
    case End::Timeout: box.SendMessage(WM_TIMER, MESSAGEBOX_CLOSE_TIMER); break;
    }
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHook = SetTimedMessageHook({});
        m_previousHandler = SetMessageBoxHandler({});
    }
    void TearDown() override
    {
        g_bChinese = 0;
        SetMessageBoxHandler(m_previousHandler);
        SetTimedMessageHook(m_previousHook);
    }
    // A box opened without its modal loop: OnInitDialog has run and it is on screen.
    std::unique_ptr<CMessageBox> Open(const CString& text, UINT nType, int nSelector, BOOL bChinese)
    {
        g_bChinese = bChinese;
        auto box = std::make_unique<CMessageBox>(text, nType, "Caption given", nSelector);
        EXPECT_TRUE(box->Create(IDD_MESSAGEBOX, nullptr));
        // Its template is a modal one, not visible when made: shown as the modal run shows it.
        box->ShowWindow(SW_SHOW);
        return box;
    }
    static CString Text(const CWnd& w) { return w.GetWindowText(); }
    static bool Shown(const CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }

    TimedMessageHook m_previousHook;
    MessageBoxHandler m_previousHandler;
};

}  // namespace

TEST_F(MessageBoxTest, CaptionAndAutomaticCloseFollowTheSelector)
{
    struct Case {
        int selector;
        BOOL chinese;
        const char* caption;
        int closeMs;
    };
    const Case cases[] = {
        {0, FALSE, "Caption given", 0},   {0, TRUE, "Caption given", 0},   {2000, TRUE, "提示", 2000},
        {2000, FALSE, "Prompting", 2000}, {2001, TRUE, "警告", 2001},      {2001, FALSE, "Warning", 2001},
        {-2, FALSE, "提示", 0},           {-3, TRUE, "Prompting", 0},      {-4, FALSE, "警告", 0},
        {-5, TRUE, "Warning", 0},         {1500, TRUE, "Caption given", 1500}, {-7, FALSE, "Caption given", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << " chinese " << c.chinese);
        auto box = Open("text", MB_OK, c.selector, c.chinese);
        EXPECT_EQ(Text(*box), c.caption);
        EXPECT_EQ(CMessageBox::SelectorCloseMs(c.selector), c.closeMs);
        // The shared caption texts, whatever the language of the box's buttons.
        EXPECT_EQ(CMessageBox::SelectorCaption(c.selector, c.chinese, "Caption given"), c.caption);
    }
    EXPECT_EQ(g_strPromptCn, "提示");
    EXPECT_EQ(g_strWarnEn, "Warning");
}

TEST_F(MessageBoxTest, ButtonsAndTheirTextsFollowTheTypeAndLanguage)
{
    struct Case {
        UINT type;
        BOOL chinese;
        bool okShown;
        const char* ok;
        bool cancelShown;
        const char* cancel;
    };
    const Case cases[] = {
        {MB_OK, TRUE, true, "确定", false, nullptr},
        {MB_OK, FALSE, true, "OK", false, nullptr},
        {MB_OKCANCEL, TRUE, true, "确定", true, "取消"},
        {MB_OKCANCEL, FALSE, true, "OK", true, "Cancel"},
        {MB_YESNO, TRUE, true, "是", true, "否"},
        {MB_YESNO, FALSE, true, "YES", true, "NO"},
        {MB_CANCELTRYCONTINUE, TRUE, false, nullptr, true, "退出"},
        {MB_CANCELTRYCONTINUE, FALSE, false, nullptr, true, "Quit"},
        // Types without rules of their own, and any icon bit, keep the template's buttons.
        {MB_YESNOCANCEL, TRUE, true, "OK", true, "Cancel"},
        {MB_YESNO | MB_ICONQUESTION, TRUE, true, "OK", true, "Cancel"},
        {MB_OK | MB_ICONERROR, FALSE, true, "OK", true, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " chinese " << c.chinese);
        auto box = Open("Delete the scene?", c.type, -3, c.chinese);
        EXPECT_EQ(Shown(box->m_btnOK), c.okShown);
        EXPECT_EQ(Shown(box->m_btnCancel), c.cancelShown);
        if (c.ok) {
            EXPECT_EQ(Text(box->m_btnOK), c.ok);
        }
        if (c.cancel) {
            EXPECT_EQ(Text(box->m_btnCancel), c.cancel);
        }
        EXPECT_EQ(box->m_btnOK.GetDlgCtrlID(), IDOK);
        EXPECT_EQ(box->m_btnCancel.GetDlgCtrlID(), IDCANCEL);
        EXPECT_EQ(box->m_stText.GetDlgCtrlID(), int(IDC_MESSAGEBOX_TEXT));
    }
}

TEST_F(MessageBoxTest, TheOnlyButtonIsCentredAndTwoButtonsStandApart)
{
    for (UINT type : {MB_OK, MB_CANCELTRYCONTINUE, MB_OKCANCEL}) {
        SCOPED_TRACE(type);
        auto box = Open("text", type, 0, FALSE);
        CRect client, ok, cancel;
        box->GetClientRect(&client);
        box->m_btnOK.GetWindowRect(&ok);
        box->m_btnCancel.GetWindowRect(&cancel);
        box->ScreenToClient(&ok);
        box->ScreenToClient(&cancel);
        EXPECT_EQ(ok.top, cancel.top);
        EXPECT_EQ(ok.Size(), cancel.Size());
        EXPECT_GT(ok.Width(), 0);
        if (type == MB_OKCANCEL) {
            EXPECT_LT(ok.right, cancel.left);  // template places: OK left of centre, Cancel right
            EXPECT_LT(ok.left + ok.right, client.Width());
            EXPECT_GT(cancel.left + cancel.right, client.Width());
        } else {
            const CRect& only = type == MB_OK ? ok : cancel;
            EXPECT_LE(std::abs(only.left + only.right - client.Width()), 1) << only.left << " " << only.right;
        }
        // The text sits above the buttons, a margin away from both edges.
        const CRect text = PlaceIn(*box, box->m_stText);
        EXPECT_LE(text.bottom, ok.top);
        EXPECT_GT(text.left, 4);
        EXPECT_LE(std::abs(text.left + text.right - client.Width()), 1) << text.left << " " << text.right;
    }
}

// The box is sized to its text: the template's size for a short one, wider for longer lines
// (up to a widest line, beyond which a paragraph wraps), taller for more lines, and a list too
// long for that scrolls inside it. Wherever it stands, the text keeps a margin from both edges
// and above the buttons, and every line of it is whole.
TEST_F(MessageBoxTest, TheBoxIsSizedToItsTextAndScrollsALongList)
{
    CRect templ;
    auto shortBox = Open("OK.", MB_OK, -3, FALSE);
    shortBox->GetClientRect(&templ);
    const int shortTop = PlaceIn(*shortBox, shortBox->m_paneText).top;
    CString paragraph;
    for (int i = 0; i < 30; ++i)
        paragraph += "A sentence that goes on. ";
    enum class Size { Template, Lines, Wraps, Scrolls };
    const struct {
        const char* name;
        CString text;
        BOOL chinese;
        Size size;
    } cases[] = {
        {"short", "Scene 3 saved.", FALSE, Size::Template},
        {"short, Chinese", "场景已保存到设备。", TRUE, Size::Template},
        {"load it again", g_strRecallCutEn, FALSE, Size::Lines},
        {"load it again, Chinese", g_strRecallCutCn, TRUE, Size::Lines},
        {"load all again", g_strLoadAllCutEn, FALSE, Size::Lines},
        {"load a file again", g_strFileLoadCutEn, FALSE, Size::Lines},
        {"five lines", g_strOfflineEditsQuestionEn, FALSE, Size::Lines},
        {"five lines, Chinese", g_strOfflineEditsQuestionCn, TRUE, Size::Lines},
        {"one long paragraph", paragraph, FALSE, Size::Wraps},
        {"a long list", LongList(FALSE), FALSE, Size::Scrolls},
        {"a long list, Chinese", LongList(TRUE), TRUE, Size::Scrolls},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Open(c.text, MB_OK, -3, c.chinese);
        CRect client;
        box->GetClientRect(&client);
        const CRect pane = PlaceIn(*box, box->m_paneText);
        const CRect ok = PlaceIn(*box, box->m_btnOK);
        EXPECT_GT(pane.left, 4);
        EXPECT_LE(std::abs(pane.left + pane.right - client.Width()), 1) << pane.left << " " << pane.right;
        EXPECT_LT(pane.bottom, ok.top);
        EXPECT_LT(ok.bottom, client.bottom);
        EXPECT_GE(client.Width(), templ.Width());
        EXPECT_GE(client.Height(), templ.Height());
        EXPECT_EQ(box->m_paneText.Scrolls() != FALSE, c.size == Size::Scrolls);

        // Every line whole: laid out at the text's width, the text takes one line per line (a
        // paragraph longer than the widest line more), and a box wider than the template is no
        // wider than its longest line needs.
        const CRect text = PlaceIn(*box, box->m_stText);
        CClientDC dc(&box->m_stText);
        CFont* old = dc.SelectObject(box->m_stText.GetFont());
        CRect laid(0, 0, text.Width(), 0);
        dc.DrawText(c.text, &laid, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        CRect longest(0, 0, 0, 0);
        dc.DrawText(c.text, &longest, DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
        const int lineHeight = dc.GetTextExtent("Ag").cy;
        dc.SelectObject(old);
        const int lines = int(std::count(c.text.begin(), c.text.end(), '\n')) + 1;
        if (c.size == Size::Wraps) {
            EXPECT_GT(laid.Height(), lineHeight * 3);
            EXPECT_LT(text.Width(), longest.Width());
        } else {
            EXPECT_EQ(laid.Height(), lines * lineHeight);
            if (client.Width() > templ.Width()) {
                EXPECT_LE(text.Width(), longest.Width() + 4);
            }
        }
        if (c.size == Size::Template) {
            EXPECT_EQ(client, templ);
        }
        EXPECT_GE(text.Height(), laid.Height());
        if (c.size != Size::Scrolls) {
            // All of it in view, in a box grown no taller than it needs, where a short text stands.
            EXPECT_EQ(pane.top, shortTop);
            EXPECT_EQ(text, pane);
            if (client.Height() > templ.Height()) {
                EXPECT_EQ(pane.Height(), laid.Height());
            }
            continue;
        }

        // The list: the box stays within a screen, and the text scrolls by keys and wheel.
        EXPECT_LT(client.Height(), 600);
        EXPECT_GT(text.Height(), pane.Height());
        EXPECT_EQ(pane.Height() % lineHeight, 0) << "whole lines in view";
        EXPECT_GT(pane.right - text.right, CWndScrollBars::BarSize()) << "the text apart from its bar";
        EXPECT_EQ(text.top, pane.top);
        // No empty band over the list: it stands as far from the box's top as from its sides.
        EXPECT_EQ(pane.top, pane.left);
        EXPECT_EQ(client.right - pane.right, pane.left);
        PressKeyInFocus(*box, Qt::Key_End);
        EXPECT_EQ(PlaceIn(*box, box->m_stText).bottom, pane.bottom);
        PressKeyInFocus(*box, Qt::Key_Home);
        EXPECT_EQ(PlaceIn(*box, box->m_stText).top, pane.top);
        PressKeyInFocus(*box, Qt::Key_Down);
        EXPECT_EQ(PlaceIn(*box, box->m_stText).top, pane.top - lineHeight);
        box->m_paneText.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
        EXPECT_EQ(PlaceIn(*box, box->m_stText).top, pane.top - 4 * lineHeight);
        box->m_paneText.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(120)), 0);
        EXPECT_EQ(PlaceIn(*box, box->m_stText).top, pane.top - lineHeight);
        // Enter still answers the box.
        PressKeyInFocus(*box, Qt::Key_Return);
        EXPECT_FALSE(box->IsWindowVisible());
    }
}

// A list that scrolls, moved as a user moves it, in both languages: the bar's thumb is drawn at
// the bar's start while the list is at its top and at the bar's end at its end (read from the
// drawn bar); the bar's arrow, its trough, a dragged thumb and the wheel over the bar move the
// text by whole lines.
TEST_F(MessageBoxTest, AScrollingListShowsItsPlaceOnTheBarAndMovesByWholeLines)
{
    for (BOOL chinese : {FALSE, TRUE}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        auto box = Open(LongList(chinese, 60), MB_OK, -3, chinese);  // more than two pages
        ASSERT_TRUE(box->m_paneText.Scrolls());
        QScrollBar* bar = VerticalBarOf(box->m_paneText);
        ASSERT_NE(bar, nullptr);
        const int line = LineHeightOf(*box);
        const CRect pane = PlaceIn(*box, box->m_paneText);
        const int thick = CWndScrollBars::BarSize();
        // Lines scrolled off the top (a part of a line shows as a fraction).
        auto scrolled = [&] { return double(pane.top - PlaceIn(*box, box->m_stText).top) / line; };

        auto thumbAt = [bar](bool start) { return scrollbarlook::ThumbDrawnAt(*bar, start); };
        EXPECT_EQ(bar->value(), bar->minimum());
        EXPECT_TRUE(thumbAt(true)) << "the list at its top";
        EXPECT_FALSE(thumbAt(false)) << "the list at its top";
        PressKeyInFocus(*box, Qt::Key_End);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_FALSE(thumbAt(true)) << "the list at its end";
        EXPECT_TRUE(thumbAt(false)) << "the list at its end";

        const int pageLines = pane.Height() / line - 1;
        const QPoint thumb(thick / 2, thick + 10);
        const struct {
            const char* name;
            std::function<void()> act;
            double lines;
        } steps[] = {
            {"the down arrow", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(thick / 2, bar->height() - 4)); },
             1},
            {"the trough under the thumb",
             [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(thick / 2, bar->height() - thick - 3)); },
             double(pageLines)},
            {"the thumb dragged",
             [&] {
                 QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
                 for (int dy = 1; dy <= 7; ++dy)
                     QTest::mouseMove(bar, thumb + QPoint(0, dy));
                 QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(0, 7));
             },
             -1},
            {"the wheel over the bar",
             [&] {
                 const QPointF at(thick / 2, bar->height() / 2);
                 QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                   Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(bar, &wheel);
             },
             3},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            PressKeyInFocus(*box, Qt::Key_Home);
            step.act();
            const double lines = scrolled();
            EXPECT_EQ(lines, double(int(lines))) << "whole lines";
            if (step.lines >= 0) {
                EXPECT_EQ(lines, step.lines);
            } else {
                EXPECT_GT(lines, 0);  // moved down some lines, however many the pixels come to
            }
            EXPECT_EQ(bar->value(), int(lines) * line);
        }
    }
}

TEST_F(MessageBoxTest, TextIsShownCentredAndCopied)
{
    CString text = "Scene 3 saved.";
    auto box = Open(text, MB_OK, -3, FALSE);
    text = "changed after the box was made";
    EXPECT_EQ(Text(box->m_stText), "Scene 3 saved.");
    EXPECT_EQ(box->m_stText.GetStyle() & SS_TYPEMASK, SS_CENTER);
}

TEST_F(MessageBoxTest, EveryEndingGivesTheAnswerOfItsType)
{
    struct Case {
        UINT type;
        End end;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, End::OkButton, IDOK},
        {MB_OK, End::Enter, IDOK},
        {MB_OK, End::Escape, IDOK},
        {MB_OK, End::CloseBox, IDOK},
        {MB_OK, End::Timeout, IDOK},
        {MB_OKCANCEL, End::OkButton, IDOK},
        {MB_OKCANCEL, End::Enter, IDOK},
        {MB_OKCANCEL, End::CancelButton, IDCANCEL},
        {MB_OKCANCEL, End::Escape, IDCANCEL},
        {MB_OKCANCEL, End::CloseBox, IDCANCEL},
        {MB_OKCANCEL, End::Timeout, IDCANCEL},
        {MB_YESNO, End::OkButton, IDYES},
        {MB_YESNO, End::Enter, IDYES},
        {MB_YESNO, End::CancelButton, IDNO},
        {MB_YESNO, End::Escape, IDNO},
        {MB_YESNO, End::CloseBox, IDNO},
        {MB_YESNO, End::Timeout, IDNO},
        {MB_CANCELTRYCONTINUE, End::CancelButton, IDCANCEL},
        {MB_CANCELTRYCONTINUE, End::Escape, IDCANCEL},
        {MB_CANCELTRYCONTINUE, End::Enter, IDCANCEL},
        {MB_CANCELTRYCONTINUE, End::Timeout, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, End::OkButton, IDOK},
        {MB_YESNO | MB_ICONQUESTION, End::Escape, IDCANCEL},
        {MB_RETRYCANCEL, End::CancelButton, IDCANCEL},
    };
    for (const Case& c : cases) {
        for (BOOL chinese : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " by " << NameOf(c.end) << " chinese " << chinese);
            auto box = Open("Continue?", c.type, 2000, chinese);
            Finish(*box, c.end);
            EXPECT_EQ(box->m_nResult, c.answer);
            EXPECT_FALSE(box->IsWindowVisible());  // the ending really ended the box
        }
    }
}

TEST_F(MessageBoxTest, OtherTimersDoNotEndTheBox)
{
    auto box = Open("Continue?", MB_YESNO, 0, FALSE);
    box->SendMessage(WM_TIMER, MESSAGEBOX_CLOSE_TIMER + 1);
    EXPECT_TRUE(box->IsWindowVisible());
    Finish(*box, End::OkButton);
    EXPECT_EQ(box->m_nResult, IDYES);
}

TEST_F(MessageBoxTest, APageBuiltBoxTakesTheProductNameAsCaption)
{
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    struct Case {
        int selector;
        BOOL chinese;
        const char* caption;
    };
    for (const Case& c : {Case{0, FALSE, "Orvane"}, Case{-2, FALSE, "提示"}, Case{-3, TRUE, "Prompting"}}) {
        SCOPED_TRACE(c.selector);
        g_bChinese = c.chinese;
        CMessageBox box(&page);
        box.Init("Reset the input?", MB_YESNO, "ignored caption", c.selector);
        ASSERT_TRUE(box.Create(IDD_MESSAGEBOX, &page));
        EXPECT_EQ(Text(box), c.caption);
        Finish(box, End::Escape);
        EXPECT_EQ(box.m_nResult, IDNO);
    }
    EXPECT_EQ(g_strProductName, "Orvane");
}
