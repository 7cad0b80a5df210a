// The output page: channel selection, the reload of every control from the model, the
// highlights, the graph's messages and the page's message dispatch (the strips' and panels'
// handlers are in COutputDlgStrips.cpp).
#include "COutputDlg.h"

#include "AppMessages.h"
#include "BandFieldShow.h"
#include "CFilter.h"
#include "CKTVEQ.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CPageHost.h"
#include "Globals.h"
#include "SceneImage.h"

#include <algorithm>

namespace {

constexpr int kGainMax = 600;

// WPARAM is unsigned, so a negative channel sent in a message wraps to a huge value and fails this
// single comparison too.
bool IsOutputChannel(WPARAM n) { return n < WPARAM(OUTPUT_STRIPS); }

}  // namespace

// Returns the model's data for output i, or null when no scene is attached or i is outside
// 0..OUTPUT_STRIPS-1. The per-channel loops below go through it, so a missing scene skips a
// channel instead of dereferencing it.
CKTV_OutData* COutputDlg::Channel(int i) const
{
    if (!m_pScene || i < 0 || i >= OUTPUT_STRIPS)
        return nullptr;
    return m_pScene->GetOutData(i);
}

// Re-reads the current channel into m_pOutData on every call, so the cached pointer follows
// g_nCurOutput after a switch or a reload. Callers test the result and stop on null.
CKTV_OutData* COutputDlg::CurrentChannel()
{
    m_pOutData = Channel(g_nCurOutput);
    return m_pOutData;
}

// ---- channel selection ----

LRESULT COutputDlg::SelectChannel(WPARAM n, LPARAM)
{
    // The channel comes from a message: anything but 0..9 would index past the strips.
    if (!IsOutputChannel(n))
        return 0;
    const CPaintBatch batch;  // one repaint of the page for the whole switch
    // A current channel that is out of range falls back to 0, so the deselection below indexes a
    // real strip.
    const int c = (g_nCurOutput >= 0 && g_nCurOutput < OUTPUT_STRIPS) ? g_nCurOutput : 0;
    // The old channel and its linked strips are deselected, and its group marks cleared, before
    // g_nCurOutput changes. IsLinkedOutput and ClearGroupHighlight are asked about the old channel
    // here; after the switch they would answer for the new one.
    m_strip[c].SetSelected(FALSE);
    for (int i = 0; i < OUTPUT_STRIPS; ++i)
        if (IsLinkedOutput(i, c))
            m_strip[i].SetSelected(FALSE);
    ClearGroupHighlight(c);
    g_nCurOutput = int(n);
    // Gets both the old and the new channel, after g_nCurOutput already names the new one.
    MovePositionCheck(c, int(n));
    m_strip[n].SetSelected(TRUE);
    for (int i = 0; i < OUTPUT_STRIPS; ++i)
        if (IsLinkedOutput(i, int(n)))
            m_strip[i].SetSelected(TRUE);
    // Must follow the assignment to g_nCurOutput: the whole reload reads the current channel from
    // it.
    UpdateChannelView();
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return 0;
}

// Deselects every strip linked to nChannel and unchecks that channel's group positions. A channel
// outside the strips does nothing.
void COutputDlg::ClearGroupHighlight(int nChannel)
{
    if (nChannel < 0 || nChannel >= OUTPUT_STRIPS)
        return;
    for (int i = 0; i < OUTPUT_STRIPS; ++i)
        if (IsLinkedOutput(i, nChannel))
            m_strip[i].SetSelected(FALSE);
    CheckOutputGroupPositions(nChannel, FALSE);
}

// The counterpart of ClearGroupHighlight: selects the linked strips and checks the group
// positions. The graph is redrawn unselected once per linked strip.
void COutputDlg::SetGroupHighlight(int nChannel)
{
    if (nChannel < 0 || nChannel >= OUTPUT_STRIPS)
        return;
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        if (!IsLinkedOutput(i, nChannel))
            continue;
        m_strip[i].SetSelected(TRUE);
        m_graph.DrawGraph(-1);
    }
    CheckOutputGroupPositions(nChannel, TRUE);
}

// Turns the left/right link off, drops the graph's hot filter, then selects exactly the current
// strip and the strips linked to it. Every other strip is deselected.
void COutputDlg::ShowLinkGroups()
{
    m_btnLinkLR.SetCheck(FALSE);
    m_bLinkLR = 0;
    m_graph.ClearHotFilter();
    m_graph.DrawGraph(-1);
    const int c = g_nCurOutput;
    for (int i = 0; i < OUTPUT_STRIPS; ++i)
        m_strip[i].SetSelected(i == c || IsLinkedOutput(i, c));
}

