// Buttons and statics of the window layer: clicks and their notices, check boxes and radio
// groups, owner drawing reflected to the control, the colour message, and static text.
#include "TestWindows.h"

#include "CButton.h"
#include "CStatic.h"
#include "WinApi.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the wParam of each WM_COMMAND the parent logged, in arrival order. Each value holds the
// control id in the low word and the notice code in the high word, so tests compare it against
// MAKEWPARAM(id, code).
std::vector<WPARAM> Commands(const CRecordingWnd& parent)
{
    std::vector<WPARAM> out;
    for (const auto& m : parent.m_log)
        if (m.message == WM_COMMAND)
            out.push_back(m.wParam);
    return out;
}

// Draws itself red through the reflected WM_DRAWITEM and answers the colour message.
class COwnerButton : public CButton {
public:
    // Copies of each DRAWITEMSTRUCT passed to DrawItem, taken by value because the pointer is only
    // lent for the call. The last entry describes the most recent paint.
    std::vector<DRAWITEMSTRUCT> m_draws;
    int m_nColourAsks = 0;
    // Fills the whole item rectangle, so any pixel inside the button shows whether the reflected
    // draw ran.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_draws.push_back(*lpDIS);
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, RGB(255, 0, 0));
    }
    HBRUSH CtlColor(CDC*, UINT nCtlColor) override
    {
        // The colour request a button makes must carry the button type, not the static or dialog
        // one.
        EXPECT_EQ(nCtlColor, CTLCOLOR_BTN);
        ++m_nColourAsks;
        return nullptr;  // leave it to the parent
    }
};

// Paints itself blue. For static controls it hands out a green brush with yellow,
// transparent-background text while m_bGiveBrush is set; clearing the flag lets the default answer
// through.
class CBrushParent : public CSolidWnd {
public:
    CBrushParent() : CSolidWnd(RGB(0, 0, 255)) { m_brush.CreateSolidBrush(RGB(0, 128, 0)); }
    CBrush m_brush;
    bool m_bGiveBrush = true;

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        // The base answer is taken first so it can be returned unchanged for other control types
        // and once the brush is withdrawn.
        HBRUSH b = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        if (nCtlColor == CTLCOLOR_STATIC && m_bGiveBrush) {
            pDC->SetTextColor(RGB(255, 255, 0));
            // Without TRANSPARENT the text would paint its own background behind each letter
            // instead of leaving the returned brush visible.
            pDC->SetBkMode(TRANSPARENT);
            return m_brush;
        }
        return b;
    }
};

// Scans every pixel and stops at the first exact match. Used for the text colour, whose exact
// position depends on the font.
bool HasColour(const QImage& img, COLORREF clr)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelOf(img, x, y) == clr)
                return true;
    return false;
}

}  // namespace

