// The popup of a drop-down selector: a borderless drop-down window (WS_EX_DROPDOWN) owned by its
// button and filled by a CDropListBox. A pick in the list (a selection change by the user while
// the pointer is inside the popup) hides the popup and is sent to the owner as
// WM_DROPLIST_SELCHANGE (wParam the entry index, lParam 0); a selection change while the pointer
// is elsewhere hides it and puts the list back on the last pick. Picking a group header does
// nothing. A press anywhere outside the popup (its button included) or the program's window
// losing the activation hides it without a pick, with or without a window manager.
//
// The keyboard, while it is shown: Up, Down, Home, End, Page Up and Page Down move the highlight
// only; Enter or space picks the highlighted entry; Esc or Tab hides it. However it closes
// without a pick, the list's selection goes back to where it was when it opened (or to the
// entry given to KeepOnClose since), wherever the pointer or the keys left the highlight.
//
// It is created hidden, so the first click on the button opens it.
// User-interface thread.
#pragma once

#include "CDropListBox.h"

class CDropWnd : public CWnd {
public:
    // Makes the popup, owned by pOwner (the button), and its list. nNotifyId is kept for the
    // owner's use. FALSE when the windows cannot be made.
    BOOL Create(CWnd* pOwner, UINT nNotifyId);

    CDropListBox& GetListBox() { return m_list; }
    BOOL IsShown() const { return m_bShown; }
    // While shown: the entry the list goes back to when it closes without a pick (the owner
    // showed another entry meanwhile).
    void KeepOnClose(int nIndex);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnListSelChange();
    // Hides the popup and hands the entry to the owner; a group header keeps it open.
    void Pick(int nIndex);
    void MoveHighlight(int nIndex);

    CWnd* m_pOwner = nullptr;
    BOOL m_bShown = FALSE;
    UINT m_nNotifyId = 0;
    int m_nOpenedAt = -1;  // the list's selection when the popup opened (KeepOnClose)
    CDropListBox m_list;
};
