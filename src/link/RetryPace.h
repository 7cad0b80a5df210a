// The pace at which the program tries again, by itself, to link a device that keeps failing
// (it answers a ping but takes no connection, takes one and answers nothing, or is not there):
// the first tries come quick, so a device back after a short outage is linked within about a
// second; later ones come further apart, up to MAX_DELAY_MS, so a program left open with no
// usable device costs next to nothing. A usable link, or the user asking, starts it afresh.
//
// Pure: the caller gives the time (microseconds of the program clock) and guards it.
#pragma once

#include <cstdint>

class CRetryPace {
public:
    // The pause after the nth try in a row (n >= 1) that brought no usable link.
    static int DelayMs(int nTries);
    static constexpr int MAX_DELAY_MS = 1500;

    // A try is made now: the next one is due after the pause its count gives.
    void Tried(int64_t nNowUs);
    // Tries start afresh: the next one may come at once.
    void Reset();
    bool IsDue(int64_t nNowUs) const { return m_nTries == 0 || nNowUs >= m_nDueUs; }
    int64_t DueUs() const { return m_nDueUs; }
    int Tries() const { return m_nTries; }

private:
    int m_nTries = 0;
    int64_t m_nDueUs = 0;
};
