#include "CNumEdit.h"

#include "AppMessages.h"
#include "CBitmapSlider.h"
#include "CDC.h"
#include "CNumSpin.h"
#include "Globals.h"
#include "SkinHabits.h"
#include "WinApi.h"

CNumEdit::CNumEdit()
{
    m_brHighlight.CreateSolidBrush(m_clrHighlight);
    // A paste cut to the length would be a number nobody typed.
    SetWholeInserts(TRUE);
}

CNumEdit::~CNumEdit() = default;

NumFieldState CNumEdit::State() const
{
    NumFieldState st;
    st.nMin = m_nMin;
    st.nMax = m_nMax;
    st.dScale = m_dScale;
    st.dOffset = m_dOffset;
    st.nTemperature = m_nTemperature;
    st.strUnit = m_strUnit;
    st.bChinese = g_bChinese != 0;
    return st;
}

void CNumEdit::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    m_nValue = nMin;
    ApplyLimit();
}

void CNumEdit::SetScale(double dScale)
{
    m_dScale = dScale;
    ApplyLimit();
}

void CNumEdit::SetOffset(double dOffset)
{
    m_dOffset = dOffset;
    ApplyLimit();
}

void CNumEdit::SetType(int nType, const CString& strUnit)
{
    m_nType = nType;
    m_strUnit = strUnit;
    ApplyLimit();
    UpdateText();
}

void CNumEdit::SetTemperature(int nSetting)
{
    m_nTemperature = nSetting;
    ApplyLimit();
    UpdateText();
}

void CNumEdit::ApplyLimit()
{
    if (!m_hWnd || m_nLimitAsked <= 0)
        return;
    // Whatever the field shows, and an end as its range names it, can be typed back in full.
    const int need = NumTextChars(m_nType, State());
    CEdit::WindowProc(EM_LIMITTEXT, WPARAM(need > m_nLimitAsked ? need : m_nLimitAsked), 0);
}

BOOL CNumEdit::CreateSpinButton(UINT nID)
{
    if (!m_hWnd || m_bSpinCreated)
        return FALSE;
    CRect rc;
    GetClientRect(&rc);
    if (!m_spinButton.Create("", WS_CHILD | WS_VISIBLE | NUMEDIT_SPIN_STYLE, rc, this, nID))
        return FALSE;
    m_spinButton.ShowWindow(SW_HIDE);
    m_spinButton.SetFont(GetFont());
    m_bSpinCreated = 1;
    return TRUE;
}

void CNumEdit::SetSpinTarget(int nNumber, CNumSpin* pSpin)
{
    if (m_bSpinCreated && m_spinButton.GetSafeHwnd())
        m_spinButton.SetTarget(nNumber, pSpin);
}

void CNumEdit::SetValue(int v)
{
    if (v < m_nMin || v > m_nMax)
        return;
    m_nValue = v;
    UpdateText();
}

int CNumEdit::GetValue()
{
    if (m_nModified == 1) {
        const CString text = GetWindowText();
        const NumFieldState st = State();
        m_nModified = 0;
        int v = m_nValue;
        if (m_bCut)
            Refuse(NumRefusal::TooLong);
        else if (!IsNumFieldText(m_nType, text, st))
            Refuse(NumRefusal::NoNumber);
        else if (!IsNumTextInRange(m_nType, text, st))
            Refuse(NumRefusal::OutOfRange);
        else if (ParseNumText(m_nType, text, st, v))
            Taken(v);
        else
            UpdateText();  // not taken: the field shows what it holds
    }
    return m_nValue;
}

void CNumEdit::Abandon()
{
    m_bCut = FALSE;
    if (!m_hWnd || (m_nModified == 0 && !GetModify()))
        return;
    m_nModified = 0;
    UpdateText();
}

void CNumEdit::Taken(int v)
{
    m_nValue = v;
    // The entry is mended: the hint about the one refused before has had its say.
    if (m_hWnd)
        HideBalloonTip();
}

void CNumEdit::Refuse(std::optional<NumRefusal> why)
{
    m_nModified = 0;
    UpdateText();
    if (why)
        Tell(*why);
}

void CNumEdit::Tell(NumRefusal why)
{
    const CString msg = NumRefusalMessage(m_nType, State(), why);
    if (msg.empty() || !m_hWnd)
        return;
    const size_t br = msg.find('\n');
    ShowBalloonTip(msg.substr(0, br).c_str(), br == CString::npos ? "" : msg.substr(br + 1).c_str());
}

std::optional<NumRefusal> CNumEdit::PendingRefusal() const
{
    if (m_nModified != 1)
        return std::nullopt;
    if (m_bCut)
        return NumRefusal::TooLong;
    const NumCommit c = CommitNumText(m_nType, GetWindowText(), m_nValue, true, State());
    if (!c.bRefused)
        return std::nullopt;
    return c.bOutOfRange ? NumRefusal::OutOfRange : NumRefusal::NoNumber;
}

