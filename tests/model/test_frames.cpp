// Frames built from the scene images and the system block, byte for byte, and the requests
// that carry them cut into HID reports.
#include "CSendData.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Hex bytes separated by blanks; "00*8" repeats a byte, "[E8 03]*9" repeats a group. A text it
// cannot read fails the test that wrote it.
std::vector<BYTE> Hex(const std::string& text)
{
    // Bytes are appended in text order. A group is parsed by a recursive call, so a group can hold
    // runs like "00*4" but cannot hold another group.
    std::vector<BYTE> out;
    size_t i = 0;
    // Called just after a byte or a ']' has been read, so "*N" binds to that byte or group. For
    // example, in "00*8" the first "00" is read, i stops at '*', and 8 zero bytes are appended.
    const auto count = [&]() {  // "*N" after a byte or a group, else 1
        if (i >= text.size() || text[i] != '*')
            return 1;
        size_t used = 0;
        // The pre-increment skips the '*', and `used` moves i past the decimal digits. std::stoi
        // throws if no digit follows the '*', which also fails the test.
        const int n = std::stoi(text.substr(++i), &used);
        i += used;
        return n;
    };
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '[') {
            // The first ']' closes the group, so brackets cannot nest.
            const size_t end = text.find(']', i);
            if (end == std::string::npos) {
                ADD_FAILURE() << "no ] in " << text;
                return out;
            }
            // "[E8 03 58 02 00 00 00 00]*9" parses the eight bytes once, and the loop below then
            // appends them nine times, giving 72 bytes.
            const std::vector<BYTE> group = Hex(text.substr(i + 1, end - i - 1));
            i = end + 1;
            for (int n = count(); n > 0; --n)
                out.insert(out.end(), group.begin(), group.end());
        } else if (i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))
                   && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            // Two hex digits are read in base 16, for example "E9" becomes 0xE9. A single trailing
            // digit fails the i + 1 check and falls through to the failure branch.
            const BYTE b = BYTE(std::stoi(text.substr(i, 2), nullptr, 16));
            i += 2;
            out.insert(out.end(), size_t(count()), b);
        } else {
            // The partial output is returned, so the length assertion of the calling case fails as
            // well.
            ADD_FAILURE() << "not a hex byte at " << i << " of " << text;
            return out;
        }
    }
    return out;
}

// Spells bytes exactly as the expected texts do: uppercase pairs, one blank apart, no leading
// blank. Comparing two such strings shows the differing bytes in the failure message.
std::string ToHex(const BYTE* p, int n)
{
    std::ostringstream s;
    for (int i = 0; i < n; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        // High nibble first, so 0xE9 prints as "E9".
        s << (i ? " " : "") << digits[p[i] >> 4] << digits[p[i] & 15];
    }
    return s.str();
}

// Run before every case so that no case sees the globals another case prepared.
void ResetModel()
{
    // Each output then gets its own group number, so no two channels share a group and
    // IsChannelLinked reports every channel unlinked.
    InitAllData();
    for (int i = 0; i < LINK_CHANNELS; ++i)
        g_nLinkGroup[i] = i;
    // Cleared so that any later change of the flag comes from the build under test alone.
    g_bSceneModified = 0;
}

// Output 3 joins output 2's group. In the expected frames, byte 10 then reads 01 for the bands,
// crossover and mix A of output 3, and 00 for its level and limiter records.
void LinkOutputs2And3() { g_nLinkGroup[3] = g_nLinkGroup[2]; }

// One row of the byte-exact test. prepare runs after ResetModel, build makes the request, and
// expected is Hex text.
struct FrameCase {
    const char* name;
    std::function<void()> prepare;
    std::function<std::unique_ptr<CSendData>()> build;
    const char* expected;
};

// The prepare step for cases that need only the start values.
const std::function<void()> kNothing = [] {};

}  // namespace

