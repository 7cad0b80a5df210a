// The display types of the numeric fields, without any window: one table of every type, code to
// text in both languages and typed text back to a code through both readers, with the refusal of
// numbers outside the range and the sound results for text that cannot be converted.
#include "NumDisplayTypes.h"

#include "NumFieldCfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cfg = NumFieldCfg;

constexpr int KEEP = -99999;      // the reader stores nothing: the code stays
constexpr int RANGE = -99998;     // a number outside the range: refused, and the user told the range
const char* const NO_TEXT = nullptr;  // the type has no formatter: the text stays

// A field of the configuration shows `code`; the user types `typed` and leaves the field.
struct Row {
    Cfg cfg;
    int code;
    const char* en;
    const char* cn;  // null: the same as en
    int shown;       // the code after formatting (types 26, 32, 33 and 38 clamp it)
    const char* typed;
    int commit;      // code stored by the committing reader (typed text pending), or RANGE
    int silent;      // code stored by the silent reader
};

// The pages' configurations, and ranges of our choosing for the types no page selects.
const Cfg D0{0, 0, 960, 0, 0, "MS"}, D0E{0, 0, 960, 0, 0, ""}, D1{1, 0, 960, 0, 0, "CM"},
    D2{2, 0, 960, 0, 0, "INCH"}, T3{3, 0, 240, 0.1, 0, ""}, T4{4, 20, 20000, 0, 0, ""}, T5{5, 0, 206, 0, 0, ""},
    T6{6, 50, 5000, 0, 0, "ms"}, T7{7, 0, 295, 0.01, 0, ""}, T8{8, 20, 20000, 0, 0, ""},
    T9{9, 20, 19000, 0, 0, ""}, T10{10, 80, 320, 0.1, 20, ""}, T11{11, 0, 295, 0, 0, ""},
    T12{12, 0, 200, 0, 0, ""}, T13{13, 0, 100, 1, 0, ""}, T14{14, 0, 100, 0, 0, "s"}, T15{15, 0, 100, 0, 0, "x"},
    T16{16, 0, 20000, 0, 0, ""}, T17{17, 0, 100000, 0, 0, ""}, T18{18, 0, 100000, 0, 0, ""},
    T19{19, 0, 960, 0, 0, ""}, T20{20, 2, 30, 1, 1, "s"}, T21{21, 0, 100, 0, 0, "s"}, T22{22, 0, 50, 0, 0, ""},
    T23U{23, 0, 100, 1, 120, "dBu"}, T23D{23, 0, 66, 1, 60, ""}, T23F{23, 0, 600, 0.1, 60, ""},
    T24{24, 0, 420, 0.1, 30, ""}, T25{25, 0, 66, 1, 60, ""}, T26{26, 0, 120, 1, 120, ""}, T27{27, 0, 20, 1, 0, ""},
    T28{28, 20, 1000, 0, 0, ""}, T29{29, 5000, 20000, 0, 0, ""}, T30{30, 0, 420, 0.1, 30, ""},
    T31{31, 0, 200, 0, 0, ""}, T32{32, 0, 420, 0.1, 30, ""}, T33{33, 0, 100, 0, 0, ""}, T34{34, 0, 100, 0, 0, ""},
    T35{35, 0, 100, 0, 0, ""}, T36{36, 0, 100, 0, 0, ""}, T37{37, 0, 100, 0, 0, ""}, T38{38, 0, 120, 1, 120, "dB"},
    T39{39, 0, 100, 0, 0, ""}, T40{40, 1, 191, 0, 0, ""}, T41{41, 0, 100, 0, 0, ""};

