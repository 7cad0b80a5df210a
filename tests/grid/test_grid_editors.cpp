// In-cell editing: the editors' first-key and end-key rules, the end-of-edit notice, self-
// deletion, and the combo grid's option rule.
#include "GridTestKit.h"

#include "CComboGridCtrl.h"
#include "CInPlaceEdit.h"
#include "CInPlaceList.h"

#include <gtest/gtest.h>

using namespace GridKit;

namespace {
// Puts a 5x4 grid filled by FillPlain in a 320x200 host, then activates the window and focuses the
// grid so editors can take the keyboard; activeOk records whether activation succeeded, and a grid
// subclass may be passed in.
struct Editable : Fixture {
    Editable(CGridCtrl* pGrid = nullptr) : Fixture(320, 200, pGrid)
    {
        FillPlain(*grid, 5, 4);
        QWidget* top = host.GetWidget();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        activeOk = QTest::qWaitForWindowActive(top);
        grid->SetFocus();
    }
    bool activeOk = false;
    // Finds the in-cell editor as the grid's child with IDC_INCELL_EDIT; null when none is open or
    // when it is not a CEdit.
    CEdit* Editor() { return dynamic_cast<CEdit*>(grid->GetDlgItem(IDC_INCELL_EDIT)); }
};
}  // namespace

TEST(GridEditors, FirstKeyOfTheFreeTextEditor)
{
    struct Case {
        UINT key;
        const char* text;
        int selStart, selEnd;
    } cases[] = {
        {VK_LBUTTON, "abc", 3, 3}, {VK_RETURN, "abc", 3, 3}, {VK_BACK, "ab", 2, 2}, {VK_TAB, "abc", 0, 3},
        {VK_SPACE, "abc", 0, 3},   {VK_DOWN, "abc", 0, 3},   {VK_PRIOR, "abc", 0, 3}, {'x', "x", 1, 1},
    };
    // Each case opens a fresh editor on "abc": a mouse start or Return keeps the text with the
    // caret at the end, Backspace drops the last character, Tab, space and navigation keys select
    // it all, and a printable key replaces it.
    for (const auto& c : cases) {
        Editable f;
        f.grid->SetItemText(2, 2, "abc");
        f.grid->SetFocusCell(2, 2);
        ASSERT_TRUE(f.grid->BeginCellEdit(2, 2, c.key)) << c.key;
        CEdit* pEdit = f.Editor();
        ASSERT_NE(pEdit, nullptr) << c.key;
        EXPECT_EQ(pEdit->GetWindowText(), c.text) << c.key;
        int s = -1, e = -1;
        pEdit->GetSel(s, e);
        EXPECT_EQ(s, c.selStart) << c.key;
        EXPECT_EQ(e, c.selEnd) << c.key;
        // The editor asks for all keys, so Tab, Return and arrows reach it instead of dialog
        // navigation.
        EXPECT_EQ(UINT(pEdit->SendMessage(WM_GETDLGCODE)), DLGC_WANTALLKEYS);
        f.grid->SetFocus();  // ends it
        Pump();
    }
    // Each editor made in the loop deleted itself once it lost focus, leaving none alive.
    EXPECT_EQ(CInPlaceEdit::LiveCount(), 0);
}

TEST(GridEditors, KeysThatEndAnEdit)
{
    struct Case {
        UINT key;
        BOOL arrowsEnd, ctrl, ends;
    } cases[] = {
        {VK_DOWN, TRUE, FALSE, TRUE},  {VK_DOWN, FALSE, FALSE, FALSE}, {VK_DOWN, FALSE, TRUE, TRUE},
        {VK_LEFT, TRUE, FALSE, TRUE},  {VK_PRIOR, TRUE, FALSE, TRUE},  {VK_NEXT, FALSE, TRUE, TRUE},
        {VK_HOME, TRUE, TRUE, FALSE},  {VK_END, TRUE, FALSE, FALSE},   {'A', TRUE, TRUE, FALSE},
    };
    // In these cases arrows and Page Up/Down end an edit when arrowsEnd is set or Ctrl is held,
    // while Home, End and a letter do not end it even with both set.
    for (const auto& c : cases)
        EXPECT_EQ(CInPlaceEdit::KeyEndsEdit(c.key, c.arrowsEnd, c.ctrl), c.ends) << c.key << " " << c.arrowsEnd;
}

