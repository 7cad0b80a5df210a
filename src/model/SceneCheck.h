// The values a scene image may hold, field by field, for images that come from outside the
// program (files the user opens): such an image is taken whole or not at all, so the device is
// never sent a code that none of its fields can hold.
//
// The ranges are those of the controls that edit each value, widened to what a device's own
// images hold: a blank device keeps zeros in every band it has not been given (gain code 0)
// and a 0 Hz crossover. Bytes whose meaning the program does not know (names, carried bytes,
// the microphone's level and mode bytes, the input thresholds, the output flag bits) are
// carried as they are and not checked.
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
// source again, group bytes 3..7, switches 2..4, the speaker types of outputs 1..8.
constexpr int PRESET_SYSTEM_BYTES = 23;
const std::vector<SceneFieldRange>& SystemFieldRanges();
// The same check over those 23 bytes.
bool IsSystemFieldsInRange(const BYTE* fields, const SceneFieldRange** pBad = nullptr);
