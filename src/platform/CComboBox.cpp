/*
 * Keeps the entries and the selection in the object (m_items, m_nSel) and copies the selected
 * entry's text into the window text through ShowSelectionText, while Paint draws the field and its
 * arrow button. A click, F4 or Alt+Down calls OpenList, which makes the CComboDropList popup on
 * first use, refills its list box from m_items, places it under the field and gives it the focus.
 * The popup reports back through CloseList on Enter, Escape, a mouse pick, its hiding or its list
 * losing the focus, and CloseList's m_bDropped test lets only the first of these act. In the
 * drop-down form, WM_SETTEXT and the edit field's EN_CHANGE keep the two texts equal, and
 * m_bSyncingText stops each copy from echoing back.
 */
#include "CComboBox.h"

#include "CEdit.h"
#include "CListBox.h"
#include "CWindowDC.h"
#include "GdiObjects.h"
#include "WinApi.h"

#include <algorithm>
#include <cctype>

namespace {

// The list box's id inside the popup; the popup's OnCommand ignores commands from any other id.
constexpr UINT DROP_LIST_ID = 1000;
// With ROW_HEIGHT this makes the smallest list 4 * 16 + 2 = 66 pixels; the 2 is the border.
constexpr int MIN_DROP_ROWS = 4;
constexpr int ROW_HEIGHT = 16;  // the list box's row height
// The virtual-key codes of the function keys run in order, so F1 plus three is F4.
constexpr UINT KEY_F4 = VK_F1 + 3;

// The cast keeps bytes above 127 from reaching std::tolower as negative values.
bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The size test comes first so std::equal never reads past the end of text.
bool StartsWithNoCase(const CString& text, const CString& prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), SameLetter);
}

bool EqualNoCase(const CString& a, const CString& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetter);
}

}  // namespace

// The dropped list: a borderless window above the others, owned by the combo box, holding a
// list box. A pick with the mouse (the release inside the list) or Enter ends it with the
// choice; Escape, or the focus going elsewhere, ends it without.
class CComboDropList : public CWnd {
public:
    // Only a reference is held; the combo box owns this object through m_pDrop and so outlives it.
    explicit CComboDropList(CComboBox& combo) : m_combo(combo) {}

    // The popup is made with an empty rectangle; OpenList sizes and places it each time it opens.
    BOOL Make()
    {
        if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DROPDOWN, "ComboLBox", "", WS_POPUP | WS_BORDER,
                      CRect(0, 0, 0, 0), &m_combo, 0))
            return FALSE;
        return m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                             CRect(0, 0, 0, 0), this, DROP_LIST_ID);
    }
    CListBox& List() { return m_list; }

    // Enter and Escape are taken before the list box sees them: Enter keeps the highlighted entry,
    // Escape keeps nothing.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
            m_combo.CloseList(pMsg->wParam == VK_RETURN);
            return TRUE;
        }
        return CWnd::PreTranslateMessage(pMsg);
    }

protected:
    // Default runs first so the window is hidden before CloseList. When CloseList itself hides the
    // list, this repeated call returns at once because m_bDropped is already false.
    void OnShowWindow(BOOL bShow, UINT) override
    {
        Default();
        // Hidden by a press elsewhere or the window's deactivation: the list closes unchanged.
        if (!bShow)
            m_combo.CloseList(false);
    }
    // The list box fills the client area. The test is needed because a WM_SIZE can arrive before
    // m_list has a window.
    void OnSize(UINT, int, int) override
    {
        Default();
        if (m_list.GetSafeHwnd()) {
            CRect rc;
            GetClientRect(&rc);
            m_list.MoveWindow(&rc, TRUE);
        }
    }

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (LOWORD(wParam) != DROP_LIST_ID)
            return FALSE;
        // While Down is held, GetKeyState(VK_DOWN) is negative, so a highlight moved by the key
        // does not close the list even when the pointer rests over it.
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            // The keyboard moves the highlight only; a release of the mouse inside picks.
            CRect rc;
            GetWindowRect(&rc);
            CPoint cursor;
            GetCursorPos(&cursor);
            if (rc.PtInRect(cursor) && !(GetKeyState(VK_DOWN) < 0 || GetKeyState(VK_UP) < 0))
                m_combo.CloseList(true);
            return TRUE;
        }
        // The list box losing the focus closes the list unchanged; the focus move made by
        // CloseList itself finds m_bDropped already false.
        if (HIWORD(wParam) == LBN_KILLFOCUS) {
            m_combo.CloseList(false);
            return TRUE;
        }
        return FALSE;
    }

