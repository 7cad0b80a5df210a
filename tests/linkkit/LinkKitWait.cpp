/*
 * Looks at done() once a millisecond of real time until it holds or the steady-clock deadline
 * passes, then gives it one last look.
 */
#include "LinkKitWait.h"

#include <chrono>
#include <thread>

bool PollUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
