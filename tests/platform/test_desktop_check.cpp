// A test that needs the X display, in a program that has no desktop entry, would skip in every
// run and hide whatever it checks: it fails instead, on any platform.
#include "DesktopTest.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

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

// Run only by the test below, in a child of this program: a display test that skips by a check
// of its own rather than by ORVANE_NEEDS_DESKTOP().
TEST(DesktopCheck, DISABLED_ClipboardOnTheDesktopSkipsByItself)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display";
}

// Such a test, in a program without a desktop entry, would skip in every run while the run
// passed: the run fails, and names it.
TEST(DesktopCheck, ATestNamedForTheDesktopThatSkipsByItselfFailsTheRun)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    // A test that passes beside it: the suite is not one whose every test skipped.
    child.setArguments({"--gtest_also_run_disabled_tests",
                        "--gtest_filter=DesktopCheck.DISABLED_ClipboardOnTheDesktopSkipsByItself:"
                        "DesktopCheck.ADisplayTestInAProgramWithoutADesktopEntryFails"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start();
    ASSERT_TRUE(child.waitForFinished(120000)) << child.errorString().toStdString();
    const std::string said = child.readAllStandardError().toStdString() + child.readAllStandardOutput().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1) << said;
    EXPECT_NE(said.find("[  FAILED  ] DesktopCheck.DISABLED_ClipboardOnTheDesktopSkipsByItself needs the X display"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}
