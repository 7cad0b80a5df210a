#include "CAdv_Seting.h"

#include "AdvSetingLayout.h"
#include "AppMessages.h"
#include "CInPutDlg.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CLevel_Delay_Dlg.h"
#include "CPageHost.h"
#include "CWindowDC.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "MessageBox.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"
#include "WinApi.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

CAdv_Seting* g_pAdvSetingDlg = nullptr;

namespace {

using AdvLayout::Place;

// The template drawn at the level page's scale, the background's size.
CRect AdvRect(const Place& p) { return LevelPageRect(p.x, p.y, p.cx, p.cy); }

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kListRowHeight = 18;
constexpr int kListCellPad = 8;  // pixels around a cell's text
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kThresholdMax = 420;

// The order Left and Right walk the fields in.
const UINT kFocusOrder[ADV_FOCUS_FIELDS] = {
    IDC_ADV_G8_5_EDIT, IDC_ADV_G8_6_EDIT, IDC_ADV_G8_7_EDIT, IDC_ADV_SYS0_EDIT, IDC_ADV_SYS1_EDIT,
    IDC_ADV_PORT,      IDC_ADV_ATTACK_EDIT, IDC_ADV_RELEASE_EDIT, IDC_ADV_THRESH_EDIT, IDC_ADV_VPP_EDIT,
};

// The order Tab walks, as the controls stand on the screen: the left column from the source
// button down to the network buttons, then the limiter side, Close, the EQ-lines switch and the
// source selector at the foot.
const UINT kTabOrder[] = {
    IDC_ADV_SOURCE,      IDC_ADV_G8_5_EDIT,    IDC_ADV_G8_6_EDIT,   IDC_ADV_G8_7_EDIT, IDC_ADV_SYS0_EDIT,
    IDC_ADV_SYS1_EDIT,   IDC_ADV_ADDRESS,      IDC_ADV_PORT,        IDC_ADV_WIFI_DEFAULT, IDC_ADV_APPLY,
    IDC_ADV_LIST,        IDC_ADV_ATTACK_EDIT,  IDC_ADV_RELEASE_EDIT, IDC_ADV_THRESH_EDIT, IDC_ADV_VPP_EDIT,
    IDCANCEL,            IDC_ADV_EQ_LINES,     IDC_ADV_COMBO,
};
constexpr int kTabStops = int(sizeof kTabOrder / sizeof kTabOrder[0]);

// The port the text holds: its digits, as far as five go.
long PortDigits(const CString& text)
{
    long value = 0;
    for (char ch : text)
        if (ch >= '0' && ch <= '9')
            value = std::min(value * 10 + (ch - '0'), 99999L);
    return value;
}

}  // namespace

void CAdv_ComBox::OnLButtonDown(UINT, CPoint)
{
    // The box never drops its own list: the parent shows the source menu instead.
    OpenSourceMenu();
}

void CAdv_ComBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Reached by Tab: the keys that would change or drop the box's own list open the source
    // menu, as a click does, so the box never shows a source that is not in use.
    switch (nChar) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_SPACE:
    case VK_F1 + 3:  // F4
        OpenSourceMenu();
        return;
    default:
        CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CAdv_ComBox::OpenSourceMenu()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ADV_SOURCE), 0), LPARAM(LOWORD(uintptr_t(m_hWnd))));
}

CAdv_Seting::CAdv_Seting(CWnd* pParent) : CDialog(IDD_ADV_SETING, pParent)
{
    // The window is the background's size (the title is set when it opens).
    RegisterDialogTemplate(IDD_ADV_SETING,
                           DialogTemplate{"Advanced Setting", AdvLayout::kBackWidth, AdvLayout::kBackHeight, 0});
}

CAdv_Seting::~CAdv_Seting()
{
    if (g_pAdvSetingDlg == this)
        g_pAdvSetingDlg = nullptr;
}

CPageHost* CAdv_Seting::Host() const { return m_pView ? m_pView : g_pPageHost; }

void CAdv_Seting::OnDestroy()
{
    // The view calls us through this pointer: it must never outlive the window.
    if (g_pAdvSetingDlg == this)
        g_pAdvSetingDlg = nullptr;
    CDialog::OnDestroy();
}

void CAdv_Seting::SetUpField(CNumEdit& edit, CNumSpin& spin, int nType, const char* pszUnit, double dScale,
                             double dOffset, int nMin, int nMax, int nLimit)
{
    spin.SetBuddy(&edit);
    edit.SetScale(dScale);
    edit.SetOffset(dOffset);
    edit.SetType(nType, pszUnit);
    spin.SetRange(nMin, nMax);
    edit.LimitText(nLimit);
}

