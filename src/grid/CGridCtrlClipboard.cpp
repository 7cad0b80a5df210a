// Cell text to and from the clipboard (tab-separated, one line per row) and drag-and-drop of the
// same text.
#include "CGridCtrl.h"

#include "OleData.h"

#include <algorithm>
#include <cstring>

namespace {
// Fields of a pasted line: runs of tab, comma and line feed separate them (empty fields between
// two separators vanish, as "a,,b" gives two fields). A strict reader would keep empty fields;
// the run rule is kept because text copied from other programs often pads with extra tabs.
std::vector<CString> SplitFields(const CString& line)
{
    std::vector<CString> fields;
    const char* const seps = "\t,\n";
    size_t pos = line.find_first_not_of(seps);
    while (pos != CString::npos) {
        const size_t end = line.find_first_of(seps, pos);
        fields.push_back(line.substr(pos, end == CString::npos ? CString::npos : end - pos));
        // After a field that ends at the string's end, pos becomes npos and the loop stops.
        // Otherwise the scan skips the whole run of separators, which is how the empty fields
        // between them disappear.
        pos = end == CString::npos ? end : line.find_first_not_of(seps, end);
    }
    return fields;
}

// Strips whitespace at both ends. A string of only whitespace, or an empty one, gives an empty
// string, so a pasted field of spaces clears its cell.
CString Trim(const CString& s)
{
    const char* const ws = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == CString::npos)
        return CString();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}
}  // namespace

// Builds the text of the selection's bounding block, with a tab between columns and an LF between
// rows but none after the last, and returns a new data source holding it. It returns null when
// nothing is selected. StartDrag deletes the result after its drag; the edit commands pass it to
// SetClipboard.
COleDataSource* CGridCtrl::CopyCellsText()
{
    const CCellBlock sel = GetSelectionBounds();
    // With no selection the bounds are inverted (row count, column count, -1, -1), so this returns
    // null and callers skip the clipboard.
    if (!IsValidRange(sel))
        return nullptr;
    std::string block;
    for (int row = sel.minRow; row <= sel.maxRow; ++row) {
        std::string line;
        for (int col = sel.minCol; col <= sel.maxCol; ++col) {
            const CCellData* pCell = GetCell(row, col);
            // Cells inside the bounds that are not selected, or have no cell data, add no text,
            // only their separator.
            if (pCell && (pCell->m_nState & GVS_SELECTED))
                line += pCell->m_strText.empty() ? CString(" ") : pCell->m_strText;
            if (col != sel.maxCol)
                line += '\t';
        }
        if (row != sel.maxRow)
            line += '\n';
        block += line;
    }
    // The terminating NUL is part of the cached text, and PasteCellsText stops reading at the
    // first NUL.
    block.push_back('\0');
    auto* pSource = new COleDataSource;
    pSource->CacheText(block);
    return pSource;
}

