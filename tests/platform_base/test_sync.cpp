#include "Sync.h"
#include "Clock.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

TEST(Events, WaitForAnyReportsTheFirstSetEventAndManualEventsStaySet)
{
    CEvent a, b, c;
    CEvent* evs[] = {&a, &b, &c};
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 10), WAIT_TIMEOUT);
    std::thread t([&] { c.SetEvent(); });
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 5000), WAIT_OBJECT_0 + 2);
    t.join();
    b.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 0), WAIT_OBJECT_0 + 1);  // manual: still set
    b.ResetEvent();
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 0), WAIT_OBJECT_0 + 2);
}

TEST(Events, AutoResetEventIsConsumedByOneWait)
{
    CEvent ev(FALSE, TRUE);
    EXPECT_EQ(ev.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);
}

TEST(Events, WaitAllNeedsEveryEvent)
{
    CEvent a, b;
    CEvent* evs[] = {&a, &b};
    a.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(2, evs, TRUE, 0), WAIT_TIMEOUT);
    b.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(2, evs, TRUE, 0), WAIT_OBJECT_0);
}

TEST(Lock, CriticalSectionIsReentrantForItsOwnerAndExcludesOthers)
{
    CCriticalSection cs;
    CSingleLock outer(cs);
    {
        CSingleLock inner(cs);  // same thread enters again
    }
    bool other = true;
    std::thread t([&] { other = cs.TryLock(); if (other) cs.Unlock(); });
    t.join();
    EXPECT_FALSE(other);
}

