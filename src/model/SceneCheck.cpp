#include "SceneCheck.h"

#include "CKTV_OutData.h"
#include "Convert.h"
#include "FilterResponse.h"
#include "MixSources.h"
#include "RecordFields.h"
#include "SceneImage.h"
#include "SpeakerTypes.h"

#include <algorithm>
#include <charconv>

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

// The levels as their pages show them. A band's gain index (code - 400) is shown in 0.1 dB from
// -20 dB; an output's gain and an input's volume in 0.1 dB from -60 dB, 0 off; the noise gate
// (system dialog) in dB from -120 dB, 0 off; the limiter in 0.1 dBu from -30 dBu; the master
// level (output page) in dB from -60 dB, 0 off; the input settings of the advanced settings
// as level - 120 dBu and 120 - gain dB.
constexpr LevelShow kBandGainShow{400, 0.1, 20.0, 1, "dB", false};
constexpr LevelShow kFaderShow{0, 0.1, 60.0, 1, "dB", true};
constexpr LevelShow kNoiseGateShow{0, 1.0, 120.0, 1, "dB", true};
constexpr LevelShow kLimiterShow{0, 0.1, 30.0, 1, "dBu", false};
constexpr LevelShow kMasterShow{0, 1.0, 60.0, 1, "dB", true};
constexpr LevelShow kInputLevelShow{0, 1.0, 120.0, 0, "dBu", false};
constexpr LevelShow kInputGainShow{0, -1.0, -120.0, 0, "dB", false};
constexpr int kAttackFineTop = 6;  // attack codes 0..6 are 0.3..0.9 ms, then code - 6 ms
constexpr double kDelayMaxMs = 20.0;

SceneFieldRange& Shown(SceneFieldRange& f, EFieldUnit unit)
{
    f.eUnit = unit;
    return f;
}

SceneFieldRange& Shown(SceneFieldRange& f, const LevelShow& level)
{
    f.eUnit = EFieldUnit::Level;
    f.level = level;
    return f;
}

// The names of a field in both languages.
struct FieldName {
    CString en, cn;
};

FieldName Numbered(const char* en, int n, const char* enRest, const char* cn, const char* cnRest)
{
    const CString k = std::to_string(n);
    return {en + k + enRest, cn + k + cnRest};
}

class FieldList {
public:
    explicit FieldList(std::vector<SceneFieldRange>& out) : m_out(out) {}
    SceneFieldRange& Add(int offset, int width, int lo, int hi, const FieldName& name, int also = -1)
    {
        m_out.push_back(SceneFieldRange{offset, width, lo, hi, also, name.en, name.cn});
        return m_out.back();
    }
    void Flag(int offset, const FieldName& name) { Add(offset, 1, 0, 1, name); }
    // Band n (1-based) at p.
    void Band(int p, int n)
    {
        Add(p, 2, 0, CROSSOVER_FREQ_MAX, Numbered("band ", n, " frequency", "均衡", "频率")).eUnit = EFieldUnit::Hz;
        Shown(Add(p + 2, 2, kBandGainCodeMin, kBandGainCodeMax, Numbered("band ", n, " gain", "均衡", "增益"), 0), kBandGainShow);
        Add(p + 4, 2, 0, BANDWIDTH_Q_ENTRIES - 1, Numbered("band ", n, " width", "均衡", "宽度"));
        Add(p + 6, 1, 0, FILTER_SLOPE_OFF, Numbered("band ", n, " slope", "均衡", "斜率"));
        Add(p + 7, 1, FILTER_PEQ, FILTER_HIGH_SHELF, Numbered("band ", n, " type", "均衡", "类型"));
    }
    void Bands(int block, int count)
    {
        for (int r = 0; r < count; ++r)
            Band(block + r * RECORD_SIZE, r + 1);
    }
    // High-pass then low-pass: Hz, class, slope. A channel holds a frequency outside the
    // audible range as off: a high-pass at its bottom, a low-pass at its top.
    void Crossovers(int p)
    {
        const FieldName names[2][3] = {
            {{"high-pass frequency", "低切频率"}, {"high-pass class", "低切类型"}, {"high-pass slope", "低切斜率"}},
            {{"low-pass frequency", "高切频率"}, {"low-pass class", "高切类型"}, {"low-pass slope", "高切斜率"}},
        };
        for (int half = 0; half < 2; ++half) {
            const int q = p + half * 4;
            SceneFieldRange& hz = Add(q, 2, 0, CROSSOVER_FREQ_MAX, names[half][0]);
            hz.eUnit = EFieldUnit::Hz;
            hz.nHeldMin = CROSSOVER_FREQ_MIN;
            hz.nHeldMax = CROSSOVER_FREQ_MAX;
            hz.nHeldAs = half == 0 ? CROSSOVER_FREQ_MIN : CROSSOVER_FREQ_MAX;
            Add(q + 2, 1, FILTER_CLASS_LINKWITZ, FILTER_CLASS_BESSEL, names[half][1]);
            Add(q + 3, 1, 0, FILTER_SLOPE_OFF, names[half][2]);
        }
    }