const Row kRows[] = {
    // Delay in ms: one step 1/48 ms, the top code is 20 ms; typed text beyond 20 gives the top.
    {D0, 5, "0.104MS", "0.104毫秒", 5, "0.104", 5, 5},
    {D0, 480, "10.000MS", "10.000毫秒", 480, "25", RANGE, KEEP},
    {D0, 960, "20.000MS", "20.000毫秒", 960, "-1", RANGE, KEEP},
    {D0, 0, "0.000MS", "0.000毫秒", 0, "abc", KEEP, KEEP},
    {D0E, 960, "20.000", nullptr, 960, "20MS", 960, 960},
    {D0E, 480, "10.000", nullptr, 480, "nan", KEEP, KEEP},
    {T19, 480, "10.000", nullptr, 480, "40", RANGE, KEEP},
    // Delay as centimetres (346 m/s) and inches (346 m/s, 346.4 m/s at the top).
    {D1, 480, "346CM", "346厘米", 480, "346", 480, 480},
    {D1, 959, "691CM", "691厘米", 959, "800", RANGE, KEEP},
    {D1, 960, "692CM", "692厘米", 960, "-5", RANGE, KEEP},
    {D2, 48, "14INCH", "14英寸", 48, "272", 957, 957},
    {D2, 959, "272INCH", "272英寸", 959, "273", 960, 960},
    {D2, 960, "273INCH", "273英寸", 960, "-1", RANGE, KEEP},
    // Centred scale.
    {T3, 120, "0.0", nullptr, 120, "5", 170, 170},
    {T3, 0, "-12.0", nullptr, 0, "-20", RANGE, KEEP},
    {T3, 240, "12.0", nullptr, 240, "20", RANGE, KEEP},
    // Plain integer and frequencies: "OFF" is no frequency.
    {T4, 1000, "1000", nullptr, 1000, "50000", RANGE, KEEP},
    {T4, 1000, "1000", nullptr, 1000, "OFF", KEEP, KEEP},
    {T4, 1000, "1000", nullptr, 1000, "5", RANGE, KEEP},
    {T8, 20, "20Hz", nullptr, 20, "", KEEP, KEEP},
    {T8, 20000, "20000Hz", nullptr, 20000, "440Hz", 440, 440},
    {T9, 19000, "20000Hz", nullptr, 19000, "30000", RANGE, KEEP},
    {T9, 500, "500Hz", nullptr, 500, "19000", 19000, 19000},
    {T28, 20, "20Hz", nullptr, 20, "5", RANGE, KEEP},
    {T28, 1000, "1000Hz", nullptr, 1000, "500", 500, 500},
    {T28, 500, "500Hz", nullptr, 500, "2000", RANGE, KEEP},
    {T29, 5000, "5000Hz", nullptr, 5000, "1", RANGE, KEEP},
    {T29, 20000, "20000Hz", nullptr, 20000, "8000", 8000, 8000},
    // Attack time: 0.3 .. 0.9 ms in tenths, then whole ms.
    {T5, 0, "0.3ms", nullptr, 0, "0.9", 6, 6},
    {T5, 6, "0.9ms", nullptr, 6, "12", 18, 18},
    {T5, 7, "1ms", nullptr, 7, "300", RANGE, KEEP},
    {T5, 206, "200ms", nullptr, 206, "0.95", KEEP, KEEP},
    {T5, 206, "200ms", nullptr, 206, "0", RANGE, KEEP},
    // Integers with a unit, octaves, percentages, hundredths, tenths, doubled and capped values.
    {T6, 100, "100ms", nullptr, 100, "10", RANGE, KEEP},
    {T6, 5000, "5000ms", nullptr, 5000, "9999", RANGE, KEEP},
    {T7, 0, "0.05", nullptr, 0, "1.05", 100, 100},
    {T7, 295, "3.00", nullptr, 295, "9", RANGE, KEEP},
    {T7, 100, "1.05", nullptr, 100, "0", RANGE, KEEP},
    {T13, 40, "40%", nullptr, 40, "150", RANGE, KEEP},
    {T13, 40, "40%", nullptr, 40, "-3", RANGE, KEEP},
    {T14, 25, "0.25s", nullptr, 25, "2", RANGE, KEEP},
    {T14, 25, "0.25s", nullptr, 25, "0.5", 50, 50},
    {T15, 100, "100x", nullptr, 100, "7.9", 7, 7},
    {T15, 150, "100x", nullptr, 150, "-7", RANGE, KEEP},
    {T20, 10, "10s", nullptr, 10, "50", RANGE, KEEP},
    {T20, 10, "10s", nullptr, 10, "1", RANGE, KEEP},
    {T21, 15, "1.5s", nullptr, 15, "20", RANGE, KEEP},
    {T21, 15, "1.5s", nullptr, 15, "-1", RANGE, KEEP},
    {T22, 10, "20", nullptr, 10, "30", 15, 15},
    {T22, 60, "100", nullptr, 60, "500", RANGE, KEEP},
    {T27, 5, "5dB", nullptr, 5, "-3", RANGE, KEEP},
    {T27, 5, "5dB", nullptr, 5, "30", RANGE, KEEP},
    // Level and Q.
    {T10, 200, "0.0", nullptr, 200, "-3.5", 165, 165},
    {T10, 80, "-12.0", nullptr, 80, "15", RANGE, KEEP},
    {T10, 320, "12.0", nullptr, 320, "-40", RANGE, KEEP},
    {T11, 0, "28.85", nullptr, 0, "50", RANGE, KEEP},
    {T11, 295, "0.404", nullptr, 295, "0.1", RANGE, KEEP},
    {T11, 100, "1.344", nullptr, 100, "nan", KEEP, KEEP},
    // Temperature, fine delays.
    {T12, 75, "25C(77F)", nullptr, 75, "30", KEEP, KEEP},
    {T12, 0, "-50C(-57F)", nullptr, 0, "", KEEP, KEEP},
    {T12, 200, "150C(302F)", nullptr, 200, "", KEEP, KEEP},
    // Type 16 reads as it shows: steps of 0.0104 ms below 100 ms.
    {T16, 0, "0.0000", nullptr, 0, "10", 962, 962},
    {T16, 9615, "99.9960", nullptr, 9615, "9000", RANGE, KEEP},
    {T16, 9616, "100.000", nullptr, 9616, "-1", RANGE, KEEP},
    {T16, 9617, "100.021", nullptr, 9617, "", KEEP, KEEP},
    {T17, 1000, "727.440", nullptr, 1000, "727.44", 1000, 1000},
    {T17, 1000, "727.440", nullptr, 1000, "-2", RANGE, KEEP},
    {T18, 1000, "23.866", nullptr, 1000, "23.866", 1000, 1000},
    {T18, 1000, "23.866", nullptr, 1000, "99999", RANGE, KEEP},
    // Levels with an "OFF" end, whatever the language of the text typed.
    {T23U, 0, "OFF", "关闭", 0, "-50", 70, 70},
    {T23U, 100, "-20dBu", nullptr, 100, "OFF", 0, 0},
    {T23U, 100, "-20dBu", nullptr, 100, "关闭", 0, 0},
    {T23U, 50, "-70dBu", nullptr, 50, "0", RANGE, KEEP},
    {T23D, 66, "6.0dB", nullptr, 66, "-80", RANGE, KEEP},
    {T23D, 1, "-59.0dB", nullptr, 1, "-59", 1, 1},
    {T23F, 600, "0.0dB", nullptr, 600, "-3.5", 565, 565},
    {T24, 300, "0.0dBu", nullptr, 300, "OFF", 420, 420},
    {T24, 0, "-30.0dBu", nullptr, 0, "-99", RANGE, KEEP},
    {T25, 0, "OFF", "关闭", 0, "3", 63, 63},
    {T25, 66, "6dB", nullptr, 66, "OFF", 0, 0},
    {T26, 120, "0dBu", nullptr, 120, "5", RANGE, KEEP},
    {T26, 130, "0dBu", nullptr, 120, "-130", RANGE, KEEP},
    {T26, -5, "-120dBu", nullptr, 0, "OFF", KEEP, KEEP},
    {T30, 420, "OFF", "关闭", 420, "-10", 200, 200},
    {T30, 0, "-30.0dBu", nullptr, 0, "OFF", 420, 420},
    {T38, 0, "120dB", nullptr, 0, "-10", RANGE, KEEP},
    {T38, 120, "0dB", nullptr, 120, "30", 90, 90},
    {T38, 130, "0dB", nullptr, 120, "500", RANGE, KEEP},
    // Balance, voltage, 0..100, ratio.
    {T31, 90, "R_10%", nullptr, 90, "50", KEEP, KEEP},
    {T31, 100, "OFF", "OFF", 100, "", KEEP, KEEP},
    {T31, 150, "L_50%", nullptr, 150, "", KEEP, KEEP},
    {T31, 250, "", nullptr, 250, "", KEEP, KEEP},
    {T32, 300, "2.200Vpp", nullptr, 300, "2.2", 300, KEEP},
    {T32, 0, "0.070Vpp", nullptr, 0, "100", RANGE, KEEP},
    {T32, 420, "OFF", "关闭", 420, "0", RANGE, KEEP},
    {T32, 500, "OFF", "关闭", 420, "-1", RANGE, KEEP},
    {T32, 300, "2.200Vpp", nullptr, 300, "volts", KEEP, KEEP},
    {T32, 300, "2.200Vpp", nullptr, 300, "OFF", 420, KEEP},
    {T32, 300, "2.200Vpp", nullptr, 300, "关闭", 420, KEEP},
    {T32, 300, "2.200Vpp", nullptr, 300, "nan", KEEP, KEEP},
    {T33, 150, "100", nullptr, 100, "-5", RANGE, KEEP},
    {T33, 50, "50", nullptr, 50, "101", RANGE, KEEP},
    {T40, 1, "1:1", nullptr, 1, "3", KEEP, KEEP},
    {T40, 2, "1.1:1", nullptr, 2, "", KEEP, KEEP},
    {T40, 11, "2.0:1", nullptr, 11, "", KEEP, KEEP},
    {T40, 191, "20.0:1", nullptr, 191, "", KEEP, KEEP},
    // No formatter, no reader.
    {T34, 5, NO_TEXT, nullptr, 5, "7", KEEP, KEEP},
    {T35, 5, NO_TEXT, nullptr, 5, "7", KEEP, KEEP},
    {T36, 5, NO_TEXT, nullptr, 5, "7", KEEP, KEEP},
    {T37, 5, NO_TEXT, nullptr, 5, "7", KEEP, KEEP},
    {T39, 5, NO_TEXT, nullptr, 5, "7", KEEP, KEEP},
    {T41, 5, NO_TEXT, nullptr, 5, "7", KEEP, KEEP},
};

