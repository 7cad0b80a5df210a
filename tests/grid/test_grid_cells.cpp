// The table of cells: counts, rows and columns, items, the selection map and the modified marks.
#include "GridTestKit.h"

#include <gtest/gtest.h>

using namespace GridKit;

TEST(GridCells, PresetConfigurationMakesFourteenCellsWithDefaultSizes)
{
    // Built without a window, so the sizes checked below are the control's own defaults: 10 pixels
    // per row and 30 per column.
    CGridCtrl grid;
    grid.SetRowCount(7);
    grid.SetFixedRowCount(1);
    grid.SetColumnCount(2);
    grid.SetFixedColumnCount(1);
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(grid.GetRowHeight(r), 10) << r;
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(grid.SetItemText(r, c, "x")) << r << "," << c;
    }
    // Row 7 and column 2 are each one past the last index, so writes there fail and the table does
    // not grow.
    EXPECT_FALSE(grid.SetItemText(7, 0, "x"));
    EXPECT_FALSE(grid.SetItemText(0, 2, "x"));
    EXPECT_EQ(grid.GetColumnWidth(0), 30);
    EXPECT_EQ(grid.GetColumnWidth(1), 30);
    EXPECT_TRUE(grid.SetColumnWidth(1, 262));
    EXPECT_EQ(grid.GetColumnWidth(1), 262);
    // The total width sums every column: the 30 of column 0 plus the new 262 gives 292, while the
    // fixed width counts only the one fixed column.
    EXPECT_EQ(grid.GetTotalWidth(), 292);
    EXPECT_EQ(grid.GetFixedColumnWidth(), 30);
    // Seven rows at the default 10 pixels each give 70.
    EXPECT_EQ(grid.GetTotalHeight(), 70);
}

TEST(GridCells, PresetListOnAWindowTakesRowHeightsFromTheFont)
{
    Fixture f(300, 200);
    ConfigureAsPresetList(*f.grid);
    // The font comes last: the rows keep the height of the grid's first font, new ones would
    // get Arial's 16 pixels + two margins.
    const int h = f.grid->GetRowHeight(0);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(f.grid->GetRowHeight(r), h) << r;
    // Rows added later would take the font's 16 pixels plus the margin on both sides; with a
    // margin of 2 that is 20.
    EXPECT_EQ(f.grid->GetDefaultRowHeight(), 16 + 2 * f.grid->GetCellMargin());
    EXPECT_EQ(f.grid->GetColumnWidth(1), 262);
    // The heading text and the body format come from the preset configuration, not from the
    // window.
    EXPECT_EQ(f.grid->GetItemText(0, 1), "Name");
    EXPECT_EQ(f.grid->GetItemFormat(3, 1), UINT(0x8025));
}

TEST(GridCells, FontMessageChangesNewRowsOnly)
{
    Fixture f;
    f.grid->SetRowCount(2);
    f.grid->SetColumnCount(1);
    // A height set explicitly before the font changes must survive the WM_SETFONT below.
    f.grid->SetRowHeight(0, 11);
    EnsureFonts();
    f.grid->SendMessage(WM_SETFONT, WPARAM(HFONT(g_fontArial16)), TRUE);
    EXPECT_EQ(f.grid->GetRowHeight(0), 11);
    // Only the row added after the message, index 2, takes the new default height.
    f.grid->SetRowCount(3);
    EXPECT_EQ(f.grid->GetRowHeight(2), f.grid->GetDefaultRowHeight());
    EXPECT_EQ(f.grid->GetDefaultRowHeight(), 16 + 2 * f.grid->GetCellMargin());
    EXPECT_GT(f.grid->GetCellMargin(), 0);
    EXPECT_NE(f.grid->SendMessage(WM_GETFONT), 0);
    LOGFONT lf{};
    g_fontArial16.GetLogFont(&lf);
    // The cell reports the same face name as the font that was sent, so the message reaches the
    // cell font as well as the default row height.
    EXPECT_STREQ(f.grid->GetItemFont(0, 0)->lfFaceName, lf.lfFaceName);
}

