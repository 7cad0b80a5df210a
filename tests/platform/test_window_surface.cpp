// The surface of a top-level window made ready as it is shown: sized and in memory before the
// first paint, and that paint still covers all of it, for a window shown again too.
#include "TestWindows.h"

#include <QBackingStore>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

// The store's pixels as the window system gets them (not a fresh rendering of the widget).
const QImage* StoreImage(CWnd& wnd)
{
    QBackingStore* store = wnd.GetWidget()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

// Whether the pages of the image's pixels are in memory.
bool Resident(const QImage& image)
{
    // The pages wholly inside the pixels: a page the pixels share with other memory is that
    // memory's too, and the mapping leaves it as it is (under a sanitizer's allocator the
    // pixels seldom start on a page).
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<uintptr_t>(image.constBits());
    const auto first = (at + page - 1) & ~(page - 1);
    const auto end = (at + uintptr_t(image.sizeInBytes())) & ~(page - 1);
    if (end <= first)
        return false;
    std::vector<unsigned char> in((end - first) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, in.data()) != 0)
        return false;
    for (unsigned char c : in)
        if (!(c & 1))
            return false;
    return true;
}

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
    const QImage* image = StoreImage(wnd);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(300, 200));
    EXPECT_TRUE(Resident(*image));

    ASSERT_TRUE(WaitUntil([&] { return wnd.Count(WM_PAINT) > 0; }));
    image = StoreImage(wnd);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CountNot(*image, qRgb(255, 0, 0)), 0);

    // Hidden, painted blue meanwhile, shown again: the store kept its size, and the window is
    // painted whole once more, in its new colour.
    wnd.ShowWindow(SW_HIDE);
    wnd.m_clr = kBlue;
    const int paints = wnd.Count(WM_PAINT);
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return wnd.Count(WM_PAINT) > paints; }));
    image = StoreImage(wnd);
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
    const QImage* image = StoreImage(parent);
    EXPECT_TRUE(!image || image->size() != QSize(120, 80));
    parent.ShowWindow(SW_SHOW);
    image = StoreImage(parent);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(120, 80));
    ASSERT_TRUE(WaitUntil([&] { return child.Count(WM_PAINT) > 0 && parent.Count(WM_PAINT) > 0; }));
    image = StoreImage(parent);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CountNot(image->copy(10, 10, 30, 20), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(QColor(image->pixel(5, 5)), QColor(Qt::white));
    parent.DestroyWindow();
}
