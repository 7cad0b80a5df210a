// The output page: construction of its controls and children, its texts, background and keys.
// Loading the controls from the model and the strip messages are in COutputDlgView.cpp.
#include "COutputDlg.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CPageHost.h"
#include "CWindowDC.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "NumDisplayTypes.h"
#include "SpeakerTypeMenus.h"
#include "WinApi.h"

#include <QWidget>

#include <cmath>

namespace {

// Template 136 is 1024 x 600 dialog units laid over the 1200 x 663 pixel page.
constexpr double kDluX = 1200.0 / 1024;
constexpr double kDluY = 663.0 / 600;
// The band rows hang under the response graph, which stands at its own pixel place (212, 4, 947,
// 215) over its template rectangle (168, 3, 759, 141 units): they keep the graph's scale down,
// measured from the graph's top, so the number row starts under the graph and the bypass row
// ends on the strips' top edge (413), and the 74-pixel band faders fit their 51 units.
constexpr double kBandDluY = 215.0 / 141;
constexpr int kGraphTopDlu = 3;
constexpr int kGraphTopPx = 4;
// Faces of the side buttons 5686, 1976 and 5687 for their template rectangles (Chinese; the
// English ones follow at +10): EQ mode PEQ, GEQ; bypass all, checked; reset; normal and hover each.
constexpr UINT IDB_SIDE_CN = 7040;
constexpr UINT IDB_SIDE_EN = 7050;

constexpr UINT IDB_PAGE_BACK_CN = 287;
constexpr UINT IDB_PAGE_BACK_EN = 286;
constexpr UINT IDB_PAGE_BACK_BIG_CN = 1062;
constexpr UINT IDB_PAGE_BACK_BIG_EN = 1063;
constexpr COLORREF kPageBack = RGB(0x26, 0x2C, 0x34);  // where a background picture is missing

// x of band n's fields, dialog units.
const int kBandX[OUTPUT_BANDS] = {192, 217, 242, 266, 290, 315, 340, 365, 390, 414, 439, 464, 488, 512, 537, 562,
                                  586, 611, 636, 661, 686, 710, 734, 759, 784, 809, 834, 858, 883, 907, 933};

// Speaker positions: button and delay field (dialog units), the button's three images.
struct Position {
    int bx, by;
    int ex, ey;
    UINT png;
};
constexpr Position kPositions[SPEAKER_POSITIONS] = {
    {60, 122, 24, 124, 7123},  {91, 122, 111, 124, 7120}, {73, 120, 69, 104, 7123},  {35, 172, 3, 176, 7106},
    {35, 155, 3, 159, 7103},   {35, 143, 3, 144, 7100},   {35, 140, 3, 145, 7103},   {34, 172, 3, 176, 7103},
    {35, 151, 3, 155, 7103},   {117, 172, 132, 176, 7116}, {117, 155, 132, 159, 7113}, {117, 143, 131, 144, 7110},
    {117, 140, 132, 145, 7113}, {117, 172, 132, 176, 7113}, {117, 151, 132, 155, 7113}, {34, 205, 2, 209, 7106},
    {34, 193, 2, 194, 7100},   {117, 205, 131, 209, 7116}, {117, 193, 132, 194, 7110}, {34, 205, 2, 209, 7106},
    {117, 205, 132, 209, 7116}, {53, 230, 17, 234, 585},   {89, 230, 118, 234, 588},   {71, 230, 60, 243, 582},
};
// The three subwoofer fields all show when all three types are in use: the left and right ones
// beside their buttons, the centre one under its own (beside it, it covered the right one).
constexpr int kPosFieldWidth = 31, kPosFieldHeight = 10;
constexpr int kDelayButtonsTop = 254;  // the delay unit and left/right link buttons
static_assert(kPositions[21].ex + kPosFieldWidth <= kPositions[21].bx && kPositions[22].bx + 8 <= kPositions[22].ex &&
                  kPositions[23].ey >= kPositions[23].by + 11 && kPositions[23].ex + kPosFieldWidth <= kPositions[22].ex &&
                  kPositions[23].ey + kPosFieldHeight <= kDelayButtonsTop,
              "the subwoofer fields apart from each other, their buttons and the unit buttons below");

// Strip i's left edge on the page.
int StripX(int i) { return int(115 + 109.3 * i); }

const int kPairX[5] = {162, 466, 770, 1074, 1083};
const UINT kPairToggle[5] = {4702, 4701, 4700, 4703, 4704};

CRect ScaledRect(int x, int y, int cx, int cy, double sy)
{
    return CRect(int(std::lround(x * kDluX)), int(std::lround(y * sy)), int(std::lround((x + cx) * kDluX)),
                 int(std::lround((y + cy) * sy)));
}

}  // namespace

