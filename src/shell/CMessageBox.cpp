#include "CMessageBox.h"

#include "CWinApp.h"
#include "CWindowDC.h"
#include "DialogUnits.h"
#include "Globals.h"
#include "Texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Template 115, in dialog units of Arial 9 pt.
constexpr int kBoxWidthDlu = 183;
constexpr int kBoxHeightDlu = 78;
constexpr int kTextTopDlu = 25;
constexpr int kTextHeightDlu = 27;
// The text keeps this far from the box's edges; its lines wrap beyond the widest width, and a
// text taller than the highest scrolls.
constexpr int kTextMarginDlu = 7;
constexpr int kTextMaxWidthDlu = 360;
constexpr int kTextMaxHeightDlu = 200;
// Lines a wheel notch scrolls.
constexpr int kWheelLines = 3;
constexpr int kWheelDelta = 120;
constexpr int kFontTenthsOfPoint = 90;
const char* const kFontFace = "Arial";

enum class Ending { Ok, Cancel, Timeout };

// What the window manager adds around a window: read off a framed window the program shows
// (a box not shown yet has no frame of its own), else a title bar and a thin border.
QMargins FrameAllowance(const QWidget* box)
{
    QMargins widest;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const QRect inner = w->geometry();
        const QRect outer = w->frameGeometry();
        const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
        widest = QMargins(std::max(widest.left(), m.left()), std::max(widest.top(), m.top()),
                          std::max(widest.right(), m.right()), std::max(widest.bottom(), m.bottom()));
    }
    if (widest.top() > 0)
        return widest;
    constexpr int kBorder = 4;
    const int title = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    return QMargins(kBorder, title + kBorder, kBorder, kBorder);
}

// Answers by button type (-1: icon bit or a type without rules of its own).
int AnswerOf(int nButtonType, Ending e)
{
    switch (nButtonType) {
    case int(MB_OK):
        return IDOK;
    case int(MB_OKCANCEL):
        return e == Ending::Ok ? IDOK : IDCANCEL;
    case int(MB_YESNO):
        return e == Ending::Ok ? IDYES : IDNO;
    case int(MB_CANCELTRYCONTINUE):
        // Only Quit is shown; Enter still reaches the hidden OK button and means Quit too.
        return IDCANCEL;
    default:
        return e == Ending::Cancel ? IDCANCEL : IDOK;
    }
}

CSize BoxBaseUnits()
{
    static const CSize base = [] {
        CFont font;
        font.CreatePointFont(kFontTenthsOfPoint, kFontFace);
        return GetDialogBaseUnits(&font);
    }();
    return base;
}

void RegisterBoxTemplate()
{
    static bool registered = false;  // user-interface thread
    if (registered)
        return;
    const CSize base = BoxBaseUnits();
    RegisterDialogTemplate(IDD_MESSAGEBOX,
                           DialogTemplate{"AfxMessageBox", DialogUnitsToPixelsX(kBoxWidthDlu, base),
                                          DialogUnitsToPixelsY(kBoxHeightDlu, base),
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU});
    registered = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The text's pane

BOOL CMessageTextPane::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, pParent, nID))
        return FALSE;
    m_scrollBars.Attach(this);
    return TRUE;
}

void CMessageTextPane::OnDestroy()
{
    m_scrollBars.Detach();
    CWnd::OnDestroy();
}

void CMessageTextPane::SetContent(CWnd* pChild, int nWidth, int nHeight, int nLine)
{
    m_pChild = pChild;
    m_nLine = std::max(1, nLine);
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, nHeight - 1);
    si.nPage = UINT(std::max(1, int(rc.Height())));
    si.nPos = 0;
    m_scrollBars.SetScrollInfo(SB_VERT, &si, TRUE);
    if (m_pChild)
        m_pChild->MoveWindow(0, 0, nWidth, std::max(nHeight, int(rc.Height())));
}

BOOL CMessageTextPane::Scrolls() const { return m_scrollBars.IsVisible(SB_VERT); }

