#include "SceneCheck.h"

#include "CKTV_OutData.h"
#include "Convert.h"
#include "FilterResponse.h"
#include "MixSources.h"
#include "RecordFields.h"
#include "SceneImage.h"
#include "SpeakerTypes.h"

namespace {

// Band record: gain index 0..400 travels as code 400..800.
constexpr int kBandGainCodeMin = 400;
constexpr int kBandGainCodeMax = 800;
constexpr int kOutputGainMax = 600;    // 0.0 dB, the output pages' top
constexpr int kInputVolumeMax = 600;   // 600 = 0 dB, the input pages' top
constexpr int kNoiseGateMax = 100;     // the noise-gate field's top (-20 dBu)
constexpr int kEchoBalanceMax = 195;
constexpr int kMicBands = 9, kMusicBands = 31, kOutputBands = 31, kEffectBands = 3;
constexpr int kMicLevelRec = 9;      // then its crossovers (10) and noise gate (11)
constexpr int kMusicVolumeRec = 31;  // then 32 and 33 the same way
constexpr int kEffectFiltersRec = 15;
constexpr int kEffectEchoBalance = 128;  // inside the effect block
// System settings.
constexpr int kInputCodeMax = 5;        // S/PDIF, Hi.Level, Phone, AUX1..AUX3
constexpr int kInputKindMax = 2;        // 2 CH, 4CH 2CH, 6 CH
constexpr int kMasterLevelMax = 66;     // +6 dB
constexpr int kAdvancedValueMax = 100;  // the advanced settings' field of switch 1
constexpr int kInputLevelMax = 120;     // group bytes 5 and 6
constexpr int kInputTimeMin = 2, kInputTimeMax = 30;  // group byte 7, seconds
// Inside the 23 system bytes.
constexpr int kSysSource = 0, kSysKind = 4, kSysSourceAgain = 6, kSysSpeakerTypes = 15;
constexpr int kSysSpeakerTypeCount = 8;
// Input codes and AUX modes the input page names.
constexpr int kAux1 = 3, kAux2 = 4, kAux3 = 5;
constexpr int kKindFourTwo = 1, kKindSix = 2;

class FieldList {
public:
    explicit FieldList(std::vector<SceneFieldRange>& out) : m_out(out) {}
    void Add(int offset, int width, int lo, int hi, const char* what, int also = -1)
    {
        m_out.push_back(SceneFieldRange{offset, width, lo, hi, also, what});
    }
    void Flag(int offset, const char* what) { Add(offset, 1, 0, 1, what); }
    void Band(int p)
    {
        Add(p, 2, 0, CROSSOVER_FREQ_MAX, "band frequency");
        Add(p + 2, 2, kBandGainCodeMin, kBandGainCodeMax, "band gain", 0);
        Add(p + 4, 2, 0, BANDWIDTH_Q_ENTRIES - 1, "band width");
        Add(p + 6, 1, 0, FILTER_SLOPE_OFF, "band slope");
        Add(p + 7, 1, FILTER_PEQ, FILTER_HIGH_SHELF, "band type");
    }
    void Bands(int block, int count)
    {
        for (int r = 0; r < count; ++r)
            Band(block + r * RECORD_SIZE);
    }
    // High-pass then low-pass: Hz, class, slope.
    void Crossovers(int p)
    {
        for (int half = 0; half < 2; ++half) {
            const int q = p + half * 4;
            Add(q, 2, 0, CROSSOVER_FREQ_MAX, "crossover frequency");
            Add(q + 2, 1, FILTER_CLASS_LINKWITZ, FILTER_CLASS_BESSEL, "crossover class");
            Add(q + 3, 1, 0, FILTER_SLOPE_OFF, "crossover slope");
        }
    }

