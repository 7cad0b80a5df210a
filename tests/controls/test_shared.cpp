// What the skinned controls share: button modes, the hand cursor, the move notice, the scaled
// bitmap copy, the off-screen context and the PNG holders.
#include "ControlTestKit.h"

#include "AppMessages.h"
#include "CButton.h"
#include "CMemDC.h"
#include "CPngBitmap.h"
#include "CWndWidget.h"
#include "Cursor.h"
#include "SkinHabits.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Each row pairs a style with the mode ButtonModeFromStyle must return; the last two rows add
// alignment, notify and tab-stop flags to the type bits and still expect the bare type's mode.
TEST(SkinHabits, ButtonModeComesFromTheTypeBits)
{
    struct Case {
        DWORD style;
        int mode;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, BTN_MODE_PUSH},
        {BS_DEFPUSHBUTTON, BTN_MODE_PUSH},
        {BS_CHECKBOX, BTN_MODE_PUSH},
        {BS_AUTOCHECKBOX, BTN_MODE_CHECK},
        {BS_GROUPBOX, BTN_MODE_CHECK},
        {BS_OWNERDRAW, BTN_MODE_CHECK},
        {BS_AUTORADIOBUTTON, BTN_MODE_RADIO},
        {BS_RADIOBUTTON, BTN_MODE_PUSH},
        {BS_AUTOCHECKBOX | BS_CENTER | BS_NOTIFY | WS_TABSTOP, BTN_MODE_CHECK},
        {BS_AUTORADIOBUTTON | BS_LEFT, BTN_MODE_RADIO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonModeFromStyle(c.style), c.mode) << std::hex << c.style;
}

TEST(SkinHabits, HandCursorIsAPrivateCopyOfCursor213WithItsHotSpot)
{
    // A null argument asks for a new copy; a handle already held is returned unchanged, as checked
    // below.
    const HCURSOR hand = LoadHandCursor(nullptr);
    ASSERT_NE(hand, nullptr);
    CPoint hot;
    ASSERT_TRUE(GetCursorHotSpot(hand, &hot));
    EXPECT_EQ(hot, CPoint(5, 0));
    EXPECT_EQ(QCursorOf(hand).pixmap().size(), QSize(32, 32));
    // A control that holds one keeps it; another control gets its own copy.
    EXPECT_EQ(LoadHandCursor(hand), hand);
    const HCURSOR other = LoadHandCursor(nullptr);
    EXPECT_NE(other, hand);
    // The first destroy succeeds and the second fails, so this handle is gone; the hot-spot read
    // on other then shows the two copies are separate.
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_FALSE(DestroyCursor(hand));
    CPoint again;
    EXPECT_TRUE(GetCursorHotSpot(other, &again));  // the other copy lives on
    DestroyCursor(other);
}

TEST(SkinHabits, MoveNoticeGoesOncePerDistinctPoint)
{
    CStage stage;
    ASSERT_TRUE(stage.Make(0, 0, 100, 60));
    CButton ctl;
    ASSERT_TRUE(ctl.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &stage, 77));
    CPoint last;
    // Forget clears the stage's log, so only the notices sent below are counted.
    stage.Forget();
    // last is updated by each call that sends; repeating (3, 4) sends nothing, and (3, 5) differs
    // so it goes out with flags 0, leaving two notices whose lParam is the control id 77.
    EXPECT_TRUE(SendMoveNotice(&ctl, last, CPoint(3, 4), MK_LBUTTON));
    EXPECT_FALSE(SendMoveNotice(&ctl, last, CPoint(3, 4), MK_LBUTTON));
    EXPECT_TRUE(SendMoveNotice(&ctl, last, CPoint(3, 5), 0));
    const auto notices = stage.All(WM_CTRL_MOUSEMOVE);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].wParam, MK_LBUTTON);
    EXPECT_EQ(notices[0].lParam, 77);
    EXPECT_EQ(notices[1].wParam, WPARAM(0));
}

