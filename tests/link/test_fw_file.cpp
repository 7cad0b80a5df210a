// The update file: the two forms and what they yield, and one table of files that must be
// refused with "Update file error!" and leave nothing to send.
#include "test_fw_kit.h"
#include "test_net_kit.h"

#include "CKTVCommand.h"
#include "CNet_Socket.h"
#include "FirmwareFile.h"
#include "FirmwareState.h"
#include "FirmwareUpdate.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "ModelUi.h"
#include "NonRegularFiles.h"
#include "TestEnv.h"
#include "UsbLink.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace fwkit;

namespace {

// One row of the refusal table. The name is also the test instance's name and the name of the file
// written for the load; bytes are the whole file; result is what Parse must return for it.
struct BadFile {
    const char* name;
    Bytes bytes;
    CFirmwareFile::EResult result;
};

// The rows cover files cut short at each point (in the tag, after the tag, after the start
// record), tags other than exactly "WMCU" or "WDSP" (case counts), long files whose tags do not
// fit their length, a DSP part followed by a missing, mistagged or cut controller part, and a full
// file one byte past the largest images.
std::vector<BadFile> BadFiles()
{
    using R = CFirmwareFile::EResult;
    // A valid DSP part as a full file begins, so that the rows built on it fail only in what
    // follows it.
    const Bytes dspPart = Concat({Tag("WDSP"), DspImage(), {0x00}});
    return {
        {"Empty", {}, R::TooShort},
        {"TagCut", Bytes{'W', 'M', 'C'}, R::TooShort},
        {"ControllerTagOnly", Tag("WMCU"), R::TooShort},
        {"ControllerStartRecordOnly", Concat({Tag("WMCU"), {1, 0, 0, 0}}), R::TooShort},
        {"UnknownTag", Concat({Tag("WXYZ"), McuImage(40)}), R::BadTag},
        {"LowerCaseTag", Concat({Tag("wmcu"), McuImage(40)}), R::BadTag},
        {"DspTagOnAShortFile", Concat({Tag("WDSP"), Pattern(1000, 1)}), R::TooShort},
        {"LongFileStartingWithControllerTag", Concat({Tag("WMCU"), Pattern(FW_FULL_FILE_SIZE, 2)}), R::BadTag},
        {"LongFileWithControllerTagAlsoAtFour",
         Concat({Tag("WMCU"), Tag("WMCU"), Pattern(FW_FULL_FILE_SIZE, 3)}), R::BadTag},
        {"DspPartAndThreeStrayBytes", Concat({dspPart, {1, 2, 3}}), R::LengthMismatch},
        {"DspPartAndNoControllerTag", Concat({dspPart, Tag("WDSP"), McuImage(40)}), R::BadTag},
        {"DspPartAndControllerTagOnly", Concat({dspPart, Tag("WMCU")}), R::TooShort},
        {"DspPartAndShortControllerImage", Concat({dspPart, Tag("WMCU"), {9, 9, 9, 9}}), R::TooShort},
        {"OneByteOverTheLargestImages", Concat({FullFile(FW_MCU_IMAGE_MAX - 4), {0}}), R::TooLong},
    };
}

class FirmwareFileTest : public ::testing::Test {
protected:
    // g_bMcuImageLoaded starts at 0 so that a refused load is seen to leave it there, and
    // g_bUpdateDone at 1 so that a load that succeeds is seen to clear it.
    void SetUp() override
    {
        g_bChinese = 0;
        g_bMcuImageLoaded = 0;
        g_bUpdateDone = 1;
    }
    // Ends any update and empties the queue so that nothing loaded or queued here reaches the next
    // test.
    void TearDown() override
    {
        m_update.EndUpdate();
        m_command.RemoveAllSendData();
        g_strFirmwarePath.clear();
        g_bChinese = 0;
        g_bUpdateDone = 0;
    }

