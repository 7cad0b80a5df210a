// Fresh picture memory mapped in at once: a picture's pages and a new window's surface are
// resident before anything draws on them.
#include "TestWindows.h"

#include "FreshPixels.h"
#include "WindowStore.h"

#include <QBackingStore>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

// Untouched memory of its own, as a new picture's is.
struct FreshMemory {
    explicit FreshMemory(size_t n) : size(n)
    {
        p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~FreshMemory()
    {
        if (p != MAP_FAILED)
            munmap(p, size);
    }
    size_t size;
    void* p;
};

}  // namespace

TEST(FreshPixels, APictureIsMappedInWholeAndASmallOneIsLeftAlone)
{
    if (!KernelMapsPagesIn())
        GTEST_SKIP() << "the kernel does not map pages in on request";
    struct Case {
        int width, height;
        bool mapped;
    };
    for (const Case c : {Case{512, 512, true}, Case{64, 64, false}}) {
        SCOPED_TRACE(c.width);
        FreshMemory mem(size_t(c.width) * size_t(c.height) * 4);
        ASSERT_NE(mem.p, MAP_FAILED);
        QImage img(static_cast<uchar*>(mem.p), c.width, c.height, c.width * 4, QImage::Format_RGB32);
        size_t pages = 0;
        ASSERT_EQ(ResidentPages(img.constBits(), size_t(img.sizeInBytes()), &pages), 0u);
        ASSERT_GT(pages, 0u);
        MapPixelsIn(img);
        EXPECT_EQ(ResidentPages(img.constBits(), size_t(img.sizeInBytes()), &pages), c.mapped ? pages : 0u);
    }
}

TEST(FreshPixels, APictureDrawnAlreadyKeepsItsPixels)
{
    // Mapping in never touches what is there, on any kernel; nor does it fail on no picture.
    QImage img(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    const QImage before = img.copy();
    MapPixelsIn(img);
    EXPECT_EQ(img, before);
    MapPixelsIn(QImage());
}

TEST(FreshPixels, AWindowsSurfaceIsMadeAtItsSizeAndMappedInWhenItIsShown)
{
    if (!KernelMapsPagesIn())
        GTEST_SKIP() << "the kernel does not map pages in on request";
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "s", WS_POPUP, Box(0, 0, 640, 400), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    // Shown, not painted yet: the paint waits for the event loop.
    EXPECT_EQ(wnd.Count(WM_PAINT), 0);
    QBackingStore* store = wnd.GetWidget()->backingStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->size(), QSize(640, 400));
    const QImage* surface = StoreImageOf(wnd.GetWidget());
    ASSERT_NE(surface, nullptr);
    ASSERT_GE(surface->width(), 640);
    size_t pages = 0;
    const size_t resident = ResidentPages(surface->constBits(), size_t(surface->sizeInBytes()), &pages);
    EXPECT_EQ(resident, pages);
}
