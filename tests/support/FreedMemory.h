// Memory the heap keeps after it is freed, for the tests of what the program gives back to the
// system. Meaningful with the heap the program tunes (glibc's, see Platform.cpp): the sanitizers'
// heaps keep what they keep.
#pragma once

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace freed {

// The process's anonymous resident memory, in MiB; -1 when it cannot be read.
inline double AnonymousMiB()
{
    std::ifstream f("/proc/self/smaps_rollup");
    std::string key;
    double kb = 0;
    while (f >> key) {
        if (key == "Anonymous:" && f >> kb)
            return kb / 1024;
        f.ignore(1 << 10, '\n');
    }
    return -1;
}

// Touches mib MiB of heap in blocks of 64 KiB (below the size the heap maps apart), then makes
// pin above them, and frees the blocks: they are left free below the heap's top, where the
// heap keeps them resident whatever its trim threshold.
inline void LeaveFreeBelowTheTop(int mib, std::unique_ptr<char[]>& pin)
{
    constexpr size_t kBlock = size_t(64) << 10;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < mib * 16; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), 1, kBlock);
    }
    pin.reset(new char[kBlock]);
    std::memset(pin.get(), 1, kBlock);
}

}  // namespace freed