TEST(GridEditors, EscapeRestoresAndReportsKey27)
{
    Editable f;
    f.grid->SetItemText(1, 1, "keep");
    f.grid->SetFocusCell(1, 1);
    // A printable start key replaces the text, so the editor holds "q", not "keep".
    ASSERT_TRUE(f.grid->BeginCellEdit(1, 1, 'q'));
    CEdit* pEdit = f.Editor();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetWindowText(), "q");
    // Notices from opening the editor are cleared so only the end notice is counted.
    f.host.m_notices.clear();
    QTest::keyClick(pEdit->GetWidget(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([] { return CInPlaceEdit::LiveCount() == 0; }));
    // Escape restores the old text and leaves the cell unmodified, yet still sends one end-edit
    // notice.
    EXPECT_EQ(f.grid->GetItemText(1, 1), "keep");
    EXPECT_FALSE(f.grid->GetModified(1, 1));
    ASSERT_EQ(f.host.Of(GVN_ENDEDIT).size(), 1u);
}

TEST(GridEditors, TabCommitsAndOpensTheNextCell)
{
    Editable f;
    f.grid->SetFocusCell(1, 1);
    ASSERT_TRUE(f.grid->BeginCellEdit(1, 1, 'z'));
    CEdit* pEdit = f.Editor();
    ASSERT_NE(pEdit, nullptr);
    QTest::keyClicks(pEdit->GetWidget(), "123456789");  // the ninth character is refused
    QTest::keyClick(pEdit->GetWidget(), Qt::Key_Tab);
    // Counting the starting "z", the editor takes eight characters, so the commit stores
    // "z1234567"; Tab then moves the focus one column right.
    ASSERT_TRUE(WaitUntil([&] { return f.grid->GetItemText(1, 1) == "z1234567"; }));
    EXPECT_TRUE(f.grid->GetModified(1, 1));
    EXPECT_TRUE(f.grid->GetModified());
    const auto ends = f.host.Of(GVN_ENDEDIT);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].row, 1);
    EXPECT_EQ(ends[0].col, 1);
    EXPECT_EQ(f.grid->GetFocusCell(), CCellPos(1, 2));
    // The next editor is open on the new focus cell, its text selected; the old one is gone.
    ASSERT_TRUE(WaitUntil([&] { return CInPlaceEdit::LiveCount() == 1; }));
    ASSERT_NE(f.Editor(), nullptr);
    // The new editor opens on (1,2) and shows FillPlain's "1,2".
    EXPECT_EQ(f.Editor()->GetWindowText(), "1,2");
    f.grid->SetFocus();
    ASSERT_TRUE(WaitUntil([] { return CInPlaceEdit::LiveCount() == 0; }));
}

TEST(GridEditors, AlignmentFollowsTheCellFormat)
{
    struct Case {
        UINT format;
        DWORD style;
    } cases[] = {{0x8025, ES_CENTER}, {DT_RIGHT | DT_SINGLELINE, ES_RIGHT}, {DT_SINGLELINE, ES_LEFT}};
    for (const auto& c : cases) {
        Editable f;
        f.grid->SetItemFormat(2, 1, c.format);
        ASSERT_TRUE(f.grid->BeginCellEdit(2, 1, VK_LBUTTON));
        ASSERT_NE(f.Editor(), nullptr);
        EXPECT_EQ(f.Editor()->GetStyle() & (ES_CENTER | ES_RIGHT), c.style) << c.format;
        f.grid->SetFocus();
        Pump();
    }
}

