// The drop-down list combo box: entries, the search the link choice relies on, what the user's
// keys and clicks select and report, and the dropped list.
#include "TestWindows.h"

#include "CComboBox.h"
#include "WinApi.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The parent is created in SetUp, but combo is not. Tests that need a window create it with id 77;
// the search and entry tests fill and query it without creating it.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 240), nullptr, 0));
    }
    void Fill(const std::vector<const char*>& texts)
    {
        for (const char* t : texts)
            combo.AddString(t);
    }
    // Only WM_COMMANDs with id 77 count, so notices from the second, sorted box (id 78) are left
    // out.
    std::vector<WORD> Notices() const
    {
        std::vector<WORD> out;
        for (const RecordedMessage& m : parent.m_log)
            if (m.message == WM_COMMAND && LOWORD(m.wParam) == 77)
                out.push_back(HIWORD(m.wParam));
        return out;
    }
    int CountNotice(WORD code) const
    {
        int n = 0;
        for (WORD c : Notices())
            n += c == code ? 1 : 0;
        return n;
    }

    CRecordingWnd parent;
    CComboBox combo;
};

// One search row: the index the search starts after, and the expected FindString (prefix) and
// FindStringExact results.
struct FindCase {
    int startAfter;
    const char* text;
    int prefix;  // FindString
    int exact;   // FindStringExact
};

}  // namespace

TEST_F(ComboTest, SearchIgnoresCaseWrapsRoundAndFindsNothingForEmptyText)
{
    // Indices: 0 ttyS1, 1 ttyS10, 2 ttyUSB0, 3 COM7, 4 ttys1. The last differs from the first only
    // in case, so a case-blind exact search has two possible hits.
    Fill({"ttyS1", "ttyS10", "ttyUSB0", "COM7", "ttys1"});
    const FindCase cases[] = {
        {-1, "ttys1", 0, 0},      // case ignored; from the start
        {0, "ttyS1", 1, 4},       // after entry 0: the prefix finds ttyS10, the whole text ttys1
        {1, "ttyS1", 4, 4},       // after entry 1
        {4, "TTYS1", 0, 0},       // after the last: wraps to the first
        {2, "com", 3, CB_ERR},    // a prefix only
        {-1, "ttyUSB0x", CB_ERR, CB_ERR},
        {-1, "", CB_ERR, CB_ERR}, // an empty text names no entry
        {99, "COM7", 3, 3},       // a start outside the list searches all
    };
    // Both searches run from the same start. The failure message prints the start and text so the
    // failing row can be found.
    for (const FindCase& c : cases) {
        EXPECT_EQ(combo.FindString(c.startAfter, c.text), c.prefix) << c.startAfter << " " << c.text;
        EXPECT_EQ(combo.FindStringExact(c.startAfter, c.text), c.exact) << c.startAfter << " " << c.text;
    }
}

TEST_F(ComboTest, SelectStringSelectsWhatTheSearchFindsAndKeepsTheSelectionOtherwise)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &parent, 77));
    Fill({"alpha", "beta", "gamma"});
    // "BE" matches "beta" as a case-blind prefix. Selecting it also puts its text in the field.
    EXPECT_EQ(combo.SelectString(-1, "BE"), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetWindowText(), "beta");
    // With no match, SelectString returns CB_ERR and leaves selection 1 in place.
    EXPECT_EQ(combo.SelectString(-1, "delta"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Selecting from the program tells the parent nothing.
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ComboTest, EntriesKeepTheSelectionOnItsEntryAndSortWhenAsked)
{
    Fill({"b", "c"});
    combo.SetCurSel(1);  // "c"
    // Inserting at 0 shifts the selected "c" from index 1 to 2, and the selection follows it.
    EXPECT_EQ(combo.InsertString(0, "a"), 0);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // Deleting the selected entry clears the selection. The return value, 2, is the count of
    // entries left ("a", "b").
    EXPECT_EQ(combo.DeleteString(2), 2);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // Index 5 for delete and 7 for insert both lie past the two entries, so both fail with CB_ERR.
    EXPECT_EQ(combo.DeleteString(5), CB_ERR);
    EXPECT_EQ(combo.InsertString(7, "x"), CB_ERR);
    CString text;
    EXPECT_EQ(combo.GetLBText(9, text), CB_ERR);
    // SetItemData returns 0 when it succeeds.
    EXPECT_EQ(combo.SetItemData(1, 42), 0);
    EXPECT_EQ(combo.GetItemData(1), 42u);
    // Emptying the list also clears the field text.
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetWindowText(), "");

    CComboBox sorted;
    ASSERT_TRUE(sorted.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 100), &parent, 78));
    // Added out of order; CBS_SORT places each string so that reading indices 0..2 gives sorted
    // order.
    for (const char* t : {"ttyS2", "COM1", "ttyS0"})
        sorted.AddString(t);
    std::vector<CString> order;
    for (int i = 0; i < sorted.GetCount(); ++i) {
        sorted.GetLBText(i, text);
        order.push_back(text);
    }
    EXPECT_EQ(order, (std::vector<CString>{"COM1", "ttyS0", "ttyS2"}));
}