    // Asks for the next items as the firmware write loop does, and returns how many were queued.
    int QueueAsTheWriteLoopDoes()
    {
        // The count is of the whole queue of m_command, so it is nonzero if either the earlier
        // good load or the refused one left items to send.
        m_update.QueueNextFirmwarePackets();
        return m_command.GetSendDataCount();
    }

    // m_update holds m_command, m_usb and m_net, and m_net holds m_reach; each is declared before
    // its user, so it is constructed first, and moving them would hand over unconstructed members.
    CModelUiRecorder m_ui;
    CKTVCommand m_command;
    netkit::FakeReachability m_reach;
    CNet_Socket m_net{&m_reach};
    CUsbLink m_usb{m_command};
    CFirmwareUpdate m_update{m_command, m_usb, m_net};
};

}  // namespace

class BadFirmwareFileTest : public FirmwareFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFirmwareFileTest, IsRefusedAndNothingIsQueued)
{
    const BadFile& c = GetParam();
    CFirmwareFile file;
    EXPECT_EQ(file.Parse(c.bytes), c.result);
    EXPECT_FALSE(file.HasDspImage());
    EXPECT_FALSE(file.HasMcuImage());

    // A good file loaded before must not leave anything behind either.
    g_strFirmwarePath = WriteFile("good.bin", ControllerFile(100));
    ASSERT_TRUE(m_update.LoadUpdateFile());

    g_strFirmwarePath = WriteFile(std::string(c.name) + ".bin", c.bytes);
    EXPECT_FALSE(m_update.LoadUpdateFile());
    // Exactly one message: the good load before it showed none.
    ASSERT_EQ(m_ui.m_messages.size(), 1u);
    EXPECT_EQ(m_ui.m_messages[0].first, "Update file error!");
    // A file that was read but refused reports -3; a missing file reports -2.
    EXPECT_EQ(m_ui.m_messages[0].second, -3);
    EXPECT_EQ(g_strFirmwarePath, TestEnv::TempDir() + "/" + c.name + ".bin") << "a file that was read stays chosen";
    EXPECT_EQ(g_bMcuImageLoaded, 0);
    EXPECT_EQ(QueueAsTheWriteLoopDoes(), 0);
    // Both images' remaining byte counts must be zero, not just the queue.
    EXPECT_EQ(m_update.GetDspBytesLeft() + m_update.GetMcuBytesLeft(), 0);
}

// The name lambda gives each instance its row's name, so row names must stay unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Files, BadFirmwareFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(FirmwareFileTest, FilesThatAreNotRegularAreRefusedAtOnceAndForgotten)
{
    const std::vector<specialfiles::Special> specials =
        specialfiles::MakeSpecials(TestEnv::TempDir(), "firmware");
    // MakeSpecials must give four kinds; the pipe is the first of them.
    ASSERT_EQ(specials.size(), 4u);
    for (const specialfiles::Special& sp : specials) {
        SCOPED_TRACE(sp.kind);
        m_ui.m_messages.clear();
        g_strFirmwarePath = WriteFile("good.bin", ControllerFile(100));
        ASSERT_TRUE(m_update.LoadUpdateFile());
        g_strFirmwarePath = sp.path;
        {
            // The pipe has no writer: an ordinary open would wait for one for ever.
            specialfiles::WaitGuard guard(specials[0].path);
            EXPECT_FALSE(m_update.LoadUpdateFile());
            EXPECT_FALSE(guard.Hung()) << "the load waited on the file";
        }
        ASSERT_EQ(m_ui.m_messages.size(), 1u);
        EXPECT_EQ(m_ui.m_messages[0].first, "Update file error!");
        // Unlike a file that was read, a file that is not regular is forgotten: the chosen path is
        // emptied.
        EXPECT_TRUE(g_strFirmwarePath.empty());
        EXPECT_EQ(g_bMcuImageLoaded, 0);
        EXPECT_EQ(QueueAsTheWriteLoopDoes(), 0);
    }
}

