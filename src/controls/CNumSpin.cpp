/*
 * Steps a number field (CNumEdit buddy) within the range shared by both. Arrow clicks arrive as
 * UDN_DELTAPOS notices and pages call Step; both first let the field refuse the step over an entry
 * it cannot take (HoldRefused). m_nPos mirrors the field's value, with pending typed text read
 * first through GetPos. While the button is held, each step updates the buddy but the WM_COMMAND
 * value notice waits, carried by m_bChanged, for the repeat timer or the release. Delay steps set
 * the buddy by unit in SetDelayStep and also post WM_DELAY_SPIN_STEP with the step.
 */
#include "CNumSpin.h"

#include "AppMessages.h"
#include "CNumEdit.h"
#include "Convert.h"
#include "FilterResponse.h"
#include "Globals.h"
#include "ModelUi.h"
#include "SpinSteps.h"

// Null when there is no buddy or it is not a number field; every caller checks.
CNumEdit* CNumSpin::Buddy() const { return dynamic_cast<CNumEdit*>(GetBuddy()); }

void CNumSpin::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    if (CNumEdit* buddy = Buddy()) {
        buddy->SetRange(nMin, nMax);
        // The step type follows the buddy's display type each time the range is set.
        m_nStepType = buddy->GetType();
    }
    SetRange32(nMin, nMax);
}

void CNumSpin::AttachDelayField(CNumEdit* pEdit, int nMax)
{
    SetBuddy(pEdit);
    SetRange(0, nMax);
    // After SetRange, which would otherwise leave the buddy's type as the step type.
    SetType(NUMSPIN_STEP_DELAY);
}

int CNumSpin::GetBuddyType() const
{
    const CNumEdit* buddy = Buddy();
    return buddy ? buddy->GetType() : 0;
}

// Pending typed text is read silently by the field, so the position follows what the user typed.
int CNumSpin::GetPos()
{
    if (CNumEdit* buddy = Buddy())
        m_nPos = buddy->GetValue();
    return m_nPos;
}

int CNumSpin::GetDelayPos()
{
    if (CNumEdit* buddy = Buddy())
        m_nPos = buddy->GetDelayValue();
    return m_nPos;
}

void CNumSpin::SetPos(int nPos)
{
    // Out of range: the message box shows first, then the value is clamped, e.g. range 0..100 and
    // 120 gives 100.
    if (nPos < m_nMin || nPos > m_nMax) {
        ModelUi::Get().MessageBoxOk(g_bChinese ? "设定Pos错误!" : "Set Pos Error!", g_bChinese ? -2 : -3);
        if (nPos > m_nMax)
            nPos = m_nMax;
        if (nPos < m_nMin)
            nPos = m_nMin;
    }
    m_nPos = nPos;
    if (CNumEdit* buddy = Buddy())
        buddy->SetValue(nPos);
}

// Clamps silently, without the message box.
void CNumSpin::ShowPos(int nPos) { SetPos(ShownValueOf(nPos)); }

int CNumSpin::ShownValueOf(int nValue) const { return nValue < m_nMin ? m_nMin : nValue > m_nMax ? m_nMax : nValue; }

BOOL CNumSpin::IsBuddyModified()
{
    const CNumEdit* buddy = Buddy();
    return buddy && buddy->GetModified();
}

void CNumSpin::StepFrequency()
{
    CNumEdit* buddy = Buddy();
    if (!buddy)
        return;
    const int v = buddy->GetValue();
    // Nothing to do when the field already shows the position.
    if (v == m_nPos)
        return;
    m_nPos = FreqGridStep(m_nPos, v < m_nPos, m_nMin, m_nMax);
    SetPos(m_nPos);
}

void CNumSpin::SendValueNotice()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The same notice the field sends: the id and the low 16 bits of the handle.
    parent->SendMessage(WM_COMMAND, WPARAM(GetDlgCtrlID()), LPARAM(LOWORD(uintptr_t(m_hWnd))));
}

void CNumSpin::SetDelayStep(CNumEdit* pBuddy, int a, int nDelta)
{
    switch (pBuddy->GetType()) {
    // The position was already computed by the caller; cm and inch recompute it from the position
    // before the step.
    case NUMTYPE_DELAY_MS: pBuddy->SetValue(m_nPos); break;
    case NUMTYPE_DELAY_CM:
        m_nPos = StepDelayByCm(a, nDelta);
        pBuddy->SetValue(m_nPos);
        break;
    case NUMTYPE_DELAY_INCH:
        m_nPos = StepDelayByInch(a, nDelta);
        pBuddy->SetValue(m_nPos);
        break;
    default: break;  // other units set nothing
    }
}

