// Resources by id, images and bitmaps.
#include "TestWindows.h"

#include "CImage.h"
#include "Cursor.h"
#include "GdiData.h"
#include "Platform.h"
#include "Resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr UINT kPng = 60001;           // 4 x 2: left half opaque red, right half blue at alpha 128
constexpr UINT kBitmap = 60002;        // 3 x 3 green with a white centre
constexpr UINT kNotAnImage = 60003;    // bytes that are no image
constexpr UINT kBrokenBitmap = 60004;  // the header of kBitmap and the first bytes of its data
constexpr UINT kMissing = 59999;

struct Surface {
    CDC dc;
    CBitmap bmp;
    Surface(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
};

// Whether a picture has more than 256 colours.
bool HasManyColours(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width() && colours.size() <= 256; ++x)
            colours.insert(line[x] | 0xFF000000u);
    }
    return colours.size() > 256;
}

// The id of the largest bitmap resource (a form's background among the program's skin); with
// bManyColours, the largest of more than 256 colours.
UINT LargestBitmapResource(bool bManyColours = false)
{
    QDirIterator it(QStringLiteral(":/res/bitmap"), QDir::Files);
    UINT largest = 0;
    qint64 largestArea = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        bool isId = false;
        const UINT id = QFileInfo(path).completeBaseName().toUInt(&isId);
        const QSize size = QImageReader(path).size();
        if (isId && id != kBrokenBitmap && qint64(size.width()) * size.height() > largestArea &&
            (!bManyColours || HasManyColours(QImage(path)))) {
            largest = id;
            largestArea = qint64(size.width()) * size.height();
        }
    }
    return largest;
}

}  // namespace

