// CKTV_OutData: setters, link copies, speaker-type crossover presets, bands, curve, copies.
#include "CKTV_OutData.h"

#include "Convert.h"
#include "ChannelBands.h"
#include "Globals.h"
#include "RecordFields.h"
#include "SceneImage.h"
#include "SpeakerTypes.h"

#include <algorithm>
#include <cstring>

// Filled by CKTV_Data::InitLinkTable; ForEachLinked copies only for an object that sits at its own
// channel's entry here.
CKTV_OutData* g_pOutChannel[10] = {};

namespace {

// Crossover preset of a speaker type: high-pass and low-pass Hz, class and slope, and the
// high-pass drag rule (slot index).
struct CrossoverPreset {
    int nHpHz, nHpClass, nHpSlope;
    int nLpHz, nLpClass, nLpSlope;
    // Slot index given to the high-pass filter before its frequency is set: 11 in the tweeter
    // preset, 12 in every other preset.
    int nHpSlot;
};

// For example, full range sets the high-pass to 20 Hz and the low-pass to 20000 Hz, both with
// class 0 and slope 3.
constexpr CrossoverPreset kFullRange = {20, 0, 3, 20000, 0, 3, 12};
constexpr CrossoverPreset kTweeter = {2200, 2, 7, 20000, 2, 7, 11};
constexpr CrossoverPreset kMidrange = {600, 2, 7, 1500, 2, 7, 12};
constexpr CrossoverPreset kWoofer = {20, 2, 7, 500, 2, 7, 12};
constexpr CrossoverPreset kMidTweeter = {600, 2, 7, 20000, 2, 7, 12};
constexpr CrossoverPreset kMidWoofer = {20, 2, 7, 1600, 2, 7, 12};
constexpr CrossoverPreset kSubwoofer = {20, 0, 3, 150, 0, 3, 12};

// Indexed by speaker type 0..24.
const CrossoverPreset* const kPresetOfType[SPEAKER_TYPE_COUNT] = {
    &kFullRange, &kTweeter, &kMidrange, &kWoofer, &kMidTweeter, &kMidWoofer,  // 0..5
    &kFullRange, &kTweeter, &kMidrange, &kWoofer, &kMidTweeter, &kMidWoofer,  // 6..11
    &kFullRange, &kTweeter, &kWoofer, &kFullRange,                             // 12..15
    &kTweeter,   &kWoofer,  &kFullRange,                                       // 16..18
    &kTweeter,   &kWoofer,  &kFullRange,                                       // 19..21
    &kSubwoofer, &kSubwoofer, &kSubwoofer,                                     // 22..24
};

// Chooses slot 11 over 12 in SetSpeakerTypeKeepFilters.
bool IsTweeterType(int nType)
{
    return nType == SPK_FL_TWEETER || nType == SPK_FR_TWEETER || nType == SPK_RL_TWEETER ||
           nType == SPK_RR_TWEETER || nType == SPK_C_TWEETER;
}

}  // namespace

CKTV_OutData::CKTV_OutData()
{
    // Bands 0..30 plus the two crossovers, which carry band index OUT_REC_FILTERS. The high-pass
    // starts at slot 10 and 20 Hz, the low-pass at 20000 Hz.
    BuildEq(30, OUT_REC_FILTERS, 10, 20, 20000);
}

// ---- link copies ----

template <class F>
void CKTV_OutData::ForEachLinked(F f) const
{
    // A channel index outside the table, or an object that is not the registered output for its
    // index, copies nothing.
    if (m_nChannel < 0 || m_nChannel >= LINK_CHANNELS || g_pOutChannel[m_nChannel] != this)
        return;
    for (int i = 0; i < LINK_CHANNELS; ++i) {
        CKTV_OutData* other = g_pOutChannel[i];
        // Skips empty entries and this channel itself; IsLinkedOutput decides whether output i
        // shares a group with this one.
        if (other && other != this && IsLinkedOutput(i, m_nChannel))
            f(*other);
    }
}

