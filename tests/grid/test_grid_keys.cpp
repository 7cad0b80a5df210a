// Focus, selection and the keyboard.
#include "GridTestKit.h"

#include <gtest/gtest.h>

using namespace GridKit;

namespace {
// Every row from 1 to 6 gets "Scene N" in column 1. The navigation cases below therefore treat row
// 1 as the first content row and row 6 as the last.
struct Preset : Fixture {
    Preset() : Fixture(300, 200)
    {
        ConfigureAsPresetList(*grid);
        for (int r = 1; r < 7; ++r)
            grid->SetItemText(r, 1, ("Scene " + std::to_string(r)).c_str());
    }
};
}  // namespace

// Every case runs on one shared grid. It sets the focus at `from`, sends a single key through
// SendKey, and expects the focus to end at `want`.
TEST(GridKeys, NavigationOnThePresetList)
{
    Preset f;
    struct Case {
        CCellPos from;
        UINT key;
        CCellPos want;
    } cases[] = {
        {CCellPos(6, 1), VK_DOWN, CCellPos(1, 1)},  // wraps to row index 1
        {CCellPos(1, 1), VK_UP, CCellPos(6, 1)},
        {CCellPos(3, 1), VK_DOWN, CCellPos(4, 1)},
        {CCellPos(3, 1), VK_UP, CCellPos(2, 1)},
        {CCellPos(3, 1), VK_RIGHT, CCellPos(3, 1)},  // last column: no wrap
        {CCellPos(3, 1), VK_LEFT, CCellPos(3, 1)},   // first non-fixed column
        {CCellPos(3, 1), VK_HOME, CCellPos(1, 1)},
        {CCellPos(3, 1), VK_END, CCellPos(6, 1)},
        {CCellPos(6, 1), VK_TAB, CCellPos(1, 1)},
    };
    // Each case sets its own starting focus, so the cell a previous case ended on never carries
    // over.
    for (const auto& c : cases) {
        f.grid->SetFocusCell(c.from);
        SendKey(*f.grid, c.key);
        // The message names the starting row and the key code, so a failure points to its case.
        EXPECT_EQ(f.grid->GetFocusCell(), c.want) << c.from.row << " key " << c.key;
    }
}

// FillPlain makes 6 rows, so row 5 is the last. With two fixed rows, Down from there still lands
// on row index 1, the same target as on the preset list.
TEST(GridKeys, WrapGoesToRowIndexOneEvenWithTwoFixedRows)
{
    Fixture f;
    FillPlain(*f.grid, 6, 3);
    f.grid->SetFixedRowCount(2);
    f.grid->SetFocusCell(5, 1);
    SendKey(*f.grid, VK_DOWN);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(1, 1));
}

// Down from (2,1) moves the focus to (3,1). The new cell's state is exactly GVS_SELECTED, and the
// old cell loses its selection. Only GVN_FOCUSLEAVE for row 2 is sent, and no GVN_FOCUSENTER. The
// selection shrinks to the new cell alone.
TEST(GridKeys, KeyboardMoveSelectsWithoutTheFocusMark)
{
    Preset f;
    f.grid->SetFocusCell(2, 1);
    // Notices from SetFocusCell are dropped, so only the key's own notices are counted.
    f.host.m_notices.clear();
    SendKey(*f.grid, VK_DOWN);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(3, 1));
    EXPECT_EQ(f.grid->GetItemState(3, 1), GVS_SELECTED);
    EXPECT_EQ(f.grid->GetItemState(2, 1) & GVS_SELECTED, 0u);
    // ASSERT rather than EXPECT, so that m_notices[0] is never read from an empty list.
    ASSERT_EQ(f.host.m_notices.size(), 1u);
    EXPECT_EQ(f.host.m_notices[0].code, GVN_FOCUSLEAVE);
    EXPECT_EQ(f.host.m_notices[0].row, 2);
    EXPECT_TRUE(f.host.Of(GVN_FOCUSENTER).empty());
    EXPECT_EQ(f.grid->GetSelectionBounds(), CCellBlock(3, 1, 3, 1));
}

