#include "SuiteRun.h"

#include "ProgramState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {
pid_t g_runOwner = 0;          // a forked child's exit is its own business
bool g_runEnded = false;    // RUN_ALL_TESTS returned
std::string g_runCurrentTest;  // the test running now, for the early-end message
int g_runTestsEnded = 0;
std::string g_runShard;  // "GTEST_TOTAL_SHARDS=n GTEST_SHARD_INDEX=i " when sharded
// GoogleTest makes this file when the run starts and removes it when the run has ended; the
// runner (tests/support/run-test.sh) fails a process that leaves it, whatever its exit status,
// so even an _exit(0) inside a test cannot end the run unseen. The test in progress is written
// into it for the runner's message.
std::string g_runEndFile;

void NoteTestInEndFile(const std::string& test)
{
    if (g_runEndFile.empty() || getpid() != g_runOwner)
        return;
    if (FILE* f = std::fopen(g_runEndFile.c_str(), "w")) {
        std::fprintf(f, "%s\n", test.c_str());
        std::fclose(f);
    }
}

// Before each test: the program state as the program started; notes the test for the message.
class Guard : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        // GoogleTest has chosen this shard's tests: a test that runs this program again for one
        // test (under a virtual X server, say) must not shard that run too.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        // Nor may such a child make or remove this run's end file.
        if (const char* end = std::getenv("TEST_PREMATURE_EXIT_FILE"))
            g_runEndFile = end;
        unsetenv("TEST_PREMATURE_EXIT_FILE");
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        ProgramState::Restore();
        g_runCurrentTest = std::string(test.test_suite_name()) + "." + test.name();
        NoteTestInEndFile(g_runCurrentTest);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        g_runCurrentTest.clear();
        ++g_runTestsEnded;
    }
    void OnTestIterationStart(const ::testing::UnitTest& unit, int) override
    {
        if (!GTEST_FLAG_GET(shuffle))
            return;
        std::string replay = g_runShard;
        replay += "<program> --gtest_shuffle --gtest_random_seed=" + std::to_string(unit.random_seed());
        if (GTEST_FLAG_GET(filter) != "*")
            replay += " --gtest_filter='" + GTEST_FLAG_GET(filter) + "'";
        std::printf("[ shuffled ] seed %d; this order again: %s\n", unit.random_seed(), replay.c_str());
        std::fflush(stdout);
    }
};

void FailEarlyEnd()
{
    if (getpid() != g_runOwner || g_runEnded)
        return;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::fprintf(stderr,
                 "\n[  FAILED  ] the test program ended before its run did%s%s: %d of %d tests "
                 "had ended; the rest never ran\n",
                 g_runCurrentTest.empty() ? "" : ", in ", g_runCurrentTest.c_str(),
                 g_runTestsEnded, unit.test_to_run_count() * std::max(1, GTEST_FLAG_GET(repeat)));
    std::fflush(stderr);
    // _exit: the status must be a failure whatever the early exit() asked for.
    _exit(1);
}

struct EndCheck {
    const char* name;
    std::string (*check)();
};
// Function-local: checks register during static initialisation, in any order.
std::vector<EndCheck>& EndChecks()
{
    static std::vector<EndCheck> checks;
    return checks;
}

// The suites of the run none of whose tests ran to its end unskipped, each with its tests and
// their reasons: such a suite checked nothing, and a run that only skips must not pass.
std::string SuitesThatOnlySkipped(const ::testing::UnitTest& unit)
{
    std::string report;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        if (suite.test_to_run_count() == 0 || suite.skipped_test_count() < suite.test_to_run_count())
            continue;
        report += std::string("[  FAILED  ] every test of ") + suite.name() + " was skipped, none ran:\n";
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            if (!test.should_run())
                continue;
            std::string why;
            const ::testing::TestResult& result = *test.result();
            for (int p = 0; p < result.total_part_count(); ++p)
                if (result.GetTestPartResult(p).skipped())
                    why = result.GetTestPartResult(p).message();
            report += std::string("[  FAILED  ]     ") + suite.name() + "." + test.name() + (why.empty() ? "" : ": ") + why + "\n";
        }
    }
    return report;
}

// The tests named for the desktop entry that skipped in a run off the X display, in a program
// without a desktop entry: such a test skips in every run there is (offscreen, under the
// sanitizers), whether it skips by ORVANE_NEEDS_DESKTOP() or by a check of its own, so it never
// checks anything while its run passes.
std::string DesktopTestsThatNeverRun(const ::testing::UnitTest& unit)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (SuiteRun::kDesktopEntry || (platform && std::strcmp(platform, "xcb") == 0))
        return {};
    std::string report;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            const std::string name = std::string(suite.name()) + "." + test.name();
            if (!test.should_run() || !test.result()->Skipped() || name.find("Desktop") == std::string::npos)
                continue;
            report += "[  FAILED  ] " + name + " needs the X display and skipped, in a program without a desktop "
                      "entry (DESKTOP in its orvane_gtest): no run would ever run it\n";
        }
    }
    return report;
}

bool HasArg(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}
}  // namespace

void SuiteRun::Install(int argc, char** argv)
{
    const char* shards = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (shards && index)
        g_runShard = std::string("GTEST_TOTAL_SHARDS=") + shards + " GTEST_SHARD_INDEX=" + index + " ";
    ProgramState::Capture();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Guard);
    // A death test's child runs one statement that may end the process on purpose.
    if (HasArg(argc, argv, "--gtest_internal_run_death_test"))
        return;
    g_runOwner = getpid();
    std::atexit(FailEarlyEnd);
    std::at_quick_exit(FailEarlyEnd);
}

bool SuiteRun::AddEndCheck(const char* name, std::string (*check)())
{
    EndChecks().push_back({name, check});
    return true;
}

int SuiteRun::Finish(int result)
{
    g_runEnded = true;
    if (GTEST_FLAG_GET(list_tests))
        return result;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == 0) {
        std::fprintf(stderr, "[  FAILED  ] no test ran: the filter or the shard matched none, or "
                             "every test it matched is disabled\n");
        return 1;
    }
    for (const std::string& failure : {SuitesThatOnlySkipped(unit), DesktopTestsThatNeverRun(unit)}) {
        if (failure.empty())
            continue;
        std::fprintf(stderr, "%s", failure.c_str());
        result = 1;
    }
    for (const EndCheck& end : EndChecks()) {
        const std::string failure = end.check();
        if (failure.empty())
            continue;
        std::fprintf(stderr, "[  FAILED  ] %s:\n%s", end.name, failure.c_str());
        result = 1;
    }
    return result;
}
