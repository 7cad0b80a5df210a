// Waiting for another thread in tests: polls a condition until it holds. The limit only keeps
// a broken test from hanging; nothing is measured.
#pragma once

#include <functional>

// True as soon as done() holds; false when it still does not after timeoutMs real milliseconds.
// It only sleeps between looks, handling no window events: a name of its own, so that a test
// program linking this kit never mistakes it for the GUI tests' WaitUntil, which runs the loop.
bool PollUntil(const std::function<bool()>& done, int timeoutMs = 10000);