void COutputDlg::ApplyLinkMode()
{
    // While the left/right link holds the speaker types, no strip may change its type.
    for (COutRoute_Dlg& s : m_strip)
        if (s.m_btnSpeakerType.GetSafeHwnd())
            s.m_btnSpeakerType.EnableWindow(!g_bAssignFlag);
    FinishLinkMode();
}

void COutputDlg::DrawGraph(int nSelected) { m_graph.DrawGraph(nSelected); }

// ---- reload ----

void COutputDlg::LoadBand(int n)
{
    // With no channel or no filter for band n, the band's fields keep what they showed and
    // m_pFilter stays null. ReloadEqPoint tests m_pFilter for this.
    m_pFilter = m_pOutData ? m_pOutData->GetFilter(n) : nullptr;
    if (!m_pFilter)
        return;
    m_nFreq = m_pFilter->GetFreq();
    m_nQ = m_pFilter->GetBandwidthIndex();
    m_nGain = m_pFilter->GetGainIndex();
    // Values from the device or a file may lie outside a field's range: the spin stands at its
    // end, silently (a refresh must never stop on a message box), the field reads the value.
    ShowBandFreqField(m_spinBandFreq[n], m_editBandFreq[n], m_nFreq);
    m_spinBandQ[n].ShowPos(m_nQ);
    // A bypassed band shows flat at once: its field is not shown its stored gain on the way.
    const BOOL bypassed = m_pFilter->IsBypassed();
    ShowBandGain(n, bypassed ? kFlatGainIndex : m_nGain);
    m_pFilter->SetLinkedCtrl(&m_sliderBandGain[n]);
    // Sets the bypass button from the filter. For a bypassed band it also writes 0.0 into the gain
    // edit.
    SetBandBypassLook(bypassed, n);
}

// Refreshes m_pOutData and pushes the channel's all-bypass and EQ mode to the host's checks. It
// then greys or enables the band edits by mode and reloads every band. Finally it drops both the
// label highlight and the edit mark; the FALSE calls only clear them.
void COutputDlg::UpdateBands()
{
    if (!CurrentChannel())
        return;
    m_bAllBypass = m_pOutData->IsAllBypass();
    m_nEqMode = m_pOutData->GetEqMode();
    if (g_pPageHost) {
        g_pPageHost->SetAllBypassCheck(m_bAllBypass);
        g_pPageHost->SetEqModeCheck(m_nEqMode);
    }
    ApplyEqModeLook(m_nEqMode);
    for (int n = 0; n < OUTPUT_BANDS; ++n)
        LoadBand(n);
    HighlightBandLabel(0, FALSE);
    FocusBandEdit(0, 0, FALSE);
}

// Assumes m_pOutData is set; UpdateChannelView checks it first. Class is capped at 2 and slope at
// 8, the last of the nine slope entries (eight slopes and OFF). The class list is enabled only for
// a non-zero slope index: slope 0 (6 dB/Oct) greys it, slope 3 enables it.
void COutputDlg::LoadCrossovers()
{
    m_pHighPass = m_pOutData->GetHighPass();
    m_pLowPass = m_pOutData->GetLowPass();
    if (m_pHighPass) {
        m_nHpfFreq = m_pHighPass->GetFreq();
        m_nHpfClass = std::min(m_pHighPass->GetFilterClass(), 2);
        m_nHpfSlope = std::min(m_pHighPass->GetSlope(), 8);
        m_spinHpfFreq.ShowPos(m_nHpfFreq);
        m_btnHpfClass.SetCurSel(m_nHpfClass);
        m_btnHpfSlope.SetCurSel(m_nHpfSlope);
        EnableDropButton(m_nHpfSlope, &m_btnHpfClass);
    }
    if (m_pLowPass) {
        m_nLpfFreq = m_pLowPass->GetFreq();
        m_nLpfClass = std::min(m_pLowPass->GetFilterClass(), 2);
        m_nLpfSlope = std::min(m_pLowPass->GetSlope(), 8);
        // Runs after both m_nHpfFreq and m_nLpfFreq are loaded, because the thumbs compare each
        // band's frequency against both.
        UpdateSliderThumbs();
        m_spinLpfFreq.ShowPos(m_nLpfFreq);
        m_btnLpfClass.SetCurSel(m_nLpfClass);
        m_btnLpfSlope.SetCurSel(m_nLpfSlope);
        EnableDropButton(m_nLpfSlope, &m_btnLpfClass);
    }
}

