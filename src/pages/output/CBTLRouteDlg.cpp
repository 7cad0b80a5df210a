/*
 * Builds and paints the read-only routing panel of one output pair. Positions come in the
 * template's dialog units and PanelRect turns them into pixels of the panel's background.
 * CreatePanel makes the window and loads that pair's two backgrounds; the dialog init it triggers
 * then creates the twelve source rows, the gain text and fader, polarity, on/off and link faces
 * and the delay text. SetLanguageTexts and OnPaint pick texts and background from g_bChinese.
 */
#include "CBTLRouteDlg.h"

#include "CWindowDC.h"
#include "DialogUnits.h"
#include "Globals.h"
#include "PromptLayout.h"

#include <cmath>

namespace {

// Template 958 is laid out in dialog units of Arial 7 pt (its font); its 111 x 172 units cover
// the panel's 110 x 250 pixel background, so the right column and its faces stay on the panel.
const CDialogFontUnits& Units()
{
    // Made once, on the first call, and shared by every panel.
    static const CDialogFontUnits units(70, "Arial");
    return units;
}

CRect PanelRect(int x, int y, int cx, int cy)
{
    // Each edge is scaled and rounded on its own, not the size, so boxes sharing an edge in units
    // share it in pixels. Example: the first source box (5, 27, 11, 9) gives left 4.95 to 5, right
    // 15.86 to 16, top 39.24 to 39, bottom 52.33 to 52.
    auto px = [](int v) { return int(std::lround(v * 110.0 / 111)); };
    auto py = [](int v) { return int(std::lround(v * 250.0 / 172)); };
    return CRect(px(x), py(y), px(x + cx), py(y + cy));
}

struct SourceRow {
    UINT button;
    int y;  // dialog units
    const char* chinese;
    const char* english;
};

// Row order fixes the control ids and labels; ids 11 and 12 are skipped because polarity and
// on/off use them.
const SourceRow kRows[BTL_SOURCES] = {
    {1, 27, "高1", "Hi.1"},  {2, 38, "高2", "Hi.2"},   {3, 50, "高3", "Hi.3"},
    {4, 60, "高4", "Hi.4"},  {5, 72, "高5", "Hi.5"},   {6, 84, "高6", "Hi.6"},
    {7, 94, "低1", "AUX1"},  {8, 106, "低2", "AUX2"},  {9, 118, "光左", "SP-L"},
    {10, 130, "光右", "SP-R"}, {13, 141, "蓝左", "BLE-L"}, {14, 153, "蓝右", "BLE-R"},
};

// Backgrounds of pairs 1..5 (Chinese, English), each headed with the pair's second channel.
const UINT kBackgrounds[BTL_PAIRS][2] = {{963, 968}, {960, 965}, {961, 966}, {959, 964}, {962, 967}};

constexpr COLORREF kValueTextColour = RGB(157, 159, 161);
constexpr COLORREF kLabelColour = RGB(105, 108, 105);
constexpr int kLabelFontHeight = 13;
// The labels take the whole room between the source boxes and the right column (the template's
// 13 units at x 22 or 23 are too narrow for "AUX1" and "BLE-L"), their text centred.
constexpr int kLabelLeftDlu = 18;
constexpr int kLabelRightDlu = 50;

}  // namespace

CBTLRouteDlg::CBTLRouteDlg() : CDialog(IDD_BTL_ROUTE, nullptr) {}

// 0 outside rows 0..11, an id no source button has.
UINT CBTLRouteDlg::SourceButtonId(int nRow) { return nRow >= 0 && nRow < BTL_SOURCES ? kRows[nRow].button : 0; }

const char* CBTLRouteDlg::SourceLabel(int nRow, BOOL bChinese)
{
    if (nRow < 0 || nRow >= BTL_SOURCES)
        return nullptr;
    return bChinese ? kRows[nRow].chinese : kRows[nRow].english;
}

BOOL CBTLRouteDlg::PairBackgrounds(int nPair, UINT* pCn, UINT* pEn)
{
    if (nPair < 0 || nPair >= BTL_PAIRS)
        return FALSE;
    if (pCn)
        *pCn = kBackgrounds[nPair][0];
    if (pEn)
        *pEn = kBackgrounds[nPair][1];
    return TRUE;
}

