// Guards of a test program's run, installed by the mains:
// - the program state is put back before every test (ProgramState);
// - a process that ends before the run does (a test reaching exit(), say) fails, and names the
//   test it was in, so the tests after it cannot pass unseen; an end no handler sees (_exit(0))
//   the runner catches by the end file the run leaves (tests/support/run-test.sh);
// - a run in which no test ran (all filtered out or disabled) fails, and so does one with a
//   suite whose every test was skipped, naming them, and one in which a test named for the
//   desktop entry ("Desktop") skipped off the X display in a program that has no such entry
//   (no run would ever run it), and one in which any other test skipped off the X display but
//   runs on it (run once more on a virtual X server to tell; a desktop entry runs only tests
//   named "Desktop", so no run would ever run it either);
// - a shuffled run names its seed and how to replay it.
#pragma once

#include <string>

namespace SuiteRun {
// Call after InitGoogleTest, before RUN_ALL_TESTS.
void Install(int argc, char** argv);
// Call with RUN_ALL_TESTS's result; returns the program's exit code.
int Finish(int result);
// A check of the whole run, made by Finish once every test has ended: it returns what went wrong
// (empty: nothing), which fails the run. Register during static initialisation.
bool AddEndCheck(const char* name, std::string (*check)());
// Whether this program has a desktop entry (DESKTOP in its orvane_gtest), where its tests named
// "Desktop" run on a virtual X server (tests/support/DesktopEntry.cpp).
extern const bool kDesktopEntry;
}  // namespace SuiteRun