TEST_F(ComboTest, ArrowKeysSelectAndReportOnlyRealChanges)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &parent, 77));
    Fill({"one", "two", "three"});
    struct KeyCase {
        UINT key;
        int sel;
        int notices;  // CBN_SELCHANGE so far
    };
    // From no selection, Down picks 0 and Down again picks 1. End jumps to 2. Down at the end
    // changes nothing and sends no notice. Home goes to 0, and Up at the top stays at 0. That is
    // four notices in all.
    const KeyCase keys[] = {
        {VK_DOWN, 0, 1}, {VK_DOWN, 1, 2}, {VK_END, 2, 3}, {VK_DOWN, 2, 3},  // at the end: no change, no notice
        {VK_HOME, 0, 4}, {VK_UP, 0, 4},
    };
    for (const KeyCase& k : keys) {
        combo.SendMessage(WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(combo.GetCurSel(), k.sel) << k.key;
        EXPECT_EQ(CountNotice(CBN_SELCHANGE), k.notices) << k.key;
    }
    // After the keys, the field shows the text of the selected entry.
    CString shown;
    combo.GetLBText(combo.GetCurSel(), shown);
    EXPECT_EQ(combo.GetWindowText(), shown);
}

TEST_F(ComboTest, AClickDropsTheListAndAPickInItSelectsAndReports)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &parent, 77));
    Fill({"one", "two", "three"});
    combo.SetCurSel(0);
    EXPECT_EQ(combo.GetWindowText(), "one");
    CRect rc;
    combo.GetClientRect(&rc);
    // The client rectangle covers only the field. The remaining height of the 110-pixel create
    // rectangle belongs to the list.
    EXPECT_EQ(rc.Height(), COMBO_FIELD_HEIGHT);  // the rest of the rectangle is the list's

    // A point inside the field. The drop is awaited because it need not happen within the click.
    QTest::mouseClick(combo.GetWidget(), Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(WaitUntil([&] { return combo.GetDroppedState() == TRUE; }));
    EXPECT_EQ(CountNotice(CBN_DROPDOWN), 1);
    CWnd* drop = combo.GetDropList();
    ASSERT_NE(drop, nullptr);
    CRect dropRect, fieldRect;
    drop->GetWindowRect(&dropRect);
    combo.GetWindowRect(&fieldRect);
    // The dropped window sits directly below the field, so its top equals the field's bottom.
    EXPECT_EQ(dropRect.top, fieldRect.bottom);  // below the field

    CWnd* list = drop->GetWindow(GW_CHILD);
    ASSERT_NE(list, nullptr);
    QWidget* w = list->GetWidget();
    // Row 2 ("three") at 16 px a row.
    const QPoint at(10, 2 * 16 + 8);
    // The pointer is placed at the press position too, so the desktop position and the event
    // agree. The y of 40 is the middle of row 2.
    QCursor::setPos(w->mapToGlobal(at));
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitUntil([&] { return combo.GetDroppedState() == FALSE; }));
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetWindowText(), "three");
    // The list closes first, and only then is the new selection reported.
    EXPECT_EQ(Notices(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ComboTest, EscapeClosesTheListWithoutChangingTheSelection)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &parent, 77));
    Fill({"one", "two"});
    // Entry 1 is selected. The Up inside the open list only moves the highlight, and Escape must
    // discard it.
    combo.SetCurSel(1);
    combo.ShowDropDown(TRUE);
    ASSERT_TRUE(combo.GetDroppedState());
    CWnd* list = combo.GetDropList()->GetWindow(GW_CHILD);
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list->GetWidget(), Qt::Key_Up);  // the highlight moves
    QTest::keyClick(list->GetWidget(), Qt::Key_Escape);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(CountNotice(CBN_SELCHANGE), 0);

    combo.ShowDropDown(TRUE);
    QTest::keyClick(list->GetWidget(), Qt::Key_Up);
    // This time Enter accepts the highlight one row up, so index 0 is selected with one
    // CBN_SELCHANGE.
    QTest::keyClick(list->GetWidget(), Qt::Key_Return);  // Enter takes the highlight
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(CountNotice(CBN_SELCHANGE), 1);
}

TEST_F(ComboTest, ADisabledBoxDoesNotDrop)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &parent, 77));
    Fill({"one"});
    combo.EnableWindow(FALSE);
    // A disabled box refuses even a drop from the program, and sends no CBN_DROPDOWN.
    combo.ShowDropDown(TRUE);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(CountNotice(CBN_DROPDOWN), 0);
}

TEST_F(ComboTest, APressElsewhereOrOnTheFieldClosesTheListUnchangedAndGoesNoFurther)
{
    // The presses as the desktop delivers them, through the window, which the open list takes.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &parent, 77));
    Fill({"one", "two"});
    combo.SetCurSel(1);
    QWidget* top = parent.GetWidget();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    // (250,150) lies outside the combo. (30,20) lies on its field. Either press must close the
    // list without re-dropping it.
    for (QPoint at : {QPoint(250, 150), QPoint(30, 20)}) {
        SCOPED_TRACE(at.x());
        combo.ShowDropDown(TRUE);
        ASSERT_TRUE(combo.GetDroppedState());
        // The log is cleared after dropping, so only what this press causes is counted.
        parent.m_log.clear();
        // The click goes to the top-level QWindow, not a widget, so it is routed the way a desktop
        // press is.
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_FALSE(combo.GetDropList()->IsWindowVisible());
        EXPECT_EQ(combo.GetCurSel(), 1);
        EXPECT_EQ(Notices(), (std::vector<WORD>{CBN_CLOSEUP})) << "closed once, nothing picked, not dropped again";
    }
}
