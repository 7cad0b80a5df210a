// A part of a picture as 32-bit RGB: the pixels Qt's own conversion gives, band by band on the
// calling thread, never waiting for Qt's thread pool.
#include "Rgb32Copy.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// Every pixel different and some of them translucent, so a band put a row off or converted
// from the wrong place shows.
QImage Pattern(QSize size, QImage::Format format)
{
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgba(x * 7 & 0xff, y * 13 & 0xff, (x ^ y) & 0xff, (x + y) % 3 ? 0xff : 0x80));
    return img.convertToFormat(format);
}

struct CopyCase {
    const char* name;
    QSize size;
    QRect area;
    QImage::Format format;
};

class Rgb32CopyTest : public testing::TestWithParam<CopyCase> {};

TEST_P(Rgb32CopyTest, GivesThePixelsOfQtsOwnConversion)
{
    const CopyCase& c = GetParam();
    const QImage from = Pattern(c.size, c.format);
    const QImage expected = from.copy(c.area).convertToFormat(QImage::Format_RGB32);
    const QImage got = CopyRgb32(from, c.area);
    ASSERT_EQ(got.format(), QImage::Format_RGB32);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Areas, Rgb32CopyTest,
    testing::Values(
        CopyCase{"SmallOneBand", {64, 48}, {5, 3, 40, 30}, QImage::Format_ARGB32_Premultiplied},
        CopyCase{"ManyBandsAndAShortLastOne", {1200, 700}, {13, 17, 1100, 651}, QImage::Format_ARGB32_Premultiplied},
        CopyCase{"ExactlyOneBandHigh", {512, 600}, {0, 0, 512, 255}, QImage::Format_ARGB32_Premultiplied},
        CopyCase{"OneBandAndOneRow", {512, 600}, {0, 0, 512, 256}, QImage::Format_ARGB32_Premultiplied},
        CopyCase{"WiderThanABandARowEach", {140000, 3}, {0, 0, 140000, 3}, QImage::Format_ARGB32_Premultiplied},
        CopyCase{"PartlyOutsideIsBlack", {800, 600}, {-20, 500, 830, 200}, QImage::Format_ARGB32_Premultiplied},
        CopyCase{"StraightAlpha", {900, 400}, {0, 0, 900, 400}, QImage::Format_ARGB32},
        CopyCase{"FewColours", {700, 500}, {10, 10, 600, 400}, QImage::Format_Indexed8},
        CopyCase{"AlreadyRgb32", {700, 500}, {1, 2, 600, 400}, QImage::Format_RGB32}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// Holds one of the pool's threads until released.
class PoolThreadHolder : public QRunnable {
public:
    PoolThreadHolder(QSemaphore& started, QSemaphore& release) : m_started(started), m_release(release) {}
    void run() override
    {
        m_started.release();
        m_release.acquire();
    }

private:
    QSemaphore& m_started;
    QSemaphore& m_release;
};

// With every thread of Qt's pool taken, a copy that Qt would split over the pool still ends:
// it never waits for a thread a busy machine gives late.
TEST(Rgb32Copy, ALargeCopyEndsWhileEveryThreadOfQtsPoolIsTaken)
{
    const QImage from = Pattern({1200, 700}, QImage::Format_ARGB32_Premultiplied);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started, release;
    for (int i = 0; i < threads; ++i)
        pool->start(new PoolThreadHolder(started, release));
    ASSERT_TRUE(started.tryAcquire(threads, 20000)) << "the pool's threads did not all start";
    auto copy = std::async(std::launch::async, [&] { return CopyRgb32(from, from.rect()); });
    // A bound against a hang only: the copy takes milliseconds.
    const bool ended = copy.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.release(threads);
    EXPECT_TRUE(ended) << "the copy waited for the pool";
    pool->waitForDone();
    EXPECT_TRUE(copy.get() == from.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