void CAdv_Seting::CreateControls()
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD field = child | WS_TABSTOP;
    m_stDescription.Create("", WS_CHILD, AdvRect(AdvLayout::kDescription), this, IDC_ADV_DESCRIPTION);
    m_btnEqLines.Create("", child | BS_PUSHBUTTON, AdvRect(AdvLayout::kEqLines), this, IDC_ADV_EQ_LINES);
    m_cmbSource.Create(child | CBS_DROPDOWNLIST, AdvRect(AdvLayout::kSourceCombo), this, IDC_ADV_COMBO);
    m_btnSource.Create("", child | BS_PUSHBUTTON, AdvRect(AdvLayout::kSource), this, IDC_ADV_SOURCE);

    struct Field {
        CNumEdit* edit;
        CNumSpin* spin;
        UINT editId, spinId;
        const Place& place;
    };
    const Field fields[] = {
        {&m_editG8_5, &m_spinG8_5, IDC_ADV_G8_5_EDIT, IDC_ADV_G8_5_SPIN, AdvLayout::kGroup8Level},
        {&m_editG8_6, &m_spinG8_6, IDC_ADV_G8_6_EDIT, IDC_ADV_G8_6_SPIN, AdvLayout::kGroup8Gain},
        {&m_editG8_7, &m_spinG8_7, IDC_ADV_G8_7_EDIT, IDC_ADV_G8_7_SPIN, AdvLayout::kGroup8Time},
        {&m_editSys0, &m_spinSys0, IDC_ADV_SYS0_EDIT, IDC_ADV_SYS0_SPIN, AdvLayout::kSysTime},
        {&m_editSys1, &m_spinSys1, IDC_ADV_SYS1_EDIT, IDC_ADV_SYS1_SPIN, AdvLayout::kSysLevel},
        {&m_editAttack, &m_spinAttack, IDC_ADV_ATTACK_EDIT, IDC_ADV_ATTACK_SPIN, AdvLayout::kAttack},
        {&m_editRelease, &m_spinRelease, IDC_ADV_RELEASE_EDIT, IDC_ADV_RELEASE_SPIN, AdvLayout::kRelease},
        {&m_editThreshold, &m_spinThreshold, IDC_ADV_THRESH_EDIT, IDC_ADV_THRESH_SPIN, AdvLayout::kThreshold},
        {&m_editVpp, &m_spinVpp, IDC_ADV_VPP_EDIT, IDC_ADV_VPP_SPIN, AdvLayout::kVolts},
    };
    for (const Field& f : fields) {
        const Place& p = f.place;
        f.edit->Create(field, AdvRect(p), this, f.editId);
        f.spin->Create(WS_CHILD, AdvRect({p.x + p.cx, p.y, 8, p.cy}), this, f.spinId);
    }
    m_ipAddress.Create(field | WS_BORDER, AdvRect(AdvLayout::kAddress), this, IDC_ADV_ADDRESS);
    m_editPort.Create(field | ES_NUMBER, AdvRect(AdvLayout::kPort), this, IDC_ADV_PORT);
    m_btnApply.Create("", child | BS_PUSHBUTTON, AdvRect(AdvLayout::kApply), this, IDC_ADV_APPLY);
    m_btnWifiDefault.Create("", child | BS_PUSHBUTTON, AdvRect(AdvLayout::kWifiDefault), this, IDC_ADV_WIFI_DEFAULT);
    m_list.Create(child | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, AdvRect(AdvLayout::kList), this,
                  IDC_ADV_LIST);
    m_graph.Create("", child | SS_NOTIFY, AdvRect(AdvLayout::kGraph), this, IDC_ADV_GRAPH);
    m_btnClose.Create("", child | BS_PUSHBUTTON, AdvRect(AdvLayout::kClose), this, IDCANCEL);

    for (CWnd* w : {static_cast<CWnd*>(&m_ipAddress), static_cast<CWnd*>(&m_editPort),
                    static_cast<CWnd*>(&m_editG8_5), static_cast<CWnd*>(&m_editG8_6), static_cast<CWnd*>(&m_editG8_7),
                    static_cast<CWnd*>(&m_editSys0), static_cast<CWnd*>(&m_editSys1)})
        w->SetFont(&m_font, FALSE);
    for (CNumEdit* e : {&m_editAttack, &m_editRelease, &m_editThreshold, &m_editVpp})
        e->SetFont(&g_fontArial14, FALSE);
}