std::string Where(const Row& r, const char* what)
{
    return "type " + std::to_string(r.cfg.type) + " code " + std::to_string(r.code) + " typed \"" + r.typed +
           "\": " + what;
}

}  // namespace

TEST(NumDisplayTypes, EveryTypeFormatsAndReadsBackInBothLanguages)
{
    bool seen[NUMTYPE_LAST + 2] = {};
    for (const Row& r : kRows) {
        seen[r.cfg.type] = true;
        for (int lang = 0; lang < 2; ++lang) {
            const NumFieldState st = StateOf(r.cfg, lang == 1);
            int v = r.code;
            CString text = "unchanged";
            const bool formats = FormatNumText(r.cfg.type, v, st, text);
            if (!r.en) {
                EXPECT_FALSE(formats) << Where(r, "has no formatter");
            } else {
                EXPECT_TRUE(formats) << Where(r, "formats");
                EXPECT_EQ(text, lang && r.cn ? r.cn : r.en) << Where(r, lang ? "Chinese text" : "English text");
            }
            EXPECT_EQ(v, r.shown) << Where(r, "code after formatting");

            const NumCommit c = CommitNumText(r.cfg.type, r.typed, r.shown, true, st);
            EXPECT_EQ(c.bStore, r.commit != KEEP && r.commit != RANGE) << Where(r, "committing reader stores");
            EXPECT_EQ(c.bOutOfRange, r.commit == RANGE) << Where(r, "refused as out of range");
            if (r.commit == RANGE) {
                EXPECT_TRUE(c.bRefused && !c.bNotify) << Where(r, "refused without a notice");
            } else if (r.commit != KEEP) {
                EXPECT_EQ(c.nValue, r.commit) << Where(r, "committed code");
            }
            int silent = r.shown;
            const bool stored = ParseNumText(r.cfg.type, r.typed, st, silent);
            EXPECT_EQ(stored, r.silent != KEEP) << Where(r, "silent reader stores");
            if (r.silent != KEEP) {
                EXPECT_EQ(silent, r.silent) << Where(r, "silent code");
            }
        }
    }
    for (int t = 0; t <= NUMTYPE_LAST + 1; ++t)
        EXPECT_TRUE(seen[t]) << "type " << t << " has no row";
}

