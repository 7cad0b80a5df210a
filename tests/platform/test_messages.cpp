// Messages, timers, handles and the window tree.
#include "TestWindows.h"

#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// A message id in the application range, used by every ping in these tests.
constexpr UINT WM_TEST_PING = WM_USER + 17;

// Answers the ping itself with 99, keeping the count, the last parameters and whether it ran on
// the application's thread; every other message goes on to the recording procedure.
class CPingWnd : public CRecordingWnd {
public:
    int m_nPings = 0;
    WPARAM m_lastW = 0;
    LPARAM m_lastL = 0;
    bool m_bPingOnUiThread = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_PING) {
            ++m_nPings;
            m_lastW = wParam;
            m_lastL = lParam;
            m_bPingOnUiThread = QThread::currentThread() == qApp->thread();
            return 99;
        }
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
};

class CTimerWnd : public CRecordingWnd {
public:
    std::vector<UINT_PTR> m_fired;
    // The default -1 never equals a count of firings, so timer 7 is left running unless a test
    // sets this.
    int m_nKillAfter = -1;  // kill timer 7 after this many firings of it

protected:
    void OnTimer(UINT_PTR nIDEvent) override
    {
        m_fired.push_back(nIDEvent);
        // The id is pushed before counting, so the count includes the current firing; with
        // m_nKillAfter at 3, timer 7 is killed on its third firing.
        if (nIDEvent == 7 && int(std::count(m_fired.begin(), m_fired.end(), UINT_PTR(7))) == m_nKillAfter)
            KillTimer(7);
    }
};

}  // namespace

TEST(Messages, PostFromAnotherThreadArrivesOnTheUiThreadInOrder)
{
    CPingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "ping", WS_POPUP, Box(0, 0, 50, 50), nullptr, 0));
    const HWND h = wnd.GetSafeHwnd();
    std::atomic<int> accepted{0};
    // The worker posts three pings and adds up PostMessage's results; join completes all the posts
    // before the checks, while delivery waits for the UI thread's event loop inside WaitUntil.
    std::thread worker([h, &accepted] {
        for (int i = 1; i <= 3; ++i)
            accepted += ::PostMessage(h, WM_TEST_PING, WPARAM(i), LPARAM(-i));
    });
    worker.join();
    EXPECT_EQ(accepted.load(), 3);
    EXPECT_EQ(wnd.m_nPings, 0);  // queued, not delivered on the posting thread
    ASSERT_TRUE(WaitUntil([&] { return wnd.m_nPings == 3; }));
    EXPECT_TRUE(wnd.m_bPingOnUiThread);
    // The last ping handled carries (3, -3), the values of the last one posted, so the order of
    // posting is kept.
    EXPECT_EQ(wnd.m_lastW, WPARAM(3));
    EXPECT_EQ(wnd.m_lastL, LPARAM(-3));
}

TEST(Messages, SendIsImmediateAndReturnsTheResult)
{
    CPingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "send", WS_POPUP, Box(0, 0, 50, 50), nullptr, 0));
    // Both the API call and the member call run the window procedure before returning and return
    // its result, 99.
    EXPECT_EQ(::SendMessage(wnd.GetSafeHwnd(), WM_TEST_PING, 5, 6), 99);
    EXPECT_EQ(wnd.m_nPings, 1);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PING), 99);
    EXPECT_EQ(wnd.m_nPings, 2);
}

