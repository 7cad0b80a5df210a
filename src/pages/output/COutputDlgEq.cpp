// The output page's equaliser and crossover editing: the band fields, faders and bypass
// buttons, the crossover lists and frequencies, and the copy of each edit to the channels linked
// with the current one. The page only stores through the filter setters, which stamp the
// filters for the comm worker; nothing here builds a frame.
#include "COutputDlg.h"
#include "OutputPageGlobals.h"

#include "AppMessages.h"
#include "CFilter.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CPageHost.h"
#include "Globals.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr int kHighPass = OUTPUT_BANDS;      // element of the high-pass filter
constexpr int kLowPass = OUTPUT_BANDS + 1;   // element of the low-pass filter

bool IsBandId(UINT id, UINT first) { return id >= first && id < first + UINT(OUTPUT_BANDS); }

// The store of one copy to a linked element: an element that already holds v is left alone, so
// a copy that changes nothing stamps nothing and nothing is sent.
std::function<void(CFilter&)> StoreIfNew(int v, int (CFilter::*get)() const, void (*set)(CFilter&, int))
{
    return [=](CFilter& f) {
        if ((f.*get)() != v)
            set(f, v);
    };
}

// bAtOnce: a frequency typed in a field, which the device takes in one frame (a drag walks).
std::function<void(CFilter&)> StoreFreq(int v, bool bAtOnce)
{
    if (bAtOnce)
        return StoreIfNew(v, &CFilter::GetFreq, [](CFilter& f, int hz) { f.SetFreqAtOnce(hz); });
    return StoreIfNew(v, &CFilter::GetFreq, [](CFilter& f, int hz) { f.SetFreq(hz, TRUE); });
}

std::function<void(CFilter&)> StoreClass(int v)
{
    return StoreIfNew(v, &CFilter::GetFilterClass, [](CFilter& f, int c) { f.SetFilterClass(c, TRUE); });
}

std::function<void(CFilter&)> StoreSlope(int v)
{
    return StoreIfNew(v, &CFilter::GetSlope, [](CFilter& f, int s) { f.SetSlope(s, TRUE); });
}

std::function<void(CFilter&)> StoreQ(int v)
{
    return StoreIfNew(v, &CFilter::GetBandwidthIndex, [](CFilter& f, int q) { f.SetBandwidthIndex(q); });
}

std::function<void(CFilter&)> StoreGain(int v)
{
    return StoreIfNew(v, &CFilter::GetGainIndex, [](CFilter& f, int g) { f.SetGainIndex(g); });
}

}  // namespace

CFilter* COutputDlg::ElementOf(CKTV_OutData* out, int nElement)
{
    if (!out)
        return nullptr;
    if (nElement >= 0 && nElement < OUTPUT_BANDS)
        return out->GetFilter(nElement);
    if (nElement == kHighPass)
        return out->GetHighPass();
    if (nElement == kLowPass)
        return out->GetLowPass();
    return nullptr;
}

BOOL COutputDlg::IsPairHead(int ch)
{
    // Only an even output has a partner, and output 9 is the last one.
    return ch >= 0 && ch % 2 == 0 && ch + 1 < OUTPUT_STRIPS && g_pPageHost && g_pPageHost->IsStereoPair(ch);
}

void COutputDlg::CopyToGroup(int nElement, const std::function<void(CFilter&)>& store)
{
    const int c = g_nCurOutput;
    if (c < 0 || c >= OUTPUT_STRIPS)
        return;
    auto apply = [&](int ch) {
        if (CFilter* f = ElementOf(Channel(ch), nElement))
            store(*f);
    };
    for (int i = 0; i < OUTPUT_STRIPS; ++i) {
        if (!IsLinkedOutput(i, c))
            continue;
        apply(i);
        if (IsPairHead(i))
            apply(i + 1);
    }
    if (IsPairHead(c))
        apply(c + 1);
}

// Only the band field calls it: the graph's drags copy whole bands (CopyBandToGroup).
void COutputDlg::CopyBandFreqToGroup(int n) { CopyToGroup(n, StoreFreq(m_nFreq, true)); }

void COutputDlg::CopyBandQToGroup(int n) { CopyToGroup(n, StoreQ(m_nQ)); }

void COutputDlg::CopyBandGainToGroup(int n) { CopyToGroup(n, StoreGain(m_nGain)); }