    // An input block: bands, then the level record, the crossovers and the noise gate in the
    // three records after it. The microphone's byte 2 is its mode byte, carried; a music
    // input's is its EQ mode.
    void Input(int block, int bands, int levelRec, bool eqMode)
    {
        Bands(block, bands);
        const int level = block + levelRec * RECORD_SIZE;
        Flag(level + 1, {"polarity", "相位"});
        if (eqMode)
            Flag(level + 2, {"EQ mode", "均衡模式"});
        Flag(level + 3, {"on/off", "开关"});
        Shown(Add(level + 4, 2, 0, DELAY_MAX_STEPS, {"delay", "延时"}), EFieldUnit::Delay);
        Shown(Add(level + 6, 2, 0, kInputVolumeMax, {"volume", "音量"}), kFaderShow);
        Crossovers(level + RECORD_SIZE);
        Shown(Add(level + 2 * RECORD_SIZE, 1, 0, kNoiseGateMax, {"noise gate", "噪声门"}), kNoiseGateShow);
    }

private:
    std::vector<SceneFieldRange>& m_out;
};

// A mix level of an output: record 33 byte i is mixer row i + 1, record 34 bytes 4..7 are rows
// 11, 12, 9, 10; record 34 bytes 0..3 are no row of the mixer (mix-B levels 1..4).
FieldName MixLevelName(int rec, int i)
{
    static const int kMixBRow[RECORD_SIZE] = {0, 0, 0, 0, 11, 12, 9, 10};
    const int row = rec == OUT_REC_MIX_A ? i + 1 : kMixBRow[i];
    if (row == 0)
        return Numbered("mix B level ", i + 1, "", "混音B电平", "");
    return {CString("mix level ") + GetMixSourceName(row, false), CString("混音 ") + GetMixSourceName(row, true)};
}

std::vector<SceneFieldRange> BuildRanges()
{
    std::vector<SceneFieldRange> all;
    FieldList f(all);

    f.Bands(EFFECT_BLOCK_OFFSET, kEffectBands);
    f.Crossovers(EFFECT_BLOCK_OFFSET + kEffectFiltersRec * RECORD_SIZE);
    f.Add(EFFECT_BLOCK_OFFSET + kEffectEchoBalance, 1, 0, kEchoBalanceMax, {"echo balance", "回声平衡"});

    f.Input(MIC_BLOCK_OFFSET, kMicBands, kMicLevelRec, false);
    for (int c = 0; c < MUSIC_CHANNELS; ++c)
        f.Input(MUSIC_BLOCK_OFFSET + c * MUSIC_BLOCK_SIZE, kMusicBands, kMusicVolumeRec, true);

    for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
        const int out = OUTPUT_BLOCK_OFFSET + c * OUTPUT_BLOCK_SIZE;
        f.Bands(out, kOutputBands);
        const int level = out + OUT_REC_LEVEL * RECORD_SIZE;
        f.Flag(level, {"on/off", "开关"});
        f.Flag(level + 1, {"polarity", "相位"});
        Shown(f.Add(level + 2, 2, 0, kOutputGainMax, {"gain", "增益"}), kFaderShow);
        Shown(f.Add(level + 4, 2, 0, DELAY_MAX_STEPS, {"delay", "延时"}), EFieldUnit::Delay);
        f.Flag(level + 6, {"EQ mode", "均衡模式"});
        f.Add(level + 7, 1, 0, SPEAKER_TYPE_MAX, {"speaker type", "扬声器类型"}).eUnit = EFieldUnit::SpeakerType;
        f.Crossovers(out + OUT_REC_FILTERS * RECORD_SIZE);
        for (int rec : {OUT_REC_MIX_A, OUT_REC_MIX_B})
            for (int i = 0; i < RECORD_SIZE; ++i)
                f.Add(out + rec * RECORD_SIZE + i, 1, 0, MIX_LEVEL_MAX, MixLevelName(rec, i));
        const int limit = out + OUT_REC_LIMIT * RECORD_SIZE;
        Shown(f.Add(limit, 2, 0, LIMIT_LEVEL_MAX, {"limiter threshold", "限幅电平"}), kLimiterShow);
        Shown(f.Add(limit + 2, 2, 0, LIMIT_ATTACK_MAX, {"limiter attack", "响应时间"}), EFieldUnit::Attack);
        Shown(f.Add(limit + 4, 2, 0, RELEASE_CODE_MAX, {"limiter release", "释放时间"}), EFieldUnit::Release);
        // 0: no group; 1..10: the group an output shares with others.
        f.Add(limit + 6, 1, 0, OUTPUT_CHANNELS, {"link group", "联调组"});
    }
    // Kept for the rest of the run once a scene file is checked: without the room the growth
    // left (4,096 places for its 2,950 fields, 160 bytes each).
    all.shrink_to_fit();
    return all;
}