TEST(GridCells, CountChangesClampFixedCountsAndFocus)
{
    CGridCtrl grid(5, 3, 2, 1);
    EXPECT_TRUE(grid.SetRowCount(5));  // same count: nothing
    // Shrinking to one row pulls the fixed row count down from 2 to 1, so the fixed rows never
    // outnumber the rows.
    EXPECT_TRUE(grid.SetRowCount(1));
    EXPECT_EQ(grid.GetFixedRowCount(), 1);

    CGridCtrl g2(2, 2, 0, 0);
    // A fixed count above the row count grows the table instead of failing: 2 rows become 3.
    EXPECT_TRUE(g2.SetFixedRowCount(3));
    EXPECT_EQ(g2.GetRowCount(), 3);
    EXPECT_EQ(g2.GetFixedRowCount(), 3);
    // A negative count is refused and leaves the 3 rows as they were.
    EXPECT_FALSE(g2.SetRowCount(-1));
    EXPECT_EQ(g2.GetRowCount(), 3);
}

TEST(GridCells, ShrinkingPastTheFocusClearsIt)
{
    Fixture f;
    FillPlain(*f.grid, 6, 3);
    f.grid->SetFocusCell(4, 1);
    // Row 4 still exists with 5 rows, so the focus stays on it.
    f.grid->SetRowCount(5);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(4, 1));
    // With 4 rows, index 4 is gone and the focus resets to (-1,-1).
    f.grid->SetRowCount(4);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(-1, -1));

    f.grid->SetFocusCell(1, 1);
    f.grid->SetFixedRowCount(2);  // the focus falls into the fixed rows
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(-1, -1));
}

TEST(GridCells, InsertAndDeleteKeepTheTableConsistent)
{
    Fixture f;
    // On an empty grid the first column also creates row 0 to hold its heading, and the column
    // width is fitted to that text's extent.
    EXPECT_EQ(f.grid->InsertColumn("X", 0x25), 0);
    EXPECT_EQ(f.grid->GetRowCount(), 1);
    EXPECT_EQ(f.grid->GetColumnCount(), 1);
    EXPECT_EQ(f.grid->GetItemText(0, 0), "X");
    EXPECT_EQ(f.grid->GetColumnWidth(0), f.grid->GetTextExtent("X", TRUE).cx);
    EXPECT_GT(f.grid->GetColumnWidth(0), 0);
    EXPECT_EQ(f.grid->GetItemFormat(0, 0), UINT(0x25));

    // Position 5 lies beyond the single column present, so -1 comes back and nothing is added.
    EXPECT_EQ(f.grid->InsertColumn("Y", 0x25, 5), -1);  // beyond the table
    // Without a position the row is appended at index 1; the insert at 0 then pushes the heading
    // row down to index 1.
    EXPECT_EQ(f.grid->InsertRow("r1"), 1);
    EXPECT_EQ(f.grid->InsertRow("r0", 0), 0);
    EXPECT_EQ(f.grid->GetRowCount(), 3);
    EXPECT_EQ(f.grid->GetItemText(0, 0), "r0");
    EXPECT_EQ(f.grid->GetItemText(1, 0), "X");
    EXPECT_EQ(f.grid->GetItemText(2, 0), "r1");

    f.grid->SetFixedRowCount(1);
    f.grid->SetFocusCell(2, 0);
    f.grid->SetSelectedRange(1, 0, 2, 0);
    // Deleting row 0 takes the fixed count from 1 to 0 and clears both the focus and the
    // selection.
    EXPECT_TRUE(f.grid->DeleteRow(0));
    EXPECT_EQ(f.grid->GetFixedRowCount(), 0);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(-1, -1));
    EXPECT_EQ(f.grid->GetSelectedCount(), 0);
    // Only rows 0 and 1 remain, so row 2 is out of range, as is column -1.
    EXPECT_FALSE(f.grid->DeleteRow(2));
    EXPECT_FALSE(f.grid->DeleteColumn(-1));
    EXPECT_TRUE(f.grid->DeleteColumn(0));
    EXPECT_EQ(f.grid->GetColumnCount(), 0);
}

