// The wheel arithmetic and the title tip's fit rule.
#include "GridTestKit.h"

#include "CTitleTip.h"
#include "CWindowDC.h"

#include <gtest/gtest.h>

using namespace GridKit;

// The table fits count = |delta| × lines / 120, rounded down: 40 × 3 / 120 = 1, 20 × 3 / 120 = 0,
// 360 × 5 / 120 = 15. A lines value of -1 switches to page codes with count = |delta| / 120, so
// 240 gives 2 and 60 gives 0. A negative delta scrolls down.
TEST(GridWheel, StepsPerMovement)
{
    struct Case {
        short delta;
        int lines;
        UINT code;
        int count;
    } cases[] = {
        {-120, 3, SB_LINEDOWN, 3}, {120, 3, SB_LINEUP, 3},  {40, 3, SB_LINEUP, 1},   {-40, 3, SB_LINEDOWN, 1},
        {20, 3, SB_LINEDOWN, 0},   {-120, -1, SB_PAGEDOWN, 1}, {240, -1, SB_PAGEUP, 2}, {60, -1, SB_PAGEDOWN, 0},
        {-360, 5, SB_LINEDOWN, 15},
    };
    for (const auto& c : cases) {
        const CGridCtrl::WheelSteps s = CGridCtrl::WheelScroll(c.delta, c.lines);
        EXPECT_EQ(s.nCount, c.count) << c.delta << " " << c.lines;
        // The direction is checked only when there are steps. A zero-count case such as (20, 3)
        // pins no code.
        if (c.count) {
            EXPECT_EQ(s.nCode, c.code) << c.delta << " " << c.lines;
        }
    }
}

// The settings key is removed first. One notch down then moves the first scrolled row from 1 to 4,
// three rows.
TEST(GridWheel, OneNotchMovesThreeRows)
{
    SettingsStore::DeleteKey("Control Panel\\Desktop");
    Fixture f(320, 200);
    FillPlain(*f.grid, 40, 3, 20, 50);
    QWidget* w = f.grid->GetWidget();
    // An angle delta of (0,-120) is one notch toward the user, sent at (60,60) inside the grid.
    QWheelEvent e(QPointF(60, 60), w->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    Pump();
    EXPECT_EQ(f.grid->GetFirstScrolledCell().row, 4);
}

// The tip shows only when the text is wider than the cell's 100 pixels minus 3 × offset. An offset
// of 5 gives a limit of 85 and an offset of 10 gives 70; text exactly at the limit gets no tip.
TEST(TitleTip, FitRule)
{
    const CRect cell(10, 0, 110, 20);  // 100 wide
    struct Case {
        int textWidth;
        int offset;
        BOOL shows;
    } cases[] = {
        {100, 0, FALSE}, {101, 0, TRUE},  {40, 0, FALSE},
        {85, 5, FALSE},  {86, 5, TRUE},   // the limit is the width minus 3 x offset
        {70, 10, FALSE}, {71, 10, TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTitleTip::NeedsTip(cell, c.textWidth, c.offset), c.shows) << c.textWidth << " " << c.offset;
}

namespace {
// One logged pointer message: its wParam and its point unpacked from lParam.
struct Logged {
    UINT message;
    WPARAM wParam;
    CPoint pt;
};

// A grid window and a pad below it, each keeping the messages it gets; the pad answers the hit
// test with m_nHit when that is set.
template <class Base>
class CLogged : public Base {
public:
    std::vector<Logged> m_log;
    UINT m_nHit = 0;

    // A nonzero m_nHit answers WM_NCHITTEST without reaching the base. Client mouse moves and
    // button messages, and non-client moves and button-downs, are recorded. Every message still
    // goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCHITTEST && m_nHit)
            return m_nHit;
        if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP) ||
            (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDOWN))
            m_log.push_back({message, wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))});
        return Base::WindowProc(message, wParam, lParam);
    }
};

// The grid font on a focused grid with room below it, and the tip shown over cell (50,20)-(100,40).
struct TipOverGrid : Fixture {
    // The pad is a child of the host at (0,122)–(220,140), just below the 200 × 120 grid.
    CLogged<CWnd> pad;
    bool ready = false;