TEST(SkinHabits, TheParentsAreaUnderAControlIsRepaintedAndAHiddenParentWhole)
{
    CStage stage;
    ASSERT_TRUE(stage.Make(0, 0, 300, 200));
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 290, 190), &stage, 0));
    std::vector<std::unique_ptr<CButton>> controls;
    // Forty 20 x 20 buttons in a 10 x 4 grid: column i % 10 steps 27 pixels from x 5, row i / 10
    // steps 40 pixels from y 5.
    for (int i = 0; i < 40; ++i) {
        controls.push_back(std::make_unique<CButton>());
        const CRect at(5 + (i % 10) * 27, 5 + (i / 10) * 40, 25 + (i % 10) * 27, 25 + (i / 10) * 40);
        ASSERT_TRUE(controls.back()->Create("", WS_CHILD | WS_VISIBLE, at, &page, 100 + i));
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.GetWidget()));
    Pump();
    auto* widget = static_cast<CWndWidget*>(page.GetWidget());
    // Nothing may be pending after the pump, or leftover paint would leak into the regions checked
    // below.
    ASSERT_TRUE(widget->PendingUpdate().isEmpty());
    // Shown: the part under the control, nothing more.
    RepaintParentArea(controls[11].get());
    // Control 11 is column 1, row 1: left 5 + 27 = 32, top 5 + 40 = 45, so a 20 x 20 region at
    // (32, 45) in the page's coordinates.
    EXPECT_EQ(widget->PendingUpdate(), QRegion(32, 45, 20, 20));
    Pump();
    // Hidden: its whole area once, however many controls ask.
    page.ShowWindow(SW_HIDE);
    for (auto& c : controls)
        RepaintParentArea(c.get());
    // The page is 290 - 10 = 280 wide and 190 - 10 = 180 high, so the hidden page's whole client
    // area is pending.
    EXPECT_EQ(widget->PendingUpdate(), QRegion(0, 0, 280, 180));
}

TEST(SkinHabits, StretchBitmapScalesTheWholeSourceIntoANewBitmap)
{
    CBitmap src;
    ASSERT_TRUE(src.LoadBitmap(Faces::kBit[0]));  // 72 x 24
    // 72 x 24 into 36 x 48 halves the width and doubles the height.
    const HBITMAP scaled = StretchBitmap(src, 36, 48);
    ASSERT_NE(scaled, nullptr);
    CBitmap out;
    // Attach gives the new handle to out, which releases it when destroyed.
    ASSERT_TRUE(out.Attach(reinterpret_cast<HGDIOBJ>(scaled)));
    EXPECT_EQ(out.GetSize(), CSize(36, 48));
    EXPECT_EQ(src.GetSize(), CSize(72, 24));  // the source is untouched
    // Corners of the face map onto corners of the copy.
    const QImage& a = *src.GetImage();
    const QImage& b = *out.GetImage();
    // Destination (18, 47) maps back to source column 18 * 2 = 36 and row 47 / 2 = 23.5, taken as
    // 23: the copy's bottom edge shows the source's bottom row.
    EXPECT_EQ(b.pixel(18, 47), a.pixel(36, 23));
    // A zero size or a null source yields no bitmap.
    EXPECT_EQ(StretchBitmap(src, 0, 10), nullptr);
    EXPECT_EQ(StretchBitmap(nullptr, 10, 10), nullptr);
}

namespace {
// A 40 x 30 memory context with its own bitmap selected and filled with one colour, used as the
// target of each context test.
struct Surface {
    CDC dc;
    CBitmap bmp;
    explicit Surface(COLORREF fill)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 40, 30);
        dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, 40, 30, fill);
    }
};
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
}  // namespace

