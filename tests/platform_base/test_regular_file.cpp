// The loaders' one door to a file the user named: regular files (and links to them) open, and
// everything else is refused at once, the named pipe above all, which an ordinary open would
// wait on until some writer came.
#include "RegularFile.h"
#include "NonRegularFiles.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace specialfiles;

namespace {

// Creates the test folder under the temporary directory. The mkdir result is ignored, so a folder
// left by an earlier call or run is simply reused.
std::string Dir()
{
    const std::string dir = TestEnv::TempDir() + "/regular-file";
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// Writes the bytes to a file in that folder, truncating any earlier content, and returns its path.
std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = Dir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

TEST(RegularFile, OnlyRegularFilesAreReadAndNothingWaits)
{
    const std::string dir = Dir();
    // The cases below take index 0 as the named pipe, 1 as a socket, 2 as a folder and 3 as a
    // device node.
    const std::vector<Special> specials = MakeSpecials(dir, "case");
    ASSERT_EQ(specials.size(), 4u);
    const std::string fifo = specials[0].path;
    const std::string regular = WriteFile("plain.bin", std::string("\x01\x02\x03", 3));
    const std::string empty = WriteFile("empty.bin", "");
    const std::string linkToRegular = dir + "/link-to-plain";
    const std::string linkToFifo = dir + "/link-to-fifo";
    ::unlink(linkToRegular.c_str());
    ::unlink(linkToFifo.c_str());
    // The unlink calls above remove links left by an earlier run, so symlink does not fail with
    // EEXIST here.
    ASSERT_EQ(::symlink(regular.c_str(), linkToRegular.c_str()), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);

    struct Case {
        const char* name;
        std::string path;
        bool read;
        int error;  // errno when refused
        // The content expected when the file is read; it is ignored for refused cases.
        std::vector<BYTE> bytes;
    };
    const std::vector<Case> cases = {
        {"regular file", regular, true, 0, {1, 2, 3}},
        {"empty regular file", empty, true, 0, {}},
        {"link to a regular file", linkToRegular, true, 0, {1, 2, 3}},
        {"named pipe without a writer", fifo, false, EINVAL, {}},
        {"link to the named pipe", linkToFifo, false, EINVAL, {}},
        {"socket", specials[1].path, false, EINVAL, {}},
        {"folder", specials[2].path, false, EISDIR, {}},
        {"device node", specials[3].path, false, EINVAL, {}},
        {"missing", dir + "/none", false, ENOENT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Its Hung() tells whether the call below waited on the pipe. The check runs for every
        // case, not only the ones that name the pipe.
        WaitGuard guard(fifo);
        // Seeded with one byte, so a refused read that touched the output would show.
        std::vector<BYTE> bytes = {9};
        // Cleared so that a value left from an earlier case cannot pass for c.error.
        errno = 0;
        EXPECT_EQ(ReadRegularFile(c.path, bytes), c.read);
        // Captured at once, before the EXPECT macros can change errno.
        const int error = errno;
        EXPECT_FALSE(guard.Hung()) << "the read waited on the pipe";
        if (c.read) {
            EXPECT_EQ(bytes, c.bytes);
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(bytes, std::vector<BYTE>{9}) << "a refused file leaves the output alone";
        }
        // The stream opener must take and refuse exactly the same paths as ReadRegularFile.
        std::FILE* f = OpenRegularFileStream(c.path);
        EXPECT_EQ(f != nullptr, c.read);
        if (f)
            std::fclose(f);
    }
}

// A 10000-byte file is refused at a limit of 9999 and taken at 10000, so a file exactly at the
// limit is accepted.
TEST(RegularFile, AFileLargerThanTheLimitIsNotTaken)
{
    const std::string path = WriteFile("big.bin", std::string(10000, 'x'));
    std::vector<BYTE> bytes = {7};
    errno = 0;
    EXPECT_FALSE(ReadRegularFile(path, bytes, 9999));
    EXPECT_EQ(errno, EFBIG) << "the caller cannot tell a file too large from one it cannot read";
    EXPECT_EQ(bytes, std::vector<BYTE>{7});
    EXPECT_TRUE(ReadRegularFile(path, bytes, 10000));
    EXPECT_EQ(bytes.size(), 10000u);
}

TEST(RegularFile, TheDescriptorReadsLikeAnOrdinaryOne)
{
    const std::string path = WriteFile("flags.bin", "abc");
    const int fd = OpenRegularFile(path);
    ASSERT_GE(fd, 0);
    // The descriptor must be blocking, read-only and close-on-exec.
    const int flags = ::fcntl(fd, F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
}