BOOL CNumSpin::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (nm && nm->hdr.code == UDN_DELTAPOS) {
            // The control takes the step as well, unless the field refused to be stepped.
            *pResult = OnDeltaPos(nm->iDelta) ? 0 : 1;
            return TRUE;
        }
    }
    return CSpinButtonCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

bool CNumSpin::OnDeltaPos(int nDelta)
{
    CNumEdit* buddy = Buddy();
    if (!buddy || !buddy->GetEnabledLook())
        return true;
    // An entry the field cannot take gets no step: the field keeps it in front of the user (its
    // value selected, the hint at it) rather than stepping from the value it held.
    if (buddy->HoldRefused())
        return false;
    // What the field holds before the step: a step that leaves it there (an arrow at the end of
    // the range) changes nothing, and the page hears nothing of it.
    const bool typed = IsBuddyModified();
    // Typed text always notifies, so the held value matters only when nothing was typed.
    const int held = typed ? 0 : buddy->GetValue();
    int a;
    if (typed) {
        a = GetPos();
        m_nPos = a;
    } else {
        a = m_nPos;
    }
    // Range 0..100 at 100 with +1 gives 101, clamped to 100; the position is unchanged, m_bChanged
    // stays clear and no notice follows.
    int b = m_nStepType == NUMTYPE_RATIO ? RatioStep(a, nDelta) : a + nDelta;
    if (b > m_nMax)
        b = m_nMax;
    if (b < m_nMin)
        b = m_nMin;
    if (b != m_nPos) {
        m_nPos = b;
        m_bChanged = TRUE;
    }
    const bool frequency =
        m_nStepType == NUMTYPE_FREQ || m_nStepType == NUMTYPE_FREQ_HZ || m_nStepType == NUMTYPE_FREQ_TOP;
    if (m_bPressed) {
        // The buddy follows every step; the notice waits for the timer and the release.
        if (frequency)
            StepFrequency();
        buddy->SetValue(m_nPos);
        return true;
    }
    if (frequency)
        StepFrequency();
    buddy = Buddy();
    if (!buddy)
        return true;
    if (m_nStepType != NUMSPIN_STEP_DELAY) {
        buddy->SetValue(m_nPos);
        // Notifies when typed text was taken or the value moved.
        if (typed || m_nPos != held)
            SendValueNotice();
        return true;
    }
    SetDelayStep(buddy, a, nDelta);
    if (!typed && m_nPos == held)
        return true;
    SendValueNotice();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DELAY_SPIN_STEP, WPARAM(GetDlgCtrlID()), LPARAM(nDelta));
    return true;
}

void CNumSpin::Step(int nDelta)
{
    CNumEdit* buddy = Buddy();
    if (!buddy || buddy->HoldRefused())
        return;
    // As an arrow: a step that leaves the field's value where it was is not heard.
    const bool typed = IsBuddyModified();
    const int a = GetPos();
    m_nPos = a;
    // Computed in 64 bits so a large delta near the int limits cannot overflow before the clamp.
    const long long next = (long long)a + nDelta;
    const int b = int(next > m_nMax ? m_nMax : next < m_nMin ? m_nMin : next);
    if (b != a) {
        m_nPos = b;
        m_bChanged = TRUE;
    }
    // While held, only the state moves; the timer or the release sends the notice.
    if (m_bPressed)
        return;
    if (m_nStepType != NUMSPIN_STEP_DELAY) {
        buddy->SetValue(m_nPos);
        if (typed || m_nPos != a)
            SendValueNotice();
        return;
    }
    SetDelayStep(buddy, a, nDelta);
    if (!typed && m_nPos == a)
        return;
    SendValueNotice();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DELAY_SPIN_STEP, WPARAM(GetDlgCtrlID()), LPARAM(nDelta));
}

void CNumSpin::OnLButtonDown(UINT, CPoint)
{
    // The repeat timer runs every m_nRepeat milliseconds while the button is down.
    SetTimer(NUMSPIN_REPEAT_TIMER, UINT(m_nRepeat));
    m_bPressed = TRUE;
    Default();
}

void CNumSpin::OnTimer(UINT_PTR nIDEvent)
{
    // Only a step that changed the position since the last notice is reported.
    if (nIDEvent == NUMSPIN_REPEAT_TIMER && m_bChanged) {
        if (CWnd* parent = GetParent()) {
            m_pParent = parent;
            m_bChanged = FALSE;
            SendValueNotice();
        }
    }
    Default();
}

void CNumSpin::OnLButtonUp(UINT, CPoint)
{
    // Ends the pressed state first, so later steps notify at once.
    m_bPressed = FALSE;
    KillTimer(NUMSPIN_REPEAT_TIMER);
    if (m_bChanged) {
        m_bChanged = FALSE;
        SendValueNotice();
    }
    Default();
}
