// The program's message box (dialog 115): every message of the program and of the platform is
// shown in it, never in a system box. A plain dialog: the text centred above one row of standard
// buttons, whose set and texts follow the type (MB_OK, MB_OKCANCEL, MB_YESNO, 6 for Quit) and
// g_bChinese; the caption and an automatic close follow the selector (ShowTimedMessage.h).
//
// Centred on its owner (a notice on the main window), and moved in where that would leave part
// of it, title bar and frame included, off the screen.
//
// The box is sized to its text: the template's size at least, the text a margin away from both
// edges, each line whole up to a widest line, beyond which it wraps; a text taller than the
// box may grow scrolls inside it (scroll bar, wheel, Up, Down, Page Up, Page Down, Home, End),
// a margin from the box's top as from its sides, and always by whole lines.
//
// The answer is m_nResult, read after DoModal:
//   type          Enter / OK   Esc / Cancel / close box   time-out
//   MB_OK         IDOK         IDOK                       IDOK
//   MB_OKCANCEL   IDOK         IDCANCEL                   IDCANCEL
//   MB_YESNO      IDYES        IDNO                       IDNO
//   6 (Quit)      IDCANCEL     IDCANCEL                   IDCANCEL
// With MB_DEFBUTTON2 (a question whose first answer destroys settings) the box opens with the
// focus and the default on its second button: Enter then answers like Cancel (IDCANCEL, IDNO).
// Any other type, or a type with an icon bit (the platform's own prompts), keeps the template's
// "OK" and "Cancel" and answers the button that ended it (IDOK for the time-out). A box that
// could not be shown answers like its Cancel button, so a question never reads as Yes.
//
// User-interface thread.
#pragma once

#include "CButton.h"
#include "CDialog.h"
#include "CStatic.h"
#include "GdiObjects.h"
#include "ScrollBars.h"
#include "ShowTimedMessage.h"

constexpr UINT IDD_MESSAGEBOX = 115;
constexpr UINT IDC_MESSAGEBOX_TEXT = 1001;
constexpr UINT IDC_MESSAGEBOX_PANE = 1002;
constexpr UINT_PTR MESSAGEBOX_CLOSE_TIMER = 300;

// The window the box's text lies in: it shows the part of its one child (the text) that fits,
// and scrolls it when the child is taller.
class CMessageTextPane : public CWnd {
public:
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
    // The child is nWidth wide and as tall as the content (nHeight, the pane's height at
    // least), at the top; the bar shows when the content is taller than the pane. nLine: the
    // pixels of one line step.
    void SetContent(CWnd* pChild, int nWidth, int nHeight, int nLine);
    BOOL Scrolls() const;
    // A scroll code (SB_LINEUP ... SB_BOTTOM, or SB_THUMBTRACK with nPos).
    void Scroll(UINT nSBCode, int nPos = 0);

protected:
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnDestroy() override;

private:
    CWndScrollBars m_scrollBars;
    CWnd* m_pChild = nullptr;
    int m_nLine = 1;
};

class CMessageBox : public CDialog {
public:
    // The box as the application's message-box hook builds it: no parent (RunMessageBox sets the
    // owner); the caption is used for selectors that choose none.
    CMessageBox(const CString& text, UINT nType, const CString& caption, int nSelector);
    // The box as a page builds it to run it itself: Init, then DoModal, then read m_nResult.
    explicit CMessageBox(CWnd* pParent);
    // The caption argument is not used: the box takes the product name.
    void Init(const CString& text, UINT nType, const CString& caption, int nSelector);

    // Runs the box modally; with a test hook installed, asks the hook instead. Returns m_nResult.
    INT_PTR DoModal() override;
    // Shows the box without a loop of its own, over pOwner (a window the user can answer it
    // from: the main window, or a window running modally), centred on the main window: it takes
    // neither the keyboard nor any other window's input, and hides itself when it is answered
    // or its time is up. FALSE when its window could not be made.
    BOOL ShowNotice(CWnd* pOwner);
    // It closes by itself (a selector with a time).
    BOOL IsTimed() const { return SelectorCloseMs(m_nTime) > 0 ? TRUE : FALSE; }

    // The selector rules: the caption under that language (the caption argument for selectors
    // that choose none) and the automatic close time in ms (0: none).
    static CString SelectorCaption(int nSelector, BOOL bChinese, const CString& caption);
    static int SelectorCloseMs(int nSelector);

    CButton m_btnCancel;  // control 2
    CButton m_btnOK;      // control 1
    CMessageTextPane m_paneText;  // control 1002, holds the text
    CStatic m_stText;     // control 1001
    LPCTSTR m_pszText;    // points into the box's own copy of the text
    UINT m_nType;         // MB_ flags
    int m_nTime;          // the selector
    LPCTSTR m_pszCaption; // points into the box's own copy of the caption
    int m_nResult;        // IDOK, IDCANCEL, IDYES or IDNO
    CRect m_rcWindow;     // work rectangles of the button centring
    CRect m_rcButton;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Shown: kept on the screen whole, its window manager's frame included.
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    // The type the button rules apply to: the low four bits, or -1 when an icon bit is set.
    int ButtonType() const;
    void CreateControls();
    // Sizes the box, the pane and the text to the text, and moves the buttons below it.
    void FitToText();
    void CentreButton(CButton& button);
    void KeepOnScreen();

    CString m_strText;
    CString m_strCaption;
    CFont m_font;  // the template's Arial 9 pt
};

// Shows the box modally over pOwner (may be null) with the product name as the caption for
// selectors that choose none, and returns its answer (IDOK, IDCANCEL, IDYES, IDNO).
int RunMessageBox(CWnd* pOwner, const CString& text, UINT nType, int nSelector);