    // An input block: bands, then the level record, the crossovers and the noise gate in the
    // three records after it. The microphone's byte 2 is its mode byte, carried; a music
    // input's is its EQ mode.
    void Input(int block, int bands, int levelRec, bool eqMode)
    {
        Bands(block, bands);
        const int level = block + levelRec * RECORD_SIZE;
        Flag(level + 1, "input polarity");
        if (eqMode)
            Flag(level + 2, "input EQ mode");
        Flag(level + 3, "input on");
        Add(level + 4, 2, 0, DELAY_MAX_STEPS, "input delay");
        Add(level + 6, 2, 0, kInputVolumeMax, "input volume");
        Crossovers(level + RECORD_SIZE);
        Add(level + 2 * RECORD_SIZE, 1, 0, kNoiseGateMax, "input noise gate");
    }

private:
    std::vector<SceneFieldRange>& m_out;
};

std::vector<SceneFieldRange> BuildRanges()
{
    std::vector<SceneFieldRange> all;
    FieldList f(all);

    f.Bands(EFFECT_BLOCK_OFFSET, kEffectBands);
    f.Crossovers(EFFECT_BLOCK_OFFSET + kEffectFiltersRec * RECORD_SIZE);
    f.Add(EFFECT_BLOCK_OFFSET + kEffectEchoBalance, 1, 0, kEchoBalanceMax, "echo balance");

    f.Input(MIC_BLOCK_OFFSET, kMicBands, kMicLevelRec, false);
    for (int c = 0; c < MUSIC_CHANNELS; ++c)
        f.Input(MUSIC_BLOCK_OFFSET + c * MUSIC_BLOCK_SIZE, kMusicBands, kMusicVolumeRec, true);

    for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
        const int out = OUTPUT_BLOCK_OFFSET + c * OUTPUT_BLOCK_SIZE;
        f.Bands(out, kOutputBands);
        const int level = out + OUT_REC_LEVEL * RECORD_SIZE;
        f.Flag(level, "output on");
        f.Flag(level + 1, "output polarity");
        f.Add(level + 2, 2, 0, kOutputGainMax, "output gain");
        f.Add(level + 4, 2, 0, DELAY_MAX_STEPS, "output delay");
        f.Flag(level + 6, "output EQ mode");
        f.Add(level + 7, 1, 0, SPEAKER_TYPE_MAX, "speaker type");
        f.Crossovers(out + OUT_REC_FILTERS * RECORD_SIZE);
        for (int rec : {OUT_REC_MIX_A, OUT_REC_MIX_B})
            for (int i = 0; i < RECORD_SIZE; ++i)
                f.Add(out + rec * RECORD_SIZE + i, 1, 0, MIX_LEVEL_MAX, "mix level");
        const int limit = out + OUT_REC_LIMIT * RECORD_SIZE;
        f.Add(limit, 2, 0, LIMIT_LEVEL_MAX, "limiter threshold");
        f.Add(limit + 2, 2, 0, LIMIT_ATTACK_MAX, "limiter attack");
        f.Add(limit + 4, 2, 0, RELEASE_CODE_MAX, "limiter release");
        // 0: no group; 1..10: the group an output shares with others.
        f.Add(limit + 6, 1, 0, OUTPUT_CHANNELS, "link group");
    }
    return all;
}

// Offsets inside the 23 system bytes of an all-scenes file.
std::vector<SceneFieldRange> BuildSystemRanges()
{
    std::vector<SceneFieldRange> all;
    FieldList f(all);
    f.Add(0, 1, 0, kInputCodeMax, "input source");
    // Byte 1 (switch 0) is the device's own: carried as it is.
    f.Add(2, 2, 0, kMasterLevelMax, "master level");
    f.Add(4, 1, 0, kInputKindMax, "input kind");
    f.Add(5, 1, 0, kAdvancedValueMax, "system switch 1");
    f.Add(6, 1, 0, kInputCodeMax, "input source");
    f.Flag(7, "high-level mode");
    // Second source: 0 S/PDIF, 1 line, 2 Bluetooth, 255 off.
    f.Add(8, 1, 0, 2, "second source", 255);
    f.Add(9, 1, 0, kInputLevelMax, "input level");
    f.Add(10, 1, 0, kInputLevelMax, "input gain");
    // A device that was never given the time keeps 0 there.
    f.Add(11, 1, kInputTimeMin, kInputTimeMax, "input time", 0);
    f.Flag(12, "input state");
    // Byte 13 (switch 3) has no meaning the program knows: carried as it is.
    f.Flag(14, "master output switch");
    for (int i = 0; i < 8; ++i)
        f.Add(15 + i, 1, 0, SPEAKER_TYPE_MAX, "speaker type");
    return all;
}

void SetFieldValue(BYTE* bytes, const SceneFieldRange& f, int v)
{
    bytes[f.nOffset] = BYTE(v & 0xFF);
    if (f.nWidth == 2)
        bytes[f.nOffset + 1] = BYTE(v >> 8);
}

bool OutOfRange(const SceneFieldRange& f, int v) { return (v < f.nMin || v > f.nMax) && v != f.nAlso; }

void FitToRanges(BYTE* bytes, const std::vector<SceneFieldRange>& ranges, std::vector<FittedValue>& fitted,
                 CString (*where)(const SceneFieldRange&))
{
    for (const SceneFieldRange& f : ranges) {
        const int v = SceneFieldValue(bytes, f);
        if (!OutOfRange(f, v))
            continue;
        const int to = v < f.nMin ? f.nMin : f.nMax;
        SetFieldValue(bytes, f, to);
        fitted.push_back(FittedValue{where(f), v, to});
    }
}

