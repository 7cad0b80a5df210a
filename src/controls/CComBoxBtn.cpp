/*
 * Runs a button that acts as a drop-down. It owns a popup list window made by CreateDropList,
 * shows the chosen entry as its caption, and draws itself from bitmap resources with a normal,
 * hover, disabled or emphasised look. ShowDropList places the popup under the button, or above it
 * when it would leave the work area. A pick comes back as WM_DROPLIST_SELCHANGE, updates the
 * caption and is posted on to the parent with the notify id. The wheel, counted in whole notches,
 * and the space key also move the selection or open the list. m_nShown holds the entry on the
 * caption, so a pick of that same entry from the list is not posted again.
 */
#include "CComBoxBtn.h"

#include "AppMessages.h"
#include "CDropWnd.h"
#include "ControlGlobals.h"
#include "Cursor.h"
#include "Globals.h"
#include "SkinHabits.h"
#include "WinApi.h"

#include <algorithm>

namespace {

void MakeCaptionFont(CFont& font)
{
    // Both caption fonts are made alike, so the hover caption only looks different once SetFonts
    // supplies another font.
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 2, 0x10, 1, 0x22, "Arial");
}

}  // namespace

CComBoxBtn::CComBoxBtn()
{
    MakeCaptionFont(m_fontNormal);
    MakeCaptionFont(m_fontHover);
    m_pFontNormal = &m_fontNormal;
    m_pFontHover = &m_fontHover;
    m_hCursor = LoadHandCursor(m_hCursor);
}