// Writes clipboard or dropped text into the grid with its first field at cell: line n goes to row
// cell.row + n, and field k goes to column cell.col + k. It returns FALSE, changing nothing, when
// cell is invalid or not editable or there is no text; otherwise it returns TRUE even if no cell
// was written.
BOOL CGridCtrl::PasteCellsText(CCellPos cell, COleDataObject* pDataObject)
{
    if (!IsValidCell(cell) || !IsCellEditable(cell) || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return FALSE;
    // The block's own length bounds the text: a block without a terminator is read no further.
    const std::string block = pDataObject->GetTextBlock();
    // find gives npos when there is no NUL, and min turns that into the full size. With "a\tb\0x",
    // end is 3, so the x is ignored.
    const size_t end = std::min(block.find('\0'), block.size());

    // Line by line from a moving start, so the cost follows the length of the text.
    int n = 0;
    size_t start = 0;
    bool more = true;
    while (more) {
        size_t lf = block.find('\n', start);
        // An LF at or past end does not count, so text after the terminator never starts a line;
        // the final piece runs to end.
        more = lf < end;
        if (!more)
            lf = end;
        CString line = block.substr(start, lf - start);
        start = lf + 1;
        // An empty line followed by an LF becomes one space. That splits to a single field, which
        // Trim empties, so the line clears the first target cell of its row. An empty piece after
        // the last LF gives no fields and writes nothing.
        if (line.empty() && more)
            line = " ";
        const std::vector<CString> fields = SplitFields(line);
        for (size_t k = 0; k < fields.size(); ++k) {
            const int row = cell.row + n, col = cell.col + int(k);
            // Targets outside the grid, or cells the user may not change, are passed over
            // but still count, so the other fields keep their places.
            if (!IsValidCell(row, col) || (GetItemState(row, col) & GVS_READONLY))
                continue;
            const CString field = Trim(fields[k]);
            // Each written cell gets the same begin-edit and end-edit notices as an in-cell edit,
            // around the text change and the modified flag.
            NotifyParent(row, col, GVN_BEGINEDIT);
            SetItemText(row, col, field.c_str());
            SetModified(TRUE, row, col);
            NotifyParent(row, col, GVN_ENDEDIT);
            SetItemState(row, col, GetItemState(row, col) & ~GVS_SELECTED);
        }
        ++n;
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CGridCtrl::CutSelection()
{
    if (!IsEditEnabled())
        return;
    // Iterates a copy, so changes that the calls below make to m_mapSelected cannot disturb the
    // loop.
    const auto selected = m_mapSelected;
    for (const auto& entry : selected) {
        const CCellPos& c = entry.second;
        CCellData* pCell = GetCell(c.row, c.col);
        if (!pCell || !IsCellEditable(c))
            continue;
        NotifyParent(c.row, c.col, GVN_BEGINEDIT);
        DestroyCell(pCell, c.row, c.col);
        SetModified(TRUE, c.row, c.col);
        NotifyParent(c.row, c.col, GVN_ENDEDIT);
    }
    if (m_hWnd)
        Invalidate();
}

void CGridCtrl::OnEditCut()
{
    if (!IsEditEnabled())
        return;
    // Copying comes first: with no selection nothing reaches the clipboard and nothing is removed.
    COleDataSource* pSource = CopyCellsText();
    if (!pSource)
        return;
    pSource->SetClipboard();
    CutSelection();
}

void CGridCtrl::OnEditCopy()
{
    if (COleDataSource* pSource = CopyCellsText())
        pSource->SetClipboard();
}

void CGridCtrl::OnEditPaste()
{
    if (!IsEditEnabled())
        return;
    CCellPos cell = GetFocusCell();
    if (!IsValidCell(cell))
        cell = GetFirstScrolledCell();
    if (!IsValidCell(cell))
        return;
    COleDataObject obj;
    if (obj.AttachClipboard())
        PasteCellsText(cell, &obj);
}

void CGridCtrl::OnEditSelectAll() { SelectAll(); }

BOOL CGridCtrl::CanEditCopy()
{
    const CCellBlock sel = GetSelectionBounds();
    return sel.Count() > 0 && IsValidRange(sel);
}

BOOL CGridCtrl::CanEditCut() { return IsEditEnabled() && CanEditCopy(); }

// Looks only at the focus cell, while OnEditPaste falls back to the first scrolled cell when there
// is no focus.
BOOL CGridCtrl::CanEditPaste()
{
    if (!IsValidCell(m_cellFocus) || !IsCellEditable(m_cellFocus))
        return FALSE;
    COleDataObject obj;
    return obj.AttachClipboard() && obj.IsDataAvailable(CF_TEXT);
}

void CGridCtrl::StartDrag()
{
    if (!m_bDragDropEnabled)
        return;
    COleDataSource* pSource = CopyCellsText();
    if (!pSource)
        return;
    NotifyParent(GetSelectionBounds().minRow, GetSelectionBounds().minCol, GVN_DRAGSTART);
    m_nMouseMode = MODE_DRAGGING;
    const DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, this);
    // A move that the target accepted removes the source texts after the drop, through the same
    // path as Cut.
    if (effect & DROPEFFECT_MOVE)
        CutSelection();
    // StartDrag keeps the data source and frees it once DoDragDrop returns.
    delete pSource;
}

// Highlights the editable cell under the point as the drop target and records it in
// m_cellDragOver. The effect is copy when the MK_CONTROL_DRAG bit is in the key state, and move
// otherwise.
DWORD CGridCtrl::DragEnterCell(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_bDragDropEnabled || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    m_cellDragOver = CellFromPoint(point, FALSE);
    if (!IsValidCell(m_cellDragOver) || !IsCellEditable(m_cellDragOver))
        return DROPEFFECT_NONE;
    SetItemState(m_cellDragOver.row, m_cellDragOver.col,
                 GetItemState(m_cellDragOver.row, m_cellDragOver.col) | GVS_DROPHILITED);
    RepaintCell(m_cellDragOver);
    return (dwKeyState & MK_CONTROL_DRAG) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD CGridCtrl::DragOverCell(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_bDragDropEnabled || !IsEditEnabled() || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    const CCellPos cell = CellFromPoint(point, FALSE);
    // Leaving the cell area drops the highlight and resets the target, so the next valid cell
    // counts as a change and gets highlighted.
    if (!IsValidCell(cell)) {
        DragLeaveCell();
        m_cellDragOver = CCellPos(-1, -1);
        return DROPEFFECT_NONE;
    }
    // Over a cell that cannot be edited, the highlight and m_cellDragOver stay on the last
    // editable cell passed.
    if (!IsCellEditable(cell))
        return DROPEFFECT_NONE;
    if (cell != m_cellDragOver) {
        if (IsValidCell(m_cellDragOver)) {
            SetItemState(m_cellDragOver.row, m_cellDragOver.col,
                         GetItemState(m_cellDragOver.row, m_cellDragOver.col) & ~GVS_DROPHILITED);
            RepaintCell(m_cellDragOver);
        }
        m_cellDragOver = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVS_DROPHILITED);
        RepaintCell(cell);
    }
    return (dwKeyState & MK_CONTROL_DRAG) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::DragLeaveCell()
{
    if (!IsValidCell(m_cellDragOver))
        return;
    SetItemState(m_cellDragOver.row, m_cellDragOver.col,
                 GetItemState(m_cellDragOver.row, m_cellDragOver.col) & ~GVS_DROPHILITED);
    RepaintCell(m_cellDragOver);
}

BOOL CGridCtrl::DropOnCell(COleDataObject* pDataObject, DWORD, CPoint)
{
    // The drop goes to the last highlighted target, not to the drop point.
    if (!m_bDragDropEnabled || !IsCellEditable(m_cellDragOver))
        return FALSE;
    m_nMouseMode = MODE_IDLE;
    DragLeaveCell();
    return PasteCellsText(m_cellDragOver, pDataObject);
}