TEST(GridCells, AppendedRowInheritsFormatsFromTheRowAbove)
{
    CGridCtrl grid(2, 3, 1, 1);
    for (int c = 0; c < 3; ++c)
        grid.SetItemFormat(1, c, 0x8025);
    // Growing from 2 to 3 rows copies each column's format from the last existing row into the new
    // one.
    grid.SetRowCount(3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.GetItemFormat(2, c), UINT(0x8025)) << c;
}

TEST(GridCells, SelectionMapFollowsTheSelectedBitOnly)
{
    CGridCtrl grid(4, 4, 1, 1);
    // SetItemState keeps the selection map in step with the selected bit, so the count and the
    // bounds follow each change.
    EXPECT_TRUE(grid.SetItemState(2, 3, GVS_SELECTED));
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    EXPECT_EQ(grid.GetSelectionBounds(), CCellBlock(2, 3, 2, 3));
    EXPECT_TRUE(grid.SetItemState(2, 3, 0));
    EXPECT_EQ(grid.GetSelectedCount(), 0);

    // SetItem with a state mask writes the bits into the cell without touching the selection map,
    // so the cell reads selected while the count stays 0.
    GV_CELLINFO item;
    item.row = 1;
    item.col = 1;
    item.mask = GVM_STATE;
    item.nState = GVS_SELECTED;
    EXPECT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(grid.GetItemState(1, 1), GVS_SELECTED);
    EXPECT_EQ(grid.GetSelectedCount(), 0);  // SetItem stores the bits, the map stays
    // A null item, and then a row outside the 4-row table, are both refused.
    EXPECT_FALSE(grid.SetItem(nullptr));
    item.row = 9;
    EXPECT_FALSE(grid.SetItem(&item));
}

TEST(GridCells, MissingCellsAnswerTheirDefaults)
{
    CGridCtrl grid(2, 2, 1, 1);
    struct Case {
        int row, col;
    } cases[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {70000, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid.GetItemText(c.row, c.col), "") << c.row << "," << c.col;
        EXPECT_EQ(grid.GetItemImage(c.row, c.col), -1);
        EXPECT_EQ(grid.GetItemState(c.row, c.col), 0u);
        EXPECT_EQ(grid.GetItemData(c.row, c.col), 0);
        // In every case at least one of the row or column lookups is out of range and answers -1.
        EXPECT_EQ(grid.GetRowHeight(c.row) == -1 || grid.GetColumnWidth(c.col) == -1, true);
        EXPECT_FALSE(grid.SetItemState(c.row, c.col, GVS_SELECTED));
        EXPECT_FALSE(grid.SetCell(c.row, c.col, nullptr));
    }
    // A negative height is refused even for a valid row.
    EXPECT_FALSE(grid.SetRowHeight(0, -3));
}

TEST(GridCells, ModifiedMarks)
{
    CGridCtrl grid(4, 4, 1, 1);
    grid.SetModified(TRUE, 0, 5);  // row 0: the whole grid only
    EXPECT_TRUE(grid.GetModified());
    // The grid-wide mark does not give any cell, such as (1,1), the modified bit.
    EXPECT_FALSE(grid.GetItemState(1, 1) & GVS_MODIFIED);
    grid.SetModified(TRUE, 2, 2);
    EXPECT_TRUE(grid.GetModified(2, 2));
    grid.SetModified(TRUE, 3, 1);
    // Clearing one cell leaves the other marked cell, (3,1), as it was.
    grid.SetModified(FALSE, 2, 2);
    EXPECT_FALSE(grid.GetModified(2, 2));
    EXPECT_TRUE(grid.GetModified(3, 1));
    // With no cell given, clearing resets the grid flag and also the mark on (3,1).
    grid.SetModified(FALSE);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_FALSE(grid.GetModified(3, 1));
}