TEST(FrameBuilderTest, FramesAreByteExact)
{
    // In every expected frame, bytes 0-3 are 91 91 91 EE, byte 4 is A1 for a write or A2 for a
    // read, and bytes 6, 7, 8, 9 are scene, block type, channel and record. Bytes 12-13 give the
    // payload length low byte first. A check byte and the end byte AA follow the payload. For
    // example, "28 01" is 296 = 72 + 192 + 16 + 16 payload bytes, so the frame is 14 + 296 + 2 =
    // 312 bytes.
    const std::vector<FrameCase> cases = {
        // Output records: link flag only on bands, crossover and mix A of a linked output.
        {"level record of output 0",
         [] { std::memcpy(g_Scene + 2024 + 248, "\x01\x00\x58\x02\x00\x00\x00\x01", 8); },
         [] { return BuildBlockPacket(4, 0, 31); },
         "91 91 91 EE A1 01 00 04 00 1F 00 00 08 00 01 00 58 02 00 00 00 01 E9 AA"},
        {"level record of linked output 3", LinkOutputs2And3, [] { return BuildBlockPacket(4, 3, 31); },
         "91 91 91 EE A1 01 00 04 03 1F 00 00 08 00 00*8 B0 AA"},
        {"band 5 of linked output 3", LinkOutputs2And3, [] { return BuildBlockPacket(4, 3, 5); },
         "91 91 91 EE A1 01 00 04 03 05 01 00 08 00 E8 03 58 02 00 00 00 00 1A AA"},
        {"crossover of linked output 3", LinkOutputs2And3, [] { return BuildBlockPacket(4, 3, 32); },
         "91 91 91 EE A1 01 00 04 03 20 01 00 08 00 00*8 8E AA"},
        {"mix A of linked output 3", LinkOutputs2And3, [] { return BuildBlockPacket(4, 3, 33); },
         "91 91 91 EE A1 01 00 04 03 21 01 00 08 00 00 00 00 64 00 00 00 00 EB AA"},
        {"limiter of linked output 3", LinkOutputs2And3, [] { return BuildBlockPacket(4, 3, 35); },
         "91 91 91 EE A1 01 00 04 03 23 00 00 08 00 00*8 8C AA"},
        {"level record of output 1 at start", kNothing, [] { return BuildBlockPacket(4, 1, 31); },
         "91 91 91 EE A1 01 00 04 01 1F 00 00 08 00 00*8 B2 AA"},
        {"mix B of output 1 at start", kNothing, [] { return BuildBlockPacket(4, 1, 34); },
         "91 91 91 EE A1 01 00 04 01 22 00 00 08 00 00 00 00 00 00 64 00 64 8F AA"},
        {"last record of the image (output 9 name)",
         [] { std::memcpy(g_Scene + 4976, "SUBWOOF", 8); },
         [] { return BuildBlockPacket(4, 9, 36); },
         "91 91 91 EE A1 01 00 04 09 24 00 00 08 00 53 55 42 57 4F 4F 46 00 D4 AA"},
        {"music input 5 volume record", kNothing, [] { return BuildBlockPacket(3, 5, 31); },
         "91 91 91 EE A1 01 00 03 05 1F 00 00 08 00 00 00 01 00 00 00 00 00 B0 AA"},
        {"last effect record", kNothing, [] { return BuildBlockPacket(2, 0, 18); },
         "91 91 91 EE A1 01 00 02 00 12 00 00 08 00 00*8 B8 AA"},
        {"state poll", kNothing, [] { return BuildBlockPacket(7, 0, 0); },
         "91 91 91 EE A2 01 00 09 03 00 00 00 08 00 00*8 A1 AA"},

        // Whole blocks.
        {"effect block carries its first 96 bytes",
         [] {
             // The effect block starts at offset 32 of the live image and only 96 bytes go out
             // ("60 00"). Index 95 (0x5A) is the last payload byte, and index 96 (0xA5) must not
             // appear in the frame.
             g_Scene[32 + 95] = 0x5A;
             g_Scene[32 + 96] = 0xA5;
         },
         [] { return BuildWholeBlockPacket(0, 2, 0, TRUE); },
         "91 91 91 EE A1 01 00 02 00 00 00 00 60 00 [E8 03 58 02 00 00 00 00]*8 00*31 5A 98 AA"},
        {"microphone block", kNothing, [] { return BuildWholeBlockPacket(0, 1, 0, TRUE); },
         "91 91 91 EE A1 01 00 01 00 00 00 00 70 00 [E8 03 58 02 00 00 00 00]*9 00*40 60 AA"},
        {"live output 2 stored as scene 2", kNothing, [] { return BuildWholeBlockPacket(2, 4, 2, TRUE); },
         "91 91 91 EE A1 01 02 04 02 00 00 00 28 01 [E8 03 58 02 00 00 00 00]*9 00*192 "
         "00 00 64 00 00 00 00 00 00 00 00 00 64 00 64 00 00*16 58 AA"},
        {"live linked output 3", LinkOutputs2And3, [] { return BuildWholeBlockPacket(0, 4, 3, TRUE); },
         "91 91 91 EE A1 01 00 04 03 00 01 00 28 01 [E8 03 58 02 00 00 00 00]*9 00*192 "
         "00 00 00 64 00 00 00 00 00 00 00 00 00 64 00 64 00*16 5A AA"},
        {"stored scene 6 output 9", kNothing, [] { return BuildWholeBlockPacket(6, 4, 9, FALSE); },
         "91 91 91 EE A1 01 06 04 09 00 00 00 28 01 00*296 82 AA"},
        {"stored scene 1 music 0 is element 0",
         [] {
             // Stored scene 1 is element 0. Its music block starts at offset 296 and is 288 bytes
             // long ("20 01"), so 0x11 is the first payload byte and 0x22 the last.
             g_StoredScenes[0][296] = 0x11;
             g_StoredScenes[0][296 + 287] = 0x22;
         },
         [] { return BuildWholeBlockPacket(1, 3, 0, FALSE); },
         "91 91 91 EE A1 01 01 03 00 00 00 00 20 01 11 00*286 22 B0 AA"},

        // Read requests.
        {"recall read of stored scene 4", kNothing, [] { return BuildReadRequest(4, 4, 2, TRUE); },
         "91 91 91 EE A2 01 04 04 02 00 00 00 08 00 00*8 A9 AA"},
        {"whole-block read of stored scene 4", kNothing, [] { return BuildReadRequest(4, 4, 2, FALSE); },
         "91 91 91 EE A2 01 04 04 02 77 00 00 08 00 00*8 DE AA"},
        {"read of scene 0 is always whole", kNothing, [] { return BuildReadRequest(0, 4, 9, TRUE); },
         "91 91 91 EE A2 01 00 04 09 77 00 00 08 00 00*8 D1 AA"},
        {"handshake read", kNothing, [] { return BuildCommandReadRequest(0xCC, 0); },
         "91 91 91 EE A2 01 00 09 CC 00 00 00 08 00 00*8 6E AA"},
        {"version read", kNothing, [] { return BuildCommandReadRequest(4, 0); },
         "91 91 91 EE A2 01 00 09 04 00 00 00 08 00 00*8 A6 AA"},
        {"scene-name read of scene 2", kNothing, [] { return BuildCommandReadRequest(0, 2); },
         "91 91 91 EE A2 01 02 09 00 00 00 00 08 00 00*8 A0 AA"},

        // System commands from the start values.
        {"name of stored scene 3",
         [] {
             // Stored scene 3 is read from element 2. A short name is padded with blanks (0x20): 5
             // letters plus 10 blanks plus the final 0 make the 16 payload bytes.
             std::memcpy(g_StoredScenes[2], "Stage", 5);
             g_StoredScenes[2][15] = 0x55;  // byte 15 always goes out as 0
         },
         [] { return BuildCommand(0, 3); },
         "91 91 91 EE A1 01 03 09 00 00 00 00 10 00 53 74 61 67 65 20*10 00 FE AA"},
        {"name of stored scene 1 is element 0", [] { std::memcpy(g_StoredScenes[0], "One", 3); },
         [] { return BuildCommand(0, 1); },
         "91 91 91 EE A1 01 01 09 00 00 00 00 10 00 4F 6E 65 20*12 00 FC AA"},
        {"name of the live scene", kNothing, [] { return BuildCommand(0, 0); },
         "91 91 91 EE A1 01 00 09 00 00 00 00 10 00 00*16 B9 AA"},
        {"sub-command 2", kNothing, [] { return BuildCommand(2, 0); },
         "91 91 91 EE A1 01 00 09 02 00 00 00 08 00 00 3C 00 00 00 00 00 01 9E AA"},
        {"sub-command 5", kNothing, [] { return BuildCommand(5, 0); },
         "91 91 91 EE A1 01 00 09 05 00 00 00 08 00 3C 00 00 00 00 00 01 00 99 AA"},
        {"sub-command 6", kNothing, [] { return BuildCommand(6, 0); },
         "91 91 91 EE A1 01 00 09 06 00 00 00 08 00 01 07 02 08 03 09 0F 12 BC AA"},
        {"sub-command 7", kNothing, [] { return BuildCommand(7, 0); },
         "91 91 91 EE A1 01 00 09 07 00 00 00 08 00 00*8 A6 AA"},
        {"sub-command 8", kNothing, [] { return BuildCommand(8, 0); },
         "91 91 91 EE A1 01 00 09 08 00 00 00 08 00 00 00 03 00 FF 37 6C 03 0D AA"},
        {"sub-command 52", kNothing, [] { return BuildCommand(52, 0); },
         "91 91 91 EE A1 01 00 09 34 00 00 00 01 00 00 9C AA"},
        {"sub-command 64", kNothing, [] { return BuildCommand(64, 0); },
         "91 91 91 EE A1 01 00 09 40 00 00 00 52 00 00*82 BB AA"},
        {"sub-command 65", kNothing, [] { return BuildCommand(65, 0); },
         "91 91 91 EE A1 01 00 09 41 00 00 00 08 00 00*8 E0 AA"},
        {"sub-command 96 carries byte 82 as 0", kNothing, [] { return BuildCommand(96, 0); },
         "91 91 91 EE A1 01 00 09 60 00 00 00 08 00 00 00 3C 00 00 00 00 00 FD AA"},
    };

    // Each case is named by SCOPED_TRACE, so a failure reports which row failed.
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetModel();
        c.prepare();
        std::unique_ptr<CSendData> request = c.build();
        // An ASSERT returns from the whole test function, so a null request or a wrong length ends
        // the remaining cases too.
        ASSERT_TRUE(request);
        const std::vector<BYTE> expected = Hex(c.expected);
        // The length is checked first, so both buffers handed to ToHex hold the same number of
        // bytes.
        ASSERT_EQ(request->GetLength(), int(expected.size()));
        EXPECT_EQ(ToHex(request->GetData(), request->GetLength()), ToHex(expected.data(), int(expected.size())));
        // A fresh request: nothing cut yet, no batch, no flags.
        EXPECT_EQ(request->GetPos(), 0);
        EXPECT_EQ(request->GetRetry(), 0);
        EXPECT_FALSE(request->GetNotify());
        EXPECT_FALSE(request->GetCounted());
    }
}

