/*
 * Keeps one music input channel's settings and moves them between the model, the live scene image
 * g_Scene and device frames. Each setter holds a CModelEdit while it stores its value, then sets
 * the matching modified stamp to g_bOnline. The Put*Record methods write fields into the channel's
 * records in the image through LiveRecord and can build a frame for one record. SendAll writes
 * every record and frames the whole block. LoadFromDevice and the Set*Record loaders read the same
 * byte layout back, and the curve methods keep m_Eq and the drawn m_Curve in step.
 */
#include "CMusic_InData.h"

#include "FixedField.h"
#include "FrameBuilder.h"
#include "ChannelBands.h"
#include "Globals.h"
#include "RecordFields.h"
#include "SceneImage.h"
#include "ValueText.h"

namespace {
// Record index of the crossovers inside the channel's block; also handed to BuildEq so the
// equaliser knows it.
constexpr int kMusicFiltersRecord = 32;
}

CMusic_InData::CMusic_InData()
{
    // Builds the equaliser with bands up to index 30, the crossovers in record 32 and a 20000 Hz
    // low-pass.
    BuildEq(30, kMusicFiltersRecord, 20000);
}

// ---- setters ----

void CMusic_InData::SetOn(int nOn)
{
    const CModelEdit edit;
    m_nOn = nOn;
    // The stamp copies g_bOnline, so an edit made while offline leaves it at that value instead of
    // marking the record for sending.
    m_nVolumeModified = g_bOnline;
}

void CMusic_InData::SetPolarity(int nPolarity)
{
    const CModelEdit edit;
    m_nPolarity = nPolarity;
    m_nVolumeModified = g_bOnline;
}

void CMusic_InData::SetDelay(int nStep)
{
    const CModelEdit edit;
    m_nDelay = nStep;
    m_nVolumeModified = g_bOnline;
}

void CMusic_InData::SetVolume(int nStep)
{
    const CModelEdit edit;
    m_nVolume = nStep;
    m_nVolumeModified = g_bOnline;
}

void CMusic_InData::ApplyFreqLock() { LockBandFrequencies(m_Eq, m_nEqMode); }

void CMusic_InData::SetEqMode(int nMode)
{
    const CModelEdit edit;
    m_nEqMode = nMode;
    // The frequency lock depends on the mode, so it is reapplied at once, inside the same edit.
    ApplyFreqLock();
    m_nVolumeModified = g_bOnline;
}

void CMusic_InData::SetNoiseGate(int nStep)
{
    const CModelEdit edit;
    m_nNoiseGate = nStep;
    m_nNoiseGateModified = g_bOnline;
}

void CMusic_InData::SetThreshold(int nStep)
{
    const CModelEdit edit;
    m_nThreshold = nStep;
    m_nThresholdModified = g_bOnline;
}

void CMusic_InData::SetThresholdByte2(int n)
{
    const CModelEdit edit;
    m_nThresholdByte2 = n;
    m_nThresholdModified = g_bOnline;
}

void CMusic_InData::SetThresholdByte3(int n)
{
    const CModelEdit edit;
    m_nThresholdByte3 = n;
    m_nThresholdModified = g_bOnline;
}

BOOL CMusic_InData::SetName(const CString& strName)
{
    // Checked before the lock: the box of a name too long is no part of the edit.
    if (!CheckNameLength(strName, CHANNEL_NAME_SIZE))
        return FALSE;
    const CModelEdit edit;
    m_strName = strName;
    m_nNameModified = g_bOnline;
    return TRUE;
}

// ---- stamps, bands, curve ----

void CMusic_InData::SetAllModified(int v)
{
    const CModelEdit edit;
    m_nVolumeModified = v;
    m_nNameModified = v;
    m_nNoiseGateModified = v;
    m_nThresholdModified = v;
    SetFilterStamps(m_Eq, v);
}

BOOL CMusic_InData::TakeFilterChanges() { return TakeCrossoverChanges(m_Eq); }

void CMusic_InData::BuildEq(int nLastBand, int nFiltersRecord, int nLpHz)
{
    m_Eq.BuildMixedEq(nLastBand, nFiltersRecord, nLpHz);
    // Filters are settled before the lock is applied, so the lock sees the finished band list.
    SettleFilters(m_Eq);
    ApplyFreqLock();
}

void CMusic_InData::MuteAllBands(BOOL bOn) { MuteFilters(m_Eq, bOn); }

