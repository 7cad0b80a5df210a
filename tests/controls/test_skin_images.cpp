// The skin images: every entry of the program's table is packed into the program with its
// size, the table reader refuses what it cannot read, the two language sets differ, and a label
// is drawn whole or its line refused.
#include "CImage.h"
#include "Resources.h"
#include "SkinPainter.h"
#include "SkinTable.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

std::vector<SkinEntry> ProgramTable()
{
    std::vector<SkinEntry> entries;
    QString error;
    EXPECT_TRUE(ReadSkinTable(QStringLiteral(ORVANE_SOURCE_DIR "/tools/skingen/skins.txt"), entries, &error))
        << error.toStdString();
    return entries;
}

QImage Resource(const SkinEntry& e)
{
    QByteArray bytes;
    if (!LoadResourceData(e.id, e.type.toUtf8().constData(), bytes))
        return QImage();
    return QImage::fromData(bytes);
}

// Reads one table line and draws it; false, with the reason, when either step refuses it.
bool PaintLine(const char* line, SkinEntry* e, QImage* img, QString* error)
{
    return ParseSkinLine(QString::fromUtf8(line), *e, error) && PaintSkin(*e, img, error);
}

}  // namespace

TEST(SkinImages, EveryEntryOfTheProgramsTableIsPackedAtItsSize)
{
    const auto entries = ProgramTable();
    ASSERT_FALSE(entries.empty());
    for (const SkinEntry& e : entries) {
        const QImage img = Resource(e);
        ASSERT_FALSE(img.isNull()) << e.type.toStdString() << " " << e.id;
        EXPECT_EQ(img.size(), e.size) << e.id;
        // Bitmaps are opaque; PNG images and cursors carry alpha.
        EXPECT_EQ(img.hasAlphaChannel(), e.type != QLatin1String("bitmap")) << e.id;
    }
}

TEST(SkinImages, HandCursorCarriesItsHotSpotAndAShape)
{
    QByteArray bytes;
    ASSERT_TRUE(LoadResourceData(213, RT_CURSOR, bytes));
    const QImage img = QImage::fromData(bytes);
    EXPECT_EQ(img.text(QStringLiteral("HotspotX")), QStringLiteral("5"));
    EXPECT_EQ(img.text(QStringLiteral("HotspotY")), QStringLiteral("0"));
    EXPECT_GT(qAlpha(img.pixel(5, 1)), 200);   // the fingertip is at the hot spot
    EXPECT_EQ(qAlpha(img.pixel(31, 0)), 0);    // the corner is clear
}

TEST(SkinImages, ChineseAndEnglishFacesOfTheConnectButtonDiffer)
{
    // Same state and light, different label: 8741 / 8743 linked, 8751 / 8753 not linked.
    for (auto ids : {std::pair<UINT, UINT>{8741, 8743}, {8751, 8753}, {8750, 8752}, {8740, 8742}}) {
        CImage cn, en;
        ASSERT_TRUE(cn.LoadFromResource(ids.first, RT_BITMAP));
        ASSERT_TRUE(en.LoadFromResource(ids.second, RT_BITMAP));
        EXPECT_NE(cn.GetQImage(), en.GetQImage()) << ids.first;
        // The status light sits at the same place in both.
        EXPECT_EQ(cn.GetPixelARGB(9, 14), en.GetPixelARGB(9, 14)) << ids.first;
    }
}

TEST(SkinTable, ReadsOptionsAndRefusesBadLines)
{
    SkinEntry e;
    QString error;
    ASSERT_TRUE(ParseSkinLine(QStringLiteral("Bitmap 8741 92x28 button state=hover text=\"断开 连接\"  # note"), e,
                              &error));
    EXPECT_EQ(e.type, QStringLiteral("bitmap"));
    EXPECT_EQ(e.id, 8741u);
    EXPECT_EQ(e.size, QSize(92, 28));
    EXPECT_EQ(e.style, QStringLiteral("button"));
    EXPECT_EQ(e.Option(QStringLiteral("text")), QStringLiteral("断开 连接"));
    EXPECT_EQ(e.Option(QStringLiteral("state")), QStringLiteral("hover"));

    const char* const bad[] = {
        "menu 5 10x10 button",            // unknown type
        "bitmap 0 10x10 button",          // id 0 is "no picture"
        "bitmap x 10x10 button",
        "bitmap 5 10 button",             // no height
        "bitmap 5 0x10 button",
        "bitmap 5 10x10",                 // no style
        "bitmap 5 10x10 button state",    // option without a value
        "bitmap 5 10x10 button text=\"open",
    };
    for (const char* line : bad) {
        SkinEntry x;
        EXPECT_FALSE(ParseSkinLine(QString::fromUtf8(line), x, &error)) << line;
    }
}

TEST(SkinTable, RefusesAnImageListedTwice)
{
    const QString path = QStringLiteral(ORVANE_BINARY_DIR "/twice.skins.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bitmap 5 10x10 button\n# comment\n\npng 5 10x10 button\nbitmap 5 12x12 button\n");
    f.close();
    std::vector<SkinEntry> entries;
    QString error;
    EXPECT_FALSE(ReadSkinTable(path, entries, &error));
    EXPECT_TRUE(error.contains(QStringLiteral(":5:"))) << error.toStdString();  // png 5 is another image
    QFile::remove(path);
}

