// The input page's source choices: the source bar's connectors, the second-source button 3967
// with menu 173, and the redraw of that button.
#include "CInPutDlg.h"

#include "CPageHost.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "MenuTemplate.h"
#include "SceneImage.h"

namespace {

// Texts of items 174, 175, 176 and 180 (positions 0, 1, 2, 6); AUX1..AUX3 keep theirs.
struct MenuText {
    int pos;
    UINT id;
    const char* cn;
    const char* en;
};
const MenuText kMenuTexts[] = {
    {0, 174, "数字", "S/PDIF"},
    {1, 175, "高电平", "Hi.Level"},
    {2, 176, "蓝牙", "Phone"},
    {6, 180, "关闭", "OFF"},
};

}  // namespace

void CInPutDlg::OnInputSourceSelected(int nCode)
{
    // Only codes of the six music inputs come from the bar; anything else is not an input.
    if (nCode < 0 || nCode >= INPUT_MUSIC_CODES)
        return;
    NotifyInputState();
    if (nCode != g_nShownInput)
        CheckSelector(g_nShownInput, FALSE);
    // Also when the code was already shown: the device hears the input again.
    ChooseInput(Host(), nCode);
    if (g_pInputPage != this)
        UpdateInputButtons();
    PumpViewMessages();
}

void RegisterSourceMenu()
{
    static const bool done = [] {
        RegisterMenuTemplate(IDR_MENU_SOURCE, {
            MenuPopup("", {
                MenuItem("  数字", 174), MenuItem("  高电平", 175), MenuItem("  蓝牙", 176),
                MenuItem("  AUX1", 177), MenuItem("  AUX2", 178), MenuItem("  AUX3", 179),
                MenuItem("  关闭", 180),
            }),
        });
        return true;
    }();
    (void)done;
}

CMenu* PrepareSourceMenu(CMenu& menu)
{
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return nullptr;
    for (const MenuText& t : kMenuTexts) {
        popup->DeleteMenu(UINT(t.pos), MF_BYPOSITION);
        popup->InsertMenu(UINT(t.pos), MF_BYPOSITION | MF_STRING, t.id, g_bChinese ? t.cn : t.en);
    }
    // An entry the device cannot keep would change nothing: offered only where it can.
    for (int i = 0; i < SOURCE_ENTRIES; ++i) {
        const bool can = g_SourceRules.nCurMask[i] && SecondSourceCode(i) >= 0;
        popup->EnableMenuItem(UINT(i), MF_BYPOSITION | (can ? MF_ENABLED : MF_DISABLED));
    }
    return popup;
}

int SecondSourceCode(int k)
{
    static const int codes[SOURCE_ENTRIES] = {0, 1, 2, -1, -1, -1, 255};
    return k >= 0 && k < SOURCE_ENTRIES ? codes[k] : -1;
}

namespace {

// The device's byte takes the code; command 8 goes out when that changed it (TRUE then).
BOOL SendSecondSourceCode(CPageHost* host, int code)
{
    {
        CSingleLock lock(g_csComm);
        if (g_bySysGroup8[4] == code)
            return FALSE;
        g_bySysGroup8[4] = BYTE(code);
    }
    if (!host)
        return FALSE;
    host->SendCommand(SYS_GROUP8, 0);
    return TRUE;
}

// The choice of the second source is what the device holds in its byte, wherever it was set
// (the top bar, another dialog, the device itself): a code that names no entry leaves it.
void TakeDeviceSecondSource()
{
    CSingleLock lock(g_csComm);
    for (int k = 0; k < SOURCE_ENTRIES; ++k)
        if (SecondSourceCode(k) == g_bySysGroup8[4]) {
            g_nSourceSelect = k;
            return;
        }
}

}  // namespace

BOOL ApplySecondSourceRule(CPageHost* host)
{
    TakeDeviceSecondSource();
    if (g_SourceRules.SelectSourceRow(g_nShownInput, g_nInputKind))
        return FALSE;
    // The shown input does not go with that second source: it is off on the device too.
    return SendSecondSourceCode(host, SecondSourceCode(g_nSourceSelect));
}