// Offsets inside the 23 system bytes of an all-scenes file.
// The system fields' names hold their whole place ("system master level", "output 3 speaker
// type").
std::vector<SceneFieldRange> BuildSystemRanges()
{
    std::vector<SceneFieldRange> all;
    FieldList f(all);
    const FieldName source{"system input source", "系统 输入源"};
    f.Add(0, 1, 0, kInputCodeMax, source);
    // Byte 1 (switch 0) is the device's own: carried as it is.
    Shown(f.Add(2, 2, 0, kMasterLevelMax, {"system master level", "系统 总音量"}), kMasterShow);
    f.Add(4, 1, 0, kInputKindMax, {"system input kind", "系统 输入模式"});
    f.Add(5, 1, 0, kAdvancedValueMax, {"system switch 1", "系统 开关1"});
    f.Add(6, 1, 0, kInputCodeMax, source);
    f.Flag(7, {"system high-level mode", "系统 高电平模式"});
    // Second source: 0 S/PDIF, 1 line, 2 Bluetooth, 255 off.
    f.Add(8, 1, 0, 2, {"system second source", "系统 第二音源"}, 255);
    Shown(f.Add(9, 1, 0, kInputLevelMax, {"system input level", "系统 输入电平"}), kInputLevelShow);
    Shown(f.Add(10, 1, 0, kInputLevelMax, {"system input gain", "系统 输入增益"}), kInputGainShow);
    // A device that was never given the time keeps 0 there.
    Shown(f.Add(11, 1, kInputTimeMin, kInputTimeMax, {"system input time", "系统 输入时间"}, 0), EFieldUnit::Seconds);
    f.Flag(12, {"system input state", "系统 输入状态"});
    // Byte 13 (switch 3) has no meaning the program knows: carried as it is.
    f.Flag(14, {"system master output switch", "系统 总输出开关"});
    for (int i = 0; i < kSysSpeakerTypeCount; ++i)
        f.Add(kSysSpeakerTypes + i, 1, 0, SPEAKER_TYPE_MAX, Numbered("output ", i + 1, " speaker type", "输出", " 扬声器类型"))
            .eUnit = EFieldUnit::SpeakerType;
    return all;
}

void SetFieldValue(BYTE* bytes, const SceneFieldRange& f, int v)
{
    bytes[f.nOffset] = BYTE(v & 0xFF);
    if (f.nWidth == 2)
        bytes[f.nOffset + 1] = BYTE(v >> 8);
}

bool OutOfRange(const SceneFieldRange& f, int v) { return (v < f.nMin || v > f.nMax) && v != f.nAlso; }

void Fit(BYTE* bytes, const SceneFieldRange& f, int nScene, std::vector<FittedValue>& fitted)
{
    const int v = SceneFieldValue(bytes, f);
    if (!OutOfRange(f, v))
        return;
    // A speaker type past the table has no name on its strip: it is kept as none, not as the
    // table's last type, which no page showed there and which would take that type from the
    // output that has it.
    const int to = f.eUnit == EFieldUnit::SpeakerType ? SPK_NULL : (v < f.nMin ? f.nMin : f.nMax);
    SetFieldValue(bytes, f, to);
    fitted.push_back(FittedValue{nScene, f.nOffset, v, to});
}