BOOL CAdv_Seting::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_pAdvSetingDlg = this;
    m_bmpBackEn.LoadBitmap(IDB_ADV_BACK_EN);
    m_bmpBackCn.LoadBitmap(IDB_ADV_BACK_CN);
    // The page's windows are made next: the background it shows decodes meanwhile.
    ShownBackground().DecodeAhead();
    m_font.CreatePointFont(80, "Arial");
    SetFont(&m_font, FALSE);
    CreateControls();

    SetUpField(m_editG8_5, m_spinG8_5, 26, "", 1.0, 120.0, 0, 120, 8);
    SetUpField(m_editG8_6, m_spinG8_6, 26, "dB", 1.0, 120.0, 0, 120, 8);
    SetUpField(m_editG8_7, m_spinG8_7, 20, "s", 1.0, 0.0, 2, 30, 6);
    SetUpField(m_editSys0, m_spinSys0, 14, "s", 1.0, 0.0, 0, 100, 6);
    SetUpField(m_editSys1, m_spinSys1, 23, "dBu", 1.0, 120.0, 0, 100, 8);
    SetUpField(m_editAttack, m_spinAttack, NUMTYPE_ATTACK, "", 1.0, 0.0, 0, 206, 7);
    // Release: shown in milliseconds as code + 50, the one reading every dialog uses.
    SetUpField(m_editRelease, m_spinRelease, 6, "ms", 1.0, 0.0, RELEASE_MS_MIN, RELEASE_MS_MAX, 7);
    SetUpField(m_editThreshold, m_spinThreshold, 30, "", 0.1, 30.0, 0, kThresholdMax, 7);
    SetUpField(m_editVpp, m_spinVpp, NUMTYPE_VOLTAGE, "", 0.1, 30.0, 0, kThresholdMax, 0);
    m_editPort.SetType(20, "");
    m_editPort.SetScale(1.0);
    m_editPort.SetRange(1, 65535);
    m_editPort.LimitText(5);

    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetRowHeight(kListRowHeight);
    m_list.SetBkColor(kGrey);
    m_list.SetTextColor(RGB(255, 255, 255));
    m_list.SetTextBkColor(RGB(247, 247, 255));
    const bool cn = g_bChinese != 0;
    m_list.InsertColumn(0, cn ? "通道" : "Channel", LVCFMT_CENTER, 45);
    m_list.InsertColumn(1, cn ? "通道设置" : "Channel Map", LVCFMT_CENTER, 90);
    m_list.InsertColumn(2, cn ? "编辑" : "Edit", LVCFMT_CENTER, 30);
    m_list.InsertColumn(3, "", LVCFMT_CENTER, 30);
    for (int r = 0; r < ADV_ROWS; ++r)
        m_list.InsertItem(r, ("CH" + std::to_string(r + 1)).c_str());
    m_list.SetListFont(&g_fontArial12);

    m_graph.InitPlotArea();
    m_graph.SetMode(3);
    m_graph.SetBuddyPair1(&m_spinThreshold, &m_editThreshold);
    m_graph.SetBuddyPair2(&m_spinVpp, &m_editVpp);
    m_graph.AttachScene(m_pScene);

    m_btnWifiDefault.EnableWindow(g_bOnline != 0);
    m_strLink = cn ? "联调" : "Link";
    m_strEdit = cn ? "编辑" : "Edit";
    FitChannelList();
    m_stDescription.SetFontSize(15);
    m_stDescription.SetText(cn ? "说明:\n        设置输出回声场点是否同时显示EQ频响曲线。"
                               : "Description:\n        Set the output echo sites also show whether EQ response curve.");
    RegisterSourceMenu();
    m_menuSource.LoadMenu(IDR_MENU_SOURCE);

    SelectRow(-1);
    SetLanguageLook();
    FillChannelMap();
    LoadFromSystem();
    return TRUE;
}

// ---- loading ------------------------------------------------------------------------------

void CAdv_Seting::LoadFromSystem()
{
    ShowSourceButton();
    m_spinG8_5.ShowPos(g_bySysGroup8[5]);
    m_spinG8_6.ShowPos(g_bySysGroup8[6]);
    m_spinG8_7.ShowPos(g_bySysGroup8[7]);
    m_spinSys0.ShowPos(g_bySysParams[0]);
    m_ipAddress.SetAddress(g_strDeviceIp);
    m_btnApply.EnableWindow(FALSE);
    m_nPort = g_nDevicePort;
    m_spinSys1.ShowPos(g_bySysParams[1]);
    m_nLastSys1 = m_spinSys1.GetPosition();
    m_btnEqLines.SetCheck(g_nLineSet != 0);
    ShowPort(m_nPort);
}

