// The surface of a top-level window made ready as it is shown: sized and in memory before the
// first paint, and that paint still covers all of it, for a window shown again too. A window
// just shown can put its first frame out before the caller goes on.
#include "TestWindows.h"
#include "WindowStore.h"
#include "WindowSurface.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>

#include <cstddef>

namespace {

int CountNot(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) != (colour | 0xFF000000u) ? 1 : 0;
    return n;
}

}  // namespace

TEST(WindowSurface, AShownTopLevelHasItsWholeSurfaceBeforeThePaintAndThePaintCoversIt)
{
    CSolidWnd wnd(kRed);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "s", WS_POPUP, Box(0, 0, 300, 200), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    // Before any event has run: nothing has painted yet.
    ASSERT_EQ(wnd.Count(WM_PAINT), 0);
    const QImage* image = StoreImageOf(wnd.GetWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(300, 200));
    size_t pages = 0;
    const size_t resident = ResidentPages(image->constBits(), size_t(image->sizeInBytes()), &pages);
    EXPECT_GT(pages, 0u);
    if (KernelMapsPagesIn()) {  // elsewhere the paint faults the pages in as before
        EXPECT_EQ(resident, pages);
    }

    ASSERT_TRUE(WaitUntil([&] { return wnd.Count(WM_PAINT) > 0; }));
    image = StoreImageOf(wnd.GetWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CountNot(*image, qRgb(255, 0, 0)), 0);

    // Hidden, painted blue meanwhile, shown again: the store kept its size, and the window is
    // painted whole once more, in its new colour.
    wnd.ShowWindow(SW_HIDE);
    wnd.m_clr = kBlue;
    const int paints = wnd.Count(WM_PAINT);
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return wnd.Count(WM_PAINT) > paints; }));
    image = StoreImageOf(wnd.GetWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CountNot(*image, qRgb(0, 0, 255)), 0);
    wnd.DestroyWindow();
}

TEST(WindowSurface, AChildWindowLeavesItsTopLevelsSurfaceAlone)
{
    CSolidWnd parent(kWhite);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, Box(0, 0, 120, 80), nullptr, 0));
    CSolidWnd child(kRed);
    ASSERT_TRUE(child.CreateEx(0, nullptr, "c", WS_CHILD, Box(10, 10, 30, 20), &parent, 0));
    child.ShowWindow(SW_SHOW);  // its top-level is still hidden: no surface for anyone yet
    const QImage* image = StoreImageOf(parent.GetWidget());
    EXPECT_TRUE(!image || image->size() != QSize(120, 80));
    parent.ShowWindow(SW_SHOW);
    image = StoreImageOf(parent.GetWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(120, 80));
    ASSERT_TRUE(WaitUntil([&] { return child.Count(WM_PAINT) > 0 && parent.Count(WM_PAINT) > 0; }));
    image = StoreImageOf(parent.GetWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CountNot(image->copy(10, 10, 30, 20), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(QColor(image->pixel(5, 5)), QColor(Qt::white));
    parent.DestroyWindow();
}