void CMessageTextPane::Scroll(UINT nSBCode, int nPos)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    if (!m_pChild || !m_scrollBars.GetScrollInfo(SB_VERT, &si))
        return;
    const int page = int(si.nPage);
    int pos = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: pos -= m_nLine; break;
    case SB_LINEDOWN: pos += m_nLine; break;
    case SB_PAGEUP: pos -= std::max(m_nLine, page - m_nLine); break;
    case SB_PAGEDOWN: pos += std::max(m_nLine, page - m_nLine); break;
    // A dragged thumb stops at whole lines, as every other way of scrolling does.
    case SB_THUMBTRACK: pos = (nPos + m_nLine / 2) / m_nLine * m_nLine; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    m_scrollBars.SetScrollPos(SB_VERT, pos, TRUE);
    pos = m_scrollBars.GetScrollPos(SB_VERT);  // kept inside the range
    CRect child;
    m_pChild->GetWindowRect(&child);
    m_pChild->MoveWindow(0, -pos, child.Width(), child.Height());
}

void CMessageTextPane::OnVScroll(UINT nSBCode, UINT nPos, CWnd*) { Scroll(nSBCode, int(nPos)); }

BOOL CMessageTextPane::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int lines = int(zDelta) * kWheelLines / kWheelDelta;
    for (int i = 0; i < (lines < 0 ? -lines : lines); ++i)
        Scroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The box

CMessageBox::CMessageBox(const CString& text, UINT nType, const CString& caption, int nSelector)
    : CDialog(IDD_MESSAGEBOX, nullptr),
      m_pszText(nullptr),
      m_nType(nType),
      m_nTime(nSelector),
      m_pszCaption(nullptr),
      m_nResult(IDCANCEL),
      m_strText(text),
      m_strCaption(caption)
{
    RegisterBoxTemplate();
    m_pszText = m_strText.c_str();
    m_pszCaption = m_strCaption.c_str();
    m_nResult = AnswerOf(ButtonType(), Ending::Cancel);
}

CMessageBox::CMessageBox(CWnd* pParent)
    : CDialog(IDD_MESSAGEBOX, pParent),
      m_pszText(nullptr),
      m_nType(MB_OK),
      m_nTime(0),
      m_pszCaption(nullptr),
      m_nResult(IDOK)
{
    RegisterBoxTemplate();
    m_pszText = m_strText.c_str();
    m_pszCaption = m_strCaption.c_str();
}

void CMessageBox::Init(const CString& text, UINT nType, const CString&, int nSelector)
{
    m_strText = text;
    m_strCaption = g_strProductName;
    m_pszText = m_strText.c_str();
    m_pszCaption = m_strCaption.c_str();
    m_nType = nType;
    m_nTime = nSelector;
    m_nResult = AnswerOf(ButtonType(), Ending::Cancel);
}

INT_PTR CMessageBox::DoModal()
{
    const TimedMessageHook hook = CurrentTimedMessageHook();
    if (hook) {
        m_nResult = hook(m_strText, m_nTime);
        return m_nResult;
    }
    m_nResult = AnswerOf(ButtonType(), Ending::Cancel);
    CDialog::DoModal();
    return m_nResult;
}

CString CMessageBox::SelectorCaption(int nSelector, BOOL bChinese, const CString& caption)
{
    switch (nSelector) {
    case TIMED_PROMPT:
        return bChinese ? g_strPromptCn : g_strPromptEn;
    case TIMED_WARNING:
        return bChinese ? g_strWarnCn : g_strWarnEn;
    case CAPTION_PROMPT_CN:
        return g_strPromptCn;
    case CAPTION_PROMPT_EN:
        return g_strPromptEn;
    case CAPTION_WARNING_CN:
        return g_strWarnCn;
    case CAPTION_WARNING_EN:
        return g_strWarnEn;
    default:
        return caption;
    }
}

int CMessageBox::SelectorCloseMs(int nSelector) { return nSelector > 0 ? nSelector : 0; }

int CMessageBox::ButtonType() const { return (m_nType & MB_ICONMASK) ? -1 : int(m_nType & MB_TYPEMASK); }

void CMessageBox::CreateControls()
{
    m_font.DeleteObject();
    m_font.CreatePointFont(kFontTenthsOfPoint, kFontFace);
    SetFont(&m_font, FALSE);
    const CSize base = BoxBaseUnits();
    const CRect text = DialogRect(-1, kTextTopDlu, 184, kTextHeightDlu, base);
    m_paneText.Create(text, this, IDC_MESSAGEBOX_PANE);
    m_stText.Create("", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, CRect(0, 0, text.Width(), text.Height()),
                    &m_paneText, IDC_MESSAGEBOX_TEXT);
    m_btnOK.Create("OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, DialogRect(37, 56, 50, 14, base), this,
                   IDOK);
    m_btnCancel.Create("Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DialogRect(101, 56, 50, 14, base),
                       this, IDCANCEL);
    for (CWnd* w : {static_cast<CWnd*>(&m_stText), static_cast<CWnd*>(&m_btnOK), static_cast<CWnd*>(&m_btnCancel)})
        w->SetFont(&m_font, FALSE);
}