void CAdv_Seting::RefreshFromDevice()
{
    if (!GetSafeHwnd())
        return;
    ShowSourceButton();
    const BOOL bInput = g_bySysParams[2] != 0;
    m_editG8_5.EnableWindow(bInput);
    m_spinG8_5.EnableWindow(bInput);
    m_spinSys0.ShowPos(g_bySysParams[0]);
    m_spinG8_5.ShowPos(g_bySysGroup8[5]);
    m_ipAddress.SetAddress(g_strDeviceIp);
    m_nPort = g_nDevicePort;
    m_spinSys1.ShowPos(g_bySysParams[1]);
    m_nLastSys1 = m_spinSys1.GetPosition();
    if (m_nCurRow >= 0)
        m_list.SetItemState(m_nCurRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int r = 0; r < ADV_ROWS; ++r) {
        m_list.SetItemText(r, 2, "");
        m_list.SetItemText(r, 3, "");
        m_list.SetItemColor(3, r, kGrey);
    }
    SelectRow(-1);
    FillChannelMap();
    ShowPort(m_nPort);
}

void CAdv_Seting::EnableLinkControl(BOOL bEnable)
{
    if (GetSafeHwnd())
        m_btnWifiDefault.EnableWindow(bEnable);
}

void CAdv_Seting::ShowNetAddress()
{
    if (!GetSafeHwnd())
        return;
    m_ipAddress.SetAddress(g_strDeviceIp);
    m_btnApply.EnableWindow(FALSE);
    m_nPort = g_nDevicePort;
    ShowPort(g_nDevicePort);
}

void CAdv_Seting::FillChannelMap()
{
    for (int r = 0; r < ADV_ROWS; ++r)
        m_list.SetItemText(r, 1, GetSpeakerTypeName(SpeakerTypeOf(g_bySpeakerType, r), g_bChinese).c_str());
}

// ---- the channel list ---------------------------------------------------------------------

void CAdv_Seting::FitChannelList()
{
    // The shared list fonts are too wide for four columns in this list: the rows and titles
    // take the dialog's small font, the header gives up what the eight rows need, and the
    // columns share the width by what each may have to show, so nothing scrolls sideways.
    CRect client;
    m_list.GetClientRect(&client);
    bool allRows = false;
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl()) {
        CRect rc;
        header->GetClientRect(&rc);
        const int room = client.Height() - ADV_ROWS * kListRowHeight;
        if (rc.Height() <= room) {
            allRows = true;
        } else if (room >= rc.Height() * 3 / 4) {
            m_list.SetHeaderHeightFactor(float(room) / float(rc.Height()));
            allRows = true;
        }
        // The list ends under its eighth row: what was left below it showed a sliver of a
        // ninth, empty row.
        header->GetClientRect(&rc);
        const int spare = client.Height() - rc.Height() - ADV_ROWS * kListRowHeight;
        if (allRows && spare > 0) {
            CRect window;
            m_list.GetWindowRect(&window);
            ScreenToClient(&window);
            m_list.MoveWindow(window.left, window.top, window.Width(), window.Height() - spare);
            m_list.GetClientRect(&client);
        }
    }
    CClientDC dc(&m_list);
    CFont* old = dc.SelectObject(m_list.GetListFont());
    const auto widthOf = [&dc](const CString& text) { return int(dc.GetTextExtent(text).cx) + kListCellPad; };
    int need[ADV_COLUMNS] = {};
    const std::vector<CString>& headings = m_list.m_wndHeader.m_HChar;
    for (int c = 0; c < ADV_COLUMNS && c < int(headings.size()); ++c)
        need[c] = widthOf(headings[size_t(c)]);
    for (int r = 0; r < ADV_ROWS; ++r)
        need[0] = std::max(need[0], widthOf(m_list.GetItemText(r, 0)));
    for (int t = 0; t < SPEAKER_TYPE_COUNT; ++t)
        need[1] = std::max(need[1], widthOf(GetSpeakerTypeName(t, g_bChinese)));
    need[2] = std::max(need[2], widthOf(m_strEdit));
    need[3] = std::max(need[3], widthOf(m_strLink));
    dc.SelectObject(old);

    const int avail = client.Width() - (allRows ? 0 : GetSystemMetrics(SM_CXVSCROLL));
    // What is left over goes to the columns in the proportions of their design widths.
    static const int kDesign[ADV_COLUMNS] = {45, 90, 30, 30};
    const int design = std::accumulate(std::begin(kDesign), std::end(kDesign), 0);
    const int total = std::accumulate(std::begin(need), std::end(need), 0);
    int widths[ADV_COLUMNS];
    int used = 0;
    for (int c = 0; c < ADV_COLUMNS; ++c) {
        widths[c] = total <= avail ? need[c] + (avail - total) * kDesign[c] / design : need[c] * avail / total;
        used += widths[c];
    }
    widths[1] += avail - used;  // the rounding, to the widest column
    for (int c = 0; c < ADV_COLUMNS; ++c)
        m_list.SetColumnWidth(c, widths[c]);
}

