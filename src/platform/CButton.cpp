/*
 * Emulates the desktop button control on the window layer. CButton keeps its own check state
 * (m_nCheck), pushed look (m_bPushed) and press tracking (m_bTracking), and answers the button
 * messages in DefWindowProc. A mouse press or Space starts tracking; moving the pointer updates
 * the pushed look; releasing while pushed calls Click. Click applies the auto check, three-state
 * and radio rules, then notifies BN_CLICKED. SetCheck, SetState and SetButtonStyle go through
 * SendMessage, so a window procedure in between sees them. Owner-drawn buttons are painted by the
 * parent through WM_DRAWITEM; all others by DrawSystemButton.
 */
#include "CButton.h"

#include "CDialog.h"
#include "CWindowDC.h"
#include "CommCtrl.h"
#include "WinApi.h"

#include <QWidget>

namespace {

DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }

bool IsCheckType(DWORD t)
{
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// A push button as the dialog's Enter sees it. An owner-drawn button is not one, as on the
// desktop: the skinned toggles of the pages keep Enter away from them.
bool IsPushType(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON; }

// A group box answers as static so dialog navigation treats it as a label. Any other non-push type
// is a plain button.
UINT DlgCodeOf(DWORD t)
{
    if (t == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (IsPushType(t))
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadioType(t))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (t == BS_GROUPBOX)
        return DLGC_STATIC;
    return DLGC_BUTTON;
}

// BS_CENTER is BS_LEFT|BS_RIGHT, so the masked bits mean left, right, centre, or neither. Neither
// uses the caller's default alignment.
UINT CaptionFormat(DWORD style, UINT defaultAlign)
{
    UINT fmt = DT_SINGLELINE | DT_VCENTER;
    switch (style & BS_CENTER) {
    case BS_LEFT: return fmt | DT_LEFT;
    case BS_RIGHT: return fmt | DT_RIGHT;
    case BS_CENTER: return fmt | DT_CENTER;
    default: return fmt | defaultAlign;
    }
}

}  // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return m_nCheck; }

void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, WPARAM(nCheck)); }

UINT CButton::GetState() const
{
    UINT s = UINT(m_nCheck);
    if (m_bPushed)
        s |= BST_PUSHED;
    if (GetFocus() == this)
        s |= BST_FOCUS;
    return s;
}

void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

// The base draws nothing; owner-drawn subclasses override it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// A WM_DRAWITEM reflected back to the button is handled by its own DrawItem and reported as done.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// No repaint when the pushed look is unchanged, which keeps mouse moves inside the button cheap.
void CButton::SetPushed(bool pushed)
{
    if (m_bPushed == pushed)
        return;
    m_bPushed = pushed;
    Invalidate(FALSE);
}

void CButton::Press()
{
    SetFocus();
    // Taking the focus may have disabled the button (a field's focus loss greys what no longer
    // applies): a disabled button is not pressed.
    if (!m_hWnd || !GetWidget()->isEnabled())
        return;
    // Capture makes the button-up arrive here even when it happens outside the button.
    SetCapture();
    m_bTracking = true;
    SetPushed(true);
}

void CButton::Release(bool click)
{
    // A press released outside the button (not pushed) ends without a click. Capture is released
    // before Click, so BN_CLICKED handlers run without it.
    const bool wasPushed = m_bPushed;
    m_bTracking = false;
    if (GetCapture() == this)
        ReleaseCapture();
    SetPushed(false);
    if (click && wasPushed)
        Click();
}

