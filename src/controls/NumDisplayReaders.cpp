// The readers of the display types: the committing reader (focus loss) and the silent reader
// (CNumEdit::GetValue). "a" is the number read from the start of the text.
#include "NumDisplayTypes.h"

#include "Convert.h"
#include "FilterResponse.h"
#include "NumText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

using namespace NumText;

namespace {

double ClampD(double a, double lo, double hi)
{
    if (a > hi)
        a = hi;
    if (a < lo)
        a = lo;
    return a;
}

int ClampI(int v, int lo, int hi) { return v > hi ? hi : v < lo ? lo : v; }

// How far a converted code may lie from a whole code and still be it (codes reach 100000; the
// rounding of a conversion is some 1e-11 of that).
constexpr double kWholeSlack = 1e-6;

// Characters (not bytes) of UTF-8 text: what an edit's length limit counts.
size_t CharCount(const CString& s)
{
    size_t n = 0;
    for (const unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool IsOffText(const CString& s) { return s == "OFF" || s == "关闭"; }

// One reading of the field's text, with the field's range for the result.
class Reader {
public:
    Reader(int nType, const CString& strText, const NumFieldState& st)
        : m_nType(nType), m_text(strText), m_st(st), m_a(ReadNumber(strText)),
          m_c(SoundSpeed(st.nTemperature - 50)), m_cFine(SoundSpeedFine(st.nTemperature - 50))
    {
    }

    // A converted code into the range. A result that is not a finite number (NaN read, a
    // division by a scale of 0) gives the lowest code instead of an undefined conversion.
    int Code(double x) const
    {
        if (!std::isfinite(x))
            return Lowest();
        // A number typed as a code's text converts to that code give or take the binary
        // fractions ("-59.7" is 2.9999999999999996 steps above -60.0): within a hair of a whole
        // code it is that code, else the fraction is cut off.
        const double whole = std::nearbyint(x);
        return InRange(std::fabs(x - whole) <= kWholeSlack ? Trunc(whole) : Trunc(x));
    }
    int NearestCode(double x) const
    {
        if (!std::isfinite(x))
            return Lowest();
        return InRange(Nearest(x));
    }
    int Lowest() const { return m_nType == 33 ? 0 : m_st.nMin; }
    int InRange(int v) const { return m_nType == 33 ? ClampI(v, 0, 100) : ClampI(v, m_st.nMin, m_st.nMax); }

    double A() const { return m_a; }
    int Int() const { return ReadInteger(m_text); }

    // Delays in ms (types 0 and 19): limit L.
    double DelayLimit() const { return m_nType == 19 ? 60.0 : kDelayMaxMs; }
    int DelayCode(double t) const { return t >= kDelayMaxMs ? m_st.nMax : NearestCode(t / g_dDelayStep); }
    double CmTop() const { return m_c / 1000 * kDelayMaxMs; }  // metres
    double InchTop() const { return m_cFine / 1000 * kDelayMaxMs * kFeetPerMetre * 12; }
    int CmCode(double m) const { return DelayCode(m * 1000 / m_c); }
    int InchCode(double a) const { return DelayCode(a / kInchesPerMetre * 1000 / m_cFine); }
    double FineCmTop() const { return m_cFine / 1000 * kFineLimitMs; }
    double FineFeetTop() const { return m_cFine / 1000 * kFineLimitMs * kFeetPerMetre; }
    int FineMetresCode(double m) const { return NearestCode(m * 1000 / m_cFine / kFineGridMs); }
    // Type 16 reads as it shows: steps of 0.0104 ms below 100 ms, of 0.021 ms from there.
    int FineCode(double t) const
    {
        if (t < 100.0)
            return NearestCode(std::min(t / kFineLowMs, double(kFineLowTop)));
        return NearestCode(kFineLowTop + 1 + (t - 100.0) / kFineGridMs);
    }

    // The dB reader of types 10, 23..26, 30 and 38: clamps, then converts (both readers).
    int DbCode() const
    {
        const double s = m_st.dScale, o = m_st.dOffset;
        double d = m_a;
        if (IsOffText(m_text)) {
            switch (m_nType) {
            case 23: d = -120.0; break;
            case 24: d = 20.0; break;
            case 30: d = 12.0; break;
            case 25: d = -60.0; break;
            default: break;  // 10, 26, 38: read as the number it begins with (0)
            }
        }
        if (std::isnan(d))
            return Lowest();
        if (m_nType == 38) {
            if (d < o - m_st.nMax * s)
                d = o - m_st.nMax * s;
            if (d > o - m_st.nMin * s)
                d = o - m_st.nMin * s;
            return Code((o - d) * 10 / (s * 10));
        }
        d = ClampD(d, m_st.nMin * s - o, m_st.nMax * s - o);
        return Code((d + o) * 10 / (s * 10));
    }

    // Type 32: a voltage in Vpp, or "OFF", to its level code.
    int VoltageCode() const
    {
        const double s = m_st.dScale, o = m_st.dOffset;
        double d;
        if (IsOffText(m_text)) {
            d = 12.0;
        } else {
            // No level belongs to a voltage that is not positive (or not a number).
            if (!(m_a > 0))
                return Lowest();
            d = 20 * std::log10(m_a / 2.2);
        }
        d = ClampD(d, m_st.nMin * s - o, m_st.nMax * s - o);
        return Code((d + o) * 10 / (s * 10));
    }

    int m_nType;
    const CString& m_text;
    const NumFieldState& m_st;
    double m_a;
    double m_c;      // c: speed for the distances shown
    double m_cFine;  // c': the inch end and the long grid
};

bool IsDbType(int t) { return t == 10 || (t >= 23 && t <= 26) || t == 30 || t == 38; }

// Types whose readers give "OFF" / "关闭" a value of its own.
bool ReadsOffText(int t) { return t == 23 || t == 24 || t == 25 || t == 30 || t == 32; }

// Types with a committing and a silent reader.
bool HasReader(int t)
{
    return t >= 0 && t <= NUMTYPE_LAST && t != 12 && t != 31 && !(t >= 34 && t <= 37) && t != 39 && t != 40;
}

// Types that bring the number into the range at every focus loss, typed or not.
bool StoresUntyped(int t) { return t == 4 || t == 8 || t == 9 || t == 28 || t == 29; }

// The units a number typed into a field of the type may carry: the ones its text shows. At most
// three, the rest null (the list ends there).
std::array<const char*, 4> UnitsOf(int nType, const CString& u)
{
    const char* own = u.empty() ? nullptr : u.c_str();
    switch (nType) {
    case 0:
    case 19: return {"ms", "毫秒"};
    case 1: return {"cm", "厘米"};
    case 2: return {"inch", "英寸"};
    case 4:
    case 8:
    case 9:
    case 28:
    case 29: return {"Hz"};
    case 5: return {"ms"};
    case 10:
    case 25:
    case 27: return {"dB"};
    case 23:
    case 26:
    case 38: return {"dBu", "dB"};
    case 24:
    case 30: return {"dBu"};
    case 13: return {"%"};
    case 32: return {"Vpp"};
    case 6:
    case 14:
    case 15:
    case 20:
    case 21:
    case 22: return {own};
    default: return {};
    }
}

// The two codes at the ends of the field's range (type 33 always shows 0..100).
void EndCodes(int nType, const NumFieldState& st, int& nLow, int& nHigh)
{
    nLow = nType == 33 ? 0 : st.nMin;
    nHigh = nType == 33 ? 100 : st.nMax;
}

// The number an end shown as "OFF" stands for, in what the type reads: the level, or for the
// voltage type the voltage of that level.
double OffEndNumber(int nType, int nCode, const NumFieldState& st)
{
    const double level = nCode * st.dScale - st.dOffset;
    return nType == 32 ? std::pow(10.0, level / 20) * 2.2 : level;
}

// The unit of a field whose text shows the number alone, for naming its range: the unit the
// text shows elsewhere (delays with an empty unit text, the band frequency, the band gain).
const char* BareUnit(int nType, const NumFieldState& st)
{
    if (!st.strUnit.empty() && (nType <= 2 || nType == 19))
        return nullptr;  // the text shows its unit
    switch (nType) {
    case 0:
    case 19: return st.bChinese ? "毫秒" : "ms";
    case 1: return st.bChinese ? "厘米" : "cm";
    case 2: return st.bChinese ? "英寸" : "inch";
    case 4: return "Hz";
    case 10: return "dB";
    default: return nullptr;
    }
}

// x written the way the other end writes its number: as many decimals, the same unit after it.
CString LikeText(double x, const CString& other)
{
    size_t i = 0;
    if (i < other.size() && (other[i] == '-' || other[i] == '+'))
        ++i;
    while (i < other.size() && other[i] >= '0' && other[i] <= '9')
        ++i;
    int decimals = 0;
    if (i < other.size() && other[i] == '.') {
        for (++i; i < other.size() && other[i] >= '0' && other[i] <= '9'; ++i)
            ++decimals;
    }
    return FormatFixed(x, decimals) + other.substr(i);
}

// One end of the field's range: its code, the number it shows (the level an "OFF" end stands
// for), the text the field shows there and the text that names it to the user.
struct FieldEnd {
    int nCode = 0;
    double dNumber = 0.0;
    double dNamed = 0.0;  // the number of strTyped: an "OFF" end's level rounded as named
    CString strShown;
    CString strNamed;  // with the unit where the field shows none; "-60.0dB (OFF)" for an off end
    CString strTyped;  // the named end as it is typed back: "-60.0dB"
};

// The two ends, low code first. False for a type without a reader or a formatter.
bool FieldEnds(int nType, const NumFieldState& st, FieldEnd (&e)[2])
{
    if (!HasReader(nType))
        return false;
    EndCodes(nType, st, e[0].nCode, e[1].nCode);
    bool off[2];
    for (FieldEnd& end : e) {
        int v = end.nCode;
        if (!FormatNumText(nType, v, st, end.strShown))
            return false;
        const bool isOff = IsOffText(end.strShown);
        end.dNumber = isOff ? OffEndNumber(nType, v, st) : ReadNumber(end.strShown);
        end.strTyped = end.strShown;
        if (const char* unit = BareUnit(nType, st); unit && !isOff)
            end.strTyped += unit;
        off[&end - e] = isOff;
    }
    for (int k = 0; k < 2; ++k) {
        if (!off[k])
            continue;
        e[k].strTyped = LikeText(e[k].dNumber, off[1 - k] ? CString() : e[1 - k].strTyped);
        e[k].strNamed = e[k].strTyped + " (" + e[k].strShown + ")";
    }
    for (int k = 0; k < 2; ++k) {
        if (!off[k])
            e[k].strNamed = e[k].strTyped;
        e[k].dNamed = ReadNumber(e[k].strTyped);
    }
    return std::isfinite(e[0].dNumber) && std::isfinite(e[1].dNumber) && std::isfinite(e[0].dNamed) &&
           std::isfinite(e[1].dNamed);
}

// The slack within which a number typed is the number an end shows (both were read from text).
double Slack(double a, double b) { return 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// The code of an end whose shown number was typed: what the field shows at an end is that end,
// whatever the type's conversion would make of the rounded number (an inch end, a capped top).
bool TypedEnd(int nType, const CString& strText, const NumFieldState& st, int& nCode)
{
    FieldEnd e[2];
    if (!FieldEnds(nType, st, e))
        return false;
    const double a = ReadNumber(strText);
    for (const FieldEnd& end : e) {
        for (const double n : {end.dNumber, end.dNamed}) {
            if (std::fabs(a - n) <= Slack(a, n)) {
                nCode = end.nCode;
                return true;
            }
        }
    }
    return false;
}

// The code the field shows as the number typed, for the types whose codes are not evenly
// spaced in what they show (the Q table, voltages): their texts are rounded, and the conversion
// of a rounded number may land on the code beside. The conversion's own code when it shows that
// number, else the first code that does, else the conversion's code.
int ShownCode(int nType, const NumFieldState& st, double a, int nConverted, int nLow, int nHigh)
{
    const auto shows = [&](int v) {
        CString text;
        if (!FormatNumText(nType, v, st, text) || IsOffText(text))
            return false;
        const double n = ReadNumber(text);
        return std::fabs(a - n) <= Slack(a, n);
    };
    if (shows(nConverted))
        return nConverted;
    for (int v = nLow; v <= nHigh; ++v)
        if (shows(v))
            return v;
    return nConverted;
}

// The bandwidth code of a typed Q: the code whose Q the field shows as that number, else that
// of the highest Q not above it.
int QCode(double a, const NumFieldState& st)
{
    return ShownCode(NUMTYPE_Q, st, a, QToBandwidthIndex(a), 0, BANDWIDTH_Q_ENTRIES - 1);
}

}  // namespace

bool NumFieldRange(int nType, const NumFieldState& st, NumRange& r)
{
    FieldEnd e[2];
    if (!FieldEnds(nType, st, e))
        return false;
    const int lo = e[0].dNumber <= e[1].dNumber ? 0 : 1;  // some types show the higher code as the lower number
    // An end named rounded ("8.758Vpp (OFF)") is in the range as named as well as exactly.
    r.dLow = std::min(e[lo].dNumber, e[lo].dNamed);
    r.dHigh = std::max(e[1 - lo].dNumber, e[1 - lo].dNamed);
    r.strLow = e[lo].strNamed;
    r.strHigh = e[1 - lo].strNamed;
    return true;
}

std::vector<CString> NumEndTexts(int nType, const NumFieldState& st)
{
    FieldEnd e[2];
    if (!FieldEnds(nType, st, e))
        return {};
    return {e[0].strShown, e[0].strTyped, e[1].strShown, e[1].strTyped};
}

namespace {

int CountNumTextChars(int nType, const NumFieldState& st)
{
    int lo = 0, hi = 0;
    EndCodes(nType, st, lo, hi);
    size_t most = 0;
    const auto take = [&most](const CString& s) { most = std::max(most, CharCount(s)); };
    for (const bool chinese : {false, true}) {
        NumFieldState lang = st;
        lang.bChinese = chinese;
        // The longest number lies at an end: at the end itself, or beside an end shown as a
        // word ("OFF"), or one step in where a capped end shows a shorter number.
        for (const int v0 : {lo, lo + 1, hi - 1, hi}) {
            int v = std::clamp(v0, std::min(lo, hi), std::max(lo, hi));
            CString text;
            if (FormatNumText(nType, v, lang, text))
                take(text);
        }
        for (const CString& text : NumEndTexts(nType, lang))
            take(text);
    }
    return int(most);
}

}  // namespace

// Worked out once per kind of field: a page sets up a few hundred fields of a few dozen kinds,
// and each count formats and reads back both ends in both languages.
int NumTextChars(int nType, const NumFieldState& st)
{
    // Both languages are counted whichever st names, so the language is no part of the key. The
    // numbers go in bit for bit (-0.0 is not 0.0 to a formatter).
    const auto bits = [](double d) {
        uint64_t b = 0;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    using Key = std::tuple<int, int, int, uint64_t, uint64_t, int, CString>;
    static std::mutex lock;
    static std::map<Key, int> counted;
    const Key key{nType, st.nMin, st.nMax, bits(st.dScale), bits(st.dOffset), st.nTemperature, st.strUnit};
    {
        std::lock_guard<std::mutex> hold(lock);
        if (const auto it = counted.find(key); it != counted.end())
            return it->second;
    }
    const int chars = CountNumTextChars(nType, st);
    std::lock_guard<std::mutex> hold(lock);
    if (counted.size() >= 4096)
        counted.clear();  // ranges that follow other settings could otherwise add up without end
    counted.emplace(key, chars);
    return chars;
}

bool IsNumTextInRange(int nType, const CString& strText, const NumFieldState& st)
{
    NumRange r;
    if (!NumFieldRange(nType, st, r))
        return false;
    if (ReadsOffText(nType) && IsOffText(strText))
        return true;  // "OFF" is one of the ends
    const double a = ReadNumber(strText);
    // The ends were read back from their texts; a hair of slack for the binary fractions.
    const double slack = 1e-9 * std::max({1.0, std::fabs(r.dLow), std::fabs(r.dHigh)});
    return a >= r.dLow - slack && a <= r.dHigh + slack;
}

CString NumRangeMessage(int nType, const NumFieldState& st) { return NumRefusalMessage(nType, st, NumRefusal::OutOfRange); }

CString NumRefusalMessage(int nType, const NumFieldState& st, NumRefusal why)
{
    NumRange r;
    if (!NumFieldRange(nType, st, r))
        return CString();
    const bool cn = st.bChinese;
    CString first;
    switch (why) {
    case NumRefusal::OutOfRange: first = cn ? "超出范围。" : "Out of range."; break;
    case NumRefusal::NoNumber: first = cn ? "不是数值。" : "Not a number."; break;
    case NumRefusal::TooLong: first = cn ? "输入过长。" : "Too long."; break;
    }
    if (cn)
        return first + "\n请输入 " + r.strLow + " 至 " + r.strHigh + " 之间的数值";
    return first + "\nEnter a value from " + r.strLow + " to " + r.strHigh;
}

bool IsNumFieldText(int nType, const CString& strText, const NumFieldState& st)
{
    if (ReadsOffText(nType) && IsOffText(strText))
        return true;
    const std::array<const char*, 4> units = UnitsOf(nType, st.strUnit);
    return IsPlainNumber(strText, units.data());
}

NumCommit CommitNumText(int nType, const CString& strText, int nValue, bool bModified, const NumFieldState& st)
{
    const Reader r(nType, strText, st);
    const double s = st.dScale;
    const int mid = st.nMax / 2;
    NumCommit out;
    out.nValue = nValue;
    if (!HasReader(nType)) {
        out.bRefused = bModified;
        return out;
    }
    if (!IsNumFieldText(nType, strText, st)) {
        out.bRefused = bModified || StoresUntyped(nType);
        return out;
    }
    if (bModified && !IsNumTextInRange(nType, strText, st)) {
        out.bRefused = out.bOutOfRange = true;
        return out;
    }
    if (int nEnd = 0; bModified && !IsOffText(strText) && TypedEnd(nType, strText, st, nEnd)) {
        out.bStore = out.bNotify = true;
        out.nValue = nEnd;
        return out;
    }
    // Most types store only typed text, and then reformat and notify.
    auto typed = [&](int v) {
        if (bModified) {
            out.bStore = out.bNotify = true;
            out.nValue = v;
        }
    };
    if (IsDbType(nType)) {
        typed(r.DbCode());
        return out;
    }
    double a = r.A();
    switch (nType) {
    case 0:
    case 19:
        // NaN passes both tests and converts to the lowest code.
        if (a < 0)
            typed(st.nMin);
        else if (a > r.DelayLimit() || a >= kDelayMaxMs)
            typed(st.nMax);
        else
            typed(r.NearestCode(a / g_dDelayStep));
        break;
    case 1:
        typed(r.CmCode(ClampD(a / 100, 0, r.CmTop())));
        break;
    case 2:
        typed(r.InchCode(ClampD(a, 0, r.InchTop())));
        break;
    case 3:
        if (a > mid * s)
            a = mid * s;
        if (a < -(mid * s))
            a = (st.nMin - mid) * s;
        typed(r.Code(mid + a / s));
        break;
    case 4:
    case 8:
    case 9:
    case 28:
    case 29:
        out.bStore = true;
        out.nValue = ClampI(r.Int(), st.nMin, st.nMax);
        out.bNotify = bModified;
        break;
    case 5:
        if (!bModified)
            break;
        out.bNotify = true;
        if (std::isnan(a)) {
            out.bStore = true;
            out.nValue = r.Lowest();
            break;
        }
        if (a < 0.3)
            a = 0.3;
        if (a + 6 > st.nMax)
            a = st.nMax - 6;
        if (a >= 0.3 && a <= 0.9) {
            out.bStore = true;
            out.nValue = r.Code((a - 0.3) / 0.1);
        } else if (a >= 1 && a <= st.nMax) {
            out.bStore = true;
            out.nValue = r.InRange(Trunc(a) + 6);
        }
        break;
    case 6: typed(ClampI(r.Int(), st.nMin, st.nMax)); break;
    case 7:
        if (a > 3.0)
            a = 3.0;
        if (a < 0.05)
            a = 0.05;
        typed(r.Code((a - 0.05 + 0.0000011) * (1 / s * 10) / 10));
        break;
    case 11:
        if (std::isnan(a))
            typed(r.Lowest());
        else
            typed(r.InRange(QCode(ClampD(a, g_dBandwidthQ[BANDWIDTH_Q_ENTRIES - 1], g_dBandwidthQ[0]), st)));
        break;
    case 13:
    case 20:
    case 27:
        typed(r.Code(ClampD(a, st.nMin * s, st.nMax * s) / s));
        break;
    case 14:
    case 21: {
        const double f = nType == 14 ? 0.01 : 0.1;
        const double k = nType == 14 ? 100 : 10;
        typed(r.Code(k * ClampD(a, st.nMin * f, st.nMax * f)));
        break;
    }
    case 15:
    case 22:
        if (nType == 22)
            a /= 2;
        typed(r.Code(ClampD(a, st.nMin, st.nMax)));
        break;
    case 16:
        if (a < 0)
            typed(st.nMin);
        else if (a > kFineLimitMs)
            typed(st.nMax);
        else
            typed(r.FineCode(a));
        break;
    case 17:
        typed(r.FineMetresCode(ClampD(a / 100, 0, r.FineCmTop())));
        break;
    case 18:
        typed(r.FineMetresCode(ClampD(a, 0, r.FineFeetTop()) / kFeetPerMetre));
        break;
    case 32:
        typed(IsOffText(strText) ? r.VoltageCode() : ShownCode(32, st, a, r.VoltageCode(), st.nMin, st.nMax));
        break;
    case 33: typed(ClampI(r.Int(), 0, 100)); break;
    default: break;  // 12, 31, 34..37, 39, 40 and unknown types read nothing
    }
    return out;
}

bool ParseNumText(int nType, const CString& strText, const NumFieldState& st, int& nNew)
{
    const Reader r(nType, strText, st);
    const double s = st.dScale;
    const int mid = st.nMax / 2;
    const double a = r.A();
    // Type 32 has no silent reader: its text is taken at the focus loss only.
    if (nType == 32 || !IsNumFieldText(nType, strText, st) || !IsNumTextInRange(nType, strText, st))
        return false;
    if (int nEnd = 0; !IsOffText(strText) && TypedEnd(nType, strText, st, nEnd)) {
        nNew = nEnd;
        return true;
    }
    // A number inside [lo, hi] is accepted (NaN never is).
    auto within = [](double x, double lo, double hi) { return x >= lo && x <= hi; };
    if (IsDbType(nType)) {
        nNew = r.DbCode();
        return true;
    }
    switch (nType) {
    case 0:
    case 19:
        if (!within(a, 0, r.DelayLimit()))
            return false;
        nNew = a == kDelayMaxMs ? st.nMax : r.NearestCode(a / g_dDelayStep);
        return true;
    case 1:
        if (!within(a / 100, 0, r.CmTop()))
            return false;
        nNew = r.CmCode(a / 100);
        return true;
    case 2:
        if (!within(a, 0, r.InchTop()))
            return false;
        nNew = r.InchCode(a);
        return true;
    case 3:
        if (!within(a, -(mid * s), mid * s))
            return false;
        nNew = r.Code(mid + a / s);
        return true;
    case 4:
    case 8:
    case 9:
    case 28:
    case 29: {
        const int n = r.Int();
        if (n < st.nMin || n > st.nMax)
            return false;
        nNew = n;
        return true;
    }
    case 5:
        if (within(a, 0.3, 0.9))
            nNew = r.Code((a - 0.3) / 0.1);
        else if (within(a, 1, st.nMax - 6))
            nNew = r.InRange(Trunc(a) + 6);
        else
            return false;
        return true;
    case 6: nNew = ClampI(r.Int(), st.nMin, st.nMax); return true;
    case 7:
        if (!within(a, 0.05, 3.0))
            return false;
        nNew = r.Code((a - 0.05 + 0.0000011) * (1 / s * 10) / 10);
        return true;
    case 11:
        if (!within(a, g_dBandwidthQ[BANDWIDTH_Q_ENTRIES - 1], g_dBandwidthQ[0]))
            return false;
        nNew = r.InRange(QCode(a, st));
        return true;
    case 13:
    case 20:
    case 27:
        if (!within(a, st.nMin * s, st.nMax * s))
            return false;
        nNew = r.Code(a / s);
        return true;
    case 14:
    case 21: {
        const double f = nType == 14 ? 0.01 : 0.1;
        const double k = nType == 14 ? 100 : 10;
        if (!within(a, st.nMin * f, st.nMax * f))
            return false;
        nNew = r.Code(k * a);
        return true;
    }
    case 15:
    case 22: {
        const double x = nType == 22 ? a / 2 : a;
        if (!within(x, st.nMin, st.nMax))
            return false;
        nNew = r.Code(x);
        return true;
    }
    case 16:
        if (!within(a, 0, kFineLimitMs))
            return false;
        nNew = r.FineCode(a);
        return true;
    case 17:
        if (!within(a / 100, 0, r.FineCmTop()))
            return false;
        nNew = r.FineMetresCode(a / 100);
        return true;
    case 18:
        if (!within(a, 0, r.FineFeetTop()))
            return false;
        nNew = r.FineMetresCode(a / kFeetPerMetre);
        return true;
    case 33: nNew = ClampI(r.Int(), 0, 100); return true;
    default: return false;  // 12, 31, 34..37, 39, 40 and unknown types
    }
}