TEST(FrameBuilderTest, RefusesWhatLiesOutsideTheImages)
{
    ResetModel();
    // A stored-scene source must be 1..6.
    EXPECT_FALSE(BuildWholeBlockPacket(0, 4, 0, FALSE));
    EXPECT_FALSE(BuildWholeBlockPacket(7, 4, 0, FALSE));
    EXPECT_FALSE(BuildWholeBlockPacket(-1, 3, 0, FALSE));
    EXPECT_FALSE(BuildWholeBlockPacket(255, 1, 0, FALSE));
    // Unknown block types and channels past the image.
    EXPECT_FALSE(BuildWholeBlockPacket(0, 5, 0, TRUE));
    EXPECT_FALSE(BuildWholeBlockPacket(0, 9, 0, TRUE));
    EXPECT_FALSE(BuildWholeBlockPacket(0, 4, 10, TRUE));
    EXPECT_FALSE(BuildWholeBlockPacket(0, 3, 6, TRUE));
    EXPECT_FALSE(BuildWholeBlockPacket(0, 1, 1, TRUE));
    // Single records take types 1 to 4; type 7 is handled separately, as the state poll case
    // shows.
    EXPECT_FALSE(BuildBlockPacket(0, 0, 0));
    EXPECT_FALSE(BuildBlockPacket(5, 0, 0));
    EXPECT_FALSE(BuildBlockPacket(4, -1, 0));
    EXPECT_FALSE(BuildBlockPacket(4, 10, 0));
    EXPECT_FALSE(BuildBlockPacket(3, 6, 0));
    EXPECT_FALSE(BuildBlockPacket(2, 1, 0));
    // Records past their block.
    EXPECT_FALSE(BuildBlockPacket(4, 9, 37));
    EXPECT_FALSE(BuildBlockPacket(3, 0, 36));
    EXPECT_FALSE(BuildBlockPacket(2, 0, 19));
    EXPECT_FALSE(BuildBlockPacket(1, 0, 14));
    EXPECT_FALSE(BuildBlockPacket(4, 0, -1));
    // Sub-commands that are not written.
    EXPECT_FALSE(BuildCommand(1, 0));
    EXPECT_FALSE(BuildCommand(3, 0));
    EXPECT_FALSE(BuildCommand(4, 0));
    EXPECT_FALSE(BuildCommand(0xCC, 0));
    // A refused live write does not mark the scene.
    EXPECT_EQ(g_bSceneModified, 0);
}

