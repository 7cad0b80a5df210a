// The single-line edit: typing, deleting, selection, the limit, read-only, clipboard and the
// notices to the parent; the multi-line edit's lines, their scroll and what it paints.
#include "TestWindows.h"

#include "CEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 200, 60), nullptr, 0));
        QWidget* w = top.GetWidget();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Box(10, 10, 120, 20), &top, 21));
        edit.SetFocus();
        top.m_log.clear();
    }
    int Notices(WORD code) const
    {
        int n = 0;
        for (const auto& m : top.m_log)
            n += m.message == WM_COMMAND && m.wParam == MAKEWPARAM(21, code) ? 1 : 0;
        return n;
    }
    void Key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit.GetWidget(), k, mods); }
    CRecordingWnd top;
    CEdit edit;
};

}  // namespace

TEST_F(EditTest, TypingInsertsAtTheCaretAndTellsTheParent)
{
    QTest::keyClicks(edit.GetWidget(), "hello");
    EXPECT_EQ(edit.GetWindowText(), "hello");
    EXPECT_EQ(Notices(EN_CHANGE), 5);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    QTest::keyClicks(edit.GetWidget(), "X");
    EXPECT_EQ(edit.GetWindowText(), "hXello");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.GetWindowText(), "hllo");
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 1);
    // A selection is replaced by what is typed.
    Key(Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(edit.GetWidget(), "i");
    EXPECT_EQ(edit.GetWindowText(), "hi");
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(edit.GetWidget(), &ime);
    EXPECT_EQ(edit.GetWindowText(), "hi中");
}

TEST_F(EditTest, LimitStopsInsertionAndSaysSo)
{
    edit.LimitText(3);
    QTest::keyClicks(edit.GetWidget(), "abcd");
    EXPECT_EQ(edit.GetWindowText(), "abc");
    EXPECT_EQ(Notices(EN_MAXTEXT), 1);
    EXPECT_EQ(edit.LineLength(), 3);
    edit.SetSel(0, 2);
    EXPECT_EQ(edit.LineLength(), 1);  // the part outside the selection
    edit.ReplaceSel("wxyz");          // cut to what fits
    EXPECT_EQ(edit.GetWindowText(), "wxc");
    // An edit that takes insertions whole refuses what does not fit, and still says so.
    edit.SetWholeInserts(TRUE);
    const int before = Notices(EN_MAXTEXT);
    edit.SetSel(0, 1);
    edit.ReplaceSel("uvw");
    EXPECT_EQ(edit.GetWindowText(), "wxc");
    EXPECT_EQ(Notices(EN_MAXTEXT), before + 1);
    edit.ReplaceSel("u");  // fits: in whole
    EXPECT_EQ(edit.GetWindowText(), "uxc");
}

TEST_F(EditTest, SetWindowTextReplacesTheTextAndPutsTheCaretFirst)
{
    edit.SetWindowText("abc");
    EXPECT_EQ(Notices(EN_CHANGE), 1);
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    edit.SetSel(1, -1);
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 3);
}

TEST_F(EditTest, ReadOnlyMovesAndCopiesButDoesNotChange)
{
    edit.SetWindowText("fixed");
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    QTest::keyClicks(edit.GetWidget(), "zz");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), "fixed");
    edit.SetSel(0, 3);
    edit.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("fix"));
    edit.SetReadOnly(FALSE);
    edit.SetSel(5, 5);
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), "fixedfix");
}

TEST_F(EditTest, NumberStyleTakesDigitsOnlyAndFocusIsReported)
{
    CEdit num;
    ASSERT_TRUE(num.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, Box(10, 35, 60, 20), &top, 22));
    num.SetFocus();
    EXPECT_EQ(Notices(EN_KILLFOCUS), 1);
    QTest::keyClicks(num.GetWidget(), "1a2-3");
    EXPECT_EQ(num.GetWindowText(), "123");
}

TEST_F(EditTest, ClickPlacesTheCaret)
{
    edit.SetWindowText("abcdef");
    QTest::mouseClick(edit.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(118, 10));
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 6);  // right of the text: the end
    QTest::mouseClick(edit.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
}

TEST_F(EditTest, MultiLineScrollStopsWithTheLastLineInViewAndPaintsFromTheFirstShown)
{
    CEdit log;
    // Four lines of the default font fit; ten are set.
    ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, Box(10, 32, 120, 4 * 16 + 2), &top, 22));
    CString text;
    for (int i = 0; i < 10; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    log.SetWindowText(text);
    EXPECT_EQ(log.GetLineCount(), 11);  // the last line end opens an empty eleventh
    EXPECT_EQ(log.GetFirstVisibleLine(), 0);
    ASSERT_TRUE(log.LineScroll(3));
    EXPECT_EQ(log.GetFirstVisibleLine(), 3);
    const int first = [&] {
        log.LineScroll(log.GetLineCount());
        return log.GetFirstVisibleLine();
    }();
    EXPECT_GT(first, 3);
    EXPECT_LT(first, 11);
    log.LineScroll(1);
    EXPECT_EQ(log.GetFirstVisibleLine(), first) << "no scroll past the last line";
    log.LineScroll(-100);
    EXPECT_EQ(log.GetFirstVisibleLine(), 0);
    log.LineScroll(2);
    // The lines shown differ from the lines at the top: the paint follows the scroll.
    const QImage scrolled = log.GetWidget()->grab().toImage();
    log.LineScroll(-2);
    const QImage top0 = log.GetWidget()->grab().toImage();
    EXPECT_NE(scrolled, top0);
    // New text shows from its first line again; a single-line edit does not scroll.
    log.LineScroll(5);
    log.SetWindowText("one\r\ntwo");
    EXPECT_EQ(log.GetFirstVisibleLine(), 0);
    EXPECT_EQ(log.GetLineCount(), 2);
    EXPECT_FALSE(edit.LineScroll(1));
}

// A centred text a little wider than the margins allow, but not wider than the box between its
// one-pixel edges, is drawn centred over the whole box and whole, not scrolled and cut.
TEST_F(EditTest, CentredTextThatFitsBetweenTheEdgesIsNotCut)
{
    const char* text = "20000";
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const int full = dc.GetTextExtent(text).cx;
    for (int spare : {2, 3}) {
        CEdit box;
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, Box(10, 34, full + spare, 20), &top,
                               22));
        box.SetWindowText(text);
        top.SetFocus();
        const QImage shown = box.GetWidget()->grab().toImage();
        // The same text drawn alone where a centred text belongs.
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dc, shown.width(), shown.height());
        CBitmap* old = dc.SelectObject(&bmp);
        const COLORREF back = RGB(qRed(shown.pixel(0, 0)), qGreen(shown.pixel(0, 0)), qBlue(shown.pixel(0, 0)));
        const QRgb ink = shown.pixel(0, 0);
        dc.FillSolidRect(0, 0, shown.width(), shown.height(), back);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(spare / 2, (shown.height() - dc.GetTextExtent(text).cy) / 2, text);
        const QImage alone = bmp.GetImage()->convertToFormat(shown.format());
        dc.SelectObject(old);
        auto columns = [ink](const QImage& img) {
            int l = img.width(), r = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixel(x, y) != ink) {
                        l = std::min(l, x);
                        r = std::max(r, x);
                    }
            return std::make_pair(l, r);
        };
        EXPECT_EQ(columns(shown), columns(alone)) << spare;
    }
}