void CKTV_OutData::CopyLevelToLinked()
{
    ForEachLinked([this](CKTV_OutData& o) {
        // All six level values are handed over, but SetLinkedLevel keeps only the gain and the EQ
        // mode.
        o.SetLinkedLevel(m_byOn, m_byPolarity, m_nGain, m_nDelay, m_byEqMode, m_bySpeakerType);
    });
}

void CKTV_OutData::CopyLimitToLinked()
{
    ForEachLinked([this](CKTV_OutData& o) { o.SetLinkedLimit(m_nLimitThreshold, m_nLimitAttack, m_nLimitRelease); });
}

void CKTV_OutData::CopyCompToLinked()
{
    ForEachLinked([this](CKTV_OutData& o) { o.SetLinkedComp(m_byComp); });
}

void CKTV_OutData::CopyInputToLinked()
{
    ForEachLinked([this](CKTV_OutData& o) { o.SetLinkedInput(m_byInLeft, m_byInRight, m_byIn5); });
}

// The link copies mark a record only when they change it: an edit of the partner that this
// output does not take (its polarity, say) must not send this output's record again.
void CKTV_OutData::SetLinkedLevel(int, int, short nGain, short, BYTE byEqMode, int)
{
    const CModelEdit edit;
    // For example, this output at gain 300 unmuted receiving gain 0 counts as changed (the value
    // and the mute both differ). The same gain, mute state and mode counts as unchanged and stamps
    // nothing.
    const bool changed = nGain != m_nGain || (nGain == 0) != (m_bGainMute != 0) || byEqMode != m_byEqMode;
    m_nGain = nGain;
    m_bGainMute = nGain == 0;
    if (byEqMode != m_byEqMode) {
        m_byEqMode = byEqMode;
        // The band frequencies are re-locked only when the mode actually changes.
        ApplyFreqLock();
    }
    if (changed)
        m_nLevelModified = g_bOnline;
}

void CKTV_OutData::SetLinkedLimit(short nThreshold, short nAttack, short nRelease)
{
    const CModelEdit edit;
    const bool changed = nThreshold != m_nLimitThreshold || nAttack != m_nLimitAttack || nRelease != m_nLimitRelease;
    m_nLimitThreshold = nThreshold;
    m_nLimitAttack = nAttack;
    m_nLimitRelease = nRelease;
    if (changed)
        m_nLimitModified = g_bOnline;
}

// The compressor travels in no record of the device: nothing is marked.
void CKTV_OutData::SetLinkedComp(const BYTE* pComp)
{
    const CModelEdit edit;
    // All eight compressor bytes are copied, the unused bytes 6..7 included.
    std::memcpy(m_byComp, pComp, sizeof m_byComp);
}

void CKTV_OutData::SetLinkedInput(BYTE byLeft, BYTE byRight, BYTE byIn5)
{
    const CModelEdit edit;
    m_byInLeft = byLeft;
    m_byInRight = byRight;
    m_byIn5 = byIn5;
    // Unlike the level and limiter copies, this stamps even when nothing changed.
    m_nInputModified = g_bOnline;
}

// ---- level ----

void CKTV_OutData::SetGain(short nStep)
{
    const CModelEdit edit;
    m_nGain = nStep;
    // A step of 0 also mutes, and GetGain then reports 0. The linked outputs are updated before
    // this channel stamps its own level record.
    m_bGainMute = nStep == 0;
    CopyLevelToLinked();
    m_nLevelModified = g_bOnline;
}

void CKTV_OutData::SetGainMute(BOOL bMute)
{
    const CModelEdit edit;
    // Only the flag changes and nothing is copied to linked outputs. The stored gain stays, so
    // GetGain returns it again after an unmute.
    m_bGainMute = bMute;
    m_nLevelModified = g_bOnline;
}

void CKTV_OutData::SetDelay(short nStep)
{
    const CModelEdit edit;
    m_nDelay = nStep;
    m_nLevelModified = g_bOnline;
}

void CKTV_OutData::SetOn(int nOn)
{
    const CModelEdit edit;
    m_byOn = BYTE(nOn);
    m_nLevelModified = g_bOnline;
}

