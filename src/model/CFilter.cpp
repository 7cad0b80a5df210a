// CFilter: values, encodings, change stamp, reference stepping and texts.
#include "CFilter.h"

#include "Convert.h"
#include "Globals.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Formats one double through a printf pattern into a 64-byte buffer; snprintf cuts off anything
// longer instead of overrunning it.
CString Format(const char* pFormat, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pFormat, v);
    return buf;
}

CString FormatInt(const char* pFormat, int v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pFormat, v);
    return buf;
}

// The split point for shelves: ApplyShelfLimit keeps a low shelf at or below 2000 Hz and a high
// shelf at or above it.
constexpr int kShelfSplitHz = 2000;

}  // namespace

CFilter::CFilter() = default;

// ---- frequency and reference ----

void CFilter::SetFreq(int nHz, BOOL bFromUser)
{
    // The lock covers the whole edit, so the scanner never sees a new frequency with an old
    // reference or stamp.
    const CModelEdit edit;
    // A device block or builder sets both values at once, so no octave walk is left to send.
    if (!bFromUser) {
        m_nFreq = nHz;
        m_nRefFreq = nHz;
    } else if (m_nCurveMode == 1) {
        m_nFreq = nHz;
        if (!g_bOnline)
            m_nRefFreq = nHz;
        // Guards the integer division below against a zero reference.
        if (m_nRefFreq == 0)
            m_nRefFreq = 20;
        // Within an octave of the reference the device may follow at once; a larger move is
        // left to SetModified, one octave per frame.
        if ((m_nFreq >= m_nRefFreq && m_nFreq / m_nRefFreq < 2) ||
            (m_nFreq < m_nRefFreq && double(m_nFreq) / m_nRefFreq >= 0.5))
            m_nRefFreq = m_nFreq;
    } else {
        // Crossover mode: only an upward move within an octave follows at once; every downward
        // move walks. The linked slider's update goes to AfterModelEdit with the slider pointer
        // and hertz captured by value.
        m_nFreq = nHz;
        if (ILinkedSlider* slider = m_pLinkedCtrl)
            AfterModelEdit([slider, nHz] { slider->SetFreqValue(nHz); });
        if (m_nRefFreq == 0)
            m_nRefFreq = 20;
        if (m_nFreq >= m_nRefFreq && m_nFreq / m_nRefFreq < 2)
            m_nRefFreq = m_nFreq;
        // Offline nothing is walked, so the reference always equals the frequency.
        if (!g_bOnline)
            m_nRefFreq = m_nFreq;
    }
    PlaceHandles();
    CalcResponse();
    // The stamp is g_bOnline itself, so an offline edit leaves the stamp 0.
    if (bFromUser)
        m_nModified = g_bOnline;
}

void CFilter::SetFreqAtOnce(int nHz)
{
    // One lock for both: the scanner never packs the walk's first step in between.
    const CModelEdit edit;
    SetFreq(nHz, TRUE);
    // Overrides whatever SetFreq left in the reference. The stamp SetFreq set stays, so the next
    // frame carries the frequency itself.
    m_nRefFreq = m_nFreq;
}

void CFilter::SetModified(int nValue)
{
    const CModelEdit edit;
    // No walk is pending, so the stamp simply takes nValue.
    if (m_nFreq == m_nRefFreq) {
        m_nModified = nValue;
        return;
    }
    if (m_nRefFreq <= 0 || m_nFreq <= 0) {
        // No octave walk from or to a frequency that is not positive: settle in one frame.
        m_nRefFreq = m_nFreq;
    } else if (m_nFreq / m_nRefFreq >= 2) {
        m_nRefFreq *= 2;
    } else if (double(m_nFreq) / m_nRefFreq <= 0.5) {
        m_nRefFreq /= 2;
    } else {
        m_nRefFreq = m_nFreq;
    }
    // The frame packed now carries the reference; once that is the frequency itself there is
    // nothing left to send, so the last step is not sent a second time.
    m_nModified = m_nRefFreq == m_nFreq ? nValue : 1;
}

// ---- gain, bandwidth, kind ----