TEST(Lock, WorkAfterReleaseRunsOnceTheOwnerLetsGoOfItsLastHold)
{
    CCriticalSection cs;
    std::vector<int> ran;
    cs.RunAfterRelease([&] { ran.push_back(0); });  // not held: at once
    EXPECT_EQ(ran, std::vector<int>{0});
    {
        CSingleLock outer(cs);
        EXPECT_TRUE(cs.IsHeldByCurrentThread());
        {
            CSingleLock inner(cs);
            cs.RunAfterRelease([&] {
                // Free again: another thread gets it.
                bool other = false;
                std::thread t([&] { other = cs.TryLock(); if (other) cs.Unlock(); });
                t.join();
                ran.push_back(other ? 1 : -1);
            });
        }
        EXPECT_EQ(ran.size(), 1u) << "ran while the outer hold was still there";
        bool held = true;
        std::thread t([&] { held = cs.IsHeldByCurrentThread(); });
        t.join();
        EXPECT_FALSE(held) << "another thread is not the owner";
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
}

// The release runs in a destructor: an item that throws must neither end the program nor keep
// the items after it from running, and is reported.
TEST(Lock, WorkAfterReleaseThatThrowsLeavesTheOtherItemsToRun)
{
    CCriticalSection cs;
    std::vector<int> ran;
    testing::internal::CaptureStderr();
    {
        CSingleLock lock(cs);
        cs.RunAfterRelease([&] { ran.push_back(1); });
        cs.RunAfterRelease([] { throw std::runtime_error("slider gone"); });
        cs.RunAfterRelease([&] { ran.push_back(3); });
        cs.RunAfterRelease([] { throw 42; });
        cs.RunAfterRelease([&] { ran.push_back(5); });
    }
    cs.RunAfterRelease([] { throw std::runtime_error("not held"); });
    cs.RunAfterRelease([&] { ran.push_back(7); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 5, 7}));
    EXPECT_NE(err.find("slider gone"), std::string::npos) << err;
    EXPECT_NE(err.find("not held"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
}

// While an exception unwinds, no queued work runs (a box would run its own loop inside the
// unwinding): it runs at the queuing thread's next release, in order, and never on another
// thread that takes the lock meanwhile.
TEST(Lock, NoWorkAfterReleaseRunsWhileAnExceptionUnwinds)
{
    CCriticalSection cs;
    std::vector<std::string> ran;
    auto note = [&](const char* what) {
        return [&ran, what] { ran.push_back(std::string(what) + (std::uncaught_exceptions() ? " unwinding" : "")); };
    };
    try {
        CSingleLock lock(cs);
        cs.RunAfterRelease(note("first"));
        throw std::runtime_error("edit failed");
    } catch (const std::runtime_error&) {
        EXPECT_TRUE(ran.empty()) << ran.front();
    }
    try {
        struct ReleasesWhileUnwinding {
            ~ReleasesWhileUnwinding() { m_cs.RunAfterRelease(m_fn); }
            CCriticalSection& m_cs;
            std::function<void()> m_fn;
        } late{cs, note("second")};
        throw std::runtime_error("again");
    } catch (const std::runtime_error&) {
        EXPECT_TRUE(ran.empty()) << ran.front();
    }
    std::thread other([&] { CSingleLock lock(cs); });
    other.join();
    EXPECT_TRUE(ran.empty()) << "ran on another thread: " << ran.front();

    {
        CSingleLock lock(cs);
        cs.RunAfterRelease(note("third"));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
}

// Work kept through an unwinding on a thread that then ends without another release is not
// lost without a word: the end of the thread reports it.
TEST(Lock, WorkKeptByAThreadThatEndsIsReported)
{
    CCriticalSection cs;
    bool ran = false;
    testing::internal::CaptureStderr();
    std::thread t([&] {
        try {
            CSingleLock lock(cs);
            cs.RunAfterRelease([&ran] { ran = true; });
            throw std::runtime_error("edit failed");
        } catch (const std::runtime_error&) {
        }
    });
    t.join();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find("1 item(s) of work queued after the lock never ran"), std::string::npos) << err;
}

TEST(Clock, FakeClockMovesOnlyWhenToldOrSleptOn)
{
    CFakeClock fake;
    Clock::Set(&fake);
    const uint32_t t0 = GetTickCount();
    EXPECT_EQ(GetTickCount(), t0);
    Sleep(3500);
    EXPECT_EQ(GetTickCount(), t0 + 3500);
    int64_t pc = 0, f = 0;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&pc);
    fake.Advance(f / 2);
    int64_t pc2 = 0;
    QueryPerformanceCounter(&pc2);
    EXPECT_EQ(pc2 - pc, f / 2);
    Clock::Set(nullptr);
}

// A pause on the real clock waits on its stop: a stop ends an hour-long pause, a set stop ends
// it before it begins, and without a stop the time runs out.
TEST(Clock, SystemClockPauseEndsWhenItsStopIsSet)
{
    CEvent stop;
    EXPECT_FALSE(SystemClock().WaitForStop(1, stop));
    auto pausing = std::async(std::launch::async, [&stop] { return SystemClock().WaitForStop(3600 * 1000, stop); });
    stop.SetEvent();
    ASSERT_EQ(pausing.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the stop did not end the pause";
    EXPECT_TRUE(pausing.get());
    EXPECT_TRUE(SystemClock().WaitForStop(3600 * 1000, stop));
    EXPECT_TRUE(stop.IsSet()) << "a pause consumed its stop";
}

TEST(SettingsStore, KeysValuesAndDevicePathNamesSurviveTheFile)
{
    const std::string key = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\USB";
    SettingsStore::DeleteKey(key);
    EXPECT_FALSE(SettingsStore::KeyExists(key));
    SettingsStore::CreateKey(key);
    EXPECT_TRUE(SettingsStore::KeyExists(key));
    EXPECT_TRUE(SettingsStore::ValueNames(key).empty());

    SettingsStore::SetString(key, "/dev/hidraw3", "1");
    SettingsStore::SetString(key, "a\\b%c", "2");
    auto names = SettingsStore::ValueNames(key);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "/dev/hidraw3");
    EXPECT_EQ(names[1], "a\\b%c");
    EXPECT_EQ(SettingsStore::GetString(key, "a\\b%c"), "2");

    SettingsStore::DeleteValue(key, "/dev/hidraw3");
    SettingsStore::DeleteValue(key, "a\\b%c");
    EXPECT_TRUE(SettingsStore::KeyExists(key));  // a key outlives its last value
    EXPECT_TRUE(SettingsStore::ValueNames(key).empty());

    SettingsStore::SetInt("Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu", "Language", 7);
    EXPECT_EQ(SettingsStore::GetInt("Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu", "Language"), 7);
    EXPECT_EQ(SettingsStore::GetString("Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu", "Missing", "dflt"), "dflt");
}

namespace {
struct StoreFile {
    StoreFile() : saved(SettingsStore::FilePath())
    {
        char templ[] = "/tmp/orvane-store-XXXXXX";
        dir = mkdtemp(templ) ? templ : "";
        path = dir + "/Orvane/orvane.ini";
        SettingsStore::SetFilePath(path);
    }
    ~StoreFile()
    {
        SettingsStore::SetFilePath(saved);
        std::filesystem::remove_all(dir);
    }
    std::string Read() const
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Another running copy's write: new bytes, same length, and a modification time that stays
    // the same (both writes fell into one tick of the file system's clock).
    void WriteAsAnotherCopyInTheSameTick(const std::string& bytes) const
    {
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        ASSERT_EQ(std::string::size_type(before.st_size), bytes.size());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::string saved, dir, path;
};
}  // namespace

// Two copies of the program share the in-use list through the file: a change the other copy
// made is seen, and kept by the next write, even when it left the file's size and time alone.
TEST(SettingsStore, AnotherCopysWriteIsSeenAndKeptWhateverTheFileTime)
{
    StoreFile file;
    const std::string key = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\USB";
    SettingsStore::SetString(key, "claim", "aaaa");
    ASSERT_EQ(SettingsStore::GetString(key, "claim"), "aaaa");
    std::string other = file.Read();
    const auto at = other.find("aaaa");
    ASSERT_NE(at, std::string::npos);
    other.replace(at, 4, "bbbb");
    ASSERT_NO_FATAL_FAILURE(file.WriteAsAnotherCopyInTheSameTick(other));

    EXPECT_EQ(SettingsStore::GetString(key, "claim"), "bbbb");
    SettingsStore::SetString(key, "mine", "1");
    EXPECT_EQ(SettingsStore::GetString(key, "claim"), "bbbb");
    EXPECT_NE(file.Read().find("bbbb"), std::string::npos) << file.Read();
}

// A write that changes nothing leaves the file as it is: the file is not replaced, so a change
// another copy made in the meantime cannot be put back to what this copy had read.
TEST(SettingsStore, WriteThatChangesNothingLeavesTheFileInPlace)
{
    StoreFile file;
    const std::string key = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu";
    SettingsStore::CreateKey(key);
    SettingsStore::SetString(key, "Name", "abc");
    SettingsStore::SetInt(key, "Language", 2);
    struct stat before {};
    ASSERT_EQ(::stat(file.path.c_str(), &before), 0);
    const std::string bytes = file.Read();

    SettingsStore::CreateKey(key);
    SettingsStore::SetString(key, "Name", "abc");
    SettingsStore::SetInt(key, "Language", 2);
    struct stat after {};
    ASSERT_EQ(::stat(file.path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged write replaced the file";
    EXPECT_EQ(file.Read(), bytes);

    SettingsStore::SetInt(key, "Language", 3);  // a real change still lands
    EXPECT_EQ(SettingsStore::GetInt(key, "Language"), 3);
    EXPECT_NE(file.Read(), bytes);
}

// Two copies writing at the same moment: each one's values survive the other's writes.
TEST(SettingsStore, TwoCopiesWritingAtOnceKeepEveryValue)
{
    StoreFile file;
    const std::string key = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\USB";
    SettingsStore::CreateKey(key);
    constexpr int kEach = 40;
    pid_t children[2] = {};
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            for (int i = 0; i < kEach; ++i)
                SettingsStore::SetString(key, "copy" + std::to_string(c) + "-" + std::to_string(i), "1");
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(SettingsStore::ValueNames(key).size(), size_t(2 * kEach));
}

namespace {
// The names in the settings file's folder.
std::vector<std::string> FolderNames(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const char* const kAppKey = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu";
}  // namespace

// A write that the disk cannot take leaves the old file whole, byte for byte, and nothing beside
// it; the values are kept for the rest of the run, and a later write that lands brings them along.
TEST(SettingsStore, WriteThatTheDiskCannotTakeKeepsTheOldFileWhole)
{
    StoreFile file;
    const std::string folder = std::filesystem::path(file.path).parent_path().string();
    std::filesystem::create_directories(folder);
    // A small file system of its own, as full as it can be (root only, as the machines run).
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + folder + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        std::string at;
        ~Unmount() { (void)std::system(("umount '" + at + "'").c_str()); }
    } unmount{folder};
    SettingsStore::SetString(kAppKey, "Folder", std::string(300, 'f'));
    SettingsStore::SetInt(kAppKey, "Language", 2);
    const std::string old = file.Read();
    ASSERT_GT(old.size(), 300u);
    {
        std::ofstream fill(folder + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())))
            fill.flush();
    }
    const std::vector<std::string> names = FolderNames(file.path);

    // Apart, and in a batch whose one write at its end fails.
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "apart");
        const std::string language = batched ? "3" : "1";
        {
            std::optional<SettingsStore::WriteBatch> batch;
            if (batched)
                batch.emplace();
            SettingsStore::SetInt(kAppKey, "Language", std::stoi(language));
            SettingsStore::SetString(kAppKey, "Other", "x" + language);
        }
        EXPECT_EQ(file.Read(), old);
        EXPECT_EQ(FolderNames(file.path), names);
        EXPECT_EQ(SettingsStore::GetInt(kAppKey, "Language"), std::stoi(language)) << "the value was not kept for the run";
        EXPECT_EQ(SettingsStore::GetString(kAppKey, "Other"), "x" + language);
        EXPECT_EQ(SettingsStore::GetString(kAppKey, "Folder").size(), 300u);
    }

    std::filesystem::remove(folder + "/fill");
    SettingsStore::SetString(kAppKey, "Other", "y");
    const std::string after = file.Read();
    EXPECT_NE(after.find("Language=3"), std::string::npos) << after;
    EXPECT_NE(after.find("Other=y"), std::string::npos) << after;
    EXPECT_NE(after.find(std::string(300, 'f')), std::string::npos) << after;
}