// The field that starts at offset in a list in offset order, or null.
const SceneFieldRange* FieldAt(const std::vector<SceneFieldRange>& ranges, int offset)
{
    const auto it = std::lower_bound(ranges.begin(), ranges.end(), offset,
                                     [](const SceneFieldRange& f, int at) { return f.nOffset < at; });
    return it != ranges.end() && it->nOffset == offset ? &*it : nullptr;
}

// x with that many decimals, "." whatever the process's locale.
CString Fixed(double x, int nDecimals)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, nDecimals);
    return res.ec == std::errc() ? CString(buf, res.ptr) : std::to_string(x);
}

// The speaker type byte of an output in a scene image.
int ImageTypeAt(int out) { return OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7; }

// Where output out's (0..7) speaker type lies: in the 23 system bytes of an all-scenes file, or
// in a scene image's level records (a one-scene file's).
using TypeAt = int (*)(int out);
int SystemTypeAt(int out) { return kSysSpeakerTypes + out; }

// The types of outputs 1..8, in order.
void RuleTypes(const BYTE* bytes, TypeAt at, BYTE (&types)[SPEAKER_RULE_CHANNELS])
{
    for (int out = 0; out < SPEAKER_RULE_CHANNELS; ++out)
        types[out] = bytes[at(out)];
}

// One type on one of outputs 1..8, the rule the pages keep when a device's types arrive; outputs
// 9 and 10 are outside it, as on the device and the pages, and may hold any type.
bool TypesApart(const BYTE* bytes, TypeAt at)
{
    BYTE types[SPEAKER_RULE_CHANNELS];
    RuleTypes(bytes, at, types);
    for (int out = 1; out < SPEAKER_RULE_CHANNELS; ++out)
        if (RepeatsEarlierType(types, out))
            return false;
    return true;
}

