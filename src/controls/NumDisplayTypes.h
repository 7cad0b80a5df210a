// Display types of the numeric fields: how a device code is shown as text and how typed text is
// read back into a code, for types 0..40. Pure value mapping without any window, so that every
// type can be checked in a table; CNumEdit owns the state and calls these.
//
// Each type has up to three pieces: the formatter (the field's text), the committing reader (run
// when the field loses the focus: it clamps, and the field reformats and tells its parent) and
// the silent reader (run by CNumEdit::GetValue: it stores or refuses, nothing else).
//
// Units: delay codes are steps of 1/48 ms (0..960 = 0..20 ms); distances use the speed of sound
// at the field's temperature; levels are value x scale - offset in dB. Texts are UTF-8; Chinese
// while NumFieldState::bChinese is set. Numbers are read and written without regard to the
// process locale ("." is always the decimal point).
//
// Text that is no number as a user means one (letters, "-", "4..5", "1e5", "4,000", "0x1F40",
// Chinese numerals, empty) is refused by both readers: nothing is stored or sent and the field
// shows its value again. So is a typed number outside the field's range ("5" in a frequency
// field of 20..20000 Hz is not 20 Hz); the arrows and the sliders stop at the ends instead. A
// number a type cannot convert (a division by a scale of 0) gives the type's lowest code, and a
// stored code always lies in the field's range.
#pragma once

#include "WinTypes.h"

#include <vector>

// Display types the pages select and the ends they rely on.
constexpr int NUMTYPE_DELAY_MS = 0;
constexpr int NUMTYPE_DELAY_CM = 1;
constexpr int NUMTYPE_DELAY_INCH = 2;
constexpr int NUMTYPE_FREQ = 4;
constexpr int NUMTYPE_ATTACK = 5;
constexpr int NUMTYPE_FREQ_HZ = 8;
constexpr int NUMTYPE_FREQ_TOP = 9;
constexpr int NUMTYPE_LEVEL = 10;
constexpr int NUMTYPE_Q = 11;
constexpr int NUMTYPE_DELAY_LONG = 19;
constexpr int NUMTYPE_LEVEL_OFF0 = 23;
constexpr int NUMTYPE_VOLTAGE = 32;
constexpr int NUMTYPE_RATIO = 40;
constexpr int NUMTYPE_LAST = 40;

// The field's settings that the types read.
struct NumFieldState {
    int nMin = 0;
    int nMax = 0;
    double dScale = 0.0;
    double dOffset = 0.0;
    int nTemperature = 75;  // air temperature in degrees Celsius + 50 (75 = 25 degrees)
    CString strUnit;        // appended by some types, a switch for others
    bool bChinese = false;
};

// The text of code nValue. False for the types without a formatter (34..37, 39, and numbers
// outside 0..40): the field keeps its text. Types 26, 32, 33 and 38 first clamp nValue, which
// the field stores.
bool FormatNumText(int nType, int& nValue, const NumFieldState& st, CString& strText);

// True for text the type reads: a plain number (NumText::IsPlainNumber), optionally followed
// by the unit the type shows ("Hz", "dB", "ms", ...), or the "off" text of a level whose off
// end the readers know (types 23, 24, 25, 30, 32).
bool IsNumFieldText(int nType, const CString& strText, const NumFieldState& st);

// The numbers a typed entry may hold: those between the two ends of the field's range as the
// field shows them (so the number shown at an end can always be typed back); an end shown as
// "OFF" stands for its level. strLow and strHigh are the ends for the user, low first.
struct NumRange {
    double dLow = 0.0;
    double dHigh = 0.0;
    CString strLow;
    CString strHigh;
};
// False for a type without a reader.
bool NumFieldRange(int nType, const NumFieldState& st, NumRange& r);
// True when the text, which the type reads (IsNumFieldText), holds a number within the range.
bool IsNumTextInRange(int nType, const CString& strText, const NumFieldState& st);
// The refusal of a typed number outside the range, naming the range, in the field's language.
// A field whose text shows no unit has it named here ("0.000ms", "-12.0dB", "20Hz").
CString NumRangeMessage(int nType, const NumFieldState& st);
// Why typed text was not taken, and the field's words for it: the first line says why, the
// second names the range as NumRangeMessage does ("" for a type without a reader).
enum class NumRefusal { OutOfRange, NoNumber, TooLong };
CString NumRefusalMessage(int nType, const NumFieldState& st, NumRefusal why);
// The texts of the two ends in the field's language, low code first, each as the field shows it
// and as the range names it for typing ("20.000" and "20.000ms"; "OFF" and "-60.0dB"); empty for
// a type without a reader. Typed, each is taken as its end.
std::vector<CString> NumEndTexts(int nType, const NumFieldState& st);
// The characters the longest text needs that the field shows or names as an end, in either
// language: the least length limit at which each of them can be typed back (0 without a formatter).
int NumTextChars(int nType, const NumFieldState& st);

struct NumCommit {
    bool bStore = false;   // nValue is the field's new code
    int nValue = 0;
    bool bNotify = false;  // reformat the text and send the value notice
    bool bRefused = false; // nothing the type reads or out of range: show the value again, send nothing
    bool bOutOfRange = false;  // refused as a number outside the range: the user is told the range
};
// The committing reader of the typed text; bModified: the text was typed since the last read.
// Typed text of a type without a reader is refused as well: the field never keeps showing
// something that is not its value. A typed number outside the range is refused (the user
// meant that number, not the end it would be moved to); text that was not typed is brought
// into the range as before (types 4, 8, 9, 28, 29).
NumCommit CommitNumText(int nType, const CString& strText, int nValue, bool bModified, const NumFieldState& st);

// The silent reader: true with the new code in nNew when the type stores one; false when it
// refuses the text (no number, or a number outside the range) or has no reader (the code stays).
bool ParseNumText(int nType, const CString& strText, const NumFieldState& st, int& nNew);

// The two texts of the "off" end of a level.
const char* NumOffText(bool bChinese);