// Stops without a channel or before the window exists. The paint batch makes the whole reload
// repaint once.
void COutputDlg::UpdateChannelView()
{
    const int c = g_nCurOutput;
    if (!CurrentChannel() || !GetSafeHwnd())
        return;
    const CPaintBatch batch;
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        // Only strips whose state differs from "is the current channel" are changed; titles are
        // always refreshed.
        if (m_strip[i].GetStripState() != (i == c))
            m_strip[i].SetStripState(i == c);
        m_strip[i].UpdateTitle();
    }
    SetGroupHighlight(c);
    UpdateBands();
    // The slope lists follow the language; their selections are reloaded below.
    m_btnHpfSlope.ResetContent();
    static const char* const kSlopes[8] = {"6dB/Oct",  "12dB/Oct", "18dB/Oct", "24dB/Oct",
                                           "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct"};
    for (const char* s : kSlopes)
        m_btnHpfSlope.AddString(s);
    // This ninth entry has index 8, the value LoadCrossovers caps the slope at.
    m_btnHpfSlope.AddString(g_bChinese ? "关闭" : "OFF");
    LoadCrossovers();

    // A stored gain of 700 shows as 600 and a negative one as 0. The strips below get the
    // unclamped value.
    m_nOutGain = std::clamp<int>(m_pOutData->GetGain(), 0, kGainMax);
    m_spinGain.ShowPos(m_nOutGain);
    m_sliderGain.SetValue(m_nOutGain);
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        const CKTV_OutData* out = Channel(i);
        if (!out)
            continue;
        m_strip[i].SetGainValue(out->GetGain());
        m_strip[i].SetOutputOn(out->GetOn());
        m_strip[i].ShowPolarity(out->GetPolarity());
        // The red frame follows the current channel at once.
        m_strip[i].RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // The master level is clamped into the panel's range before it is shown.
    m_dlgGain.SetLevel(std::clamp<int>(g_wMasterLevel, 0, MASTER_LEVEL_MAX));
    m_nPolarity = m_pOutData->GetPolarity();
    m_btnPolarity.SetCheck(m_nPolarity);
    m_graph.SelectOutputChannel(c);
    UpdateInputButtonLook();
    UpdateStripOnButtons();
    RefreshPositionDelays();
}

// Points each output's two mix records into the scene image: the block's offset plus the record
// index times RECORD_SIZE. A channel with no data or a negative offset is skipped, then the page
// and positions are reloaded.
void COutputDlg::LoadRoutingFromImage()
{
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        CKTV_OutData* out = Channel(i);
        const int off = BlockOffset(BLOCK_OUTPUT, i);
        if (!out || off < 0)
            continue;
        out->SetMixARecord(g_Scene + off + OUT_REC_MIX_A * RECORD_SIZE);
        out->SetMixBRecord(g_Scene + off + OUT_REC_MIX_B * RECORD_SIZE);
    }
    UpdateChannelView();
    RefreshPositions();
}

void COutputDlg::UpdateStripOnButtons()
{
    for (int i = 0; i < OUTPUT_STRIPS; ++i)
        if (const CKTV_OutData* out = Channel(i))
            m_strip[i].m_btnOn.SetCheck(out->GetOn());
}

void COutputDlg::UpdateInputButtonLook()
{
    // The shown input, clamped to 0..6, is added to a per-language base id. An input of 9 uses
    // base+6 and -1 uses the base itself.
    const UINT id = (g_bChinese ? 459 : 452) + UINT(std::clamp(g_nShownInput, 0, 6));
    m_btnInput.SetDisabledBitmaps(id, id);
}

// Any non-zero bEnable enables the button. A null button or one without a window is left alone.
void COutputDlg::EnableDropButton(int bEnable, CComBoxBtn* pButton)
{
    if (pButton && pButton->GetSafeHwnd())
        pButton->EnableWindow(bEnable != 0);
}

// A band outside 0..OUTPUT_BANDS-1 is ignored. Un-bypassing only clears the check; LoadBand shows
// the stored gain.
void COutputDlg::SetBandBypassLook(BOOL bBypassed, int n)
{
    if (n < 0 || n >= OUTPUT_BANDS)
        return;
    m_btnBypass[n].SetCheck(bBypassed);
    if (!bBypassed)
        return;
    ShowBandGain(n, kFlatGainIndex);
    m_editBandGain[n].SetWindowText("0.0");
}

