// A sum over a whole scene image, for tests that pin the images a known state gives to fixed
// sums: any byte of the 4984 that changes changes the sum. FNV-1a, 32 bits.
#pragma once

#include "SceneImage.h"

#include <cstdint>

inline uint32_t ImageSum(const BYTE* image)
{
    uint32_t h = 2166136261u;
    for (int i = 0; i < SCENE_IMAGE_SIZE; ++i)
        h = (h ^ image[i]) * 16777619u;
    return h;
}