// A press pushes the button and captures the pointer. Dragging off clears the pushed state but
// keeps the capture. Releasing off the button sends no notice and frees the capture. A full click
// then sends BN_CLICKED for id 7 and takes the focus, and BM_CLICK adds a second notice.
TEST(Button, ClickNoticeOnlyWhenReleasedOverTheButton)
{
    CRecordingWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 200, 60), nullptr, 0));
    CButton b;
    ASSERT_TRUE(b.Create("OK", WS_CHILD | WS_VISIBLE, Box(10, 10, 60, 24), &top, 7));
    Mouse(b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(b.GetState() & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(CWnd::GetCapture(), &b);
    Mouse(b, QEvent::MouseMove, QPoint(100, 5), Qt::LeftButton);
    EXPECT_EQ(b.GetState() & BST_PUSHED, 0u);  // pointer off the button: not pushed
    Mouse(b, QEvent::MouseButtonRelease, QPoint(100, 5));
    EXPECT_TRUE(Commands(top).empty());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    mouse::ClickAt(b, CPoint(5, 5));
    EXPECT_EQ(Commands(top), std::vector<WPARAM>{MAKEWPARAM(7, BN_CLICKED)});
    EXPECT_EQ(CWnd::GetFocus(), &b);
    b.SendMessage(BM_CLICK);
    EXPECT_EQ(Commands(top).size(), 2u);
}

namespace {
// Greys a window when it loses the focus, as a page greys a button that no longer applies once
// a field has read what was typed.
class CGreysOnLeave : public CWnd {
public:
    // The window to disable when this one loses the focus; while null, nothing is greyed.
    CWnd* m_pGrey = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // This runs during the focus change that a press elsewhere causes, before the pressed
        // window handles the press itself.
        if (message == WM_KILLFOCUS && m_pGrey)
            m_pGrey->EnableWindow(FALSE);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace

// A press whose focus change greys the button (or the panel it lies on) presses nothing: a
// disabled window never hears the release, and held for it the pointer would reach no window
// at all. Nothing is left pushed, nothing holds the pointer, and the next click works.
TEST(Button, APressThatGreysTheButtonLeavesNothingHeld)
{
    // Runs twice: once greying the button itself, once greying the panel it lies on, which
    // disables the button only through its parent.
    for (bool greyPanel : {false, true}) {
        SCOPED_TRACE(greyPanel ? "its panel greyed" : "the button greyed");
        CRecordingWnd top;
        ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 300, 60), nullptr, 0));
        CRecordingWnd panel;
        ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(0, 0, 150, 60), &top, 1));
        CButton pressed, other;
        ASSERT_TRUE(pressed.Create("Apply", WS_CHILD | WS_VISIBLE, Box(10, 10, 60, 24), &panel, 7));
        ASSERT_TRUE(other.Create("Close", WS_CHILD | WS_VISIBLE, Box(200, 10, 60, 24), &top, 8));
        CGreysOnLeave field;
        ASSERT_TRUE(field.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(160, 40, 30, 12), &top, 9));
        // The cast gives both arms of the conditional the common type CWnd*, since &panel and
        // &pressed are pointers to different derived classes.
        field.m_pGrey = greyPanel ? static_cast<CWnd*>(&panel) : &pressed;
        // The field must hold the focus before the press, so the press moves the focus away and
        // WM_KILLFOCUS fires.
        field.SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), &field);

        Mouse(pressed, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        // In the panel case this is false as well, because a Qt widget reports itself disabled
        // when an ancestor is disabled.
        EXPECT_FALSE(pressed.GetWidget()->isEnabled());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(pressed.GetState() & BST_PUSHED, 0u);
        Mouse(pressed, QEvent::MouseButtonRelease, QPoint(5, 5));
        mouse::ClickAt(other, CPoint(5, 5));
        // The greyed button's parent is the panel, so any BN_CLICKED for id 7 would be logged
        // there.
        EXPECT_EQ(Commands(panel).size(), 0u);
        EXPECT_EQ(Commands(top), std::vector<WPARAM>{MAKEWPARAM(8, BN_CLICKED)});
        EXPECT_EQ(CWnd::GetCapture(), nullptr);

        // Nor does any other window inside a greyed one take the pointer.
        CWnd inside;
        // Created while the panel is still enabled. Once the panel is greyed, SetCapture returns
        // the previous capture (none) and takes nothing.
        ASSERT_TRUE(inside.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(80, 10, 20, 20), &panel, 10));
        panel.EnableWindow(FALSE);
        EXPECT_EQ(inside.SetCapture(), nullptr);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

TEST(Button, AutoCheckBoxTogglesAndRadioButtonsShareTheirGroup)
{
    CRecordingWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 300, 60), nullptr, 0));
    CButton check, r1, r2, r3, other;
    // r1 opens a group with WS_GROUP, and r2 and r3 join it. The next WS_GROUP, on other, starts a
    // separate group, so clicking r3 clears r1 but leaves other checked.
    ASSERT_TRUE(check.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, Box(0, 0, 50, 20), &top, 1));
    ASSERT_TRUE(r1.Create("1", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, Box(60, 0, 50, 20), &top, 2));
    ASSERT_TRUE(r2.Create("2", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, Box(120, 0, 50, 20), &top, 3));
    ASSERT_TRUE(r3.Create("3", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, Box(180, 0, 50, 20), &top, 4));
    ASSERT_TRUE(other.Create("o", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, Box(240, 0, 50, 20), &top, 5));
    mouse::ClickAt(check, CPoint(3, 3));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    mouse::ClickAt(check, CPoint(3, 3));
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    other.SetCheck(BST_CHECKED);
    mouse::ClickAt(r1, CPoint(3, 3));
    mouse::ClickAt(r3, CPoint(3, 3));
    EXPECT_EQ(r1.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(r3.GetCheck(), BST_CHECKED);
    EXPECT_EQ(other.GetCheck(), BST_CHECKED);  // another group
    // A plain push button keeps no check.
    CButton push;
    // Created with no BS_ type, which makes it a plain push button.
    ASSERT_TRUE(push.Create("p", WS_CHILD, Box(0, 30, 50, 20), &top, 6));
    push.SetCheck(BST_CHECKED);
    EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);
}