private:
    CComboBox& m_combo;
    CListBox m_list;
};

CComboBox::CComboBox() = default;

CComboBox::~CComboBox()
{
    // The list window belongs to this combo box; it goes first.
    if (m_pDrop && m_pDrop->GetSafeHwnd())
        m_pDrop->DestroyWindow();
    // Runs after the popup is gone, so destroying the combo box's window finds no list left to
    // close.
    if (GetSafeHwnd())
        DestroyWindow();
}

// A 200-pixel rectangle gives a 22-pixel field and a 178-pixel list; an 18-pixel one gives an
// 18-pixel field and the 66-pixel minimum list. The window itself is only as high as the field.
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    const CRect rc(rect);
    const int field = std::min(rc.Height(), COMBO_FIELD_HEIGHT);
    m_nDropHeight = std::max(rc.Height() - field, MIN_DROP_ROWS * ROW_HEIGHT + 2);
    if (!CWnd::Create("COMBOBOX", "", dwStyle, CRect(rc.left, rc.top, rc.right, rc.top + field), pParentWnd, nID))
        return FALSE;
    // Masking with CBS_DROPDOWNLIST (3) leaves the type; only the value 2 gets an edit field.
    if ((dwStyle & CBS_DROPDOWNLIST) == CBS_DROPDOWN) {
        auto edit = std::make_unique<CEdit>();
        const DWORD editStyle = WS_CHILD | WS_VISIBLE | ((dwStyle & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        // On failure the combo box's own window is destroyed too, so a failed Create leaves no
        // window behind.
        if (!edit->Create(editStyle, EditRect(), this, COMBO_EDIT_ID)) {
            DestroyWindow();
            return FALSE;
        }
        m_pOwnEdit = std::move(edit);
        m_pEdit = m_pOwnEdit.get();
    }
    // Shows an entry selected before the window existed.
    ShowSelectionText();
    return TRUE;
}

// Fails when there is no field or edit is already the field. The new window is made before the old
// one is destroyed, so a failure leaves the old field in place.
BOOL CComboBox::SubclassEdit(CEdit& edit)
{
    if (!m_pEdit || !m_pEdit->GetSafeHwnd() || &edit == m_pEdit)
        return FALSE;
    const CString text = GetWindowText();
    const DWORD style = m_pEdit->GetStyle();
    if (!edit.Create(style, EditRect(), this, COMBO_EDIT_ID))
        return FALSE;
    m_pEdit->DestroyWindow();
    m_pOwnEdit.reset();
    m_pEdit = &edit;
    edit.SetFont(GetFont());
    // Without the flag the new field's EN_CHANGE would write the same text back into the combo
    // box.
    m_bSyncingText = true;
    edit.SetWindowText(text);
    m_bSyncingText = false;
    return TRUE;
}

// A 150 x 22 client area becomes (2, 2, 148, 20); with a 17-pixel scroll bar, right drops by 18 to
// 130. The clamp keeps a narrow box from giving a negative width.
CRect CComboBox::EditRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // Inside the border, left of the button.
    rc.DeflateRect(2, 2);
    rc.right -= GetSystemMetrics(SM_CXVSCROLL) + 1;
    if (rc.right < rc.left)
        rc.right = rc.left;
    return rc;
}

BOOL CComboBox::IsPartOf(const CWnd* pWnd) const
{
    if (!pWnd)
        return FALSE;
    if (pWnd == this || (m_pEdit && pWnd == m_pEdit))
        return TRUE;
    return m_pDrop && (pWnd == m_pDrop.get() || pWnd == &m_pDrop->List()) ? TRUE : FALSE;
}

