// The two starts of the emulated processor's memory (see CEmuDeviceState):
//
// Blank: the start values the program itself writes into its images before it has talked to a
// device: bands at 1000 Hz (outputs: only bands 0..8), every output block otherwise zero (off,
// crossovers 0 Hz, speaker type 0), stored scenes named with 15 blanks, the live name empty.
// The link's tests count on it.
//
// Factory: a device as it leaves its factory, built from the device format alone:
//  - outputs 1..10 carry the speaker types 1, 7, 2, 8, 3, 9, 15, 18, 22, 23, each with the
//    crossover its type gives (FL tweeter: high-pass 2200 Hz, 48 dB/oct Bessel; FL midrange
//    600..1500 Hz; FL woofer up to 500 Hz; rear full-range 20..20000 Hz, 24 dB/oct LR;
//    subwoofers up to 150 Hz), playing (on, gain 0 dB, normal polarity, no delay), the 31 bands
//    on the third-octave grid 20 Hz .. 20 kHz at 0 dB (0.57 octave), PEQ mode, the input mix
//    of their type (left types take input 1, right types input 2 ...), the limiter at +12 dBu,
//    attack code 56, release 150 ms, each output in a link group of its own, the names FL, FR,
//    SL, SR, Center, ULF;
//  - the six music inputs on at 0 dB (volume 600; the program's own start gives input 1 450),
//    the microphone at the program's start value (400), both otherwise at the program's start
//    values (noise gate 40; threshold 500; bands on their own grids at 0 dB; crossovers
//    20 Hz .. 20 kHz), named Music 1 .. Music 6 and Mic 1;
//  - the six stored scenes hold these settings, named "Scene 1" .. "Scene 6"; the live scene is
//    stored scene 1, in use;
//  - the system block as the program starts it (master level 60, outputs on), the speaker
//    types of outputs 9 and 10 (22, 23) in the first two bytes of the state record.
#pragma once

#include "EmuProtocol.h"

#include <array>

using EmuSceneImage = std::array<BYTE, EMU_SCENE_SIZE>;
using EmuSystemBlock = std::array<BYTE, EMU_SYSTEM_SIZE>;

enum class EEmuStart { Blank, Factory };

// The live scene of the start; the stored scenes are derived from it by the caller.
void FillBlankScene(EmuSceneImage& img);
void FillFactoryScene(EmuSceneImage& img);
// The system block of either start (the factory marks stored scene 1 in use).
void FillStartSystem(EmuSystemBlock& system, EEmuStart start);
