// Dialogs: a top-level window whose controls the class creates in OnInitDialog.
//
// DoModal shows the dialog modal and runs a nested loop, in which posted messages, timers and
// paints keep flowing, until EndDialog; it returns the value given to EndDialog (-1 when the
// dialog could not be made or the program is ending). When OnInitDialog returns TRUE the focus
// starts on the first visible, enabled tab stop. The background is the brush that OnCtlColor
// returns for CTLCOLOR_DLG, else the button-face colour.
//
// Enter presses the push button that has the focus; with the focus anywhere else it presses the
// default button (GetDefID: IDOK, which chooses OnOK, unless a BS_DEFPUSHBUTTON says otherwise),
// and nothing while that button is disabled. A control that answers WM_GETDLGCODE with
// DLGC_WANTALLKEYS keeps its Enter. Esc chooses OnCancel. A control may swallow either key first
// (PreTranslateMessage). Space presses the focused button itself (CButton).
//
// Keyboard, for the controls whose nearest dialog this is (a dialog inside a dialog walks its
// own): Tab moves the focus to the next visible, enabled WS_TABSTOP child in creation order and
// Shift+Tab to the previous one, wrapping round; the field left behind commits its text as it
// loses the focus. A control that answers WM_GETDLGCODE with DLGC_WANTTAB or DLGC_WANTALLKEYS
// keeps its Tab, and a dialog without tab stops leaves Tab to the control. Tab into a group of
// radio buttons lands on its checked one, and the arrow keys in a radio button move within its
// group (round), checking an automatic radio button they reach. Up and Down in another control
// step the up-down with UDS_ARROWKEYS whose buddy it is, once per key. A dialog that
// handles these keys itself takes them in its own PreTranslateMessage first.
//
// The dialog belongs to the top-level window of the parent it is given, or to the application's
// main window when it is given none: it stays above that window and is minimised and restored
// with it, and the window manager shows it as a dialog (no minimise or maximise box).
//
// A template registered by id gives the caption, the size in pixels and the style.
// User-interface thread.
#pragma once

#include "CWnd.h"

class QEventLoop;

typedef intptr_t INT_PTR;

struct DialogTemplate {
    const char* caption;  // UTF-8
    int cx;               // client size in pixels
    int cy;
    DWORD style;          // WS_POPUP | WS_CAPTION | WS_SYSMENU when 0; WS_VISIBLE: Create shows it
};

void RegisterDialogTemplate(UINT nIDTemplate, const DialogTemplate& tmpl);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // A modeless dialog, shown once OnInitDialog has run, unless its template gives a style
    // without WS_VISIBLE (then it stays hidden until shown).
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog (DoModal returns nResult) or hides a modeless one.
    void EndDialog(int nResult);
    // The id Enter chooses while no push button has the focus: the first child push button with
    // BS_DEFPUSHBUTTON, else IDOK.
    UINT GetDefID();
    // Makes the push button nID the default one (the others plain push buttons).
    void SetDefID(UINT nID);
    // Moves the focus to the control as Tab does (a field's text all selected).
    void GotoDlgCtrl(CWnd* pWndCtrl);
    // Move the focus to the next (previous) tab stop from the focused control, as Tab (Shift+Tab)
    // does, even from a control that keeps Tab for itself.
    void NextDlgCtrl();
    void PrevDlgCtrl();
    // The push button Enter would press now: the focused push button inside the dialog, else the
    // default button when it is one; null when neither is.
    CWnd* GetEnterButton();
    // The dialog whose keyboard pWnd's keys take: pWnd itself when it is a dialog, else its
    // nearest dialog within its top-level window; null when there is none.
    static CDialog* NearestDialog(CWnd* pWnd);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // Return FALSE when it set the focus itself.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A top-level dialog window (a dialog to the window manager) owned by DialogOwner.
    BOOL CreateDialogWindow(CWnd* pParentWnd);
    CWnd* DialogOwner(CWnd* pParentWnd) const;
    // The keyboard of the paragraph above; TRUE when the key was used.
    BOOL TabToNextControl(CWnd* pFrom, bool bBackwards);
    // The visible, enabled tab stop after (or before) the one pFrom lies in, wrapping round; the
    // first (last) one from outside every tab stop. Null when there is none.
    CWnd* NextTabStop(CWnd* pFrom, bool bBackwards);
    // Moves the focus to pTarget as Tab does (a field's text all selected).
    void FocusTabStop(CWnd* pTarget);
    // The focused window when it lies in the dialog, else the dialog itself.
    CWnd* FocusWithin();
    void PressEnter(CWnd* pFocus);
    BOOL StepBuddySpin(CWnd* pBuddy, UINT nKey);
    // The arrows in a radio button: the focus to the next (Down, Right) or previous (Up, Left)
    // control of its group, round, choosing an automatic radio button it reaches.
    BOOL MoveInRadioGroup(CWnd* pFrom, UINT nKey);

    QEventLoop* m_pLoop = nullptr;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};