void CButton::Click()
{
    const DWORD type = TypeOf(GetStyle());
    // An auto check box toggles. An auto three-state box cycles 0, 1, 2, 0.
    if (type == BS_AUTOCHECKBOX)
        SetCheck(m_nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (type == BS_AUTO3STATE)
        SetCheck((m_nCheck + 1) % 3);
    else if (type == BS_AUTORADIOBUTTON) {
        SetCheck(BST_CHECKED);
        // Walks the dialog group from this button around to itself and unchecks the other auto
        // radio buttons.
        if (CWnd* parent = GetParent())
            for (CWnd* w = parent->GetNextDlgGroupItem(this); w && w != this; w = parent->GetNextDlgGroupItem(w))
                if (auto* b = dynamic_cast<CButton*>(w); b && TypeOf(b->GetStyle()) == BS_AUTORADIOBUTTON)
                    b->SetCheck(BST_UNCHECKED);
    }
    // Sent for every type, including plain push buttons and BM_CLICK.
    NotifyParent(BN_CLICKED);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintButton();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press();
        return 0;
    case WM_MOUSEMOVE:
        if (m_bTracking) {
            CRect rc;
            GetClientRect(&rc);
            // Dragging out of the button shows it raised, and dragging back in shows it pushed
            // again.
            SetPushed(rc.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_bTracking) {
            CRect rc;
            GetClientRect(&rc);
            // Set directly because Release reads it to decide on the click. Its SetPushed(false)
            // then repaints.
            m_bPushed = rc.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            Release(true);
        }
        return 0;
    case WM_KEYDOWN:
        // Key repeats while Space is held are ignored because tracking is already on. No capture
        // is taken for the keyboard.
        if (wParam == VK_SPACE && !m_bTracking) {
            m_bTracking = true;
            SetPushed(true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && m_bTracking)
            Release(true);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. Losing it to another window cancels the press
        // without a click.
        if (m_bTracking && reinterpret_cast<HWND>(lParam) != m_hWnd)
            Release(false);
        return 0;
    case WM_KILLFOCUS:
        if (m_bTracking)
            Release(false);
        Invalidate(FALSE);
        InvalidateDefaultButton();
        return 0;
    case WM_SETFOCUS:
        Invalidate(FALSE);
        InvalidateDefaultButton();
        return 0;
    case WM_ENABLE:
        Invalidate(FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DlgCodeOf(TypeOf(GetStyle()));
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        Invalidate(FALSE);
        return r;
    }
    case BM_GETCHECK:
        return m_nCheck;
    case BM_SETCHECK: {
        const DWORD type = TypeOf(GetStyle());
        // Only the low two bits of the requested state are kept.
        const int check = int(wParam) & 3;
        // Only buttons with a check state keep one.
        const int next = IsCheckType(type) || IsRadioType(type) || type == BS_OWNERDRAW ? check : BST_UNCHECKED;
        if (next != m_nCheck) {
            m_nCheck = next;
            Invalidate(FALSE);
        }
        return 0;
    }
    case BM_GETSTATE:
        return LRESULT(GetState());
    case BM_SETSTATE:
        SetPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced. The other style bits stay, and lParam asks for a
        // repaint.
        ModifyStyle(BS_TYPEMASK, DWORD(wParam) & BS_TYPEMASK);
        if (lParam)
            Invalidate();
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CButton::InvalidateDefaultButton()
{
    // The focus coming to or leaving a push button moves the default mark.
    if (!IsPushType(TypeOf(GetStyle())))
        return;
    if (CDialog* dlg = CDialog::NearestDialog(this); dlg && dlg != static_cast<CWnd*>(this))
        if (CWnd* def = dlg->GetDlgItem(int(dlg->GetDefID())); def && def != this)
            def->Invalidate(FALSE);
}

// TRUE when the nearest dialog, not the button itself, names this button as the one Enter would
// press.
bool CButton::IsEnterButton()
{
    CDialog* dlg = CDialog::NearestDialog(this);
    return dlg && dlg != static_cast<CWnd*>(this) && dlg->GetEnterButton() == this;
}

void CButton::PaintButton()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CWnd* parent = GetParent();
    if (TypeOf(GetStyle()) != BS_OWNERDRAW) {
        DrawSystemButton(dc, rc);
        return;
    }
    const UINT id = UINT(GetDlgCtrlID());
    UINT state = 0;
    if (!IsWindowEnabled())
        state |= ODS_DISABLED;
    if (GetFocus() == this)
        state |= ODS_FOCUS;
    if (m_bPushed)
        state |= ODS_SELECTED;
    // The item context starts with the button's font, as the system's does.
    if (GetFont())
        dc.SelectObject(GetFont());
    DRAWITEMSTRUCT dis{ODT_BUTTON, id, 0, ODA_DRAWENTIRE, state, m_hWnd, dc.GetSafeHdc(), rc, 0};
    // The parent's handlers may destroy the button. The handle is saved, and IsWindow is checked
    // before each later step.
    const HWND self = m_hWnd;
    if (parent) {
        parent->SendMessage(WM_CTLCOLORBTN, WPARAM(dc.GetSafeHdc()), LPARAM(self));
        if (IsWindow(self))
            parent->SendMessage(WM_DRAWITEM, id, LPARAM(&dis));
    } else {
        // Without a parent the button colours and draws itself through its own DrawItem.
        CtlColor(&dc, CTLCOLOR_BTN);
        DrawItem(&dis);
    }
    // A skinned face shows no focus of its own: the cue goes over it, as on the system's buttons.
    if (IsWindow(self) && (state & ODS_FOCUS) && ShowsKeyboardCues()) {
        CRect cue = rc;
        cue.DeflateRect(2, 2);
        dc.DrawFocusRect(&cue);
    }
}

void CButton::DrawSystemButton(CDC& dc, const CRect& rc)
{
    const DWORD style = GetStyle();
    const DWORD type = TypeOf(style);
    const bool enabled = IsWindowEnabled();
    CString caption;
    GetWindowText(caption);
    CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    CWnd* parent = GetParent();

    const bool focusCue = GetFocus() == this && ShowsKeyboardCues();
    if (!IsCheckType(type) && !IsRadioType(type) && type != BS_GROUPBOX) {
        // Push button: raised face, sunken while pushed; the button Enter presses has a frame in
        // the highlight colour, the focused one a dotted rectangle inside.
        if (parent)
            parent->SendMessage(WM_CTLCOLORBTN, WPARAM(dc.GetSafeHdc()), LPARAM(m_hWnd));
        dc.FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        CRect face = rc;
        // Only an enabled button that Enter would press gets the highlight-colour frame, inset by
        // one pixel for the face.
        if (enabled && IsEnterButton()) {
            dc.Draw3dRect(face, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT));
            face.DeflateRect(1, 1);
        }
        if (m_bPushed)
            dc.Draw3dRect(face, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else
            dc.Draw3dRect(face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        CRect text = rc;
        text.DeflateRect(4, 2);
        // The caption moves one pixel down and right while pushed, with the sunken face.
        if (m_bPushed)
            text.OffsetRect(1, 1);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        dc.DrawText(caption, &text, CaptionFormat(style, DT_CENTER));
        if (focusCue) {
            CRect cue = face;
            cue.DeflateRect(3, 3);
            dc.DrawFocusRect(&cue);
        }
        if (oldFont)
            dc.SelectObject(oldFont);
        return;
    }

    // Check box, radio button, group box: the parent chooses the background and text colour.
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    // The parent's brush decides the background: null fills with the face colour and NULL_BRUSH
    // leaves the background as it is. Any other brush is attached only for filling and detached,
    // so the temporary never deletes the parent's brush.
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(parent->SendMessage(
                                WM_CTLCOLORSTATIC, WPARAM(dc.GetSafeHdc()), LPARAM(m_hWnd)))
                          : nullptr;
    if (!brush) {
        dc.FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    } else if (brush != reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) {
        CBrush tmp;
        if (tmp.Attach(reinterpret_cast<HGDIOBJ>(brush))) {
            dc.FillRect(&rc, &tmp);
            tmp.Detach();
        }
    }
    if (!enabled)
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    if (type == BS_GROUPBOX) {
        CRect frame = rc;
        // The frame starts 7 px down so its top line runs through the middle of the 16 px caption
        // row.
        frame.top += 7;
        CRect text(rc.left + 8, rc.top, rc.right - 8, rc.top + 16);
        // The frame's top line stops at the caption, as the system's group box draws it, so a
        // caption drawn without a background is not struck through.
        const int saved = dc.SaveDC();
        if (!caption.empty()) {
            CRect gap = text;
            dc.DrawText(caption, &gap, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_CALCRECT);
            gap.InflateRect(2, 0);
            dc.ExcludeClipRect(&gap);
        }
        dc.Draw3dRect(frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.RestoreDC(saved);
        dc.DrawText(caption, &text, DT_SINGLELINE | DT_LEFT | DT_TOP);
    } else {
        const int box = 13;
        // The 13 px box is centred vertically; a 20 px high button puts its top at rc.top+3.
        const int top = rc.top + (rc.Height() - box) / 2;
        CRect mark(rc.left, top, rc.left + box, top + box);
        const COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        CBrush face(GetSysColor(m_bPushed ? COLOR_BTNFACE : COLOR_WINDOW));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&face);
        if (IsRadioType(type)) {
            dc.Ellipse(&mark);
            if (m_nCheck) {
                CBrush dot(ink);
                CPen none(PS_NULL, 0, 0);
                dc.SelectObject(&dot);
                dc.SelectObject(&none);
                // The dot is inset 4 px at the top-left and 3 px at the bottom-right, with no pen
                // outline.
                dc.Ellipse(mark.left + 4, mark.top + 4, mark.right - 3, mark.bottom - 3);
            }
        } else {
            dc.Rectangle(&mark);
            if (m_nCheck) {
                CPen tick(PS_SOLID, 2, ink);
                dc.SelectObject(&tick);
                dc.MoveTo(mark.left + 3, mark.top + 6);
                dc.LineTo(mark.left + 5, mark.top + 9);
                dc.LineTo(mark.left + 10, mark.top + 3);
            }
        }
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        CRect text(rc.left + box + 4, rc.top, rc.right, rc.bottom);
        dc.DrawText(caption, &text, CaptionFormat(style, DT_LEFT));
        if (focusCue) {
            // Around the caption, as measured.
            CRect cue = text;
            dc.DrawText(caption, &cue, CaptionFormat(style, DT_LEFT) | DT_CALCRECT);
            // The cue is centred on the measured caption height and kept inside the client
            // rectangle.
            cue.top = std::max(rc.top, (rc.top + rc.bottom - cue.Height()) / 2 - 1);
            cue.bottom = std::min(rc.bottom, cue.top + cue.Height() + 2);
            cue.left -= 1;
            cue.right = std::min(rc.right, cue.right + 1);
            dc.DrawFocusRect(&cue);
        }
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}