TEST(Messages, MessageToADestroyedWindowIsDroppedAndItsHandleNeverNamesANewWindow)
{
    auto first = std::make_unique<CPingWnd>();
    ASSERT_TRUE(first->CreateEx(0, nullptr, "a", WS_POPUP, Box(0, 0, 10, 10), nullptr, 0));
    const HWND stale = first->GetSafeHwnd();
    EXPECT_TRUE(::PostMessage(stale, WM_TEST_PING, 0, 0));  // queued while it lives
    first.reset();                                          // gone before delivery
    // Once the window is gone, posting to its handle is refused and IsWindow is false.
    EXPECT_FALSE(::PostMessage(stale, WM_TEST_PING, 0, 0));
    EXPECT_FALSE(IsWindow(stale));

    CPingWnd second;
    ASSERT_TRUE(second.CreateEx(0, nullptr, "b", WS_POPUP, Box(0, 0, 10, 10), nullptr, 0));
    EXPECT_NE(second.GetSafeHwnd(), stale);
    EXPECT_EQ(CWnd::FromHandle(stale), nullptr);
    // This delivers the ping queued before the destruction; it must be dropped and not reach
    // second.
    QCoreApplication::processEvents();
    EXPECT_EQ(second.m_nPings, 0);
    // A 16-bit copy of a live handle (as a control's WM_COMMAND carries it) still finds it.
    const auto low = reinterpret_cast<HWND>(uintptr_t(LOWORD(uintptr_t(second.GetSafeHwnd()))));
    // The low 16 bits of a live handle still resolve to the same window.
    EXPECT_EQ(CWnd::FromHandle(low), &second);
    // A made-up handle naming a slot no window has had yet names nothing, in any form.
    for (uintptr_t made : {uintptr_t(0xFFFF), uintptr_t(0x1FFFF), uintptr_t(0x12345FFFE)}) {
        EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(made)), nullptr);
        EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(made)));
        EXPECT_FALSE(::PostMessage(reinterpret_cast<HWND>(made), WM_TEST_PING, 0, 0));
    }
}

TEST(Timers, FireWithTheirIdUntilKilled)
{
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "timer", WS_POPUP, Box(0, 0, 10, 10), nullptr, 0));
    wnd.m_nKillAfter = 3;
    // SetTimer returns the id it was given when it succeeds; both timers run every 10 ms.
    EXPECT_EQ(wnd.SetTimer(7, 10), UINT_PTR(7));
    EXPECT_EQ(wnd.SetTimer(9, 10), UINT_PTR(9));
    // Eight firings of timer 9 leave room for timer 7 to fire well past three had the kill in
    // OnTimer not taken effect.
    ASSERT_TRUE(WaitUntil([&] { return std::count(wnd.m_fired.begin(), wnd.m_fired.end(), UINT_PTR(9)) >= 8; }));
    EXPECT_EQ(std::count(wnd.m_fired.begin(), wnd.m_fired.end(), UINT_PTR(7)), 3);  // killed in OnTimer
    for (const auto& m : wnd.m_log) {
        if (m.message == WM_TIMER) {
            EXPECT_TRUE(m.wParam == 7 || m.wParam == 9);
        }
    }
    EXPECT_TRUE(wnd.KillTimer(9));
    // Killing an id that is already gone fails.
    EXPECT_FALSE(wnd.KillTimer(9));
    const size_t firedBefore = wnd.m_fired.size();
    // A marker message posted after a wait long enough for many periods: nothing fired since.
    CPingWnd marker;
    ASSERT_TRUE(marker.CreateEx(0, nullptr, "m", WS_POPUP, Box(0, 0, 10, 10), nullptr, 0));
    // The sleep spans several 10 ms periods, and the marker's delivery shows the event loop has
    // run after it, so a living timer 9 would have had its chance to fire.
    QThread::msleep(60);
    marker.PostMessage(WM_TEST_PING);
    ASSERT_TRUE(WaitUntil([&] { return marker.m_nPings == 1; }));
    EXPECT_EQ(wnd.m_fired.size(), firedBefore);
}

TEST(Timers, DieWithTheWindow)
{
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "timer", WS_POPUP, Box(0, 0, 10, 10), nullptr, 0));
    wnd.SetTimer(1, 10);
    // Waiting for a first firing shows the timer was running before the window is destroyed.
    ASSERT_TRUE(WaitUntil([&] { return !wnd.m_fired.empty(); }));
    wnd.DestroyWindow();
    const size_t fired = wnd.m_fired.size();
    QThread::msleep(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(wnd.m_fired.size(), fired);
    // With no window behind the object, SetTimer fails and returns 0.
    EXPECT_EQ(wnd.SetTimer(1, 10), UINT_PTR(0));  // no window, no timer
}