void COutputDlg::CopyBandBypassToGroup(int n)
{
    const BOOL v = m_bBypass;
    CopyToGroup(n, [v](CFilter& f) { f.SetBypass(v); });  // an unchanged bypass stamps nothing
}

void COutputDlg::CopyBandToGroup(int n)
{
    const auto freq = StoreFreq(m_nFreq, false);
    const auto q = StoreQ(m_nQ);
    const auto gain = StoreGain(m_nGain);
    CopyToGroup(n, [&](CFilter& f) {
        freq(f);
        q(f);
        gain(f);
    });
    m_graph.DrawGraph(-1);
}

void COutputDlg::CopyHpfClassToGroup() { CopyToGroup(kHighPass, StoreClass(m_nHpfClass)); }

void COutputDlg::CopyHpfSlopeToGroup() { CopyToGroup(kHighPass, StoreSlope(m_nHpfSlope)); }

void COutputDlg::CopyHpfFreqToGroup(BOOL bTyped) { CopyToGroup(kHighPass, StoreFreq(m_nHpfFreq, bTyped)); }

void COutputDlg::CopyLpfClassToGroup() { CopyToGroup(kLowPass, StoreClass(m_nLpfClass)); }

void COutputDlg::CopyLpfSlopeToGroup() { CopyToGroup(kLowPass, StoreSlope(m_nLpfSlope)); }

void COutputDlg::CopyLpfFreqToGroup(BOOL bTyped) { CopyToGroup(kLowPass, StoreFreq(m_nLpfFreq, bTyped)); }

// ---- bands ----

void COutputDlg::BandEditTail(int n, int nWhich)
{
    m_graph.DrawGraph(n);
    HighlightBandLabel(n, TRUE);
    FocusBandEdit(n, nWhich, TRUE);
    MarkEdited();
}

void COutputDlg::MarkEdited()
{
    if (g_nCurOutput >= 0 && g_nCurOutput < OUTPUT_STRIPS)
        g_nLinkMark[g_nCurOutput] = 1;
}

void COutputDlg::OnBandFreq(int n)
{
    if (!CurrentChannel() || !(m_pFilter = m_pOutData->GetFilter(n)))
        return;
    // Compared with what the field shows: a device value outside the range shows clamped, and a
    // click in the field must not store the clamped value over it.
    m_nFreq = m_spinBandFreq[n].GetPos();
    if (m_spinBandFreq[n].ShownValueOf(m_pFilter->GetFreq()) != m_nFreq) {
        m_pFilter->SetFreqAtOnce(m_nFreq);
        CopyBandFreqToGroup(n);
    }
    BandEditTail(n, 0);
}

void COutputDlg::OnBandQ(int n)
{
    if (!CurrentChannel() || !(m_pFilter = m_pOutData->GetFilter(n)))
        return;
    m_nQ = m_spinBandQ[n].GetPos();
    if (m_spinBandQ[n].ShownValueOf(m_pFilter->GetBandwidthIndex()) != m_nQ) {
        m_pFilter->SetBandwidthIndex(m_nQ);
        CopyBandQToGroup(n);
    }
    BandEditTail(n, 1);
}

void COutputDlg::StoreBandGain(int n)
{
    if (m_spinBandGain[n].ShownValueOf(m_pFilter->GetGainIndex()) == m_nGain)
        return;
    m_pFilter->SetGainIndex(m_nGain);
    SetBandBypassLook(m_pFilter->IsBypassed(), n);
    CopyBandGainToGroup(n);
    UpdateAllBypassButton();
}

void COutputDlg::OnBandGain(int n)
{
    if (!CurrentChannel() || !(m_pFilter = m_pOutData->GetFilter(n)))
        return;
    m_nGain = m_spinBandGain[n].GetPos();
    m_sliderBandGain[n].SetValue(m_nGain);
    StoreBandGain(n);
    BandEditTail(n, 2);
}

void COutputDlg::OnBandSlider(int n)
{
    if (!CurrentChannel() || !(m_pFilter = m_pOutData->GetFilter(n)))
        return;
    m_nGain = m_sliderBandGain[n].GetValue();
    m_spinBandGain[n].SetPos(m_nGain);
    StoreBandGain(n);
    BandEditTail(n, 2);
}

