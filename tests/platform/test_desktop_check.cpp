// A test that needs the X display, in a program that has no desktop entry, would skip in every
// run and hide whatever it checks: it fails instead, on any platform.
#include "DesktopTest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {
bool g_displayTestBodyRan = false;

void DisplayTestBody()
{
    ORVANE_NEEDS_DESKTOP();
    g_displayTestBodyRan = true;
}
}  // namespace

TEST(DesktopCheck, ADisplayTestInAProgramWithoutADesktopEntryFails)
{
    g_displayTestBodyRan = false;
    EXPECT_NONFATAL_FAILURE(DisplayTestBody(), "without a desktop entry");
    EXPECT_FALSE(g_displayTestBodyRan) << "the body ran past the check";
    EXPECT_FALSE(::testing::Test::IsSkipped()) << "the test skipped rather than failed";
}