namespace {

// Bytes the calling thread has read from files so far (its read calls included; a look at a
// file's size reads nothing).
long long ThreadReadBytes()
{
    // rchar counts bytes passed through this thread's read calls, whatever they read from; -1
    // means the line was not found, which the caller treats as no count.
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

// A file of the given size that takes no room on the disk: "WDSP", then a hole.
std::string WriteSparseFile(const std::string& name, long long size)
{
    const std::string path = TestEnv::TempDir() + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        // Only the four tag bytes are written; ftruncate then extends the file to its size,
        // leaving the rest a hole, so the 2 GiB case costs no disk space.
        EXPECT_EQ(::write(fd, "WDSP", 4), 4);
        EXPECT_EQ(::ftruncate(fd, off_t(size)), 0);
        ::close(fd);
    }
    return path;
}

}  // namespace

// A file larger than the largest images the device takes (2 GiB froze the window while it was
// read whole) is refused with the file error before one block of it is read, and stays chosen.
TEST_F(FirmwareFileTest, FileLargerThanTheDeviceTakesIsRefusedWithoutBeingRead)
{
    // One byte past FW_MAX_FILE_SIZE, the first size refused, and 2 << 30 = 2147483648 bytes.
    const std::pair<const char*, long long> cases[] = {
        {"one byte over", FW_MAX_FILE_SIZE + 1LL},
        {"2 GiB", 2LL << 30},
    };
    for (const auto& [name, size] : cases) {
        SCOPED_TRACE(name);
        m_ui.m_messages.clear();
        g_strFirmwarePath = WriteFile("good.bin", ControllerFile(100));
        ASSERT_TRUE(m_update.LoadUpdateFile());
        const std::string path = WriteSparseFile("huge.bin", size);
        g_strFirmwarePath = path;

        const long long before = ThreadReadBytes();
        ASSERT_GE(before, 0) << "no read count for this thread";
        EXPECT_FALSE(m_update.LoadUpdateFile());
        // Only what this thread read during the load is counted; fewer than 4096 bytes means no
        // more than one block was read.
        EXPECT_LT(ThreadReadBytes() - before, 4096) << "the file was read";

        ASSERT_EQ(m_ui.m_messages.size(), 1u);
        EXPECT_EQ(m_ui.m_messages[0].first, "Update file error!");
        EXPECT_EQ(g_strFirmwarePath, path);
        EXPECT_EQ(g_bMcuImageLoaded, 0);
        EXPECT_EQ(QueueAsTheWriteLoopDoes(), 0);
        CFirmwareFile file;
        // Loading by path directly gives TooLong as well, so the size check sits in CFirmwareFile
        // and not only in the update path.
        EXPECT_EQ(file.Load(path), CFirmwareFile::EResult::TooLong);
        ::unlink(path.c_str());
    }
}

TEST_F(FirmwareFileTest, MissingFileIsRefusedInTheCurrentLanguageAndForgotten)
{
    g_bChinese = 1;
    g_strFirmwarePath = TestEnv::TempDir() + "/no-such-file.bin";
    EXPECT_FALSE(m_update.LoadUpdateFile());
    ASSERT_EQ(m_ui.m_messages.size(), 1u);
    // With g_bChinese set, the same error comes in the other language.
    EXPECT_EQ(m_ui.m_messages[0].first, "更新文件错误!");
    EXPECT_EQ(m_ui.m_messages[0].second, -2);
    // A missing file is forgotten like a file that is not regular, and unlike one that was read.
    EXPECT_TRUE(g_strFirmwarePath.empty());
    EXPECT_EQ(QueueAsTheWriteLoopDoes(), 0);
}

