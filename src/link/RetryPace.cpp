/*
 * Tried counts tries up to the table's four entries, and DelayMs maps a count clamped to 1..4 onto
 * 250, 500, 1000 or 1500 ms.
 */
#include "RetryPace.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kDelaysMs[] = {250, 500, 1000, CRetryPace::MAX_DELAY_MS};
}  // namespace

int CRetryPace::DelayMs(int nTries)
{
    const int i = std::clamp(nTries, 1, int(std::size(kDelaysMs))) - 1;
    return kDelaysMs[i];
}

void CRetryPace::Tried(int64_t nNowUs)
{
    if (m_nTries < int(std::size(kDelaysMs)))
        ++m_nTries;
    m_nDueUs = nNowUs + int64_t(DelayMs(m_nTries)) * 1000;
}

void CRetryPace::Reset()
{
    m_nTries = 0;
    m_nDueUs = 0;
}
