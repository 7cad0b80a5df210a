#include "SuiteRun.h"

#include "ProgramState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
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

bool OnTheXDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && std::strcmp(platform, "xcb") == 0;
}

// The tests named for the desktop entry that skipped in a run off the X display, in a program
// without a desktop entry: such a test skips in every run there is (offscreen, under the
// sanitizers), whether it skips by ORVANE_NEEDS_DESKTOP() or by a check of its own, so it never
// checks anything while its run passes.
std::string DesktopTestsThatNeverRun(const ::testing::UnitTest& unit)
{
    if (SuiteRun::kDesktopEntry || OnTheXDisplay())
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

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How each of the tests ends when this program runs them on a virtual X server with a window
// manager, as a desktop entry runs its tests (tests/support/run-test.sh --desktop, beside this
// file): "OK", "FAILED" or "SKIPPED", read from the child's output; none when the child never
// got to it (an X server that did not start, say). Also what the child said, for a failure.
std::map<std::string, std::string> EndsOnTheDisplay(const std::vector<std::string>& tests, std::string& said)
{
    std::string filter;
    for (const std::string& test : tests)
        filter += (filter.empty() ? "" : ":") + test;
    const std::string here = __FILE__;
    const std::string runner = here.substr(0, here.find_last_of('/') + 1) + "run-test.sh";
    const std::string command = "sh " + ShellQuoted(runner) + " --desktop /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_also_run_disabled_tests " + ShellQuoted("--gtest_filter=" + filter) +
                                " </dev/null 2>&1";
    unsetenv("GTEST_OUTPUT");  // this run's report is written; the child must not overwrite it
    std::fflush(nullptr);
    std::map<std::string, std::string> ends;
    said.clear();
    FILE* child = popen(command.c_str(), "r");
    if (!child) {
        said = "the child could not be started";
        return ends;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, child)) {
        const std::string line = buffer;
        said += line;
        // GoogleTest's marks, each followed by the test's name and a blank or the line's end.
        static const std::pair<const char*, const char*> kMarks[] = {
            {"[       OK ] ", "OK"}, {"[  FAILED  ] ", "FAILED"}, {"[  SKIPPED ] ", "SKIPPED"}};
        for (const auto& [mark, end] : kMarks) {
            if (line.rfind(mark, 0) != 0)
                continue;
            const std::string rest = line.substr(std::strlen(mark));
            for (const std::string& test : tests)
                if (rest.rfind(test, 0) == 0 && (rest.size() == test.size() || rest[test.size()] == ' ' ||
                                                 rest[test.size()] == '\n'))
                    ends[test] = ends[test] == "OK" || ends[test] == "FAILED" ? ends[test] : end;
        }
    }
    pclose(child);
    return ends;
}

// The tests that skipped in a run off the X display, other than those named for a desktop entry
// (the check above, or the entry itself, sees to them): each runs once more on a virtual X server
// with a window manager. One that runs there skipped for want of the display, whatever check of
// its own made it skip, and no run there is would ever run it (a desktop entry runs only tests
// named "Desktop"): it fails the run, by name. One that skips there too wants something else
// this machine lacks (a tool, a privilege) and stays a skip. Nothing is run when nothing skipped.
std::string SkipsOnlyTheDisplayEnds(const ::testing::UnitTest& unit)
{
    if (OnTheXDisplay())
        return {};
    std::vector<std::string> skipped;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            const std::string name = std::string(suite.name()) + "." + test.name();
            if (test.should_run() && test.result()->Skipped() && name.find("Desktop") == std::string::npos)
                skipped.push_back(name);
        }
    }
    if (skipped.empty())
        return {};
    std::string said;
    std::map<std::string, std::string> ends = EndsOnTheDisplay(skipped, said);
    std::vector<std::string> unknown;
    for (const std::string& test : skipped)
        if (ends[test].empty())
            unknown.push_back(test);
    if (!unknown.empty()) {
        // Once more: an X server that another one starting beside it kept from starting.
        std::map<std::string, std::string> again = EndsOnTheDisplay(unknown, said);
        for (const std::string& test : unknown)
            ends[test] = again[test];
    }
    std::string report;
    for (const std::string& test : skipped) {
        const std::string& end = ends[test];
        if (end == "SKIPPED")
            continue;
        if (end.empty())
            report += "[  FAILED  ] " + test + " skipped off the X display, and running it on a virtual X server (to "
                      "tell whether the display is what it wants) did not get to it:\n" + said;
        else
            report += "[  FAILED  ] " + test + " skipped off the X display but runs on it (it " +
                      (end == "OK" ? "passed" : "failed") + " there): a test that needs the display carries "
                      "\"Desktop\" in its name, begins with ORVANE_NEEDS_DESKTOP() and is in a program with a "
                      "desktop entry (DESKTOP in its orvane_gtest), or no run would ever run it\n";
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
    for (const std::string& failure :
         {SuitesThatOnlySkipped(unit), DesktopTestsThatNeverRun(unit), SkipsOnlyTheDisplayEnds(unit)}) {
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
