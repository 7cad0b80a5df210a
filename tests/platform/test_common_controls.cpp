// The common controls of the window layer: WM_NOTIFY and its reflection, the up-down control,
// the tab control, the progress bar and the header; the edit's modified flag, key state during
// a modifier's own key-down, and the device capabilities.
#include "TestWindows.h"

#include "CEdit.h"
#include "CHeaderCtrl.h"
#include "CProgressCtrl.h"
#include "CSpinButtonCtrl.h"
#include "CTabCtrl.h"
#include "WinApi.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <thread>

namespace {

// One recorded WM_NOTIFY. For UDN_DELTAPOS it holds the position before the step and the proposed
// delta; other codes leave both at zero.
struct Heard {
    UINT code;
    int pos;
    int delta;
};

// Records the notices and scroll messages; refuses up-down steps and tab changes when told to.
class CNoticeWnd : public CRecordingWnd {
public:
    std::vector<Heard> m_notices;
    std::vector<std::pair<UINT, int>> m_scrolls;  // code, position
    // Written to *pResult for every notice. A nonzero value refuses an up-down step or a tab
    // change.
    LRESULT m_nAnswer = 0;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        // The lParam of WM_NOTIFY begins with an NMHDR. It is read as NMUPDOWN only once the code
        // shows it is an up-down notice.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        Heard h{hdr->code, 0, 0};
        if (hdr->code == UDN_DELTAPOS) {
            const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
            h.pos = nm->iPos;
            h.delta = nm->iDelta;
        }
        m_notices.push_back(h);
        *pResult = m_nAnswer;
        // TRUE marks the notice handled, so the value in *pResult is the answer.
        return TRUE;
    }
    // The cast reads the position as a signed 16-bit value.
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd*) override { m_scrolls.emplace_back(nSBCode, short(nPos)); }
};

// A control that answers its own notices (reflection).
class CSelfSpin : public CSpinButtonCtrl {
public:
    int m_nSeen = 0;
    // Handles the reflected notice itself and returns TRUE, so the parent never sees it. Because
    // iDelta is scaled before the step, a single arrow click moves 10.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_NOTIFY) {
            ++m_nSeen;
            reinterpret_cast<NMUPDOWN*>(lParam)->iDelta *= 10;  // a handler may change the step
            *pResult = 0;
            return TRUE;
        }
        return CSpinButtonCtrl::OnChildNotify(message, wParam, lParam, pResult);
    }
};


class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is activated and awaited until exposed, so synthetic clicks and keys reach
        // the controls.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, Box(0, 0, 400, 200), nullptr, 0));
        QWidget* w = top.GetWidget();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    CNoticeWnd top;
};

}  // namespace

TEST_F(CommonControlsTest, UpDownAsksTheParentThenStepsWithinItsRange)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, Box(10, 10, 16, 24), &top, 7));
    spin.SetRange32(0, 3);
    spin.SetPos32(2);
    // From 2 in range 0–3, the upper arrow asks the parent with pos 2 and delta 1, then moves to
    // 3.
    mouse::ClickAt(spin, CPoint(8, 4));  // the upper arrow
    EXPECT_EQ(spin.GetPos32(), 3);
    // At the top it still asks the parent, which is why three notices are logged for three clicks.
    mouse::ClickAt(spin, CPoint(8, 4));  // held at the top
    EXPECT_EQ(spin.GetPos32(), 3);
    mouse::ClickAt(spin, CPoint(8, 20));
    EXPECT_EQ(spin.GetPos32(), 2);
    ASSERT_EQ(top.m_notices.size(), 3u);
    EXPECT_EQ(top.m_notices[0].code, UDN_DELTAPOS);
    EXPECT_EQ(top.m_notices[0].pos, 2);
    EXPECT_EQ(top.m_notices[0].delta, 1);
    EXPECT_EQ(top.m_notices[2].delta, -1);
    // Each accepted step scrolls to the position; each release ends the scroll.
    EXPECT_EQ(top.m_scrolls.front(), (std::pair<UINT, int>{SB_THUMBPOSITION, 3}));
    EXPECT_EQ(top.m_scrolls.back(), (std::pair<UINT, int>{SB_ENDSCROLL, 2}));
    // A nonzero answer refuses the step.
    top.m_nAnswer = 1;
    mouse::ClickAt(spin, CPoint(8, 20));
    // The parent answered 1, so the downward step is refused and the position stays at 2.
    EXPECT_EQ(spin.GetPos32(), 2);
}