TEST(WindowTree, ChildrenAreFoundByIdAndDestroyedWithTheirParent)
{
    // The registry count taken first lets the test show that destroying the parent unregisters its
    // children as well.
    const int before = WindowRegistry::Count();
    CRecordingWnd parent, a, b;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, Box(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(a.Create(nullptr, "a", WS_CHILD | WS_VISIBLE, Box(5, 5, 10, 10), &parent, 1001));
    ASSERT_TRUE(b.Create(nullptr, "b", WS_CHILD, Box(20, 5, 10, 10), &parent, 1002));
    EXPECT_EQ(parent.GetDlgItem(1001), &a);
    EXPECT_EQ(parent.GetDlgItem(1002), &b);
    EXPECT_EQ(parent.GetDlgItem(1003), nullptr);
    EXPECT_EQ(a.GetParent(), &parent);
    EXPECT_TRUE(parent.IsChild(&a));
    EXPECT_EQ(a.GetDlgCtrlID(), 1001);
    EXPECT_EQ(a.Count(WM_CREATE), 1);
    ASSERT_NE(a.Last(WM_SIZE), nullptr);
    // A child gets WM_CREATE once and a WM_SIZE carrying its 10x10 size while it is being created.
    EXPECT_EQ(a.Last(WM_SIZE)->lParam, MAKELPARAM(10, 10));
    // A child style with no parent fails to create.
    EXPECT_FALSE(CRecordingWnd().Create(nullptr, "orphan", WS_CHILD, Box(0, 0, 1, 1), nullptr, 1));

    parent.DestroyWindow();
    EXPECT_EQ(a.GetSafeHwnd(), nullptr);
    EXPECT_EQ(b.GetSafeHwnd(), nullptr);
    EXPECT_EQ(a.Count(WM_DESTROY), 1);
    EXPECT_EQ(b.Count(WM_DESTROY), 1);
    EXPECT_EQ(WindowRegistry::Count(), before);
    // The object may make a new window.
    EXPECT_TRUE(a.CreateEx(0, nullptr, "again", WS_POPUP, Box(0, 0, 5, 5), nullptr, 0));
}

TEST(WindowTree, GeometryVisibilityAndText)
{
    CRecordingWnd top, child;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Top", WS_POPUP | WS_VISIBLE, Box(40, 30, 200, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, Box(10, 20, 30, 40), &top, 5));
    CRect rc;
    child.GetClientRect(&rc);
    // The client rectangle starts at (0,0) and has the child's 30x40 size.
    EXPECT_EQ(rc, CRect(0, 0, 30, 40));
    EXPECT_EQ(top.GetWidget()->devicePixelRatioF(), 1.0);  // pixels are pixels: nothing scales
    EXPECT_EQ(Grab(top).size(), QSize(200, 100));
    CRect wr;
    child.GetWindowRect(&wr);
    // The child's window rectangle is in screen coordinates; converting it to top's client space
    // gives back the (10,20) offset with its 30x40 size.
    top.ScreenToClient(&wr);
    EXPECT_EQ(wr, CRect(10, 20, 40, 60));
    CPoint p(1, 2);
    child.ClientToScreen(&p);
    top.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(11, 22));

    child.MoveWindow(50, 5, 20, 10);
    ASSERT_NE(child.Last(WM_SIZE), nullptr);
    EXPECT_EQ(child.Last(WM_SIZE)->lParam, MAKELPARAM(20, 10));  // reported at once
    // SWP_NOMOVE keeps the (50,5) position and changes only the size, giving 25x12, so the
    // rectangle ends at (75,17).
    child.SetWindowPos(nullptr, 0, 0, 25, 12, SWP_NOMOVE | SWP_NOZORDER);
    child.GetWindowRect(&wr);
    top.ScreenToClient(&wr);
    EXPECT_EQ(wr, CRect(50, 5, 75, 17));

    EXPECT_TRUE(child.IsWindowVisible());
    // ShowWindow returns whether the window was visible before: TRUE while it was shown, FALSE
    // when it was hidden.
    EXPECT_TRUE(child.ShowWindow(SW_HIDE));
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_FALSE(child.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(child.ShowWindow(SW_SHOW));
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);

    // EnableWindow returns whether the window was disabled before the call: FALSE on the first
    // call, TRUE on the second. Each of the two changes sends WM_ENABLE.
    EXPECT_FALSE(child.EnableWindow(FALSE));
    EXPECT_FALSE(child.IsWindowEnabled());
    EXPECT_TRUE(child.GetStyle() & WS_DISABLED);
    EXPECT_TRUE(child.EnableWindow(TRUE));
    EXPECT_EQ(child.Count(WM_ENABLE), 2);

    top.SetWindowText("Orvane 中文");
    EXPECT_EQ(top.GetWindowText(), "Orvane 中文");
    EXPECT_EQ(top.GetWidget()->windowTitle(), QString::fromUtf8("Orvane 中文"));
    char buf[7];
    // With a 7-byte buffer, WM_GETTEXT copies 6 characters plus the terminator and returns 6.
    EXPECT_EQ(top.SendMessage(WM_GETTEXT, sizeof buf, LPARAM(buf)), 6);
    EXPECT_STREQ(buf, "Orvane");
}