BOOL CMusic_InData::IsAllBypass()
{
    // The result is also cached in m_bAllBypass each time it is asked for.
    m_bAllBypass = AreAllFiltersBypassed(m_Eq);
    return m_bAllBypass;
}

void CMusic_InData::SetCurveRect(const CRect& rc)
{
    m_Curve.SetRect(rc);
    m_Eq.SetCurveRect(rc);
    // Both the curve and the equaliser get the rectangle before the recalculation, which uses
    // their sizes.
    RecalcCurve();
}

void CMusic_InData::RecalcCurve()
{
    m_Curve.SetFloatX();
    m_Eq.CalcCurve();
    m_Curve.CopyY(m_Eq, true, true);
}

void CMusic_InData::RecalcBandCurve(int nEntry)
{
    m_Eq.CalcBandCurve(nEntry);
    m_Curve.CopyY(m_Eq, true, false);
}

void CMusic_InData::CopyFrom(const CMusic_InData& other)
{
    // Eq mode, noise gate, record numbers and stamps are left as they were.
    const CModelEdit edit;
    m_strName = other.m_strName;
    m_nVolume = other.m_nVolume;
    m_nOn = other.m_nOn;
    m_nPolarity = other.m_nPolarity;
    m_nDelay = other.m_nDelay;
    m_nThreshold = other.m_nThreshold;
    m_nThresholdByte2 = other.m_nThresholdByte2;
    m_nThresholdByte3 = other.m_nThresholdByte3;
    m_Eq.CopyBands(other.m_Eq);
}

// ---- records ----

BYTE* CMusic_InData::LiveRecord(int nRecord) const
{
    const int offset = BlockOffset(BLOCK_MUSIC, m_nChannel);
    // Gives null for a channel without a block or a record past the block; callers then skip the
    // write but still build their frame.
    if (offset < 0 || nRecord < 0 || nRecord >= BlockRecords(BLOCK_MUSIC))
        return nullptr;
    // For example, record 31 lies 31 * RECORD_SIZE bytes after the block's start.
    return g_Scene + offset + nRecord * RECORD_SIZE;
}

std::unique_ptr<CSendData> CMusic_InData::RecordFrame(int nRecord, BOOL bBuild) const
{
    return bBuild ? BuildBlockPacket(BLOCK_MUSIC, m_nChannel, nRecord) : nullptr;
}

std::unique_ptr<CSendData> CMusic_InData::PutVolumeRecord(BOOL bBuild)
{
    const CModelEdit edit;
    // Byte 0 is not the channel's: it travels as the image holds it.
    if (BYTE* p = LiveRecord(31)) {
        p[1] = BYTE(m_nPolarity);
        p[2] = BYTE(m_nEqMode);
        p[3] = BYTE(m_nOn);
        // Delay takes bytes 4..5 and volume bytes 6..7, each as a record word.
        PutRecordWord(p + 4, m_nDelay);
        PutRecordWord(p + 6, m_nVolume);
    }
    return RecordFrame(m_nVolumeRecord, bBuild);
}

std::unique_ptr<CSendData> CMusic_InData::PutFiltersRecord(BOOL bBuild)
{
    const CModelEdit edit;
    if (BYTE* p = LiveRecord(kMusicFiltersRecord))
        PutCrossoverRecord(p, GetHighPass(), GetLowPass());
    return RecordFrame(kMusicFiltersRecord, bBuild);
}

std::unique_ptr<CSendData> CMusic_InData::PutNoiseGateRecord(BOOL bBuild)
{
    const CModelEdit edit;
    if (BYTE* p = LiveRecord(33))
        p[0] = BYTE(m_nNoiseGate);
    return RecordFrame(m_nNoiseGateRecord, bBuild);
}

std::unique_ptr<CSendData> CMusic_InData::PutThresholdRecord(BOOL bBuild)
{
    const CModelEdit edit;
    if (BYTE* p = LiveRecord(34)) {
        PutRecordWord(p, m_nThreshold);
        p[2] = BYTE(m_nThresholdByte2);
        p[3] = BYTE(m_nThresholdByte3);
    }
    return RecordFrame(m_nThresholdRecord, bBuild);
}

void CMusic_InData::WriteName()
{
    const CModelEdit edit;
    if (BYTE* p = LiveRecord(35))
        PutNameField(p, CHANNEL_NAME_SIZE, m_strName);
}

