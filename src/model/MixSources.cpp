#include "MixSources.h"

#include "CKTV_OutData.h"
#include "ValueText.h"

#include <algorithm>

namespace {

struct MixSource {
    const char* pszNameEn;
    const char* pszNameCn;
    bool bMixB;  // record 34 (mix B) rather than record 33 (mix A)
    int nLevel;  // level number of the mix getter and setter
};

// Bluetooth (record 34 bytes 6, 7) comes before S/PDIF (bytes 4, 5).
const MixSource kSources[MIX_SOURCE_ROWS] = {
    {"LINE1", "LINE1", false, 1},          {"LINE2", "LINE2", false, 2},
    {"LINE3", "LINE3", false, 3},          {"LINE4", "LINE4", false, 4},
    {"LINE5", "LINE5", false, 5},          {"LINE6", "LINE6", false, 6},
    {"LINE7", "LINE7", false, 7},          {"LINE8", "LINE8", false, 8},
    {"Bluetooth-L", "蓝牙左", true, 7},    {"Bluetooth-R", "蓝牙右", true, 8},
    {"SPDIF-L", "数字左", true, 5},        {"SPDIF-R", "数字右", true, 6},
};

const MixSource* Source(int nRow) { return nRow >= 1 && nRow <= MIX_SOURCE_ROWS ? &kSources[nRow - 1] : nullptr; }

}  // namespace

const char* GetMixSourceName(int nRow, bool bChinese)
{
    const MixSource* s = Source(nRow);
    return !s ? "" : bChinese ? s->pszNameCn : s->pszNameEn;
}

BYTE GetMixRowLevel(const CKTV_OutData& out, int nRow)
{
    const MixSource* s = Source(nRow);
    if (!s)
        return 0;
    return s->bMixB ? out.GetMixB(s->nLevel) : out.GetMixA(s->nLevel);
}

void SetMixRowLevel(CKTV_OutData& out, int nRow, BYTE byLevel)
{
    const MixSource* s = Source(nRow);
    if (!s)
        return;
    if (s->bMixB)
        out.SetMixB(s->nLevel, byLevel);
    else
        out.SetMixA(s->nLevel, byLevel);
}

CString GetMixRowText(const CKTV_OutData& out, int nRow)
{
    return FormatText("%d", std::min<int>(GetMixRowLevel(out, nRow), MIX_LEVEL_MAX));
}
