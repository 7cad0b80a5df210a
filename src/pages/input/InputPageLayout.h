// Where the input page's controls stand, in pixels of its 1248 x 652 background. The page places
// its controls from these values and the skin generator (tools/skingen) draws the group titles
// and the band rows' labels beside the same places, so a label cannot drift away from its row.
// Plain data, like LevelPageLayout.h.
#pragma once

namespace InputLayout {

constexpr int kBackWidth = 1248;
constexpr int kBackHeight = 652;

// A rectangle: left, top, width, height.
struct Box {
    int x, y, cx, cy;
};

// The left column: six input selectors, the second-source button, the high-level mode pair and
// the three AUX modes, top to bottom.
constexpr int kSelectorLeft = 22;
constexpr int kSelectorTop = 40;
constexpr int kSelectorWidth = 170;
constexpr int kSelectorHeight = 32;
constexpr int kSelectorPitch = 40;
constexpr int kSelectorSlots = 6;
constexpr Box kSource = {22, 316, 150, 28};
constexpr Box kOneWay = {22, 388, 80, 28};
constexpr Box kTwoWay = {112, 388, 80, 28};
constexpr int kKindTop = 460;
constexpr int kKindPitch = 36;
constexpr int kKindWidth = 170;
constexpr int kKindHeight = 28;

// Band columns: band 0's left edge and the pitch; the rows' tops.
constexpr int kColumnLeft = 286;
constexpr int kColumnPitch = 64;
constexpr int kLabelTop = 268;
constexpr int kLabelHeight = 18;
constexpr int kFreqTop = 288;
constexpr int kQTop = 312;
constexpr int kGainTop = 336;
constexpr int kFieldHeight = 20;
constexpr int kFaderTop = 360;
constexpr int kFaderHeight = 74;
constexpr int kLampTop = 438;
constexpr int kLampSize = 14;

// The rows' labels stand in this column left of band 0; the row cover (GEQ mode) lies over the
// frequency, Q and gain rows of it.
constexpr int kRowLabelLeft = 221;
constexpr int kRowLabelRight = 281;

// The source bar along the bottom.
constexpr int kBarLeft = 221;
constexpr int kBarTop = 462;

}  // namespace InputLayout