// The header keeps the given scene byte while the name comes from the live image.
TEST(FrameBuilderTest, NameOfAnUnknownSceneIsTheLiveName)
{
    ResetModel();
    std::memcpy(g_Scene, "Live name", 9);
    for (int scene : {-1, 7, 200}) {
        SCOPED_TRACE(scene);
        std::unique_ptr<CSendData> request = BuildCommand(0, scene);
        ASSERT_TRUE(request);
        ASSERT_EQ(request->GetLength(), 32);
        // The byte is truncated, so -1 goes out as 0xFF and 200 as 0xC8.
        EXPECT_EQ(request->GetData()[6], BYTE(scene));
        // The live name is padded with zeros, whereas stored names are padded with blanks.
        EXPECT_EQ(std::memcmp(request->GetData() + 14, "Live name\0\0\0\0\0\0\0", 16), 0);
    }
}

// Only live output (4) and music (3) writes set the flag, even with scene byte 3. Microphone and
// effect blocks, and copies from stored scenes, leave it at 0.
TEST(FrameBuilderTest, LiveChannelWritesMarkTheSceneModified)
{
    struct Case {
        int scene, type;
        BOOL fromLive;
        int modified;
    } const cases[] = {
        {0, 4, TRUE, 1}, {3, 3, TRUE, 1}, {0, 1, TRUE, 0}, {0, 2, TRUE, 0}, {3, 4, FALSE, 0}, {3, 3, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << "/" << c.type << "/" << c.fromLive);
        ResetModel();
        ASSERT_TRUE(BuildWholeBlockPacket(c.scene, c.type, 0, c.fromLive));
        EXPECT_EQ(g_bSceneModified, c.modified);
    }
}

