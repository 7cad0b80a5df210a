// Mouse, keyboard, focus and capture as window messages.
#include "TestWindows.h"

#include "WinApi.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test gets a visible 200x100 popup "top" with two visible 50x50 children, a at (10,10) with
// id 1 and b at (100,10) with id 2, so clicks, keys and focus can be aimed at one child while the
// other child and the parent show what did not reach them.
class InputTest : public ::testing::Test {
protected:
    // The window is made active before the wait for exposure, so the tests' synthetic keys and
    // focus changes act on a shown, active top-level window.
    void SetUp() override
    {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, Box(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(a.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(10, 10, 50, 50), &top, 1));
        ASSERT_TRUE(b.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(100, 10, 50, 50), &top, 2));
        QWidget* w = top.GetWidget();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    // Drops paint, erase-background, mouse-move and set-cursor messages, whose number depends on
    // painting and on where the pointer is, so the remaining input messages can be checked by
    // their position in the list.
    std::vector<RecordedMessage> Inputs(const CRecordingWnd& wnd) const
    {
        std::vector<RecordedMessage> out;
        for (const auto& m : wnd.m_log)
            if (m.message != WM_PAINT && m.message != WM_ERASEBKGND && m.message != WM_MOUSEMOVE &&
                m.message != WM_SETCURSOR)
                out.push_back(m);
        return out;
    }
    CRecordingWnd top, a, b;
};

}  // namespace

TEST_F(InputTest, MouseButtonsArriveInClientCoordinatesWithKeyFlags)
{
    QWidget* w = a.GetWidget();
    // Clearing the log first means in[0] is the press and not something logged by SetUp.
    a.m_log.clear();
    QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 8));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(9, 4));
    const auto in = Inputs(a);
    ASSERT_GE(in.size(), 3u);
    EXPECT_EQ(in[0].message, WM_LBUTTONDOWN);
    // Shift is held during the press, so wParam carries both flags; the release has no modifier
    // and no button still down, hence 0. lParam packs x in the low word and y in the high word.
    EXPECT_EQ(in[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(in[0].lParam, MAKELPARAM(7, 8));
    EXPECT_EQ(in[1].message, WM_LBUTTONUP);
    EXPECT_EQ(in[1].wParam, WPARAM(0));
    // The double click is found with Last rather than by index, so the check does not depend on
    // what else the double click logs before it.
    EXPECT_NE(a.Last(WM_LBUTTONDBLCLK), nullptr);
    EXPECT_EQ(a.Last(WM_LBUTTONDBLCLK)->lParam, MAKELPARAM(9, 4));
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0);  // a child's click stays with the child
}

// The child logs the button-up; because it is not handled there, the parent receives
// WM_CONTEXTMENU with wParam naming the child and lParam holding the point in screen coordinates.
// Converting that point back through the child gives the click's client point (5,6).
TEST_F(InputTest, RightClickBecomesAContextMenuForTheParentWhenTheChildIgnoresIt)
{
    QWidget* w = a.GetWidget();
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    ASSERT_NE(a.Last(WM_RBUTTONUP), nullptr);
    const RecordedMessage* cm = top.Last(WM_CONTEXTMENU);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(cm->wParam)), &a);
    CPoint p(GET_X_LPARAM(cm->lParam), GET_Y_LPARAM(cm->lParam));
    a.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(5, 6));
}

TEST_F(InputTest, WheelGoesToTheParentUnlessHandled)
{
    QWidget* w = a.GetWidget();
    const QPoint g = w->mapToGlobal(QPoint(3, 3));
    // An angle delta of (0,-120) is one wheel notch toward the user, with no pixel delta; Ctrl is
    // held during the notch.
    QWheelEvent wheel(QPointF(3, 3), QPointF(g), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &wheel);
    const RecordedMessage* m = top.Last(WM_MOUSEWHEEL);
    ASSERT_NE(m, nullptr);
    // The high word of wParam is a signed delta, so it is cast to short to read -120; the low word
    // holds the key flags. lParam is in screen coordinates, g, not the client point (3,3).
    EXPECT_EQ(short(HIWORD(m->wParam)), -120);
    EXPECT_EQ(LOWORD(m->wParam), MK_CONTROL);
    EXPECT_EQ(CPoint(GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)), CPoint(g.x(), g.y()));
}

