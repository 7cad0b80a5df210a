// A hint shown at a window, as an edit control shows a balloon tip: a small bordered note, a bold
// title line over the text lines, placed below the window (above it where the screen has no room
// below). It never takes the focus, a key or a click: the desktop does not activate it, and the
// pointer acts on whatever lies under it. It closes itself when its time is up, at the next
// mouse press anywhere in the program, when the window it points at is hidden, destroyed or
// moved with its top-level window, when that top-level window is deactivated, and when another
// tip opens (one hint at a time).
// User-interface thread.
#pragma once

#include "CWnd.h"

#include <memory>
#include <vector>

class CFont;

class CBalloonTip {
public:
    CBalloonTip();
    ~CBalloonTip();
    CBalloonTip(const CBalloonTip&) = delete;
    CBalloonTip& operator=(const CBalloonTip&) = delete;

    // Shows the tip at pAnchor for nShowMs milliseconds, replacing what it showed. The text may
    // hold several lines ("\n"); the font is the window's when pFont is null. FALSE when the
    // window is not shown (nothing to point at).
    BOOL Show(CWnd* pAnchor, const CString& strTitle, const CString& strText, UINT nShowMs, CFont* pFont = nullptr);
    void Hide();
    BOOL IsShown() const;
    // Title and text joined by a line break (the title alone without text), as shown.
    CString GetShownText() const;
    // Where the tip is, in screen coordinates (empty while hidden).
    CRect GetScreenRect() const;

    // The texts of the tips shown now, in the program (GetShownText of each).
    static std::vector<CString> ShownTexts();
    // Closes every tip shown now.
    static void HideAll();

private:
    class Note;
    std::unique_ptr<Note> m_pNote;
};