TEST_F(CommonControlsTest, UpDownWrapsShowsItsBuddyAndFollowsTheWheel)
{
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, Box(40, 10, 60, 20), &top, 8));
    CSpinButtonCtrl spin;
    // UDS_WRAP makes a step past 3 land on 0. UDS_SETBUDDYINT writes each new position into the
    // buddy edit.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT, Box(10, 10, 16, 24), &top, 7));
    spin.SetBuddy(&buddy);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    spin.SetRange32(0, 3);
    spin.SetPos32(3);
    mouse::ClickAt(spin, CPoint(8, 4));
    EXPECT_EQ(spin.GetPos32(), 0);
    EXPECT_EQ(buddy.GetWindowText(), "0");
    // An angle delta of −240 is two notches of 120 downward: 0 wraps to 3, then steps to 2.
    QWheelEvent wheel(QPointF(4, 4), spin.GetWidget()->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(spin.GetWidget(), &wheel);
    EXPECT_EQ(spin.GetPos32(), 2);  // two notches down from 0, wrapping round
    // An inverted range: the upper arrow still moves towards the upper end.
    spin.SetRange32(10, 0);
    // With the range given as 10..0, the upper end is 0, so the upper arrow proposes delta −1 and
    // moves 5 to 4.
    spin.SetPos32(5);
    mouse::ClickAt(spin, CPoint(8, 4));
    EXPECT_EQ(spin.GetPos32(), 4);
    EXPECT_EQ(top.m_notices.back().delta, -1);
}

// With UDS_ARROWKEYS, Up and Down from the buddy step a hidden control as its arrows would;
// without the style, other keys, or disabled, nothing moves.
TEST_F(CommonControlsTest, ArrowKeysStepAnUpDownWithThatStyle)
{
    struct Case {
        DWORD style;
        bool enabled;
        UINT key;
        BOOL taken;
        int pos;
    };
    // Only Up and Down with UDS_ARROWKEYS on an enabled control step, moving 5 to 6 or 4. Every
    // other row leaves 5 and reports the key as not taken.
    const Case cases[] = {
        {UDS_ARROWKEYS, true, VK_UP, TRUE, 6},   {UDS_ARROWKEYS, true, VK_DOWN, TRUE, 4},
        {UDS_ARROWKEYS, true, VK_LEFT, FALSE, 5}, {UDS_ARROWKEYS, true, VK_RIGHT, FALSE, 5},
        {0, true, VK_UP, FALSE, 5},              {UDS_ARROWKEYS, false, VK_UP, FALSE, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.enabled << " " << c.key);
        // Created without WS_VISIBLE, so the key path must work on a control nobody can see.
        CSpinButtonCtrl spin;  // hidden, as the pages make them
        ASSERT_TRUE(spin.Create(WS_CHILD | c.style, Box(10, 10, 16, 24), &top, 7));
        spin.SetRange32(0, 9);
        spin.SetPos32(5);
        spin.EnableWindow(c.enabled);
        top.m_notices.clear();
        EXPECT_EQ(spin.StepByArrowKey(c.key), c.taken);
        EXPECT_EQ(spin.GetPos32(), c.pos);
        // A step asks the parent first, as an arrow does.
        EXPECT_EQ(top.m_notices.size(), c.taken ? 1u : 0u);
    }
}

TEST_F(CommonControlsTest, NoticesGoToTheControlFirst)
{
    CSelfSpin spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, Box(10, 10, 16, 24), &top, 7));
    spin.SetRange32(0, 100);
    mouse::ClickAt(spin, CPoint(8, 4));
    EXPECT_EQ(spin.m_nSeen, 1);
    EXPECT_TRUE(top.m_notices.empty());
    // Starting from 0, one upper-arrow click moves by the scaled delta, 1×10.
    EXPECT_EQ(spin.GetPos32(), 10);
}

TEST_F(CommonControlsTest, HeldArrowRepeats)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, Box(10, 10, 16, 24), &top, 7));
    spin.SetRange32(0, 1000);
    QCursor::setPos(spin.GetWidget()->mapToGlobal(QPoint(8, 4)));
    // The press is sent with the pointer really over the upper arrow. The first step happens at
    // once, and later steps come from the repeat timer.
    mouse::Send(spin, QEvent::MouseButtonPress, CPoint(8, 4), Qt::LeftButton);
    EXPECT_EQ(spin.GetPos32(), 1);
    ASSERT_TRUE(WaitUntil([&] { return spin.GetPos32() >= 3; }));
    mouse::Send(spin, QEvent::MouseButtonRelease, CPoint(8, 4), Qt::NoButton);
    const int released = spin.GetPos32();
    // The repeat timer id is sent by hand after the release; the position must not move.
    spin.SendMessage(WM_TIMER, UD_REPEAT_TIMER);  // a late tick after the release steps nothing
    EXPECT_EQ(spin.GetPos32(), released);
}