BOOL CBTLRouteDlg::CreatePanel(CWnd* pParent, int nPair)
{
    UINT cn = 0;
    UINT en = 0;
    // Creating twice, a parent without a window or a pair outside 0..4 all fail before anything is
    // changed.
    if (GetSafeHwnd() || !pParent || !pParent->GetSafeHwnd() || !PairBackgrounds(nPair, &cn, &en))
        return FALSE;
    m_pParentWnd = pParent;
    // No WS_VISIBLE: the panel starts hidden and the page decides when it shows.
    if (!CWnd::CreateEx(0, nullptr, "", WS_CHILD, PanelRect(0, 0, 111, 172), pParent, IDD_BTL_ROUTE))
        return FALSE;
    // CreateEx makes a plain child window, so the dialog init that creates every child control is
    // started by this message.
    SendMessage(WM_INITDIALOG);
    // Dropping any earlier bitmaps first keeps LoadBitmap from loading into a CBitmap that already
    // holds one.
    m_bmpBackCn.DeleteObject();
    m_bmpBackEn.DeleteObject();
    m_bmpBackCn.LoadBitmap(cn);
    m_bmpBackEn.LoadBitmap(en);
    return TRUE;
}

BOOL CBTLRouteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int r = 0; r < BTL_SOURCES; ++r) {
        const SourceRow& row = kRows[r];
        // Every source button sits in the same 11-unit column at x 5, only its row's y changes.
        m_btnSource[r].Create("", WS_CHILD | WS_VISIBLE, PanelRect(5, row.y, 11, 9), this,
                              row.button);
        // All rows start on the empty box; the page swaps in the ticked face for the sources
        // feeding the pair.
        m_btnSource[r].SetBitmaps(IDB_BTL_BOX_EMPTY, IDB_BTL_BOX_EMPTY, IDB_BTL_BOX_EMPTY, 0, 0, 0);
        // The Chinese text is only a start; SetLanguageTexts sets the label of the language shown.
        m_stcSource[r].Create(row.chinese, WS_CHILD | WS_VISIBLE,
                              PanelRect(kLabelLeftDlu, row.y, kLabelRightDlu - kLabelLeftDlu, 8), this,
                              IDC_BTL_SOURCE_LABEL + UINT(r));
        m_stcSource[r].SetTextColor(kLabelColour);
        m_stcSource[r].SetFontSize(kLabelFontHeight);
    }
    m_stcGain.Create("", WS_CHILD | WS_VISIBLE, PanelRect(50, 25, 30, 9), this, IDC_BTL_GAIN_TEXT);
    m_stcGain.SetTextColor(kValueTextColour);
    // The delay text below takes m_font after ApplyFont has been given it here for the gain text,
    // so this order is kept.
    Units().ApplyFont(&m_stcGain, m_font);
    m_sliderGain.Create("", WS_CHILD | WS_VISIBLE, PanelRect(51, 37, 15, 15), this, IDC_BTL_FADER);
    m_sliderGain.SetBitmapChannel(977, 977, FALSE);
    m_sliderGain.SetBitmapThumb(975, 976, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
    // 0..BTL_GAIN_MAX, so the top of the fader is the 600 code, 0 dB.
    m_sliderGain.SetRange(0, BTL_GAIN_MAX, FALSE);
    m_sliderGain.SetMargin(-1, 6, 8, 2);
    m_btnPolarity.Create("", WS_CHILD | WS_VISIBLE, PanelRect(51, 96, 24, 11), this,
                         IDC_BTL_POLARITY);
    // The Chinese polarity face is the start; the page gives the face of its language and state.
    m_btnPolarity.SetBitmaps(IDB_BTL_POLARITY_CN, IDB_BTL_POLARITY_CN, IDB_BTL_POLARITY_CN, 0, 0, 0);
    m_btnOn.Create("", WS_CHILD | WS_VISIBLE, PanelRect(51, 111, 25, 10), this, IDC_BTL_ON);
    m_btnOn.SetBitmaps(IDB_BTL_ON, IDB_BTL_ON, IDB_BTL_ON, 0, 0, 0);
    m_btnLink.Create("", WS_CHILD | WS_VISIBLE, PanelRect(51, 127, 11, 9), this, IDC_BTL_LINK);
    m_btnLink.SetBitmaps(IDB_BTL_LINK, IDB_BTL_LINK, IDB_BTL_LINK, 0, 0, 0);
    m_stcDelay.Create("", WS_CHILD | WS_VISIBLE, PanelRect(54, 154, 27, 10), this, IDC_BTL_DELAY_TEXT);
    m_stcDelay.SetTextColor(kValueTextColour);
    m_stcDelay.SetFont(&m_font);
    return TRUE;
}

void CBTLRouteDlg::SetLanguageTexts()
{
    for (int r = 0; r < BTL_SOURCES; ++r)
        m_stcSource[r].SetText(SourceLabel(r, g_bChinese));
    // Labels change size and text, so the whole panel is repainted with the background of the new
    // language.
    Invalidate();
}

void CBTLRouteDlg::OnPaint()
{
    CPaintDC dc(this);
    // Only the background is drawn here; the child controls paint themselves over it.
    DrawPanelBackground(&dc, g_bChinese ? m_bmpBackCn : m_bmpBackEn);
}
