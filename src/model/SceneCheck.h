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
    bool bZeroToo;    // 0 is also taken (an empty band of a blank device)
    const char* pszWhat;
};

// Every checked field of a scene image, in image order.
const std::vector<SceneFieldRange>& SceneFieldRanges();
// The value of the field in image.
int SceneFieldValue(const BYTE* image, const SceneFieldRange& f);
// True when every checked field of the image lies in its range. pBad, when given, receives
// the first field that does not (untouched when all do).
bool IsSceneImageInRange(const BYTE* image, const SceneFieldRange** pBad = nullptr);