void CKTV_OutData::SetPolarity(int nPolarity)
{
    const CModelEdit edit;
    // The copy reaches linked outputs, but they ignore polarity; because their gain and mode are
    // unchanged, they stamp nothing.
    m_byPolarity = BYTE(nPolarity);
    CopyLevelToLinked();
    m_nLevelModified = g_bOnline;
}

void CKTV_OutData::ApplyFreqLock() { LockBandFrequencies(m_Eq, m_byEqMode); }

void CKTV_OutData::SetEqMode(BYTE byMode)
{
    const CModelEdit edit;
    m_byEqMode = byMode;
    // Locking runs before the copy, and each linked output locks its own bands when its mode
    // changes.
    ApplyFreqLock();
    CopyLevelToLinked();
    m_nLevelModified = g_bOnline;
}

void CKTV_OutData::SetFiltersForType(int nType)
{
    const CModelEdit edit;
    CFilter* hp = GetHighPass();
    CFilter* lp = GetLowPass();
    // Types come from device blocks too: only 0..24 have a preset.
    if (!IsValidSpeakerType(nType) || !hp || !lp)
        return;
    // The index is safe here because IsValidSpeakerType has passed. For example, type 2 (midrange)
    // gives a high-pass at 600 Hz and a low-pass at 1500 Hz, class 2 slope 7 each, with slot 12.
    // Types 22..24 give 20 Hz and 150 Hz, class 0 slope 3.
    const CrossoverPreset& p = *kPresetOfType[nType];
    hp->SetSlotIndex(p.nHpSlot);
    hp->SetFreq(p.nHpHz, 1);
    hp->SetFilterClass(p.nHpClass, 1);
    hp->SetSlope(p.nHpSlope, 1);
    lp->SetFreq(p.nLpHz, 1);
    lp->SetFilterClass(p.nLpClass, 1);
    lp->SetSlope(p.nLpSlope, 1);
}

void CKTV_OutData::SetSpeakerType(int nType)
{
    const CModelEdit edit;
    m_bySpeakerType = BYTE(nType);
    // No level stamp and no link copy here; only the filter setters called with 1 can mark
    // anything.
    SetFiltersForType(nType);
}

void CKTV_OutData::SetSpeakerTypeKeepFilters(int nType)
{
    const CModelEdit edit;
    m_bySpeakerType = BYTE(nType);
    // The frequencies stay untouched; only the slot follows the type, 11 for a tweeter type and 12
    // otherwise.
    if (CFilter* hp = GetHighPass())
        hp->SetSlotIndex(IsTweeterType(nType) ? 11 : 12);
}

void CKTV_OutData::SetSpeakerTypeWithFilters(int nType, const BYTE* pFiltersRecord)
{
    const CModelEdit edit;
    m_bySpeakerType = BYTE(nType);
    // With a null record, only the type is stored.
    if (!pFiltersRecord)
        return;
    CFilter* filters[2] = {GetHighPass(), GetLowPass()};
    for (int k = 0; k < 2; ++k) {
        if (!filters[k])
            continue;
        // Each filter takes four bytes: the frequency word at 0..1, the class at 2 and the slope
        // at 3. The high-pass comes from bytes 0..3 and the low-pass from 4..7.
        const BYTE* q = pFiltersRecord + 4 * k;
        filters[k]->SetFreq(GetRecordWord(q), 1);
        filters[k]->SetFilterClass(q[2], 1);
        filters[k]->SetSlope(q[3], 1);
    }
}

void CKTV_OutData::SetSpeakerTypeMarked(int nType)
{
    const CModelEdit edit;
    m_bySpeakerType = BYTE(nType);
    // The stamp is set to 1 whatever g_bOnline holds, so the level record goes out even after an
    // edit made while loading.
    m_nLevelModified = 1;
}

// ---- limiter and compressor ----

void CKTV_OutData::SetLimitThreshold(short nStep)
{
    const CModelEdit edit;
    // An unchanged value returns at once: no link copy and no stamp.
    if (nStep == m_nLimitThreshold)
        return;
    m_nLimitThreshold = nStep;
    CopyLimitToLinked();
    m_nLimitModified = g_bOnline;
}