TEST(FrameBuilderTest, ChannelLinkFollowsTheGroupTable)
{
    ResetModel();
    // The loop runs from -1 through LINK_CHANNELS inclusive, so both out-of-range ends are also
    // checked as unlinked.
    for (int ch = -1; ch <= LINK_CHANNELS; ++ch)
        EXPECT_FALSE(IsChannelLinked(ch)) << ch;
    // Channels 0 and 9 now share group 0, so both count as linked while channel 1 stays alone.
    g_nLinkGroup[9] = 0;
    EXPECT_TRUE(IsChannelLinked(0));
    EXPECT_TRUE(IsChannelLinked(9));
    EXPECT_FALSE(IsChannelLinked(1));
}

TEST(FrameBuilderTest, FinishPacketWritesCheckAndEnd)
{
    // Bytes 12-13 declare a 2-byte payload, so the frame is 14 + 2 + check + end = 18 bytes.
    const BYTE header[FRAME_HEADER_SIZE] = {0x91, 0x91, 0x91, 0xEE, 0x51, 0x01, 0x00, 0x09, 0x03, 0, 0, 0, 0x02, 0x00};
    const BYTE payload[2] = {0x30, 0x0F};
    BYTE frame[18];
    // 0xCD marks every byte FinishPacket fails to write.
    std::memset(frame, 0xCD, sizeof(frame));
    FinishPacket(frame, 18, header, payload);
    EXPECT_EQ(ToHex(frame, 18), "91 91 91 EE 51 01 00 09 03 00 00 00 02 00 30 0F 67 AA");
    // Computing the check over the finished 18-byte frame gives the same value FinishPacket stored
    // at index 16.
    EXPECT_EQ(FrameCheckSum(frame, 18), 0x67);
}

namespace {
// A request holding the bytes 0, 1, 2, ... of a frame of n bytes.
std::unique_ptr<CSendData> Counting(int n)
{
    // Builds a request of n bytes with no header, for tests of report cutting alone.
    std::vector<BYTE> frame(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        frame[size_t(i)] = BYTE(i * 7 + 1);
    auto request = std::make_unique<CSendData>();
    request->SetData(frame);
    return request;
}
}  // namespace

// The 312-byte frame of a whole output block is sent in report-sized pieces.
TEST(SendDataTest, WholeOutputBlockTakesFiveReports)
{
    ResetModel();
    std::unique_ptr<CSendData> request = BuildWholeBlockPacket(0, 4, 0, TRUE);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->GetLength(), 312);
    const std::vector<BYTE> frame(request->GetData(), request->GetData() + 312);
    // Each report carries a leading 0 and then at most 64 frame bytes: 64 * 4 + 56 = 312.
    const int pieces[] = {64, 64, 64, 64, 56};
    int offset = 0;
    for (int piece : pieces) {
        SCOPED_TRACE(offset);
        // 0xEE shows any report byte that NextReport left unwritten.
        std::memset(g_byUsbOutReport, 0xEE, sizeof(g_byUsbOutReport));
        ASSERT_TRUE(request->NextReport());
        EXPECT_EQ(g_byUsbOutReport[0], 0);
        EXPECT_EQ(std::memcmp(g_byUsbOutReport + 1, frame.data() + offset, size_t(piece)), 0);
        // Bytes past the frame piece must be cleared to 0.
        for (int i = 1 + piece; i < USB_REPORT_SIZE; ++i)
            ASSERT_EQ(g_byUsbOutReport[i], 0) << i;
        offset += piece;
        EXPECT_EQ(request->GetPos(), offset);
    }
    // Once the frame is used up, NextReport returns false and leaves the report buffer as it was.
    BYTE before[USB_REPORT_SIZE];
    std::memcpy(before, g_byUsbOutReport, sizeof(before));
    EXPECT_FALSE(request->NextReport());
    EXPECT_EQ(std::memcmp(before, g_byUsbOutReport, sizeof(before)), 0);
}