// Real Tab key events go to the widget through QTest. Tab from (3,3) wraps to (1,1), and from
// (2,3) goes to the next row's first column (3,1). Shift+Tab from (2,1) goes back to the previous
// row's last column (1,3), and from (1,1) it goes nowhere.
TEST(GridKeys, TabWrapsAndShiftTabStopsAtTheFirstCell)
{
    Fixture f;
    FillPlain(*f.grid, 4, 4);
    QWidget* w = f.grid->GetWidget();
    f.grid->SetFocusCell(3, 3);
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(1, 1));
    f.grid->SetFocusCell(2, 3);
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(3, 1));
    f.grid->SetFocusCell(2, 1);
    QTest::keyClick(w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(1, 3));
    f.grid->SetFocusCell(1, 1);
    QTest::keyClick(w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(1, 1));
}

// On the preset list, Delete empties the focus cell and sends one GVN_CLEARCELL naming its row and
// column. The focus does not move.
TEST(GridKeys, DeleteClearsEvenWithEditingOffButNotAReadOnlyCell)
{
    Preset f;
    f.grid->SetFocusCell(4, 1);
    f.host.m_notices.clear();
    SendKey(*f.grid, VK_DELETE);
    EXPECT_EQ(f.grid->GetItemText(4, 1), "");
    auto cleared = f.host.Of(GVN_CLEARCELL);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].row, 4);
    EXPECT_EQ(cleared[0].col, 1);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(4, 1));

    f.grid->SetItemText(5, 1, "keep");
    f.grid->SetFocusCell(5, 1);
    // The read-only state is set after focusing, so the cell is read-only when Delete arrives.
    // Delete must then leave "keep" and send no GVN_CLEARCELL.
    f.grid->SetItemState(5, 1, GVS_READONLY);
    f.host.m_notices.clear();
    SendKey(*f.grid, VK_DELETE);
    EXPECT_EQ(f.grid->GetItemText(5, 1), "keep");
    EXPECT_TRUE(f.host.Of(GVN_CLEARCELL).empty());
}

// A fresh fixture has no focus cell, (-1,-1), and Down leaves it that way.
TEST(GridKeys, KeysDoNothingWithoutAFocusCellOrDuringAPress)
{
    Preset f;
    ASSERT_EQ(f.grid->GetFocusCell(), CCellPos(-1, -1));
    SendKey(*f.grid, VK_DOWN);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(-1, -1));

    // A left press without its release keeps the mouse mode busy.
    f.grid->SetFocusCell(2, 1);
    // The press lands 5 pixels inside the top-left corner of cell (3,1), clear of its border.
    CRect rc;
    ASSERT_TRUE(f.grid->GetCellBounds(3, 1, &rc));
    QTest::mousePress(f.grid->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 5, rc.top + 5));
    ASSERT_NE(f.grid->GetMouseMode(), MODE_IDLE);
    // The press itself may already have moved the focus, so the reference is taken after it. The
    // test then only checks that Down changes nothing.
    const CCellPos before = f.grid->GetFocusCell();
    SendKey(*f.grid, VK_DOWN);
    EXPECT_EQ(f.grid->GetFocusCell(), before);
    // Releasing the button returns the mouse mode to MODE_IDLE.
    QTest::mouseRelease(f.grid->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 5, rc.top + 5));
    EXPECT_EQ(f.grid->GetMouseMode(), MODE_IDLE);
}

// The preset list has editing off. Focusing a cell marked GVS_READONLY | GVS_MODIFIED leaves its
// state exactly GVS_SELECTED, with both earlier flags gone.
TEST(GridKeys, FocusOnAReadOnlyCellOfANonEditableGridBecomesSelectedOnly)
{
    Preset f;
    f.grid->SetItemState(2, 1, GVS_READONLY | GVS_MODIFIED);
    f.grid->SetFocusCell(2, 1);
    EXPECT_EQ(f.grid->GetItemState(2, 1), GVS_SELECTED);

    // A plain grid with editing on marks the focus cell GVS_FOCUSED and sends one GVN_FOCUSENTER.
    Fixture e;
    FillPlain(*e.grid, 4, 4);
    e.grid->SetFocusCell(2, 2);
    EXPECT_EQ(e.grid->GetItemState(2, 2), GVS_FOCUSED);
    auto enter = e.host.Of(GVN_FOCUSENTER);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].row, 2);
    e.grid->SetEditEnabled(FALSE);  // re-applies the focus look
    EXPECT_EQ(e.grid->GetItemState(2, 2), GVS_SELECTED);
}