// Whatever is typed, a stored code lies in the field's range (type 33: 0..100) and never comes
// from an undefined conversion of NaN or infinity.
TEST(NumDisplayTypes, StoredCodesStayInTheRangeForAnyText)
{
    const char* const texts[] = {"", "abc", "nan", "-nan", "inf", "-inf", "1e308", "-1e308", "0", "-0.0001",
                                 "99999999999999999999", "OFF", "关闭", "  12.5dB", "0x10", "1e-400"};
    const Cfg cfgs[] = {D0, D1, D2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T13, T14, T15, T16, T17, T18, T19,
                        T20, T21, T22, T23U, T23F, T24, T25, T26, T27, T28, T29, T30, T32, T33, T38};
    for (const Cfg& cfg : cfgs) {
        const NumFieldState st = StateOf(cfg, false);
        const int lo = cfg.type == 33 ? 0 : cfg.min;
        const int hi = cfg.type == 33 ? 100 : cfg.max;
        for (const char* t : texts) {
            const NumCommit c = CommitNumText(cfg.type, t, cfg.min, true, st);
            if (c.bStore) {
                EXPECT_GE(c.nValue, lo) << "type " << cfg.type << " \"" << t << "\"";
                EXPECT_LE(c.nValue, hi) << "type " << cfg.type << " \"" << t << "\"";
            }
            int v = cfg.min;
            if (ParseNumText(cfg.type, t, st, v)) {
                EXPECT_GE(v, lo) << "type " << cfg.type << " \"" << t << "\"";
                EXPECT_LE(v, hi) << "type " << cfg.type << " \"" << t << "\"";
            }
        }
    }
}

