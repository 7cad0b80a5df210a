// The twelve input sources an output mixes, in the mixer's row order 1..12: LINE1..LINE8,
// Bluetooth left and right, S/PDIF left and right; their names and where each level lives in
// the output: rows 1..8 are mix A levels 1..8 (record 33 bytes 0..7), rows 9..12 mix B levels
// 7, 8, 5, 6 (record 34 bytes 6, 7, 4, 5). Levels 0..100.
// The mixer page edits them; the parameter listing shows them.
#pragma once

#include "WinTypes.h"

class CKTV_OutData;

constexpr int MIX_SOURCE_ROWS = 12;
constexpr int MIX_LEVEL_MAX = 100;

// The source's name in the language, as the mixer page writes it beside the row ("LINE 1",
// "BT-L" / "线路 1", "蓝牙左", ...); empty outside 1..12.
const char* GetMixSourceName(int nRow, bool bChinese);
// The row's level of the output (0 outside 1..12), and its setter (no copy to a partner; a row
// outside 1..12 does nothing).
BYTE GetMixRowLevel(const CKTV_OutData& out, int nRow);
void SetMixRowLevel(CKTV_OutData& out, int nRow, BYTE byLevel);
// The level as the mixer shows it ("%d", a byte above 100 from the device shows as 100).
CString GetMixRowText(const CKTV_OutData& out, int nRow);
