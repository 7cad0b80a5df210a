// The numeric edit field: an edit box that holds one device code (value) within a range and
// shows it in the unit and language of its display type (NumDisplayTypes.h).
//
// The box is drawn over the page's skin without a background of its own: white text (grey with
// the disabled look) while idle, black on light blue while it has the focus (the highlight).
// Every change of text or highlight repaints the parent's area under it.
//
// Typed text is read back twice: at focus loss by the committing reader of the display type,
// which reformats and sends the value notice; and by GetValue, which reads pending typed text
// silently. Text that is no number (NumDisplayTypes.h) is refused by both: the box shows its
// value again and sends nothing. So is a typed number outside the range, a number the page's
// own rule refuses (SetEntryRule), and an entry of which a key or a paste did not fit within the
// length limit (a paste never goes in cut short; the hint says so at once). The box then says
// why, and names the range, in a hint at the field that takes neither the focus nor a key nor a
// click (CEdit::ShowBalloonTip).
//
// Whether the user may leave the box or step its value is the box's decision, made once here for
// every page: over an entry it cannot take, Enter, Tab, Shift+Tab, Left, Right, Up, Down, PgUp
// and PgDn go no further (the pages would walk on or step, and what the user types next would
// land elsewhere). The box keeps the focus with its value shown and selected, so that what is
// typed next replaces it, and the hint says why; a spin step asks the same (CNumSpin). The pages'
// walks ask the box before they move the focus (MoveFocus); a walk reaches its page posted, and
// one that arrives after the user has left the box it started from moves nothing. A click
// elsewhere ends the entry the same way: the click does what it was meant to do, and once the
// button is let go and what the click posted has run, the box takes the focus back, unless the
// click took the user to another window. Input that comes after that click waits for it, so that
// the user meets the box back however late the program gets to the click. Esc abandons the typed
// text, before the page handles the key.
//
// What the box holds for the user (typed text not yet taken, the hint of a refusal, the hold
// after a click) is tied to what the box showed when the typing began: the value and what the
// parent names as the box's subject (WM_NUMEDIT_SUBJECT: the channel it shows). When the program
// shows something else in the box (another channel, a recall, a device's change, another unit),
// or hides or disables it, the entry ends as Esc ends it: the typed text is dropped, the hint
// goes, and a click that ended it keeps the focus where it put it. The program showing the same
// thing again (a redraw, a read that found the value the box shows) leaves the typed text as it
// is.
//
// The hint belongs to the focus: it ends when the box loses the focus (a refusal at that moment
// opens the one that tells it), and when its window is hidden or deactivated. Only the box with
// the focus draws its highlight; whenever the program sets the text of a focused box (an arrow's
// step, a value shown again) the text is selected, so that typing replaces it.
//
// Every box has a length limit: the one its page gives, raised where the box's own texts need
// more, and without one from the page what those texts need. Whatever the box shows, and each
// end as the hint names it, can be typed back, and an end typed as shown is stored as exactly
// that end.
//
// The value notice is WM_COMMAND sent to the parent with wParam the control id and lParam the
// low 16 bits of the box's handle; it also follows StepValue and every click (the parent cannot
// tell a click from a new value). The first click into a box that took the focus by the keys
// (the page's walk, Tab) keeps the whole text selected, as the click that gives an unfocused box
// the focus does; a later click places the caret. Every key pressed without Ctrl or Shift is
// posted to the parent as WM_NUMEDIT_KEYDOWN (wParam the id, lParam the virtual key), after the
// box has handled it; Enter and the wheel mean nothing to the box itself.
//
// A value is always shown whole: when its text is wider than the box, the box draws it in a
// narrower copy of its font, just narrow enough to fit (see TextFont).
//
// A read-only delay box shows its embedded CSpinBtn over its whole area: the box's text as its
// caption, and arrow areas that step the paired CNumSpin.
//
// Invariant: minimum <= value <= maximum (type 33: 0..100). The box owns its highlight brush and
// its spin button; the buddy slider and the paired CNumSpin belong to the page.
// User-interface thread.
#pragma once

#include "CEdit.h"
#include "GdiObjects.h"
#include "CSpinBtn.h"
#include "NumDisplayTypes.h"

#include <functional>
#include <memory>

class CBitmapSlider;
class CNumSpin;