BOOL CNumEdit::HoldRefused()
{
    const std::optional<NumRefusal> why = PendingRefusal();
    // A field whose type reads nothing has no range to tell: its keys go on as they always have.
    if (!why || NumRefusalMessage(m_nType, State(), *why).empty())
        return FALSE;
    Refuse(why);
    // What is typed next replaces the value shown.
    SetSel(0, -1);
    return TRUE;
}

LRESULT CNumEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_LIMITTEXT) {
        m_nLimitAsked = int(intptr_t(wParam));
        if (m_nLimitAsked > 0) {
            ApplyLimit();
            return 0;
        }
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

int CNumEdit::GetDelayValue()
{
    if (m_nType == NUMTYPE_DELAY_MS || m_nType == NUMTYPE_DELAY_LONG || m_nType == NUMTYPE_DELAY_CM ||
        m_nType == NUMTYPE_DELAY_INCH)
        Commit();
    return m_nValue;
}

void CNumEdit::StepValue(int nDelta)
{
    const long long v = (long long)m_nValue + nDelta;
    m_nValue = int(v > m_nMax ? m_nMax : v < m_nMin ? m_nMin : v);
    UpdateText();
    SendValueNotice();
}

BOOL CNumEdit::UpdateText()
{
    m_bCut = FALSE;
    CString text;
    int v = m_nValue;
    if (FormatNumText(m_nType, v, State(), text)) {
        m_nValue = v;
        if (m_hWnd)
            SetWindowText(text);
    }
    if (m_bSpinCreated && m_spinButton.GetSafeHwnd())
        m_spinButton.SetWindowText(GetWindowText());
    RepaintParentArea(this);
    return 1;
}

void CNumEdit::UpdateOffText()
{
    if (m_nType == NUMTYPE_DELAY_MS || m_nType == NUMTYPE_DELAY_CM || m_nType == NUMTYPE_DELAY_INCH) {
        UpdateText();
        return;
    }
    const CString text = GetWindowText();
    if (g_bChinese && text == NumOffText(false))
        SetWindowText(NumOffText(true));
    else if (!g_bChinese && text == NumOffText(true))
        SetWindowText(NumOffText(false));
}

void CNumEdit::SetHighlight(BOOL bOn)
{
    if (bOn == m_bHighlight)
        return;
    m_bHighlight = bOn;
    RepaintParentArea(this);
}

BOOL CNumEdit::SetReadOnly(BOOL bReadOnly)
{
    RepaintParentArea(this);
    if (m_bSpinCreated && m_spinButton.GetSafeHwnd())
        m_spinButton.ShowWindow(bReadOnly ? SW_SHOW : SW_HIDE);
    return CEdit::SetReadOnly(bReadOnly);
}

void CNumEdit::SendValueNotice()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The low 16 bits of the handle, as the pages have always received it.
    parent->SendMessage(WM_COMMAND, WPARAM(GetDlgCtrlID()), LPARAM(LOWORD(uintptr_t(m_hWnd))));
}

void CNumEdit::Commit()
{
    if (m_bCut && m_nModified == 1) {
        Refuse(NumRefusal::TooLong);
        return;
    }
    const bool typed = m_nModified == 1;
    const NumCommit c = CommitNumText(m_nType, GetWindowText(), m_nValue, typed, State());
    if (c.bRefused) {
        // Nothing the user meant: the value stays, shown again, and the parent hears nothing.
        // Typed text is answered with the hint; text the program set (a frequency read at every
        // focus loss) is put right silently.
        std::optional<NumRefusal> why;
        if (typed)
            why = c.bOutOfRange ? NumRefusal::OutOfRange : NumRefusal::NoNumber;
        Refuse(why);
        return;
    }
    if (c.bStore && typed)
        Taken(c.nValue);
    else if (c.bStore)
        m_nValue = c.nValue;
    if (c.bNotify) {
        UpdateText();
        SendValueNotice();
    }
}

BOOL CNumEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        // Esc abandons what was typed before the page sees the key: the pages answer Esc by
        // taking the focus away, and the focus loss would commit the text.
        if (pMsg->wParam == VK_ESCAPE)
            Abandon();
        // Enter, Tab and Shift+Tab over an entry the field cannot take go no further: the
        // pages answer them by moving the focus on, and what the user types next would land
        // in the next field. The field keeps the focus with its value selected, and says why.
        if ((pMsg->wParam == VK_RETURN || pMsg->wParam == VK_TAB) && HoldRefused())
            return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

