// The values a scene image may hold, field by field, for images that come from outside the
// program (files the user opens): such an image is taken whole or not at all, so the device is
// never sent a code that none of its fields can hold.
//
// The ranges are those of the controls that edit each value, widened to what a device's own
// images hold: a blank device keeps zeros in every band it has not been given (gain code 0)
// and a 0 Hz crossover. Bytes whose meaning the program does not know (names, carried bytes,
// the microphone's level and mode bytes, the input thresholds, the output flag bits) are
// carried as they are and not checked.
//
// A save fits what it writes to the same ranges (Fit*ToRanges): a value the device reported
// outside a field's range goes into the file at the range's nearest end, which is what the
// pages show of it, and the save names every value it changed. So every file the program
// writes is one its load takes.
#pragma once

#include "WinTypes.h"

#include <vector>

struct SceneFieldRange {
    int nOffset;      // inside the 4984-byte image
    int nWidth;       // 1 byte or 2 (a little-endian 16-bit word, read unsigned)
    int nMin, nMax;   // inclusive
    int nAlso;        // one value outside nMin..nMax that is taken too (-1: none)
    const char* pszWhat;
};

// Every checked field of a scene image, in image order.
const std::vector<SceneFieldRange>& SceneFieldRanges();
// The value of the field in image.
int SceneFieldValue(const BYTE* image, const SceneFieldRange& f);
// True when every checked field of the image lies in its range. pBad, when given, receives
// the first field that does not (untouched when all do).
bool IsSceneImageInRange(const BYTE* image, const SceneFieldRange** pBad = nullptr);

// The system settings an all-scenes file carries after its images, as the 23 bytes stand in
// the file: input source, system switch 0, master level (word), input kind, switch 1, input
// source again, group bytes 3..7, switches 2..4, the speaker types of outputs 1..8. Switches 0
// and 3 are the device's own, carried as they are.
constexpr int PRESET_SYSTEM_BYTES = 23;
const std::vector<SceneFieldRange>& SystemFieldRanges();
// The same check over those 23 bytes.
bool IsSystemFieldsInRange(const BYTE* fields, const SceneFieldRange** pBad = nullptr);

// The rules between system settings that the pages keep, over the 23 bytes and the live image
// they come with: the input source (both copies) is one the input page shows for the AUX mode
// (4CH 2CH has no AUX3, 6 CH neither AUX2 nor AUX3), and no speaker type is held by two of the
// ten outputs (outputs 1..8 as the system bytes hold them, 9 and 10 as the live image does).
bool IsSystemFieldsConsistent(const BYTE* fields, const BYTE* live);

// One value a save changed so that the file holds what its load takes.
struct FittedValue {
    CString strWhere;  // "output 3 mix level", "system input source"
    int nFrom;         // the value the program held
    int nTo;           // the value written
};
// Where a field of a scene image lies, in words: "output 3 mix level".
CString DescribeSceneField(const SceneFieldRange& f);
// Puts every checked field of the image outside its range at the range's nearest end, and
// appends each change to fitted.
void FitSceneImageToRanges(BYTE* image, std::vector<FittedValue>& fitted);
// The same for the 23 system bytes, then the rules between them: an input source the AUX mode
// cannot show becomes AUX1 (what the input page shows then), and a speaker type a later output
// holds again is taken from that later output, as the pages take it.
void FitSystemFieldsToRanges(BYTE* fields, BYTE* live, std::vector<FittedValue>& fitted);
