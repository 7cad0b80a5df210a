/*
 * Creates the popup window and its list child, keeps the list filling the popup, and turns list
 * selection changes and keys into picks sent to the owner. OnShowWindow records the list's
 * selection when the popup opens and puts it back when it closes. Pick and OnListSelChange
 * therefore hide the popup first and set the picked entry afterwards, so the pick survives that
 * restore. While the popup is shown, PreTranslateMessage takes every key.
 */
#include "CDropWnd.h"

#include "AppMessages.h"
#include "WinApi.h"

#include <algorithm>

BOOL CDropWnd::Create(CWnd* pOwner, UINT nNotifyId)
{
    // Without an owner nothing is made; the owner and the id are stored only once the popup
    // exists.
    if (!pOwner || !CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DROPDOWN, "DropWnd", "", WS_POPUP,
                             CRect(0, 0, 0, 0), pOwner, 0))
        return FALSE;
    m_pOwner = pOwner;
    m_nNotifyId = nNotifyId;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                        LBS_NOINTEGRALHEIGHT;
    // The list starts with zero size; OnSize fits it to the popup.
    return m_list.Create(style, CRect(0, 0, 0, 0), this, DROPLIST_ID);
}

void CDropWnd::OnSize(UINT, int, int)
{
    Default();
    if (m_list.GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        m_list.MoveWindow(&rc, TRUE);
    }
}

void CDropWnd::OnShowWindow(BOOL bShow, UINT)
{
    Default();
    const BOOL wasShown = m_bShown;
    m_bShown = bShow;
    if (bShow)
        m_nOpenedAt = m_list.GetCurSel();
    else if (wasShown)
        // Closed: the highlight the pointer or the keys left goes back to the entry the button
        // shows, which the wheel steps from and the page reads. A pick sets its entry again.
        m_list.SetCurSel(m_nOpenedAt);
}

BOOL CDropWnd::OnCommand(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == DROPLIST_ID && HIWORD(wParam) == LBN_SELCHANGE) {
        OnListSelChange();
        return TRUE;
    }
    return FALSE;
}

void CDropWnd::OnListSelChange()
{
    const int sel = m_list.GetCurSel();
    const DropEntry* entry = m_list.GetEntry(sel);
    if (entry && entry->bHeader)
        return;
    // Hiding first makes OnShowWindow restore the old selection, which the next lines then
    // replace.
    ShowWindow(SW_HIDE);
    CRect rc;
    GetWindowRect(&rc);
    CPoint cursor;
    GetCursorPos(&cursor);
    // Only a pointer inside the popup's window rectangle makes this a pick; otherwise the list
    // goes back to its last confirmed pick.
    if (rc.PtInRect(cursor) && m_pOwner) {
        m_list.SetCurSel(sel);
        m_pOwner->SendMessage(WM_DROPLIST_SELCHANGE, WPARAM(sel), 0);
    } else {
        m_list.SetCurSel(m_list.GetSelIndex());
    }
}

void CDropWnd::Pick(int nIndex)
{
    const DropEntry* entry = m_list.GetEntry(nIndex);
    if (!entry || entry->bHeader)
        return;
    ShowWindow(SW_HIDE);
    m_list.SetCurSel(nIndex);
    if (m_pOwner)
        m_pOwner->SendMessage(WM_DROPLIST_SELCHANGE, WPARAM(nIndex), 0);
}

void CDropWnd::KeepOnClose(int nIndex)
{
    if (m_bShown)
        m_nOpenedAt = nIndex;
}

void CDropWnd::MoveHighlight(int nIndex)
{
    const int count = m_list.GetCount();
    // Example: with 5 entries and the highlight on 4, Down asks for 5 and stays on 4.
    if (count > 0)
        m_list.SetCurSel(std::clamp(nIndex, 0, count - 1));  // no notice: only a pick counts
}

BOOL CDropWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !m_bShown)
        return CWnd::PreTranslateMessage(pMsg);
    const int sel = m_list.GetCurSel();
    CRect rc;
    m_list.GetClientRect(&rc);
    // Example: a client area 130 tall with rows of 16 gives a page of 8, so Page Down moves 7 rows
    // and keeps one in view.
    const int page = std::max(1, rc.Height() / std::max(1, m_list.GetItemHeight(0)));
    switch (pMsg->wParam) {
    // With no selection, both Up and Down go to entry 0.
    case VK_UP: MoveHighlight(sel < 0 ? 0 : sel - 1); break;
    case VK_DOWN: MoveHighlight(sel + 1); break;
    case VK_HOME: MoveHighlight(0); break;
    case VK_END: MoveHighlight(m_list.GetCount() - 1); break;
    case VK_PRIOR: MoveHighlight(sel - page + 1); break;
    case VK_NEXT: MoveHighlight(sel + page - 1); break;
    case VK_RETURN:
    case VK_SPACE: Pick(sel); break;
    case VK_ESCAPE:
    case VK_TAB:
        ShowWindow(SW_HIDE);
        break;
    default: break;
    }
    // The open list keeps the keyboard: nothing reaches the list's own keys or the dialog.
    return TRUE;
}
