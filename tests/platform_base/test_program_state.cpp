// What the test machinery puts back before every test (tests/support/ProgramState*.cpp), for the
// base layer: the settings file every test of a program shares, where the store keeps it, the
// clock and the message sink. Each is changed as a test would leave it, then put back.
#include "Clock.h"
#include "Messages.h"
#include "ProgramState.h"
#include "RecordingSink.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(ProgramStateRestore, PutsTheSettingsFileClockAndSinkBack)
{
    const std::string path = SettingsStore::FilePath();
    const std::string start = FileText(path);
    IMessageSink* const sink = MessageSink::Get();

    SettingsStore::SetString("Software\\Test\\Left", "Language", "Chinese");
    ASSERT_NE(FileText(path), start);
    SettingsStore::SetFilePath(TestEnv::TempDir() + "/elsewhere.ini");
    CFakeClock fake;
    Clock::Set(&fake);
    CRecordingSink recording;
    MessageSink::Install(&recording);

    ProgramState::Restore();
    EXPECT_EQ(SettingsStore::FilePath(), path);
    EXPECT_EQ(FileText(path), start);
    EXPECT_FALSE(SettingsStore::HasValue("Software\\Test\\Left", "Language"));
    EXPECT_EQ(&Clock::Get(), &SystemClock());
    EXPECT_EQ(MessageSink::Get(), sink);
}
