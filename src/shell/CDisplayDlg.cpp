/*
 * Runs the transfer popup. CreatePopup registers the template once and makes the window hidden.
 * ShowProgress picks the texts by language and mode, disables the window the work came from,
 * centres and shows the popup, and starts the 200 ms timer. OnTimer blinks the text while
 * g_bTransferBusy is set; once it clears, a plain transfer hides at once and factory mode hands
 * over to FactoryTick, which fills the bar and waits before hiding. HideProgress undoes
 * ShowProgress, and the destructor re-enables whatever is still disabled.
 */
#include "CDisplayDlg.h"

#include "CWnd.h"
#include "DialogUnits.h"
#include "Globals.h"
#include "Platform.h"
#include "ShellGlobals.h"
#include "TopMost.h"

#include <algorithm>

CDisplayDlg* g_pDisplayDlg = nullptr;
CWnd* g_pProgramDlg = nullptr;

namespace {

// Template 104, in dialog units of Arial 10 pt.
constexpr int kPopupWidthDlu = 191;
constexpr int kPopupHeightDlu = 50;
constexpr int kFontTenthsOfPoint = 100;
constexpr int kTextSize = 18;  // pixel height of the text line
constexpr DWORD kTextStyle = 0x21;  // FS_NORMAL | FS_CENTER

// Measured once, on the first call, by the static's initialiser. The template size and every
// control rectangle use this one base, so the controls keep their place inside the window.
CSize PopupBaseUnits()
{
    static const CSize base = [] {
        CFont font;
        font.CreatePointFont(kFontTenthsOfPoint, "Arial");
        return GetDialogBaseUnits(&font);
    }();
    return base;
}

void RegisterPopupTemplate()
{
    static bool registered = false;  // user-interface thread
    if (registered)
        return;
    // The popup's size in pixels comes from its size in dialog units (191 by 50) and the measured
    // base.
    const CSize base = PopupBaseUnits();
    RegisterDialogTemplate(IDD_DISPLAY, DialogTemplate{"Data transmission", DialogUnitsToPixelsX(kPopupWidthDlu, base),
                                                       DialogUnitsToPixelsY(kPopupHeightDlu, base),
                                                       WS_POPUP | WS_CAPTION});
    registered = true;
}

// Reads g_bChinese at each call, so a language change shows from the next ShowProgress or tick on.
const char* Pick(const char* cn, const char* en) { return g_bChinese ? cn : en; }

}  // namespace

CDisplayDlg::CDisplayDlg(CWnd* pParent) : CDialog(IDD_DISPLAY, pParent), m_pParent(pParent) {}

CDisplayDlg::~CDisplayDlg()
{
    // A popup destroyed while still shown would otherwise leave its owner disabled.
    EnableDisabledWindows();
    // Cleared only when the global points at this object, so destroying some other instance leaves
    // the live popup's pointer alone.
    if (g_pDisplayDlg == this)
        g_pDisplayDlg = nullptr;
}

BOOL CDisplayDlg::CreatePopup()
{
    RegisterPopupTemplate();
    if (!Create(IDD_DISPLAY, m_pParent))
        return FALSE;
    // Keeps the window off the screen until ShowProgress.
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CDisplayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Frees any brush from an earlier initialisation so that a new one can be made.
    m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(DISPLAY_BACK);

    const CSize base = PopupBaseUnits();
    m_stText.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, DialogRect(22, 10, 136, 12, base), this, IDC_DISPLAY_TEXT);
    m_progress.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, DialogRect(22, 30, 136, 10, base), this,
                      IDC_DISPLAY_PROGRESS);

    m_stText.SetFontStatic("", kTextSize, DISPLAY_TEXT_NAVY, kTextStyle);
    m_stText.SetBackColor(DISPLAY_TEXT_BACK);
    m_strTextCn = "数据正在传输中";
    m_strTextEn = "Data transmission";
    // Both flags are reset here, so SetFactoryMode only takes effect when called after the window
    // exists.
    m_nMode = 0;
    m_bFactory = 0;
    return TRUE;
}

void CDisplayDlg::SetFactoryMode()
{
    m_bFactory = 1;
    m_progress.SetRange(0, DISPLAY_FACTORY_RANGE);
    m_progress.SetPos(0);
}

