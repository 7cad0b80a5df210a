// What the grid paints: the preset list's look, the focused and selected cells, grid lines,
// fixed cells raised or sunken, its scroll bars. Writes screens/grid_preset.png and
// screens/grid_scrolled.png.
#include "GridTestKit.h"

#include "CImageList.h"
#include "CWindowDC.h"
#include "ScrollBarLook.h"

#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace GridKit;

namespace {
constexpr COLORREF kPresetLines = 0xFF9933;

// An image list holding one red picture of cx x cy.
bool MakeRedPicture(CImageList& images, int cx, int cy)
{
    std::vector<uint32_t> red(size_t(cx * cy), 0xFFFF0000u);
    CBitmap bmp;
    return bmp.CreateBitmap(cx, cy, 1, 32, red.data()) && images.Create(cx, cy, ILC_COLOR32, 1, 1) &&
           images.Add(&bmp, RGB(0, 0, 0)) == 0;
}

QImage PaintInto(CGridCtrl& g, int cx, int cy)
{
    CDC dc;
    QImage img(cx, cy, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    dc.AttachPainter(&p, QRect(0, 0, cx, cy));
    g.DrawGrid(&dc);
    return img;
}
}  // namespace

TEST(GridPaint, PresetListLook)
{
    const int saved = g_bChinese;
    g_bChinese = 0;
    Fixture f(300, 172);  // the dialog's control: 201 x 92 dialog units
    ConfigureAsPresetList(*f.grid);
    const char* names[] = {"Road trip", "Bass heavy", "Vocal", "Night drive", "Concert hall", "Flat"};
    for (int r = 1; r < 7; ++r) {
        f.grid->SetItemText(r, 0, std::to_string(r).c_str());
        f.grid->SetItemText(r, 1, names[r - 1]);
    }
    f.grid->SetFocusCell(1, 1);
    f.grid->EnsureVisible(1, 0);
    Pump();
    const QImage img = Grab(*f.grid);
    ASSERT_TRUE(img.save(QString::fromStdString(ScreenPath("grid_preset.png"))));

    const int h = f.grid->GetRowHeight(1);
    const int w0 = f.grid->GetColumnWidth(0);
    // Row 1, column 1: selected (editing off turns the focus into a selection).
    EXPECT_EQ(f.grid->GetItemState(1, 1), GVS_SELECTED);
    EXPECT_EQ(PixelOf(img, w0 + 3, h + 2), GetSysColor(COLOR_HIGHLIGHT));
    // Row 2, column 1: plain window background; its bottom line in the grid-line colour.
    EXPECT_EQ(PixelOf(img, w0 + 3, 2 * h + 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelOf(img, w0 + 40, 3 * h - 1), kPresetLines);
    // Column 1 runs on past the window's right edge (262 pixels after column 0).
    CRect client;
    f.grid->GetClientRect(&client);
    EXPECT_GT(w0 + 262, client.right);
    EXPECT_EQ(PixelOf(img, client.right - 1, 2 * h + 2), GetSysColor(COLOR_WINDOW));
    // The rows are taller than the window: the vertical bar shows; scrolled to the end, the
    // grid background shows below the last row.
    EXPECT_GT(f.grid->GetVScrollLimit(), 0);
    f.grid->SendMessage(WM_VSCROLL, SB_BOTTOM);
    Pump();
    const QImage end = Grab(*f.grid);
    EXPECT_EQ(PixelOf(end, 10, client.bottom - 1), GetSysColor(COLOR_BTNSHADOW));
    f.grid->SendMessage(WM_VSCROLL, SB_TOP);
    // The heading of the focus row is sunken (dark top-left edge); other headings raised.
    EXPECT_EQ(PixelOf(img, 3, h), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(PixelOf(img, 3, 2 * h), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelOf(img, 3, 3 * h - 1), GetSysColor(COLOR_3DDKSHADOW));
    g_bChinese = saved;
}

TEST(GridPaint, ScrolledGridWithFocusAndSelection)
{
    Fixture f(320, 200);
    FillPlain(*f.grid, 40, 12, 20, 60);
    CGridCtrl& g = *f.grid;
    for (int i = 0; i < 10; ++i)
        g.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    g.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    g.SetSelectedRange(12, 3, 13, 4);
    g.SetFocusCell(14, 3);
    Pump();
    const QImage img = Grab(g);
    ASSERT_TRUE(img.save(QString::fromStdString(ScreenPath("grid_scrolled.png"))));
    ASSERT_EQ(g.GetFirstScrolledCell(), CCellPos(11, 2));

    CRect sel, foc;
    ASSERT_TRUE(g.GetCellBounds(12, 3, &sel));
    ASSERT_TRUE(g.GetCellBounds(14, 3, &foc));
    EXPECT_EQ(sel, CRect(60 + 60, 20 + 20, 60 + 119, 59));
    EXPECT_EQ(PixelOf(img, sel.left + 2, sel.top + 2), GetSysColor(COLOR_HIGHLIGHT));
    // The focus cell: a black frame on its first pixels, the window colour inside.
    EXPECT_EQ(PixelOf(img, foc.left, foc.top + 5), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(img, foc.left + 5, foc.top), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(img, foc.left + 2, foc.top + 2), GetSysColor(COLOR_WINDOW));
    // Default grid lines.
    EXPECT_EQ(PixelOf(img, foc.right + 30, foc.bottom), RGB(192, 192, 192));
    // The scroll bars are up.
    EXPECT_GT(g.GetVScrollLimit(), 0);
}

TEST(GridPaint, FocusedWinsOverSelectedAndLineModes)
{
    Fixture f(200, 120);
    FillPlain(*f.grid, 4, 3, 20, 50);
    CGridCtrl& g = *f.grid;
    g.SetItemState(1, 1, GVS_FOCUSED | GVS_SELECTED);
    g.SetLineColour(RGB(255, 0, 0));
    struct Case {
        int mode;
        bool horizontal, vertical;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        g.SetLineMode(c.mode);
        const QImage img = PaintInto(g, 200, 120);
        EXPECT_EQ(PixelOf(img, 53, 23), GetSysColor(COLOR_WINDOW)) << c.mode;  // focused, not highlighted
        // Cell (2,2): bottom row of pixels and right column of pixels.
        EXPECT_EQ(PixelOf(img, 120, 59) == RGB(255, 0, 0), c.horizontal) << c.mode;
        EXPECT_EQ(PixelOf(img, 149, 50) == RGB(255, 0, 0), c.vertical) << c.mode;
    }
}

TEST(GridPaint, NothingIsPaintedWhileRedrawIsOff)
{
    Fixture f(200, 120);
    FillPlain(*f.grid, 4, 3);
    f.grid->SetRedraw(FALSE);
    CDC dc;
    QImage img(50, 20, QImage::Format_RGB32);
    QPainter p(&img);
    dc.AttachPainter(&p, QRect(0, 0, 50, 20));
    EXPECT_FALSE(f.grid->PaintCell(&dc, 1, 1, CRect(0, 0, 49, 19)));
    EXPECT_FALSE(f.grid->PaintFixedCell(&dc, 0, 0, CRect(0, 0, 49, 19)));
    EXPECT_FALSE(f.grid->RepaintCell(1, 1));
    f.grid->SetRedraw(TRUE);
    EXPECT_TRUE(f.grid->PaintCell(&dc, 1, 1, CRect(0, 0, 49, 19)));
    EXPECT_FALSE(f.grid->PaintCell(&dc, 9, 1, CRect(0, 0, 49, 19)));
}

TEST(GridPaint, ChineseHeadingsDiffer)
{
    Fixture f(300, 172);
    ConfigureAsPresetList(*f.grid, true);
    Pump();
    const QImage zh = Grab(*f.grid);
    ASSERT_TRUE(zh.save(QString::fromStdString(ScreenPath("grid_preset_zh.png"))));
    f.grid->SetItemText(0, 1, "名字");
    Pump();
    const QImage other = Grab(*f.grid);
    const int h = f.grid->GetRowHeight(0);
    EXPECT_NE(zh.copy(30, 0, 262, h), other.copy(30, 0, 262, h));  // two characters render apart
}

TEST(GridPaint, CellImagesSitLeftOfTheTextAndCountInTheSizes)
{
    EnsureFonts();
    Fixture f(320, 200);
    CGridCtrl& g = *f.grid;
    g.SendMessage(WM_SETFONT, WPARAM(HFONT(g_fontArial16)), FALSE);
    FillPlain(g, 4, 3, 30, 140);
    const int m = g.GetCellMargin();
    ASSERT_GT(m, 0);
    CImageList images;
    ASSERT_TRUE(MakeRedPicture(images, 12, 10));
    g.SetImageList(&images);
    for (int r = 0; r < 4; ++r) {
        g.SetItemText(r, 1, "ab");
        g.SetItemFormat(r, 1, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    g.SetItemImage(0, 1, 0);  // a heading
    g.SetItemImage(1, 1, 0);
    g.SetItemImage(2, 1, 5);  // no such picture: none
    const QImage img = PaintInto(g, 320, 200);
    img.save(QString::fromStdString(ScreenPath("grid_images.png")));

    auto firstDarkColumn = [&](const CRect& rc) {
        for (int x = rc.left; x <= rc.right; ++x)
            for (int y = rc.top + 2; y < rc.bottom - 1; ++y)
                if (qRed(img.pixel(x, y)) < 100 && qGreen(img.pixel(x, y)) < 100)
                    return x;
        return -1;
    };
    struct Case {
        int row;
        int inset;  // the border a heading draws inside its rectangle
        bool image;
    } cases[] = {{0, 1, true}, {1, 0, true}, {2, 0, false}, {3, 0, false}};
    for (const Case& c : cases) {
        CRect rc;
        ASSERT_TRUE(g.GetCellBounds(c.row, 1, &rc));
        const int x = rc.left + c.inset + m, y = rc.top + c.inset;
        EXPECT_EQ(PixelOf(img, x, y) == RGB(255, 0, 0), c.image) << c.row;
        EXPECT_EQ(PixelOf(img, x + 11, y + 9) == RGB(255, 0, 0), c.image) << c.row;
        EXPECT_NE(PixelOf(img, x + 12, y + 4), RGB(255, 0, 0)) << c.row;
        // The text starts after the picture, a pixel and a margin on.
        const int text = firstDarkColumn(CRect(x, rc.top, rc.right, rc.bottom));
        ASSERT_GE(text, 0) << c.row;
        if (c.image) {
            EXPECT_GE(text, x + 13 + m) << c.row;
            EXPECT_LE(text, x + 13 + m + 2) << c.row;
        } else {
            EXPECT_LE(text, x + 2) << c.row;
        }
        CRect textRect;
        ASSERT_TRUE(g.GetCellTextRect(c.row, 1, &textRect));
        EXPECT_EQ(textRect.left, c.image ? rc.left + 13 + m : rc.left) << c.row;
    }
    // Measuring: the picture adds its width and a pixel, and the row is at least as high.
    CClientDC dc(&g);
    const CSize with = g.GetCellExtent(1, 1, &dc), without = g.GetCellExtent(3, 1, &dc);
    EXPECT_EQ(with.cx, without.cx + 13);
    EXPECT_EQ(with.cy, without.cy);  // the text is the taller
    CImageList tallImages;
    ASSERT_TRUE(MakeRedPicture(tallImages, 12, 40));
    g.SetImageList(&tallImages);
    EXPECT_EQ(g.GetCellExtent(1, 1, &dc).cy, 41);
    g.SetImageList(nullptr);
}

// The grid's bars show where it is scrolled, each its own way: the vertical thumb at the start
// of its bar while the first rows show and at its end at the last row, the horizontal one
// likewise with the columns. A click on a bar's arrow moves the grid by a row or a column.
TEST(GridPaint, ItsScrollBarsShowWhereItIsScrolled)
{
    Fixture f(320, 200);
    FillPlain(*f.grid, 40, 12, 20, 60);
    CGridCtrl& g = *f.grid;
    QScrollBar* bars[2] = {nullptr, nullptr};
    for (QScrollBar* b : g.GetWidget()->findChildren<QScrollBar*>())
        bars[b->orientation() == Qt::Horizontal ? SB_HORZ : SB_VERT] = b;
    ASSERT_TRUE(bars[SB_HORZ] && bars[SB_VERT]);
    const struct {
        const char* name;
        UINT message, code;
        bool vertAtEnd, horzAtEnd;
    } steps[] = {
        {"at first", 0, 0, false, false},
        {"to the last row", WM_VSCROLL, SB_BOTTOM, true, false},
        {"to the last column", WM_HSCROLL, SB_RIGHT, true, true},
        {"to the first row", WM_VSCROLL, SB_TOP, false, true},
        {"to the first column", WM_HSCROLL, SB_LEFT, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.message)
            g.SendMessage(step.message, step.code);
        Pump();
        for (int n : {SB_VERT, SB_HORZ}) {
            const bool atEnd = n == SB_VERT ? step.vertAtEnd : step.horzAtEnd;
            EXPECT_EQ(bars[n]->value(), g.GetScrollPosition(n));
            EXPECT_EQ(scrollbarlook::ThumbDrawnAt(*bars[n], true), !atEnd) << (n == SB_VERT ? "vertical" : "horizontal");
            EXPECT_EQ(scrollbarlook::ThumbDrawnAt(*bars[n], false), atEnd) << (n == SB_VERT ? "vertical" : "horizontal");
        }
    }
    const int thick = CWndScrollBars::BarSize();
    QScrollBar& v = *bars[SB_VERT];
    QScrollBar& h = *bars[SB_HORZ];
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(thick / 2, v.height() - thick / 2));
    QTest::mouseClick(&h, Qt::LeftButton, {}, QPoint(h.width() - thick / 2, thick / 2));
    Pump();
    EXPECT_EQ(g.GetScrollPosition(SB_VERT), 20);
    EXPECT_EQ(g.GetScrollPosition(SB_HORZ), 60);
    EXPECT_EQ(g.GetFirstScrolledCell(), CCellPos(2, 2));
}
