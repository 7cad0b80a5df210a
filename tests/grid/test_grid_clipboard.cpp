// Cell text on the clipboard: the exact bytes copied, and where pasted fields land.
#include "GridTestKit.h"

#include "OleData.h"

#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace GridKit;

namespace {
// Formats each byte as two uppercase hex digits and a space, then drops the final space, so bytes
// 0x01 and 0xFF give "01 FF" and an empty input gives an empty result; control characters and the
// trailing zero become visible in failures.
std::string Bytes(const std::string& s)
{
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// Pastes text at the cell through a drop-style data object.
BOOL PasteText(CGridCtrl& g, CCellPos at, const char* text)
{
    // The text goes into Qt mime data and is attached to a data object, so PasteCellsText reads it
    // the same way it reads a drop.
    QMimeData mime;
    mime.setText(QString::fromUtf8(text));
    COleDataObject obj;
    obj.Attach(&mime);
    return g.PasteCellsText(at, &obj);
}

// Fixes the 2x2 body block (1,1)..(2,2) of a 3x3 grid as "a", empty, "c" and "d" for the copy
// tests.
struct TwoByTwo : Fixture {
    TwoByTwo()
    {
        FillPlain(*grid, 3, 3);
        grid->SetItemText(1, 1, "a");
        // The empty cell shows how copying renders empty text; the clipboard check later expects a
        // single space in its place.
        grid->SetItemText(1, 2, "");
        grid->SetItemText(2, 1, "c");
        grid->SetItemText(2, 2, "d");
    }
};
}  // namespace

TEST(GridClipboard, CopyBytesOfABlockAndOfAnLShape)
{
    TwoByTwo f;
    f.grid->SetSelectedRange(1, 1, 2, 2);
    // The caller owns the returned source, and unique_ptr frees it.
    std::unique_ptr<COleDataSource> src(f.grid->CopyCellsText());
    ASSERT_TRUE(src);
    // TextBlock returns the raw bytes, including the closing zero byte, so Bytes compares every
    // one of them.
    EXPECT_EQ(Bytes(src->TextBlock()), "61 09 20 0A 63 09 64 00");

    // Clearing the selected bit on one corner turns the block into an L shape, and the copy then
    // drops that cell's text.
    f.grid->SetItemState(2, 2, f.grid->GetItemState(2, 2) & ~GVS_SELECTED);
    src.reset(f.grid->CopyCellsText());
    ASSERT_TRUE(src);
    EXPECT_EQ(Bytes(src->TextBlock()), "61 09 20 0A 63 09 00");

    // With nothing selected, no source is made and null comes back.
    f.grid->SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(f.grid->CopyCellsText(), nullptr);
}

TEST(GridClipboard, PasteMapsFieldsOntoCells)
{
    struct Case {
        int cols;
        const char* text;
        std::vector<std::pair<CCellPos, CString>> want;
    } cases[] = {
        {4, "1,2\t3\r\n4", {{{1, 1}, "1"}, {{1, 2}, "2"}, {{1, 3}, "3"}, {{2, 1}, "4"}}},
        {3, "1,2\t3\r\n4", {{{1, 1}, "1"}, {{1, 2}, "2"}, {{2, 1}, "4"}}},  // (1,3) does not exist
        {3, "x\n\ny", {{{1, 1}, "x"}, {{2, 1}, ""}, {{3, 1}, "y"}}},
        {3, "p,,\t q \t,r", {{{1, 1}, "p"}, {{1, 2}, "q"}}},  // runs of separators count once
    };
    // Each case pastes at (1,1) into a fresh 5-row grid with the given column count; commas and
    // tabs split fields, line ends split rows, and an empty line still takes a row and clears it.
    for (const auto& c : cases) {
        Fixture f;
        FillPlain(*f.grid, 5, c.cols);
        ASSERT_TRUE(PasteText(*f.grid, CCellPos(1, 1), c.text)) << c.text;
        for (const auto& w : c.want) {
            EXPECT_EQ(f.grid->GetItemText(w.first.row, w.first.col), w.second)
                << c.text << " at " << w.first.row << "," << w.first.col;
            // Every written cell is marked modified, even when its new text is empty.
            EXPECT_TRUE(f.grid->GetItemState(w.first.row, w.first.col) & GVS_MODIFIED);
        }
        // Row 4 lies past the pasted lines, so it keeps FillPlain's "row,col" text.
        EXPECT_EQ(f.grid->GetItemText(4, 1), "4,1");  // rows past the text keep theirs
    }
}

TEST(GridClipboard, PasteSkipsReadOnlyTargetsButKeepsTheirPlace)
{
    Fixture f;
    FillPlain(*f.grid, 3, 4);
    f.grid->SetItemState(1, 2, GVS_READONLY);
    f.grid->SetSelectedRange(1, 1, 1, 3);
    // The read-only (1,2) still uses up the field "q", so "r" lands in (1,3) instead of shifting
    // left.
    ASSERT_TRUE(PasteText(*f.grid, CCellPos(1, 1), "p\tq\tr"));
    EXPECT_EQ(f.grid->GetItemText(1, 1), "p");
    EXPECT_EQ(f.grid->GetItemText(1, 2), "1,2");
    EXPECT_EQ(f.grid->GetItemText(1, 3), "r");
    EXPECT_FALSE(f.grid->GetItemState(1, 1) & GVS_SELECTED);  // written cells are unselected
    EXPECT_FALSE(f.grid->GetItemState(1, 3) & GVS_SELECTED);
    // Each written cell is announced before and after.
    const auto begins = f.host.Of(GVN_BEGINEDIT), ends = f.host.Of(GVN_ENDEDIT);
    // Only the two written cells get begin and end notices, none for the read-only one, and the
    // last end notice is for column 3.
    ASSERT_EQ(begins.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].col, 3);
}

