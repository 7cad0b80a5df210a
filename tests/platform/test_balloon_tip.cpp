// The hint at an edit (CBalloonTip through CEdit::ShowBalloonTip): where it stands, that it
// takes neither the focus nor a key nor a click, and each way it closes itself.
#include "TestWindows.h"

#include "CBalloonTip.h"
#include "CEdit.h"
#include "EventLoopWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BalloonTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(100, 100, 300, 120), nullptr, 0));
        QWidget* w = top.GetWidget();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, Box(10, 10, 80, 20), &top, 21));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, Box(10, 60, 80, 20), &top, 22));
        edit.SetFocus();
    }
    void TearDown() override { CBalloonTip::HideAll(); }
    static void Pump() { QCoreApplication::processEvents(); }

    CRecordingWnd top;
    CEdit edit;
    CEdit other;
};

constexpr const char* kTitle = "Out of range.";
constexpr const char* kText = "Enter a value from 20Hz to 20000Hz";

}  // namespace

// Below the edit, left edges aligned, the title over the text; where the screen ends below the
// edit, above it.
TEST_F(BalloonTipTest, StandsBelowTheEditOrAboveWhereTheScreenEnds)
{
    ASSERT_TRUE(edit.ShowBalloonTip(kTitle, kText));
    EXPECT_EQ(edit.GetBalloonTipText(), "Out of range.\nEnter a value from 20Hz to 20000Hz");
    CBalloonTip tip;
    CRect rcEdit;
    edit.GetWindowRect(&rcEdit);
    CRect rcTip;
    ASSERT_TRUE(tip.Show(&edit, kTitle, kText, 5000));
    rcTip = tip.GetScreenRect();
    EXPECT_EQ(rcTip.left, rcEdit.left);
    EXPECT_GT(rcTip.top, rcEdit.bottom - 1);
    EXPECT_LE(rcTip.top, rcEdit.bottom + 4);
    EXPECT_GT(rcTip.Height(), 20);  // two lines
    EXPECT_GT(rcTip.Width(), rcEdit.Width());

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    top.MoveWindow(100, screen.bottom() - 50, 300, 50);
    ASSERT_TRUE(tip.Show(&edit, kTitle, kText, 5000));
    edit.GetWindowRect(&rcEdit);
    rcTip = tip.GetScreenRect();
    EXPECT_LT(rcTip.bottom, rcEdit.top + 1);
    EXPECT_GE(rcTip.bottom, rcEdit.top - 4);
    EXPECT_LE(rcTip.bottom, screen.bottom() + 1);
}

// Showing the tip leaves the focus and the active window where they were, lets keys go on into
// the edit, and lets the pointer through to what lies under it.
TEST_F(BalloonTipTest, TakesNeitherTheFocusNorAKeyNorAClick)
{
    QWidget* active = QApplication::activeWindow();
    ASSERT_TRUE(edit.ShowBalloonTip(kTitle, kText));
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::keyClicks(edit.GetWidget(), "4000");
    EXPECT_EQ(edit.GetWindowText(), "4000");
    EXPECT_FALSE(edit.GetBalloonTipText().empty());  // typing leaves it up
    // The pointer goes through it: the desktop is told it takes no input (a real pointer over it
    // is tried in the program's desktop tests).
    QWidget* note = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != top.GetWidget())
            note = w;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(note->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(note->testAttribute(Qt::WA_ShowWithoutActivating));
}

// One hint at a time: a second closes the first.
TEST_F(BalloonTipTest, ANewHintClosesTheOneBefore)
{
    ASSERT_TRUE(edit.ShowBalloonTip(kTitle, kText));
    ASSERT_TRUE(other.ShowBalloonTip("Not a number.", kText));
    EXPECT_TRUE(edit.GetBalloonTipText().empty());
    EXPECT_EQ(CBalloonTip::ShownTexts(), std::vector<CString>{"Not a number.\nEnter a value from 20Hz to 20000Hz"});
}

// It closes itself: when its time is up, at the next mouse press anywhere in the program, when
// its edit or the window holding it is hidden or destroyed, when that window moves; and never
// shows for an edit that is not shown.
TEST_F(BalloonTipTest, ClosesItselfWhenItsTimeIsUpOrWhatItPointsAtGoes)
{
    ASSERT_TRUE(edit.ShowBalloonTip(kTitle, kText, 50));
    EXPECT_TRUE(WaitUntil([&] { return edit.GetBalloonTipText().empty(); }));

    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a press elsewhere", [&] { Mouse(other, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton); }},
        {"the edit hidden", [&] { edit.ShowWindow(SW_HIDE); }},
        {"its window hidden", [&] { top.ShowWindow(SW_HIDE); }},
        {"its window moved", [&] { top.MoveWindow(140, 130, 300, 120); }},
        {"hidden by the program", [&] { edit.HideBalloonTip(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        top.ShowWindow(SW_SHOW);
        edit.ShowWindow(SW_SHOW);
        ASSERT_TRUE(edit.ShowBalloonTip(kTitle, kText));
        Pump();
        c.act();
        Pump();
        EXPECT_TRUE(edit.GetBalloonTipText().empty());
        EXPECT_TRUE(CBalloonTip::ShownTexts().empty());
        Mouse(other, QEvent::MouseButtonRelease, QPoint(5, 5));
    }

    top.ShowWindow(SW_SHOW);
    edit.ShowWindow(SW_SHOW);
    auto gone = std::make_unique<CEdit>();
    ASSERT_TRUE(gone->Create(WS_CHILD | WS_VISIBLE, Box(100, 10, 80, 20), &top, 23));
    ASSERT_TRUE(gone->ShowBalloonTip(kTitle, kText));
    gone.reset();
    Pump();
    EXPECT_TRUE(CBalloonTip::ShownTexts().empty());

    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(edit.ShowBalloonTip(kTitle, kText));
    EXPECT_TRUE(CBalloonTip::ShownTexts().empty());
}
