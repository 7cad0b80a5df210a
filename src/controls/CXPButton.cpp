/*
 * Draws an owner-drawn button entirely from bitmap ids. ChooseBitmap picks one id from the
 * disabled, selected, checked and pointer state, and DrawNow loads that picture into m_face, fits
 * the window to it and repaints at once. Setters that change the look end in DrawNow. The mouse
 * handlers only set m_bHover or m_bPressed and invalidate, so the picture changes at the next
 * paint. Press-repeat runs a timer from button down to button up and posts the parent a rising
 * count on each tick.
 */
#include "CXPButton.h"

#include "AppMessages.h"
#include "Cursor.h"
#include "SkinHabits.h"
#include "WinApi.h"


CXPButton::CXPButton()
{
    m_fontCaption.CreateFont(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    m_hCursor = LoadHandCursor(m_hCursor);
}

CXPButton::~CXPButton()
{
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

void CXPButton::SetBitmaps(UINT nCheckedNormal, UINT nCheckedHover, UINT nCheckedPressed, UINT nNormal, UINT nHover,
                           UINT nPressed)
{
    m_nChecked[0] = nCheckedNormal;
    m_nChecked[1] = nCheckedHover;
    m_nChecked[2] = nCheckedPressed;
    m_nUnchecked[0] = nNormal;
    m_nUnchecked[1] = nHover;
    m_nUnchecked[2] = nPressed;
    DrawNow();
}

void CXPButton::SetCheck(BOOL bCheck)
{
    m_bChecked = bCheck;
    DrawNow();
}

void CXPButton::SetDisabledBitmaps(UINT nChecked, UINT nUnchecked)
{
    m_nDisabledChecked = nChecked;
    m_nDisabledUnchecked = nUnchecked;
}

void CXPButton::SetSelectedBitmaps(UINT nChecked, UINT nUnchecked)
{
    m_nSelectedChecked = nChecked;
    m_nSelectedUnchecked = nUnchecked;
    DrawNow();
}

void CXPButton::SetSelected(BOOL bSelected)
{
    // The early return means setting the same state again neither reloads nor repaints.
    if (bSelected == m_bSelected)
        return;
    m_bSelected = bSelected;
    DrawNow();
}

void CXPButton::SetDisabled(BOOL bDisabled)
{
    m_bDisabled = bDisabled;
    DrawNow();
    // The look comes from m_bDisabled through ChooseBitmap, not from the window's enabled state.
    EnableWindow(!bDisabled);
}

void CXPButton::SetSound(BOOL bOn, LPCTSTR lpszName)
{
    m_bSound = bOn;
    m_strSound = lpszName ? lpszName : "";
}

void CXPButton::SetTextColors(COLORREF clrNormal, COLORREF clrHover)
{
    m_clrText = clrNormal;
    m_clrHoverText = clrHover;
    DrawNow();
}

void CXPButton::SetCaption(LPCTSTR lpszCaption)
{
    m_strCaption = lpszCaption ? lpszCaption : "";
    m_bUseCaption = lpszCaption != nullptr;
}

// Disabled outranks selected, which outranks the pointer state. Pressed counts only while the
// pointer is over the button: checked, hovered and pressed gives m_nChecked[2], but pressed after
// the pointer left gives m_nChecked[0].
UINT CXPButton::ChooseBitmap() const
{
    if (m_bDisabled)
        return m_bChecked ? m_nDisabledChecked : m_nDisabledUnchecked;
    if (m_bSelected)
        return m_bChecked ? m_nSelectedChecked : m_nSelectedUnchecked;
    const UINT* set = m_bChecked ? m_nChecked : m_nUnchecked;
    if (m_bHover)
        return m_bPressed ? set[2] : set[1];
    return set[0];
}

void CXPButton::DrawNow()
{
    // Before the window exists there is nothing to size or paint; the stored ids are used by the
    // next paint.
    if (!m_hWnd)
        return;
    // The picture the paint will draw, decoding meanwhile.
    if (LoadFacePicture(ChooseBitmap(), m_face) && !m_bKeepSize) {
        const CSize size = m_face.bmp.GetSize();
        CRect rc;
        GetClientRect(&rc);
        // Resizes only when the load succeeded and the sizes differ.
        if (rc.Size() != size)
            SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    // UpdateWindow paints now instead of waiting for a queued WM_PAINT.
    Invalidate(FALSE);
    UpdateWindow();
}

void CXPButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    DrawButton(CDC::FromHandle(lpDrawItemStruct->hDC), lpDrawItemStruct->rcItem);
}

void CXPButton::DrawButton(CDC* pDC, const CRect& rc)
{
    if (!pDC)
        return;
    DrawFacePicture(pDC, rc, ChooseBitmap(), m_face);
    // The pictures carry the whole face: the caption is not drawn.
    if (m_pPartner)
        RepaintParentArea(m_pPartner);
}

void CXPButton::PlayHoverSound()
{
    if (!m_bSound)
        return;
    if (m_strSound.empty()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // Named sounds would be wave resources; the program holds none, so nothing plays.
}

BOOL CXPButton::OnSetCursor(CWnd*, UINT, UINT) { return SetHandOrArrowCursor(m_hCursor, m_bUseHandCursor); }

void CXPButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Only the first move after the pointer enters does anything. TrackMouse asks for a leave
    // notice, and OnMouseLeave clears m_bHover, so the next entry starts over.
    if (!m_bHover) {
        m_bHover = TRUE;
        Invalidate(FALSE);
        TrackMouse(this, TME_LEAVE, 1);
        if (m_bHoverSound)
            PlayHoverSound();
        if (m_bMoveNotify)
            SendMoveNotice(this, m_ptLast, point, nFlags);
    }
    Default();
}

void CXPButton::OnMouseLeave()
{
    m_bHover = FALSE;
    Invalidate(FALSE);
}

void CXPButton::OnMouseHover(UINT, CPoint) {}

void CXPButton::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = TRUE;
    if (m_bPressRepeat) {
        // The count restarts at each press; the first post comes after 80 ms and carries 1.
        m_nRepeat = 0;
        SetTimer(XPBUTTON_REPEAT_TIMER, 80);
    }
    Default();
}

void CXPButton::OnLButtonUp(UINT, CPoint)
{
    m_bPressed = FALSE;
    if (m_bPressRepeat) {
        KillTimer(XPBUTTON_REPEAT_TIMER);
        m_nRepeat = 0;
    }
    Default();
}

void CXPButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == XPBUTTON_REPEAT_TIMER) {
        ++m_nRepeat;
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_SHOW_THIRD_PAGE, WPARAM(GetDlgCtrlID()), LPARAM(m_nRepeat));
    }
    Default();
}