TEST_F(FirmwareFileTest, GoodFilesGiveTheirImagesCheckAndProgressCount)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool dsp, mcu;
        BYTE check;      // carried by the end step
        int progress;    // B
    };
    // The check byte is taken over the controller image without its first four bytes (body), and
    // the end step carries it.
    const Bytes mcu = McuImage(1000);
    const Bytes body(mcu.begin() + 4, mcu.end());
    // Worked: controller only gives (4 + 1004) / 48 = 1008 / 48 = 21; full gives 21 + 5957 = 5978;
    // DSP part only gives 5957, as no controller image adds to it.
    const Case cases[] = {
        {"controller only", ControllerFile(1000), false, true, CheckOf(body), (4 + 1004) / 48},
        // (L - 5 - 0x3FFFF) / 48 + 5957 = (1004 + 4) / 48 + 5957
        {"full", FullFile(1000), true, true, CheckOf(body), 1008 / 48 + 5957},
        {"DSP part only", FullFile(0), true, false, CheckOf(DspImage()), 5957},
    };
    // The largest images the device takes: a full file carrying the largest controller image.
    CFirmwareFile largest;
    // FullFile(n) carries a controller image of n + 4 bytes, so this is exactly FW_MCU_IMAGE_MAX,
    // the edge that the TooLong row passes by one byte.
    EXPECT_EQ(largest.Parse(FullFile(FW_MCU_IMAGE_MAX - 4)), CFirmwareFile::EResult::Ok);
    EXPECT_EQ(largest.GetMcuImage().size(), size_t(FW_MCU_IMAGE_MAX));
    EXPECT_EQ(largest.GetDspImage().size(), size_t(FW_DSP_IMAGE_SIZE));
    g_strFirmwarePath = WriteFile("largest.bin", FullFile(FW_MCU_IMAGE_MAX - 4));
    EXPECT_TRUE(m_update.LoadUpdateFile());
    EXPECT_TRUE(m_ui.m_messages.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFirmwareFile file;
        ASSERT_EQ(file.Parse(c.bytes), CFirmwareFile::EResult::Ok);
        EXPECT_EQ(file.HasDspImage(), c.dsp);
        EXPECT_EQ(file.HasMcuImage(), c.mcu);
        if (c.dsp) {
            EXPECT_EQ(file.GetDspImage(), DspImage());
        }
        if (c.mcu) {
            EXPECT_EQ(file.GetMcuImage(), mcu);
        }
        EXPECT_EQ(file.GetProgressCount(), c.progress);

        g_strFirmwarePath = WriteFile("ok.bin", c.bytes);
        // Set again each pass because each successful load clears it, which the test checks below.
        g_bUpdateDone = 1;
        ASSERT_TRUE(m_update.LoadUpdateFile());
        EXPECT_TRUE(m_ui.m_messages.empty());
        EXPECT_EQ(m_update.GetMcuCheck(), c.check);
        EXPECT_EQ(m_update.GetProgressCount(), c.progress);
        // The progress total is the file's count plus six, e.g. 21 + 6 = 27 for the
        // controller-only file.
        EXPECT_EQ(g_nUpdateProgressTotal, c.progress + 6);
        EXPECT_EQ(g_bMcuImageLoaded, c.mcu ? 1 : 0);
        EXPECT_EQ(g_bUpdateDone, 0);
        EXPECT_EQ(g_bLoaderEntryPending, 1);
    }
}

TEST(FirmwareFileName, OnlyALowerCaseBinExtensionIsAnUpdateFile)
{
    const std::pair<const char*, BOOL> cases[] = {
        {"/tmp/dsp.bin", TRUE},  {"dsp.BIN", FALSE},          {"/tmp/dsp.bin.txt", FALSE},
        {"/tmp/dsp", FALSE},     {"/tmp/a.b/firmware", FALSE}, {"v1.2.bin", TRUE},
    };
    // Only a name ending in lower-case ".bin" counts: upper case, a suffix after it, no extension
    // or a dot only in a directory name are refused.
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CFirmwareFile::IsUpdateFileName(path), expected) << path;
}