TEST(GridEditors, NoEditorOnANonEditableGridOrWithoutAWindow)
{
    Editable f;
    f.grid->SetEditEnabled(FALSE);
    // With editing off, BeginCellEdit fails and no editor child exists.
    EXPECT_FALSE(f.grid->BeginCellEdit(1, 1, 'a'));
    EXPECT_EQ(f.Editor(), nullptr);

    // An editor whose window cannot be made is deleted at once, not left behind.
    CGridCtrl loose(3, 3, 1, 1);
    loose.CreateCellEditor(CRect(0, 0, 40, 20), 0, IDC_INCELL_EDIT, 1, 1, "t", 'a');
    // The live count stays 0 after the call, for the free-text editor here and for the option list
    // below.
    EXPECT_EQ(CInPlaceEdit::LiveCount(), 0);
    CComboGridCtrl combo;
    combo.SetColumnCount(2);
    combo.SetColumnOptions(1, {"x", "y"});
    combo.CreateCellEditor(CRect(0, 0, 40, 20), 0, IDC_INCELL_EDIT, 1, 1, "x", 'a');
    EXPECT_EQ(CInPlaceList::LiveCount(), 0);
}

TEST(GridEditors, DoubleClickOpensTheEditorOnRelease)
{
    Editable f;
    CRect rc;
    ASSERT_TRUE(f.grid->GetCellBounds(2, 2, &rc));
    const QPoint pt(rc.left + 5, rc.top + 5);
    QTest::mouseClick(f.grid->GetWidget(), Qt::LeftButton, Qt::NoModifier, pt);
    EXPECT_EQ(f.Editor(), nullptr);  // a single click never opens it
    QWidget* w = f.grid->GetWidget();
    // Press, release, double-click and release follow the order of a real double click; the editor
    // appears only after the second release.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pt);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pt);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pt), w->mapToGlobal(QPointF(pt)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &dbl);
    EXPECT_EQ(f.Editor(), nullptr);  // opens on the release
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pt);
    ASSERT_NE(f.Editor(), nullptr);
    int s = -1, e = -1;
    f.Editor()->GetSel(s, e);
    EXPECT_EQ(s, 3);  // caret after "2,2"
    EXPECT_EQ(e, 3);
    f.grid->SetFocus();
    Pump();
}

TEST(ComboGrid, ExactOptionRule)
{
    CComboGridCtrl g;
    g.SetRowCount(4);
    g.SetColumnCount(3);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    // Column 0 is the fixed column, and it cannot take options.
    EXPECT_FALSE(g.SetColumnOptions(0, {"a"}));
    ASSERT_TRUE(g.SetColumnOptions(1, {"Low", "High"}));
    EXPECT_TRUE(g.SetColumnOptions(1, {"never used"}));
    // Column 1 holds option set 0; column 2 has none and answers -1.
    EXPECT_EQ(g.FindColumnOptions(1), 0);
    EXPECT_EQ(g.FindColumnOptions(2), -1);
    struct Case {
        int row, col;
        const char* text;
        BOOL taken;
    } cases[] = {
        {1, 1, "High", TRUE}, {1, 1, "high", FALSE}, {2, 1, "Medium", FALSE}, {2, 1, "never used", FALSE},
        {0, 1, "Heading", TRUE}, {2, 2, "anything", TRUE}, {3, 1, "Low", TRUE},
    };
    // In column 1 only an exact, case-sensitive match is taken, while row 0 and column 2 take any
    // text; refused text leaves the old text in place.
    for (const auto& c : cases) {
        const CString before = g.GetItemText(c.row, c.col);
        EXPECT_EQ(g.SetItemText(c.row, c.col, c.text), c.taken) << c.text;
        EXPECT_EQ(g.GetItemText(c.row, c.col), c.taken ? CString(c.text) : before) << c.text;
    }
    // SetItemOption writes an option by index, 1 being "High"; index 2 is past the two options,
    // and column 2 has none.
    EXPECT_TRUE(g.SetItemOption(2, 1, 1));
    EXPECT_EQ(g.GetItemText(2, 1), "High");
    EXPECT_FALSE(g.SetItemOption(2, 1, 2));
    EXPECT_FALSE(g.SetItemOption(2, 2, 0));

    GV_CELLINFO item;
    item.row = 3;
    item.col = 1;
    item.mask = GVM_TEXT | GVM_BKCLR | GVM_FORMAT;
    item.strText = "LOW";
    item.clrBack = RGB(1, 2, 3);
    item.nFormat = 0x25;
    // A text outside the options refuses the whole item, so the colour and the format keep their
    // defaults too.
    EXPECT_FALSE(g.SetOptionItem(&item));
    EXPECT_EQ(g.GetItemBkColor(3, 1), CLR_DEFAULT);
    EXPECT_EQ(g.GetItemFormat(3, 1), 0u);
    item.strText = "Low";
    EXPECT_TRUE(g.SetOptionItem(&item));
    EXPECT_EQ(g.GetItemBkColor(3, 1), RGB(1, 2, 3));
    EXPECT_FALSE(g.SetOptionItem(nullptr));
}