TEST(GridCells, FindNextCellSearchesTheAreaOrUpwards)
{
    // The marks are (1,2) and (2,3) modified and (4,1) read-only in a 5x4 grid; the cases below
    // search through them.
    CGridCtrl grid(5, 4, 1, 1);
    grid.SetItemState(2, 3, GVS_MODIFIED);
    grid.SetItemState(4, 1, GVS_READONLY);
    grid.SetItemState(1, 2, GVS_MODIFIED);
    struct Case {
        CCellPos start;
        UINT flags;
        CCellPos want;
    } cases[] = {
        {CCellPos(-1, -1), GVS_MODIFIED | GVF_BELOW, CCellPos(1, 2)},
        {CCellPos(1, 2), GVS_MODIFIED | GVF_BELOW, CCellPos(2, 3)},
        {CCellPos(2, 3), GVS_MODIFIED | GVF_TORIGHT, CCellPos(-1, -1)},
        {CCellPos(0, 0), GVS_READONLY | GVF_TOLEFT, CCellPos(4, 1)},
        {CCellPos(4, 3), GVS_MODIFIED | GVF_ABOVE, CCellPos(2, 3)},
        {CCellPos(2, 3), GVS_MODIFIED | GVF_ABOVE, CCellPos(-1, -1)},
        {CCellPos(1, 1), GVS_MODIFIED, CCellPos(-1, -1)},  // no direction
    };
    // From (-1,-1) the downward search finds (1,2) first, and from (1,2) the next is (2,3);
    // nothing lies right of (2,3); the leftward search from (0,0) still reaches (4,1); upward from
    // (4,3) finds (2,3), but from (2,3) finds nothing, not even (1,2) in another column; without a
    // direction flag nothing is found.
    for (const auto& c : cases)
        EXPECT_EQ(grid.FindNextCell(c.start, c.flags), c.want) << c.start.row << "," << c.start.col << " " << c.flags;
}

TEST(GridCells, EditableFollowsGridSwitchAndReadOnlyBit)
{
    CGridCtrl grid(3, 3, 1, 1);
    // Cells start editable; a read-only bit on one cell, or editing switched off for the whole
    // grid, makes IsCellEditable false.
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    grid.SetItemState(1, 1, GVS_READONLY);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    grid.SetEditEnabled(FALSE);
    // (2,2) has no read-only bit, so only the grid-wide switch stops it.
    EXPECT_FALSE(grid.IsCellEditable(2, 2));
}

TEST(GridCells, WheelLinesComeFromTheUserSetting)
{
    const char* key = "Control Panel\\Desktop";
    // With the setting absent, the default of 3 lines applies.
    SettingsStore::DeleteKey(key);
    EXPECT_EQ(CGridCtrl::ReadWheelScrollLines(), 3);
    struct Case {
        const char* stored;
        int want;
    } cases[] = {{"5", 5}, {"1", 1}, {"4294967295", -1}, {"junk", 3}};
    for (const auto& c : cases) {
        SettingsStore::SetString(key, "WheelScrollLines", c.stored);
        EXPECT_EQ(CGridCtrl::ReadWheelScrollLines(), c.want) << c.stored;
    }
    SettingsStore::SetString(key, "WheelScrollLines", "5");
    CGridCtrl grid;
    // A grid built after the setting is stored reports the stored 5.
    EXPECT_EQ(grid.GetWheelLines(), 5);
    SettingsStore::DeleteKey(key);
}