void CMessageBox::FitToText()
{
    const CSize base = BoxBaseUnits();
    const int margin = DialogUnitsToPixelsX(kTextMarginDlu, base);
    const int top = DialogUnitsToPixelsY(kTextTopDlu, base);
    const int minHeight = DialogUnitsToPixelsY(kTextHeightDlu, base);
    const int maxWidth = DialogUnitsToPixelsX(kTextMaxWidthDlu, base);
    const int maxHeight = DialogUnitsToPixelsY(kTextMaxHeightDlu, base);
    CRect client;
    GetClientRect(&client);

    // Each line whole where it fits the widest width, wrapped beyond it; the template's width
    // at least.
    const CString text = m_stText.GetWindowText();
    const UINT fmt = CStatic::DrawTextFormatFromStyle(m_stText.GetStyle());
    CClientDC dc(&m_stText);
    CFont* old = dc.SelectObject(&m_font);
    CRect lines(0, 0, maxWidth, 0);
    dc.DrawText(text, &lines, (fmt & ~DT_WORDBREAK) | DT_CALCRECT);
    // Whole advances are measured, fractional ones wrapped: a pixel's room each side.
    constexpr int kSlack = 2;
    const int width = std::clamp(int(lines.Width()) + kSlack, int(client.Width()) - 2 * margin, maxWidth);
    CRect block(0, 0, width, 0);
    dc.DrawText(text, &block, fmt | DT_CALCRECT);
    const int lineHeight = dc.GetTextExtent("Ag").cy;
    dc.SelectObject(old);

    // A text that scrolls shows whole lines, and stands a little apart from its bar. It fills
    // the box from the margin down: the template's band above a short text would stand empty
    // over a list.
    const int height = block.Height();
    const bool scrolls = height > maxHeight;
    const int shown = scrolls ? maxHeight - maxHeight % std::max(1, lineHeight) : std::max(height, minHeight);
    const int bar = scrolls ? margin / 2 + CWndScrollBars::BarSize() : 0;
    const int textTop = scrolls ? margin : top;
    const int boxWidth = std::max(int(client.Width()), width + bar + 2 * margin);
    const int grow = shown - minHeight - (top - textTop);
    const int wider = boxWidth - client.Width();

    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.Width() + wider, window.Height() + grow, FALSE);
    m_paneText.MoveWindow((boxWidth - width - bar) / 2, textTop, width + bar, shown, FALSE);
    m_paneText.SetContent(&m_stText, width, height, lineHeight);
    // The buttons keep their places under the text, the pair centred in the wider box.
    for (CButton* b : {&m_btnOK, &m_btnCancel}) {
        CRect rc;
        b->GetWindowRect(&rc);
        ScreenToClient(&rc);
        b->MoveWindow(rc.left + wider / 2, rc.top + grow, rc.Width(), rc.Height(), FALSE);
    }
}