CRect COutputDlg::TemplateRect(int x, int y, int cx, int cy) { return ScaledRect(x, y, cx, cy, kDluY); }

CRect COutputDlg::BandRowRect(int x, int y, int cx, int cy)
{
    auto down = [](int u) { return kGraphTopPx + int(std::lround((u - kGraphTopDlu) * kBandDluY)); };
    return CRect(int(std::lround(x * kDluX)), down(y), int(std::lround((x + cx) * kDluX)), down(y + cy));
}

COutputDlg::COutputDlg() : CDialog(IDD_OUTPUT_PAGE) {}

BOOL COutputDlg::CreatePage(CWnd* pParent)
{
    if (GetSafeHwnd() || !pParent || !pParent->GetSafeHwnd())
        return FALSE;
    m_pParentWnd = pParent;
    // A child page, not a top-level dialog: made directly as a child window.
    if (!CWnd::CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, OUTPUT_PAGE_WIDTH, OUTPUT_PAGE_HEIGHT), pParent,
                        IDD_OUTPUT_PAGE))
        return FALSE;
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

void COutputDlg::AttachScene(CKTV_Data* pScene)
{
    m_pScene = pScene;
    m_graph.SetNotifyWnd(this);
    m_graph.Attach(pScene, 4);
    m_graph.SelectOutputChannel(0);
    m_graph.SetDrawMode(4);
    m_pGraph = &m_graph;
}

void COutputDlg::DecodeBackgroundAhead() { ShownBackground().DecodeAhead(); }

void COutputDlg::ShowPage(int nCmdShow)
{
    if (GetSafeHwnd())
        ShowWindow(nCmdShow ? nCmdShow : SW_HIDE);
}

BOOL COutputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bmpBack[0].LoadBitmap(IDB_PAGE_BACK_CN);
    m_bmpBack[1].LoadBitmap(IDB_PAGE_BACK_EN);
    m_bmpBack[2].LoadBitmap(IDB_PAGE_BACK_BIG_CN);
    m_bmpBack[3].LoadBitmap(IDB_PAGE_BACK_BIG_EN);
    // Decoded beside the making of the page's controls: the page's first paint needs it first,
    // and decoding it only once they were made held that paint back.
    DecodeBackgroundAhead();
    UpdateOpaque();
    m_pHiLabel = nullptr;
    m_pFocusEdit = nullptr;
    InitControls();
    if (g_bAssignFlag)
        ApplyLinkMode();
    return TRUE;
}

