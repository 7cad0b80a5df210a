// Whether a session bus can be reached: only where nothing could give one is libdbus told there
// is none (which spares the fork of its launcher).
#include "SessionBus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// A folder per place libdbus looks: the runtime folder, its launcher's folder, two on the search
// path.
class SessionBusTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    std::string Folder(const char* name)
    {
        const std::string dir = m_root.path().toStdString() + "/" + name;
        ::mkdir(dir.c_str(), 0700);
        return dir;
    }
    static void Put(const std::string& file, mode_t mode)
    {
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, mode);
        ASSERT_GE(fd, 0) << file;
        ::close(fd);
        ::chmod(file.c_str(), mode);
    }

    QTemporaryDir m_root;
};

TEST_F(SessionBusTest, ReachableByAnyOfLibdbusWays)
{
    const std::string run = Folder("run"), own = Folder("own"), a = Folder("a"), b = Folder("b");
    const std::string path = a + ":" + b;
    // Nothing anywhere: unreachable, whatever the search path holds.
    EXPECT_FALSE(SessionBusReachable(nullptr, run.c_str(), own.c_str(), path.c_str()));
    EXPECT_FALSE(SessionBusReachable(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(SessionBusReachable(nullptr, "", "", ""));
    // An address in the environment is the user's, whatever it says.
    EXPECT_TRUE(SessionBusReachable("unix:path=/nowhere", run.c_str(), own.c_str(), path.c_str()));
    EXPECT_TRUE(SessionBusReachable("", nullptr, nullptr, nullptr));

    // A launcher that cannot run, or a folder of that name, offers nothing.
    Put(b + "/dbus-launch", 0600);
    ::mkdir((a + "/dbus-launch").c_str(), 0700);
    EXPECT_FALSE(SessionBusReachable(nullptr, run.c_str(), own.c_str(), path.c_str()));
    // A launcher on the search path, its last folder included, or in libdbus's own folder.
    ::chmod((b + "/dbus-launch").c_str(), 0700);
    EXPECT_TRUE(SessionBusReachable(nullptr, run.c_str(), own.c_str(), path.c_str()));
    EXPECT_TRUE(SessionBusReachable(nullptr, run.c_str(), own.c_str(), (":" + b).c_str()));
    EXPECT_FALSE(SessionBusReachable(nullptr, run.c_str(), own.c_str(), a.c_str()));
    Put(own + "/dbus-launch", 0755);
    EXPECT_TRUE(SessionBusReachable(nullptr, run.c_str(), own.c_str(), a.c_str()));
    EXPECT_TRUE(SessionBusReachable(nullptr, nullptr, own.c_str(), nullptr));

    // The bus's socket in the runtime folder (anything by that name: libdbus tries it).
    EXPECT_FALSE(SessionBusReachable(nullptr, run.c_str(), nullptr, a.c_str()));
    Put(run + "/bus", 0600);
    EXPECT_TRUE(SessionBusReachable(nullptr, run.c_str(), nullptr, a.c_str()));
}

}  // namespace