// A settings file of random bytes is kept aside, and a fresh one takes the next change (in a
// batch, when the batch ends).
TEST(SettingsStore, UnreadableFileIsKeptAsideAndAFreshOneWritten)
{
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "apart");
        StoreFile file;
        std::filesystem::create_directories(std::filesystem::path(file.path).parent_path());
        std::string noise(2000, '\0');
        unsigned v = 54;
        for (char& c : noise)
            c = char((v = v * 1103515245u + 12345u) >> 16);
        std::ofstream(file.path, std::ios::binary) << noise;

        EXPECT_EQ(SettingsStore::GetInt(kAppKey, "Language", -1), -1);
        {
            std::optional<SettingsStore::WriteBatch> batch;
            if (batched)
                batch.emplace();
            SettingsStore::SetInt(kAppKey, "Language", 2);
            EXPECT_EQ(SettingsStore::GetInt(kAppKey, "Language", -1), 2);
        }
        EXPECT_EQ(SettingsStore::GetInt(kAppKey, "Language", -1), 2);
        EXPECT_NE(file.Read().find("Language=2"), std::string::npos) << "no fresh file";
        std::ifstream aside(file.path + ".unreadable", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(aside), {}) == noise)
            << "the old bytes were not kept aside";
    }
}

// The writes of a batch, nested or not, and the reads among them work on what the batch holds;
// the file takes them at once when the last batch ends, or stays in place when they changed
// nothing in the end.
TEST(SettingsStore, BatchWritesReachTheFileTogetherWhenTheLastBatchEnds)
{
    StoreFile file;
    const std::string other = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\USB";
    SettingsStore::SetInt(kAppKey, "Language", 2);
    SettingsStore::SetString(kAppKey, "Gone", "g");
    const std::string before = file.Read();
    struct stat at {};
    ASSERT_EQ(::stat(file.path.c_str(), &at), 0);
    const std::vector<std::string> names = FolderNames(file.path);
    {
        SettingsStore::WriteBatch outer;
        {
            SettingsStore::WriteBatch inner;
            SettingsStore::SetInt(kAppKey, "Language", 3);
            SettingsStore::SetString(kAppKey, "Name", "abc");
            SettingsStore::CreateKey(other);
        }
        SettingsStore::DeleteValue(kAppKey, "Gone");
        EXPECT_EQ(SettingsStore::GetInt(kAppKey, "Language"), 3);
        EXPECT_EQ(SettingsStore::GetString(kAppKey, "Name"), "abc");
        EXPECT_FALSE(SettingsStore::HasValue(kAppKey, "Gone"));
        EXPECT_TRUE(SettingsStore::KeyExists(other));
        EXPECT_EQ(SettingsStore::ValueNames(kAppKey), (std::vector<std::string>{"Language", "Name"}));
        EXPECT_EQ(file.Read(), before) << "a write reached the file before the last batch ended";
        EXPECT_EQ(FolderNames(file.path), names);
    }
    const std::string after = file.Read();
    EXPECT_NE(after.find("Language=3"), std::string::npos) << after;
    EXPECT_NE(after.find("Name=abc"), std::string::npos) << after;
    EXPECT_EQ(after.find("Gone"), std::string::npos) << after;
    EXPECT_TRUE(SettingsStore::KeyExists(other));
    EXPECT_EQ(FolderNames(file.path), names) << "something was left beside the file";

    ASSERT_EQ(::stat(file.path.c_str(), &at), 0);
    {
        SettingsStore::WriteBatch batch;
        SettingsStore::SetInt(kAppKey, "Language", 4);
        SettingsStore::SetInt(kAppKey, "Language", 3);
    }
    struct stat still {};
    ASSERT_EQ(::stat(file.path.c_str(), &still), 0);
    EXPECT_EQ(still.st_ino, at.st_ino) << "a batch that changed nothing in the end replaced the file";
    EXPECT_EQ(file.Read(), after);
}

