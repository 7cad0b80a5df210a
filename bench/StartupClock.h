// The clock of the start-up benchmark and of its bare-window baseline: milliseconds of the
// monotonic clock, which parent and child processes share.
#pragma once

#include <ctime>

inline double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}
