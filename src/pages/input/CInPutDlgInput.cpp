// The input page's input choices: the selectors, the AUX and high-level modes, the input-state
// lock and the messages from the level page.
#include "CInPutDlg.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CPageHost.h"
#include "Globals.h"
#include "SceneImage.h"

void CInPutDlg::NotifyInputState()
{
    // Only a live level page hears of it.
    if (g_pLevelPage && g_pLevelPage->GetSafeHwnd())
        g_pLevelPage->PostMessage(WM_INPUT_STATE_CHANGED, WPARAM(g_bySysParams[2]), LPARAM(g_nShownInput));
    if (g_bySysParams[2]) {
        g_bySysParams[2] = 0;
        m_btnSource.SetCheck(FALSE);
        SendSys(5);
        ApplyEqEnable();
    }
}

LRESULT CInPutDlg::OnInputStateChanged(WPARAM wParam, LPARAM lParam)
{
    if (wParam) {
        m_btnSource.SetCheck(FALSE);
        ApplyEqEnable();
    }
    const int code = int(lParam);
    if (code != g_nShownInput) {
        if (code < 0 || code >= INPUT_CODES)
            return 0;
        CheckSelector(code, FALSE);
        UpdateInputButtons();
    }
    return 0;
}

void CInPutDlg::SelectInputChannel(int nCode)
{
    if (nCode == g_nShownInput || nCode < 0 || nCode >= INPUT_CODES)
        return;
    if (g_nShownInput < 0 || g_nShownInput >= INPUT_CODES)
        return;
    CheckSelector(g_nShownInput, FALSE);
    g_nShownInput = nCode;
    StoreInputSource(nCode);
    UpdateInputButtons();
}

void CInPutDlg::FollowInputInUse(int nCode)
{
    if (nCode < 0 || nCode >= INPUT_MUSIC_CODES || nCode == g_nShownInput)
        return;
    if (g_pInputPage && g_pInputPage->GetSafeHwnd())
        g_pInputPage->SelectInputChannel(nCode);
    else
        g_nShownInput = nCode;
}

void CInPutDlg::OnInputButton(int k)
{
    if (k < 0 || k >= INPUT_MUSIC_CODES)
        return;
    NotifyInputState();
    if (k == g_nShownInput)
        return;
    CheckSelector(g_nShownInput, FALSE);
    if (g_bySysParams[2]) {
        g_bySysParams[2] = 0;
        m_btnSource.SetCheck(FALSE);
        SendSys(5);
    }
    ChooseInput(Host(), k);
    if (g_pInputPage != this)
        UpdateInputButtons();
    PumpViewMessages();
}

void CInPutDlg::SetInputKind(int nKind)
{
    if (nKind < 0 || nKind > 2)
        return;
    NotifyInputState();
    if (nKind == g_nInputKind)
        return;
    if (g_nInputKind == 1) {
        m_btnSelector[5].ShowWindow(SW_SHOW);
    } else if (g_nInputKind == 2) {
        m_btnSelector[4].ShowWindow(SW_SHOW);
        m_btnSelector[5].ShowWindow(SW_SHOW);
    }
    UncheckKindButtons();
    int shown = g_nShownInput;
    if (nKind == 1 && (shown == 5 || shown == 6))
        shown = 3;
    else if (nKind == 2 && (shown == 4 || shown == 5 || shown == 6))
        shown = 3;
    CheckSelector(g_nShownInput, FALSE);
    const bool inputChanged = g_byInputSource != shown;
    g_nInputKind = nKind;
    g_nShownInput = shown;
    g_bySysGroup8[1] = BYTE(nKind);
    StoreInputSource(shown);
    // A second source the new mode turns off goes out in record 8 with the mode: one record.
    const BOOL modeSent = UpdateSourceState();
    // Record 2 carries the input, record 8 the AUX mode: only what changed goes out.
    if (inputChanged) {
        SendSys(2);
        ShowInputInUseOnHost();
    }
    if (!modeSent)
        SendSys(8);
    UpdateInputButtons();
    PumpViewMessages();
}

void CInPutDlg::OnOneWayButton()
{
    if (g_bySysGroup8[3] == 0)
        return;
    m_btnOneWay.SetCheck(TRUE);
    m_btnTwoWay.SetCheck(FALSE);
    g_bySysGroup8[3] = 0;
    // The mode lives in record 8; record 2 has not changed.
    SendSys(8);
}

void CInPutDlg::OnTwoWayButton()
{
    if (g_bySysGroup8[3] == 1)
        return;
    m_btnOneWay.SetCheck(FALSE);
    m_btnTwoWay.SetCheck(TRUE);
    g_bySysGroup8[3] = 1;
    SendSys(8);
}

void CInPutDlg::PumpViewMessages()
{
    // A device report of the input type still waiting for the view predates the user's choice:
    // it is dropped so that it cannot undo the choice; everything else waiting for the view runs
    // now. Reports that come later act as usual.
    const HWND hView = g_hMainViewWnd;
    if (!hView)
        return;
    MSG msg;
    while (PeekMessage(&msg, hView, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_INPUT_TYPE_RECEIVED)
            ::SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}
