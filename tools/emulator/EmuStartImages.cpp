#include "EmuStartImages.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kBandGain0dB = 600;   // gain code of 0.0 dB
// A music input's volume step at 0.0 dB (0..600, 0.1 dB steps): a device from its factory plays
// every input at full level (the program's own start gives input 1 450).
constexpr int kInputVolume0dB = 600;
constexpr int kBandWidth057 = 52;   // bandwidth index of 0.57 octave
constexpr int kBandSlope = 1;
constexpr int kBlankBandHz = 1000;

// Third-octave grid of the 31-band equalisers, Hz.
constexpr int kIsoHz[31] = {20,   25,   32,   40,   50,   63,   80,    100,   125,   160,   200,
                            250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,  2500,
                            3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
// The 15-point grid of the input equalisers (music bands 0..14, microphone bands 0..8), Hz.
constexpr int kInputHz[15] = {20, 32, 53, 87, 143, 235, 386, 632, 1035, 1696, 2778, 4551, 7455, 12210, 20000};

constexpr BYTE kDefaultTypes[EMU_OUTPUT_CHANNELS] = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
const char* const kOutputNames[EMU_OUTPUT_CHANNELS] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", "", "", ""};

// Record 33 of an output: mix-A levels; record 34: mix-B levels.
constexpr int kRecBands = 0, kRecLevel = 31, kRecFilters = 32, kRecMixA = 33, kRecMixB = 34, kRecLimit = 35,
              kRecName = 36;

void Put16(BYTE* p, int v)
{
    p[0] = BYTE(v & 0xFF);
    p[1] = BYTE((v >> 8) & 0xFF);
}

BYTE* Record(BYTE* block, int r) { return block + r * EMU_RECORD_SIZE; }

void PutBand(BYTE* rec, int hz, int gain, int width, int slope, int type)
{
    Put16(rec, hz);
    Put16(rec + 2, gain);
    Put16(rec + 4, width);
    rec[6] = BYTE(slope);
    rec[7] = BYTE(type);
}

void PutFilters(BYTE* rec, int hpHz, int hpClass, int hpSlope, int lpHz, int lpClass, int lpSlope)
{
    Put16(rec, hpHz);
    rec[2] = BYTE(hpClass);
    rec[3] = BYTE(hpSlope);
    Put16(rec + 4, lpHz);
    rec[6] = BYTE(lpClass);
    rec[7] = BYTE(lpSlope);
}

void PutName(BYTE* rec, const char* name)
{
    std::memset(rec, 0, EMU_RECORD_SIZE);
    std::memcpy(rec, name, std::min<size_t>(std::strlen(name), EMU_RECORD_SIZE - 1));
}

BYTE* OutputBlock(EmuSceneImage& img, int c)
{
    return img.data() + EMU_OUTPUT_OFFSET + c * EMU_OUTPUT_RECORDS * EMU_RECORD_SIZE;
}

BYTE* MusicBlock(EmuSceneImage& img, int c)
{
    return img.data() + EMU_MUSIC_OFFSET + c * EMU_MUSIC_RECORDS * EMU_RECORD_SIZE;
}

void PutBlankBands(BYTE* block, int count)
{
    for (int r = 0; r < count; ++r)
        PutBand(Record(block, r), kBlankBandHz, kBandGain0dB, 0, 0, 0);
}

// The crossover a speaker type gives its output: high-pass and low-pass Hz, class (0 LR,
// 2 Bessel) and slope (3 = 24 dB/oct, 7 = 48 dB/oct).
void PutTypeFilters(BYTE* rec, int type)
{
    switch (type) {
    case 1: case 7: case 13: case 16: case 19: PutFilters(rec, 2200, 2, 7, 20000, 2, 7); break;
    case 2: case 8: PutFilters(rec, 600, 2, 7, 1500, 2, 7); break;
    case 3: case 9: case 14: case 17: case 20: PutFilters(rec, 20, 2, 7, 500, 2, 7); break;
    case 4: case 10: PutFilters(rec, 600, 2, 7, 20000, 2, 7); break;
    case 5: case 11: PutFilters(rec, 20, 2, 7, 1600, 2, 7); break;
    case 22: case 23: case 24: PutFilters(rec, 20, 0, 3, 150, 0, 3); break;
    default: PutFilters(rec, 20, 0, 3, 20000, 0, 3); break;  // none and the full-range types
    }
}

// The inputs an output of this type plays: mix-A levels 1..8 and mix-B levels 1..8, percent.
void PutTypeMix(BYTE* mixA, BYTE* mixB, int type)
{
    std::memset(mixA, 0, EMU_RECORD_SIZE);
    std::memset(mixB, 0, EMU_RECORD_SIZE);
    auto left = [&] { mixB[4] = mixB[6] = 100; };
    auto right = [&] { mixB[5] = mixB[7] = 100; };
    if (type >= 1 && type <= 6) {
        mixA[0] = 100;
        left();
    } else if (type >= 7 && type <= 12) {
        mixA[1] = 100;
        right();
    } else if (type >= 13 && type <= 15) {
        mixA[2] = 100;
        left();
    } else if (type >= 16 && type <= 18) {
        mixA[3] = 100;
        right();
    } else if (type >= 19 && type <= 21) {
        mixA[0] = mixA[1] = 50;
        std::fill(mixB + 4, mixB + 8, BYTE(50));
    } else if (type == 22) {
        mixA[0] = 100;
        left();
    } else if (type == 23) {
        mixA[1] = 100;
        right();
    } else if (type == 24) {
        mixA[0] = mixA[1] = 100;
        std::fill(mixB + 4, mixB + 8, BYTE(100));
    }
}

void FillFactoryOutput(BYTE* block, int c)
{
    const int type = kDefaultTypes[c];
    for (int r = 0; r < 31; ++r)
        PutBand(Record(block, kRecBands + r), kIsoHz[r], kBandGain0dB, kBandWidth057, kBandSlope, 0);
    BYTE* level = Record(block, kRecLevel);
    level[0] = 1;                  // on
    level[1] = 0;                  // normal polarity
    Put16(level + 2, 600);         // 0.0 dB
    Put16(level + 4, 0);           // no delay
    level[6] = 0;                  // PEQ
    level[7] = BYTE(type);
    PutTypeFilters(Record(block, kRecFilters), type);
    PutTypeMix(Record(block, kRecMixA), Record(block, kRecMixB), type);
    BYTE* limit = Record(block, kRecLimit);
    Put16(limit, 420);  // +12.0 dBu: the limiter stays out of the way
    Put16(limit + 2, 56);
    Put16(limit + 4, 100);  // 150 ms
    limit[6] = BYTE(c);     // a link group of its own
    limit[7] = 0;
    PutName(Record(block, kRecName), kOutputNames[c]);
}

// Music input c: bands 0..14 on the input grid, 15..30 on the third-octave grid.
void FillFactoryMusic(BYTE* block, int c)
{
    for (int r = 0; r < 31; ++r)
        PutBand(Record(block, r), r < 15 ? kInputHz[r] : kIsoHz[r], kBandGain0dB, kBandWidth057, kBandSlope, 0);
    BYTE* volume = Record(block, 31);
    std::memset(volume, 0, EMU_RECORD_SIZE);
    volume[3] = 1;  // on
    Put16(volume + 6, kInputVolume0dB);
    PutFilters(Record(block, 32), 20, 2, 0, 20000, 2, 0);
    std::memset(Record(block, 33), 0, EMU_RECORD_SIZE);
    Record(block, 33)[0] = 40;  // noise gate
    std::memset(Record(block, 34), 0, EMU_RECORD_SIZE);
    Put16(Record(block, 34), 500);
    PutName(Record(block, 35), ("Music " + std::to_string(c + 1)).c_str());
}

// The microphone: bands 0..8 on the input grid, the first a low shelf and the last a high one.
void FillFactoryMic(BYTE* block)
{
    for (int r = 0; r < 9; ++r) {
        const int type = r == 0 ? 1 : r == 8 ? 2 : 0;
        PutBand(Record(block, r), kInputHz[r], kBandGain0dB, kBandWidth057, type ? 0 : kBandSlope, type);
    }
    BYTE* level = Record(block, 9);
    std::memset(level, 0, EMU_RECORD_SIZE);
    level[2] = 1;  // mode byte
    level[3] = 1;  // on
    Put16(level + 6, 400);
    PutFilters(Record(block, 10), 20, 2, 0, 20000, 2, 0);
    std::memset(Record(block, 11), 0, EMU_RECORD_SIZE);
    Record(block, 11)[0] = 40;
    std::memset(Record(block, 12), 0, EMU_RECORD_SIZE);
    Put16(Record(block, 12), 500);
    PutName(Record(block, 13), "Mic 1");
}

}  // namespace

