#include "CNumEdit.h"

#include "AppMessages.h"
#include "CBitmapSlider.h"
#include "CDC.h"
#include "CNumSpin.h"
#include "Globals.h"
#include "SkinHabits.h"
#include "WinApi.h"

#include <algorithm>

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
    // Another unit is something else shown: the entry typed in the old one ends.
    if (m_bEntry && (nType != m_nType || strUnit != m_strUnit))
        EndEntry();
    m_nType = nType;
    m_strUnit = strUnit;
    ApplyLimit();
    ShowValue();
}

void CNumEdit::SetTemperature(int nSetting)
{
    m_nTemperature = nSetting;
    ApplyLimit();
    ShowValue();
}

void CNumEdit::ApplyLimit()
{
    if (!m_hWnd)
        return;
    // Whatever the field shows, and an end as its range names it, can be typed back in full;
    // and no field takes more than that, or than its page asks, without a word.
    const int need = NumTextChars(m_nType, State());
    CEdit::WindowProc(EM_LIMITTEXT, WPARAM(std::max(need, m_nLimitAsked)), 0);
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
    if (KeepTypedOver(v))
        return;
    m_nValue = v;
    ShowValue();
}

LRESULT CNumEdit::Subject() const
{
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    return parent ? parent->SendMessage(WM_NUMEDIT_SUBJECT, WPARAM(GetDlgCtrlID()), 0) : 0;
}

void CNumEdit::OpenEntry()
{
    if (m_bEntry)
        return;
    m_bEntry = TRUE;
    m_lEntrySubject = Subject();
    m_nEntryValue = m_nValue;
}

bool CNumEdit::EntryStillOver(int nValue) const
{
    return m_bEntry && nValue == m_nEntryValue && Subject() == m_lEntrySubject;
}

bool CNumEdit::KeepTypedOver(int nValue)
{
    if (!m_bEntry)
        return false;
    if (!EntryStillOver(nValue)) {
        EndEntry();
        return false;
    }
    return TypedPending();
}

void CNumEdit::EndEntry()
{
    m_bEntry = FALSE;
    m_bCut = FALSE;
    m_nModified = 0;
    StopHold();
    if (m_hWnd)
        HideBalloonTip();
}

int CNumEdit::GetValue()
{
    if (m_nModified == 1) {
        const CString text = GetWindowText();
        const NumFieldState st = State();
        m_nModified = 0;
        int v = m_nValue;
        if (m_bCut)
            Refuse(RefusalHint(NumRefusal::TooLong));
        else if (!IsNumFieldText(m_nType, text, st))
            Refuse(RefusalHint(NumRefusal::NoNumber));
        else if (!IsNumTextInRange(m_nType, text, st))
            Refuse(RefusalHint(NumRefusal::OutOfRange));
        else if (!ParseNumText(m_nType, text, st, v)) {
            m_bEntry = FALSE;
            ShowValue();  // not taken: the field shows what it holds
        } else if (const CString rule = RuleHint(v); !rule.empty())
            Refuse(rule);
        else
            Taken(v);
    }
    return m_nValue;
}

void CNumEdit::Abandon()
{
    m_bCut = FALSE;
    m_bEntry = FALSE;
    if (!m_hWnd || (m_nModified == 0 && !GetModify()))
        return;
    m_nModified = 0;
    ShowValue();
}

void CNumEdit::Taken(int v)
{
    m_nValue = v;
    m_bEntry = FALSE;
    // The entry is mended: the hint about the one refused before has had its say.
    if (m_hWnd)
        HideBalloonTip();
}

void CNumEdit::Refuse(const CString& strHint)
{
    m_nModified = 0;
    ShowValue();
    if (!strHint.empty())
        Tell(strHint);
}

void CNumEdit::Tell(const CString& strHint)
{
    if (strHint.empty() || !m_hWnd)
        return;
    const size_t br = strHint.find('\n');
    ShowBalloonTip(strHint.substr(0, br).c_str(), br == CString::npos ? "" : strHint.substr(br + 1).c_str());
}