TEST_F(CommonControlsTest, TabsLieSideBySideAndAClickSelectsWithNotices)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, Box(0, 0, 400, 150), &top, 9));
    // An empty tab control has no selection; the first insertion selects tab 0.
    EXPECT_EQ(tabs.GetCurSel(), -1);
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    tabs.InsertItem(2, "Three");
    EXPECT_EQ(tabs.GetCurSel(), 0);
    CRect r0, r1, r2;
    ASSERT_TRUE(tabs.GetItemRect(0, &r0));
    ASSERT_TRUE(tabs.GetItemRect(1, &r1));
    ASSERT_TRUE(tabs.GetItemRect(2, &r2));
    // The first tab starts 2 pixels in, and each later tab starts at the previous one's right
    // edge.
    EXPECT_EQ(r0.left, 2);
    EXPECT_EQ(r1.left, r0.right);
    EXPECT_EQ(r2.left, r1.right);
    EXPECT_GT(r2.Width(), r1.Width());  // "Three" is wider
    EXPECT_FALSE(tabs.GetItemRect(3, &r0));
    TCHITTESTINFO hit{r1.CenterPoint(), 0};
    EXPECT_EQ(tabs.HitTest(&hit), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    // (390,5) lies right of all three tabs, so it hits no tab.
    hit.pt = CPoint(390, 5);
    EXPECT_EQ(tabs.HitTest(&hit), -1);

    mouse::ClickAt(tabs, r2.CenterPoint());
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // Only the two selection notices are logged: the asking one, then the one that reports the
    // change.
    ASSERT_EQ(top.m_notices.size(), 2u);
    EXPECT_EQ(top.m_notices[0].code, TCN_SELCHANGING);
    EXPECT_EQ(top.m_notices[1].code, TCN_SELCHANGE);
    top.m_nAnswer = 1;  // a refused change keeps the selection
    mouse::ClickAt(tabs, r0.CenterPoint());
    EXPECT_EQ(tabs.GetCurSel(), 2);

    // The selection follows insertions and deletions before it.
    tabs.InsertItem(0, "Zero");
    // Inserting before the selected tab shifts it from 2 to 3. Deleting tab 0 brings it back to 2,
    // and deleting that selected last tab leaves index 1 selected.
    EXPECT_EQ(tabs.GetCurSel(), 3);
    tabs.DeleteItem(0);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    tabs.DeleteItem(2);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    char buf[8] = {};
    // Text requested into the 8-byte buf; GetItem copies tab 1's text, "Two", there.
    TCITEM item{TCIF_TEXT, 0, 0, buf, int(sizeof buf), 0, 0};
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_STREQ(buf, "Two");
    // Index 7 is past the three tabs, so the call returns −1.
    EXPECT_EQ(tabs.SetCurSel(7), -1);

    CRect body(0, 0, 400, 150);
    // FALSE shrinks the window rectangle to the display area below the tabs. TRUE grows it back,
    // and the round trip must be exact.
    tabs.AdjustRect(FALSE, &body);
    EXPECT_GT(body.top, r0.bottom);
    tabs.AdjustRect(TRUE, &body);
    EXPECT_EQ(body, CRect(0, 0, 400, 150));
}

namespace {

class COwnerTabs : public CTabCtrl {
public:
    // The tab index and item state of each DrawItem call, in drawing order.
    std::vector<std::pair<UINT, UINT>> m_drawn;  // tab, state
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        EXPECT_EQ(dis->CtlType, ODT_TAB);
        m_drawn.emplace_back(dis->itemID, dis->itemState);
    }
};

}  // namespace

TEST_F(CommonControlsTest, OwnerDrawnTabsAreDrawnByTheirClassThroughTheParent)
{
    COwnerTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, Box(0, 0, 300, 100), &top, 9));
    tabs.InsertItem(0, "A");
    tabs.InsertItem(1, "B");
    tabs.SetCurSel(1);
    tabs.m_drawn.clear();
    Grab(tabs);
    // One grab draws each tab once. The selected tab 1 carries ODS_SELECTED, and tab 0 has state
    // 0.
    EXPECT_EQ(tabs.m_drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED}}));
}

