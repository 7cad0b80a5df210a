#include "CDialog.h"

#include "CDC.h"
#include "CEdit.h"
#include "CSpinButtonCtrl.h"
#include "GdiData.h"
#include "WinApi.h"
#include "WindowRegistry.h"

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

// The dialog that walks pWnd's keys: pWnd itself when it is a dialog, else its nearest one.
CDialog* NearestDialog(CWnd* pWnd)
{
    for (CWnd* w = pWnd; w; w = w->GetParent()) {
        if (auto* dlg = dynamic_cast<CDialog*>(w))
            return dlg;
        if (!(w->GetStyle() & WS_CHILD))
            break;
    }
    return nullptr;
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
}  // namespace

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
    CWnd* owner = pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr;
    return CreateEx(0, nullptr, t.caption, style, CRect(0, 0, t.cx, t.cy), owner, 0);
}

INT_PTR CDialog::DoModal()
{
    if (GetSafeHwnd() || !CreateDialogWindow(m_pParentWnd))
        return -1;
    const HWND h = m_hWnd;
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    m_bEnded = false;
    m_nModalResult = -1;
    SendMessage(WM_INITDIALOG);
    if (!m_bEnded && WindowRegistry::Lookup(h) == this) {
        CenterWindow();
        ShowWindow(SW_SHOW);
        QEventLoop loop;
        m_pLoop = &loop;
        loop.exec();
        m_pLoop = nullptr;
    }
    const int result = m_nModalResult;
    if (WindowRegistry::Lookup(h) == this)
        DestroyWindow();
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

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        SendMessage(WM_COMMAND, MAKEWPARAM(WORD(pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL), 0), 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        if (target && NearestDialog(target) == this) {
            if (pMsg->wParam == VK_TAB && TabToNextControl(target, GetKeyState(VK_SHIFT) < 0))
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
    std::vector<CWnd*> stops;
    int at = -1;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!IsTabStop(child))
            continue;
        if (IsWithin(pFrom, child))
            at = int(stops.size());
        stops.push_back(child);
    }
    if (stops.empty())
        return FALSE;
    const int n = int(stops.size());
    // From outside every tab stop (the dialog itself has the focus) Tab starts at the first.
    const int next = at < 0 ? (bBackwards ? n - 1 : 0) : (at + (bBackwards ? n - 1 : 1)) % n;
    CWnd* target = stops[size_t(next)];
    target->SetFocus();
    if (auto* edit = dynamic_cast<CEdit*>(target); edit && GetFocus() == edit)
        edit->SetSel(0, -1);
    return TRUE;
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