void CFilter::SetGainIndex(int n)
{
    const CModelEdit edit;
    // Index 0..400 maps to -20..+20 dB; for example, 215 gives +1.5 dB.
    m_dGain = n * 0.1 - 20;
    // The test is exact. Only a gain of exactly 0.0 bypasses, and that leaves the mute flag as it
    // was.
    if (m_dGain != 0.0) {
        m_bBypass = 0;
        m_bMute = 0;
    } else {
        m_bBypass = 1;
    }
    // Only band mode has a handle label to move; crossovers skip it.
    if (m_nCurveMode == 1)
        CalcHandleAndLabelRects();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetGain(double dDb)
{
    const CModelEdit edit;
    m_dGain = dDb;
    if (m_nCurveMode == 1)
        CalcHandleAndLabelRects();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetBandwidthIndex(int n)
{
    const CModelEdit edit;
    // 0.01-octave steps from 0.05; the default 0.57 octave is index 52.
    m_dBandwidth = 0.05 + 0.01 * n;
    if (m_nCurveMode == 1)
        CalcBandwidthHandles();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetBandwidthIndexDrag(int n)
{
    const CModelEdit edit;
    m_dBandwidth = 0.05 + 0.01 * n;
    if (m_nCurveMode == 1)
        CalcBandwidthHandlesAlt();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetBandwidth(double dOct)
{
    const CModelEdit edit;
    // No rounding to the grid here; GetBandwidthIndex rounds when the value is packed.
    m_dBandwidth = dOct;
    if (m_nCurveMode == 1)
        CalcBandwidthHandles();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetSlope(int nSlope, BOOL bStamp)
{
    const CModelEdit edit;
    m_nSlope = nSlope;
    CalcResponse();
    if (bStamp)
        m_nModified = g_bOnline;
}

void CFilter::SetFilterClass(int nClass, BOOL bStamp)
{
    const CModelEdit edit;
    m_nClass = nClass;
    CalcResponse();
    if (bStamp)
        m_nModified = g_bOnline;
}

// 20000 Hz is the low-pass "off" reference. The frequency is untouched, so the scanner walks down
// from 20000: for a frequency of 1000, the steps are 10000, 5000, 2500, 1250 and then 1000.
void CFilter::SetType(int nType)
{
    const CModelEdit edit;
    m_nType = nType;
    if (nType == FILTER_LOW_PASS)
        m_nRefFreq = 20000;
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::ApplyShelfLimit()
{
    // Moves only the frequency, not the reference. It takes no lock of its own because every
    // caller already holds one.
    if (m_nType == FILTER_LOW_SHELF && m_nFreq > kShelfSplitHz)
        m_nFreq = kShelfSplitHz;
    else if (m_nType == FILTER_HIGH_SHELF && m_nFreq < kShelfSplitHz)
        m_nFreq = kShelfSplitHz;
}

void CFilter::SetShelfType(int nSelector)
{
    const CModelEdit edit;
    // The selector codes match GetEqKindCode, so feeding that code back in restores the kind and
    // slope. PEQ (case 0) keeps its slope.
    switch (nSelector) {
    case 0: m_nType = FILTER_PEQ; break;
    case 1: m_nType = FILTER_LOW_SHELF; m_nSlope = 0; break;
    case 2: m_nType = FILTER_LOW_SHELF; m_nSlope = 1; break;
    case 3: m_nType = FILTER_HIGH_SHELF; m_nSlope = 0; break;
    case 4: m_nType = FILTER_HIGH_SHELF; m_nSlope = 1; break;
    default: return;  // no such choice in the selector: nothing changes
    }
    // The shelf limit is applied first, so the handle is placed at the limited frequency.
    ApplyShelfLimit();
    CalcHandleAndLabelRects();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetLowShelf(int nSlope)
{
    const CModelEdit edit;
    m_nType = FILTER_LOW_SHELF;
    m_nSlope = nSlope;
    ApplyShelfLimit();
    CalcHandleAndLabelRects();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetHighShelf(int nSlope)
{
    const CModelEdit edit;
    m_nType = FILTER_HIGH_SHELF;
    m_nSlope = nSlope;
    ApplyShelfLimit();
    CalcHandleAndLabelRects();
    CalcResponse();
    m_nModified = g_bOnline;
}

// ---- bypass and mute ----

void CFilter::SetBypass(BOOL bOn)
{
    const CModelEdit edit;
    // Normalised so that comparing it with the stored flag works for any nonzero argument.
    bOn = bOn ? 1 : 0;
    // From mute, any call first clears the mute. A band at 0 dB then returns at once, still
    // bypassed and unstamped.
    if (m_bMute) {
        m_bMute = 0;
        if (m_dGain == 0.0)
            return;
    } else if (m_bBypass == bOn || m_dGain == 0.0) {
        return;
    }
    m_bBypass = bOn;
    if (!bOn)
        m_bMute = 0;
    PlaceHandles();
    CalcResponse();
    m_nModified = g_bOnline;
}

void CFilter::SetMute(BOOL bOn)
{
    const CModelEdit edit;
    if (bOn) {
        // Calls must pair: a second "on" call saves the already-set flag, and the later "off" call
        // then restores it as still muted.
        m_bSavedMute = m_bMute;
        m_bMute = bOn;
    } else {
        m_bMute = m_bSavedMute;
    }
    // A bypassed band skips the handle and response update. SetMute never sets a stamp.
    if (m_bBypass)
        return;
    PlaceHandles();
    CalcResponse();
}

void CFilter::ResetBand(int nHz)
{
    const CModelEdit edit;
    m_nFreq = nHz;
    // The reference equals the frequency and nothing is stamped, so the reset leaves no frame
    // pending.
    m_nRefFreq = nHz;
    m_dBandwidth = 0.57;
    m_dGain = 0.0;
    m_bBypass = 1;
    CalcBandwidthHandles();
    CalcHandleAndLabelRects();
    CalcResponse();
}

void CFilter::SetFreqLock(BOOL bLock)
{
    const CModelEdit edit;
    m_bFreqLock = bLock;
    CalcHandleAndLabelRects();
}

void CFilter::CopyFrom(const CFilter& other)
{
    const CModelEdit edit;
    m_nType = other.m_nType;
    m_nFreq = other.m_nFreq;
    // The copy takes the other filter's frequency, not its reference. Curve mode, slot, band
    // index, lock and linked slider are not copied.
    m_nRefFreq = other.m_nFreq;
    m_dGain = other.m_dGain;
    m_bBypass = other.m_bBypass;
    m_bMute = other.m_bMute;
    m_dBandwidth = other.m_dBandwidth;
    m_nClass = other.m_nClass;
    m_nSlope = other.m_nSlope;
    PlaceHandles();
    CalcResponse();
}

// ---- encodings ----

int CFilter::GetShownFreq() const
{
    return std::clamp(m_nFreq, FILTER_SHOWN_MIN_HZ, FILTER_SHOWN_MAX_HZ);
}

double CFilter::GetShownGain() const
{
    return std::clamp(m_dGain, -FILTER_SHOWN_MAX_GAIN, FILTER_SHOWN_MAX_GAIN);
}

int CFilter::GetGainIndex() const
{
    // A bypassed or muted band packs as index 200, the 0 dB point, whatever gain it holds.
    if (IsBypassed())
        return 200;
    // Rounded half up on both sides of zero, so any index read from the device packs back
    // to itself.
    return TruncToInt(std::floor((m_dGain + 20) * 100 / 10 + 0.5));
}

int CFilter::GetBandwidthIndex() const
{
    // The device's bias is 0.05, not 0.5: 0.5749 octave is index 52, 0.5796 index 53.
    return TruncToInt(std::floor((m_dBandwidth - 0.05) / 0.01 + 0.05));
}

int CFilter::GetEqKindCode() const
{
    if (m_nType == FILTER_LOW_SHELF)
        return 1 + m_nSlope;
    if (m_nType == FILTER_HIGH_SHELF)
        return 3 + m_nSlope;
    // PEQ, and any kind that is neither shelf, gives 0.
    return 0;
}

// ---- texts ----

CString CFilter::GetFreqText() const
{
    return FormatInt("%dHz", m_nFreq);
}

CString CFilter::GetGainText() const
{
    // A bypassed band shows 0.0dB so that its text agrees with its packed index.
    return IsBypassed() ? CString("0.0dB") : Format("%0.1fdB", m_dGain);
}

CString CFilter::GetBandwidthText() const
{
    return Format("%0.2fOct", m_dBandwidth);
}

CString CFilter::GetQText() const
{
    // Q is taken from the rounded index, so the text shows the device's step rather than the raw
    // octaves. Values above 10 get two decimals.
    const double q = BandwidthIndexToQ(GetBandwidthIndex());
    return Format(q > 10 ? "%0.2f" : "%0.3f", q);
}

CString CFilter::GetClassText() const
{
    static const char* const kEnglish[] = {"Link_Ril", "Butter_W", "Bessel"};
    static const char* const kChinese[] = {"宁克-锐", "巴特沃斯", "贝塞尔"};
    // An output crossover at 6 dB/Oct has no class: its page greys the class out and shows none.
    if (IsSixDbCrossover())
        return g_bChinese ? "空" : "NULL";
    // Class codes outside 0..2, for example ones read from the device, give no text instead of
    // indexing past the tables.
    if (m_nClass < 0 || m_nClass > 2)
        return CString();
    return g_bChinese ? kChinese[m_nClass] : kEnglish[m_nClass];
}

CString CFilter::GetShelfSlopeText() const
{
    if (m_nSlope == 0)
        return "6dB/Oct";
    if (m_nSlope == 1)
        return "12dB/Oct";
    return CString();
}

CString CFilter::GetCrossoverSlopeText() const
{
    // The output page's slope list: 6 to 48 dB/Oct, then OFF.
    static const char* const kSlopes[] = {"6dB/Oct",  "12dB/Oct", "18dB/Oct", "24dB/Oct",
                                          "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct"};
    if (m_nInputXoverMode == 0) {
        if (m_nSlope >= 0 && m_nSlope <= 7)
            return kSlopes[m_nSlope];
        if (m_nSlope == FILTER_SLOPE_OFF)
            return OffText();
        return CString();
    }
    // The input sets name only slopes 1 and 2, as 12 and 24 dB/Oct; any other slope or mode gives
    // an empty text.
    if (m_nInputXoverMode == 1) {
        if (m_nSlope == 1)
            return "12dB/Oct";
        if (m_nSlope == 2)
            return "24dB/Oct";
    }
    return CString();
}

CString CFilter::GetTypeText() const
{
    static const char* const kEnglish[] = {"PEQ", "Lo_Shf", "Hi_Shf"};
    static const char* const kChinese[] = {"参量均衡", "低架", "高架"};
    // Kind codes outside 0..2, crossovers included, give an empty text.
    if (m_nType < 0 || m_nType > 2)
        return CString();
    return g_bChinese ? kChinese[m_nType] : kEnglish[m_nType];
}