// A number that cannot be converted never gives an undefined code. A voltage that is not
// positive lies below the range (its lowest end is a positive voltage) and is refused; a field
// configured before its scale (scale 0) shows one number at both ends, and that number, the
// only one in its range, converts through a division by zero to the lowest code.
TEST(NumDisplayTypes, UnconvertibleNumberIsRefusedOrStoresTheLowestCode)
{
    const struct {
        Cfg cfg;
        const char* typed;
        bool refused;
    } cases[] = {
        // Ranges that do not start at 0, so that a NaN converted to 0 would not pass for the lowest.
        {Cfg{32, 10, 420, 0.1, 30, ""}, "0", true}, {Cfg{32, 10, 420, 0.1, 30, ""}, "-2.2", true},
        {Cfg{3, 10, 240, 0, 0, ""}, "5", true},     {Cfg{3, 10, 240, 0, 0, ""}, "0", false},
        {Cfg{13, 10, 100, 0, 0, ""}, "0", false},   {Cfg{20, 10, 30, 0, 0, ""}, "0", false},
        {Cfg{7, 10, 295, 0, 0, ""}, "0.05", false}, {Cfg{10, 10, 320, 0, 20, ""}, "-20", false},
        {Cfg{38, 10, 120, 0, 120, ""}, "120", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.cfg.type) + " \"" + c.typed + "\"");
        const NumFieldState st = StateOf(c.cfg, false);
        const NumCommit r = CommitNumText(c.cfg.type, c.typed, c.cfg.max, true, st);
        EXPECT_EQ(r.bRefused, c.refused);
        EXPECT_EQ(r.bOutOfRange, c.refused);
        EXPECT_EQ(r.bStore, !c.refused);
        if (!c.refused) {
            EXPECT_EQ(r.nValue, c.cfg.min);
        }
    }
}