// A read leaves the settings folder as it was: nothing is written beside the file, so a
// read-only home is read all the same.
TEST(SettingsStore, ReadWritesNothingBesideTheFile)
{
    StoreFile file;
    SettingsStore::SetInt(kAppKey, "Language", 2);
    const std::vector<std::string> names = FolderNames(file.path);
    // Another copy's change, so the read must parse the file again.
    std::string other = file.Read();
    other.replace(other.find("Language=2"), 10, "Language=1");
    std::ofstream(file.path, std::ios::binary | std::ios::trunc) << other;
    ::chmod(std::filesystem::path(file.path).parent_path().c_str(), 0555);
    ::chmod(file.dir.c_str(), 0755);
    ::chmod(file.path.c_str(), 0444);
    // Not even root may write there: the check runs as a user without rights.
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        if (SettingsStore::GetInt(kAppKey, "Language") != 1)
            _exit(1);
        SettingsStore::SetInt(kAppKey, "Language", 2);  // kept for the run only
        _exit(SettingsStore::GetInt(kAppKey, "Language") == 2 ? 0 : 2);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ::chmod(std::filesystem::path(file.path).parent_path().c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FolderNames(file.path), names);
    EXPECT_EQ(file.Read(), other);
}

namespace {
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs body in a child process, with its standard error in errPath; asAnotherUser: as a user
// other than the files' owner (root here ignores file modes). The child's exit status.
template <class Body>
int RunInChild(const std::string& errPath, const Body& body, bool asAnotherUser = false)
{
    const pid_t child = fork();
    if (child == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || ::dup2(err, 2) < 0)
            _exit(90);
        if (asAnotherUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(91);
        _exit(body());
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

// A settings file this user cannot read (another owner's, mode 600) in a folder the user can
// write is neither replaced nor moved: the run goes on the defaults, keeps its changes in
// memory, and says so once.
TEST(SettingsStore, FileTheUserCannotReadIsLeftAsItIsAndTheRunKeepsItsChanges)
{
    StoreFile file;
    const std::string folder = std::filesystem::path(file.path).parent_path().string();
    std::filesystem::create_directories(folder);
    const std::string old = "[Software]\nZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu\\Language=2\n";
    std::ofstream(file.path, std::ios::binary) << old;
    ASSERT_EQ(::chmod(file.path.c_str(), geteuid() == 0 ? 0600 : 0000), 0);
    ASSERT_EQ(::chmod(file.dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::vector<std::string> names = FolderNames(file.path);
    const std::string errPath = file.dir + "/stderr";

    const int status = RunInChild(errPath, [] {
        if (SettingsStore::GetInt(kAppKey, "Language", -1) != -1)
            return 1;  // a file it cannot read holds no values it could show
        SettingsStore::SetInt(kAppKey, "Language", 1);
        SettingsStore::SetString(kAppKey, "Name", "x");
        {
            SettingsStore::WriteBatch batch;
            SettingsStore::SetInt(kAppKey, "Other", 5);
        }
        return SettingsStore::GetInt(kAppKey, "Language") == 1 && SettingsStore::GetInt(kAppKey, "Other") == 5 ? 0 : 2;
    }, true);
    ASSERT_EQ(::chmod(file.path.c_str(), 0600), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadAll(file.path), old) << "the file was written over";
    EXPECT_EQ(FolderNames(file.path), names) << "a file was moved, or left beside it";
    const std::string said = ReadAll(errPath);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(file.path), std::string::npos) << said;
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
}

// A settings file that is a symbolic link stays one, whatever is at its end: the change goes to
// the target, which keeps its mode; a target that cannot be parsed is set aside beside itself and
// written afresh; a dangling link's target is made; a target this user cannot read, and a loop of
// links, are left as they are, and the run keeps its changes (and says so once).
TEST(SettingsStore, LinkedSettingsFileStaysALink)
{
    enum class End { Settings, Garbage, Missing, Unreadable, Loop };
    struct Case {
        const char* what;
        std::vector<std::string> links;  // from the settings file on, each to the next
        bool absolute;
        End end;
    };
    const Case cases[] = {
        {"a relative link", {"../real/orvane.ini"}, false, End::Settings},
        {"an absolute link", {"real/orvane.ini"}, true, End::Settings},
        {"a link to a link", {"../real/hop.ini", "orvane.ini"}, false, End::Settings},
        {"a link to a file that cannot be parsed", {"../real/orvane.ini"}, false, End::Garbage},
        {"a link to a link to a file that cannot be parsed", {"../real/hop.ini", "orvane.ini"}, false, End::Garbage},
        {"a dangling link", {"../real/orvane.ini"}, false, End::Missing},
        {"a link to a file this user cannot read", {"../real/orvane.ini"}, false, End::Unreadable},
        {"a loop of links", {"../real/hop.ini", "../Orvane/orvane.ini"}, false, End::Loop},
    };
    const std::string settingsText = "[Software]\nZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu\\Language=2\n";
    const std::string garbage("\x01\xff[\x00=\x80\xfe\n\x02[[\x7f", 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFile file;
        const std::filesystem::path settings(file.path);
        std::filesystem::create_directories(settings.parent_path());
        std::filesystem::create_directories(std::filesystem::path(file.dir) / "real");
        const std::string target = file.dir + "/real/orvane.ini";
        if (c.end == End::Settings || c.end == End::Unreadable)
            std::ofstream(target, std::ios::binary) << settingsText;
        else if (c.end == End::Garbage)
            std::ofstream(target, std::ios::binary) << garbage;
        if (c.end == End::Settings) {
            ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        }
        if (c.end == End::Unreadable) {
            ASSERT_EQ(::chmod(target.c_str(), geteuid() == 0 ? 0600 : 0000), 0);
            for (const std::string& folder : {file.dir, file.dir + "/real", settings.parent_path().string()})
                ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        }
        std::vector<std::pair<std::filesystem::path, std::string>> made;  // each link and what it says
        std::filesystem::path from = settings;
        for (const std::string& to : c.links) {
            const std::string link = c.absolute ? file.dir + "/" + to : to;
            std::filesystem::create_symlink(link, from);
            made.emplace_back(from, link);
            from = c.absolute ? std::filesystem::path(link) : from.parent_path() / link;
        }
        const std::vector<std::string> settingsFolder = FolderNames(file.path);
        const std::string errPath = file.dir + "/stderr";

        const int expectRead = c.end == End::Settings ? 2 : -1;
        const int status = RunInChild(errPath, [expectRead] {
            if (SettingsStore::GetInt(kAppKey, "Language", -1) != expectRead)
                return 1;
            SettingsStore::SetInt(kAppKey, "Language", 1);
            return SettingsStore::GetInt(kAppKey, "Language", -1) == 1 ? 0 : 2;
        }, c.end == End::Unreadable);
        if (c.end == End::Unreadable) {
            ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        }

        EXPECT_EQ(status, 0) << "1: the first read, 2: the read after the write";
        for (const auto& [link, says] : made) {
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << link << " was replaced";
            std::error_code ec;
            EXPECT_EQ(std::filesystem::read_symlink(link, ec).string(), says) << link;
        }
        EXPECT_EQ(FolderNames(file.path), settingsFolder) << "a file was moved, or left, beside the link";
        const std::string said = ReadAll(errPath);
        switch (c.end) {
        case End::Settings: {
            EXPECT_NE(ReadAll(target).find("Language=1"), std::string::npos) << ReadAll(target);
            struct stat st {};
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(said, "");
            break;
        }
        case End::Garbage:
            EXPECT_NE(ReadAll(target).find("Language=1"), std::string::npos) << ReadAll(target);
            EXPECT_TRUE(ReadAll(target + ".unreadable") == garbage) << "the target's bytes were not kept aside";
            // The path as the links spell it (".." and all): the target's, not the link's.
            EXPECT_NE(said.find("real/orvane.ini.unreadable\n"), std::string::npos) << said;
            break;
        case End::Missing:
            EXPECT_NE(ReadAll(target).find("Language=1"), std::string::npos) << "no target was made";
            EXPECT_EQ(said, "");
            break;
        case End::Unreadable:
            EXPECT_EQ(ReadAll(target), settingsText) << "the target was written over";
            EXPECT_EQ(FolderNames(target), (std::vector<std::string>{"orvane.ini"}));
            EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
            break;
        case End::Loop:
            EXPECT_EQ(FolderNames(target), (std::vector<std::string>{"hop.ini"}));
            EXPECT_NE(said.find("cannot be saved"), std::string::npos) << said;
            break;
        }
        if (c.end == End::Unreadable || c.end == End::Loop) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

// A regular settings file keeps its mode too: a user who closed it to others keeps it closed.
TEST(SettingsStore, WriteKeepsTheFilesMode)
{
    StoreFile file;
    SettingsStore::SetInt(kAppKey, "Language", 2);
    ASSERT_EQ(::chmod(file.path.c_str(), 0600), 0);
    SettingsStore::SetInt(kAppKey, "Language", 1);
    struct stat st {};
    ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(ReadAll(file.path).find("Language=1"), std::string::npos);
}

namespace {
// The parse folders of this user's processes, and the copies of settings files in them.
std::vector<std::string> ParseFolders()
{
    std::vector<std::string> found;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(base, ec))
            if (e.path().filename().string().rfind("orvane-settings-", 0) == 0)
                found.push_back(e.path().string());
    }
    return found;
}

bool HoldsACopy(const std::string& folder)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".ini")
            return true;
    return false;
}

// Runs a read in a new child process, which then reports its parse folder (the one it made)
// through the pipe; the child waits to be killed.
pid_t ChildThatReadsAndWaits(int reportFd, const std::vector<std::string>& before)
{
    const pid_t child = fork();
    if (child == 0) {
        (void)SettingsStore::GetInt(kAppKey, "Language");
        // Its own: the parse folder it made holds a file it keeps open (others' come and go).
        std::string made;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const std::filesystem::path open = std::filesystem::read_symlink(e.path(), ec);
            const std::string folder = open.parent_path().string();
            if (!ec && open.parent_path().filename().string().rfind("orvane-settings-", 0) == 0 &&
                std::find(before.begin(), before.end(), folder) == before.end())
                made = folder;
        }
        made += '\n';
        if (::write(reportFd, made.data(), made.size()) != ssize_t(made.size()))
            _exit(1);
        for (;;)
            ::pause();
    }
    return child;
}

std::string ReadLine(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}
}  // namespace

// A program killed while it runs leaves no copy of the settings in memory-backed storage: a
// read's copy goes once parsed, and the next program removes the folder of one that was killed.
TEST(SettingsStore, KilledProgramsLeaveNoParseCopy)
{
    StoreFile file;
    SettingsStore::SetInt(kAppKey, "Language", 2);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    std::vector<std::string> killed;
    for (int i = 0; i < 3; ++i) {
        const pid_t child = ChildThatReadsAndWaits(report[1], ParseFolders());
        ASSERT_GT(child, 0);
        const std::string folder = ReadLine(report[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_FALSE(folder.empty()) << "the child made no parse folder";
        EXPECT_FALSE(HoldsACopy(folder)) << folder << " holds a copy of the settings";
        killed.push_back(folder);
    }
    // The next program's first parse takes the killed ones' folders away.
    const pid_t child = ChildThatReadsAndWaits(report[1], ParseFolders());
    ASSERT_GT(child, 0);
    const std::string own = ReadLine(report[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(report[0]);
    ::close(report[1]);
    for (const std::string& folder : killed)
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " of a killed program is still there";
    std::filesystem::remove_all(own);
}

// Folders an older version left (no owner file; its parse copy named by its process id) go once
// they are a minute old and no process of theirs runs; any other folder stays, and so does every
// folder not named as the program names its own.
TEST(SettingsStore, FoldersOlderVersionsLeftGoOnceTheirProcessesEnded)
{
    StoreFile file;
    const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    struct Case {
        const char* what;
        std::string file;  // the one file inside; empty for none
        int age;           // seconds since its last change
        bool goes;
        const char* prefix = "orvane-settings-";
    };
    const Case cases[] = {
        {"an ended process's copy", std::to_string(ended) + "-3.ini", 120, true},
        {"an empty folder", "", 120, true},
        {"a running process's copy", std::to_string(::getpid()) + "-1.ini", 120, false},
        {"a folder made a moment ago", std::to_string(ended) + "-1.ini", 0, false},
        {"a file that is no parse copy", "notes.txt", 120, false},
        {"another program's empty folder", "", 120, false, "orvane-settings"},
        {"another program's empty folder", "", 120, false, "orvane-cache-"},
    };
    std::vector<std::string> folders;
    for (const Case& c : cases) {
        std::string templ = base + "/" + c.prefix + "XXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        folders.push_back(templ);
        if (!c.file.empty())
            std::ofstream(templ + "/" + c.file) << "[Software]\n";
        const timespec times[2] = {{std::time(nullptr) - c.age, 0}, {std::time(nullptr) - c.age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, templ.c_str(), times, 0), 0);
    }

    // A new program's first parse (a child: this process has its folder already).
    const pid_t child = fork();
    if (child == 0)
        _exit(SettingsStore::GetInt(kAppKey, "Language", -1) == -1 ? 0 : 1);
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(std::filesystem::exists(folders[i]), !cases[i].goes) << cases[i].what;
        std::filesystem::remove_all(folders[i]);
    }
}
