/*
 * Implements an owner-drawn bitmap button: the setters fill per-state tables of bitmap ids,
 * caption colours and fonts, and the mouse handlers keep the hover and pressed flags. Each change
 * goes through Redraw, which asks ChooseFace for the current state's picture, loads it into
 * m_face, sizes the window to it and invalidates. The paint (DrawItem, then DrawButton) calls
 * ChooseFace again with the draw state and draws that picture and the caption. PreSubclassWindow
 * must run first: it reads the alignment and the mode from the style and makes a push button
 * owner-drawn, since Windows sends WM_DRAWITEM only for BS_OWNERDRAW buttons.
 */
#include "CBitButton.h"

#include "AppMessages.h"
#include "Clock.h"
#include "Cursor.h"
#include "SkinHabits.h"
#include "WinApi.h"

// The cursor loaded here is owned by the button and destroyed in the destructor.
CBitButton::CBitButton() { m_hCursor = LoadHandCursor(m_hCursor); }

CBitButton::~CBitButton()
{
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

void CBitButton::PreSubclassWindow()
{
    const DWORD style = GetStyle();
    // The mask keeps the alignment bits; with no horizontal bits the caption is centred, as on a
    // standard button. Any other combination leaves m_nAlign unchanged, which is -1 at first.
    switch (style & 0xF00) {
    case 0: m_nAlign = 1; break;
    case BS_LEFT: m_nAlign = 0; break;
    case BS_CENTER: m_nAlign = 1; break;
    case BS_RIGHT: m_nAlign = 2; break;
    default: break;
    }
    m_nMode = ButtonModeFromStyle(style);
    // Replacing the type bits with BS_OWNERDRAW is what routes painting to DrawItem.
    if (m_nMode == BTN_MODE_PUSH)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CBitButton::SetBitmaps(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckedNormal, UINT nCheckedHover,
                            UINT nCheckedPressed)
{
    m_nBitmap[0] = nNormal;
    m_nBitmap[1] = nHover;
    m_nBitmap[2] = nPressed;
    // A checked id of 0 falls back to the unchecked id, so a button given no checked pictures
    // looks the same in both states.
    m_nCheckedBitmap[0] = nCheckedNormal ? nCheckedNormal : nNormal;
    m_nCheckedBitmap[1] = nCheckedHover ? nCheckedHover : nHover;
    m_nCheckedBitmap[2] = nCheckedPressed ? nCheckedPressed : nPressed;
    Redraw(FALSE);
}

void CBitButton::SetCheckedBitmap(UINT nID)
{
    m_nCheckedBitmap[0] = m_nCheckedBitmap[1] = m_nCheckedBitmap[2] = nID;
    Redraw(FALSE);
}

void CBitButton::SetDisabledBitmaps(UINT nUnchecked, UINT nChecked)
{
    m_nDisabledBitmap[0] = nUnchecked;
    m_nDisabledBitmap[1] = nChecked;
    Redraw(FALSE);
}

void CBitButton::SetHighlightBitmaps(UINT nUnchecked, UINT nChecked)
{
    m_nHighlightBitmap = nUnchecked;
    m_nCheckedHighlightBitmap = nChecked;
}

void CBitButton::SetTextColors(COLORREF clrNormal, COLORREF clrHover, COLORREF clrPressed, COLORREF clrCheckedNormal,
                               COLORREF clrCheckedHover, COLORREF clrCheckedPressed)
{
    m_clrText[0] = clrNormal;
    m_clrText[1] = clrHover;
    m_clrText[2] = clrPressed;
    m_clrCheckedText[0] = clrCheckedNormal;
    m_clrCheckedText[1] = clrCheckedHover;
    m_clrCheckedText[2] = clrCheckedPressed;
}

void CBitButton::SetFonts(CFont* pNormal, CFont* pHover, CFont* pPressed, CFont* pCheckedNormal, CFont* pCheckedHover,
                          CFont* pCheckedPressed)
{
    m_pFont[0] = pNormal;
    m_pFont[1] = pHover;
    m_pFont[2] = pPressed;
    m_pCheckedFont[0] = pCheckedNormal ? pCheckedNormal : pNormal;
    m_pCheckedFont[1] = pCheckedHover ? pCheckedHover : pHover;
    m_pCheckedFont[2] = pCheckedPressed ? pCheckedPressed : pPressed;
}

void CBitButton::SetCheck(BOOL bCheck)
{
    m_bChecked = bCheck;
    // Only unchecking reaches the linked buttons, and bCheck is FALSE here, so their hover look is
    // cleared; checking leaves them as they are.
    if (!m_bChecked)
        PassHoverToLinked(bCheck);
    Redraw(FALSE);
}

void CBitButton::SetHover(BOOL bHover)
{
    m_bHover = bHover;
    Redraw(FALSE);
}

void CBitButton::SetHighlight(BOOL bHighlight)
{
    // An unchanged highlight returns early, so repeated calls cost no repaint; a real change
    // repaints with erasing.
    if (bHighlight == m_bHighlight)
        return;
    m_bHighlight = bHighlight;
    Redraw(TRUE);
}

void CBitButton::SetLinkedButtons(CBitButton* pFirst, CBitButton* pSecond)
{
    m_pLinked[0] = pFirst;
    m_pLinked[1] = pSecond;
}

void CBitButton::PassHoverToLinked(BOOL bHover)
{
    // A checked button never drives its linked buttons' hover look.
    if (m_bChecked)
        return;
    for (CBitButton* b : m_pLinked)
        if (b)
            b->SetHover(bHover);
}

BOOL CBitButton::ShowWindow(int nCmdShow)
{
    // Hiding clears both links, and nothing restores them except another SetLinkedButtons.
    if (nCmdShow == SW_HIDE)
        m_pLinked[0] = m_pLinked[1] = nullptr;
    return CButton::ShowWindow(nCmdShow);
}

CBitButton::Face CBitButton::ChooseFace(UINT itemState) const
{
    CFont* const* fonts = m_bChecked ? m_pCheckedFont : m_pFont;
    const UINT* bitmaps = m_bChecked ? m_nCheckedBitmap : m_nBitmap;
    // Without a font of its own the disabled caption keeps the caption's font, not the window's;
    // without a picture of its own the button keeps its face (a blank box reads as broken).
    if (itemState & ODS_DISABLED) {
        const UINT disabled = m_nDisabledBitmap[m_bChecked ? 1 : 0];
        return Face{disabled ? disabled : bitmaps[0], m_clrDisabled, m_pDisabledFont ? m_pDisabledFont : fonts[0],
                    true};
    }
    const COLORREF* colours = m_bChecked ? m_clrCheckedText : m_clrText;
    // The pressed picture shows only while the pointer is also over the button.
    const int state = !m_bHover ? 0 : m_bPressed ? 2 : 1;
    UINT bitmap = bitmaps[state];
    // The highlight id replaces only the normal picture, and it does so even when it is 0.
    if (state == 0 && m_bHighlight)
        bitmap = m_bChecked ? m_nCheckedHighlightBitmap : m_nHighlightBitmap;
    return Face{bitmap, colours[state], fonts[state], false};
}

void CBitButton::Redraw(BOOL bErase)
{
    if (!m_hWnd)
        return;
    // Redraw has no draw state of its own, so it derives ODS_DISABLED from the window's enabled
    // flag.
    const Face face = ChooseFace(IsWindowEnabled() ? 0 : ODS_DISABLED);
    // The picture the paint will draw, decoding meanwhile.
    if (LoadFacePicture(face.bitmap, m_face)) {
        const CSize size = m_face.bmp.GetSize();
        CRect rc;
        GetClientRect(&rc);
        // The window is resized only when the loaded picture differs from the client size; a
        // failed load keeps the current size.
        if (rc.Size() != size)
            SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    Invalidate(bErase);
}

void CBitButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Check-mode buttons fall back to the base drawing, and any other mode draws nothing here.
    if (m_nMode == BTN_MODE_PUSH)
        DrawButton(CDC::FromHandle(lpDrawItemStruct->hDC), lpDrawItemStruct->rcItem, lpDrawItemStruct->itemState);
    else if (m_nMode == BTN_MODE_CHECK)
        CButton::DrawItem(lpDrawItemStruct);
}

void CBitButton::DrawButton(CDC* pDC, const CRect& rc, UINT itemState)
{
    if (!pDC)
        return;
    CString caption;
    GetWindowText(caption);
    pDC->SetBkMode(TRANSPARENT);
    const Face face = ChooseFace(itemState);
    if (!DrawFacePicture(pDC, rc, face.bitmap, m_face))
        pDC->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
    CRect text = rc;
    // The disabled caption is always drawn, shifted right by the indent and using the disabled
    // format.
    if (face.disabled) {
        if (face.font)
            pDC->SelectObject(face.font);
        pDC->SetTextColor(face.text);
        text.left += m_nDisabledIndent;
        pDC->DrawText(caption, &text, m_nDisabledFormat | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    if (caption.empty())
        return;
    if (face.font)
        pDC->SelectObject(face.font);
    pDC->SetTextColor(face.text);
    // This branch drops DT_SINGLELINE, so DT_VCENTER has no effect and the caption starts
    // m_nTextTop pixels below the top.
    if (m_bTextOffset) {
        text.top += m_nTextTop;
        pDC->DrawText(caption, &text, UINT(m_nAlign < 0 ? 0 : m_nAlign) | DT_CENTER | DT_VCENTER);
    } else {
        pDC->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CBitButton::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = TRUE;
    Redraw(TRUE);
    // Default() lets the base button take its normal press handling after the pressed picture is
    // drawn.
    Default();
}

void CBitButton::OnLButtonUp(UINT, CPoint)
{
    m_bPressed = FALSE;
    Default();
}

void CBitButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Only the first move after a leave changes the hover look and tells the linked buttons.
    if (!m_bHover) {
        m_bHover = TRUE;
        PassHoverToLinked(TRUE);
        Redraw(FALSE);
    }
    // Tracking is requested again on each move so that a leave notice follows.
    TrackMouse(this, TME_LEAVE | TME_HOVER, 1);
    if (m_bMoveNotify)
        SendMoveNotice(this, m_ptLast, point, nFlags);
    Default();
}

void CBitButton::OnMouseLeave()
{
    m_bHover = FALSE;
    Redraw(FALSE);
    // The button repaints itself first, then clears the linked buttons' hover (only while it is
    // unchecked).
    PassHoverToLinked(FALSE);
}

void CBitButton::OnMouseHover(UINT, CPoint) {}

BOOL CBitButton::OnSetCursor(CWnd*, UINT, UINT) { return SetHandOrArrowCursor(m_hCursor, m_bUseHandCursor); }

BOOL CBitButton::PreTranslateMessage(MSG* pMsg)
{
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    // This applies to messages aimed at any window whose control id is BITBUTTON_CLICK_CTRL_ID,
    // and wParam carries the mouse message. For example, press, release and double click within
    // 200 ms start the timer and then kill it, so only the double click is posted.
    if (target && target->GetDlgCtrlID() == int(BITBUTTON_CLICK_CTRL_ID)) {
        CWnd* parent = GetParent();
        switch (pMsg->message) {
        case WM_RBUTTONDOWN:
            if (parent)
                parent->PostMessage(WM_BITBUTTON_CLICK, WM_RBUTTONDOWN, 0);
            break;
        case WM_LBUTTONDBLCLK:
            if (parent)
                parent->PostMessage(WM_BITBUTTON_CLICK, WM_LBUTTONDBLCLK, 0);
            KillTimer(BITBUTTON_CLICK_TIMER);
            break;
        case WM_LBUTTONDOWN:
            SetTimer(BITBUTTON_CLICK_TIMER, 200);
            // The parent's handle is kept because OnTimer posts to it later.
            m_hClickParent = parent ? parent->GetSafeHwnd() : nullptr;
            break;
        default:
            break;
        }
    }
    return CButton::PreTranslateMessage(pMsg);
}

void CBitButton::OnTimer(UINT_PTR)
{
    // A double click may still be on its way: give it a moment before the single click goes.
    Sleep(10);
    ::PostMessage(m_hClickParent, WM_BITBUTTON_CLICK, WM_LBUTTONDOWN, 0);
    // Killing the timer makes each press post at most one single click.
    KillTimer(BITBUTTON_CLICK_TIMER);
}

void CBitButton::OnEnable(BOOL)
{
    // Enabling or disabling swaps to or from the disabled face.
    Redraw(FALSE);
}