TEST(MemDC, StartsFromTheTargetsPixelsOrItsBackgroundColour)
{
    // Red pixels with a blue background colour tell the two start modes apart: TRUE copies the red
    // in, FALSE starts from blue.
    Surface target(kRed);
    target.dc.SetBkColor(kBlue);
    const CRect area(10, 5, 30, 25);
    {
        CMemDC mem(&target.dc, &area, TRUE);
        EXPECT_EQ(mem.GetPixel(12, 7), kRed);  // the target's coordinates reach the bitmap
        mem.SetPixel(11, 6, kGreen);
        EXPECT_EQ(target.dc.GetPixel(11, 6), kRed);  // nothing shows before the copy
    }
    // Leaving the scope copied the area back: the green pixel arrived, and (12, 7), never drawn,
    // is still red.
    EXPECT_EQ(target.dc.GetPixel(11, 6), kGreen);
    EXPECT_EQ(target.dc.GetPixel(12, 7), kRed);
    {
        CMemDC mem(&target.dc, &area, FALSE);
        EXPECT_EQ(mem.GetPixel(12, 7), kBlue);
    }
    EXPECT_EQ(target.dc.GetPixel(12, 7), kBlue);    // the whole area came back
    EXPECT_EQ(target.dc.GetPixel(9, 7), kRed);      // outside it nothing changed
    // (30, 25) is outside because the area excludes its right and bottom edges.
    EXPECT_EQ(target.dc.GetPixel(30, 25), kRed);
}

TEST(MemDC, CopyBackCopiesOnceAndTheTargetMayGoBeforeTheContext)
{
    auto target = std::make_unique<Surface>(kRed);
    const CRect area(0, 0, 20, 20);
    CMemDC mem(&target->dc, &area, TRUE);
    mem.FillSolidRect(0, 0, 20, 20, kGreen);
    // CopyBack writes the area now; the blue fill after it must not reach the target, which is
    // destroyed before mem.
    mem.CopyBack();
    EXPECT_EQ(target->dc.GetPixel(5, 5), kGreen);
    mem.FillSolidRect(0, 0, 20, 20, kBlue);
    target.reset();  // destroying mem now must not touch the target
}

TEST(MemDC, NullRectangleMeansTheTargetsClipBox)
{
    Surface target(kRed);
    target.dc.IntersectClipRect(4, 4, 14, 9);
    // Without an area the context takes the target's clip box, the rectangle set by
    // IntersectClipRect above.
    CMemDC mem(&target.dc, nullptr, TRUE);
    EXPECT_EQ(mem.GetRect(), CRect(4, 4, 14, 9));
}

TEST(MemDC, OnAPrintingContextDrawsStraightOnIt)
{
    Surface target(kRed);
    // With the printing flag the context draws on the target itself, so nothing is filled with the
    // background colour: (5, 5) stays red.
    target.dc.m_bPrinting = TRUE;
    target.dc.SetBkColor(kBlue);
    const CRect area(0, 0, 10, 10);
    {
        CMemDC mem(&target.dc, &area, TRUE);
        EXPECT_TRUE(mem.IsPrinting());
        mem.SetPixel(3, 3, kGreen);
        EXPECT_EQ(target.dc.GetPixel(3, 3), kGreen);  // already there, no copy needed
    }
    EXPECT_EQ(target.dc.GetPixel(3, 3), kGreen);
    EXPECT_EQ(target.dc.GetPixel(5, 5), kRed);
}

TEST(PngBitmap, LoadsAPictureOrLeavesTheHolderEmpty)
{
    CPngResourceBitmap png;
    ASSERT_TRUE(png.Load(Faces::kPng[0]));
    ASSERT_NE(png.GetBitmap(), nullptr);
    EXPECT_EQ(png.GetBitmap()->GetWidth(), 64);
    EXPECT_EQ(png.GetBitmap()->GetHeight(), 28);
    // A corner of the rounded face is transparent, its middle is not.
    EXPECT_EQ(png.GetBitmap()->GetPixelARGB(0, 0) >> 24, 0u);
    EXPECT_EQ(png.GetBitmap()->GetPixelARGB(32, 14) >> 24, 255u);

    // A failed load drops the picture held before, so each failure leaves GetBitmap null.
    EXPECT_FALSE(png.Load(Faces::kMissing));
    EXPECT_EQ(png.GetBitmap(), nullptr);  // the earlier picture went too
    EXPECT_FALSE(png.Load(Faces::kNotAPicture));
    EXPECT_EQ(png.GetBitmap(), nullptr);
    // A module handle that is not this program's finds no resource.
    EXPECT_FALSE(png.Load(Faces::kPng[0], "PNG", reinterpret_cast<HINSTANCE>(&png)));  // not our module
    EXPECT_TRUE(png.Load(Faces::kPng[0], "png"));  // type names ignore case
}