// Every notification from the field is consumed here, so the parent never receives them.
BOOL CComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pEdit && LOWORD(wParam) == COMBO_EDIT_ID) {
        // The edit field's text is the combo box's text.
        if (HIWORD(wParam) == EN_CHANGE && !m_bSyncingText) {
            const CString text = m_pEdit->GetWindowText();
            // Goes straight to CWnd::DefWindowProc, skipping this class's WM_SETTEXT case, which
            // would copy the text back into the field.
            CWnd::DefWindowProc(WM_SETTEXT, 0, LPARAM(text.c_str()));
        }
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// upper_bound places a new entry after the entries equal to it, so equal texts keep the order in
// which they were added.
int CComboBox::AddString(LPCTSTR lpszString)
{
    const CString text = lpszString ? lpszString : "";
    size_t at = m_items.size();
    if (GetStyle() & CBS_SORT)
        at = size_t(std::upper_bound(m_items.begin(), m_items.end(), text,
                                     [](const CString& t, const Item& b) { return t < b.text; }) -
                    m_items.begin());
    return InsertString(int(at), text.c_str());
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    if (nIndex < -1 || nIndex > GetCount())
        return CB_ERR;
    const int at = nIndex == -1 ? GetCount() : nIndex;
    m_items.insert(m_items.begin() + at, Item{lpszString ? lpszString : "", 0});
    // Keeps m_nSel on the same entry: with entry 2 selected, inserting at 1 moves the selection to
    // 3. No selection (-1) never moves.
    if (m_nSel >= at)
        ++m_nSel;
    return at;
}

int CComboBox::DeleteString(UINT nIndex)
{
    // The index is unsigned, so a negative value wraps to a large number and is rejected here.
    if (nIndex >= m_items.size())
        return CB_ERR;
    m_items.erase(m_items.begin() + nIndex);
    // Deleting the selected entry leaves no selection, and ShowSelectionText then clears the text.
    if (m_nSel == int(nIndex))
        m_nSel = CB_ERR;
    else if (m_nSel > int(nIndex))
        --m_nSel;
    ShowSelectionText();
    return GetCount();
}

void CComboBox::ResetContent()
{
    m_items.clear();
    m_nSel = CB_ERR;
    ShowSelectionText();
}

int CComboBox::SetCurSel(int nSelect)
{
    // Any index out of range, -1 included, clears the selection and its text.
    if (nSelect < 0 || nSelect >= GetCount()) {
        m_nSel = CB_ERR;
        ShowSelectionText();
        return CB_ERR;
    }
    m_nSel = nSelect;
    ShowSelectionText();
    return nSelect;
}

int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CB_ERR;
    rString = m_items[size_t(nIndex)].text;
    // The length of the copied text.
    return int(rString.size());
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return nIndex < 0 || nIndex >= GetCount() ? CB_ERR : int(m_items[size_t(nIndex)].text.size());
}

uintptr_t CComboBox::GetItemData(int nIndex) const
{
    return nIndex < 0 || nIndex >= GetCount() ? uintptr_t(CB_ERR) : m_items[size_t(nIndex)].data;
}

int CComboBox::SetItemData(int nIndex, uintptr_t dwItemData)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CB_ERR;
    m_items[size_t(nIndex)].data = dwItemData;
    return 0;
}

// Both searches fail on an empty list or an empty text.
int CComboBox::FindFrom(int nStartAfter, LPCTSTR lpszString, bool exact) const
{
    const int n = GetCount();
    if (n == 0)
        return CB_ERR;
    const CString wanted = lpszString ? lpszString : "";
    if (wanted.empty())
        return CB_ERR;
    // A start outside the entries searches them all from the first.
    const int first = nStartAfter >= 0 && nStartAfter < n ? nStartAfter + 1 : 0;
    for (int k = 0; k < n; ++k) {
        // With 5 entries and nStartAfter 3 the order is 4, 0, 1, 2, 3: the start entry is checked
        // last. A start of 4 gives first 5, which the modulo turns into 0.
        const int i = (first + k) % n;
        const CString& text = m_items[size_t(i)].text;
        if (exact ? EqualNoCase(text, wanted) : StartsWithNoCase(text, wanted))
            return i;
    }
    return CB_ERR;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return FindFrom(nStartAfter, lpszString, false);
}