// Rows 1–2 by columns 1–3 give 2 × 3 = 6 cells. SelectAll selects 5 × 4 = 20 cells and leaves
// (0,0) out, so it covers only rows 1–5 and columns 1–4 of the 6 × 5 grid.
TEST(GridKeys, SelectionRangesAndTheKeptSelection)
{
    Fixture f;
    FillPlain(*f.grid, 6, 5);
    CGridCtrl& g = *f.grid;
    g.SetSelectedRange(1, 1, 2, 3);
    EXPECT_EQ(g.GetSelectedCount(), 6);
    EXPECT_EQ(g.GetSelectionBounds(), CCellBlock(1, 1, 2, 3));
    g.SelectAll();
    EXPECT_EQ(g.GetSelectedCount(), 5 * 4);
    EXPECT_EQ(g.GetItemState(0, 0) & GVS_SELECTED, 0u);
    g.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(g.GetSelectedCount(), 0);
    const CCellBlock none = g.GetSelectionBounds();
    EXPECT_FALSE(g.IsValidRange(none));
    // Column 9 lies past the grid's five columns, so the whole range is dropped rather than
    // clipped.
    g.SetSelectedRange(1, 1, 1, 9);  // beyond the columns: selects nothing
    EXPECT_EQ(g.GetSelectedCount(), 0);

    // A Ctrl-press keeps the old selection; an invalid range then brings it back.
    g.SetSelectedRange(2, 2, 2, 2);
    // Ctrl-clicking (4,4) adds it while (2,2) stays selected. The invalid range afterwards still
    // leaves (2,2) selected. With single-row selection on, the same invalid range clears
    // everything.
    CRect rc;
    ASSERT_TRUE(g.GetCellBounds(4, 4, &rc));
    QTest::mouseClick(g.GetWidget(), Qt::LeftButton, Qt::ControlModifier, QPoint(rc.left + 3, rc.top + 3));
    EXPECT_TRUE(g.GetItemState(2, 2) & GVS_SELECTED);
    EXPECT_TRUE(g.GetItemState(4, 4) & GVS_SELECTED);
    g.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_TRUE(g.GetItemState(2, 2) & GVS_SELECTED);
    g.SetSingleRowSelect(TRUE);
    g.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(g.GetSelectedCount(), 0);
}

// A plain click on (1,1) followed by a Shift-click on (3,2) selects the block from (1,1) to (3,2),
// which is 3 rows × 2 columns = 6 cells.
TEST(GridKeys, ShiftPressExtendsFromTheFocusCell)
{
    Fixture f;
    FillPlain(*f.grid, 6, 5);
    CGridCtrl& g = *f.grid;
    CRect a, b;
    ASSERT_TRUE(g.GetCellBounds(1, 1, &a));
    ASSERT_TRUE(g.GetCellBounds(3, 2, &b));
    QTest::mouseClick(g.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(a.left + 3, a.top + 3));
    QTest::mouseClick(g.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(b.left + 3, b.top + 3));
    EXPECT_EQ(g.GetSelectionBounds(), CCellBlock(1, 1, 3, 2));
    EXPECT_EQ(g.GetSelectedCount(), 6);
}

TEST(GridKeys, PageKeysMoveByTheScrolledRows)
{
    Fixture f(320, 200);
    FillPlain(*f.grid, 30, 3, 20, 50);  // 184-pixel client: a page is 164 pixels
    CGridCtrl& g = *f.grid;
    g.SetFocusCell(1, 1);
    SendKey(g, VK_NEXT);
    // Row 1 was the first scrolled row before the key. The first scrolled row minus 1 is therefore
    // the number of rows PageDown scrolled, and the focus must move by the same amount.
    const int moved = g.GetFirstScrolledCell().row - 1;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(g.GetFocusCell(), CCellPos(1 + moved, 1));
    // End goes to row 29, the last of 30. PageDown there scrolls nothing, so the focus stays put.
    SendKey(g, VK_END);
    EXPECT_EQ(g.GetFocusCell(), CCellPos(29, 1));
    SendKey(g, VK_NEXT);  // nothing scrolls any more: the last row
    EXPECT_EQ(g.GetFocusCell(), CCellPos(29, 1));
    // Home returns to (1,1) with the vertical scroll position at 0. PageUp at the top does not
    // move the focus.
    SendKey(g, VK_HOME);
    EXPECT_EQ(g.GetFocusCell(), CCellPos(1, 1));
    EXPECT_EQ(g.GetScrollPosition(SB_VERT), 0);
    SendKey(g, VK_PRIOR);
    EXPECT_EQ(g.GetFocusCell(), CCellPos(1, 1));
}

