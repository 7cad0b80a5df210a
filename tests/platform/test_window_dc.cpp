// A window's context used outside its paint: what it draws reaches the screen when it is released
// and stays until the window paints that area again. "The screen" here is what the platform shows
// of the top-level window (its surface), read through the screen's grab, never by painting the
// window again.
#include "TestWindows.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

// What the screen shows of the window's top-level window, in the window's client coordinates.
COLORREF OnScreen(CWnd& wnd, int x, int y)
{
    QWidget* w = wnd.GetWidget();
    QWidget* top = w->window();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    const QPoint at = w->mapTo(top, QPoint(x, y));
    return shot.valid(at) ? PixelOf(shot, at.x(), at.y()) : CLR_INVALID;
}

// Draws a red square through each way of having a window's context outside the paint.
struct Way {
    const char* name;
    std::function<void(CWnd&, const CRect&)> draw;
};

const Way kWays[] = {
    {"CClientDC",
     [](CWnd& w, const CRect& rc) {
         CClientDC dc(&w);
         dc.FillSolidRect(rc, kRed);
     }},
    {"CWindowDC",
     [](CWnd& w, const CRect& rc) {
         CWindowDC dc(&w);
         dc.FillSolidRect(rc, kRed);
     }},
    {"GetDC",
     [](CWnd& w, const CRect& rc) {
         CDC* pDC = w.GetDC();
         ASSERT_NE(pDC, nullptr);
         pDC->FillSolidRect(rc, kRed);
         w.ReleaseDC(pDC);
     }},
};

struct ShownWindow {
    CSolidWnd wnd{kBlue};
    bool exposed = false;
    ShownWindow()
    {
        wnd.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 60, 40), nullptr, 0);
        exposed = QTest::qWaitForWindowExposed(wnd.GetWidget()) &&
                  WaitUntil([&] { return OnScreen(wnd, 1, 1) == kBlue; });
    }
};

}  // namespace

TEST(WindowContext, DrawingOutsideAPaintShowsAtOnceAndStaysUntilTheAreaIsPaintedAgain)
{
    for (const Way& way : kWays) {
        ShownWindow s;
        ASSERT_TRUE(s.exposed) << way.name;
        const int paints = s.wnd.Count(WM_PAINT);
        way.draw(s.wnd, Box(10, 10, 10, 10));
        // On the screen before any event is handled, and without painting the window.
        EXPECT_EQ(OnScreen(s.wnd, 15, 15), kRed) << way.name;
        EXPECT_EQ(OnScreen(s.wnd, 25, 15), kBlue) << way.name;
        EXPECT_EQ(s.wnd.Count(WM_PAINT), paints) << way.name;
        // A paint of the window that was not asked for keeps it (a grab paints the window anew).
        EXPECT_EQ(PixelOf(Grab(s.wnd), 15, 15), kRed) << way.name;
        // Invalidated, the area is the window's own again.
        CRect area = Box(12, 12, 2, 2);
        s.wnd.InvalidateRect(&area);
        s.wnd.UpdateWindow();
        EXPECT_EQ(OnScreen(s.wnd, 13, 13), kBlue) << way.name;
        EXPECT_EQ(OnScreen(s.wnd, 11, 11), kRed) << way.name;
    }
}

TEST(WindowContext, AContextTakenBeforeTheWindowShowsCoversItAsItIsWhenItDraws)
{
    // The order a pop-up tip uses: measure with the context while hidden and empty, then size
    // and show the window, then draw.
    CSolidWnd wnd(kBlue);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "tip", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0));
    wnd.SetBackgroundColor(kYellow);
    {
        CClientDC dc(&wnd);
        EXPECT_GT(dc.GetTextExtent("wide text").cx, 0);
        wnd.SetWindowPos(nullptr, 30, 30, 80, 20, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        dc.FillSolidRect(Box(40, 2, 30, 10), kRed);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetWidget()));
    ASSERT_TRUE(WaitUntil([&] { return OnScreen(wnd, 5, 5) == kBlue; }));
    EXPECT_EQ(OnScreen(wnd, 50, 5), kRed);
    EXPECT_EQ(OnScreen(wnd, 75, 5), kBlue);
}

TEST(WindowContext, DrawingOnAHiddenWindowIsLostAndHidingForgetsWhatWasDrawn)
{
    for (bool drawWhileHidden : {true, false}) {
        ShownWindow s;
        ASSERT_TRUE(s.exposed);
        if (drawWhileHidden) {
            s.wnd.ShowWindow(SW_HIDE);
            kWays[0].draw(s.wnd, Box(10, 10, 10, 10));
        } else {
            kWays[0].draw(s.wnd, Box(10, 10, 10, 10));
            ASSERT_EQ(OnScreen(s.wnd, 15, 15), kRed);
            s.wnd.ShowWindow(SW_HIDE);
        }
        s.wnd.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.wnd.GetWidget()));
        EXPECT_TRUE(WaitUntil([&] { return OnScreen(s.wnd, 15, 15) == kBlue; })) << drawWhileHidden;
        EXPECT_EQ(PixelOf(Grab(s.wnd), 15, 15), kBlue) << drawWhileHidden;
    }
}

TEST(WindowContext, DrawingLeavesTheChildrenAndTheWindowsAboveAlone)
{
    // The parent draws all over itself; its child and a sibling of the drawing window that lies
    // above it keep their own colours.
    CSolidWnd top(kBlue);
    CSolidWnd drawer(kBlue), child(kYellow), above(kYellow);
    ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 100, 40), nullptr, 0));
    ASSERT_TRUE(drawer.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(0, 0, 80, 40), &top, 1));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(10, 10, 10, 10), &drawer, 2));
    ASSERT_TRUE(above.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(60, 10, 30, 10), &top, 3));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.GetWidget()));
    ASSERT_TRUE(WaitUntil([&] { return OnScreen(top, 15, 15) == kYellow; }));
    kWays[0].draw(drawer, Box(0, 0, 80, 40));
    EXPECT_EQ(OnScreen(drawer, 2, 2), kRed);
    EXPECT_EQ(OnScreen(drawer, 15, 15), kYellow);  // the child
    EXPECT_EQ(OnScreen(drawer, 65, 15), kYellow);  // the sibling above
    EXPECT_EQ(OnScreen(drawer, 65, 30), kRed);
    EXPECT_EQ(OnScreen(top, 95, 30), kBlue);       // outside the drawing window
}