void CDisplayDlg::ShowProgress(int nMode, BOOL bHoldOwner)
{
    m_nMode = nMode;
    if (m_bFactory) {
        m_stText.SetText(Pick("正在恢复出厂设置", "Load factory defaults"));
        SetWindowText(Pick("高级", "Advanced"));
    } else {
        m_stText.SetText(g_bChinese ? m_strTextCn : m_strTextEn);
        SetWindowText(Pick("数据传输", "Data transmission"));
    }

    if (bHoldOwner)
        DisableOwnerOfWork(m_nMode == 0 ? m_pParent : m_bFactory ? g_pAdvSetingDlg : g_pProgramDlg);

    SetWindowTopMost(this);
    CenterWindow();
    ShowWindow(SW_SHOW);
    // The timer starts last, so the first tick comes after the popup is shown. Calling
    // ShowProgress again with the same ID replaces the running timer rather than adding a second
    // one.
    SetTimer(DISPLAY_TIMER, DISPLAY_TIMER_MS);
}

void CDisplayDlg::HideProgress()
{
    // Stopped first, so no tick arrives for a hidden popup.
    KillTimer(DISPLAY_TIMER);
    EnableDisabledWindows();
    m_nMode = 0;
    // The next ShowProgress is a plain transfer unless SetFactoryMode is called again.
    m_bFactory = 0;
    ShowWindow(SW_HIDE);
    // A transfer is over (a read, a recall, a relink): the heap gives back what it used.
    ReturnFreeMemorySoon();
}

void CDisplayDlg::DisableOwnerOfWork(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    pWnd->EnableWindow(FALSE);
    const HWND h = pWnd->GetSafeHwnd();
    // Each handle is kept once, so a window disabled by two ShowProgress calls is enabled once.
    if (std::find(m_disabled.begin(), m_disabled.end(), h) == m_disabled.end())
        m_disabled.push_back(h);
}

void CDisplayDlg::EnableDisabledWindows()
{
    // By handle: a preset dialog closed while the popup was up is not touched.
    for (HWND h : m_disabled)
        if (CWnd* w = CWnd::FromHandle(h))
            w->EnableWindow(TRUE);
    // Emptied, so a later HideProgress or the destructor enables nothing twice.
    m_disabled.clear();
}

void CDisplayDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != DISPLAY_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (g_bTransferBusy.load()) {
        // The phase flips on each 200 ms tick, so one navy-and-red cycle takes 400 ms.
        m_bBlink = m_bBlink ? 0 : 1;
        m_stText.SetTextColor(m_bBlink ? DISPLAY_TEXT_NAVY : DISPLAY_TEXT_RED);
        if (m_bFactory) {
            m_nPos = m_progress.GetPos();
            // The bar creeps one step per tick and stops two short of the end: with the range
            // 0..110 it halts at 108, about 21.6 s after starting from 0.
            if (m_nPos < m_progress.GetRangeUpper() - 2)
                m_progress.SetPos(++m_nPos);
        }
        return;
    }
    if (!m_bFactory) {
        m_stText.SetText(Pick("数据传输结束", "End of data transmission"));
        HideProgress();
        return;
    }
    FactoryTick();
}

void CDisplayDlg::FactoryTick()
{
    // The work is over: the bar jumps to the end and stays full for eleven more ticks.
    const int upper = m_progress.GetRangeUpper();
    // Trace with upper 110. The first idle tick sets 110, and the next eleven ticks count up to
    // 121. The thirteenth tick sees 121 > 120 and hides, twelve intervals of 200 ms (2.4 s) after
    // the bar filled.
    if (m_nPos > upper + 10) {
        m_stText.SetText(Pick("恢复出厂设置成功", "Load factory default success"));
        HideProgress();
    } else if (m_nPos >= upper) {
        ++m_nPos;
    } else {
        m_nPos = upper;
        m_progress.SetPos(upper);
    }
}

HBRUSH CDisplayDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The dialog background uses m_brBack only once the brush exists; before that the base class
    // colours it.
    if (nCtlColor == CTLCOLOR_DLG && m_brBack.GetSafeHandle())
        return static_cast<HBRUSH>(m_brBack);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CDisplayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;  // no close box, and the window manager's close does nothing either
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDisplayDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        // Enter and Esc would end a dialog: they only bring the focus here. Every key-down goes on
        // to the window it was meant for.
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
            SetFocus();
        // The base class's key handling never sees a key-down.
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Empty: any path that reaches OK or Cancel leaves the popup open.
void CDisplayDlg::OnOK() {}

void CDisplayDlg::OnCancel() {}