CString CNumEdit::RefusalHint(NumRefusal why) const { return NumRefusalMessage(m_nType, State(), why); }

CString CNumEdit::RuleHint(int v) const
{
    if (!m_entryRule)
        return CString();
    const CString text = m_entryRule(v);
    return text.empty() ? CString() : "\n" + text;  // the rule's text, without a title
}

CString CNumEdit::PendingRefusal() const
{
    if (m_nModified != 1)
        return CString();
    // A field whose type reads nothing has no range to tell: its keys go on as they always have.
    if (m_bCut)
        return RefusalHint(NumRefusal::TooLong);
    const NumCommit c = CommitNumText(m_nType, GetWindowText(), m_nValue, true, State());
    if (c.bRefused)
        return RefusalHint(c.bOutOfRange ? NumRefusal::OutOfRange : NumRefusal::NoNumber);
    return c.bStore ? RuleHint(c.nValue) : CString();
}

BOOL CNumEdit::HoldRefused()
{
    const CString hint = PendingRefusal();
    if (hint.empty())
        return FALSE;
    Refuse(hint);
    // What is typed next replaces the value shown.
    SetSel(0, -1);
    return TRUE;
}

BOOL CNumEdit::MoveFocus(CWnd* pFrom, CWnd* pTarget)
{
    // Posted, the walk may come after the user has gone elsewhere: it is not theirs any more.
    if (pFrom && GetFocus() != pFrom)
        return FALSE;
    return MoveFocus(pTarget);
}

BOOL CNumEdit::MoveFocus(CWnd* pTarget)
{
    if (!pTarget || !pTarget->GetSafeHwnd())
        return TRUE;  // no move: nothing to ask
    if (auto* field = dynamic_cast<CNumEdit*>(GetFocus()); field && field != pTarget && field->HoldRefused())
        return FALSE;
    pTarget->SetFocus();
    return TRUE;
}

bool CNumEdit::LeavesOrSteps(UINT nKey)
{
    switch (nKey) {
    case VK_RETURN:
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        // With Ctrl or Shift they move the caret or the selection only: no page walks on them.
        return !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000);
    default:
        return false;
    }
}

LRESULT CNumEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_LIMITTEXT) {
        m_nLimitAsked = std::max(0, int(intptr_t(wParam)));
        ApplyLimit();
        return 0;
    }
    if (OnHoldMessage(message, wParam))
        return 0;
    // Text the program writes straight into the field (a value past the range, a bypassed
    // band's 0.0) over the thing the user is typing over leaves the typed text; over something
    // else it ends the entry.
    if (message == WM_SETTEXT && !m_bOwnText && KeepTypedOver(m_nValue))
        return TRUE;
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
    ShowValue();
    SendValueNotice();
}

BOOL CNumEdit::UpdateText()
{
    if (KeepTypedOver(m_nValue))
        return 1;
    return ShowValue();
}

BOOL CNumEdit::ShowValue()
{
    m_bCut = FALSE;
    CString text;
    int v = m_nValue;
    if (FormatNumText(m_nType, v, State(), text)) {
        m_nValue = v;
        if (m_hWnd) {
            m_bOwnText = TRUE;
            SetWindowText(text);
            m_bOwnText = FALSE;
            // A value the program shows in the field the user is in (an arrow's step, a value
            // shown again) is selected: what is typed next replaces it.
            if (GetFocus() == this && !IsReadOnly())
                SetSel(0, -1);
        }
    }
    if (m_bSpinCreated && m_spinButton.GetSafeHwnd())
        m_spinButton.SetWindowText(GetWindowText());
    RepaintParentArea(this);
    return 1;
}

void CNumEdit::MendTypedText(const CString& text)
{
    m_bOwnText = TRUE;
    SetWindowText(text);
    m_bOwnText = FALSE;
}