void COutputDlg::OnBandBypass(int n)
{
    if (!CurrentChannel() || !(m_pFilter = m_pOutData->GetFilter(n)))
        return;
    m_pFilter->SetBypass(!m_btnBypass[n].GetCheck());
    m_bBypass = m_pFilter->IsBypassed();
    if (m_bBypass) {
        SetBandBypassLook(TRUE, n);
    } else {
        ShowBandGain(n, m_pFilter->GetGainIndex());
        m_btnBypass[n].SetCheck(FALSE);
    }
    CopyBandBypassToGroup(n);
    UpdateAllBypassButton();
    BandEditTail(n, 2);
    if (m_pFocusEdit)
        m_pFocusEdit->SetFocus();
}

LRESULT COutputDlg::OnSliderMessage(WPARAM wParam, BOOL bMoved)
{
    const UINT id = UINT(wParam);
    if (id == IDC_PAGE_GAIN_SLIDER)
        return OnGainSliderMessage(bMoved);
    if (IsBandId(id, IDC_BAND_SLIDER)) {
        OnBandSlider(int(id - IDC_BAND_SLIDER));
        if (bMoved && m_pFocusEdit)
            m_pFocusEdit->SetFocus();
    }
    MarkEdited();
    return 1;
}

void COutputDlg::UpdateAllBypassButton()
{
    if (!CurrentChannel())
        return;
    m_bAllBypass = m_pOutData->IsAllBypass();
    if (g_pPageHost)
        g_pPageHost->SetAllBypassCheck(m_bAllBypass);
}

// ---- crossovers ----

void COutputDlg::OnCrossoverClass(bool bHigh)
{
    CFilter* f = bHigh ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
    int& cls = bHigh ? m_nHpfClass : m_nLpfClass;
    cls = (bHigh ? m_btnHpfClass : m_btnLpfClass).GetCurSel();
    if (f && cls >= 0 && f->GetFilterClass() != cls) {
        f->SetFilterClass(cls, TRUE);
        bHigh ? CopyHpfClassToGroup() : CopyLpfClassToGroup();
    }
    m_graph.DrawGraph(bHigh ? kHighPass : kLowPass);
    MarkEdited();
}

void COutputDlg::OnCrossoverSlope(bool bHigh)
{
    CFilter* f = bHigh ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
    CComBoxBtn& classBtn = bHigh ? m_btnHpfClass : m_btnLpfClass;
    int& slope = bHigh ? m_nHpfSlope : m_nLpfSlope;
    slope = (bHigh ? m_btnHpfSlope : m_btnLpfSlope).GetCurSel();
    if (f && slope >= 0 && f->GetSlope() != slope) {
        f->SetSlope(slope, TRUE);
        // 6 dB/Oct has no class to choose.
        EnableDropButton(slope != 0, &classBtn);
        int& cls = bHigh ? m_nHpfClass : m_nLpfClass;
        cls = std::clamp(f->GetFilterClass(), 0, 2);
        classBtn.SetCurSel(cls);
        bHigh ? CopyHpfSlopeToGroup() : CopyLpfSlopeToGroup();
    }
    m_graph.DrawGraph(bHigh ? kHighPass : kLowPass);
    MarkEdited();
}

void COutputDlg::OnHpfClassSel() { if (CurrentChannel()) OnCrossoverClass(true); }
void COutputDlg::OnHpfSlopeSel() { if (CurrentChannel()) OnCrossoverSlope(true); }
void COutputDlg::OnLpfClassSel() { if (CurrentChannel()) OnCrossoverClass(false); }
void COutputDlg::OnLpfSlopeSel() { if (CurrentChannel()) OnCrossoverSlope(false); }

void COutputDlg::ApplyDelayUnit()
{
    const int type = std::clamp(g_nDelayUnit, 1, 3) - 1;
    // The unit may have been chosen on the level and delay page: the list shows it too.
    if (m_btnDelayUnit.GetSafeHwnd() && m_btnDelayUnit.GetCurSel() != type)
        m_btnDelayUnit.SetCurSel(type);
    for (CNumEdit& e : m_editPosDelay)
        if (e.GetSafeHwnd())
            e.SetType(type, "");
}

LRESULT COutputDlg::OnDropListSelect(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case 1014: OnHpfClassSel(); break;
    case 1015: OnHpfSlopeSel(); break;
    case 1016: OnLpfClassSel(); break;
    case 1017: OnLpfSlopeSel(); break;
    case IDC_DELAY_UNIT:
        g_nDelayUnit = std::clamp(m_btnDelayUnit.GetCurSel(), 0, 2) + 1;
        ApplyDelayUnit();
        break;
    default: break;
    }
    HighlightBandLabel(-1, FALSE);
    return 0;
}