void COutputDlg::CreateControls()
{
    const DWORD vis = WS_CHILD | WS_VISIBLE;
    const DWORD edit = vis | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
    const DWORD hidden = WS_CHILD;
    // The fields' up-downs stay hidden; Up and Down in a field step it through them.
    const DWORD spin = WS_CHILD | UDS_ARROWKEYS;
    const CRect none(0, 0, 0, 0);

    m_graph.Create("", vis | SS_CENTER | SS_NOTIFY, CRect(212, kGraphTopPx, 212 + 947, kGraphTopPx + 215), this, IDC_EQ_GRAPH);
    for (int n = 0; n < OUTPUT_BANDS; ++n) {
        const int x = kBandX[n];
        // The number sits centred over the band's fields.
        m_stcBandNo[n].Create("", vis | SS_CENTER, BandRowRect(x - 4, 155, 29, 8), this, IDC_BAND_LABEL + UINT(n));
        m_editBandFreq[n].Create(edit, BandRowRect(x, 171, 22, 10), this, IDC_BAND_FREQ_EDIT + UINT(n));
        m_editBandQ[n].Create(edit, BandRowRect(x, 183, 22, 10), this, IDC_BAND_Q_EDIT + UINT(n));
        m_editBandGain[n].Create(edit, BandRowRect(x, 195, 22, 10), this, IDC_BAND_GAIN_EDIT + UINT(n));
        // The fader and the bypass button take the size of their pictures.
        m_sliderBandGain[n].Create("", vis | SS_NOTIFY, BandRowRect(x - 1, 208, 19, 51), this,
                                   IDC_BAND_SLIDER + UINT(n));
        m_btnBypass[n].Create("BY", vis | BS_OWNERDRAW | BS_NOTIFY, BandRowRect(x + 3, 259, 16, 12), this,
                              IDC_BAND_BYPASS + UINT(n));
        m_spinBandFreq[n].Create(spin, none, this, IDC_BAND_FREQ_SPIN + UINT(n));
        m_spinBandQ[n].Create(spin, none, this, IDC_BAND_Q_SPIN + UINT(n));
        m_spinBandGain[n].Create(spin, none, this, IDC_BAND_GAIN_SPIN + UINT(n));
    }
    m_btnAllBypass.Create("ALLBYPASS", vis | BS_OWNERDRAW, TemplateRect(1002, 255, 21, 14), this, IDC_ALL_BYPASS);
    m_btnEqMode.Create("BY", vis | BS_OWNERDRAW, TemplateRect(1002, 207, 21, 14), this, IDC_PAGE_EQ_MODE);
    m_btnResetEq.Create("BY", vis | BS_OWNERDRAW, TemplateRect(1002, 299, 21, 14), this, IDC_PAGE_RESET_EQ);
    // A new picture button shows its checked faces; a page starts in PEQ mode, nothing bypassed.
    // The side buttons stand at their template rectangles, right of the band rows and clear of
    // the enlarged graph, with faces drawn for that size.
    for (CXPButton* b : {&m_btnEqMode, &m_btnAllBypass, &m_btnResetEq}) {
        b->SetKeepSize(TRUE);
        b->SetCheck(FALSE);
    }

    m_btnHpfSlope.Create("", vis, TemplateRect(13, 31, 69, 13), this, IDC_HPF_SLOPE);
    m_btnLpfSlope.Create("", vis, TemplateRect(95, 31, 71, 13), this, IDC_LPF_SLOPE);
    m_editHpfFreq.Create(edit, TemplateRect(13, 59, 55, 10), this, IDC_HPF_FREQ_EDIT);
    m_editLpfFreq.Create(edit, TemplateRect(95, 59, 54, 10), this, IDC_LPF_FREQ_EDIT);
    m_btnHpfClass.Create("", vis, TemplateRect(13, 83, 68, 13), this, IDC_HPF_CLASS);
    m_btnLpfClass.Create("", vis, TemplateRect(95, 82, 71, 13), this, IDC_LPF_CLASS);
    m_spinHpfFreq.Create(spin, none, this, IDC_HPF_FREQ_SPIN);
    m_spinLpfFreq.Create(spin, none, this, IDC_LPF_FREQ_SPIN);

    for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
        const Position& pos = kPositions[p];
        m_btnPosition[p].Create("", hidden, TemplateRect(pos.bx, pos.by, 8, 11), this,
                                IDC_POSITION_BUTTON + UINT(p));
        m_editPosDelay[p].Create(WS_CHILD | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL,
                                 TemplateRect(pos.ex, pos.ey, kPosFieldWidth, kPosFieldHeight), this,
                                 IDC_POSITION_DELAY_EDIT + UINT(p));
        m_spinPosDelay[p].Create(spin, none, this, IDC_POSITION_DELAY_SPIN + UINT(p));
        // Shown only while a channel holds the position's speaker type.
        m_editPosDelay[p].ShowWindow(SW_HIDE);
    }
    m_btnDelayUnit.Create("", vis, TemplateRect(40, 255, 38, 14), this, IDC_DELAY_UNIT);
    m_btnLinkLR.Create("", vis, TemplateRect(102, kDelayButtonsTop, 50, 14), this, IDC_PAGE_LINK_LR);

    const int pairX[5] = {18, 39, 0, 62, 88};
    for (int k = 0; k < 5; ++k)
        m_btnPair[k].Create("", hidden | WS_DISABLED, TemplateRect(pairX[k], 559, 15, 11), this,
                            kPairToggle[k]);
    m_btnPolarity.Create("", hidden, TemplateRect(675, 458, 66, 17), this, IDC_PAGE_POLARITY);
    m_editGain.Create(hidden | ES_CENTER, TemplateRect(374, 540, 51, 12), this, IDC_PAGE_GAIN_EDIT);
    m_spinGain.Create(spin, none, this, IDC_PAGE_GAIN_SPIN);
    m_sliderGain.Create("", hidden | SS_NOTIFY, TemplateRect(382, 453, 18, 14), this, IDC_PAGE_GAIN_SLIDER);
    for (int k = 0; k < 3; ++k) {
        m_editDelay[k].Create(hidden | ES_CENTER, TemplateRect(778, 504 + 20 * k, 74, 12), this,
                              IDC_PAGE_DELAY_EDIT + UINT(k));
        m_spinDelay[k].Create(spin, none, this, IDC_PAGE_DELAY_SPIN + UINT(k));
    }
    m_btnInput.Create("", hidden | WS_DISABLED, TemplateRect(792, 523, 39, 14), this, IDC_INPUT_LOOK);
    m_btnThirdPage.Create("", hidden, TemplateRect(777, 455, 61, 14), this, IDC_THIRD_PAGE);
    m_btnLanguage.Create("", hidden | WS_DISABLED, TemplateRect(0, 541, 16, 12), this,
                         IDC_LANGUAGE_LOOK);
    m_stcHidden.Create("", hidden, TemplateRect(827, 437, 10, 10), this, IDC_HIDDEN_STATIC);
    m_stcPicture1.Create("", hidden | SS_BITMAP, TemplateRect(643, 481, 98, 74), this, IDC_PICTURE1);
    m_stcPicture2.Create("", hidden | SS_BITMAP, TemplateRect(643, 481, 98, 74), this, IDC_PICTURE2);
}