// The result is compared for equality, so the grid must ask for arrows, characters and Tab, and
// nothing more.
TEST(GridKeys, DialogCodeWantsArrowsCharsAndTab)
{
    Fixture f;
    const UINT code = UINT(f.grid->SendMessage(WM_GETDLGCODE));
    EXPECT_EQ(code, DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);
}

// Every case builds a fresh grid with its own row, column and fixed counts. It sends one key and
// checks that the focus stays on a cell that exists.
TEST(GridKeys, DownAndTabKeepTheFocusOnACellThatExists)
{
    struct Case {
        int rows, fixedRows, cols, fixedCols;
        CCellPos from;
        Qt::Key key;
        CCellPos want;
    } cases[] = {
        {1, 0, 3, 0, CCellPos(0, 1), Qt::Key_Down, CCellPos(0, 1)},  // one row: nowhere to wrap to
        {1, 0, 3, 0, CCellPos(0, 2), Qt::Key_Tab, CCellPos(0, 0)},   // wraps within its row
        {1, 0, 3, 1, CCellPos(0, 2), Qt::Key_Tab, CCellPos(0, 1)},
        {1, 1, 3, 1, CCellPos(0, 1), Qt::Key_Down, CCellPos(0, 1)},  // a heading row alone
        {2, 1, 1, 1, CCellPos(1, 0), Qt::Key_Tab, CCellPos(1, 0)},   // no column to wrap into
    };
    for (const auto& c : cases) {
        Fixture f;
        CGridCtrl& g = *f.grid;
        g.SetRowCount(c.rows);
        g.SetColumnCount(c.cols);
        g.SetFixedRowCount(c.fixedRows);
        g.SetFixedColumnCount(c.fixedCols);
        g.SetFocusCell(c.from);
        QTest::keyClick(g.GetWidget(), c.key);
        EXPECT_EQ(g.GetFocusCell(), c.want) << c.rows << "x" << c.cols << " key " << c.key;
        // The keyboard still answers.
        if (c.want.col + 1 < c.cols) {
            QTest::keyClick(g.GetWidget(), Qt::Key_Right);
            EXPECT_EQ(g.GetFocusCell(), CCellPos(c.want.row, c.want.col + 1)) << c.rows << "x" << c.cols;
        }
    }
}

// The look on screen is compared right after each call. The fifth argument TRUE must therefore
// paint synchronously, without waiting for queued paint events.
TEST(GridKeys, PaintingNowShowsTheSelectionAndFocusOnTheScreenAtOnce)
{
    Fixture f(320, 200);
    FillPlain(*f.grid, 5, 4);
    CGridCtrl& g = *f.grid;
    CRect a, b;
    ASSERT_TRUE(g.GetCellBounds(2, 2, &a));
    ASSERT_TRUE(g.GetCellBounds(1, 1, &b));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.GetWidget()));
    const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The test waits until (2,2) shows the window colour, so every later check starts from a
    // painted, unselected grid.
    ASSERT_TRUE(WaitUntil([&] { return PixelOf(ScreenOf(g), a.left + 3, a.top + 3) == window; }));

    // No event is handled between the call and the look at the screen.
    g.SetSelectedRange(2, 2, 3, 3, TRUE);
    QImage shot = ScreenOf(g);
    EXPECT_EQ(PixelOf(shot, a.left + 3, a.top + 3), highlight);
    EXPECT_EQ(PixelOf(shot, b.left + 3, b.top + 3), window);
    g.SetSelectedRange(1, 1, 1, 1, TRUE);
    shot = ScreenOf(g);
    EXPECT_EQ(PixelOf(shot, a.left + 3, a.top + 3), window);
    EXPECT_EQ(PixelOf(shot, b.left + 3, b.top + 3), highlight);
    // The focus frame too (an editable grid marks the focus cell).
    g.SetFocusCell(2, 2);
    shot = ScreenOf(g);
    // The black frame sits on the cell's left edge, 5 pixels down. The inside keeps the window
    // colour, since the focus cell is marked but not highlighted.
    EXPECT_EQ(PixelOf(shot, a.left, a.top + 5), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(shot, a.left + 3, a.top + 3), window);
    // And what was drawn stays through a later paint of the grid.
    Pump();
    // After Pump, a full Grab still shows (1,1) highlighted, so a later repaint of the grid keeps
    // what was drawn directly.
    EXPECT_EQ(PixelOf(Grab(g), b.left + 3, b.top + 3), highlight);
}