TEST(GridClipboard, PasteIsRefusedWithEditingOffOrABadStart)
{
    Fixture f;
    FillPlain(*f.grid, 3, 3);
    // Row 5 is outside the 3-row grid.
    EXPECT_FALSE(PasteText(*f.grid, CCellPos(5, 1), "z"));
    f.grid->SetItemState(1, 1, GVS_READONLY);
    // A read-only start cell refuses the whole paste.
    EXPECT_FALSE(PasteText(*f.grid, CCellPos(1, 1), "z"));
    f.grid->SetEditEnabled(FALSE);
    // With editing off nothing is written and the grid stays unmodified.
    EXPECT_FALSE(PasteText(*f.grid, CCellPos(2, 2), "z"));
    EXPECT_EQ(f.grid->GetItemText(2, 2), "2,2");
    EXPECT_FALSE(f.grid->GetModified());
}

TEST(GridClipboard, CommandsFollowSelectionAndEditing)
{
    TwoByTwo f;
    f.grid->SetSelectedRange(1, 1, 1, 1);
    // Copy needs only a selection; cut and paste also need editing on, while select-all stays
    // available either way.
    EXPECT_TRUE(f.grid->CanEditCopy());
    EXPECT_TRUE(f.grid->CanEditCut());
    f.grid->SetEditEnabled(FALSE);
    EXPECT_TRUE(f.grid->CanEditCopy());
    EXPECT_FALSE(f.grid->CanEditCut());
    EXPECT_FALSE(f.grid->CanEditPaste());
    EXPECT_TRUE(f.grid->CanEditSelectAll());
}

TEST(GridClipboard, CopyAndPasteThroughTheApplicationClipboard)
{
    TwoByTwo f;
    QApplication::clipboard()->setText("untouched");
    // Ctrl+C without a focus cell does nothing.
    f.grid->SetSelectedRange(1, 1, 2, 2);
    QTest::keyClick(f.grid->GetWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");

    // With a focus cell set, Ctrl+C copies the 2x2 selection, rows split by a newline and fields
    // by a tab, and the empty cell as a single space.
    f.grid->SetFocusCell(1, 1);
    f.grid->SetSelectedRange(1, 1, 2, 2);
    QTest::keyClick(f.grid->GetWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\t \nc\td");

    Fixture other;
    FillPlain(*other.grid, 4, 4);
    other.grid->SetFocusCell(2, 2);
    // Ctrl+V pastes from the focus cell (2,2) on, so the 2x2 block lands in rows 2-3, columns 2-3.
    QTest::keyClick(other.grid->GetWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other.grid->GetItemText(2, 2), "a");
    EXPECT_EQ(other.grid->GetItemText(2, 3), "");  // the single space, trimmed
    EXPECT_EQ(other.grid->GetItemText(3, 2), "c");
    EXPECT_EQ(other.grid->GetItemText(3, 3), "d");

    // Ctrl+X empties the copied cells; on the preset list (editing off) it does nothing.
    other.grid->SetFocusCell(3, 3);
    other.grid->SetSelectedRange(3, 2, 3, 3);
    QTest::keyClick(other.grid->GetWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "c\td");
    EXPECT_EQ(other.grid->GetItemText(3, 2), "");
    other.grid->SetEditEnabled(FALSE);
    other.grid->SetItemText(1, 1, "stay");
    other.grid->SetFocusCell(1, 1);
    QTest::keyClick(other.grid->GetWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other.grid->GetItemText(1, 1), "stay");
}

TEST(GridClipboard, DropsAreRefusedWhileDragAndDropIsOff)
{
    Fixture f;
    FillPlain(*f.grid, 4, 4);
    QMimeData mime;
    mime.setText("dropped");
    COleDataObject obj;
    obj.Attach(&mime);
    // With drag and drop off, entering offers no effect and a drop writes nothing.
    EXPECT_EQ(f.grid->DragEnterCell(&obj, 0, CPoint(60, 30)), DROPEFFECT_NONE);
    EXPECT_FALSE(f.grid->DropOnCell(&obj, DROPEFFECT_COPY, CPoint(60, 30)));

    f.grid->SetDragDropEnabled(TRUE);
    // Once enabled, entering at (60,30) offers a move and drop-highlights the cell there, (1,1).
    EXPECT_EQ(f.grid->DragEnterCell(&obj, 0, CPoint(60, 30)), DROPEFFECT_MOVE);
    EXPECT_TRUE(f.grid->GetItemState(1, 1) & GVS_DROPHILITED);
    // Moving with the control flag to another cell turns the offer into a copy and moves the
    // highlight off (1,1).
    EXPECT_EQ(f.grid->DragOverCell(&obj, MK_CONTROL_DRAG, CPoint(110, 50)), DROPEFFECT_COPY);
    EXPECT_FALSE(f.grid->GetItemState(1, 1) & GVS_DROPHILITED);
    // The drop writes the text into the cell under the point, (2,2), and clears its highlight.
    EXPECT_TRUE(f.grid->DropOnCell(&obj, DROPEFFECT_COPY, CPoint(110, 50)));
    EXPECT_EQ(f.grid->GetItemText(2, 2), "dropped");
    EXPECT_FALSE(f.grid->GetItemState(2, 2) & GVS_DROPHILITED);
}