TEST(GridCells, ColoursSurviveOrFollowASystemColourChange)
{
    const int indexes[] = {COLOR_WINDOWTEXT, COLOR_WINDOW, COLOR_BTNFACE, COLOR_BTNSHADOW};
    COLORREF saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = GetSysColor(indexes[i]);
    Fixture f;
    CGridCtrl& grid = *f.grid;
    grid.SetFixedBackColour(RGB(1, 2, 3));  // the program's own: kept
    struct Step {
        COLORREF text, window, face, shadow;
    } steps[] = {{RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30), RGB(40, 40, 0)},
                 {RGB(11, 0, 0), RGB(0, 21, 0), RGB(0, 0, 31), RGB(41, 41, 0)}};  // follows again
    for (const Step& s : steps) {
        const COLORREF now[] = {s.text, s.window, s.face, s.shadow};
        // Both steps change all four system colours, so the second step shows the grid follows
        // again and has not just kept the first values.
        ASSERT_TRUE(SetSysColors(4, indexes, now));
        grid.SendMessage(WM_SYSCOLORCHANGE);
        // The grid's colours are read before the system colours are restored, so the checks see
        // this step's values.
        const COLORREF cellText = grid.GetCellTextColour(), fixedText = grid.GetFixedTextColour();
        const COLORREF cellBack = grid.GetCellBackColour(), gridBack = grid.GetGridBackColour();
        const COLORREF fixedBack = grid.GetFixedBackColour();
        SetSysColors(4, indexes, saved);
        EXPECT_EQ(cellText, s.text);
        EXPECT_EQ(fixedText, s.text);
        EXPECT_EQ(cellBack, s.window);
        // Cell and fixed text follow the window text, the cell back follows the window colour, and
        // the grid back follows the button shadow.
        EXPECT_EQ(gridBack, s.shadow);
        EXPECT_EQ(fixedBack, RGB(1, 2, 3));
        // The line colour stays at its own value whatever the system colours are.
        EXPECT_EQ(grid.GetLineColour(), RGB(192, 192, 192));
    }
}

TEST(GridCells, NotifyParentNeedsAWindowAndAnOwner)
{
    CGridCtrl grid(3, 3, 1, 1);
    // Without a window or an owner, NotifyParent sends nothing and returns 0.
    EXPECT_EQ(grid.NotifyParent(1, 1, GVN_ENDEDIT), 0);
    Fixture f;
    FillPlain(*f.grid, 3, 3);
    // With the fixture's host as owner, the notice arrives carrying the code, the row and the
    // column.
    f.grid->NotifyParent(2, 1, GVN_ENDEDIT);
    ASSERT_EQ(f.host.m_notices.size(), 1u);
    EXPECT_EQ(f.host.m_notices[0].code, GVN_ENDEDIT);
    EXPECT_EQ(f.host.m_notices[0].row, 2);
    EXPECT_EQ(f.host.m_notices[0].col, 1);
}

TEST(GridCells, PresetMenuKeepsTheLanguageOfConstruction)
{
    const int saved = g_bChinese;
    g_bChinese = 0;
    CGridCtrl grid;
    // The flag changes only after the first grid is built, so that grid's menu keeps the language
    // in force at its construction.
    g_bChinese = 1;
    CString text;
    grid.GetPresetMenu().GetMenuString(ID_PRESET_LOAD, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Load     Machine Preset(&E)");
    grid.GetPresetMenu().GetMenuString(ID_PRESET_SAVEAS, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Save As Machine Preset(&I)");
    grid.GetPresetMenu().GetMenuString(ID_PRESET_DELETE, text, MF_BYCOMMAND);
    // The delete entry is present as the third item but has empty text.
    EXPECT_EQ(text, "");
    EXPECT_EQ(grid.GetPresetMenu().GetMenuItemID(0), ID_PRESET_LOAD);
    EXPECT_EQ(grid.GetPresetMenu().GetMenuItemID(1), ID_PRESET_SAVEAS);
    EXPECT_EQ(grid.GetPresetMenu().GetMenuItemID(2), ID_PRESET_DELETE);
    // Built while the flag is set, this grid gets the other language's strings.
    CGridCtrl chinese;
    chinese.GetPresetMenu().GetMenuString(ID_PRESET_LOAD, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "加载     机器预置场景(&E)");
    // The global flag is restored so later tests start from the saved language.
    g_bChinese = saved;
}
