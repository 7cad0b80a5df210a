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

struct ChildRun {
    int exitCode = -1;
    std::string said;
};

// This program run offscreen, as CTest's entries run it, on the tests the filter names.
ChildRun RunOffscreen(const QString& filter)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start();
    EXPECT_TRUE(child.waitForFinished(120000)) << child.errorString().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    return {child.exitCode(),
            child.readAllStandardError().toStdString() + child.readAllStandardOutput().toStdString()};
}

// Such a test, in a program without a desktop entry, would skip in every run while the run
// passed: the run fails, and names it.
TEST(DesktopCheck, ATestNamedForTheDesktopThatSkipsByItselfFailsTheRun)
{
    // A test that passes beside it: the suite is not one whose every test skipped.
    const ChildRun run = RunOffscreen("DesktopCheck.DISABLED_ClipboardOnTheDesktopSkipsByItself:"
                                      "DesktopCheck.ADisplayTestInAProgramWithoutADesktopEntryFails");
    EXPECT_EQ(run.exitCode, 1) << run.said;
    EXPECT_NE(run.said.find("[  FAILED  ] DesktopCheck.DISABLED_ClipboardOnTheDesktopSkipsByItself needs the X display"),
              std::string::npos)
        << run.said;
    EXPECT_NE(run.said.find("[  PASSED  ] 1 test"), std::string::npos) << run.said;
}

// Run only by the tests below, in a child of this program: a test of the real screen named
// otherwise, that skips by a check of its own off the X display; a test that wants something no
// machine has, on any display; a test that passes anywhere (so no suite only skipped).
TEST(SkipProbe, DISABLED_PastesOnTheRealScreen)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the desktop's clipboard";
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
}

TEST(SkipProbe, DISABLED_WantsAToolNoMachineHas)
{
    GTEST_SKIP() << "orvane-no-such-tool is not installed";
}

TEST(SkipProbe, DISABLED_PassesAnywhere)
{
    EXPECT_FALSE(QGuiApplication::platformName().isEmpty());
}

// A test named without "Desktop" that skips off the X display (whatever check of its own made it
// skip) would skip in every run, under every name filter and sanitizer, while the run passed: it
// runs once more on a virtual X server, runs there, and the run fails naming it. A test that
// skips there too (a tool the machine lacks) stays a skip, and the run passes.
TEST(SkipCheck, ATestThatSkipsOnlyOffTheDisplayFailsTheRunByNameOneThatSkipsAnywhereStaysASkip)
{
    struct Row {
        const char* probe;
        int exitCode;
        const char* named;
    };
    const Row rows[] = {
        {"SkipProbe.DISABLED_PastesOnTheRealScreen", 1,
         "[  FAILED  ] SkipProbe.DISABLED_PastesOnTheRealScreen skipped off the X display but runs on it (it passed there)"},
        {"SkipProbe.DISABLED_WantsAToolNoMachineHas", 0, "[  SKIPPED ] SkipProbe.DISABLED_WantsAToolNoMachineHas"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.probe);
        const ChildRun run = RunOffscreen(QString(row.probe) + ":SkipProbe.DISABLED_PassesAnywhere");
        EXPECT_EQ(run.exitCode, row.exitCode) << run.said;
        EXPECT_NE(run.said.find(row.named), std::string::npos) << run.said;
        EXPECT_NE(run.said.find("[  SKIPPED ] 1 test"), std::string::npos) << run.said;
        EXPECT_NE(run.said.find("[  PASSED  ] 1 test"), std::string::npos) << run.said;
    }
}