// Text that is no number as a user means one is refused by both readers of every type that
// reads: nothing stored, nothing sent, the field shows its value again; typed or (frequencies
// and bands, which read at every focus loss) not. Types without a reader refuse whatever was
// typed, so that the field never keeps showing what is not its value.
TEST(NumDisplayTypes, TextThatIsNoNumberIsRefusedByEveryType)
{
    const char* const bad[] = {"abc", "-", "4..5", "1e5", "4,000", "三千", "0x1F40", "", "  ", ".", "+-5", "5-",
                               "inf", "nan", "1 2", "12.5.1", "Hz", "5 Hz Hz", "OFFF"};
    const Cfg readers[] = {D0, D0E, D1, D2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T13, T14, T15, T16, T17, T18,
                           T19, T20, T21, T22, T23U, T23D, T23F, T24, T25, T26, T27, T28, T29, T30, T32, T33, T38};
    for (const Cfg& cfg : readers) {
        for (int lang = 0; lang < 2; ++lang) {
            const NumFieldState st = StateOf(cfg, lang == 1);
            for (const char* t : bad) {
                const std::string where = "type " + std::to_string(cfg.type) + " \"" + t + "\"";
                EXPECT_FALSE(IsNumFieldText(cfg.type, t, st)) << where;
                for (const bool typed : {true, false}) {
                    const NumCommit c = CommitNumText(cfg.type, t, cfg.max, typed, st);
                    EXPECT_FALSE(c.bStore) << where;
                    EXPECT_FALSE(c.bNotify) << where;
                    const bool readsUntyped = cfg.type == 4 || cfg.type == 8 || cfg.type == 9 || cfg.type == 28 ||
                                              cfg.type == 29;
                    EXPECT_EQ(c.bRefused, typed || readsUntyped) << where << (typed ? " typed" : " untyped");
                }
                int v = cfg.max;
                EXPECT_FALSE(ParseNumText(cfg.type, t, st, v)) << where;
                EXPECT_EQ(v, cfg.max) << where;
            }
        }
    }
    const Cfg noReader[] = {T12, T31, T34, T35, T36, T37, T39, T40, T41};
    for (const Cfg& cfg : noReader) {
        for (const char* t : {"3", "abc"}) {
            EXPECT_TRUE(CommitNumText(cfg.type, t, cfg.min, true, StateOf(cfg, false)).bRefused) << cfg.type << t;
            EXPECT_FALSE(CommitNumText(cfg.type, t, cfg.min, false, StateOf(cfg, false)).bRefused) << cfg.type << t;
        }
    }
}

// What is a number: blanks around it, one sign, one decimal point, and the unit the field
// shows after it (in any case); "OFF" only where the level has an off end.
TEST(NumDisplayTypes, PlainNumbersAndTheFieldsOwnUnitAreRead)
{
    const struct {
        Cfg cfg;
        const char* typed;
        int code;  // stored by both readers (the value before is the maximum)
    } cases[] = {
        {T8, " 3000 ", 3000},   {T8, "+3000", 3000},   {T8, "440Hz", 440},   {T8, "440 hz", 440},
        {T8, "3000.", 3000},    {T4, "3000 HZ", 3000}, {T10, "-3.5", 165},   {T10, "-3.5dB", 165},
        {T10, ".5", 205},       {T10, "+1.", 210},     {D0, "0.104ms", 5},   {D0, " 10 MS ", 480},
        {D1, "346cm", 480},     {D2, "14inch", 49},    {T5, "12ms", 18},     {T6, "100ms", 100},
        {T11, "1.344", 100},    {T23U, "-50dBu", 70},  {T23U, "OFF", 0},     {T23U, "关闭", 0},
        {T24, "-30.0dBu", 0},   {T25, "OFF", 0},       {T30, "OFF", 420},    {T38, "30dB", 90},
        {T13, "40%", 40},       {T14, "0.5s", 50},     {T33, "50", 50},      {T28, "500Hz", 500},
    };
    for (const auto& c : cases) {
        const NumFieldState st = StateOf(c.cfg, false);
        const std::string where = "type " + std::to_string(c.cfg.type) + " \"" + c.typed + "\"";
        EXPECT_TRUE(IsNumFieldText(c.cfg.type, c.typed, st)) << where;
        const NumCommit r = CommitNumText(c.cfg.type, c.typed, c.cfg.max, true, st);
        EXPECT_FALSE(r.bRefused) << where;
        EXPECT_TRUE(r.bStore) << where;
        EXPECT_EQ(r.nValue, c.code) << where;
        int v = c.cfg.max;
        EXPECT_TRUE(ParseNumText(c.cfg.type, c.typed, st, v)) << where;
        EXPECT_EQ(v, c.code) << where;
    }
    // Another type's unit, or "OFF" where a level has no off end, is no number of the field.
    EXPECT_FALSE(IsNumFieldText(8, "440dB", StateOf(T8, false)));
    EXPECT_FALSE(IsNumFieldText(10, "3Hz", StateOf(T10, false)));
    EXPECT_FALSE(IsNumFieldText(10, "OFF", StateOf(T10, false)));
    EXPECT_FALSE(IsNumFieldText(4, "OFF", StateOf(T4, false)));
}

