// Where the advanced setting dialog's controls stand, in the dialog units of its template (592 x
// 207, drawn at the level page's scale on an 864 x 353 background). The dialog places its
// controls from this table and the skin generator draws each field's caption beside the same
// place. Plain data, like LevelPageLayout.h.
//
// The fields that show "-120dBu", "-30.0dBu" or "1.237Vpp" are wider than the template's: in
// its widths those texts ran past the fields' right edges.
#pragma once

#include "LevelPageLayout.h"

namespace AdvLayout {

using LevelLayout::Place;

constexpr int kWidthDlu = 592;
constexpr int kHeightDlu = 207;
constexpr int kBackWidth = 864;
constexpr int kBackHeight = 353;

constexpr Place kSource = {40, 16, 67, 10};          // source button 2729
constexpr Place kGroup8Level = {95, 37, 36, 8};      // 2731: g_bySysGroup8[5], dBu
constexpr Place kGroup8Gain = {95, 50, 34, 8};       // 2791: g_bySysGroup8[6], dB
constexpr Place kGroup8Time = {95, 64, 34, 8};       // 2792: g_bySysGroup8[7], s
constexpr Place kSysTime = {95, 96, 34, 8};          // 2734: g_bySysParams[0], s
constexpr Place kSysLevel = {95, 109, 36, 8};        // 2765: g_bySysParams[1], dBu or OFF
constexpr Place kAddress = {56, 140, 73, 10};        // 2739
constexpr Place kPort = {56, 155, 53, 8};            // 2741
constexpr Place kApply = {74, 170, 39, 12};          // 2743
constexpr Place kWifiDefault = {12, 170, 39, 12};    // 2790
constexpr Place kList = {150, 16, 133, 96};          // 2757
constexpr Place kGraph = {292, 16, 128, 96};         // 2764
constexpr Place kAttack = {149, 127, 36, 8};         // 2759
constexpr Place kRelease = {233, 127, 36, 8};        // 2760
constexpr Place kThreshold = {319, 127, 46, 8};      // 2758
constexpr Place kVolts = {386, 127, 46, 8};          // 2778
constexpr Place kEqLines = {148, 154, 50, 9};        // 2797
constexpr Place kDescription = {150, 164, 193, 20};  // 2805, hidden
constexpr Place kSourceCombo = {467, 187, 68, 30};   // 2796 (the height holds its list)
constexpr Place kClose = {530, 133, 39, 12};         // 2

}  // namespace AdvLayout