CString DescribeSystemField(const SceneFieldRange& f)
{
    if (f.nOffset >= kSysSpeakerTypes)
        return "output " + std::to_string(f.nOffset - kSysSpeakerTypes + 1) + " speaker type";
    return CString("system ") + f.pszWhat;
}

// The speaker type byte of an output in a scene image.
int ImageTypeAt(int out) { return OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7; }

// The byte that holds output out's speaker type (0..9): the system bytes for outputs 1..8, the
// live image for 9 and 10.
template <typename Byte>
Byte& TypeByte(Byte* fields, Byte* live, int out)
{
    return out < kSysSpeakerTypeCount ? fields[kSysSpeakerTypes + out] : live[ImageTypeAt(out)];
}

// An input source the input page cannot show with this AUX mode.
bool SourceHiddenByKind(int source, int kind)
{
    return (kind == kKindFourTwo && source == kAux3) || (kind == kKindSix && (source == kAux2 || source == kAux3));
}

bool AllInRange(const BYTE* bytes, const std::vector<SceneFieldRange>& ranges, const SceneFieldRange** pBad)
{
    for (const SceneFieldRange& f : ranges) {
        const int v = SceneFieldValue(bytes, f);
        if (OutOfRange(f, v)) {
            if (pBad)
                *pBad = &f;
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<SceneFieldRange>& SceneFieldRanges()
{
    static const std::vector<SceneFieldRange> s_ranges = BuildRanges();
    return s_ranges;
}

int SceneFieldValue(const BYTE* image, const SceneFieldRange& f)
{
    const BYTE* p = image + f.nOffset;
    return f.nWidth == 2 ? int(WORD(p[0] | (p[1] << 8))) : int(p[0]);
}

bool IsSceneImageInRange(const BYTE* image, const SceneFieldRange** pBad)
{
    return AllInRange(image, SceneFieldRanges(), pBad);
}

const std::vector<SceneFieldRange>& SystemFieldRanges()
{
    static const std::vector<SceneFieldRange> s_ranges = BuildSystemRanges();
    return s_ranges;
}

bool IsSystemFieldsInRange(const BYTE* fields, const SceneFieldRange** pBad)
{
    return AllInRange(fields, SystemFieldRanges(), pBad);
}

bool IsSystemFieldsConsistent(const BYTE* fields, const BYTE* live)
{
    const int kind = fields[kSysKind];
    if (SourceHiddenByKind(fields[kSysSource], kind) || SourceHiddenByKind(fields[kSysSourceAgain], kind))
        return false;
    for (int a = 0; a < OUTPUT_CHANNELS; ++a)
        for (int b = a + 1; b < OUTPUT_CHANNELS; ++b)
            if (TypeByte(fields, live, a) != 0 && TypeByte(fields, live, a) == TypeByte(fields, live, b))
                return false;
    return true;
}

CString DescribeSceneField(const SceneFieldRange& f)
{
    const int at = f.nOffset;
    CString where;
    if (at < MIC_BLOCK_OFFSET)
        where = "effect";
    else if (at < MUSIC_BLOCK_OFFSET)
        where = "microphone";
    else if (at < OUTPUT_BLOCK_OFFSET)
        where = "music input " + std::to_string((at - MUSIC_BLOCK_OFFSET) / MUSIC_BLOCK_SIZE + 1);
    else
        where = "output " + std::to_string((at - OUTPUT_BLOCK_OFFSET) / OUTPUT_BLOCK_SIZE + 1);
    return where + " " + f.pszWhat;
}

void FitSceneImageToRanges(BYTE* image, std::vector<FittedValue>& fitted)
{
    FitToRanges(image, SceneFieldRanges(), fitted, DescribeSceneField);
}

void FitSystemFieldsToRanges(BYTE* fields, BYTE* live, std::vector<FittedValue>& fitted)
{
    FitToRanges(fields, SystemFieldRanges(), fitted, DescribeSystemField);
    // The input page falls back on AUX1 where the AUX mode hides the input.
    const int kind = fields[kSysKind];
    for (int at : {kSysSource, kSysSourceAgain})
        if (SourceHiddenByKind(fields[at], kind)) {
            fitted.push_back(FittedValue{"system input source", fields[at], kAux1});
            fields[at] = BYTE(kAux1);
        }
    // One output per type: the first output keeps it, a later one is left without a type.
    for (int a = 0; a < OUTPUT_CHANNELS; ++a)
        for (int b = a + 1; b < OUTPUT_CHANNELS; ++b) {
            BYTE& later = TypeByte(fields, live, b);
            if (later != 0 && later == TypeByte(fields, live, a)) {
                fitted.push_back(FittedValue{"output " + std::to_string(b + 1) + " speaker type", later, 0});
                later = 0;
            }
        }
}