void FillBlankScene(EmuSceneImage& img)
{
    img.fill(0);
    for (int c = 0; c < EMU_MUSIC_CHANNELS; ++c) {
        BYTE* block = MusicBlock(img, c);
        Record(block, 31)[2] = 1;
        PutBlankBands(block, 31);
    }
    PutBlankBands(img.data() + EMU_MIC_OFFSET, 9);
    for (int c = 0; c < EMU_OUTPUT_CHANNELS; ++c) {
        BYTE* block = OutputBlock(img, c);
        PutBlankBands(block, 9);
        BYTE* mixA = Record(block, kRecMixA);
        BYTE* mixB = Record(block, kRecMixB);
        if (c < 8)
            mixA[c] = 100;
        // Even outputs take the left inputs, odd outputs the right ones.
        if (c % 2 == 0)
            mixB[4] = mixB[6] = 100;
        else
            mixB[5] = mixB[7] = 100;
    }
    PutBlankBands(img.data() + EMU_EFFECT_OFFSET, 8);
}

void FillFactoryScene(EmuSceneImage& img)
{
    // The effect block and the bytes no channel writes keep the blank start's values.
    FillBlankScene(img);
    for (int c = 0; c < EMU_OUTPUT_CHANNELS; ++c)
        FillFactoryOutput(OutputBlock(img, c), c);
    for (int c = 0; c < EMU_MUSIC_CHANNELS; ++c)
        FillFactoryMusic(MusicBlock(img, c), c);
    FillFactoryMic(img.data() + EMU_MIC_OFFSET);
}

void FillStartSystem(EmuSystemBlock& system, EEmuStart start)
{
    system.fill(0);
    system[84] = 60;       // master level, 16-bit
    system[86 + 4] = 1;    // output switch on
    std::copy(kDefaultTypes, kDefaultTypes + 8, system.begin() + 92);
    const BYTE group8[8] = {0, 0, 3, 0, 255, 55, 108, 3};
    std::copy(group8, group8 + 8, system.begin() + 116);
    if (start == EEmuStart::Factory) {
        system[100] = kDefaultTypes[8];  // outputs 9 and 10 follow the eight in the state record
        system[101] = kDefaultTypes[9];
        system[108] = 1;  // stored scene 1 in use
    }
}