std::unique_ptr<CSendData> CMusic_InData::PutNameRecord()
{
    const CModelEdit edit;
    WriteName();
    return RecordFrame(m_nNameRecord, TRUE);
}

std::unique_ptr<CSendData> CMusic_InData::PutBandRecord(int nBand, int nRecord)
{
    const CModelEdit edit;
    // Unlike the other packers, a band outside the list, or a missing block, gives null and no
    // frame.
    BYTE* p = nBand >= 0 && nBand < GetBandCount() ? LiveRecord(nBand) : nullptr;
    if (!p)
        return nullptr;
    m_Eq.GetBandPacket(nBand).ToBytes(p);
    return RecordFrame(nRecord, TRUE);
}

void CMusic_InData::PutChannelRecords()
{
    const CModelEdit edit;
    for (int i = 0; i < GetBandCount(); ++i) {
        if (BYTE* p = LiveRecord(i))
            m_Eq.GetBandPacket(i).ToBytes(p);
    }
    WriteName();
    // bBuild FALSE: the records are only written into the image, and no frame is built.
    PutVolumeRecord(FALSE);
    PutFiltersRecord(FALSE);
    PutThresholdRecord(FALSE);
    PutNoiseGateRecord(FALSE);
}

std::unique_ptr<CSendData> CMusic_InData::SendAll(int nScene)
{
    const CModelEdit edit;
    PutChannelRecords();
    // The image is filled first so the whole-block frame carries the current values.
    return BuildWholeBlockPacket(nScene, BLOCK_MUSIC, m_nChannel, TRUE);
}

void CMusic_InData::LoadFromDevice(const BYTE* pBlock)
{
    const CModelEdit edit;
    // A null block leaves every field unchanged.
    if (!pBlock)
        return;
    // Band i is read from record i, at i * RECORD_SIZE bytes.
    for (int i = 0; i < GetBandCount(); ++i)
        m_Eq.SetBandPacket(EQBandRecord::FromBytes(pBlock + i * RECORD_SIZE), i);
    m_strName = BytesToTrimmedString(pBlock + 35 * RECORD_SIZE, CHANNEL_NAME_SIZE);
    SetVolumeRecord(pBlock + 31 * RECORD_SIZE);
    SetFiltersRecord(pBlock + kMusicFiltersRecord * RECORD_SIZE);
    SetNoiseGateRecord(pBlock + 33 * RECORD_SIZE);
    SetThresholdRecord(pBlock + 34 * RECORD_SIZE);
}

void CMusic_InData::SetVolumeRecord(const BYTE* p)
{
    const CModelEdit edit;
    if (!p)
        return;
    m_nOn = p[3];
    m_nPolarity = p[1];
    m_nVolume = GetRecordWord(p + 6);
    m_nDelay = GetRecordWord(p + 4);
    m_nEqMode = p[2];
    // The lock follows the mode just read, as in SetEqMode.
    ApplyFreqLock();
}

void CMusic_InData::SetFiltersRecord(const BYTE* p)
{
    const CModelEdit edit;
    if (p)
        LoadCrossoverRecord(p, GetHighPass(), GetLowPass());
}

void CMusic_InData::SetNoiseGateRecord(const BYTE* p)
{
    const CModelEdit edit;
    if (p)
        m_nNoiseGate = p[0];
}

void CMusic_InData::SetThresholdRecord(const BYTE* p)
{
    const CModelEdit edit;
    if (!p)
        return;
    m_nThreshold = GetRecordWord(p);
    m_nThresholdByte2 = p[2];
    m_nThresholdByte3 = p[3];
}

// ---- texts ----

CString CMusic_InData::GetVolumeText() const { return InputVolumeText(m_nVolume); }

CString CMusic_InData::GetPolarityText() const { return PolarityText(m_nPolarity); }

CString CMusic_InData::GetOnText() const { return OnOffText(m_nOn); }

CString CMusic_InData::GetDelayText() const { return DelayStepText(m_nDelay); }

// Step 500 shows as 500 * 0.1 - 30 = "20.0".
CString CMusic_InData::GetThresholdText() const { return FormatText("%0.1f", m_nThreshold * 0.1 - 30); }

CString CMusic_InData::GetNoiseGateText() const
{
    // Step 0 means the gate is off; step 40 shows as 40 - 120 = "-80.0dBu".
    if (m_nNoiseGate == 0)
        return OffText();
    return FormatText("%0.1fdBu", double(m_nNoiseGate - 120));
}