int CComboBox::FindStringExact(int nStartAfter, LPCTSTR lpszString) const
{
    return FindFrom(nStartAfter, lpszString, true);
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    const int found = FindString(nStartAfter, lpszString);
    if (found != CB_ERR)
        SetCurSel(found);
    return found;
}

// In the drop-down form SetWindowText reaches WM_SETTEXT, which also fills the edit field.
void CComboBox::ShowSelectionText()
{
    const CString text = m_nSel >= 0 && m_nSel < GetCount() ? m_items[size_t(m_nSel)].text : CString();
    SetWindowText(text);
    if (GetSafeHwnd())
        Invalidate();
}

void CComboBox::SelectByUser(int nIndex)
{
    if (GetCount() == 0)
        return;
    // Up on the first entry clamps back to 0 and sends nothing; End on an empty list has already
    // returned.
    nIndex = std::clamp(nIndex, 0, GetCount() - 1);
    if (nIndex == m_nSel)
        return;
    SetCurSel(nIndex);
    NotifyParent(CBN_SELCHANGE);
}

BOOL CComboBox::GetDroppedState() const { return m_bDropped ? TRUE : FALSE; }

CWnd* CComboBox::GetDropList() const { return m_pDrop.get(); }

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (bShowIt)
        OpenList();
    else
        CloseList(false);
}

// Does nothing without a window, while the list is already dropped, or while the box is disabled.
void CComboBox::OpenList()
{
    if (!GetSafeHwnd() || m_bDropped || !IsWindowEnabled())
        return;
    if (!m_pDrop) {
        m_pDrop = std::make_unique<CComboDropList>(*this);
        if (!m_pDrop->Make()) {
            m_pDrop.reset();
            return;
        }
    }
    // Sent before the list is filled, so entries the parent changes in answer to it are shown.
    NotifyParent(CBN_DROPDOWN);
    CListBox& list = m_pDrop->List();
    list.ResetContent();
    for (const Item& item : m_items)
        list.AddString(item.text.c_str());
    CRect rc;
    GetWindowRect(&rc);
    // A 178-pixel height allows 11 rows; with 3 entries the list gets 3 rows, 50 pixels. An empty
    // list still gets one row.
    const int rows = std::max(1, std::min(GetCount(), m_nDropHeight / ROW_HEIGHT));
    m_pDrop->MoveWindow(rc.left, rc.bottom, rc.Width(), rows * ROW_HEIGHT + 2, FALSE);
    list.SetCurSel(m_nSel);
    m_bDropped = true;
    m_pDrop->ShowWindow(SW_SHOW);
    list.SetFocus();
}