    // Passing a CLogged<CGridCtrl> lets the grid log its pointer messages too. The host is
    // activated and the grid focused. ready records whether both worked, so tests can stop early
    // instead of running without focus.
    TipOverGrid() : Fixture(200, 120, new CLogged<CGridCtrl>)
    {
        EnsureFonts();
        FillPlain(*grid, 3, 3);
        grid->SendMessage(WM_SETFONT, WPARAM(HFONT(g_fontArial16)), TRUE);
        pad.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 122, 220, 140), &host, 9);
        QWidget* top = host.GetWidget();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        ready = QTest::qWaitForWindowActive(top);
        grid->SetFocus();
        ready = ready && CWnd::GetFocus() == grid.get();
    }
    CTitleTip& Tip() { return grid->GetTitleTip(); }
    // The static_cast holds because the constructor created the grid as a CLogged<CGridCtrl>.
    CLogged<CGridCtrl>& Grid() { return static_cast<CLogged<CGridCtrl>&>(*grid); }
    // The text is far wider than the 50-pixel cell, so the fit rule always shows the tip.
    void Show() { Tip().ShowTip(CRect(50, 20, 100, 40), kLongText); }
    static constexpr const char* kLongText = "a text far wider than the fifty pixel cell";
};

// Counts a pixel as text when all three channels are below 96.
bool Dark(QRgb c) { return qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96; }
}  // namespace

// The grid creates the tip hidden. Text "ab" fits, so nothing shows and no capture is taken. The
// long text shows the tip with the capture, and a line scroll hides it and releases the capture.
TEST(TitleTip, GridMakesItHiddenAndShowsItOnlyForLongText)
{
    TipOverGrid f;
    ASSERT_TRUE(f.ready);
    CTitleTip& tip = f.Tip();
    ASSERT_TRUE(tip.m_hWnd);
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.ShowTip(CRect(50, 20, 100, 40), "ab");
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    f.Show();
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), &tip);
    f.grid->SendMessage(WM_VSCROLL, SB_LINEDOWN);  // scrolling hides it
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_NE(CWnd::GetCapture(), &tip);
}

// The tip's width equals the extent of the text, padded with one space on each side, in Arial 16.
// Its height is the cell's 20 pixels.
TEST(TitleTip, TheWholeTextShowsInTheGridsFontOverTheInfoColour)
{
    TipOverGrid f;
    ASSERT_TRUE(f.ready);
    f.Show();
    CTitleTip& tip = f.Tip();
    ASSERT_TRUE(tip.IsWindowVisible());
    // As wide as the text with a space at each side in the grid's font, as high as the cell.
    const CString shown = CString(" ") + TipOverGrid::kLongText + " ";
    CClientDC dc(f.grid.get());
    dc.SelectObject(&g_fontArial16);
    CRect rc;
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), dc.GetTextExtent(shown).cx);
    EXPECT_EQ(rc.Height(), 20);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(tip.GetWidget()));
    QImage shot;
    int dark = 0, firstDark = -1, lastDark = -1;
    // Grabs the tip and counts its dark pixels, keeping the first and last dark column. It returns
    // true once any text shows, so WaitUntil retries until the tip is painted.
    auto look = [&] {
        shot = ScreenOf(tip);
        dark = 0;
        firstDark = lastDark = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (Dark(shot.pixel(x, y))) {
                    ++dark;
                    lastDark = x;
                    if (firstDark < 0)
                        firstDark = x;
                }
        return dark > 0;
    };
    EXPECT_TRUE(WaitUntil(look)) << "no text on the screen";
    shot.save(QString::fromStdString(ScreenPath("title_tip.png")));
    // The tip over its grid, as the whole screen shows them.
    CRect host;
    f.host.GetWindowRect(&host);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, host.left, host.top, std::max(host.Width(), rc.right - host.left + 10), host.Height())
        .save(QString::fromStdString(ScreenPath("title_tip_over_grid.png")));
    // Black text between the two spaces, on the info colour.
    const int space = dc.GetTextExtent(" ").cx;
    // More than 150 dark pixels must lie inside the two padding spaces and span over three
    // quarters of the width. The corners keep COLOR_INFOBK.
    EXPECT_GT(dark, 150);
    EXPECT_GE(firstDark, space);
    EXPECT_LE(lastDark, shot.width() - space);
    EXPECT_GT(lastDark - firstDark, shot.width() * 3 / 4);
    EXPECT_EQ(PixelOf(shot, 1, 1), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(PixelOf(shot, shot.width() - 2, shot.height() - 2), GetSysColor(COLOR_INFOBK));
}

