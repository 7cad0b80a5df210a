// Tests that need a real X display (a real pointer, the desktop's clipboard, a window manager):
// their names carry "Desktop", and a program that has them says DESKTOP in its orvane_gtest, so
// CTest runs them in the program's desktop entry on a virtual X server, never offscreen. Begin
// such a test with ORVANE_NEEDS_DESKTOP(): it skips on another platform (a run by hand), and
// fails a test that no desktop entry would ever run: one whose name lacks "Desktop", or one in a
// program without DESKTOP (orvane_gtest says which, by ORVANE_DESKTOP_ENTRY), where it would
// skip in every run.
#pragma once

#ifndef ORVANE_DESKTOP_ENTRY
#error "DesktopTest.h serves the test programs of orvane_gtest, which say whether they have a desktop entry"
#endif

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <string>

namespace DesktopTest {
inline bool NamedForTheDesktopEntry()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && (std::string(test->test_suite_name()) + "." + test->name()).find("Desktop") != std::string::npos;
}
}  // namespace DesktopTest

#define ORVANE_NEEDS_DESKTOP()                                                                          \
    do {                                                                                                \
        if (!ORVANE_DESKTOP_ENTRY) {                                                                    \
            ADD_FAILURE() << "a test that needs the X display is in a program without a desktop "      \
                             "entry (DESKTOP in its orvane_gtest): no run would ever run it";           \
            return;                                                                                     \
        }                                                                                               \
        if (!DesktopTest::NamedForTheDesktopEntry()) {                                                  \
            ADD_FAILURE() << "a test that needs the X display carries \"Desktop\" in its name, or the " \
                             "desktop entry never runs it";                                             \
            return;                                                                                     \
        }                                                                                               \
        if (QGuiApplication::platformName() != "xcb")                                                   \
            GTEST_SKIP() << "needs an X display (its program's desktop entry: ctest -L desktop)";       \
    } while (false)