// Field colour while highlighted: red 0x89, green 0xAC, blue 0xD1.
constexpr COLORREF NUMEDIT_HIGHLIGHT = 0xD1AC89;
constexpr COLORREF NUMEDIT_TEXT = 0xFFFFFF;
constexpr COLORREF NUMEDIT_TEXT_DISABLED = 0xC8C8C8;
// The spin button's style bit: caption at the top.
constexpr DWORD NUMEDIT_SPIN_STYLE = 0x400;

class CNumEdit : public CEdit {
public:
    CNumEdit();
    ~CNumEdit() override;

    // Stores the range and puts the value on the minimum; the text is not reformatted.
    void SetRange(int nMin, int nMax);
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetScale(double dScale);
    void SetOffset(double dOffset);
    // Display type 0..40 and unit text, then reformats.
    void SetType(int nType, const CString& strUnit);
    int GetType() const { return m_nType; }
    // Air temperature for the distance types, in degrees Celsius + 50; reformats.
    void SetTemperature(int nSetting);
    void SetBuddySlider(CBitmapSlider* pSlider) { m_pBuddySlider = pSlider; }
    // Makes the embedded spin button (hidden until the box is made read-only).
    BOOL CreateSpinButton(UINT nID);
    void SetSpinTarget(int nNumber, CNumSpin* pSpin);
    CSpinBtn& GetSpinButton() { return m_spinButton; }

    // Takes v only when it lies in the range; reformats.
    void SetValue(int v);
    // The value, after reading pending typed text silently.
    int GetValue();
    int GetModified() const { return m_nModified; }
    void SetModified(int nModified) { m_nModified = nModified; }
    // The page mends what the user is typing (a port past its range becomes its limit): the
    // text shown changes and stays the user's entry, where other text written over an entry
    // is held back.
    void MendTypedText(const CString& text);
    // Typed text not yet read is dropped: the box shows its value again, nothing is sent.
    void Abandon();
    // The committing reader now, as at focus loss (for Enter where the focus stays).
    void CommitTyped() { Commit(); }
    // When the typed text would be refused: refuses it now (the value shown again and
    // selected, the hint at the field) and returns TRUE, so that a key that would take the
    // focus away or step the value can stay. FALSE when there is nothing to refuse.
    BOOL HoldRefused();
    // A page's own condition on a typed value, beside the range: it returns the hint's text
    // when it refuses nValue (the high-pass above the low-pass), empty when it takes it.
    using EntryRule = std::function<CString(int nValue)>;
    void SetEntryRule(EntryRule rule) { m_entryRule = std::move(rule); }
    // The pages' walks: the focus goes to pTarget unless the number field that has it holds an
    // entry it cannot take (it keeps the focus, see HoldRefused). FALSE when it stayed; TRUE
    // without a move when there is no target.
    static BOOL MoveFocus(CWnd* pTarget);
    // The walk of a key pressed in pFrom, which reaches the page posted, a moment later: it moves
    // nothing (FALSE) once pFrom has lost the focus (the user clicked elsewhere meanwhile), and
    // otherwise as above. pFrom null: a walk that starts outside the fields.
    static BOOL MoveFocus(CWnd* pFrom, CWnd* pTarget);
    // Delay types 0, 19, 1, 2: commits pending text (with its notice) first.
    int GetDelayValue();
    // value + delta within the range, reformat, value notice.
    void StepValue(int nDelta);

    // The program shows the value again: typed text of the user's over the same value stays.
    virtual BOOL UpdateText();
    // After a language change: the delay types reformat, the others swap "OFF" and "关闭".
    void UpdateOffText();
    void SetHighlight(BOOL bOn);
    BOOL GetHighlight() const { return m_bHighlight; }
    // Shows the spin button over the box while read-only.
    virtual BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    virtual BOOL ShowWindow(int nCmdShow) { return CEdit::ShowWindow(nCmdShow); }
    virtual BOOL EnableWindow(BOOL bEnable = TRUE) { return CEdit::EnableWindow(bEnable); }
    // 1: white text, a click notifies the parent and the paired spin steps; 0: grey, inert.
    int GetEnabledLook() const { return m_bEnabledLook; }

    // Free integer of the owning page; the box never reads it.
    int m_nTag = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;

protected:
    // The window's font, or the narrowed copy that fits the current text into the box.
    CFont* TextFont() const override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    class HoldWatch;
    // Deletes the watch where it is defined (CNumEditHold.cpp).
    struct HoldWatchEnd {
        void operator()(HoldWatch* p) const;
    };