void COutputDlg::ShowBandGain(int n, int nGainIndex)
{
    ShowBandGainField(m_spinBandGain[n], m_editBandGain[n], m_sliderBandGain[n], nGainIndex);
}

// Only in GEQ mode can a band's thumb change. A band whose fixed frequency lies below the
// high-pass or above the low-pass frequency gets the other bitmap. With HPF 80 and LPF 16000, a
// band at 63 is outside and one at 1000 is inside.
void COutputDlg::UpdateSliderThumbs()
{
    const CKTV_OutData* out = Channel(g_nCurOutput);
    const bool geq = out && out->GetEqMode();
    for (int n = 0; n < OUTPUT_BANDS; ++n) {
        const bool outside = geq && (g_nGeqFreq[n] < m_nHpfFreq || g_nGeqFreq[n] > m_nLpfFreq);
        if (outside)
            m_sliderBandGain[n].SetBitmapThumb(612, 612, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
        else
            m_sliderBandGain[n].SetBitmapThumb(611, 613, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
    }
}

// In GEQ mode only the band frequency and Q edits are greyed; the gain edits stay usable.
void COutputDlg::ApplyEqModeLook(BOOL bGeq)
{
    for (int n = 0; n < OUTPUT_BANDS; ++n) {
        m_editBandFreq[n].EnableWindow(!bGeq);
        m_editBandQ[n].EnableWindow(!bGeq);
    }
}

// ---- highlights ----

void COutputDlg::HighlightBandLabel(int n, BOOL bOn)
{
    if (m_pHiLabel)
        m_pHiLabel->SetFontStatic("", 14, RGB(255, 255, 255), 1);
    if (!bOn || n < 0 || n >= OUTPUT_BANDS) {
        m_pHiLabel = nullptr;
        return;
    }
    m_pHiLabel = &m_stcBandNo[n];
    m_pHiLabel->SetFontStatic("", 14, RGB(255, 0, 0), 1);
}

void COutputDlg::HighlightBand(int n)
{
    HighlightBandLabel(n, TRUE);
    m_graph.DrawGraph(n);
}

// nWhich picks the frequency, Q or gain edit (0, 1, 2), clamped, so 5 marks the gain edit. As with
// the labels, only one edit carries the mark.
void COutputDlg::FocusBandEdit(int n, int nWhich, BOOL bOn)
{
    if (m_pFocusEdit)
        m_pFocusEdit->SetHighlight(FALSE);
    if (!bOn || n < 0 || n >= OUTPUT_BANDS) {
        m_pFocusEdit = nullptr;
        return;
    }
    CNumEdit* edits[3] = {&m_editBandFreq[n], &m_editBandQ[n], &m_editBandGain[n]};
    m_pFocusEdit = edits[std::clamp(nWhich, 0, 2)];
    m_pFocusEdit->SetHighlight(TRUE);
}

void COutputDlg::FocusFirstBand()
{
    if (!GetSafeHwnd())
        return;
    // The walk's place before the first band: its Right step lands on band 0's first edit.
    if (!dynamic_cast<CEdit*>(CWnd::GetFocus())) {
        const BOOL geq = g_pPageHost && g_pPageHost->GetEqModeCheck();
        OnKeyStep(geq ? IDC_BAND_GAIN_EDIT - 1 : IDC_BAND_FREQ_EDIT - 1, VK_RIGHT);
    }
    // Only the highlight mark is dropped here; the focus the key step gave stays.
    FocusBandEdit(0, 0, FALSE);
}

// ---- the graph's point message ----

void COutputDlg::ReloadEqPoint(int nElement)
{
    // The release is taken whatever it was over: the graph tells it until it is.
    const BOOL released = m_graph.IsMouseReleased();
    // Elements 0..OUTPUT_BANDS-1 are bands, OUTPUT_BANDS the high-pass and OUTPUT_BANDS+1 the
    // low-pass; any other element returns after this point.
    m_graph.ClearMouseReleased();
    if (!CurrentChannel())
        return;
    // A click that dragged nothing has nothing for the linked channels.
    const BOOL moved = m_graph.m_bPointMoved;
    if (nElement >= 0 && nElement < OUTPUT_BANDS) {
        const int e = nElement;
        LoadBand(e);
        m_bBypass = m_pFilter ? m_pFilter->IsBypassed() : 0;
        // A bypassed band reaches the linked channels as 0 dB (m_nGain 200), not as bypassed.
        if (moved)
            CopyBandToGroup(e);
        UpdateAllBypassButton();
        HighlightBandLabel(e, TRUE);
        // The band's gain edit is marked. It gets the keyboard focus only once the mouse is
        // released, so a drag keeps the pointer's focus.
        FocusBandEdit(e, 2, TRUE);
        if (released && m_pFocusEdit)
            m_pFocusEdit->SetFocus();
        MarkEdited();
        return;
    }
    const bool high = nElement == OUTPUT_BANDS;
    if (!high && nElement != OUTPUT_BANDS + 1)
        return;
    // A crossover point clears the band label highlight. m_pFilter then holds the crossover, not a
    // band.
    HighlightBandLabel(0, FALSE);
    m_pFilter = high ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
    if (!m_pFilter)
        return;
    int& freq = high ? m_nHpfFreq : m_nLpfFreq;
    freq = m_pFilter->GetFreq();
    (high ? m_spinHpfFreq : m_spinLpfFreq).ShowPos(freq);
    if (moved)
        high ? CopyHpfFreqToGroup(FALSE) : CopyLpfFreqToGroup(FALSE);
    // The band thumbs follow the new crossover frequency at once.
    UpdateSliderThumbs();
    m_graph.DrawGraph(nElement);
    CNumEdit& edit = high ? m_editHpfFreq : m_editLpfFreq;
    edit.SetHighlight(TRUE);
    // Stored as m_pFocusEdit so the next FocusBandEdit call clears this crossover edit's highlight
    // too.
    m_pFocusEdit = &edit;
    if (released)
        edit.SetFocus();
}

// Returns the current channel plus one for fields that edit the current channel, and 0 for others.
// A reply of 0 therefore never names a channel: channel 0 answers 1.
LRESULT COutputDlg::FieldSubject(UINT nID) const
{
    const auto in = [nID](UINT first, int count) { return nID >= first && nID < first + UINT(count); };
    const bool channelField = in(IDC_BAND_FREQ_EDIT, OUTPUT_BANDS) || in(IDC_BAND_Q_EDIT, OUTPUT_BANDS) ||
                              in(IDC_BAND_GAIN_EDIT, OUTPUT_BANDS) || nID == IDC_HPF_FREQ_EDIT ||
                              nID == IDC_LPF_FREQ_EDIT || nID == IDC_PAGE_GAIN_EDIT || in(IDC_PAGE_DELAY_EDIT, 3);
    return channelField ? LRESULT(g_nCurOutput) + 1 : 0;
}

// The strips' and panels' handler sees every message first; a handled one ends here. WM_COMMAND
// that is not a position command falls through to CDialog, as do unlisted messages. The graph's
// focus loss and control mouse moves are swallowed.
LRESULT COutputDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnStripPanelMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_STRIP_SELECT:
        return SelectChannel(wParam, lParam);
    case WM_NUMEDIT_SUBJECT: return FieldSubject(UINT(wParam));
    case WM_STRIP_SPEAKER_TYPE: return OnStripSpeakerType(wParam, lParam);
    case WM_MASTER_LEVEL_CHANGED: return OnMasterLevelChanged(wParam, lParam);
    case WM_COMMAND: if (OnPositionCommand(LOWORD(wParam), HIWORD(wParam))) return 0; break;
    case WM_SLIDER_MOVING: return OnSliderMessage(wParam, FALSE);
    case WM_SLIDER_MOVED: return OnSliderMessage(wParam, TRUE);
    case WM_DROPLIST_SELCHANGE: return OnDropListSelect(wParam, lParam);
    case WM_NUMEDIT_KEYDOWN: OnKeyStep(UINT(wParam), UINT(lParam)); return 0;
    case WM_KEY_ENTER: OnKeyEnter(UINT(wParam)); return 0;
    case WM_KEY_TAB: OnKeyTab(UINT(wParam), lParam != 0); return 0;
    case WM_EQ_GRAPH_KILLFOCUS:
    case WM_CTRL_MOUSEMOVE: return 0;
    case WM_EQ_POINT_CHANGED:
        // Only the page's own graph talks to it: output channel ids.
        if (lParam == LPARAM(768 + g_nCurOutput))
            ReloadEqPoint(int(wParam));
        return 0;
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