// Without typed text most types store nothing; frequencies (4, 8, 9) and bands (28, 29) still
// bring the number into the range (the text was not typed: it may be a value of an earlier
// range) but neither reformat nor notify.
TEST(NumDisplayTypes, CommitWithoutTypingStoresOnlyForFrequenciesAndBands)
{
    const Cfg stores[] = {T4, T8, T9, T28, T29};
    for (const Cfg& cfg : stores) {
        const NumCommit c = CommitNumText(cfg.type, "7", cfg.max, false, StateOf(cfg, false));
        EXPECT_TRUE(c.bStore) << cfg.type;
        EXPECT_EQ(c.nValue, cfg.min) << cfg.type;
        EXPECT_FALSE(c.bNotify) << cfg.type;
        // Typed, the same text is a number below the range: refused, the range told.
        const NumCommit typed = CommitNumText(cfg.type, "7", cfg.max, true, StateOf(cfg, false));
        EXPECT_TRUE(typed.bOutOfRange && !typed.bStore && !typed.bNotify) << cfg.type;
        const CString inside = std::to_string((cfg.min + cfg.max) / 2);
        EXPECT_TRUE(CommitNumText(cfg.type, inside, cfg.max, true, StateOf(cfg, false)).bNotify) << cfg.type;
    }
    const Cfg quiet[] = {D0, D1, D2, T3, T5, T6, T7, T10, T11, T13, T14, T16, T17, T18, T19, T22, T23U, T24, T30,
                         T32, T33, T38};
    for (const Cfg& cfg : quiet) {
        const NumCommit c = CommitNumText(cfg.type, "7", cfg.min, false, StateOf(cfg, false));
        EXPECT_FALSE(c.bStore) << cfg.type;
        EXPECT_FALSE(c.bNotify) << cfg.type;
    }
    // Type 5 between 0.9 and 1 ms keeps the code but still reformats and notifies.
    const NumCommit between = CommitNumText(5, "0.95", 9, true, StateOf(T5, false));
    EXPECT_FALSE(between.bStore);
    EXPECT_TRUE(between.bNotify);
}

// The refusal names the range as the field shows its ends, low first, an "OFF" end with the
// level it stands for, in the field's language.
TEST(NumDisplayTypes, TheRangeMessageNamesTheEndsAsTheFieldShowsThem)
{
    const struct {
        Cfg cfg;
        bool chinese;
        const char* text;
    } cases[] = {
        {T8, false, "Out of range.\nEnter a value from 20Hz to 20000Hz"},
        {T8, true, "超出范围。\n请输入 20Hz 至 20000Hz 之间的数值"},
        // A field whose text shows the number alone: the range names the unit.
        {T4, false, "Out of range.\nEnter a value from 20Hz to 20000Hz"},
        {T10, false, "Out of range.\nEnter a value from -12.0dB to 12.0dB"},
        {T10, true, "超出范围。\n请输入 -12.0dB 至 12.0dB 之间的数值"},
        {D0E, false, "Out of range.\nEnter a value from 0.000ms to 20.000ms"},
        {D0E, true, "超出范围。\n请输入 0.000毫秒 至 20.000毫秒 之间的数值"},
        {Cfg{1, 0, 960, 0, 0, ""}, false, "Out of range.\nEnter a value from 0cm to 692cm"},
        {Cfg{2, 0, 960, 0, 0, ""}, false, "Out of range.\nEnter a value from 0inch to 273inch"},
        {T11, false, "Out of range.\nEnter a value from 0.404 to 28.85"},
        {T23F, false, "Out of range.\nEnter a value from -60.0dB (OFF) to 0.0dB"},
        {T23F, true, "超出范围。\n请输入 -60.0dB (关闭) 至 0.0dB 之间的数值"},
        {T30, false, "Out of range.\nEnter a value from -30.0dBu to 12.0dBu (OFF)"},
        {T32, false, "Out of range.\nEnter a value from 0.070Vpp to 8.758Vpp (OFF)"},
        {T38, false, "Out of range.\nEnter a value from 0dB to 120dB"},
        {T33, false, "Out of range.\nEnter a value from 0 to 100"},
        {D0, false, "Out of range.\nEnter a value from 0.000MS to 20.000MS"},
        {T40, false, ""},  // no reader, nothing typed is taken: no range to name
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumRangeMessage(c.cfg.type, StateOf(c.cfg, c.chinese)), c.text) << c.text;
}