void CAdv_Seting::ClearRowMarks(int nRow)
{
    if (nRow < 0 || nRow >= ADV_ROWS)
        return;
    m_list.SetItemText(nRow, 2, "");
    m_list.SetItemText(nRow, 3, "");
    for (int i = 0; i < ADV_ROWS; ++i) {
        if (!IsLinkedOutput(nRow, i))
            continue;
        m_list.SetItemText(i, 2, "");
        m_list.SetItemText(i, 3, "");
        m_list.SetItemColor(3, i, kGrey);
    }
}

void CAdv_Seting::SelectRow(int nRow)
{
    if (nRow >= ADV_ROWS)
        return;
    if (nRow < 0) {
        m_nCurRow = 0;
    } else {
        ClearRowMarks(m_nCurRow);
        m_nCurRow = nRow;
    }
    m_list.SetItemState(m_nCurRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemText(m_nCurRow, 2, m_strEdit.c_str());
    if (nRow >= 0)
        m_list.EnsureVisible(m_nCurRow, FALSE);
    // The link marks mean something only while the left/right link is on.
    if (g_bLRLink) {
        for (int i = 0; i < ADV_ROWS; ++i) {
            if (!IsLinkedOutput(m_nCurRow, i))
                continue;
            m_list.SetItemText(i, 2, m_strEdit.c_str());
            m_list.SetItemText(i, 3, m_strLink.c_str());
            m_list.SetItemColor(3, i, kRed);
        }
    }
    LoadRow();
}

void CAdv_Seting::LoadRow()
{
    m_pOut = m_pScene ? m_pScene->GetOutData(m_nCurRow) : g_pOutChannel[m_nCurRow];
    if (!m_pOut)
        return;
    m_spinThreshold.ShowPos(m_pOut->GetLimitThreshold());
    m_spinVpp.ShowPos(m_pOut->GetLimitThreshold());
    m_spinAttack.ShowPos(m_pOut->GetLimitAttack());
    m_spinRelease.ShowPos(ReleaseCodeToMs(m_pOut->GetLimitRelease()));
    m_graph.SelectChannel(m_nCurRow);
    m_graph.UpdateCurve();
}

// ---- source -------------------------------------------------------------------------------

void CAdv_Seting::ShowSourceButton()
{
    const int k = std::clamp(g_nSourceSelect, 0, SOURCE_ENTRIES - 1);
    const UINT normal = (g_bChinese ? 3200u : 3220u) + UINT(k);
    const UINT hover = normal + 10;
    m_btnSource.SetBitmaps(normal, hover, hover, normal, hover, hover);
    m_btnSource.Invalidate(FALSE);
    // The box beside the close button names the source in use with the menu's own words.
    m_cmbSource.ResetContent();
    if (CMenu* popup = PrepareSourceMenu(m_menuSource)) {
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            CString text;
            popup->GetMenuString(UINT(i), text, MF_BYPOSITION);
            text.erase(0, text.find_first_not_of(' '));  // the menu indents some entries
            m_cmbSource.AddString(text.c_str());
        }
    }
    m_cmbSource.SetCurSel(k);
}

void CAdv_Seting::OnSourceButton()
{
    CMenu* popup = PrepareSourceMenu(m_menuSource);
    if (!popup)
        return;
    CRect rc;
    m_btnSource.GetWindowRect(&rc);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + 2, this);
}

void CAdv_Seting::SelectSource(int k)
{
    ChooseSecondSource(Host(), k);
    ShowSourceButton();
}

// ---- address and port ---------------------------------------------------------------------

