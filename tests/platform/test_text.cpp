// Fonts and text.
#include "TestWindows.h"

#include "GdiData.h"
#include "GdiGlobals.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {


struct TextSurface {
    CDC dc;
    CBitmap bmp;
    int w, h;
    TextSurface(int width, int height) : w(width), h(height)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, kWhite);
        dc.SetBkMode(TRANSPARENT);
    }
    const QImage& Image() const { return *bmp.GetImage(); }
    // Bounding box of the pixels that are not white; empty when none.
    CRect Ink() const
    {
        CRect box(w, h, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (dc.GetPixel(x, y) != kWhite) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.IsRectEmpty() ? CRect() : box;
    }
    int InkCount() const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += dc.GetPixel(x, y) != kWhite ? 1 : 0;
        return n;
    }
};

CFont& SimSun16()
{
    static bool made = false;
    if (!made) {
        CreateSharedGdiObjects();
        made = true;
    }
    return g_fontListSimSun16;
}

}  // namespace

TEST(Text, DifferentChineseCharactersRenderDifferently)
{
    // Without a Chinese font every character becomes the same empty box.
    const char* chars[] = {"中", "文", "高", "低"};
    std::vector<QImage> pictures;
    for (const char* c : chars) {
        TextSurface s(24, 24);
        s.dc.SelectObject(&SimSun16());
        s.dc.TextOut(2, 2, c);
        EXPECT_GT(s.InkCount(), 20) << c;
        pictures.push_back(s.Image().copy());
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << chars[i] << " and " << chars[j] << " look the same";
}

TEST(Text, LatinFontsShowChineseToo)
{
    CFont arial;
    arial.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    TextSurface a(24, 24), b(24, 24);
    a.dc.SelectObject(&arial);
    b.dc.SelectObject(&arial);
    a.dc.TextOut(2, 2, "中");
    b.dc.TextOut(2, 2, "文");
    EXPECT_GT(a.InkCount(), 20);
    EXPECT_NE(a.Image(), b.Image());
}

struct HeightCase {
    int lfHeight;
    int minCell;
    int maxCell;
};

void PrintTo(const HeightCase& c, std::ostream* os) { *os << "lfHeight " << c.lfHeight; }

class FontHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(FontHeights, CellHeightFollowsTheRequest)
{
    const HeightCase& c = GetParam();
    CFont f;
    ASSERT_TRUE(f.CreateFont(c.lfHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    TextSurface s(4, 4);
    s.dc.SelectObject(&f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(s.dc.GetTextMetrics(&tm));
    EXPECT_GE(tm.tmHeight, c.minCell);
    EXPECT_LE(tm.tmHeight, c.maxCell);
    EXPECT_EQ(s.dc.GetTextExtent("Ag").cy, tm.tmHeight);
}

// Positive: the cell never exceeds the request and misses it by little. Negative: the em is
// the request, so the cell is taller.
INSTANTIATE_TEST_SUITE_P(Heights, FontHeights,
                         ::testing::Values(HeightCase{12, 10, 12}, HeightCase{14, 12, 14}, HeightCase{16, 14, 16},
                                           HeightCase{108, 104, 108}, HeightCase{-16, 17, 22}),
                         [](const ::testing::TestParamInfo<HeightCase>& i) {
                             return (i.param.lfHeight < 0 ? "Em" : "Cell") + std::to_string(std::abs(i.param.lfHeight));
                         });

// A cell height takes the largest pixel size whose line still fits it: one size more would
// overflow the cell. Faces and weights apart, since each line grows with the size at its own rate.
TEST(Text, CellHeightTakesTheLargestSizeThatFits)
{
    TextSurface s(4, 4);
    const auto metrics = [&s](int height, int weight, const char* face) {
        CFont f;
        EXPECT_TRUE(f.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, face));
        s.dc.SelectObject(&f);
        TEXTMETRIC tm{};
        EXPECT_TRUE(s.dc.GetTextMetrics(&tm));
        s.dc.SelectStockObject(SYSTEM_FONT);
        return tm;
    };
    for (const char* face : {"Arial", "宋体", "System"})
        for (int weight : {FW_NORMAL, FW_BOLD})
            for (int cell : {9, 12, 14, 16, 17, 20, 27, 40, 108}) {
                const TEXTMETRIC tm = metrics(cell, weight, face);
                const int em = tm.tmHeight - tm.tmInternalLeading;
                EXPECT_LE(tm.tmHeight, cell) << face << " " << weight << " " << cell;
                EXPECT_GT(metrics(-(em + 1), weight, face).tmHeight, cell) << face << " " << weight << " " << cell;
            }
}

TEST(Text, NarrowedFontKeepsItsHeightAndTakesThePartOfTheWidthAskedFor)
{
    CFont base;
    ASSERT_TRUE(base.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    TextSurface s(4, 4);
    s.dc.SelectObject(&base);
    const CSize full = s.dc.GetTextExtent("20000 28.85");
    for (int pct : {100, 90, 75, 50}) {
        CFont narrow;
        ASSERT_TRUE(narrow.CreateNarrowed(base, pct)) << pct;
        s.dc.SelectObject(&narrow);
        const CSize got = s.dc.GetTextExtent("20000 28.85");
        EXPECT_EQ(got.cy, full.cy) << pct;
        EXPECT_NEAR(got.cx, full.cx * pct / 100, 2) << pct;
        LOGFONT a{}, b{};
        base.GetLogFont(&a);
        narrow.GetLogFont(&b);
        EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
        EXPECT_EQ(a.lfHeight, b.lfHeight);
    }
    CFont none, bad;
    EXPECT_FALSE(bad.CreateNarrowed(base, 0));
    EXPECT_FALSE(bad.CreateNarrowed(base, 101));
    EXPECT_FALSE(bad.CreateNarrowed(none, 80));
    EXPECT_EQ(bad.GetSafeHandle(), nullptr);
}

// A font is worked out at its first use: one narrowed before its base was ever drawn with must
// still take the base's face and height, and two fonts made alike measure alike whichever is
// used first.
TEST(Text, FontsNotYetDrawnWithNarrowAndMeasureAsTheirRequest)
{
    CFont base, twin;
    ASSERT_TRUE(base.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    ASSERT_TRUE(twin.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    CFont narrow;
    ASSERT_TRUE(narrow.CreateNarrowed(base, 50));
    TextSurface s(4, 4);
    s.dc.SelectObject(&narrow);
    const CSize half = s.dc.GetTextExtent("20000 28.85");
    s.dc.SelectObject(&twin);
    const CSize full = s.dc.GetTextExtent("20000 28.85");
    s.dc.SelectObject(&base);
    EXPECT_EQ(s.dc.GetTextExtent("20000 28.85"), full);
    EXPECT_GE(full.cy, 14);
    EXPECT_LE(full.cy, 16);
    EXPECT_EQ(half.cy, full.cy);
    EXPECT_NEAR(half.cx, full.cx / 2, 2);
}

// A text is fitted to its room by the widest whole percent, from its own proportion of the room
// down, at which it fits; what fits, cannot be helped, or has no room keeps the font itself.
// Fonts made alike share every narrowing: each is one font for the run, whoever asks.
TEST(Text, FitFontNarrowsToTheWidestPercentThatFitsAndSharesTheNarrowing)
{
    CFont base, twin;
    ASSERT_TRUE(base.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    ASSERT_TRUE(twin.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"));
    TextSurface s(4, 4);
    const auto width = [&s](CFont* font, const CString& text) {
        s.dc.SelectObject(font);
        return s.dc.GetTextExtent(text).cx;
    };
    struct Case {
        const char* text;
        int shortBy;  // the room is the text's width less this
    };
    const Case cases[] = {{"2.515", 5}, {"1600", 2}, {"20000", 8}, {"8000", 1}, {"-12.5 dB", 9}};
    for (const Case& c : cases) {
        const int full = width(&base, c.text);
        const int room = full - c.shortBy;
        CFont* fit = FitFont(&base, c.text, room, 50);
        ASSERT_NE(fit, nullptr) << c.text;
        ASSERT_NE(fit, &base) << c.text;
        EXPECT_LE(width(fit, c.text), room) << c.text;
        // No wider percent from the proportion down fits: the narrowing went no further than needed.
        LOGFONT a{}, b{};
        base.GetLogFont(&a);
        fit->GetLogFont(&b);
        EXPECT_EQ(a.lfHeight, b.lfHeight) << c.text;
        for (int pct = 100 * room / full; pct > 0; --pct) {
            CFont narrow;
            ASSERT_TRUE(narrow.CreateNarrowed(base, pct));
            if (width(&narrow, c.text) <= room) {
                EXPECT_EQ(width(fit, c.text), width(&narrow, c.text)) << c.text << " " << pct;
                break;
            }
        }
        // Asked again, by the same font or one made alike: the very same narrowed font.
        EXPECT_EQ(FitFont(&base, c.text, room, 50), fit) << c.text;
        EXPECT_EQ(FitFont(&twin, c.text, room, 50), fit) << c.text;
    }
    // Fields of one kind narrow alike: another value as wide (digits are all one width) takes
    // the same font.
    ASSERT_EQ(width(&base, "20000"), width(&base, "16000"));
    EXPECT_EQ(FitFont(&base, "16000", width(&base, "16000") - 8, 50),
              FitFont(&base, "20000", width(&base, "20000") - 8, 50));
    // Kept as it is: a text that fits, a room of nothing, a narrowing past the narrowest allowed.
    EXPECT_EQ(FitFont(&base, "1", 40, 50), &base);
    EXPECT_EQ(FitFont(&base, "20000", 0, 50), &base);
    EXPECT_EQ(FitFont(&base, "20000", width(&base, "20000") / 3, 50), &base);
    EXPECT_EQ(FitFont(nullptr, "20000", 10, 50), nullptr);
}

// A face this system lacks is left out of the faces a font asks Qt for (each one Qt cannot find
// costs it a search of the system's fallbacks), and the text looks the same: Latin and Chinese
// are drawn from the same faces as with the whole list.
TEST(Text, FacesTheSystemLacksAreNotAskedForAndTextLooksTheSame)
{
    // A family several foundries make is listed as "Family [Foundry]" and asked for by its name.
    QStringList installed;
    std::string byFoundries;
    for (const QString& listed : QFontDatabase::families()) {
        const qsizetype bracket = listed.lastIndexOf(QLatin1String(" ["));
        installed << (listed.endsWith(QLatin1Char(']')) && bracket > 0 ? listed.left(bracket) : listed);
        if (installed.last() != listed && byFoundries.empty())
            byFoundries = installed.last().toStdString();
    }
    const auto has = [&installed](const QString& f) { return installed.contains(f, Qt::CaseInsensitive); };
    int withFace = 0, without = 0;
    std::vector<std::string> faces = {"Arial", "System", "Tahoma", "NoSuchFaceAnywhere", "DejaVu Sans"};
    if (!byFoundries.empty())
        faces.push_back(byFoundries);  // kept, although no family is listed by that name alone
    for (const std::string& faceName : faces) {
        const char* face = faceName.c_str();
        LOGFONT lf{};
        lf.lfHeight = -13;
        snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
        const QFont font = QFontFromLogFont(lf);
        ASSERT_FALSE(font.families().isEmpty()) << face;
        for (const QString& f : font.families())
            EXPECT_TRUE(has(f)) << face << ": " << f.toStdString();
        if (has(face)) {
            ++withFace;
            EXPECT_EQ(font.families().first().toLower(), QString(face).toLower()) << face;
        } else {
            ++without;
        }
        // The whole list, as asked, draws the same pixels.
        QFont asked = font;
        asked.setFamilies(QStringList{QString::fromUtf8(face)} + font.families());
        const QString text = QString::fromUtf8("Ag 20000 数据 ±°");
        QImage a(160, 24, QImage::Format_RGB32), b(160, 24, QImage::Format_RGB32);
        for (auto [image, f] : {std::pair<QImage*, const QFont*>{&a, &font}, {&b, &asked}}) {
            image->fill(Qt::white);
            QPainter p(image);
            p.setFont(*f);
            p.setPen(Qt::black);
            p.drawText(2, 18, text);
        }
        EXPECT_TRUE(a == b) << face;
    }
    // Both kinds were seen: a face the system has, and one it lacks.
    EXPECT_GT(withFace, 0);
    EXPECT_GT(without, 0);
}

TEST(Text, WeightAbove900IsDrawnHeaviest)
{
    CreateSharedGdiObjects();
    LOGFONT lf{};
    ASSERT_TRUE(g_fontArialHeavy16.GetLogFont(&lf));
    EXPECT_EQ(lf.lfWeight, 1200);
    TextSurface normal(120, 24), heavy(120, 24);
    normal.dc.SelectObject(&g_fontArial16);
    heavy.dc.SelectObject(&g_fontArialHeavy16);
    normal.dc.TextOut(2, 2, "Weight 1200");
    heavy.dc.TextOut(2, 2, "Weight 1200");
    EXPECT_GT(heavy.InkCount(), normal.InkCount() * 11 / 10);
}

TEST(Text, DrawTextPlacesAndMeasures)
{
    CFont f;
    f.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");

    TextSurface centered(100, 40);
    centered.dc.SelectObject(&f);
    CRect r(0, 0, 100, 40);
    centered.dc.DrawText("Hi", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CRect ink = centered.Ink();
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 4);

    TextSurface right(100, 20);
    right.dc.SelectObject(&f);
    CRect rr(0, 0, 100, 20);
    right.dc.DrawText("Hi", &rr, DT_RIGHT | DT_SINGLELINE);
    EXPECT_GE(right.Ink().right, 96);

    TextSurface m(10, 10);
    m.dc.SelectObject(&f);
    const CSize extent = m.dc.GetTextExtent("Hello world");
    CRect calc(5, 5, 6, 6);
    const int hOne = m.dc.DrawText("Hello world", &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc, CRect(5, 5, 5 + extent.cx, 5 + extent.cy));
    EXPECT_EQ(hOne, extent.cy);
    EXPECT_EQ(m.Ink(), CRect());  // measuring draws nothing

    CRect wrapped(0, 0, extent.cx * 2 / 3, 0);
    const int hWrap = m.dc.DrawText("Hello world", &wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(hWrap, 2 * extent.cy);
    EXPECT_LE(wrapped.Width(), extent.cx * 2 / 3);
}

// The height DrawText measures for several lines holds all that it draws of them, whatever the
// script: Chinese in a Latin face comes from a taller font, and its lines are drawn further
// apart than the face's cell. Latin lines stay one cell each.
TEST(Text, MeasuredLinesHoldWhatIsDrawnInEitherScript)
{
    CFont f;
    f.CreatePointFont(90, "Arial");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Latin", "A device was found that lacks edits:\nmade while unlinked.\nYES: save them.\nNO: the edits are lost.\n"
                  "Cancel: keep the edits."},
        {"Chinese", "已找到设备, 设备中没有屏幕上的修改:\n未连接时所做的, 或连接中断时未送达的。\n是: 先将修改保存为电脑上场景文件。\n"
                    "否: 使用设备的数值, 修改将丢失。\n取消: 保留修改并断开连接。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextSurface s(400, 200);
        s.dc.SelectObject(&f);
        const UINT fmt = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
        CRect measured(0, 0, 400, 0);
        s.dc.DrawText(c.text, &measured, fmt | DT_CALCRECT);
        CRect drawn(0, 0, 400, 200);
        s.dc.DrawText(c.text, &drawn, fmt);
        const CRect ink = s.Ink();
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_LE(ink.bottom, measured.bottom) << "drawn below the measured height";
        EXPECT_GE(measured.Height(), 5 * s.dc.GetTextExtent("Ag").cy);
        if (c.name[0] == 'L') {
            EXPECT_EQ(measured.Height(), 5 * s.dc.GetTextExtent("Ag").cy);
        }
    }
}

TEST(Text, OpaqueModeFillsTheTextBackground)
{
    for (int mode : {OPAQUE, TRANSPARENT}) {
        TextSurface s(60, 30);
        s.dc.SetBkMode(mode);
        s.dc.SetBkColor(RGB(0, 255, 0));
        s.dc.SetTextColor(RGB(255, 0, 0));
        s.dc.TextOut(5, 5, "  ");  // blanks: only the background can show
        EXPECT_EQ(s.dc.GetPixel(6, 8), mode == OPAQUE ? RGB(0, 255, 0) : kWhite) << mode;
    }
}

TEST(Text, DrawTextUsesTheTextColour)
{
    TextSurface s(60, 30);
    s.dc.SelectObject(&SimSun16());
    s.dc.SetTextColor(RGB(255, 0, 0));
    CRect r(0, 0, 60, 30);
    s.dc.DrawText("中文", &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
    bool red = false;
    for (int y = 0; y < 30 && !red; ++y)
        for (int x = 0; x < 60 && !red; ++x)
            red = s.dc.GetPixel(x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
}