TEST(Button, OwnerDrawnButtonIsDrawnThroughItsParentAndAsksForItsColours)
{
    CRecordingWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 100, 60), nullptr, 0));
    COwnerButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Box(10, 10, 40, 20), &top, 9));
    // Grabbing the parent paints the owner-drawn child too. Top-level point (20,20) lies inside
    // the button's box (10,10)–(50,30).
    const QImage img = Grab(top);
    EXPECT_EQ(PixelOf(img, 20, 20), RGB(255, 0, 0));
    ASSERT_FALSE(b.m_draws.empty());
    EXPECT_GT(b.m_nColourAsks, 0);
    const DRAWITEMSTRUCT& d = b.m_draws.back();
    EXPECT_EQ(d.CtlType, ODT_BUTTON);
    EXPECT_EQ(d.CtlID, 9u);
    EXPECT_EQ(d.hwndItem, b.GetSafeHwnd());
    // rcItem is in the button's own client coordinates, so it starts at the origin with the
    // button's 40×20 size.
    EXPECT_EQ(d.rcItem, CRect(0, 0, 40, 20));
    // Both the draw message and the colour message pass through the parent's window procedure
    // before reaching the button.
    EXPECT_NE(top.Last(WM_DRAWITEM), nullptr);
    EXPECT_NE(top.Last(WM_CTLCOLORBTN), nullptr);
    b.EnableWindow(FALSE);
    // Repaints after disabling, so the latest draw record carries the disabled state.
    Grab(top);
    EXPECT_TRUE(b.m_draws.back().itemState & ODS_DISABLED);
}

TEST(Static, TextInTheParentsColoursAndClickNoticesWithNotify)
{
    CBrushParent top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 200, 60), nullptr, 0));
    CStatic label, notify;
    ASSERT_TRUE(label.Create("WWWW", WS_CHILD | WS_VISIBLE, Box(0, 0, 100, 20), &top, 1));
    ASSERT_TRUE(notify.Create("x", WS_CHILD | WS_VISIBLE | SS_NOTIFY, Box(0, 30, 100, 20), &top, 2));
    QImage img = Grab(top).copy(0, 0, 100, 20);
    // (99,19) is the label's bottom-right corner.
    EXPECT_EQ(PixelOf(img, 99, 19), RGB(0, 128, 0));  // the parent's brush
    EXPECT_TRUE(HasColour(img, RGB(255, 255, 0)));     // and its text colour
    top.m_bGiveBrush = false;
    // Invalidating forces the next grab to ask the parent for colours again, now without a brush.
    label.Invalidate();
    img = Grab(top).copy(0, 0, 100, 20);
    EXPECT_EQ(PixelOf(img, 99, 19), RGB(0, 0, 255));  // no brush: the parent shows

    mouse::ClickAt(notify, CPoint(3, 3));
    // After the single click, the double-click event must add only STN_DBLCLK, giving exactly two
    // notices for id 2.
    Mouse(notify, QEvent::MouseButtonDblClick, QPoint(3, 3), Qt::LeftButton);
    const auto cmds = Commands(top);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], MAKEWPARAM(2, STN_CLICKED));
    EXPECT_EQ(cmds[1], MAKEWPARAM(2, STN_DBLCLK));
    // Without SS_NOTIFY the pointer passes through to the parent.
    EXPECT_TRUE(label.GetWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // With SS_NOTIFY the static keeps mouse events, which is what lets it report STN_CLICKED and
    // STN_DBLCLK.
    EXPECT_FALSE(notify.GetWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(Static, BitmapStyleShowsItsBitmap)
{
    CSolidWnd top(RGB(0, 0, 255));
    ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, Box(0, 0, 60, 40), nullptr, 0));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 10, 10);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 10, 10, RGB(0, 255, 0));
    // The old bitmap is put back so bmp is no longer selected into the memory DC when the static
    // takes it.
    dc.SelectObject(old);
    CStatic pic;
    ASSERT_TRUE(pic.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, Box(0, 0, 30, 30), &top, 1));
    pic.SetBitmap(bmp);
    const QImage img = Grab(top);
    // SS_CENTERIMAGE centres the 10×10 bitmap in the 30×30 static, covering 10–19 on each axis. So
    // (15,15) shows green and (2,2) shows the parent's blue.
    EXPECT_EQ(PixelOf(img, 15, 15), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(img, 2, 2), RGB(0, 0, 255));
}

TEST(DrawTextEllipsis, PathAndWordEllipsisShortenALongLine)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 300, 20);
    dc.SelectObject(&bmp);
    // Without clipping, only the shortened text stays inside its 60 pixels.
    auto inkRight = [&](UINT flags) {
        dc.FillSolidRect(0, 0, 300, 20, RGB(255, 255, 255));
        CRect r(0, 0, 60, 20);
        dc.DrawText("abcdefghijklmnopqrstuvwxyz0123456789", &r, DT_SINGLELINE | DT_NOCLIP | flags);
        int right = 0;
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 20; ++y)
                if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                    right = x;
        return right;
    };
    // With no ellipsis flag and DT_NOCLIP, the full line runs past the rectangle's right edge.
    EXPECT_GT(inkRight(0), 60);
    EXPECT_LT(inkRight(DT_WORD_ELLIPSIS), 60);
    EXPECT_LT(inkRight(DT_PATH_ELLIPSIS), 60);
}