// A label is drawn whole: a word too long for its face at the size asked for is drawn smaller,
// with narrower margins where it must ("Wi-Fi Reset" on the 57-pixel button was cut at both
// ends), and a line whose word fits at no readable size is refused rather than drawn cut.
TEST(SkinPainter, LabelsAreDrawnWholeOrTheLineIsRefused)
{
    const struct {
        const char* line;
        bool fits;
    } cases[] = {
        {"bitmap 1 57x20 button state=normal text=\"Wi-Fi Reset\" radius=3 size=11", true},
        {"bitmap 1 57x20 button state=disabled text=\"WiFi复位\" radius=3 size=11", true},
        {"bitmap 1 32x16 button state=normal text=\"CH10\" size=9 radius=2", true},
        {"bitmap 1 24x14 button state=normal text=\"Link\" size=8", true},
        {"bitmap 1 30x14 button state=normal text=\"Wi-Fi Reset\"", false},
        {"bitmap 1 40x12 word text=\"Subwoofer delay\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SkinEntry e;
        QString error;
        QImage img;
        EXPECT_EQ(PaintLine(c.line, &e, &img, &error), c.fits) << error.toStdString();
        if (!c.fits) {
            EXPECT_TRUE(error.contains(QStringLiteral("fit"))) << error.toStdString();
            continue;
        }
        // The label's light pixels keep off the face's border on both sides.
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) > 170 || (e.Option("state") == "disabled" && qGray(img.pixel(x, y)) > 95)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0);
        EXPECT_GE(left, 1);
        EXPECT_LE(right, img.width() - 2);
    }
}

// A line asking for what a painter cannot draw is refused with a reason, never drawn half-way.
TEST(SkinPainter, RefusesWhatItCannotDraw)
{
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"bitmap 1 20x20 button state=normal tint=F5A524 text=\"x\"", "on=1"},
        {"bitmap 1 20x20 button state=normal on=1 tint=orange", "RRGGBB"},
        {"bitmap 1 20x20 button state=normal glyph=star", "glyph"},
        {"bitmap 1 20x20 button state=normal glyph=link text=\"L\"", "text or a glyph"},
        {"bitmap 1 200x100 page", "car"},
        {"bitmap 1 200x100 page well=2,4,100,50", "3 pixels"},
        {"bitmap 1 200x100 page well=10,10,195,50", "fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SkinEntry e;
        QString error;
        QImage img;
        EXPECT_FALSE(PaintLine(c.line, &e, &img, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

// A label that would shrink on one line goes on two where the face has room for them, at a
// size still readable; a face too low for two lines keeps one. The level page's speaker-type
// labels are drawn so, in light ink on their disabled face ("FL Tweeter" was a faint grey
// word of 7 pixels).
TEST(SkinPainter, ALongLabelOnATallFaceGoesOnTwoReadableLines)
{
    const struct {
        const char* line;
        int lines;
    } cases[] = {
        {"bitmap 1 61x42 button state=disabled ink=C4CCD6 radius=2 size=11 text=\"FL Tweeter\"", 2},
        {"bitmap 1 61x42 button state=disabled ink=C4CCD6 radius=2 size=11 text=\"FL Mid+Tw\"", 2},
        {"bitmap 1 61x42 button state=disabled ink=C4CCD6 radius=2 size=11 text=\"L Sub\"", 1},
        {"bitmap 1 57x20 button state=normal text=\"Wi-Fi Reset\" radius=3 size=11", 1},
        {"bitmap 1 72x28 button state=normal text=\"Reset Map\" size=11", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SkinEntry e;
        QString error;
        QImage img;
        ASSERT_TRUE(PaintLine(c.line, &e, &img, &error)) << error.toStdString();
        // Bands of rows holding light label pixels, and the tallest of them.
        int bands = 0, tallest = 0, run = 0;
        for (int y = 0; y < img.height(); ++y) {
            bool inked = false;
            for (int x = 1; x < img.width() - 1; ++x)
                inked = inked || qGray(img.pixel(x, y)) > 150;
            run = inked ? run + 1 : 0;
            bands += run == 1 ? 1 : 0;
            tallest = std::max(tallest, run);
        }
        EXPECT_EQ(bands, c.lines);
        if (c.lines == 2) {
            EXPECT_GE(tallest, 8);  // capitals of at least 8 pixels
        }
    }
    // The program's own labels, both languages: light ink.
    for (UINT id : {4201u, 4207u, 4224u, 4231u, 4254u}) {
        SCOPED_TRACE(id);
        QByteArray bytes;
        ASSERT_TRUE(LoadResourceData(id, RT_BITMAP, bytes));
        const QImage img = QImage::fromData(bytes);
        int light = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                light += qGray(img.pixel(x, y)) > 170 ? 1 : 0;
        EXPECT_GT(light, 20);
    }
}

// The level page's link bars, locked or not, carry a chain in their middle: a bare bar over the
// car read as a part of it.
TEST(SkinImages, LinkBarsCarryTheChain)
{
    for (UINT first : {7330u, 7340u, 7350u, 7360u, 7370u, 7380u, 7390u, 7400u, 7410u, 7420u, 7430u, 7440u})
        for (UINT id = first; id < first + 6; ++id) {
            SCOPED_TRACE(id);
            QByteArray bytes;
            ASSERT_TRUE(LoadResourceData(id, RT_PNG, bytes));
            const QImage img = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
            // Light strokes on an unlocked bar, dark ones on a locked (cyan) bar, in the middle
            // square.
            const bool locked = id - first >= 3;
            const int side = std::min(img.width(), img.height());
            const QRect middle(img.width() / 2 - side / 2, img.height() / 2 - side / 2, side, side);
            int strokes = 0;
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x) {
                    const QRgb p = img.pixel(x, y);
                    strokes += qAlpha(p) == 255 && (locked ? qGray(p) < 60 : qGray(p) > 170) ? 1 : 0;
                }
            EXPECT_GE(strokes, 10);
        }
}