// Each case gets a fresh fixture. The point is converted from host client coordinates to screen
// coordinates, then to the tip's client coordinates. Moves arrive by SendMessage; buttons go
// through PreTranslateMessage, which must report them handled. In every case the tip hides.
TEST(TitleTip, ClicksAndMovesGoToTheWindowUnderThePointer)
{
    enum Target { kGrid, kPad };
    struct Case {
        const char* name;
        UINT message;
        CPoint at;  // host client coordinates
        UINT padHit;
        Target target;
        UINT want;
    } cases[] = {
        {"click on the tip", WM_LBUTTONDOWN, CPoint(60, 30), 0, kGrid, WM_LBUTTONDOWN},
        {"move to the pad", WM_MOUSEMOVE, CPoint(70, 130), 0, kPad, WM_MOUSEMOVE},
        {"right click on the pad", WM_RBUTTONDOWN, CPoint(30, 125), 0, kPad, WM_RBUTTONDOWN},
        {"move to the pad's frame", WM_MOUSEMOVE, CPoint(70, 130), 2, kPad, WM_NCMOUSEMOVE},
        {"middle click on the pad's frame", WM_MBUTTONDOWN, CPoint(70, 130), 2, kPad, WM_NCMBUTTONDOWN},
    };
    for (const Case& c : cases) {
        TipOverGrid f;
        ASSERT_TRUE(f.ready) << c.name;
        // A nonzero padHit makes the pad answer the hit test as a frame. The message must then
        // reach it as the non-client variant, with wParam set to the hit code.
        f.pad.m_nHit = c.padHit;
        f.Show();
        CTitleTip& tip = f.Tip();
        ASSERT_TRUE(tip.IsWindowVisible()) << c.name;
        CPoint screen = c.at;
        f.host.ClientToScreen(&screen);
        CPoint inTip = screen;
        tip.ScreenToClient(&inTip);
        // With the capture every pointer message comes to the tip, in its client coordinates.
        const LPARAM lParam = MAKELPARAM(inTip.x, inTip.y);
        if (c.message == WM_MOUSEMOVE) {
            tip.SendMessage(WM_MOUSEMOVE, MK_SHIFT, lParam);
        } else {
            MSG msg{tip.m_hWnd, c.message, MK_SHIFT, lParam, screen};
            EXPECT_TRUE(tip.PreTranslateMessage(&msg)) << c.name;
        }
        EXPECT_FALSE(tip.IsWindowVisible()) << c.name;
        // Only the grid's log is cleared, after the tip has acted, so what Pump delivers is what
        // gets checked.
        f.Grid().m_log.clear();
        Pump();
        auto& got = c.target == kGrid ? f.Grid().m_log : f.pad.m_log;
        auto& other = c.target == kGrid ? f.pad.m_log : f.Grid().m_log;
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got.front().message, c.want) << c.name;
        EXPECT_TRUE(other.empty()) << c.name;
        CWnd& receiver = c.target == kGrid ? static_cast<CWnd&>(*f.grid) : f.pad;
        CPoint want = screen;
        // Non-client messages carry the screen point. Client messages carry the point in the
        // receiver's client coordinates and keep MK_SHIFT.
        if (c.padHit) {
            EXPECT_EQ(got.front().wParam, WPARAM(c.padHit)) << c.name;
        } else {
            receiver.ScreenToClient(&want);
            EXPECT_EQ(got.front().wParam, WPARAM(MK_SHIFT)) << c.name;
        }
        EXPECT_EQ(got.front().pt, want) << c.name;
    }
}
