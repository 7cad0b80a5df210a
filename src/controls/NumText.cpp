/*
 * Implements the number reading and writing declared in NumText.h without the process locale.
 * IsPlainNumber scans the text itself: blanks, a sign, digits with at most one point, then
 * optionally one unit from the list. ReadNumber hands the text to strtod_l with a "C" locale made
 * once. ReadInteger adds up the digits itself, and FormatFixed uses std::to_chars.
 */
#include "NumText.h"

#include "Convert.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>

#include <locale.h>
#include <stdlib.h>

namespace NumText {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Skips leading blanks and reads a sign; returns the position after them.
size_t SkipBlanksAndSign(const CString& s, bool& negative)
{
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    return i;
}

size_t SkipBlanks(const CString& s, size_t i)
{
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The unit at position i of s; the position after it, or 0 when it is not there.
size_t MatchUnit(const CString& s, size_t i, const char* pUnit)
{
    // The text ending before the unit does counts as a mismatch, so a cut-off unit such as "H" for
    // "Hz" gives 0.
    for (; *pUnit; ++pUnit, ++i)
        if (i >= s.size() || Lower(s[i]) != Lower(*pUnit))
            return 0;
    return i;
}

}  // namespace

bool IsPlainNumber(const CString& strText, const char* const* pUnits)
{
    bool negative = false;
    size_t i = SkipBlanksAndSign(strText, negative);
    int digits = 0;
    bool point = false;
    for (; i < strText.size(); ++i) {
        const char c = strText[i];
        // A second point ends the scan: in "4..5" the scan stops at the second ".", and the check
        // at the end fails.
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    i = SkipBlanks(strText, i);
    if (i < strText.size() && pUnits) {
        for (const char* const* u = pUnits; *u; ++u) {
            // An empty unit string is passed over rather than matched, and the first unit that
            // matches ends the search.
            if (const size_t end = **u ? MatchUnit(strText, i, *u) : 0) {
                i = SkipBlanks(strText, end);
                break;
            }
        }
    }
    // With units {"Hz"}, "12 Hz" ends at 5 of 5 and passes, while "1e5" stops at "e" and fails.
    return i == strText.size();
}

double ReadNumber(const CString& strText)
{
    // strtod in the "C" locale is atof without the process locale's decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(strText.c_str(), nullptr, cLocale);
}

int ReadInteger(const CString& strText)
{
    bool negative = false;
    size_t i = SkipBlanksAndSign(strText, negative);
    long long v = 0;
    for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i) {
        v = v * 10 + (strText[i] - '0');
        // The cap at INT_MAX + 1 keeps the sum from overflowing and still lets "-2147483648" reach
        // INT_MIN exactly.
        if (v > 1LL + INT_MAX)
            v = 1LL + INT_MAX;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

CString FormatFixed(double dValue, int nDecimals)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, dValue, std::chars_format::fixed, nDecimals);
    // Text that does not fit in the buffer makes to_chars report an error, and an empty string is
    // returned.
    if (res.ec != std::errc())
        return CString();
    return CString(buf, res.ptr);
}

CString FormatInt(int nValue) { return std::to_string(nValue); }

int Trunc(double x) { return TruncToInt(x); }

// Adding 0.5 before truncating rounds halves up: 2.5 gives 3 and 2.49 gives 2.
int Nearest(double x) { return TruncToInt(x + 0.5); }

}  // namespace NumText
