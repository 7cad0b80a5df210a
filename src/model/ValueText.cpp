/*
 * Builds the shared display texts: words picked by g_bChinese at call time, and numbers printed
 * through a 128-byte buffer.
 */
#include "ValueText.h"

#include "Globals.h"

#include <cstdarg>
#include <cstdio>

CString FormatText(const char* pFormat, ...)
{
    char buf[128];
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(buf, sizeof buf, pFormat, args);
    va_end(args);
    return buf;
}

CString PolarityText(int nPolarity)
{
    if (g_bChinese)
        return nPolarity ? "反相" : "正相";
    // The pages' polarity buttons read the phase; the report says it the same way.
    return nPolarity ? "180°" : "0°";
}

CString OffText() { return g_bChinese ? "关闭" : "OFF"; }

CString OnOffText(int nOn)
{
    if (!nOn)
        return OffText();
    return g_bChinese ? "开" : "On";
}

CString InputVolumeText(int nStep)
{
    if (nStep == 0)
        return OffText();
    // Step 600 reads 0.0dB; step 1 reads -59.9dB.
    return FormatText("%0.1fdB", nStep * 0.1 - 60);
}

CString DelayStepText(int nStep)
{
    // Step 99 is 9.9 ms, 100 is 10.0 ms and 105 is 15.0 ms.
    const double ms = nStep < 100 ? nStep * 0.1 : (nStep - 100) + 10.0;
    return FormatText("%0.1fms", ms);
}