TEST(WindowTree, ControlNotifiesItsParentWithWmCommand)
{
    CRecordingWnd parent, control;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, Box(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD, Box(0, 0, 5, 5), &parent, 1234));
    // The notice packs the control id in the low word of wParam, the code in the high word and the
    // control's handle in lParam.
    control.NotifyParent(BN_CLICKED);
    const RecordedMessage* m = parent.Last(WM_COMMAND);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LOWORD(m->wParam), 1234);
    EXPECT_EQ(HIWORD(m->wParam), BN_CLICKED);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(m->lParam)), &control);
}

TEST(WindowTree, CloseDestroysByDefaultAndDestroyInsideAHandlerIsSafe)
{
    class CSelfDestroying : public CRecordingWnd {
    protected:
        void OnLButtonDown(UINT, CPoint) override { DestroyWindow(); }
    };
    CSelfDestroying wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "x", WS_POPUP | WS_VISIBLE, Box(0, 0, 40, 40), nullptr, 0));
    QWidget* w = wnd.GetWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The handler destroys its own window while the event is still being handled, and the handle
    // is null right after.
    QCoreApplication::sendEvent(w, &press);  // the window goes inside its own mouse handler
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    // Deferred deletions queued by the destruction are run now, while the test is still going.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CRecordingWnd closing;
    ASSERT_TRUE(closing.CreateEx(0, nullptr, "c", WS_POPUP | WS_VISIBLE, Box(0, 0, 40, 40), nullptr, 0));
    // Closing through Qt produces WM_CLOSE, whose default handling destroys the window.
    closing.GetWidget()->close();
    EXPECT_EQ(closing.Count(WM_CLOSE), 1);
    EXPECT_EQ(closing.Count(WM_DESTROY), 1);
    EXPECT_EQ(closing.GetSafeHwnd(), nullptr);
}