void ChooseInput(CPageHost* host, int nCode)
{
    if (nCode < 0 || nCode >= INPUT_MUSIC_CODES)
        return;
    g_nShownInput = nCode;
    {
        CSingleLock lock(g_csComm);
        StoreInputSource(nCode);
    }
    // Record 8 before record 2: the device never plays the new input as its own second source.
    const BOOL secondOff = ApplySecondSourceRule(host);
    if (host) {
        host->SendCommand(SYS_INPUT_SOURCE, 0);
        // The top bar shows the input in use and the second source the rule left.
        host->SetInputSource(g_byInputSource, FALSE);
        if (secondOff)
            host->RefreshInputSourceButtons();
    }
    // The open input page shows the input, whoever chose it.
    if (g_pInputPage && g_pInputPage->GetSafeHwnd())
        g_pInputPage->UpdateInputButtons();
}

void ChooseSecondSource(CPageHost* host, int k)
{
    const int code = SecondSourceCode(k);
    if (code < 0 || k == g_nSourceSelect)
        return;
    g_nSourceSelect = k;
    SendSecondSourceCode(host, code);
    if (!host)
        return;
    // The top bar's second-source box and the source buttons show the new choice.
    host->SetInputSource(g_byInputSource, FALSE);
    host->RefreshInputSourceButtons();
    CInPutDlg::FollowSecondSource();
}

void CInPutDlg::FollowSecondSource()
{
    if (g_pInputPage && g_pInputPage->GetSafeHwnd())
        g_pInputPage->UpdateSourceButton();
}

CMenu* CInPutDlg::PrepareSourceMenu() { return ::PrepareSourceMenu(m_menuSource); }

void CInPutDlg::OnSourceButton()
{
    CMenu* popup = PrepareSourceMenu();
    if (!popup)
        return;
    CRect rc;
    m_btnSource.GetWindowRect(&rc);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + 2, this);
}

void CInPutDlg::OnSourceMenuItem(UINT nID)
{
    if (nID >= ID_SOURCE_FIRST && nID <= ID_SOURCE_LAST)
        SelectSource(int(nID - ID_SOURCE_FIRST));
}

void CInPutDlg::SelectSource(int k)
{
    ChooseSecondSource(Host(), k);
    UpdateSourceButton();
}

void CInPutDlg::SetSourceButtonImages(int s)
{
    if (s < 0 || s >= SOURCE_ENTRIES)
        return;
    if (g_bChinese)
        m_btnSource.SetBitmaps(3100 + s, 3110 + s, 3110 + s, 0, 0, 0);
    else
        m_btnSource.SetBitmaps(3120 + s, 3130 + s, 3130 + s, 0, 0, 0);
    if (m_btnSource.GetSafeHwnd())
        m_btnSource.Invalidate();
}

void CInPutDlg::UpdateSourceButton()
{
    // The device's byte, changed from the top bar or read from the device, is the choice shown
    // where the shown input allows it.
    if (GetSafeHwnd()) {
        CSingleLock lock(g_csComm);
        for (int k = 0; k < SOURCE_ENTRIES; ++k)
            if (SecondSourceCode(k) == g_bySysGroup8[4] && g_SourceRules.nCurMask[k])
                g_nSourceSelect = k;
    }
    SetSourceButtonImages(g_nSourceSelect);
    if (g_bySysGroup8[3] == 0) {
        m_btnOneWay.SetCheck(TRUE);
        m_btnTwoWay.SetCheck(FALSE);
    } else if (g_bySysGroup8[3] == 1) {
        m_btnOneWay.SetCheck(FALSE);
        m_btnTwoWay.SetCheck(TRUE);
    }
}

BOOL CInPutDlg::UpdateSourceState()
{
    const BOOL sent = ApplySecondSourceRule(Host());
    SetSourceButtonImages(g_nSourceSelect);
    return sent;
}