BOOL CNumEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        switch (HIWORD(wParam)) {
        case EN_CHANGE:
            // Only text the user changed counts as typed; a change after a key that did not
            // fit is the user mending the entry.
            if (GetModify()) {
                m_nModified = 1;
                m_bCut = FALSE;
            }
            *pResult = 0;
            return TRUE;
        case EN_MAXTEXT:
            if (!IsReadOnly())
                m_bCut = TRUE;
            *pResult = 0;
            return TRUE;
        case EN_SETFOCUS:
            m_bHighlight = TRUE;
            RepaintParentArea(this);
            if (m_pBuddySlider)
                m_pBuddySlider->SetActive(TRUE);
            if (!IsReadOnly()) {
                SetSel(0, -1);
                // The focus arrived (by the keys, or a click that OnLButtonDown takes as the
                // first): the next click keeps the selection. A repeated notice while focused
                // (the double click's) does not start that again.
                if (!m_bFocused)
                    m_bFirstClickKeepsSel = TRUE;
            } else if (m_bSpinCreated) {
                m_spinButton.SetActive(TRUE);
            }
            m_bFocused = TRUE;
            *pResult = 0;
            return TRUE;
        default:
            break;
        }
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

HBRUSH CNumEdit::CtlColor(CDC* pDC, UINT)
{
    if (m_bHighlight) {
        pDC->SetTextColor(0x000000);
        pDC->SetBkColor(m_clrHighlight);
        return reinterpret_cast<HBRUSH>(m_brHighlight.GetSafeHandle());
    }
    pDC->SetTextColor(m_bEnabledLook ? NUMEDIT_TEXT : NUMEDIT_TEXT_DISABLED);
    pDC->SetBkMode(TRANSPARENT);
    return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

namespace {

// Narrower than this a value is no longer read at a glance; it scrolls instead.
constexpr int kNarrowestPercent = 50;

int TextWidth(CFont* font, const CString& text)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(font);
    return dc.GetTextExtent(text).cx;
}

}  // namespace

CFont* CNumEdit::TextFont() const
{
    CFont* base = GetFont();
    if (!base || !m_hWnd)
        return base;
    CRect rc;
    GetClientRect(&rc);
    // The edit's text may use the whole box but its one-pixel edges.
    const int room = rc.Width() - 2;
    const CString text = GetWindowText();
    if (base != m_pFitBase || text != m_strFitText || room != m_nFitWidth) {
        m_pFitBase = base;
        m_strFitText = text;
        m_nFitWidth = room;
        m_nFitPercent = 100;
        const int full = TextWidth(base, text);
        if (full > room && room > 0) {
            // Start from the proportion and narrow further while rounding still spills over.
            for (int pct = 100 * room / full; pct >= kNarrowestPercent; --pct) {
                if (m_fontFit.CreateNarrowed(*base, pct) && TextWidth(&m_fontFit, text) <= room) {
                    m_nFitPercent = pct;
                    break;
                }
            }
        }
    }
    return m_nFitPercent < 100 ? &m_fontFit : base;
}

void CNumEdit::OnKillFocus(CWnd*)
{
    m_bFocused = FALSE;
    m_bFirstClickKeepsSel = FALSE;
    Default();
    if (!m_hWnd)
        return;
    Commit();
    if (m_bSpinCreated)
        m_spinButton.SetActive(FALSE);
    m_bHighlight = FALSE;
    RepaintParentArea(this);
    if (m_pBuddySlider)
        m_pBuddySlider->SetActive(FALSE);
}

void CNumEdit::OnChar(UINT nChar, UINT, UINT)
{
    // Only single-byte characters: a double-byte character's lead byte is dropped.
    if (nChar >= 0x80)
        return;
    m_bFirstClickKeepsSel = FALSE;
    RepaintParentArea(this);
    Default();
}

void CNumEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (IsReadOnly() && shift)
        return;
    m_bFirstClickKeepsSel = FALSE;
    Default();
    if (!m_hWnd || ctrl || shift)
        return;
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_NUMEDIT_KEYDOWN, WPARAM(GetDlgCtrlID()), LPARAM(nChar));
}

void CNumEdit::OnLButtonDown(UINT, CPoint)
{
    if (!m_bEnabledLook) {
        Default();
        PostMessage(WM_KILLFOCUS);
        return;
    }
    SendValueNotice();
    if (!m_hWnd)
        return;
    if (GetFocus() != this) {
        SetFocus();  // the focus handling selects the whole text
        m_bFirstClickKeepsSel = FALSE;  // and this was the first click
        return;
    }
    // The first click into a field that the keys (the walk, Tab) have just focused and selected
    // is the mouse user's way in, as a click on an unfocused field is: the selection stays, so
    // typing replaces the old value instead of mixing with it. Later clicks place the caret.
    const BOOL keep = m_bFirstClickKeepsSel && WholeTextSelected();
    m_bFirstClickKeepsSel = FALSE;
    if (keep)
        return;
    Default();
}

BOOL CNumEdit::WholeTextSelected() const
{
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    return nStart == 0 && nEnd > 0 && LineLength(-1) == 0;
}

void CNumEdit::OnLButtonDblClk(UINT, CPoint)
{
    Default();
    PostMessage(WM_SETFOCUS, 0);
}

void CNumEdit::OnMouseMove(UINT, CPoint)
{
    // A read-only box has no drag selection.
    if (IsReadOnly())
        return;
    Default();
}