// m_bDropped is cleared before the hide and the focus move because both call CloseList again. The
// choice is read first, and CBN_CLOSEUP goes out before any CBN_SELCHANGE.
void CComboBox::CloseList(bool bPick)
{
    // Hiding the list moves the focus, which asks to close again: only the first call counts.
    if (!m_pDrop || !m_bDropped)
        return;
    m_bDropped = false;
    const int picked = m_pDrop->List().GetCurSel();
    m_pDrop->ShowWindow(SW_HIDE);
    if (GetSafeHwnd())
        SetFocus();
    NotifyParent(CBN_CLOSEUP);
    if (bPick && picked >= 0) {
        SelectByUser(picked);
        // SelectByUser does nothing when the picked entry is already selected, so
        // ShowSelectionText puts back its text over whatever was typed.
        if (m_pEdit && m_pEdit->GetSafeHwnd()) {
            // The edit field may hold typed text while the same entry stays selected.
            ShowSelectionText();
            m_pEdit->SetSel(0, -1);
        }
    }
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus();
        // A press on the field toggles the list.
        if (GetDroppedState())
            CloseList(false);
        else
            OpenList();
        return 0;
    case WM_KEYDOWN:
        switch (UINT(wParam)) {
        // Up with no selection selects the first entry.
        case VK_UP: SelectByUser(m_nSel < 0 ? 0 : m_nSel - 1); break;
        case VK_DOWN:
            if (GetKeyState(VK_MENU) < 0)
                OpenList();
            else
                SelectByUser(m_nSel + 1);
            break;
        case VK_HOME: SelectByUser(0); break;
        case VK_END: SelectByUser(GetCount() - 1); break;
        case KEY_F4: OpenList(); break;
        default: break;
        }
        return 0;
    case WM_SIZE:
        if (m_pEdit && m_pEdit->GetSafeHwnd()) {
            const CRect rc = EditRect();
            m_pEdit->MoveWindow(&rc);
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The copy of the text is what the field gets and what is stored, and the flag keeps the
    // field's EN_CHANGE from echoing it.
    case WM_SETTEXT:
        if (m_pEdit && m_pEdit->GetSafeHwnd() && !m_bSyncingText) {
            const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            m_bSyncingText = true;
            m_pEdit->SetWindowText(text);
            m_bSyncingText = false;
            return CWnd::DefWindowProc(WM_SETTEXT, 0, LPARAM(text.c_str()));
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_CHAR:
        // In the drop-down list form characters go to the default handler.
        if (m_pEdit && m_pEdit->GetSafeHwnd())
            return m_pEdit->SendMessage(message, wParam, lParam);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETFOCUS:
        // The focus is handed on to the field, so the combo box does not keep it in that form.
        if (m_pEdit && m_pEdit->GetSafeHwnd()) {
            m_pEdit->SetFocus();
            return 0;
        }
        Invalidate(FALSE);
        return 0;
    case WM_KILLFOCUS:
    case WM_ENABLE:
        Invalidate(FALSE);
        return 0;
    case WM_DESTROY:
        if (m_pDrop && m_pDrop->GetSafeHwnd())
            m_pDrop->DestroyWindow();
        m_pDrop.reset();
        m_bDropped = false;
        // After destruction the box acts as one with no field, although an owned field object
        // stays in m_pOwnEdit.
        m_pEdit = nullptr;
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CComboBox::Paint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool enabled = IsWindowEnabled() != FALSE;
    dc.FillSolidRect(rc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.Draw3dRect(rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    // The arrow button sits inside the border at the right, as wide as a vertical scroll bar.
    CRect arrow(rc.right - 1 - button, rc.top + 1, rc.right - 1, rc.bottom - 1);
    dc.FillSolidRect(arrow, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(arrow, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CBrush ink(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CPen none(PS_NULL, 0, 0);
    CBrush* oldBrush = dc.SelectObject(&ink);
    CPen* oldPen = dc.SelectObject(&none);
    const int cx = arrow.left + arrow.Width() / 2;
    const int cy = arrow.top + arrow.Height() / 2;
    // With the centre at (100, 10) the corners are (96, 8), (105, 8) and (100, 13): a downward
    // triangle filled by the brush, with the null pen drawing no outline.
    const CPoint tri[3] = {CPoint(cx - 4, cy - 2), CPoint(cx + 5, cy - 2), CPoint(cx, cy + 3)};
    dc.Polygon(tri, 3);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    // In the drop-down form the field covers this area.
    if (m_pEdit)
        return;  // the edit field shows the text
    CRect text(rc.left + 3, rc.top + 2, arrow.left - 2, rc.bottom - 2);
    const bool focused = GetFocus() == this;
    // The highlight band is drawn only for a focused box with a selected entry.
    if (focused && m_nSel >= 0)
        dc.FillSolidRect(text, GetSysColor(COLOR_HIGHLIGHT));
    CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect inner = text;
    inner.left += 2;
    dc.DrawText(GetWindowText(), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (oldFont)
        dc.SelectObject(oldFont);
}