void CAdv_Seting::OnApply()
{
    CString address;
    if (!m_ipAddress.GetValidAddress(&address)) {
        // A typing slip must never replace the address the link uses.
        AfxMessageBox(g_bChinese ? "请输入有效的IP地址(例如 10.10.100.254)。"
                                 : "Please enter a valid IP address (for example 10.10.100.254).",
                      MB_OK, g_bChinese ? -4 : -5);
        m_ipAddress.SetFocus();
        return;
    }
    OnPortKillFocus();
    // The port shown: what was typed, or the port shown again when the field refused an entry
    // (digits that did not fit).
    m_nPort = int(std::clamp(PortDigits(m_editPort.GetWindowText()), 1L, 65535L));
    {
        // The network watchdog reads the address and port on its own thread, under the lock.
        CSingleLock lock(g_csComm);
        g_strDeviceIp = address;
        g_nDevicePort = std::clamp(m_nPort, 1, 65535);
    }
    m_ipAddress.SetAddress(address);
    m_btnApply.EnableWindow(FALSE);
}

void CAdv_Seting::ShowPort(int nPort)
{
    // Its value too, so that what the field shows again after refusing an entry is this port.
    if (nPort >= 1 && nPort <= 65535)
        m_editPort.SetValue(nPort);
    else
        m_editPort.SetWindowText(std::to_string(nPort));
}

void CAdv_Seting::OnPortChanged()
{
    if (!m_editPort.GetModify())
        return;
    long value = PortDigits(m_editPort.GetWindowText());
    if (value > 65535) {
        value = 65535;
        m_editPort.MendTypedText("65535");
        m_editPort.SetSel(5, 5);
    }
    if (int(value) != m_nPort) {
        m_nPort = int(value);
        m_btnApply.EnableWindow(TRUE);
    }
}

void CAdv_Seting::OnPortKillFocus()
{
    if (m_nPort < 1) {
        m_nPort = 1;
        m_editPort.MendTypedText("1");
        m_editPort.SetSel(1, 1);
        // The press on Apply took the focus: greyed under that press, Apply would never hear
        // its release. The click goes on and applies; Apply greys itself then.
        if (GetFocus() != &m_btnApply)
            m_btnApply.EnableWindow(m_nPort != g_nDevicePort || m_ipAddress.GetAddress() != g_strDeviceIp);
    }
}

void CAdv_Seting::OnAddressChanged()
{
    if (m_ipAddress.GetAddress() != g_strDeviceIp)
        m_btnApply.EnableWindow(TRUE);
    UnhighlightThresholds();
}

// ---- limiter ------------------------------------------------------------------------------

void CAdv_Seting::UnhighlightThresholds()
{
    m_editThreshold.SetHighlight(FALSE);
    m_editVpp.SetHighlight(FALSE);
}

void CAdv_Seting::OnThresholdEdit(BOOL bFromVpp)
{
    const int v = bFromVpp ? m_spinVpp.GetPos() : m_spinThreshold.GetPos();
    if (bFromVpp) {
        m_spinThreshold.SetPos(v);
        m_editThreshold.SetHighlight(FALSE);
    } else {
        m_spinVpp.SetPos(v);
        m_editVpp.SetHighlight(FALSE);
    }
    // Only a value other than the one shown is stored: a click in a field showing a device
    // value clamped into range changes nothing.
    if (m_pOut && v != m_spinThreshold.ShownValueOf(m_pOut->GetLimitThreshold()))
        m_pOut->SetLimitThreshold(short(v));
    m_graph.UpdateCurve();
}

// ---- messages -----------------------------------------------------------------------------