    NumFieldState State() const;
    // Formats the value into the text (the box's own showing of its value).
    BOOL ShowValue();
    // What the parent names as the box's subject now (0 when it does not say).
    LRESULT Subject() const;
    // The user changed the text: an entry begins over what the box shows, unless one is open.
    void OpenEntry();
    // Whether the open entry is still over what the box shows (its subject and value).
    bool EntryStillOver(int nValue) const;
    // The program shows nValue: an entry over something else ends (EndEntry). TRUE when typed
    // text of the user's is kept as it is.
    bool KeepTypedOver(int nValue);
    // Ends the entry as Esc does: typed text dropped, the hint gone, no hold after a click.
    void EndEntry();
    // Typed text of the user's not yet read.
    bool TypedPending() const { return m_nModified == 1 && GetModify(); }
    // The committing reader of the display type (focus loss). TRUE when it refused typed text.
    bool Commit();
    // A typed value is stored.
    void Taken(int v);
    // Typed text not taken: the value shows again; the hint says why (none: silently).
    void Refuse(const CString& strHint);
    // The hint at the field: "title\ntext" (a title alone, or "\ntext" without one).
    void Tell(const CString& strHint);
    // The hint that tells why the field refuses (its reason and range).
    CString RefusalHint(NumRefusal why) const;
    // The hint of the page's rule for a value about to be taken; empty when the rule takes it.
    CString RuleHint(int v) const;
    // Why the typed text would be refused if it were committed now, as its hint (empty: it
    // would be taken, or nothing was typed, or the type has nothing to tell).
    CString PendingRefusal() const;
    // Keys that leave the field or step its value.
    static bool LeavesOrSteps(UINT nKey);
    // After the focus left over a refused entry (a click elsewhere): it comes back once the click
    // is done and what it posted has run, if the user is still in this window and the box still
    // shows what the entry was over.
    void HoldAfterClick();
    // The hold ends without a settle.
    void StopHold();
    // The click is done: the settle is posted, behind what the click posted. TRUE while it is on
    // its way.
    bool ClickDone();
    // The focus back or the entry ended; the input that waited is handled.
    void Settle();
    void TakeFocusBack();
    // The hold's own messages and timer (and the window's end); true when it was one of them.
    bool OnHoldMessage(UINT message, WPARAM wParam);
    // The length limit: the page's, raised to what the field's own texts need.
    void ApplyLimit();
    void SendValueNotice();
    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    BOOL WholeTextSelected() const;

    CBitmapSlider* m_pBuddySlider = nullptr;
    CSpinBtn m_spinButton;
    int m_bSpinCreated = 0;
    int m_nValue = 0;
    int m_nType = 0;
    int m_nMax = 0;
    int m_nMin = 0;
    int m_nModified = 0;
    double m_dScale = 0.0;
    double m_dOffset = 0.0;
    int m_nTemperature = 75;
    CString m_strUnit;
    CBrush m_brHighlight;
    COLORREF m_clrHighlight = NUMEDIT_HIGHLIGHT;
    BOOL m_bHighlight = FALSE;
    int m_bEnabledLook = 1;
    BOOL m_bFocused = FALSE;
    // Set when the focus arrives with the text selected; cleared by a click, a key or the focus
    // loss. While set, a click leaves the selection as it is.
    BOOL m_bFirstClickKeepsSel = FALSE;
    // A key or paste did not fit since the text last changed: the entry is not what was typed.
    BOOL m_bCut = FALSE;
    // The length limit the page asked for (0: none asked; the field's own need applies).
    int m_nLimitAsked = 0;
    EntryRule m_entryRule;
    // The focus left over a refused entry; it comes back once the click that took it is done.
    BOOL m_bHoldAfterClick = FALSE;
    // Watches the program's input while the hold is on (made at the first hold).
    std::unique_ptr<HoldWatch, HoldWatchEnd> m_pHoldWatch;
    // The settle is on its way.
    BOOL m_bSettlePosted = FALSE;
    // An entry is open: what it was typed over.
    BOOL m_bEntry = FALSE;
    LRESULT m_lEntrySubject = 0;
    int m_nEntryValue = 0;
    // The box is writing its own text (not the program showing something in it).
    BOOL m_bOwnText = FALSE;

    // The font the text is drawn in (the window's, or one narrowed to fit) and what it was
    // chosen for.
    mutable CFont* m_pFitFont = nullptr;
    mutable CFont* m_pFitBase = nullptr;
    mutable CString m_strFitText;
    mutable int m_nFitWidth = -1;
};