void CNumEdit::UpdateOffText()
{
    if (m_nType == NUMTYPE_DELAY_MS || m_nType == NUMTYPE_DELAY_CM || m_nType == NUMTYPE_DELAY_INCH) {
        UpdateText();
        return;
    }
    // Typed text is the user's, whatever it says.
    if (TypedPending())
        return;
    const CString text = GetWindowText();
    m_bOwnText = TRUE;
    if (g_bChinese && text == NumOffText(false))
        SetWindowText(NumOffText(true));
    else if (!g_bChinese && text == NumOffText(true))
        SetWindowText(NumOffText(false));
    m_bOwnText = FALSE;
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

bool CNumEdit::Commit()
{
    const bool typed = m_nModified == 1;
    if (m_bCut && typed) {
        const CString hint = RefusalHint(NumRefusal::TooLong);
        Refuse(hint);
        return !hint.empty();
    }
    const NumCommit c = CommitNumText(m_nType, GetWindowText(), m_nValue, typed, State());
    if (c.bRefused) {
        // Nothing the user meant: the value stays, shown again, and the parent hears nothing.
        // Typed text is answered with the hint; text the program set (a frequency read at every
        // focus loss) is put right silently.
        const CString hint = typed ? RefusalHint(c.bOutOfRange ? NumRefusal::OutOfRange : NumRefusal::NoNumber)
                                   : CString();
        Refuse(hint);
        return !hint.empty();
    }
    if (c.bStore && typed) {
        if (const CString rule = RuleHint(c.nValue); !rule.empty()) {
            Refuse(rule);
            return true;
        }
        Taken(c.nValue);
    } else if (c.bStore) {
        m_nValue = c.nValue;
    }
    if (c.bNotify) {
        ShowValue();
        SendValueNotice();
    }
    return false;
}

BOOL CNumEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        // Esc abandons what was typed before the page sees the key: the pages answer Esc by
        // taking the focus away, and the focus loss would commit the text.
        if (pMsg->wParam == VK_ESCAPE)
            Abandon();
        // A key that would leave the field or step its value goes no further over an entry the
        // field cannot take: the pages answer such keys by moving the focus on or stepping, and
        // what the user types next would land elsewhere. The field keeps the focus with its
        // value selected, and says why.
        if (LeavesOrSteps(UINT(pMsg->wParam)) && HoldRefused())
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
                OpenEntry();
                m_nModified = 1;
                m_bCut = FALSE;
            }
            *pResult = 0;
            return TRUE;
        case EN_MAXTEXT:
            if (!IsReadOnly()) {
                // What did not fit is an entry nobody typed, refused: the hint says so now, and
                // until the user mends the entry the keys that leave or step hold the field.
                OpenEntry();
                m_bCut = TRUE;
                m_nModified = 1;
                Tell(RefusalHint(NumRefusal::TooLong));
            }
            *pResult = 0;
            return TRUE;
        case EN_SETFOCUS:
            // Back in the field before its release: the click needs no holding.
            StopHold();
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
    // Only the field the keys go to looks like it: a field the page marks, or whose fader has
    // the focus, draws as every other until the focus comes to it.
    if (m_bHighlight && GetFocus() == this) {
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
        m_pFitFont = FitFont(base, text, room, kNarrowestPercent);
    }
    return m_pFitFont;
}

void CNumEdit::OnKillFocus(CWnd*)
{
    m_bFocused = FALSE;
    m_bFirstClickKeepsSel = FALSE;
    Default();
    if (!m_hWnd)
        return;
    // The hint belongs to the focus; a refusal now opens the one that tells it.
    HideBalloonTip();
    const bool refused = Commit();
    if (!m_hWnd)
        return;
    // Anything else (a click elsewhere) ended an entry the field cannot take: the click does what
    // it was meant to, then the user is kept where they were.
    if (refused)
        HoldAfterClick();
    else
        m_bEntry = FALSE;  // nothing left to hold for the user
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