BOOL CAdv_Seting::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_ADV_PORT) {
        if (code == EN_CHANGE)
            OnPortChanged();
        else if (code == EN_KILLFOCUS)
            OnPortKillFocus();
        // Its focus, its typing and its length are the number field's own too: they go on to
        // it, so that a click selects the port and digits that do not fit are told.
        return !(code == EN_CHANGE || code == EN_SETFOCUS || code == EN_MAXTEXT);
    }
    if (id == IDC_ADV_ADDRESS) {
        if (code == EN_CHANGE)
            OnAddressChanged();
        return TRUE;
    }
    if (code != 0)
        return CDialog::OnCommand(wParam, lParam);
    CPageHost* host = Host();
    switch (id) {
    case IDC_ADV_G8_5_EDIT:
    case IDC_ADV_G8_5_SPIN:
    case IDC_ADV_G8_6_EDIT:
    case IDC_ADV_G8_6_SPIN:
    case IDC_ADV_G8_7_EDIT:
    case IDC_ADV_G8_7_SPIN: {
        const int idx = id == IDC_ADV_G8_5_EDIT || id == IDC_ADV_G8_5_SPIN   ? 5
                        : id == IDC_ADV_G8_6_EDIT || id == IDC_ADV_G8_6_SPIN ? 6
                                                                             : 7;
        CNumSpin& spin = idx == 5 ? m_spinG8_5 : idx == 6 ? m_spinG8_6 : m_spinG8_7;
        const int v = spin.GetPos();
        if (v != spin.ShownValueOf(g_bySysGroup8[idx])) {
            g_bySysGroup8[idx] = BYTE(v);
            // These bytes travel with command 8; command 2 is asked for as well, as before.
            if (host) {
                host->SetSysCmd2Pending(TRUE);
                host->SendCommand(8, 0);
            }
        }
        return TRUE;
    }
    case IDC_ADV_SYS0_EDIT:
    case IDC_ADV_SYS0_SPIN: {
        const int v = m_spinSys0.GetPos();
        if (v == m_spinSys0.ShownValueOf(g_bySysParams[0]))
            return TRUE;
        g_bySysParams[0] = BYTE(v);
        if (host)
            host->SetSysCmd5Pending(TRUE);
        return TRUE;
    }
    case IDC_ADV_SYS1_EDIT:
    case IDC_ADV_SYS1_SPIN: {
        const int v = m_spinSys1.GetPos();
        if (v == m_spinSys1.ShownValueOf(g_bySysParams[1]))
            return TRUE;
        g_bySysParams[1] = BYTE(v);
        g_bySysParams[5] = BYTE(v);
        m_nLastSys1 = v;
        if (host)
            host->SetSysCmd5Pending(TRUE);
        return TRUE;
    }
    case IDC_ADV_THRESH_EDIT:
    case IDC_ADV_THRESH_SPIN:
        OnThresholdEdit(FALSE);
        return TRUE;
    case IDC_ADV_VPP_EDIT:
    case IDC_ADV_VPP_SPIN:
        OnThresholdEdit(TRUE);
        return TRUE;
    case IDC_ADV_ATTACK_EDIT:
    case IDC_ADV_ATTACK_SPIN: {
        UnhighlightThresholds();
        const int v = m_spinAttack.GetPos();
        if (m_pOut && v != m_spinAttack.ShownValueOf(m_pOut->GetLimitAttack()))
            m_pOut->SetLimitAttack(short(v));
        return TRUE;
    }
    case IDC_ADV_RELEASE_EDIT:
    case IDC_ADV_RELEASE_SPIN: {
        const int v = m_spinRelease.GetPos();
        if (m_pOut && v != m_spinRelease.ShownValueOf(ReleaseCodeToMs(m_pOut->GetLimitRelease())))
            m_pOut->SetLimitRelease(short(ReleaseMsToCode(v)));
        UnhighlightThresholds();
        return TRUE;
    }
    case IDC_ADV_SOURCE:
        OnSourceButton();
        return TRUE;
    case IDC_ADV_WIFI_DEFAULT:
        if (host)
            host->SendCommand(65, 0);
        return TRUE;
    case IDC_ADV_APPLY:
        OnApply();
        return TRUE;
    case IDC_ADV_EQ_LINES: {
        const BOOL checked = m_btnEqLines.GetCheck();
        g_nLineSet = checked ? 0 : 1;
        m_btnEqLines.SetCheck(!checked);
        if (host)
            host->SaveLineSetting();
        return TRUE;
    }
    default:
        if (id >= ID_SOURCE_FIRST && id <= ID_SOURCE_LAST) {
            SelectSource(int(id - ID_SOURCE_FIRST));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CAdv_Seting::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_ADV_LIST && hdr->code == NM_CLICK) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        if (row >= 0 && row < ADV_ROWS && row != m_nCurRow)
            SelectRow(row);
        UnhighlightThresholds();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

int CAdv_Seting::FocusIndexOf(UINT nID)
{
    for (int k = 0; k < ADV_FOCUS_FIELDS; ++k)
        if (kFocusOrder[k] == nID)
            return k;
    return 0;
}

void CAdv_Seting::FocusControl(UINT nID)
{
    if (CWnd* w = GetDlgItem(int(nID)))
        CNumEdit::MoveFocus(w);
}

void CAdv_Seting::OnKeyStep(UINT nID, UINT nKey)
{
    const int k = FocusIndexOf(nID);
    if (nKey == VK_LEFT)
        FocusControl(kFocusOrder[(k + ADV_FOCUS_FIELDS - 1) % ADV_FOCUS_FIELDS]);
    else if (nKey == VK_RIGHT)
        FocusControl(kFocusOrder[(k + 1) % ADV_FOCUS_FIELDS]);
}

LRESULT CAdv_Seting::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING:
        return 1;
    case WM_NUMEDIT_KEYDOWN:
        OnKeyStep(UINT(wParam), UINT(lParam));
        return 0;
    case WM_NUMEDIT_SUBJECT:
        // The limiter fields show the output of the list's current row.
        return wParam == IDC_ADV_THRESH_EDIT || wParam == IDC_ADV_ATTACK_EDIT || wParam == IDC_ADV_RELEASE_EDIT ||
                       wParam == IDC_ADV_VPP_EDIT
                   ? LRESULT(m_nCurRow) + 1
                   : 0;
    case WM_CTRL_MOUSEMOVE: {
        const UINT id = UINT(lParam);
        FocusControl(kFocusOrder[FocusIndexOf(id)]);
        return 0;
    }
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

int CAdv_Seting::TabIndexOf(CWnd* pWnd)
{
    for (int k = 0; k < kTabStops; ++k)
        if (CWnd* w = GetDlgItem(int(kTabOrder[k])); w && pWnd && (w == pWnd || w->IsChild(pWnd)))
            return k;
    return -1;
}

void CAdv_Seting::TabToNext(bool bBackwards)
{
    const int at = TabIndexOf(GetFocus());
    for (int step = 1; step <= kTabStops; ++step) {
        // From outside the walk Tab starts at the first control, Shift+Tab at the last.
        const int k = at < 0 ? (bBackwards ? kTabStops - step : step - 1)
                             : (at + (bBackwards ? kTabStops - step : step)) % kTabStops;
        CWnd* w = GetDlgItem(int(kTabOrder[k]));
        if (w && w->IsWindowVisible() && w->IsWindowEnabled()) {
            GotoDlgCtrl(w);
            return;
        }
    }
}

void CAdv_Seting::StepListRow(int nDelta)
{
    const int row = m_nCurRow + nDelta;
    if (row < 0 || row >= ADV_ROWS)
        return;
    SelectRow(row);
    UnhighlightThresholds();
}

BOOL CAdv_Seting::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
        // Every control of the window in screen order; the field left behind commits as it
        // loses the focus. The key goes no further.
        TabToNext(GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) &&
        GetFocus() == &m_list) {
        // The channel list reached by Tab: the arrows choose the row, as a click does.
        StepListRow(pMsg->wParam == VK_UP ? -1 : 1);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* focus = GetFocus();
        if (focus == &m_ipAddress)
            PostMessage(WM_NUMEDIT_KEYDOWN, IDC_ADV_SYS1_EDIT, VK_RIGHT);
        else if (focus && dynamic_cast<CEdit*>(focus)) {
            if (focus->GetDlgCtrlID() == int(IDC_ADV_SYS1_EDIT))
                m_ipAddress.SetFocus();
            else
                PostMessage(WM_NUMEDIT_KEYDOWN, WPARAM(focus->GetDlgCtrlID()), VK_RIGHT);
        } else {
            m_editG8_5.SetFocus();
        }
        // The key goes no further: Enter must not close the dialog.
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        SetFocus();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- looks --------------------------------------------------------------------------------

void CAdv_Seting::SetLanguageLook()
{
    const bool cn = g_bChinese != 0;
    if (cn) {
        m_btnEqLines.SetBitmaps(706, 706, 707, 707, 707, 706);
        m_btnApply.SetBitmaps(7204, 7205, 7206, 7204, 7205, 7206);
        m_btnApply.SetDisabledBitmaps(7207, 7207);
        m_btnWifiDefault.SetBitmaps(7214, 7215, 7216, 7216, 7216, 7216);
        m_btnWifiDefault.SetDisabledBitmaps(7217, 7217);
        m_btnClose.SetBitmaps(793, 795, 794, 0, 0, 0);
    } else {
        m_btnEqLines.SetBitmaps(704, 704, 705, 705, 705, 704);
        m_btnApply.SetBitmaps(7200, 7201, 7202, 0, 0, 0);
        m_btnApply.SetDisabledBitmaps(7203, 7203);
        m_btnWifiDefault.SetBitmaps(7210, 7211, 7212, 7212, 7212, 7212);
        m_btnWifiDefault.SetDisabledBitmaps(7213, 7213);
        m_btnClose.SetBitmaps(790, 792, 791, 0, 0, 0);
    }
    SetWindowText(cn ? "高级" : "Advanced Setting");
    ShowSourceButton();
}

BOOL CAdv_Seting::OnEraseBkgnd(CDC*) { return TRUE; }

CBitmap& CAdv_Seting::ShownBackground() { return g_bChinese ? m_bmpBackCn : m_bmpBackEn; }

void CAdv_Seting::OnPaint()
{
    CPaintDC dc(this);
    CBitmap& back = ShownBackground();
    if (!back.GetSafeHandle())
        return;
    BITMAP bm{};
    back.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&back);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}