TEST(Messages, PeekMessageLooksAtAndTakesWaitingMessagesInPostingOrder)
{
    CPingWnd a, b;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP, Box(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_POPUP, Box(0, 0, 50, 50), nullptr, 0));
    const HWND ha = a.GetSafeHwnd(), hb = b.GetSafeHwnd();
    constexpr UINT kOther = WM_TEST_PING + 1;
    // Queue order: a's kOther (1), b's ping (2), a's ping (3), then a's ping (4).
    ASSERT_TRUE(::PostMessage(ha, kOther, 1, 0));
    ASSERT_TRUE(::PostMessage(hb, WM_TEST_PING, 2, 0));
    ASSERT_TRUE(::PostMessage(ha, WM_TEST_PING, 3, 0));
    ASSERT_TRUE(::PostMessage(ha, WM_TEST_PING, 4, 0));
    struct Peek {
        HWND hWnd;
        UINT nMin, nMax, remove;
        bool found;
        HWND from;
        UINT message;
        WPARAM wParam;
    };
    // PM_NOREMOVE leaves a's kOther in place, so a second look finds it again. The range filter
    // skips kOther and takes a's first ping, 3. With no window given, the oldest message overall
    // is taken, a's kOther, posted before b's ping. A range with nothing in it finds nothing.
    const Peek peeks[] = {
        {ha, 0, 0, PM_NOREMOVE, true, ha, kOther, 1},               // looking leaves it
        {ha, 0, 0, PM_NOREMOVE, true, ha, kOther, 1},
        {ha, WM_TEST_PING, WM_TEST_PING, PM_REMOVE, true, ha, WM_TEST_PING, 3},  // filtered
        {nullptr, 0, 0, PM_REMOVE, true, ha, kOther, 1},            // any window: the oldest
        {ha, WM_USER + 900, WM_USER + 999, PM_REMOVE, false, nullptr, 0, 0},
    };
    for (const Peek& p : peeks) {
        MSG msg{};
        ASSERT_EQ(PeekMessage(&msg, p.hWnd, p.nMin, p.nMax, p.remove) != FALSE, p.found);
        if (!p.found)
            continue;
        EXPECT_EQ(msg.hwnd, p.from);
        EXPECT_EQ(msg.message, p.message);
        EXPECT_EQ(msg.wParam, p.wParam);
    }
    // What was taken is never delivered; the rest comes in its order.
    ASSERT_TRUE(WaitUntil([&] { return a.m_nPings == 1 && b.m_nPings == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(a.m_lastW, WPARAM(4));
    EXPECT_EQ(a.m_nPings, 1);
    EXPECT_EQ(a.Count(kOther), 0);
    MSG msg{};
    // Everything has been either taken or delivered, so the queue is empty.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// What windows posted to themselves (a child, a grandchild, the root) is sent at once, each in
// its order, before the caller goes on, and never delivered again; another window's and the
// system's messages stay queued.
TEST(Messages, SendPostedMessagesDoesATreesPostsNow)
{
    CPingWnd root, child, grandchild, other;
    ASSERT_TRUE(root.CreateEx(0, nullptr, "root", WS_POPUP, Box(0, 0, 80, 80), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, Box(0, 0, 40, 40), &root, 1));
    ASSERT_TRUE(grandchild.CreateEx(0, nullptr, "grandchild", WS_CHILD, Box(0, 0, 20, 20), &child, 2));
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, Box(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(grandchild.PostMessage(WM_TEST_PING, 1, 0));
    ASSERT_TRUE(grandchild.PostMessage(WM_TEST_PING, 2, 0));
    ASSERT_TRUE(child.PostMessage(WM_TEST_PING, 3, 0));
    ASSERT_TRUE(root.PostMessage(WM_TEST_PING, 4, 0));
    ASSERT_TRUE(other.PostMessage(WM_TEST_PING, 5, 0));
    ASSERT_TRUE(child.PostMessage(WM_CLOSE, 0, 0));
    // The pings posted to root, child and grandchild are handled before this returns, in the order
    // they were posted. other's ping and the child's WM_CLOSE stay queued.
    SendPostedMessages(root);
    EXPECT_EQ(grandchild.m_nPings, 2);
    EXPECT_EQ(grandchild.m_lastW, WPARAM(2));
    EXPECT_EQ(child.m_nPings, 1);
    EXPECT_EQ(root.m_nPings, 1);
    EXPECT_EQ(other.m_nPings, 0);
    EXPECT_EQ(child.Count(WM_CLOSE), 0) << "the system's messages wait for the loop";
    // other's ping comes through the loop, and the extra processEvents would show any of the
    // tree's pings delivered a second time.
    ASSERT_TRUE(WaitUntil([&] { return other.m_nPings == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(grandchild.m_nPings, 2) << "a message sent now is never delivered again";
    EXPECT_EQ(root.m_nPings, 1);
}
