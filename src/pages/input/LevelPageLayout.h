// Where the level and delay page's controls stand, in the dialog units of its template, and the
// scale that turns those units into pixels of the page's background. The page places its
// controls from these tables and the skin generator (tools/skingen) draws the background's
// captions beside the same places, so a caption cannot drift away from its field. Plain data:
// the generator includes it without the window layer.
#pragma once

namespace LevelLayout {

// Template 522 is 855 x 382 units drawn on a 1248 x 652 background: the fonts here measure wider
// than the ones the template was made with, so the template is scaled to fill the background.
// The advanced setting dialog's template is drawn at the same scale.
constexpr int kWidthDlu = 855;
constexpr int kHeightDlu = 382;
constexpr int kBackWidth = 1248;
constexpr int kBackHeight = 652;

constexpr int ScaleX(int v) { return (v * kBackWidth * 2 + kWidthDlu) / (2 * kWidthDlu); }
constexpr int ScaleY(int v) { return (v * kBackHeight * 2 + kHeightDlu) / (2 * kHeightDlu); }

// A rectangle of a template: left, top, width, height in dialog units.
struct Place {
    int x, y, cx, cy;
};

constexpr int kInputs = 6;
constexpr int kStrips = 8;
constexpr int kPositions = 15;

// Master: level field, on/off button, fader (sized by its pictures; the place is its corner).
constexpr Place kMasterEdit = {231, 91, 42, 10};
constexpr Place kMasterOn = {216, 105, 19, 10};
constexpr Place kMasterSlider = {234, 12, 10, 10};

// Inputs 1..6: level field, fader, source button (the last button is wider).
constexpr int kInputEditX[kInputs] = {352, 431, 510, 589, 668, 747};
constexpr int kInputSliderX[kInputs] = {354, 433, 512, 591, 670, 750};
constexpr int kInputButtonX[kInputs] = {335, 415, 495, 575, 655, 735};
constexpr int kInputEditY = 91;
constexpr int kInputSliderY = 12;
constexpr int kInputButtonY = 105;

// Output strips 1..8: gain fader, gain field, on/off and polarity buttons, the cover of an
// output without a speaker type, the speaker-type label and the level lamp.
constexpr int kStripSliderX[kStrips] = {321, 383, 446, 509, 571, 634, 696, 759};
constexpr int kStripEditX[kStrips] = {322, 384, 447, 510, 572, 635, 697, 760};
constexpr int kStripButtonX[kStrips] = {321, 384, 447, 510, 572, 635, 697, 760};
constexpr int kStripLampX[kStrips] = {323, 385, 448, 511, 573, 636, 698, 761};
constexpr int kStripWidth = 40;
constexpr int kStripSliderY = 147;
constexpr int kStripEditY = 264;
constexpr int kStripOnY = 279;
constexpr int kStripPolarityY = 297;
constexpr int kStripCoverY = 315;
constexpr int kStripLabelY = 325;
constexpr int kStripLampY = 349;

// Speaker-position delay fields 6000..6014 (44 x 10). The template has no rectangle for 6002,
// the front-left woofer: it sits where its right-hand twin 6005 does, mirrored to the left
// column.
struct Point {
    int x, y;
};
constexpr int kUnitPlaceX = 231;  // the delay unit buttons' column
constexpr Point kPosField[kPositions] = {
    {22, 193}, {22, 215}, {22, 236}, {230, 193}, {230, 215}, {230, 236}, {127, 150}, {127, 211},
    {22, 267}, {22, 289}, {230, 267}, {230, 289}, {78, 347},  {176, 347}, {127, 347},
};
constexpr int kPosFieldWidth = 44;
constexpr int kPosFieldHeight = 10;
// The three subwoofer fields (left, right, centre) stand in one row, apart: all three show
// when all three types are in use.
static_assert(kPosField[12].x + kPosFieldWidth < kPosField[14].x &&
                  kPosField[14].x + kPosFieldWidth < kPosField[13].x && kPosField[13].x + kPosFieldWidth < kUnitPlaceX,
              "apart");

// Delay unit buttons ms, cm, inch (50 x 9).
constexpr Point kUnitPlace[3] = {{kUnitPlaceX, 323}, {kUnitPlaceX, 335}, {kUnitPlaceX, 347}};

// The car the speaker icons stand on, in background pixels (left, top, width, height): between
// the left and right columns of delay fields, below the centre field and above the subwoofer
// fields.
struct Pixels {
    int x, y, cx, cy;
};
constexpr Pixels kCarPixels = {110, 281, 214, 301};

}  // namespace LevelLayout