void COutputDlg::OnCrossoverFreq(bool bHigh)
{
    if (!CurrentChannel())
        return;
    CFilter* f = bHigh ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
    CFilter* other = bHigh ? m_pOutData->GetLowPass() : m_pOutData->GetHighPass();
    CNumSpin& spin = bHigh ? m_spinHpfFreq : m_spinLpfFreq;
    int& freq = bHigh ? m_nHpfFreq : m_nLpfFreq;
    m_pFilter = f;
    freq = spin.GetPos();
    if (f && other && f->GetFreq() != freq) {
        // The high-pass never rises above the low-pass on the channel edited: a typed frequency
        // past the other filter never gets here (its field refuses it, CrossoverHint), and an
        // arrow's step stops at the other filter.
        const int limit = other->GetFreq();
        if ((bHigh && freq > limit) || (!bHigh && freq < limit)) {
            freq = limit;
            spin.ShowPos(freq);
        }
    }
    // Compared after the clamp: an arrow held against the other filter sends nothing.
    if (f && f->GetFreq() != freq) {
        // Typed or stepped in the field: the device takes this frequency in one frame.
        f->SetFreqAtOnce(freq);
        UpdateSliderThumbs();
        bHigh ? CopyHpfFreqToGroup(TRUE) : CopyLpfFreqToGroup(TRUE);
    }
    m_graph.DrawGraph(bHigh ? kHighPass : kLowPass);
    HighlightBandLabel(-1, FALSE);
    MarkEdited();
}

CString COutputDlg::CrossoverHint(bool bHigh, int nHz)
{
    if (!CurrentChannel())
        return CString();
    CFilter* f = bHigh ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
    CFilter* other = bHigh ? m_pOutData->GetLowPass() : m_pOutData->GetHighPass();
    // The frequency the filter holds is taken back as it is, wherever the other one stands.
    if (!f || !other || f->GetFreq() == nHz)
        return CString();
    const int limit = other->GetFreq();
    if ((bHigh && nHz <= limit) || (!bHigh && nHz >= limit))
        return CString();
    const CString hz = " (" + std::to_string(limit) + "Hz)";
    if (bHigh)
        return (g_bChinese ? "高通频率不能高于低通频率" : "High-pass cannot be above the low-pass") + hz;
    return (g_bChinese ? "低通频率不能低于高通频率" : "Low-pass cannot be below the high-pass") + hz;
}

void COutputDlg::OnHpfFreq() { OnCrossoverFreq(true); }
void COutputDlg::OnLpfFreq() { OnCrossoverFreq(false); }

// ---- command routing ----

BOOL COutputDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The fields' own notices (EN_CHANGE and the like) are theirs; the value notice (code 0),
    // the spins' steps and the button clicks are edits.
    if (HIWORD(wParam) != 0)
        return CDialog::OnCommand(wParam, lParam);
    if (OnPageButton(id) || OnHiddenControl(id))
        return TRUE;
    if (IsBandId(id, IDC_BAND_BYPASS)) {
        OnBandBypass(int(id - IDC_BAND_BYPASS));
        return TRUE;
    }
    const struct {
        UINT edit, spin;
        void (COutputDlg::*handler)(int);
    } bands[3] = {{IDC_BAND_FREQ_EDIT, IDC_BAND_FREQ_SPIN, &COutputDlg::OnBandFreq},
                  {IDC_BAND_Q_EDIT, IDC_BAND_Q_SPIN, &COutputDlg::OnBandQ},
                  {IDC_BAND_GAIN_EDIT, IDC_BAND_GAIN_SPIN, &COutputDlg::OnBandGain}};
    for (const auto& b : bands) {
        if (IsBandId(id, b.edit) || IsBandId(id, b.spin)) {
            (this->*b.handler)(int(IsBandId(id, b.spin) ? id - b.spin : id - b.edit));
            return TRUE;
        }
    }
    if (id == IDC_HPF_FREQ_EDIT || id == IDC_HPF_FREQ_SPIN) {
        OnHpfFreq();
        return TRUE;
    }
    if (id == IDC_LPF_FREQ_EDIT || id == IDC_LPF_FREQ_SPIN) {
        OnLpfFreq();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