TEST_F(InputTest, LeaveIsReportedOnceAfterTracking)
{
    // Qt's enter and leave are sent straight to the widget: the pointer's travels between tests
    // must not matter here.
    QWidget* w = a.GetWidget();
    // The move is sent directly rather than through the pointer, giving exactly one WM_MOUSEMOVE
    // to a before tracking is asked for.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    EXPECT_EQ(a.Count(WM_MOUSEMOVE), 1);
    // Fields in order: structure size, TME_LEAVE, the window to watch, and a hover time of 0.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a.GetSafeHwnd(), 0};
    EXPECT_TRUE(TrackMouseEvent(&tme));
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
    // The second Leave has no request behind it, because the first notice used up the request, so
    // the count stays at 1.
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);  // one request, one notice

    // Asked while the pointer is already outside: answered at once (posted).
    EXPECT_TRUE(TrackMouseEvent(&tme));
    // WaitUntil runs the event loop until the posted notice has been delivered.
    ASSERT_TRUE(WaitUntil([&] { return a.Count(WM_MOUSELEAVE) == 2; }));
    TRACKMOUSEEVENT bad{sizeof(TRACKMOUSEEVENT), TME_LEAVE, nullptr, 0};
    // A null window to track is refused.
    EXPECT_FALSE(TrackMouseEvent(&bad));
}

TEST_F(InputTest, KeysGiveKeyDownCharAndKeyUpToTheFocusWindow)
{
    a.SetFocus();
    // WaitUntil lets the focus notice arrive through the event loop before the log is cleared.
    ASSERT_TRUE(WaitUntil([&] { return a.Count(WM_SETFOCUS) == 1; }));
    EXPECT_EQ(CWnd::GetFocus(), &a);
    a.m_log.clear();
    // The letter's key down and key up carry the virtual key 'A' while the character is lower-case
    // 'a' with no Shift; the arrow gives no WM_CHAR; keypad minus maps to VK_SUBTRACT with the
    // character '-'.
    QTest::keyClick(a.GetWidget(), Qt::Key_A);
    QTest::keyClick(a.GetWidget(), Qt::Key_Left);
    QTest::keyClick(a.GetWidget(), Qt::Key_Minus, Qt::KeypadModifier);
    const auto in = Inputs(a);
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const auto& m : in)
        got.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_KEYDOWN, 'A'},         {WM_CHAR, 'a'},     {WM_KEYUP, 'A'},          {WM_KEYDOWN, VK_LEFT},
        {WM_KEYUP, VK_LEFT},       {WM_KEYDOWN, VK_SUBTRACT}, {WM_CHAR, '-'},   {WM_KEYUP, VK_SUBTRACT},
    };
    EXPECT_EQ(got, want);

    b.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return a.Count(WM_KILLFOCUS) == 1; }));
    // wParam of WM_KILLFOCUS names the window that is getting the focus, here b.
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(a.Last(WM_KILLFOCUS)->wParam)), &b);
}

TEST_F(InputTest, TypedChineseArrivesAsCharacters)
{
    a.SetFocus();
    a.m_log.clear();
    QInputMethodEvent ime;
    ime.setCommitString(QString::fromUtf8("中文"));
    QCoreApplication::sendEvent(a.GetWidget(), &ime);
    const auto in = Inputs(a);
    // Committed text gives only characters, one WM_CHAR per character (code points 0x4E2D and
    // 0x6587), with no key down or key up around them.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].message, WM_CHAR);
    EXPECT_EQ(in[0].wParam, WPARAM(0x4E2D));
    EXPECT_EQ(in[1].wParam, WPARAM(0x6587));
}