TEST_F(CommonControlsTest, ProgressHoldsItsPositionAndTakesPostsFromAnyThread)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, Box(10, 10, 200, 20), &top, 10));
    bar.SetRange32(0, 50);
    // SetPos returns the previous position, 0. Positions are clamped to the range: 70 becomes 50
    // and −5 becomes 0.
    EXPECT_EQ(bar.SetPos(70), 0);
    EXPECT_EQ(bar.GetPos(), 50);
    bar.SetPos(-5);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetStep(20);
    bar.SetPos(40);
    bar.StepIt();  // 60 wraps round to 10
    EXPECT_EQ(bar.GetPos(), 10);
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(hi, 50);
    const HWND h = bar.GetSafeHwnd();
    // Posted from another thread and awaited, because the message is handled later on the thread
    // that owns the control.
    std::thread worker([h] { PostMessage(h, PBM_SETPOS, 25, 0); });
    worker.join();
    ASSERT_TRUE(WaitUntil([&] { return bar.GetPos() == 25; }));
    // The filled part is drawn in the highlight colour.
    EXPECT_EQ(PixelOf(Grab(bar), 40, 10), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PixelOf(Grab(bar), 150, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(CommonControlsTest, HeaderColumnsAndLayout)
{
    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, Box(0, 0, 300, 20), &top, 11));
    char first[] = "Name";
    HDITEM a{HDI_WIDTH | HDI_TEXT, 120, first, 0, 0};
    HDITEM b{HDI_WIDTH, 80, nullptr, 0, 0};
    EXPECT_EQ(header.InsertItem(0, &a), 0);
    // Index 5 is past the single column, so the item is appended as index 1.
    EXPECT_EQ(header.InsertItem(5, &b), 1);
    EXPECT_EQ(header.SendMessage(HDM_GETITEMCOUNT), 2);
    CRect rc;
    ASSERT_TRUE(header.GetItemRect(1, &rc));
    // Columns lie side by side. The second starts at the first's width, 120, and is 80 wide, at
    // the header's full height.
    EXPECT_EQ(rc, CRect(120, 0, 200, 20));
    char buf[16] = {};
    HDITEM get{HDI_TEXT | HDI_WIDTH, 0, buf, int(sizeof buf), 0};
    ASSERT_TRUE(header.GetItem(0, &get));
    EXPECT_STREQ(buf, "Name");
    EXPECT_EQ(get.cxy, 120);
    CRect area(0, 30, 300, 200);
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    // Layout puts the header at the top of area, full width, and moves area's top down by the
    // header's height.
    ASSERT_TRUE(header.Layout(&layout));
    EXPECT_EQ(pos.y, 30);
    EXPECT_EQ(pos.cx, 300);
    EXPECT_GT(pos.cy, 10);
    EXPECT_EQ(area.top, 30 + pos.cy);
}

TEST_F(CommonControlsTest, EditKnowsWhetherTheUserChangedIt)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, Box(10, 10, 100, 20), &top, 12));
    edit.SetFocus();
    EXPECT_FALSE(edit.GetModify());
    // Typing sets the modified flag, replacing the text from the program clears it, and ReplaceSel
    // sets it again.
    QTest::keyClicks(edit.GetWidget(), "12");
    EXPECT_TRUE(edit.GetModify());
    edit.SetWindowText("7");
    EXPECT_FALSE(edit.GetModify());
    edit.ReplaceSel("3");
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
}

namespace {

class CKeyStateWnd : public CRecordingWnd {
public:
    std::vector<std::pair<UINT, bool>> m_keys;  // key, Shift down at its WM_KEYDOWN

protected:
    void OnKeyDown(UINT nChar, UINT, UINT) override
    {
        // The high bit 0x8000 of GetKeyState means the key is down.
        m_keys.emplace_back(nChar, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
    }
};

}  // namespace

TEST_F(CommonControlsTest, ModifierIsDownDuringItsOwnKeyDownAndUpAfterItsRelease)
{
    CKeyStateWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(10, 10, 50, 50), &top, 13));
    w.SetFocus();
    // Shift+A gives two key-downs: Shift itself, already reported down, then A with Shift down.
    // The plain B follows with Shift up.
    QTest::keyClick(w.GetWidget(), Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(w.GetWidget(), Qt::Key_B);
    ASSERT_EQ(w.m_keys.size(), 3u);
    EXPECT_EQ(w.m_keys[0], (std::pair<UINT, bool>{VK_SHIFT, true}));
    EXPECT_EQ(w.m_keys[1], (std::pair<UINT, bool>{'A', true}));
    EXPECT_EQ(w.m_keys[2], (std::pair<UINT, bool>{'B', false}));
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST(DeviceCaps, ScreenColourDepthAndFixedDpi)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_GE(dc.GetDeviceCaps(BITSPIXEL), 16);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    // An unknown capability index yields 0.
    EXPECT_EQ(dc.GetDeviceCaps(999), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
}
