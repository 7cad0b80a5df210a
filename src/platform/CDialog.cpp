#include "CDialog.h"

#include "CButton.h"
#include "CDC.h"
#include "CEdit.h"
#include "CWinApp.h"
#include "CWndWidget.h"
#include "CommCtrl.h"
#include "CSpinButtonCtrl.h"
#include "GdiData.h"
#include "Platform.h"
#include "WinApi.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QWidget>

#include <map>
#include <vector>

namespace {
std::map<UINT, DialogTemplate>& Templates()
{
    static std::map<UINT, DialogTemplate> t;  // user-interface thread
    return t;
}

bool IsTabStop(CWnd* pWnd)
{
    const DWORD style = pWnd->GetStyle();
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// pWnd is pAncestor or lies inside it.
bool IsWithin(CWnd* pWnd, CWnd* pAncestor)
{
    for (CWnd* w = pWnd; w; w = w->GetParent()) {
        if (w == pAncestor)
            return true;
        if (!(w->GetStyle() & WS_CHILD))
            break;
    }
    return false;
}

bool IsPushButton(CWnd* pWnd)
{
    return pWnd && (pWnd->SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

bool IsRadio(CWnd* pWnd) { return pWnd && (pWnd->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON); }

bool IsArrowKey(WPARAM vk) { return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT; }

// The checked radio button of pWnd's group (pWnd when it is not a radio button or none is
// checked): Tab into a group of radio buttons lands on the choice it holds.
CWnd* CheckedRadioOfGroup(CWnd* pWnd)
{
    CWnd* parent = pWnd ? pWnd->GetParent() : nullptr;
    if (!parent || !IsRadio(pWnd))
        return pWnd;
    CWnd* w = pWnd;
    do {
        if (IsRadio(w) && w->SendMessage(BM_GETCHECK) == BST_CHECKED)
            return w;
        w = parent->GetNextDlgGroupItem(w);
    } while (w && w != pWnd);
    return pWnd;
}
}  // namespace

CDialog* CDialog::NearestDialog(CWnd* pWnd)
{
    for (CWnd* w = pWnd; w; w = w->GetParent()) {
        if (auto* dlg = dynamic_cast<CDialog*>(w))
            return dlg;
        if (!(w->GetStyle() & WS_CHILD))
            break;
    }
    return nullptr;
}

void RegisterDialogTemplate(UINT nIDTemplate, const DialogTemplate& tmpl) { Templates()[nIDTemplate] = tmpl; }

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    if (m_pLoop)
        m_pLoop->exit();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CDialog::CreateDialogWindow(CWnd* pParentWnd)
{
    DialogTemplate t{"", 300, 200, 0};
    if (auto it = Templates().find(m_nIDTemplate); it != Templates().end())
        t = it->second;
    DWORD style = t.style ? t.style : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
    style &= ~(WS_CHILD | WS_VISIBLE);
    return CreateEx(WS_EX_DLGMODALFRAME, nullptr, t.caption, style, CRect(0, 0, t.cx, t.cy), DialogOwner(pParentWnd), 0);
}

CWnd* CDialog::DialogOwner(CWnd* pParentWnd) const
{
    // The window a dialog belongs to: the top-level window of the one it was given, else the
    // application's main window, so that no dialog is left on the desktop on its own.
    CWnd* owner = pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr;
    if (!owner)
        owner = AfxGetMainWnd();
    return owner && owner != this && owner->GetSafeHwnd() ? owner : nullptr;
}

INT_PTR CDialog::DoModal()
{
    if (GetSafeHwnd() || !CreateDialogWindow(m_pParentWnd))
        return -1;
    const HWND h = m_hWnd;
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    // Opened from the keyboard's window, it shows the keyboard's cues from the start.
    if (CWndWidget::KeyboardCues(QApplication::activeWindow()))
        CWndWidget::TurnOnKeyboardCues(GetWidget());
    m_bEnded = false;
    m_nModalResult = -1;
    const bool focusFirst = SendMessage(WM_INITDIALOG) != FALSE;
    if (!m_bEnded && WindowRegistry::Lookup(h) == this) {
        CenterWindow();
        ShowWindow(SW_SHOW);
        // Space and Enter act from the start, as they do once the user has pressed Tab; a
        // focus the dialog chose itself takes effect now too, not when the desktop activates it.
        if (focusFirst) {
            if (CWnd* first = NextTabStop(this, false))
                FocusTabStop(first);
        } else if (auto* chosen = dynamic_cast<CWndWidget*>(GetWidget()->focusWidget()); chosen && chosen->Owner()) {
            chosen->Owner()->SetFocus();
        }
    }
    if (!m_bEnded && WindowRegistry::Lookup(h) == this) {
        QEventLoop loop;
        m_pLoop = &loop;
        loop.exec();
        m_pLoop = nullptr;
    }
    const int result = m_nModalResult;
    if (WindowRegistry::Lookup(h) == this)
        DestroyWindow();
    // The dialog's windows are gone (and the dialog itself, on its caller's stack, soon): the
    // heap gives back what they held.
    ReturnFreeMemorySoon();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    if (GetSafeHwnd() || !CreateDialogWindow(m_pParentWnd))
        return FALSE;
    const HWND h = m_hWnd;
    SendMessage(WM_INITDIALOG);
    if (WindowRegistry::Lookup(h) != this)
        return FALSE;
    // A window shown and hidden again costs the window system a window of its own at start.
    const auto it = Templates().find(nIDTemplate);
    if (it == Templates().end() || !it->second.style || (it->second.style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_pLoop)
        m_pLoop->exit();
    else
        ShowWindow(SW_HIDE);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_CLOSE:
        OnCancel();
        return 0;
    case WM_DESTROY:
        if (m_pLoop)  // destroyed while modal: DoModal must not wait for ever
            m_pLoop->exit();
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

UINT CDialog::GetDefID()
{
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON)
            return UINT(child->GetDlgCtrlID());
    return IDOK;
}

void CDialog::SetDefID(UINT nID)
{
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const UINT code = UINT(child->SendMessage(WM_GETDLGCODE));
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            continue;
        const bool isDefault = UINT(child->GetDlgCtrlID()) == nID;
        if (isDefault != ((code & DLGC_DEFPUSHBUTTON) != 0))
            child->SendMessage(BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        FocusTabStop(pWndCtrl);
}

void CDialog::NextDlgCtrl()
{
    if (CWnd* next = NextTabStop(FocusWithin(), false))
        FocusTabStop(next);
}

void CDialog::PrevDlgCtrl()
{
    if (CWnd* prev = NextTabStop(FocusWithin(), true))
        FocusTabStop(prev);
}

CWnd* CDialog::FocusWithin()
{
    CWnd* focus = GetFocus();
    return focus && IsWithin(focus, this) ? focus : this;
}

CWnd* CDialog::GetEnterButton()
{
    CWnd* focus = GetFocus();
    if (focus && focus != this && IsWithin(focus, this) && IsPushButton(focus))
        return focus;
    CWnd* def = GetDlgItem(int(GetDefID()));
    return IsPushButton(def) ? def : nullptr;
}

void CDialog::PressEnter(CWnd* pFocus)
{
    // A user who moved the focus to a button asked for that button, whatever the default is.
    if (pFocus && pFocus != this && IsWithin(pFocus, this) && IsPushButton(pFocus)) {
        pFocus->SendMessage(BM_CLICK);
        return;
    }
    const UINT id = GetDefID();
    CWnd* def = GetDlgItem(int(id));
    if (def && !def->IsWindowEnabled())
        return;  // a greyed default answers no Enter
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(def ? def->m_hWnd : nullptr));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        if (target && target != this && IsWithin(target, this) &&
            (target->SendMessage(WM_GETDLGCODE, VK_RETURN) & DLGC_WANTALLKEYS))
            return CWnd::PreTranslateMessage(pMsg);
        PressEnter(target);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), 0), 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        if (target && NearestDialog(target) == this) {
            if (pMsg->wParam == VK_TAB && TabToNextControl(target, GetKeyState(VK_SHIFT) < 0))
                return TRUE;
            if (IsArrowKey(pMsg->wParam) && MoveInRadioGroup(target, UINT(pMsg->wParam)))
                return TRUE;
            if ((pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) && StepBuddySpin(target, UINT(pMsg->wParam)))
                return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CDialog::TabToNextControl(CWnd* pFrom, bool bBackwards)
{
    if (pFrom != this && (pFrom->SendMessage(WM_GETDLGCODE, VK_TAB) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return FALSE;
    CWnd* target = NextTabStop(pFrom, bBackwards);
    if (!target)
        return FALSE;
    FocusTabStop(target);
    return TRUE;
}

CWnd* CDialog::NextTabStop(CWnd* pFrom, bool bBackwards)
{
    std::vector<CWnd*> stops;
    int at = -1;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (IsTabStop(child))
            stops.push_back(child);
        // A control without a tab stop of its own (the second radio button of a group) counts
        // as the stop before it, whose group it belongs to.
        if (IsWithin(pFrom, child))
            at = int(stops.size()) - 1;
    }
    if (stops.empty())
        return nullptr;
    const int n = int(stops.size());
    // From outside every tab stop (the dialog itself has the focus) Tab starts at the first.
    const int next = at < 0 ? (bBackwards ? n - 1 : 0) : (at + (bBackwards ? n - 1 : 1)) % n;
    return CheckedRadioOfGroup(stops[size_t(next)]);
}

BOOL CDialog::MoveInRadioGroup(CWnd* pFrom, UINT nKey)
{
    if (!IsRadio(pFrom) || (pFrom->SendMessage(WM_GETDLGCODE, nKey) & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)))
        return FALSE;
    CWnd* parent = pFrom->GetParent();
    CWnd* next = parent ? parent->GetNextDlgGroupItem(pFrom, nKey == VK_UP || nKey == VK_LEFT) : nullptr;
    if (!next || next == pFrom)
        return TRUE;
    next->SetFocus();
    // An automatic radio button reached by the arrows is chosen, as a click would choose it.
    if (IsRadio(next) && (next->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        next->SendMessage(BM_CLICK);
    return TRUE;
}

void CDialog::FocusTabStop(CWnd* pTarget)
{
    pTarget->SetFocus();
    if (auto* edit = dynamic_cast<CEdit*>(pTarget); edit && GetFocus() == edit)
        edit->SetSel(0, -1);
}

BOOL CDialog::StepBuddySpin(CWnd* pBuddy, UINT nKey)
{
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(child);
        if (spin && spin->GetBuddy() == pBuddy)
            return spin->StepByArrowKey(nKey);
    }
    return FALSE;
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_ERASEBKGND)
        return CWnd::DefWindowProc(message, wParam, lParam);
    CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    if (!pDC)
        return FALSE;
    CRect rc;
    GetClientRect(&rc);
    auto hbr = reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, LPARAM(m_hWnd)));
    if (BrushData* bd = BrushOf(reinterpret_cast<HGDIOBJ>(hbr)); bd && bd->brush.style() != Qt::NoBrush) {
        QPainter* p = pDC->GetPainter();
        if (p)
            p->fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), bd->brush);
    } else {
        pDC->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}