BOOL CMessageBox::PreTranslateMessage(MSG* pMsg)
{
    // The keys that scroll a long text, wherever the keyboard is in the box.
    if (pMsg->message == WM_KEYDOWN && m_paneText.Scrolls()) {
        switch (pMsg->wParam) {
        case VK_UP: m_paneText.Scroll(SB_LINEUP); return TRUE;
        case VK_DOWN: m_paneText.Scroll(SB_LINEDOWN); return TRUE;
        case VK_PRIOR: m_paneText.Scroll(SB_PAGEUP); return TRUE;
        case VK_NEXT: m_paneText.Scroll(SB_PAGEDOWN); return TRUE;
        case VK_HOME: m_paneText.Scroll(SB_TOP); return TRUE;
        case VK_END: m_paneText.Scroll(SB_BOTTOM); return TRUE;
        default: break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CMessageBox::CentreButton(CButton& button)
{
    GetWindowRect(&m_rcWindow);
    button.GetWindowRect(&m_rcButton);
    ScreenToClient(&m_rcButton);
    const int left = (m_rcWindow.Width() - m_rcButton.Width()) / 2;
    button.MoveWindow(left, m_rcButton.top, m_rcButton.Width(), m_rcButton.Height());
}

BOOL CMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateControls();

    m_stText.ModifyStyle(SS_RIGHT, SS_CENTER);
    m_stText.SetWindowText(m_pszText);
    FitToText();
    SetWindowText(SelectorCaption(m_nTime, g_bChinese, m_pszCaption));
    if (const int closeMs = SelectorCloseMs(m_nTime))
        SetTimer(MESSAGEBOX_CLOSE_TIMER, UINT(closeMs));

    const bool chinese = g_bChinese != 0;
    switch (ButtonType()) {
    case int(MB_OK):
        m_btnOK.SetWindowText(chinese ? "确定" : "OK");
        m_btnCancel.ShowWindow(SW_HIDE);
        CentreButton(m_btnOK);
        break;
    case int(MB_OKCANCEL):
        m_btnOK.SetWindowText(chinese ? "确定" : "OK");
        m_btnCancel.SetWindowText(chinese ? "取消" : "Cancel");
        break;
    case int(MB_YESNO):
        m_btnOK.SetWindowText(chinese ? "是" : "YES");
        m_btnCancel.SetWindowText(chinese ? "否" : "NO");
        break;
    case int(MB_CANCELTRYCONTINUE):
        m_btnCancel.SetWindowText(chinese ? "退出" : "Quit");
        m_btnOK.ShowWindow(SW_HIDE);
        CentreButton(m_btnCancel);
        break;
    default:
        break;
    }
    // The keyboard starts on the button that answers Enter, or on Quit when that is the only one.
    // A question that asks for its second button first answers Enter with Cancel or No.
    const bool bothShown = (m_btnOK.GetStyle() & WS_VISIBLE) && (m_btnCancel.GetStyle() & WS_VISIBLE);
    if (bothShown && (m_nType & MB_DEFMASK) == MB_DEFBUTTON2)
        SetDefID(IDCANCEL);
    GotoDlgCtrl(GetDefID() == IDCANCEL || !(m_btnOK.GetStyle() & WS_VISIBLE) ? &m_btnCancel : &m_btnOK);
    return FALSE;
}

void CMessageBox::OnOK()
{
    m_nResult = AnswerOf(ButtonType(), Ending::Ok);
    CDialog::OnOK();
}

void CMessageBox::OnCancel()
{
    m_nResult = AnswerOf(ButtonType(), Ending::Cancel);
    CDialog::OnCancel();
}

void CMessageBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != MESSAGEBOX_CLOSE_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(MESSAGEBOX_CLOSE_TIMER);
    m_nResult = AnswerOf(ButtonType(), Ending::Timeout);
    CDialog::OnOK();  // the box's own OnOK would replace the time-out answer
}

void CMessageBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (bShow)
        KeepOnScreen();
    CDialog::OnShowWindow(bShow, nStatus);
}

void CMessageBox::KeepOnScreen()
{
    QWidget* w = GetWidget();
    if (!w || !w->isWindow())
        return;
    const QRect g = w->geometry();
    QScreen* screen = QGuiApplication::screenAt(g.center());
    if (!screen)
        screen = w->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameAllowance(w);
    // The far edges first, then the near ones: a box larger than the screen keeps its title bar.
    int x = std::min(g.x(), area.x() + area.width() - frame.right() - g.width());
    int y = std::min(g.y(), area.y() + area.height() - frame.bottom() - g.height());
    x = std::max(x, area.x() + frame.left());
    y = std::max(y, area.y() + frame.top());
    if (x != g.x() || y != g.y())
        MoveWindow(x, y, g.width(), g.height(), FALSE);
}

BOOL CMessageBox::ShowNotice(CWnd* pOwner)
{
    if (GetSafeHwnd() || !Create(IDD_MESSAGEBOX, pOwner))
        return FALSE;
    // Over the window it belongs to without taking the keyboard from it.
    GetWidget()->setAttribute(Qt::WA_ShowWithoutActivating);
    CWnd* main = AfxGetMainWnd();
    CenterWindow(main && main->GetSafeHwnd() ? main : nullptr);
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

int RunMessageBox(CWnd* pOwner, const CString& text, UINT nType, int nSelector)
{
    CMessageBox box(text, nType, g_strProductName, nSelector);
    box.m_pParentWnd = pOwner;
    box.DoModal();
    return box.m_nResult;
}
