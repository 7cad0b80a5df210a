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

// Bluetooth (record 34 bytes 6, 7) comes before S/PDIF (bytes 4, 5). The names are the ones the
// mixer page writes beside its rows; its tips and the parameter listing take them from here.
const MixSource kSources[MIX_SOURCE_ROWS] = {
    {"LINE 1", "线路 1", false, 1}, {"LINE 2", "线路 2", false, 2}, {"LINE 3", "线路 3", false, 3},
    {"LINE 4", "线路 4", false, 4}, {"LINE 5", "线路 5", false, 5}, {"LINE 6", "线路 6", false, 6},
    {"LINE 7", "线路 7", false, 7}, {"LINE 8", "线路 8", false, 8}, {"BT-L", "蓝牙左", true, 7},
    {"BT-R", "蓝牙右", true, 8},    {"SPDIF-L", "数字左", true, 5}, {"SPDIF-R", "数字右", true, 6},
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