TEST_F(InputTest, PreTranslateMessageOfAParentCanSwallowInput)
{
    class CSwallowing : public CRecordingWnd {
    public:
        BOOL PreTranslateMessage(MSG* pMsg) override
        {
            // Nonzero only for an Esc key down, so that key stops in the parent's filter while
            // every other message goes on to the child.
            return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE;
        }
    };
    CSwallowing parent;
    CRecordingWnd child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, Box(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(0, 0, 20, 20), &parent, 1));
    QTest::keyClick(child.GetWidget(), Qt::Key_Escape);
    QTest::keyClick(child.GetWidget(), Qt::Key_B);
    EXPECT_EQ(child.Count(WM_CHAR), 1);  // Esc swallowed with its character; B passes
    EXPECT_EQ(child.Last(WM_KEYDOWN)->wParam, WPARAM('B'));
}

TEST_F(InputTest, PostedKeysPassThePreTranslationOfTheChainAsTypedOnesDo)
{
    // A page that turns Enter into a posted Tab relies on its own filter seeing that Tab.
    class CFiltering : public CRecordingWnd {
    public:
        // Each MSG the filter sees is copied, so the test can count how often a message, wParam
        // and target window reached it.
        std::vector<MSG> m_seen;
        BOOL PreTranslateMessage(MSG* pMsg) override
        {
            m_seen.push_back(*pMsg);
            return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE;
        }
    };
    // kOther is not a key or character message, so it passes without the filter. kLast is posted
    // after everything else, and once it arrives everything posted before it has been handled.
    constexpr UINT kOther = WM_USER + 5;
    constexpr UINT kLast = WM_USER + 6;
    CFiltering parent;
    CRecordingWnd child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, Box(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(0, 0, 20, 20), &parent, 1));
    struct Posted {
        UINT message;
        WPARAM wParam;
        bool filtered;   // seen by the parent's PreTranslateMessage
        bool delivered;  // reaches the child
    };
    // Esc down is filtered and swallowed; the Tab down, the character and the Tab up are filtered
    // and still delivered; the user message is delivered without being filtered.
    const Posted posted[] = {
        {WM_KEYDOWN, VK_ESCAPE, true, false},
        {WM_KEYDOWN, VK_TAB, true, true},
        {WM_CHAR, 'b', true, true},
        {WM_KEYUP, VK_TAB, true, true},
        {kOther, 7, false, true},
    };
    for (const Posted& p : posted)
        ASSERT_TRUE(child.PostMessage(p.message, p.wParam, 0));
    ASSERT_TRUE(child.PostMessage(kLast));
    ASSERT_TRUE(WaitUntil([&] { return child.Count(kLast) == 1; }));
    for (const Posted& p : posted) {
        SCOPED_TRACE(testing::Message() << p.message << " " << p.wParam);
        const auto seen = std::count_if(parent.m_seen.begin(), parent.m_seen.end(), [&](const MSG& m) {
            // The filter runs in the parent, but the MSG it sees still names the child as its
            // target.
            return m.message == p.message && m.wParam == p.wParam && m.hwnd == child.GetSafeHwnd();
        });
        EXPECT_EQ(seen, p.filtered ? 1 : 0);
        const auto got = std::count_if(child.m_log.begin(), child.m_log.end(), [&](const RecordedMessage& m) {
            return m.message == p.message && m.wParam == p.wParam;
        });
        EXPECT_EQ(got, p.delivered ? 1 : 0);
    }
}

TEST_F(InputTest, CaptureIsHeldUntilReleasedAndTheLoserIsTold)
{
    // SetCapture returns the previous holder, none at first. When b takes the capture it gets back
    // a, and a is told through WM_CAPTURECHANGED, whose lParam names the new holder b.
    // ReleaseCapture then notifies b in the same way, hence b's single notice.
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    EXPECT_EQ(b.SetCapture(), &a);
    ASSERT_NE(a.Last(WM_CAPTURECHANGED), nullptr);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(a.Last(WM_CAPTURECHANGED)->lParam)), &b);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(b.Count(WM_CAPTURECHANGED), 1);
}
