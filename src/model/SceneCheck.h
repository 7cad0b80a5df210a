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
// pages show of it (a speaker type past the table, which a strip shows without a name, as
// none), and the save names every value it changed. So every file the program
// writes is one its load takes.
#pragma once

#include "WinTypes.h"

#include <vector>

// How a field's values read to the user: in the unit its page shows them in.
enum class EFieldUnit {
    None,         // the number itself (mix levels, link groups, codes)
    Hz,
    SpeakerType,  // the type's name
    Level,        // by the field's LevelShow
    Delay,        // steps of 1/48 ms, in ms
    Attack,       // the limiter's attack code: 0.3 to 0.9 ms, then whole ms
    Release,      // the limiter's release code: whole ms from 50
    Seconds,
};

// A level as its page shows it: (value - nBase) x dScale - dOffset with nDecimals decimals, then
// the unit; 0 shows as off where bZeroOff.
struct LevelShow {
    int nBase = 0;
    double dScale = 1.0;
    double dOffset = 0.0;
    int nDecimals = 1;
    const char* pszUnit = "dB";
    bool bZeroOff = false;
};

struct SceneFieldRange {
    int nOffset;      // inside the 4984-byte image
    int nWidth;       // 1 byte or 2 (a little-endian 16-bit word, read unsigned)
    int nMin, nMax;   // inclusive
    int nAlso;        // one value outside nMin..nMax that is taken too (-1: none)
    CString strWhat;    // the field inside its channel: "band 3 gain", "high-pass frequency"
    CString strWhatCn;  // the same in Chinese: "均衡3增益", "低切频率"
    EFieldUnit eUnit = EFieldUnit::None;
    LevelShow level{};  // for EFieldUnit::Level
    // The program's channels hold a value outside nHeldMin..nHeldMax as nHeldAs (a crossover
    // outside the audible range is taken as off); nHeldAs -1: they hold every value as it is.
    int nHeldMin = 0, nHeldMax = 0, nHeldAs = -1;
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
// ten outputs (outputs 1..8 as the system bytes hold them, 9 and 10 as the live image does,
// where a save puts the types the pages show for them).
bool IsSystemFieldsConsistent(const BYTE* fields, const BYTE* live);

// One value a save changed so that the file holds what its load takes, or that the program
// holds other than the device it read it from.
constexpr int FITTED_SYSTEM = -1;
struct FittedValue {
    int nScene;   // 0 the live scene (a one-scene file's), 1..6 a stored scene, FITTED_SYSTEM
    int nOffset;  // the field's offset in its scene image, or in the 23 system bytes
    int nFrom;    // the value the program (or, for a value it holds otherwise, the device) held
    int nTo;      // the value written
};
// The field of a fitted value (null for an offset no checked field starts at).
const SceneFieldRange* FittedField(const FittedValue& v);
// Where a field of a scene image lies, in words of the language: "output 3 mix level LINE 2",
// "输出3 混音 线路 2".
CString DescribeSceneField(const SceneFieldRange& f, BOOL bChinese = FALSE);
// A value of the field as the user reads it, in the language: levels and times in the unit
// their page shows ("-20.0dB", "OFF", "12.0dBu", "20.000ms"), frequencies in Hz, speaker types
// by their names, the rest as numbers.
CString FieldValueText(const SceneFieldRange& f, int v, BOOL bChinese);
// A fitted value's place in words ("scene 2: output 1 band 3 gain", "system master level"),
// and the whole line the save shows: "...: 20.1dB -> 20.0dB", each value as FieldValueText
// gives it.
CString DescribeFittedPlace(const FittedValue& v, BOOL bChinese);
CString DescribeFittedValue(const FittedValue& v, BOOL bChinese);
// Puts every checked field of the image outside its range at the range's nearest end (a
// speaker type at none), and appends each change to fitted, marked with the scene nScene.
// pDevice, when given, is the image as the device holds it: each field of the blocks a device
// read fills (music inputs and outputs) that holds there a value the program's channels hold
// otherwise, and that the image holds as they made it, is appended too, from the device's value.
void FitSceneImageToRanges(BYTE* image, int nScene, std::vector<FittedValue>& fitted, const BYTE* pDevice = nullptr);
// The same for the 23 system bytes, then the rules between them: an input source the AUX mode
// cannot show becomes AUX1 (what the input page shows then), and a speaker type a later output
// holds again is taken from that later output, as the pages take it.
void FitSystemFieldsToRanges(BYTE* fields, BYTE* live, std::vector<FittedValue>& fitted);
// An all-scenes file holds the speaker types of outputs 1..8 in its system bytes and again in
// its live image's level records, which follow them: each copy is set to its system byte, and a
// fit of a copy is told as the system byte's, not twice (after both fits above).
void FollowSystemSpeakerTypes(const BYTE* fields, BYTE* live, std::vector<FittedValue>& fitted);

// A one-scene file holds the types of all ten outputs in its level records: no type may be held
// by two of them (as in the all-scenes file); a save and a load take a type a later output holds
// again from that later output, told as such.
void FitSceneSpeakerTypesApart(BYTE* live, std::vector<FittedValue>& fitted);
