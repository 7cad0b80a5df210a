// Every picture the program's windows ask of the resources while a test program runs must be
// there and readable: a missing id draws nothing, so a window would show bare controls, an empty
// face or a hole where its picture should be, and no test would notice. The ids come from the
// loader itself (WatchResources), never from a list kept by hand, so a window that starts loading
// a new picture is checked the first time a test opens it. The test programs that open the
// program's windows (the end-to-end one with the main view, every page, dialog and box in both
// languages; the shell's, the pages' and the parameter table's own, the hidden and the dormant
// windows included) carry this file (tests/CMakeLists.txt); a run fails, naming each id and the
// test that first asked for it, when one is missing or unreadable.
#include "Resources.h"
#include "SuiteRun.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {
std::mutex g_askedMutex;
// (type in capitals, id) -> the test that first asked for it.
std::map<std::pair<std::string, UINT>, std::string> g_asked;

std::string Upper(const char* type)
{
    std::string s = type ? type : "";
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void NoteAsked(UINT nID, const char* lpType)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::lock_guard<std::mutex> lock(g_askedMutex);
    g_asked.emplace(std::make_pair(Upper(lpType), nID),
                    test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("outside a test"));
}

std::string MissingPictures()
{
    const ResourceWatcher watching = WatchResources(nullptr);  // the reads below ask too
    std::string report;
    std::lock_guard<std::mutex> lock(g_askedMutex);
    for (const auto& [key, test] : g_asked) {
        const auto& [type, id] = key;
        QByteArray bytes;
        const bool found = LoadResourceData(id, type.c_str(), bytes);
        const bool picture = type == RT_BITMAP || type == RT_PNG || type == RT_CURSOR || type == RT_ICON;
        if (found && (!picture || !DecodeImage(bytes.constData(), size_t(bytes.size())).isNull()))
            continue;
        report += "[  FAILED  ]     " + type + " " + std::to_string(id) + (found ? " unreadable" : " missing") +
                  ", first asked for in " + test + "\n";
    }
    WatchResources(watching);
    if (report.empty())
        std::printf("[ pictures ] %zu ids the windows asked for, each there and readable\n", g_asked.size());
    return report;
}

const bool g_picturesWatched = [] {
    WatchResources(NoteAsked);
    return SuiteRun::AddEndCheck("pictures the windows asked for that the resources lack (or cannot read)",
                                 MissingPictures);
}();
}  // namespace