namespace {

// The configurations the pages give their fields (and the types no page selects, with ranges of
// our choosing).
const Cfg kReaders[] = {
    D0, D0E, D1, Cfg{1, 0, 960, 0, 0, ""}, D2, Cfg{2, 0, 960, 0, 0, ""}, T3, T4, T5, T6, Cfg{6, 50, 5000, 1, 0, "ms"},
    T7, T8, T9, T10, T11, T13, T14, Cfg{14, 0, 100, 1, 0, "s"}, T15, T16, T17, T18, T19, T20,
    Cfg{20, 1, 65535, 1, 0, ""}, T21, T22, T23U, T23D, T23F, T24, Cfg{24, 0, 360, 0.1, 30, ""}, T25, T26,
    Cfg{26, 0, 120, 1, 120, "dB"}, T27, T28, T29, T30, T32, T33, T38};

std::string FieldAndText(const Cfg& c, bool chinese, const CString& text)
{
    return "type " + std::to_string(c.type) + " " + std::to_string(c.min) + ".." + std::to_string(c.max) +
           (chinese ? " Chinese" : " English") + " \"" + text + "\"";
}

}  // namespace

// Every text a field shows at an end of its range, and each end as the range names it ("20.000ms"
// for a delay field that shows "20.000", "-60.0dB" for an end shown as "OFF"), typed back stores
// exactly that end, through both readers, from the other end; in both languages. Q "28.85" is
// Q 28.852, not the code below it; the inch delay's "273" is the top by both readers.
TEST(NumDisplayTypes, EveryEndTypedAsShownOrAsTheRangeNamesItStoresExactlyThatEnd)
{
    for (const Cfg& cfg : kReaders) {
        for (const bool chinese : {false, true}) {
            const NumFieldState st = StateOf(cfg, chinese);
            const std::vector<CString> ends = NumEndTexts(cfg.type, st);
            ASSERT_EQ(ends.size(), 4u) << FieldAndText(cfg, chinese, "");
            const int codes[2] = {cfg.type == 33 ? 0 : cfg.min, cfg.type == 33 ? 100 : cfg.max};
            for (size_t k = 0; k < ends.size(); ++k) {
                const int end = codes[k / 2], other = codes[1 - k / 2];
                const std::string where = FieldAndText(cfg, chinese, ends[k]);
                const NumCommit c = CommitNumText(cfg.type, ends[k], other, true, st);
                EXPECT_TRUE(c.bStore && c.bNotify) << where;
                EXPECT_EQ(c.nValue, end) << where;
                if (cfg.type == 32)
                    continue;  // no silent reader: the voltage is taken at the focus loss
                int v = other;
                EXPECT_TRUE(ParseNumText(cfg.type, ends[k], st, v)) << where;
                EXPECT_EQ(v, end) << where;
            }
        }
    }
}

// Every code's text typed back stores a code that shows that text (the code itself where no
// other shows the same): "-59.7dB" is not -59.8 dB, "0.6ms" not 0.5 ms, every Q of the table can
// be typed, every voltage.
TEST(NumDisplayTypes, EveryTextShownTypedBackStoresACodeThatShowsIt)
{
    for (const Cfg& cfg : kReaders) {
        if (cfg.max - cfg.min > 25000)
            continue;  // the long grids of types 16..18 and the port: their ends are checked above
        const NumFieldState st = StateOf(cfg, false);
        int wrong = 0;
        for (int code = cfg.min; code <= cfg.max && wrong < 3; ++code) {
            int v = code;
            CString text;
            ASSERT_TRUE(FormatNumText(cfg.type, v, st, text));
            if (v != code)
                continue;  // the formatter clamps: not a code the field holds
            const int before = code == cfg.min ? cfg.max : cfg.min;
            const NumCommit c = CommitNumText(cfg.type, text, before, true, st);
            int stored = c.nValue;
            CString back;
            FormatNumText(cfg.type, stored, st, back);
            if (!c.bStore || back != text) {
                ++wrong;
                ADD_FAILURE() << FieldAndText(cfg, false, text) << " stored code " << c.nValue << " showing \"" << back << "\"";
            }
            if (cfg.type == 32)
                continue;
            int silent = before;
            const bool taken = ParseNumText(cfg.type, text, st, silent);
            FormatNumText(cfg.type, silent, st, back);
            if (!taken || back != text) {
                ++wrong;
                ADD_FAILURE() << FieldAndText(cfg, false, text) << " silently stored code " << silent << " showing \"" << back << "\"";
            }
        }
    }
}