CComBoxBtn::~CComBoxBtn()
{
    // The popup is released first, while the button it was created on is still whole.
    m_pDrop.reset();
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

void CComBoxBtn::PreSubclassWindow()
{
    m_nKind = ButtonModeFromStyle(GetStyle());
    // Only the push kind becomes owner-drawn, and DrawItem draws only that kind.
    if (m_nKind == BTN_MODE_PUSH)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CComBoxBtn::SetBitmaps(UINT nNormal, UINT nHover)
{
    m_nNormalBitmap = nNormal;
    m_nHoverBitmap = nHover;
    CBitmap bmp;
    // The bitmap is loaded here only to measure it and is freed at the end of the scope. Without a
    // window, only the ids are stored.
    if (nNormal && bmp.LoadBitmap(nNormal) && m_hWnd) {
        const CSize size = bmp.GetSize();
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
}

BOOL CComBoxBtn::CreateDropList(CWnd* pOwner, UINT nNotifyId)
{
    GetClientRect(&m_rcClient);
    // The popup is as wide as the button is at this moment; later resizes do not change it.
    m_nDropWidth = m_rcClient.Width();
    auto drop = std::make_unique<CDropWnd>();
    // On failure any earlier list stays in place, and owner and notify id keep their old values.
    if (!drop->Create(this, nNotifyId))
        return FALSE;
    m_pDrop = std::move(drop);
    m_pDrop->GetListBox().SetFont(m_pFontNormal);
    m_pOwner = pOwner;
    m_nNotifyId = nNotifyId;
    return TRUE;
}

// Without a list, AddString, InsertString and GetCurSel return -1 and GetCount returns 0.
int CComBoxBtn::AddString(LPCTSTR lpszItem) { return m_pDrop ? m_pDrop->GetListBox().AddString(lpszItem) : -1; }

int CComBoxBtn::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return m_pDrop ? m_pDrop->GetListBox().InsertString(nIndex, lpszItem) : -1;
}

void CComBoxBtn::ResetContent()
{
    if (m_pDrop)
        m_pDrop->GetListBox().ResetContent();
    m_nShown = -1;
}

int CComBoxBtn::GetCount() const { return m_pDrop ? m_pDrop->GetListBox().GetCount() : 0; }

int CComBoxBtn::GetCurSel() const { return m_pDrop ? m_pDrop->GetListBox().GetCurSel() : -1; }

CString CComBoxBtn::EntryText(int nIndex) const
{
    CString text;
    if (m_pDrop)
        m_pDrop->GetListBox().GetText(nIndex, text);
    return text;
}

void CComBoxBtn::SetCurSel(int nIndex)
{
    if (!m_pDrop)
        return;
    // An index out of range only clears the list's selection; the caption and m_nShown stay as
    // they were.
    if (nIndex < 0 || nIndex >= GetCount()) {
        m_pDrop->GetListBox().SetCurSel(-1);
        return;
    }
    m_pDrop->GetListBox().SetCurSel(nIndex);
    m_pDrop->KeepOnClose(nIndex);
    // Recording the index here means a later pick of the same entry from the list is not posted to
    // the parent.
    m_nShown = nIndex;
    SetWindowText(EntryText(nIndex));
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CComBoxBtn::ShowUnlistedText(LPCTSTR lpszText)
{
    if (m_pDrop) {
        m_pDrop->GetListBox().SetCurSel(-1);
        m_pDrop->KeepOnClose(-1);
    }
    // With -1 recorded, any later pick from the list counts as a change.
    m_nShown = -1;
    SetWindowText(lpszText);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CComBoxBtn::EnableWindow(BOOL bEnable)
{
    // In null-text mode 1, enabling restores the selected entry as the caption before the enabled
    // look is drawn.
    if (m_nNullTextMode == 1 && bEnable && GetCurSel() >= 0)
        SetWindowText(EntryText(GetCurSel()));
    const BOOL result = CButton::EnableWindow(bEnable);
    // The disabled picture may differ in size from the normal one, so the button is resized to
    // match.
    FitToPicture();
    return result;
}

void CComBoxBtn::SetEmphasis(BOOL bEmphasis)
{
    if (bEmphasis == m_bEmphasis)
        return;
    m_bEmphasis = bEmphasis;
    Invalidate(FALSE);
}

void CComBoxBtn::SetTextColors(COLORREF clrNormal, COLORREF clrHover)
{
    m_clrNormal = clrNormal;
    m_clrHover = clrHover;
}

void CComBoxBtn::SetFonts(CFont* pNormal, CFont* pHover)
{
    // A list made earlier was given the owned caption font deleted here: it takes the new one,
    // or its rows would fall back to a taller default font and lose what hangs below the
    // baseline.
    if (m_pDrop && pNormal && m_pDrop->GetListBox().GetFont() == &m_fontNormal)
        m_pDrop->GetListBox().ReplaceFont(pNormal);
    // The owned fonts are deleted whether or not new pointers are given; a null pNormal or pHover
    // leaves DrawButton on the device context's current font.
    m_fontNormal.DeleteObject();
    m_fontHover.DeleteObject();
    m_pFontNormal = pNormal;
    m_pFontHover = pHover;
}

CRect CComBoxBtn::CalcDropRect(const CRect& rcButton, int nDropWidth, int nCount, int nItemHeight, int nHeightLimit,
                               const CRect& rcWork)
{
    int h = nHeightLimit;
    // The height is the list's own height when that is below the limit, otherwise the limit; an
    // empty list takes the full limit. For example, 5 rows of 16 pixels under a limit of 200 gives
    // 80.
    if (nCount > 0 && nCount * nItemHeight < nHeightLimit)
        h = nCount * nItemHeight;
    // The popup starts on the button's last pixel row, so the two overlap by one line.
    CRect rc(rcButton.left, rcButton.bottom - 1, rcButton.left + nDropWidth, rcButton.bottom + h);
    if (rc.bottom > rcWork.bottom) {
        // When the popup would pass the work area's bottom, it opens upward, ending at the
        // button's top.
        rc.bottom = rcButton.top;
        rc.top = rc.bottom - h;
    }
    return rc;
}

bool CComBoxBtn::WheelStep(int& nAcc, short zDelta, int nCount, int nCurSel, int* pIndex)
{
    // Partial deltas add up, clamped to one notch either way. For example, two +60 deltas reach
    // 120, giving dir -1, the entry above; a -120 moves one entry down.
    nAcc = std::clamp(nAcc + int(zDelta), -120, 120);
    if (nAcc != -120 && nAcc != 120)
        return false;
    const int dir = nAcc == -120 ? 1 : -1;
    // The count is reset even when the list is empty, so a notch with no entries is dropped rather
    // than kept.
    nAcc = 0;
    if (nCount <= 0)
        return false;
    int index = nCurSel + dir;
    if (index >= nCount)
        index = nCount - 1;
    // The new index is clamped to 0..nCount-1; with no selection (-1), both directions land on
    // entry 0.
    if (index < 0)
        index = 0;
    *pIndex = index;
    return true;
}

void CComBoxBtn::ShowDropList()
{
    if (!m_pDrop)
        return;
    CRect rcButton;
    GetClientRect(&rcButton);
    ClientToScreen(&rcButton);
    CRect work;
    // The work area is the desktop without the taskbar, used to decide whether the popup opens
    // upward.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CDropListBox& list = m_pDrop->GetListBox();
    m_rcDrop = CalcDropRect(rcButton, m_nDropWidth, list.GetCount(), list.GetItemHeight(0), m_nDropHeightLimit, work);
    m_pDrop->MoveWindow(&m_rcDrop, FALSE);
    CRect rcList;
    list.GetWindowRect(&rcList);
    // When the list inside does not reach the popup's bottom, the popup grows by one pixel on
    // every side and is moved again with a repaint.
    if (rcList.bottom != m_rcDrop.bottom) {
        rcList.bottom = m_rcDrop.bottom;
        m_rcDrop.InflateRect(1, 1);
        m_pDrop->MoveWindow(&m_rcDrop, TRUE);
    }
    m_pDrop->ShowWindow(SW_SHOW);
}

CComBoxBtn::Look CComBoxBtn::ChooseLook(UINT itemState) const
{
    // Without a picture of its own a disabled button keeps its face, with the greyed caption.
    if (itemState & ODS_DISABLED)
        return Look{m_nDisabledBitmap ? m_nDisabledBitmap : m_nNormalBitmap, m_nDisabledBitmap ? nullptr : m_pFontNormal,
                    m_clrDisabled, m_nNullTextMode == 1};
    if (m_bHover)
        return Look{m_nHoverBitmap, m_pFontHover, m_clrHover, false};
    // The caption takes the emphasis colour when emphasis was set, or when this is the source
    // selector and g_bSourceMatch is on.
    const bool emphasis = m_bEmphasis || (GetDlgCtrlID() == int(SOURCE_SELECTOR_ID) && g_bSourceMatch);
    return Look{m_nNormalBitmap, m_pFontNormal, emphasis ? m_clrEmphasis : m_clrNormal, false};
}

void CComBoxBtn::FitToPicture()
{
    if (!m_hWnd)
        return;
    CBitmap bmp;
    // An enabled button passes state 0, so m_bHover alone chooses between the hover and normal
    // pictures.
    const UINT id = ChooseLook(IsWindowEnabled() ? 0 : ODS_DISABLED).bitmap;
    if (id && bmp.LoadBitmap(id)) {
        const CSize size = bmp.GetSize();
        CRect rc;
        GetClientRect(&rc);
        // The window is resized only when the picture's size differs, which avoids needless moves
        // and repaints.
        if (rc.Size() != size)
            SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CComBoxBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_nKind == BTN_MODE_PUSH)
        DrawButton(CDC::FromHandle(lpDrawItemStruct->hDC), lpDrawItemStruct->rcItem, lpDrawItemStruct->itemState);
}

void CComBoxBtn::DrawButton(CDC* pDC, const CRect& rc, UINT itemState)
{
    if (!pDC)
        return;
    CString text;
    GetWindowText(text);
    pDC->SetBkMode(TRANSPARENT);
    const Look look = ChooseLook(itemState);
    if (!DrawFacePicture(pDC, rc, look.bitmap, m_face))
        pDC->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
    if (text.empty())
        return;
    // In null-text mode, a disabled button shows a fixed placeholder in place of its caption.
    if (look.nullText)
        text = g_bChinese ? "     空" : "     NULL";
    CFont* oldFont = look.font ? pDC->SelectObject(look.font) : nullptr;
    pDC->SetTextColor(look.text);
    CRect r = rc;
    // The caption is centred in a rectangle inset 5 pixels on the left and 15 on the right.
    r.left += 5;
    r.right -= 15;
    pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

LRESULT CComBoxBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DROPLIST_SELCHANGE:
        return OnDropListSelChange(wParam, lParam);
    case WM_KEYDOWN:
        if (wParam != VK_SPACE)
            break;
        // Space opens the list for the keyboard (which then moves in it) or closes it again.
        if (m_pDrop && m_pDrop->IsShown())
            m_pDrop->ShowWindow(SW_HIDE);
        else
            ShowDropList();
        return 0;
    case WM_KEYUP:
    case WM_CHAR:
        // Space is swallowed on key-up and as a character as well, so the base button does not
        // turn it into a click.
        if (wParam == VK_SPACE)
            return 0;  // the list, not a click
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

LRESULT CComBoxBtn::OnDropListSelChange(WPARAM wParam, LPARAM)
{
    const int index = int(wParam);
    // Picking the entry already shown changes nothing, so nothing goes to the device again.
    const bool changed = index != m_nShown;
    // wParam is the picked index; the caption, hover look and size are updated before the parent
    // hears of it.
    m_nShown = index;
    SetWindowText(EntryText(index));
    m_bHover = TRUE;
    FitToPicture();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (CWnd* parent = GetParent(); parent && changed)
        parent->PostMessage(WM_DROPLIST_SELCHANGE, WPARAM(m_nNotifyId), LPARAM(index));
    if (m_pDrop)
        m_pDrop->GetListBox().SetSelIndex(index);
    return 1;
}

void CComBoxBtn::OnLButtonDown(UINT, CPoint point)
{
    m_bHover = FALSE;
    bool opened = false;
    if (m_pDrop) {
        if (m_pDrop->IsShown()) {
            ClientToScreen(&point);
            // m_rcDrop is in screen coordinates, so the point is converted first. A click anywhere
            // outside the popup, the button included, closes it.
            if (!m_rcDrop.PtInRect(point))
                m_pDrop->ShowWindow(SW_HIDE);
        } else {
            // The focus comes to the button first: the list losing it would close the popup.
            SetFocus();
            ShowDropList();
            opened = m_pDrop && m_pDrop->IsShown();
        }
    }
    FitToPicture();
    Invalidate(TRUE);
    // The open popup has the pointer: no capture, whose release the popup would keep from it.
    if (!opened)
        Default();
}

void CComBoxBtn::OnMouseMove(UINT nFlags, CPoint point)
{
    // The hover look is set on the first move, not at the hover notice, whose handler does
    // nothing.
    if (!m_bHover) {
        m_bHover = TRUE;
        FitToPicture();
        Invalidate(FALSE);
    }
    TrackMouse(this, TME_LEAVE | TME_HOVER, 1);
    if (m_bMoveNotify && point != m_ptLast) {
        m_ptLast = point;
        CWnd* parent = GetParent();
        CWnd* focus = GetFocus();
        if (m_pDrop && m_pDrop->IsShown()) {
            // With the popup open, the parent is told with wParam -1 and the keyboard focus goes
            // to the list, once per move while the focus is elsewhere.
            if (focus != m_pDrop.get()) {
                if (parent)
                    parent->SendMessage(WM_CTRL_MOUSEMOVE, WPARAM(-1), LPARAM(GetDlgCtrlID()));
                if (m_pDrop)
                    m_pDrop->GetListBox().SetFocus();
            }
        } else if (focus != this && parent) {
            // With the list closed, the parent hears of moves only while the button lacks the
            // focus.
            parent->SendMessage(WM_CTRL_MOUSEMOVE, nFlags, LPARAM(GetDlgCtrlID()));
        }
    }
    Default();
}

void CComBoxBtn::OnMouseLeave()
{
    m_bHover = FALSE;
    FitToPicture();
    Invalidate(FALSE);
}

void CComBoxBtn::OnMouseHover(UINT, CPoint) {}

BOOL CComBoxBtn::OnSetCursor(CWnd*, UINT, UINT) { return SetHandOrArrowCursor(m_hCursor, m_bUseHandCursor); }

void CComBoxBtn::OnKillFocus(CWnd*)
{
    // The hover flag is cleared without a repaint; the next paint shows the change.
    m_bHover = FALSE;
    Default();
}

void CComBoxBtn::OnSize(UINT, int, int)
{
    Default();
    // The base handler runs first, then the stored client rectangle is refreshed to the new size.
    GetClientRect(&m_rcClient);
}

BOOL CComBoxBtn::OnMouseWheel(UINT, short zDelta, CPoint)
{
    int index = 0;
    if (WheelStep(m_nWheelAcc, zDelta, GetCount(), GetCurSel(), &index)) {
        // SetCurSel updates the caption and m_nShown; the parent is then sent the new index after
        // each whole notch.
        SetCurSel(index);
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_DROPLIST_SELCHANGE, WPARAM(m_nNotifyId), LPARAM(index));
    }
    return BOOL(Default());
}