// A 24-byte frame fits in a single report.
TEST(SendDataTest, RecordFrameTakesOneReportAndRewinds)
{
    std::unique_ptr<CSendData> request = Counting(24);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::memset(g_byUsbOutReport, 0xEE, sizeof(g_byUsbOutReport));
        ASSERT_TRUE(request->NextReport());
        EXPECT_EQ(g_byUsbOutReport[0], 0);
        EXPECT_EQ(std::memcmp(g_byUsbOutReport + 1, request->GetData(), 24), 0);
        for (int i = 25; i < USB_REPORT_SIZE; ++i)
            ASSERT_EQ(g_byUsbOutReport[i], 0) << i;
        // A second call finds nothing left.
        EXPECT_FALSE(request->NextReport());
        // Rewinding lets the same frame be cut again, and the second pass must match the first.
        request->SetPos(0);
    }
}

TEST(SendDataTest, LengthAndPositionStayWithinTheFrame)
{
    std::unique_ptr<CSendData> request = Counting(24);
    // A length is clamped to the bytes held, so 1000 becomes 24, while a shorter length of 20 is
    // kept.
    request->SetLength(1000);
    EXPECT_EQ(request->GetLength(), 24);
    request->SetLength(20);
    EXPECT_EQ(request->GetLength(), 20);
    // A position is clamped to the range 0 to the length, so -5 becomes 0 and 500 becomes 20. At
    // the end, no report is produced.
    request->SetPos(-5);
    EXPECT_EQ(request->GetPos(), 0);
    request->SetPos(500);
    EXPECT_EQ(request->GetPos(), 20);
    EXPECT_FALSE(request->NextReport());

    // A request without data has a null buffer, keeps length 0 whatever is set, and cuts no
    // report.
    CSendData empty;
    EXPECT_EQ(empty.GetData(), nullptr);
    empty.SetLength(24);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.NextReport());
}

TEST(SendDataTest, DoneFlagsDependOnTheLinkType)
{
    // g_nLinkType is global, so it is saved and restored to keep other tests unaffected.
    const int savedLinkType = g_nLinkType;
    std::unique_ptr<CSendData> request = Counting(100);
    request->SetLastRead(TRUE);
    request->SetLastWrite(TRUE);
    request->SetMore(FALSE);

    g_nLinkType = 0;  // no link: the frame must be fully out
    // With link type 0, HasMore is true despite SetMore(FALSE) while bytes are left, and the done
    // flags stay false.
    EXPECT_TRUE(request->HasMore());
    EXPECT_FALSE(request->IsLastReadDone());
    EXPECT_FALSE(request->IsLastWriteDone());
    // 100 bytes drain in two reports, 64 and 36.
    while (request->NextReport()) {
    }
    EXPECT_FALSE(request->HasMore());
    EXPECT_TRUE(request->IsLastReadDone());
    EXPECT_TRUE(request->IsLastWriteDone());

    g_nLinkType = 1;  // a link: the flags alone
    request->SetPos(0);
    // With a link, a rewind to 0 changes nothing: HasMore follows SetMore and the done flags
    // follow SetLastRead and SetLastWrite.
    EXPECT_FALSE(request->HasMore());
    EXPECT_TRUE(request->IsLastReadDone());
    EXPECT_TRUE(request->IsLastWriteDone());
    request->SetLastRead(FALSE);
    EXPECT_FALSE(request->IsLastReadDone());
    g_nLinkType = savedLinkType;
}