void COutputDlg::InitBandControls()
{
    for (int n = 0; n < OUTPUT_BANDS; ++n) {
        m_spinBandFreq[n].SetBuddy(&m_editBandFreq[n]);
        m_spinBandFreq[n].SetRange(20, 20000);
        m_editBandFreq[n].SetType(NUMTYPE_FREQ, "");
        m_editBandFreq[n].SetFont(&g_fontArial12);

        m_spinBandQ[n].SetBuddy(&m_editBandQ[n]);
        m_editBandQ[n].SetType(NUMTYPE_Q, "");
        m_spinBandQ[n].SetRange(0, 295);
        m_editBandQ[n].SetFont(&g_fontArial12);

        m_spinBandGain[n].SetBuddy(&m_editBandGain[n]);
        m_spinBandGain[n].SetRange(80, 320);
        m_editBandGain[n].SetScale(0.1);
        m_editBandGain[n].SetOffset(20.0);
        m_editBandGain[n].SetType(NUMTYPE_LEVEL, "");
        m_editBandGain[n].SetFont(&g_fontArial12);

        CBitmapSlider& s = m_sliderBandGain[n];
        s.SetBitmapChannel(610, 610, FALSE);
        s.SetBitmapThumb(611, 613, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
        s.SetRange(0, 240, FALSE);
        s.SetMoveNotify(1);
        s.SetMargin(5, 1, 0, 1);
        s.SetKind(SLIDER_KIND_GAIN);
        s.SetBuddy(&m_editBandGain[n]);
        m_editBandGain[n].SetBuddySlider(&s);

        char text[16];
        std::snprintf(text, sizeof text, "%d", n + 1);
        m_stcBandNo[n].SetWindowText(text);
        m_stcBandNo[n].SetFontStatic("", 14, RGB(255, 255, 255), 1);

        m_btnBypass[n].SetBitmaps(8832, 8833, 8833, 8830, 8831, 8831);
        m_btnBypass[n].SetMoveNotify(1);
    }
}

void COutputDlg::InitStrips()
{
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        COutRoute_Dlg& s = m_strip[i];
        s.CreateStrip(this);
        s.SetBackgroundBitmap(851);
        s.SetSelectBitmaps(818 + 3 * UINT(i), 817 + 3 * UINT(i), 819 + 3 * UINT(i));
        s.SetFaderChannelBitmaps(281, 281, FALSE);
        // Through its mask: the thumb's corners show the track.
        s.SetFaderThumbBitmaps(358, 358, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
        s.MoveWindow(StripX(i), 413, STRIP_WIDTH, STRIP_HEIGHT);
        s.ShowWindow(SW_SHOW);
        s.m_nChannel = i;
        s.m_pOutputDlg = this;
        s.m_nLinkMask = 1 << i;
        s.SetSelected(FALSE);
        s.m_pPrevStrip = i > 0 ? &m_strip[i - 1] : nullptr;
        s.m_pNextStrip = i + 1 < OUTPUT_STRIPS ? &m_strip[i + 1] : nullptr;
    }
    if (g_nCurOutput >= 0 && g_nCurOutput < OUTPUT_STRIPS)
        m_strip[g_nCurOutput].SetSelected(TRUE);
    m_strip[OUTPUT_STRIPS - 1].m_pWalkRight = &m_editHpfFreq;
}

void COutputDlg::InitPanels()
{
    // The pair panels are made when first shown (PairPanel), just under the master panel.
    m_dlgGain.SetBackgroundBitmap(IDB_GAIN_BACK_CN);
    m_dlgGain.CreatePanel(this);
    m_dlgGain.SetSelectorBitmaps(848, 847);
    m_dlgGain.AddSelectorItem("毫秒");
    m_dlgGain.AddSelectorItem("厘米");
    m_dlgGain.AddSelectorItem("英寸");
    m_dlgGain.SetFaderChannelBitmaps(357, 357, FALSE, SLIDER_KEY_FROM_PIXEL, 0, 0);
    m_dlgGain.SetFaderThumbBitmaps(358, 358, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
    m_dlgGain.SetFaderRange(0, MASTER_LEVEL_MAX, FALSE);
    m_dlgGain.MoveWindow(3, 440, 100, 216);
    m_dlgGain.ShowWindow(SW_SHOWNORMAL);
    m_dlgGain.m_pOutputDlg = this;
    m_strip[0].m_pWalkLeft = m_dlgGain.GetDlgItem(IDC_GAIN_LEVEL_EDIT);

    m_dlgChannels.CreatePanel(this);
    m_dlgChannels.m_pOutputDlg = this;
    m_dlgChannels.MoveWindow(1160, 6, 38, 210);
    m_dlgChannels.ShowWindow(SW_SHOW);
}

CBTLRouteDlg& COutputDlg::PairPanel(int k)
{
    CBTLRouteDlg& panel = m_dlgPair[k];
    if (panel.GetSafeHwnd() || !panel.CreatePanel(this, k))
        return panel;
    panel.MoveWindow(kPairX[k], 407, 110, 250);
    // Where a panel made with the page sits among its siblings: above the strips it covers, under
    // the panels of the later pairs (pairs 4 and 5 overlap) and the master panel made after them.
    const CWnd* above = &m_dlgGain;
    for (int j = BTL_PAIRS - 1; j > k; --j)
        if (m_dlgPair[j].GetSafeHwnd())
            above = &m_dlgPair[j];
    panel.SetWindowPos(above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowPairLanguage(k);
    return panel;
}

void COutputDlg::InitControls()
{
    CreateControls();
    m_btnPair[2].SetBitmaps(952, 953, 954, 954, 954, 952);
    m_btnPair[1].SetBitmaps(952, 953, 954, 954, 954, 952);

    m_spinGain.SetBuddy(&m_editGain);
    m_spinGain.SetRange(0, 600);
    m_editGain.SetScale(0.1);
    m_editGain.SetOffset(60.0);
    m_editGain.SetType(NUMTYPE_LEVEL_OFF0, "");
    m_editGain.LimitText(6);
    m_editGain.SetFont(&g_fontArial14);
    m_editGain.SetBuddySlider(&m_sliderGain);
    m_sliderGain.SetBitmapChannel(281, 283, FALSE);
    m_sliderGain.SetBitmapThumb(280, 282, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
    m_sliderGain.SetRange(0, 600, FALSE);
    m_sliderGain.SetMargin(38, 0, 1, 2);
    m_sliderGain.SetBuddy(&m_editGain);
    m_sliderGain.SetMoveNotify(1);

    static const char* const kUnits[3] = {"MS", "CM", "INCH"};
    for (int k = 0; k < 3; ++k) {
        m_spinDelay[k].AttachDelayField(&m_editDelay[k], 960);
        m_editDelay[k].SetType(k, kUnits[k]);
        m_editDelay[k].SetValue(0);
        m_editDelay[k].SetFont(&g_fontArial14);
        m_editDelay[k].LimitText(10);
        m_editDelay[k].CreateSpinButton(4016 + UINT(k));
        m_editDelay[k].SetSpinTarget(4013 + k, &m_spinDelay[k]);
    }

    const struct {
        CComBoxBtn* btn;
        UINT notify;
        bool isClass;
    } lists[4] = {{&m_btnHpfClass, 1014, true}, {&m_btnHpfSlope, 1015, false},
                  {&m_btnLpfClass, 1016, true}, {&m_btnLpfSlope, 1017, false}};
    for (const auto& l : lists) {
        l.btn->SetBitmaps(701, 702);
        l.btn->CreateDropList(this, l.notify);
        l.btn->SetMoveNotify(1);
        if (l.isClass) {
            l.btn->SetDisabledBitmap(1066);
            l.btn->SetNullTextMode(1);
        }
        l.btn->SetFonts(&g_fontArial14, &g_fontArial14);
    }
    for (CNumEdit* e : {&m_editHpfFreq, &m_editLpfFreq}) {
        e->SetType(NUMTYPE_FREQ_HZ, "");
        e->SetFont(&g_fontArial14);
        e->LimitText(7);
        const bool high = e == &m_editHpfFreq;
        e->SetEntryRule([this, high](int nHz) { return CrossoverHint(high, nHz); });
    }
    m_spinHpfFreq.SetBuddy(&m_editHpfFreq);
    m_spinHpfFreq.SetRange(20, 20000);
    m_spinLpfFreq.SetBuddy(&m_editLpfFreq);
    m_spinLpfFreq.SetRange(20, 20000);

    InitBandControls();
    m_btnLanguage.SetDisabledBitmaps(797, 796);
    InitStrips();
    for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
        const UINT png = kPositions[p].png;
        m_btnPosition[p].SetPngImages(png, png + 1, png + 2);
        m_btnPosition[p].SetCheckedPngImages(png + 2, png + 2, png + 2);
        m_btnPosition[p].SetTag(p);
        if (p == 0)
            m_btnPosition[p].GetWindowRect(&m_rcCenterB), ScreenToClient(&m_rcCenterB), m_rcCenterB0 = m_rcCenterB;
        if (p == 1)
            m_btnPosition[p].GetWindowRect(&m_rcCenterA), ScreenToClient(&m_rcCenterA), m_rcCenterA0 = m_rcCenterA;
    }
    InitPanels();
    for (int p = 0; p < SPEAKER_POSITIONS; ++p) {
        m_spinPosDelay[p].AttachDelayField(&m_editPosDelay[p], 960);
        m_editPosDelay[p].LimitText(5);
        m_editPosDelay[p].SetFont(&g_fontArial14);
        m_spinPosDelay[p].SetPos(0);
    }
    m_btnDelayUnit.SetBitmaps(1052, 1053);
    m_btnDelayUnit.CreateDropList(this, IDC_DELAY_UNIT);
    m_btnDelayUnit.AddString("毫秒");
    m_btnDelayUnit.AddString("厘米");
    m_btnDelayUnit.AddString("英寸");
    m_btnDelayUnit.SetMoveNotify(1);
    const int unitType = g_nDelayUnit >= 1 && g_nDelayUnit <= 3 ? g_nDelayUnit - 1 : 0;
    for (int p = 0; p < SPEAKER_POSITIONS; ++p)
        m_editPosDelay[p].SetType(unitType, "");
}

// ---- language ----

void COutputDlg::FillCrossoverLists()
{
    static const char* const kClassCn[3] = {"宁克-锐", "巴特沃斯", "贝塞尔"};
    static const char* const kClassEn[3] = {"Link_Ril", "Butter_W", "Bessel"};
    static const char* const kSlopes[8] = {"6dB/Oct",  "12dB/Oct", "18dB/Oct", "24dB/Oct",
                                           "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct"};
    const struct {
        CComBoxBtn* btn;
        int sel;
        bool isClass;
    } lists[4] = {{&m_btnLpfClass, m_nLpfClass, true}, {&m_btnLpfSlope, m_nLpfSlope, false},
                  {&m_btnHpfClass, m_nHpfClass, true}, {&m_btnHpfSlope, m_nHpfSlope, false}};
    for (const auto& l : lists) {
        l.btn->ResetContent();
        if (l.isClass) {
            for (int k = 0; k < 3; ++k)
                l.btn->AddString(g_bChinese ? kClassCn[k] : kClassEn[k]);
        } else {
            for (const char* s : kSlopes)
                l.btn->AddString(s);
            l.btn->AddString(g_bChinese ? "关闭" : "OFF");
        }
        l.btn->SetCurSel(l.sel);
    }
}

void COutputDlg::SetLanguageTexts()
{
    if (!GetSafeHwnd())
        return;
    const bool cn = g_bChinese != 0;
    const int unitSel = g_nDelayUnit >= 1 && g_nDelayUnit <= 3 ? g_nDelayUnit - 1 : 0;
    m_btnDelayUnit.ResetContent();
    // The master panel's toggle has one set of faces for both languages; its level field may
    // show OFF, which is a word of the language.
    m_dlgGain.m_editLevel.UpdateOffText();
    m_dlgGain.m_btnOn.SetBitmaps(882, 883, 884, 884, 885, 882);
    if (cn) {
        m_btnLinkLR.SetBitmaps(1054, 1055, 1055, 1056, 1056, 1054);
        for (const char* s : {"毫秒", "厘米", "英寸"})
            m_btnDelayUnit.AddString(s);
        m_btnPolarity.SetBitmaps(4360, 4361, 4362, 4363, 4364, 4365);
        for (CBitButton& b : m_btnPair)
            b.SetBitmaps(952, 953, 954, 954, 954, 952);
    } else {
        m_btnLinkLR.SetBitmaps(1057, 1058, 1058, 1059, 1059, 1057);
        for (const char* s : {"MS", "CM", "INCH"})
            m_btnDelayUnit.AddString(s);
        m_btnPolarity.SetBitmaps(4350, 4351, 4352, 4353, 4354, 4355);
        for (CBitButton& b : m_btnPair)
            b.SetBitmaps(955, 956, 957, 957, 957, 955);
    }
    const UINT side = cn ? IDB_SIDE_CN : IDB_SIDE_EN;
    m_btnEqMode.SetBitmaps(side + 2, side + 3, side + 3, side + 0, side + 1, side + 1);
    m_btnAllBypass.SetBitmaps(side + 6, side + 7, side + 7, side + 4, side + 5, side + 5);
    m_btnResetEq.SetBitmaps(side + 8, side + 9, side + 9, side + 8, side + 9, side + 9);
    m_btnDelayUnit.SetCurSel(unitSel);
    FillCrossoverLists();
    g_menuSpeakerType.DestroyMenu();
    g_menuSpeakerType.LoadMenu(cn ? IDR_MENU_SPEAKER_TYPE_CN : IDR_MENU_SPEAKER_TYPE_EN);

    m_nUnitSel = m_dlgGain.GetSelectorSel();
    m_dlgGain.ResetSelector();
    static const char* const kUnitsCn[3] = {"毫秒", "厘米", "英寸"};
    static const char* const kUnitsEn[3] = {"Millisecond", "Centimeter", "Inch"};
    for (int k = 0; k < 3; ++k)
        m_dlgGain.AddSelectorItem(cn ? kUnitsCn[k] : kUnitsEn[k]);
    m_dlgGain.SetSelectorSel(m_nUnitSel);
    m_dlgGain.SetBackgroundBitmap(cn ? IDB_GAIN_BACK_CN : IDB_GAIN_BACK_EN);

    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        COutRoute_Dlg& s = m_strip[i];
        s.m_editGain.UpdateOffText();
        s.SetBackgroundBitmap(cn ? 851 : 852);
        s.SetPolarityLook(cn);
    }
    // A panel not made yet takes the language when it is made.
    for (int k = 0; k < BTL_PAIRS; ++k)
        if (m_dlgPair[k].GetSafeHwnd())
            ShowPairLanguage(k);

    m_btnLanguage.SetCheck(g_bChinese);
    for (CNumEdit& e : m_editDelay)
        e.UpdateOffText();
    m_editGain.UpdateOffText();
    UpdateInputButtonLook();
    const int c = g_nCurOutput;
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        if (m_strip[i].GetStripState() != (i == c))
            m_strip[i].SetStripState(i == c);
        m_strip[i].UpdateTitle();
        m_strip[i].SetSourceLabels();
    }
    Invalidate(FALSE);
}

void COutputDlg::ShowPairLanguage(int k)
{
    CBTLRouteDlg& panel = m_dlgPair[k];
    const UINT link = g_bChinese ? IDB_BTL_LINK : IDB_BTL_LINK_EN;
    panel.m_btnLink.SetBitmaps(link, link, link, 0, 0, 0);
    const CKTV_OutData* first = Channel(2 * k);
    ShowPairPolarity(2 * k, first ? first->GetPolarity() : 0);
    panel.SetLanguageTexts();
}

// ---- background and keys ----

BOOL COutputDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void COutputDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    UpdateOpaque();
}