TEST(ComboGrid, OptionColumnsEditWithTheList)
{
    auto* combo = new CComboGridCtrl;
    Editable f(combo);
    combo->SetColumnOptions(2, {"Low", "High"});
    f.grid->SetItemText(1, 2, "High");
    ASSERT_TRUE(f.grid->BeginCellEdit(1, 2, VK_LBUTTON));
    // In an option column the editor is a list, with the cell's current option, index 1,
    // preselected.
    auto* pList = dynamic_cast<CInPlaceList*>(f.grid->GetDlgItem(IDC_INCELL_EDIT));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetCurSel(), 1);
    pList->SetCurSel(0);
    // Losing focus commits the list's choice into the cell.
    f.grid->SetFocus();
    ASSERT_TRUE(WaitUntil([] { return CInPlaceList::LiveCount() == 0; }));
    EXPECT_EQ(f.grid->GetItemText(1, 2), "Low");
    // Other columns keep the free-text editor.
    ASSERT_TRUE(f.grid->BeginCellEdit(1, 1, VK_LBUTTON));
    EXPECT_NE(dynamic_cast<CInPlaceEdit*>(f.grid->GetDlgItem(IDC_INCELL_EDIT)), nullptr);
    f.grid->SetFocus();
    Pump();
}

TEST(GridEditors, BothEditorsWriteInTheGridsFont)
{
    auto* combo = new CComboGridCtrl;
    Editable f(combo);
    ASSERT_TRUE(f.activeOk);
    EnsureFonts();
    combo->SendMessage(WM_SETFONT, WPARAM(HFONT(g_fontArial16)), TRUE);
    combo->SetColumnOptions(2, {"Low", "High"});
    LOGFONT want{};
    ASSERT_TRUE(g_fontArial16.GetLogFont(&want));
    for (int col : {1, 2}) {  // the free-text editor, then the option list
        ASSERT_TRUE(f.grid->BeginCellEdit(1, col, VK_LBUTTON)) << col;
        CWnd* pEditor = f.grid->GetDlgItem(IDC_INCELL_EDIT);
        ASSERT_NE(pEditor, nullptr) << col;
        CFont* pFont = pEditor->GetFont();
        ASSERT_NE(pFont, nullptr) << col;
        LOGFONT got{};
        ASSERT_TRUE(pFont->GetLogFont(&got)) << col;
        EXPECT_EQ(got.lfHeight, want.lfHeight) << col;
        EXPECT_STREQ(got.lfFaceName, want.lfFaceName) << col;
        f.grid->SetFocus();
        // Each editor must be gone before the next one opens.
        ASSERT_TRUE(WaitUntil([] { return CInPlaceEdit::LiveCount() == 0 && CInPlaceList::LiveCount() == 0; }));
    }
}