void CKTV_OutData::SetLimitAttack(short nStep)
{
    const CModelEdit edit;
    if (nStep == m_nLimitAttack)
        return;
    m_nLimitAttack = nStep;
    CopyLimitToLinked();
    m_nLimitModified = g_bOnline;
}

void CKTV_OutData::SetLimitRelease(short nStep)
{
    const CModelEdit edit;
    if (nStep == m_nLimitRelease)
        return;
    m_nLimitRelease = nStep;
    CopyLimitToLinked();
    m_nLimitModified = g_bOnline;
}

// The compressor lives in the model only: a change is copied to the linked outputs and marks no
// record of its own (mix records least of all).
void CKTV_OutData::SetCompThreshold(int nValue)
{
    const CModelEdit edit;
    // The value is clamped to 0..360 and split little endian; 300 (0x12C) becomes byte 0 = 44 and
    // byte 1 = 1.
    const int v = std::clamp(nValue, 0, COMP_LEVEL_MAX);
    m_byComp[0] = BYTE(v & 0xFF);
    m_byComp[1] = BYTE(v >> 8);
    CopyCompToLinked();
}

void CKTV_OutData::SetCompRatio(int nValue)
{
    const CModelEdit edit;
    // Clamped to 1..191, so a ratio code of 0 is stored as 1 (1:1).
    m_byComp[2] = BYTE(std::clamp(nValue, COMP_RATIO_MIN, COMP_RATIO_MAX));
    CopyCompToLinked();
}

void CKTV_OutData::SetCompAttack(int nValue)
{
    const CModelEdit edit;
    m_byComp[3] = BYTE(std::clamp(nValue, 0, LIMIT_ATTACK_MAX));
    CopyCompToLinked();
}

void CKTV_OutData::SetCompRelease(int nValue)
{
    const CModelEdit edit;
    // Clamped to 0..4950; 4950 (0x1356) becomes byte 4 = 0x56 and byte 5 = 0x13.
    const int v = std::clamp(nValue, 0, RELEASE_CODE_MAX);
    m_byComp[4] = BYTE(v & 0xFF);
    m_byComp[5] = BYTE(v >> 8);
    CopyCompToLinked();
}

// Rebuilds the little-endian code from bytes 0..1; the clamp to 0..360 keeps it positive.
short CKTV_OutData::GetCompThreshold() const { return short(m_byComp[0] | (m_byComp[1] << 8)); }

short CKTV_OutData::GetCompRelease() const { return short(m_byComp[4] | (m_byComp[5] << 8)); }

// ---- mix levels ----

void CKTV_OutData::SetMixA(int n, BYTE byLevel)
{
    const CModelEdit edit;
    if (n >= 1 && n <= 8) {
        if (m_byMixA[n - 1] == byLevel)
            return;
        m_byMixA[n - 1] = byLevel;
        m_nMixAModified = g_bOnline;
    } else if (n >= 9 && n <= 12) {
        // No record carries levels 9..12; the mix-B record goes out in their place.
        m_byMixA[n - 1] = byLevel;
        m_nMixBModified = g_bOnline;
    }
}

BYTE CKTV_OutData::GetMixA(int n) const
{
    // An n outside 1..12 reads as 0.
    return n >= 1 && n <= 12 ? m_byMixA[n - 1] : 0;
}

void CKTV_OutData::SetMixB(int n, BYTE byLevel)
{
    const CModelEdit edit;
    // An n outside 1..8 or an unchanged level leaves everything untouched, the stamp included.
    if (n < 1 || n > 8 || m_byMixB[n - 1] == byLevel)
        return;
    m_byMixB[n - 1] = byLevel;
    m_nMixBModified = g_bOnline;
}

BYTE CKTV_OutData::GetMixB(int n) const
{
    return n >= 1 && n <= 8 ? m_byMixB[n - 1] : 0;
}

// ---- input selection ----