TEST(Resources, MissingIdLoadsNothingAndLeavesTheOutputAlone)
{
    CImage sentinel;
    CImage* out = &sentinel;
    EXPECT_FALSE(LoadImageFromResource(kMissing, "png", out));
    EXPECT_EQ(out, &sentinel);
    EXPECT_FALSE(LoadImageFromResource(kPng, "NOSUCHTYPE", out));
    EXPECT_EQ(out, &sentinel);

    CBitmap bmp;
    EXPECT_FALSE(bmp.LoadBitmap(kMissing));
    EXPECT_EQ(bmp.GetSafeHandle(), nullptr);

    Surface s(8, 8);
    EXPECT_FALSE(s.dc.SelectObject(&bmp));  // nothing to select
    CImage empty;
    EXPECT_FALSE(empty.LoadFromResource(kMissing, RT_PNG));
    EXPECT_FALSE(s.dc.DrawImage(&empty, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(s.dc.GetPixel(x, y), kWhite);
}

TEST(Resources, PngKeepsItsAlphaAndBlendsWhenDrawn)
{
    CImage* img = nullptr;
    ASSERT_TRUE(LoadImageFromResource(kPng, "png", img));  // type names ignore case
    std::unique_ptr<CImage> owned(img);
    EXPECT_EQ(img->GetLastStatus(), CImage::Ok);
    EXPECT_EQ(img->GetWidth(), 4);
    EXPECT_EQ(img->GetHeight(), 2);
    EXPECT_EQ(img->GetPixelARGB(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img->GetPixelARGB(3, 1) >> 24, 128u);

    Surface s(10, 10);
    EXPECT_TRUE(s.dc.DrawImage(img, 2, 3));
    EXPECT_EQ(s.dc.GetPixel(2, 3), RGB(255, 0, 0));
    const COLORREF blended = s.dc.GetPixel(5, 4);
    EXPECT_NEAR(GetRValue(blended), 127, 2);
    EXPECT_NEAR(GetGValue(blended), 127, 2);
    EXPECT_EQ(GetBValue(blended), 255);
    EXPECT_EQ(s.dc.GetPixel(6, 3), kWhite);
    // Scaled to twice the size.
    EXPECT_TRUE(s.dc.DrawImage(img, 0, 6, 8, 4));
    EXPECT_EQ(s.dc.GetPixel(0, 9), RGB(255, 0, 0));
}

TEST(Resources, UndecodableBytesGiveAnImageThatSaysSoAndDrawsNothing)
{
    CImage* img = nullptr;
    ASSERT_TRUE(LoadImageFromResource(kNotAnImage, "PNG", img));
    std::unique_ptr<CImage> owned(img);
    EXPECT_NE(img->GetLastStatus(), CImage::Ok);
    EXPECT_TRUE(img->IsNull());
    Surface s(4, 4);
    EXPECT_FALSE(s.dc.DrawImage(img, 0, 0));
    EXPECT_EQ(s.dc.GetPixel(0, 0), kWhite);
}

// PNG bytes are read by Qt's own PNG reader without Qt looking for the format; any other
// format is still found from the bytes, and bytes that only begin as PNG read as nothing.
TEST(Resources, PicturesDecodeAndTellTheirSizeInEveryFormatQtReads)
{
    QImage src(5, 3, QImage::Format_RGB32);
    src.fill(QColor(200, 40, 0));
    for (const char* format : {"PNG", "BMP", "JPG", "ICO", "PPM"}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!src.save(&buf, format))
            continue;  // no writer for it here
        EXPECT_EQ(EncodedImageSize(bytes), src.size()) << format;
        const QImage got = DecodeImage(bytes.constData(), size_t(bytes.size()));
        ASSERT_FALSE(got.isNull()) << format;
        EXPECT_EQ(got.size(), src.size()) << format;
        const QColor c = got.pixelColor(2, 1);
        EXPECT_NEAR(c.red(), 200, 8) << format;
        EXPECT_NEAR(c.green(), 40, 8) << format;
        CImage img;
        EXPECT_TRUE(img.LoadFromMemory(bytes.constData(), size_t(bytes.size()))) << format;
        EXPECT_EQ(img.GetWidth(), 5) << format;
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(src.save(&buf, "PNG"));
    EXPECT_TRUE(DecodeImage(png.constData(), 20).isNull());  // the header and no more
    EXPECT_TRUE(EncodedImageSize(png.left(20)).isEmpty());
    QByteArray renamed = png;
    renamed[13] = 'X';  // the first chunk is not the header chunk
    EXPECT_TRUE(EncodedImageSize(renamed).isEmpty());
    png.replace(16, 8, QByteArray(8, '\xFF'));  // a size no PNG has
    EXPECT_TRUE(DecodeImage(png.constData(), size_t(png.size())).isNull());
    EXPECT_TRUE(EncodedImageSize(png).isEmpty());
    EXPECT_TRUE(EncodedImageSize(QByteArray("not a picture at all")).isEmpty());
    EXPECT_TRUE(DecodeImage(nullptr, 4).isNull());
}

TEST(Resources, ImageOwnsItsPixels)
{
    QByteArray png;
    {
        QImage src(2, 2, QImage::Format_ARGB32);
        src.fill(QColor(10, 20, 30));
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(src.save(&buf, "PNG"));
    }
    CImage img;
    ASSERT_TRUE(img.LoadFromMemory(png.constData(), size_t(png.size())));
    png.fill('\0');  // the caller's bytes go; the picture must not
    png.clear();
    EXPECT_EQ(img.GetPixelARGB(1, 1), 0xFF0A141Eu);
}

TEST(Resources, BitmapResourceLoadsAndCopies)
{
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(kBitmap));
    // Its size is known at once; the pixels are decoded where it is first used.
    const BitmapData* data = BitmapOf(bmp.GetSafeHandle());
    ASSERT_NE(data, nullptr);
    BITMAP info{};
    ASSERT_TRUE(bmp.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmWidthBytes, 12);
    EXPECT_EQ(bmp.GetSize(), CSize(3, 3));
    EXPECT_FALSE(data->IsDecoded());

    CDC src;
    src.CreateCompatibleDC(nullptr);
    CBitmap* old = src.SelectObject(&bmp);
    EXPECT_TRUE(data->IsDecoded());
    Surface dst(5, 5);
    dst.dc.BitBlt(1, 1, 3, 3, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.dc.GetPixel(1, 1), RGB(0, 200, 0));
    EXPECT_EQ(dst.dc.GetPixel(2, 2), kWhite);
    EXPECT_EQ(dst.dc.GetPixel(0, 0), kWhite);
    src.SelectObject(old);

    EXPECT_FALSE(FindResourcePath(kBitmap, RT_BITMAP).empty());
    EXPECT_TRUE(FindResourcePath(kBitmap, RT_PNG).empty());
}

// Bitmaps of one resource share its decoded pixels; one that is drawn into gets its own, and the
// others keep the resource's picture. The shared pixels go with the last bitmap.
TEST(Resources, BitmapsOfOneResourceShareTheirPixelsUntilOneIsDrawnInto)
{
    {
        CBitmap first, second;
        ASSERT_TRUE(first.LoadBitmap(kBitmap));
        ASSERT_TRUE(second.LoadBitmap(kBitmap));
        EXPECT_EQ(first.GetImage()->constBits(), second.GetImage()->constBits());

        CDC reader;
        reader.CreateCompatibleDC(nullptr);
        CBitmap* old = reader.SelectObject(&second);
        Surface copy(3, 3);
        copy.dc.BitBlt(0, 0, 3, 3, &reader, 0, 0, SRCCOPY);  // only read: still shared
        EXPECT_EQ(first.GetImage()->constBits(), second.GetImage()->constBits());
        reader.FillSolidRect(0, 0, 3, 3, RGB(200, 0, 0));
        reader.SelectObject(old);
        EXPECT_NE(first.GetImage()->constBits(), second.GetImage()->constBits());
        EXPECT_EQ(QColor(second.GetImage()->pixel(0, 0)), QColor(200, 0, 0));
        EXPECT_EQ(QColor(first.GetImage()->pixel(0, 0)), QColor(0, 200, 0));

        // A bitmap loaded later gets the resource's picture, not the drawn one.
        CBitmap third;
        ASSERT_TRUE(third.LoadBitmap(kBitmap));
        EXPECT_EQ(QColor(third.GetImage()->pixel(0, 0)), QColor(0, 200, 0));
        EXPECT_FALSE(SharedResourcePixels(kBitmap).isNull());
    }
    EXPECT_TRUE(SharedResourcePixels(kBitmap).isNull());
}

// A few-colour picture held at one byte a pixel reads, copies and draws as its 32-bit pixels
// would; drawing into one bitmap of it gives that bitmap 32-bit pixels of its own, and the
// others keep the shared one-byte picture.
TEST(Resources, FewColourPictureReadsAndCopiesAsItsPixelsAndCanBeDrawnInto)
{
    const UINT id = LargestBitmapResource();
    ASSERT_NE(id, 0u);
    CBitmap shown, drawn;
    ASSERT_TRUE(shown.LoadBitmap(id));
    ASSERT_TRUE(drawn.LoadBitmap(id));
    ASSERT_EQ(shown.GetImage()->format(), QImage::Format_Indexed8) << "the largest picture has many colours";
    const QImage want = shown.GetImage()->convertToFormat(QImage::Format_RGB32);
    const QSize size = want.size();
    EXPECT_LT(shown.GetImage()->sizeInBytes(), want.sizeInBytes() / 3);

    CDC reader;
    reader.CreateCompatibleDC(nullptr);
    CBitmap* old = reader.SelectObject(&shown);
    Surface copy(size.width(), size.height());
    copy.dc.BitBlt(0, 0, size.width(), size.height(), &reader, 0, 0, SRCCOPY);
    EXPECT_TRUE(copy.bmp.GetImage()->convertToFormat(QImage::Format_RGB32) == want);
    const QPoint probes[] = {{0, 0}, {size.width() / 2, size.height() / 2}, {size.width() - 1, size.height() - 1}};
    for (const QPoint& at : probes)
        EXPECT_EQ(reader.GetPixel(at.x(), at.y()), ColorRefOf(want.pixel(at))) << at.x() << "," << at.y();
    reader.SelectObject(old);

    CDC painter;
    painter.CreateCompatibleDC(nullptr);
    old = painter.SelectObject(&drawn);
    painter.FillSolidRect(10, 10, 4, 4, RGB(201, 7, 99));  // a colour the picture does not have
    EXPECT_EQ(painter.GetPixel(11, 11), RGB(201, 7, 99));
    painter.SelectObject(old);
    EXPECT_EQ(QColor(drawn.GetImage()->pixel(11, 11)), QColor(201, 7, 99));
    EXPECT_EQ(drawn.GetImage()->pixel(0, 0), want.pixel(0, 0));
    EXPECT_EQ(shown.GetImage()->format(), QImage::Format_Indexed8);
    EXPECT_TRUE(shown.GetImage()->convertToFormat(QImage::Format_RGB32) == want);
}

// Images of one resource share its decoded pixels (the type named in either case); one that is
// changed gets its own, and the others and any loaded later keep the resource's picture. The
// watcher hears every load, the shared ones included.
TEST(Resources, ImagesOfOneResourceShareTheirPixelsUntilOneIsChanged)
{
    int asked = 0;
    const ResourceWatcher previous = WatchResources([&asked](UINT nID, const char*) { asked += nID == kPng; });
    CImage first, second;
    ASSERT_TRUE(first.LoadFromResource(kPng, "png"));
    ASSERT_TRUE(second.LoadFromResource(kPng, "PNG"));
    EXPECT_EQ(first.GetQImage().constBits(), second.GetQImage().constBits());
    const QImage original = first.GetQImage().copy();
    second.RotateFlip(4);  // mirrored: pixels of its own
    EXPECT_NE(first.GetQImage().constBits(), second.GetQImage().constBits());
    EXPECT_EQ(first.GetQImage(), original);
    EXPECT_EQ(second.GetQImage(), original.mirrored(true, false));
    CImage third;
    ASSERT_TRUE(third.LoadFromResource(kPng, "png"));
    EXPECT_EQ(third.GetQImage().constBits(), first.GetQImage().constBits());
    // Loading anew lets go of the shared pixels; the others keep them.
    EXPECT_FALSE(first.LoadFromResource(kMissing, RT_PNG));
    EXPECT_TRUE(first.IsNull());
    EXPECT_EQ(third.GetQImage(), original);
    WatchResources(previous);
    EXPECT_EQ(asked, 3);
}

// Decoding ahead on a thread of its own gives the pixels of decoding in place; a bitmap may go
// while its decoding is still under way; a broken picture decoded ahead has no pixels either.
TEST(Resources, BitmapDecodedAheadIsThePictureDecodedInPlace)
{
    const UINT largest = LargestBitmapResource();
    ASSERT_NE(largest, 0u);
    for (UINT id : {largest, kBitmap}) {
        CBitmap inPlace, ahead;
        ASSERT_TRUE(inPlace.LoadBitmap(id));
        const QImage want = inPlace.GetImage()->copy();
        inPlace.DeleteObject();  // nothing shared: the second decodes on its own
        ASSERT_TRUE(ahead.LoadBitmap(id));
        ahead.DecodeAhead();
        const QImage* got = ahead.GetImage();
        ASSERT_NE(got, nullptr) << id;
        EXPECT_TRUE(*got == want) << id;
        ahead.DecodeAhead();  // decoded already: nothing
        EXPECT_TRUE(*ahead.GetImage() == want) << id;
    }
    {
        CBitmap gone;
        ASSERT_TRUE(gone.LoadBitmap(largest));
        gone.DecodeAhead();
    }  // goes at once, decoding or not
    CBitmap broken;
    ASSERT_TRUE(broken.LoadBitmap(kBrokenBitmap));
    broken.DecodeAhead();
    EXPECT_TRUE(broken.GetImage()->isNull());
}

// While a CDecodeLoadsAhead lives, a bitmap loaded from a resource starts decoding at once, and
// the bitmaps of one resource loaded before it is decoded share one decoding and its pixels.
TEST(Resources, LoadsInADecodeAheadScopeStartDecodingAndShareOneDecodingPerResource)
{
    const UINT largest = LargestBitmapResource();
    ASSERT_NE(largest, 0u);
    {
        CBitmap plain;
        ASSERT_TRUE(plain.LoadBitmap(largest));
        EXPECT_FALSE(BitmapOf(plain.GetSafeHandle())->IsDecodingAhead());
    }
    CBitmap first, second, third;
    {
        CDecodeLoadsAhead scope;
        ASSERT_TRUE(first.LoadBitmap(largest));
        ASSERT_TRUE(second.LoadBitmap(largest));
        ASSERT_TRUE(third.LoadBitmap(kBitmap));
    }
    for (const CBitmap* b : {&first, &second, &third})
        EXPECT_TRUE(BitmapOf(b->GetSafeHandle())->IsDecodingAhead());
    CBitmap after;
    ASSERT_TRUE(after.LoadBitmap(kBitmap));
    EXPECT_FALSE(BitmapOf(after.GetSafeHandle())->IsDecodingAhead());  // the scope has ended
    const QImage want = first.GetImage()->copy();
    ASSERT_FALSE(want.isNull());
    // One decoding for both: the second takes the pixels the first took.
    EXPECT_EQ(second.GetImage()->constBits(), first.GetImage()->constBits());
    EXPECT_TRUE(*second.GetImage() == want);
    EXPECT_FALSE(third.GetImage()->isNull());
}

// A resource image knows its size at its load and decodes meanwhile; its pixels are those of a
// decoding in place. Images of one resource loaded before it is decoded share one decoding, and
// each gets the pixels, whichever takes them first and goes first.
TEST(Resources, ResourceImagesDecodeAheadAndEachGetsThePixelsOfTheirOneDecoding)
{
    QByteArray bytes;
    ASSERT_TRUE(LoadResourceData(kPng, "PNG", bytes));
    CImage inPlace;
    ASSERT_TRUE(inPlace.LoadFromMemory(bytes.constData(), size_t(bytes.size())));
    const QImage want = inPlace.GetQImage().copy();
    ASSERT_FALSE(want.isNull());
    for (int firstGoesFirst : {1, 0}) {
        SCOPED_TRACE(firstGoesFirst);
        auto first = std::make_unique<CImage>();
        auto second = std::make_unique<CImage>();
        ASSERT_TRUE(first->LoadFromResource(kPng, "PNG"));
        ASSERT_TRUE(second->LoadFromResource(kPng, "png"));
        EXPECT_EQ(first->GetLastStatus(), CImage::Ok);
        EXPECT_EQ(first->GetWidth(), want.width());
        EXPECT_EQ(second->GetHeight(), want.height());
        EXPECT_FALSE(second->IsNull());
        CImage& taker = firstGoesFirst ? *first : *second;
        EXPECT_TRUE(taker.GetQImage() == want);
        const uchar* bits = taker.GetQImage().constBits();
        (firstGoesFirst ? first : second).reset();  // the one that took them goes
        CImage& other = firstGoesFirst ? *second : *first;
        EXPECT_TRUE(other.GetQImage() == want);
        EXPECT_EQ(other.GetQImage().constBits(), bits);  // shared, not decoded again
    }
}

TEST(Resources, BitmapWhoseDataBreaksAfterItsHeaderHasNoPixelsAndDrawsNoneOfThem)
{
    // Only the header is read at the load, so the load succeeds; the picture is empty.
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(kBrokenBitmap));
    EXPECT_EQ(bmp.GetSize(), CSize(3, 3));
    const QImage* pixels = bmp.GetImage();
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(pixels->isNull());

    CDC src;
    src.CreateCompatibleDC(nullptr);
    CBitmap* old = src.SelectObject(&bmp);
    src.FillSolidRect(0, 0, 3, 3, RGB(0, 200, 0));  // nothing to draw on
    Surface dst(5, 5);
    dst.dc.BitBlt(1, 1, 3, 3, &src, 0, 0, SRCCOPY);
    EXPECT_NE(dst.dc.GetPixel(2, 2), RGB(0, 200, 0));
    src.SelectObject(old);
}

// A change of language lets the large decoded pictures go (a form's background of the language
// no longer shown would stay for the run): the bitmap keeps its size and decodes its picture
// again, to the pixel, where it is next used; the shared pixels go with the last holder. A
// large picture drawn into, or selected into a device context at the time, keeps its pixels,
// and so does a small one.
TEST(Resources, LanguageChangeLetsLargePicturesGoAndTheyDecodeAgainWhenUsed)
{
    const UINT largest = LargestBitmapResource(true);
    ASSERT_NE(largest, 0u);
    const auto decoded = [](const CBitmap& bmp) {
        const BitmapData* d = BitmapOf(bmp.GetSafeHandle());
        return d && d->IsDecoded();
    };
    CBitmap shown, drawn, selected, small;
    for (CBitmap* bmp : {&shown, &drawn, &selected, &small})
        ASSERT_TRUE(bmp->LoadBitmap(bmp == &small ? kBitmap : largest));
    const QImage want = shown.GetImage()->copy();
    ASSERT_GE(want.sizeInBytes(), qsizetype(1) << 20) << "no large picture among the resources";
    const CSize size = shown.GetSize();
    ASSERT_FALSE(small.GetImage()->isNull());
    {
        CDC painter;
        painter.CreateCompatibleDC(nullptr);
        CBitmap* old = painter.SelectObject(&drawn);
        painter.FillSolidRect(0, 0, 4, 4, RGB(200, 0, 0));
        painter.SelectObject(old);
    }
    CDC holder;
    holder.CreateCompatibleDC(nullptr);
    CBitmap* held = holder.SelectObject(&selected);
    // A large few-colour picture, held at one byte a pixel, goes too.
    CBitmap few;
    ASSERT_TRUE(few.LoadBitmap(LargestBitmapResource()));
    const QImage fewWant = few.GetImage()->copy();

    SetQtTextsChinese(true);
    EXPECT_FALSE(decoded(few));
    EXPECT_TRUE(*few.GetImage() == fewWant);
    EXPECT_FALSE(decoded(shown));
    EXPECT_EQ(shown.GetSize(), size);
    EXPECT_TRUE(decoded(drawn));
    EXPECT_EQ(QColor(drawn.GetImage()->pixel(0, 0)), QColor(200, 0, 0));
    EXPECT_TRUE(decoded(selected));
    EXPECT_TRUE(decoded(small));
    ASSERT_NE(shown.GetImage(), nullptr);
    EXPECT_TRUE(*shown.GetImage() == want);

    // Only one holder left: the decoded pixels themselves go.
    holder.SelectObject(held);
    drawn.DeleteObject();
    selected.DeleteObject();
    SetQtTextsChinese(false);
    EXPECT_FALSE(decoded(shown));
    EXPECT_TRUE(SharedResourcePixels(largest).isNull());
    EXPECT_TRUE(*shown.GetImage() == want);
}

// The program's skin is compiled into the window layer: every bitmap of it, decoded where it is
// first used, is the picture decoded at once, to the pixel, and its size was right before.
TEST(Resources, EverySkinBitmapDecodedOnFirstUseIsItsPicture)
{
    int count = 0;
    int fewColours = 0;
    qsizetype largest = 0;
    QDirIterator it(QStringLiteral(":/res/bitmap"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        bool isId = false;
        const UINT id = QFileInfo(path).completeBaseName().toUInt(&isId);
        if (!isId || id == kBrokenBitmap)
            continue;
        QImage want;
        ASSERT_TRUE(want.load(path)) << id;
        want = want.convertToFormat(QImage::Format_RGB32);
        CBitmap bmp;
        ASSERT_TRUE(bmp.LoadBitmap(id)) << id;
        EXPECT_EQ(bmp.GetSize(), CSize(want.width(), want.height())) << id;
        const QImage* got = bmp.GetImage();
        ASSERT_NE(got, nullptr) << id;
        // A large picture of at most 256 colours is held at one byte a pixel, any other at 32 bits.
        const bool few = want.sizeInBytes() >= qsizetype(1) << 20 && !HasManyColours(want);
        ASSERT_EQ(got->format(), few ? QImage::Format_Indexed8 : QImage::Format_RGB32) << id;
        EXPECT_TRUE(got->convertToFormat(QImage::Format_RGB32) == want) << id;
        largest = std::max(largest, want.sizeInBytes());
        fewColours += few ? 1 : 0;
        ++count;
    }
    EXPECT_GT(count, 1);
    // The main window's background is one of those.
    EXPECT_GE(fewColours, 1);
    // A form's background is among them: the pictures given memory of their own are covered.
    EXPECT_GE(largest, qsizetype(1) << 20);
}

// The watcher hears every id asked for, found or not, also when a cache answers (a bitmap whose
// pixels another bitmap of the same resource holds, a cursor loaded before): the tests that
// record which pictures the windows load must not miss one a cache served.
TEST(Resources, TheWatcherHearsEveryIdAskedForAlsoWhenACacheAnswers)
{
    std::map<std::pair<std::string, UINT>, int> asked;
    const ResourceWatcher previous =
        WatchResources([&asked](UINT nID, const char* lpType) { ++asked[{lpType, nID}]; });
    CBitmap first, second, missing;
    ASSERT_TRUE(first.LoadBitmap(kBitmap));
    ASSERT_NE(first.GetImage(), nullptr);  // decoded: the next load takes the shared pixels
    ASSERT_FALSE(SharedResourcePixels(kBitmap).isNull());
    ASSERT_TRUE(second.LoadBitmap(kBitmap));
    EXPECT_FALSE(missing.LoadBitmap(64999));
    const HCURSOR hand = LoadCursor(AfxGetResourceHandle(), 213);
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), 213), hand);  // from the cache
    WatchResources(previous);
    EXPECT_EQ((asked[{RT_BITMAP, kBitmap}]), 2);
    EXPECT_EQ((asked[{RT_BITMAP, 64999}]), 1);
    EXPECT_EQ((asked[{RT_CURSOR, 213}]), 2);
}