// The first output keeps the type, a later one is left without one.
void FitTypesApart(BYTE* bytes, TypeAt at, int nScene, std::vector<FittedValue>& fitted)
{
    BYTE types[SPEAKER_RULE_CHANNELS];
    RuleTypes(bytes, at, types);
    for (int out = 1; out < SPEAKER_RULE_CHANNELS; ++out) {
        if (!RepeatsEarlierType(types, out))
            continue;
        fitted.push_back(FittedValue{nScene, at(out), types[out], SPK_NULL});
        bytes[at(out)] = types[out] = SPK_NULL;
    }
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

bool IsSystemFieldsConsistent(const BYTE* fields)
{
    const int kind = fields[kSysKind];
    if (SourceHiddenByKind(fields[kSysSource], kind) || SourceHiddenByKind(fields[kSysSourceAgain], kind))
        return false;
    return TypesApart(fields, SystemTypeAt);
}

CString DescribeSceneField(const SceneFieldRange& f, BOOL bChinese)
{
    const int at = f.nOffset;
    CString where;
    if (at < MIC_BLOCK_OFFSET)
        where = bChinese ? "效果" : "effect";
    else if (at < MUSIC_BLOCK_OFFSET)
        where = bChinese ? "话筒" : "microphone";
    else if (at < OUTPUT_BLOCK_OFFSET)
        where = (bChinese ? "音乐输入" : "music input ") + std::to_string((at - MUSIC_BLOCK_OFFSET) / MUSIC_BLOCK_SIZE + 1);
    else
        where = (bChinese ? "输出" : "output ") + std::to_string((at - OUTPUT_BLOCK_OFFSET) / OUTPUT_BLOCK_SIZE + 1);
    return where + " " + (bChinese ? f.strWhatCn : f.strWhat);
}

CString FieldValueText(const SceneFieldRange& f, int v, BOOL bChinese)
{
    switch (f.eUnit) {
    case EFieldUnit::Hz: return std::to_string(v) + " Hz";
    case EFieldUnit::SpeakerType: {
        const CString name = GetSpeakerTypeName(v, bChinese);
        return name.empty() ? std::to_string(v) : name;
    }
    case EFieldUnit::Level: {
        const LevelShow& l = f.level;
        if (l.bZeroOff && v == 0)
            return bChinese ? "关闭" : "OFF";
        return Fixed((v - l.nBase) * l.dScale - l.dOffset, l.nDecimals) + l.pszUnit;
    }
    case EFieldUnit::Delay:
        return Fixed(v == DELAY_MAX_STEPS ? kDelayMaxMs : v * g_dDelayStep, 3) + (bChinese ? "毫秒" : "ms");
    case EFieldUnit::Attack:
        return (v <= kAttackFineTop ? Fixed((v + 3) * 0.1, 1) : std::to_string(v - kAttackFineTop)) + "ms";
    case EFieldUnit::Release: return std::to_string(ReleaseCodeToMs(v)) + "ms";
    case EFieldUnit::Seconds: return std::to_string(v) + "s";
    case EFieldUnit::None: break;
    }
    return std::to_string(v);
}

const SceneFieldRange* FittedField(const FittedValue& v)
{
    return FieldAt(v.nScene == FITTED_SYSTEM ? SystemFieldRanges() : SceneFieldRanges(), v.nOffset);
}

CString DescribeFittedPlace(const FittedValue& v, BOOL bChinese)
{
    const SceneFieldRange* f = FittedField(v);
    if (!f)
        return CString();
    if (v.nScene == FITTED_SYSTEM)
        return bChinese ? f->strWhatCn : f->strWhat;
    const CString field = DescribeSceneField(*f, bChinese);
    if (v.nScene == 0)
        return field;
    return (bChinese ? "场景" : "scene ") + std::to_string(v.nScene) + ": " + field;
}

CString DescribeFittedValue(const FittedValue& v, BOOL bChinese)
{
    const SceneFieldRange* f = FittedField(v);
    if (!f)
        return CString();
    return DescribeFittedPlace(v, bChinese) + ": " + FieldValueText(*f, v.nFrom, bChinese) + " -> " +
           FieldValueText(*f, v.nTo, bChinese);
}

void FitSceneImageToRanges(BYTE* image, int nScene, std::vector<FittedValue>& fitted, const BYTE* pDevice)
{
    for (const SceneFieldRange& f : SceneFieldRanges()) {
        // Only the music inputs and outputs come from a device read; the effect block and the
        // microphone hold what the program or a file put there.
        if (pDevice && f.nHeldAs >= 0 && f.nOffset >= MUSIC_BLOCK_OFFSET) {
            const int device = SceneFieldValue(pDevice, f);
            const int held = SceneFieldValue(image, f);
            if ((device < f.nHeldMin || device > f.nHeldMax) && held == f.nHeldAs) {
                fitted.push_back(FittedValue{nScene, f.nOffset, device, held});
                continue;
            }
        }
        Fit(image, f, nScene, fitted);
    }
}

void FitSystemFieldsToRanges(BYTE* fields, std::vector<FittedValue>& fitted)
{
    for (const SceneFieldRange& f : SystemFieldRanges())
        Fit(fields, f, FITTED_SYSTEM, fitted);
    // The input page falls back on AUX1 where the AUX mode hides the input.
    const int kind = fields[kSysKind];
    for (int at : {kSysSource, kSysSourceAgain})
        if (SourceHiddenByKind(fields[at], kind)) {
            fitted.push_back(FittedValue{FITTED_SYSTEM, at, fields[at], kAux1});
            fields[at] = BYTE(kAux1);
        }
    FitTypesApart(fields, SystemTypeAt, FITTED_SYSTEM, fitted);
}

void FollowSystemSpeakerTypes(const BYTE* fields, BYTE* live, std::vector<FittedValue>& fitted)
{
    const auto isCopy = [](const FittedValue& v) {
        for (int out = 0; out < kSysSpeakerTypeCount; ++out)
            if (v.nScene == 0 && v.nOffset == ImageTypeAt(out))
                return true;
        return false;
    };
    fitted.erase(std::remove_if(fitted.begin(), fitted.end(), isCopy), fitted.end());
    for (int out = 0; out < kSysSpeakerTypeCount; ++out)
        live[ImageTypeAt(out)] = fields[kSysSpeakerTypes + out];
}

void FitSceneSpeakerTypesApart(BYTE* live, std::vector<FittedValue>& fitted)
{
    FitTypesApart(live, ImageTypeAt, 0, fitted);
}