// The mute copies of the input selection change nothing in linked outputs, so none is made.
void CKTV_OutData::SetInLeftMute(BOOL bMute)
{
    const CModelEdit edit;
    m_bInLeftMute = bMute;
    // Muting sets the level to 0 and unmuting to 1, so a level of 50 comes back as 1 rather than
    // 50.
    m_byInLeft = bMute ? 0 : 1;
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetInRightMute(BOOL bMute)
{
    const CModelEdit edit;
    m_bInRightMute = bMute;
    m_byInRight = bMute ? 0 : 1;
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetIn5Mute(BOOL bMute)
{
    const CModelEdit edit;
    // Only the flag changes; the input-5 level stays as it was.
    m_bIn5Mute = bMute;
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetInLeft(BYTE byLevel)
{
    const CModelEdit edit;
    m_byInLeft = byLevel;
    // SetLinkedInput takes left, right and input 5, so linked outputs receive this new left level
    // along with the current right and input-5 levels.
    CopyInputToLinked();
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetInRight(BYTE byLevel)
{
    const CModelEdit edit;
    m_byInRight = byLevel;
    CopyInputToLinked();
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetIn5(BYTE byLevel)
{
    const CModelEdit edit;
    m_byIn5 = byLevel;
    CopyInputToLinked();
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetIn3(BYTE byLevel)
{
    const CModelEdit edit;
    m_byIn3 = byLevel;
    // A level of 0 mutes input 3. The link copy that follows carries left, right and input 5 only,
    // not input 3.
    m_bIn3Mute = byLevel == 0;
    CopyInputToLinked();
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetIn4(BYTE byLevel)
{
    const CModelEdit edit;
    m_byIn4 = byLevel;
    m_bIn4Mute = byLevel == 0;
    CopyInputToLinked();
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetInBalance(BYTE byPercent)
{
    const CModelEdit edit;
    // The balance and the mask are not copied to linked outputs.
    m_byInBalance = byPercent;
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetInMask(BYTE byMask)
{
    const CModelEdit edit;
    m_byInMask = byMask;
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetIn3Mute(BOOL bMute)
{
    const CModelEdit edit;
    m_bIn3Mute = bMute;
    m_nInputModified = g_bOnline;
}

void CKTV_OutData::SetIn4Mute(BOOL bMute)
{
    const CModelEdit edit;
    m_bIn4Mute = bMute;
    m_nInputModified = g_bOnline;
}

// ---- identity ----

void CKTV_OutData::SetChannelIndex(int nIndex)
{
    m_nChannel = nIndex;
    // For example, index 2 unmutes the left input at level 1, and index 5 the right one. Indexes
    // 6..9 change only the channel number.
    if (nIndex == 0 || nIndex == 2 || nIndex == 4) {
        m_bInLeftMute = 0;
        m_byInLeft = 1;
    } else if (nIndex == 1 || nIndex == 3 || nIndex == 5) {
        m_bInRightMute = 0;
        m_byInRight = 1;
    }
}

BOOL CKTV_OutData::SetName(const CString& strName)
{
    // Checked before the lock: the box of a name too long is no part of the edit.
    if (!CheckNameLength(strName, CHANNEL_NAME_SIZE))
        return FALSE;
    const CModelEdit edit;
    m_strName = strName;
    m_nNameModified = g_bOnline;
    return TRUE;
}

// ---- stamps and bands ----

void CKTV_OutData::SetAllModified(int v)
{
    const CModelEdit edit;
    // The name stamp is left as it is.
    m_nInputModified = v;
    m_nLevelModified = v;
    m_nLimitModified = v;
    m_nMixBModified = v;
    m_nMixAModified = v;
    SetFilterStamps(m_Eq, v);
}

BOOL CKTV_OutData::TakeFilterChanges() { return TakeCrossoverChanges(m_Eq); }

void CKTV_OutData::BuildEq(int nLastBand, int nFiltersRecord, int nHpSlot, int nHpHz, int nLpHz)
{
    m_Eq.Build31BandEq(nLastBand, nFiltersRecord, nHpSlot, nHpHz, nLpHz);
    // The filters are settled before the EQ-mode lock runs on the fresh list.
    SettleFilters(m_Eq);
    ApplyFreqLock();
}

int CKTV_OutData::GetHighPassBandIndex() const
{
    const CFilter* hp = GetHighPass();
    // 0 when the list has no high-pass.
    return hp ? hp->GetBandIndexByte() : 0;
}

void CKTV_OutData::MuteAllBands(BOOL bOn) { MuteFilters(m_Eq, bOn); }

BOOL CKTV_OutData::IsAllBypass()
{
    m_bAllBypass = AreAllFiltersBypassed(m_Eq);
    return m_bAllBypass;
}

// ---- curve ----

void CKTV_OutData::SetCurveRect(const CRect& rc)
{
    m_Curve.SetRect(rc);
    m_Eq.SetCurveRect(rc);
    RecalcCurve();
}

void CKTV_OutData::RecalcCurve()
{
    // The row of 0 dB in the curve area, offset by the plot top; the channel's gain plays no part.
    m_nGainRow = DbToY(0, m_Curve.GetHeight()) + GRAPH_PLOT_TOP;
    m_Eq.CalcFloatCurve();
    m_Curve.CopyY(m_Eq, false, true);
}

void CKTV_OutData::RecalcBandCurve(int nEntry)
{
    m_Eq.CalcBandCurveOut(nEntry);
    m_Curve.CopyY(m_Eq, true, true);
}

// ---- copies ----

void CKTV_OutData::CopyEQAndLevel(const CKTV_OutData& other)
{
    const CModelEdit edit;
    // No stamp is touched. The mode is copied before ApplyFreqLock, and the curve is recalculated
    // last so it shows the copied bands.
    m_Eq.CopyBands(other.m_Eq);
    m_nGain = other.m_nGain;
    m_bGainMute = other.m_bGainMute;
    m_byEqMode = other.m_byEqMode;
    ApplyFreqLock();
    std::memcpy(m_byComp, other.m_byComp, sizeof m_byComp);
    m_nLimitThreshold = other.m_nLimitThreshold;
    m_nLimitAttack = other.m_nLimitAttack;
    m_nLimitRelease = other.m_nLimitRelease;
    RecalcCurve();
}

void CKTV_OutData::CopyAll(const CKTV_OutData& other)
{
    const CModelEdit edit;
    CopyEQAndLevel(other);
    m_byPolarity = other.m_byPolarity;
    m_byOn = other.m_byOn;
    m_nDelay = other.m_nDelay;
    m_bySpeakerType = other.m_bySpeakerType;
    // Mix B, the input selection and the name are not copied.
    std::memcpy(m_byMixA, other.m_byMixA, sizeof m_byMixA);
}

void CKTV_OutData::CopyFrom(const CKTV_OutData& other)
{
    const CModelEdit edit;
    // Takes neither the EQ mode, the compressor bytes, mix B, inputs 3 and 4 nor the mask. No
    // stamp is set and the curve is not recalculated here.
    m_strName = other.m_strName;
    m_byOn = other.m_byOn;
    m_byPolarity = other.m_byPolarity;
    m_nGain = other.m_nGain;
    m_bGainMute = other.m_bGainMute;
    m_nDelay = other.m_nDelay;
    m_bySpeakerType = other.m_bySpeakerType;
    m_nLimitThreshold = other.m_nLimitThreshold;
    m_nLimitAttack = other.m_nLimitAttack;
    m_nLimitRelease = other.m_nLimitRelease;
    m_byInLeft = other.m_byInLeft;
    m_byInRight = other.m_byInRight;
    m_byIn5 = other.m_byIn5;
    m_bInLeftMute = other.m_bInLeftMute;
    m_bInRightMute = other.m_bInRightMute;
    m_bIn5Mute = other.m_bIn5Mute;
    m_byInBalance = other.m_byInBalance;
    m_Eq.CopyBands(other.m_Eq);
    std::memcpy(m_byMixA, other.m_byMixA, sizeof m_byMixA);
}