void COutputDlg::UpdateOpaque()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // OnPaint fills the page with its background picture, or with a flat colour when there is
    // none: only a picture smaller than the page leaves pixels to whatever lies beneath. The
    // picture shown changes with the language and the curve size, not with a resize.
    CRect rc;
    GetClientRect(&rc);
    bool covered = true;
    for (const CBitmap& bmp : m_bmpBack) {
        const CSize size = bmp.GetSize();
        if (bmp.GetSafeHandle() && (size.cx < rc.Width() || size.cy < rc.Height()))
            covered = false;
    }
    w->setAttribute(Qt::WA_OpaquePaintEvent, covered);
}

CBitmap& COutputDlg::ShownBackground() { return m_bmpBack[(g_bBigCurve ? 2 : 0) + (g_bChinese ? 0 : 1)]; }

void COutputDlg::OnPaint()
{
    CPaintDC dc(this);
    CBitmap& bmp = ShownBackground();
    if (bmp.GetSafeHandle()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&bmp);
        BITMAP bm = {};
        bmp.GetBitmap(&bm);
        dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kPageBack);
}

BOOL COutputDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    // An entry the focused field cannot take never gets here: the field held the key.
    CEdit* edit = dynamic_cast<CEdit*>(CWnd::GetFocus());
    switch (pMsg->wParam) {
    case VK_RETURN:
        if (edit) {
            const BOOL geq = g_pPageHost && g_pPageHost->GetEqModeCheck();
            if (geq)
                PostMessage(WM_NUMEDIT_KEYDOWN, WPARAM(edit->GetDlgCtrlID()), VK_RIGHT);
            else
                PostMessage(WM_KEY_ENTER, WPARAM(edit->GetDlgCtrlID()), 0);
        }
        return FALSE;
    case VK_TAB:
        if (edit)
            PostMessage(WM_KEY_TAB, WPARAM(edit->GetDlgCtrlID()), LPARAM(GetKeyState(VK_SHIFT) < 0 ? 1 : 0));
        return FALSE;
    case VK_ESCAPE:
        SetFocus();
        return FALSE;
    case VK_UP:
    case VK_DOWN:
        // The field reports them and the page steps its spin itself (OnKeyStep).
        return FALSE;
    default: break;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
