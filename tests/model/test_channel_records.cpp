// The output block records: what each packer writes into the live image, the bytes it leaves
// alone, the unpackers, and packers that have nowhere to write.
#include "test_scene_support.h"

#include "CFilter.h"
#include "CKTV_OutData.h"
#include "RecordFields.h"

using namespace scene_test;

namespace {

// Fixture for packing and unpacking an output's block in the live scene image.
class OutputRecordsTest : public SceneTest {};

}  // namespace

TEST_F(OutputRecordsTest, DefaultChannelPacksItsWholeBlock)
{
    BYTE* block = g_Scene + BlockOffset(BLOCK_OUTPUT, 0);
    // Filling the block with 0xEE shows exactly which bytes the packer writes.
    std::memset(block, 0xEE, OUTPUT_BLOCK_SIZE);
    Out(0).PutChannelRecords();
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, 0), "14 00 58 02 34 00 01 00");    // 20 Hz, 0 dB, 0.57 oct
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, 17), "E8 03 58 02 34 00 01 00");   // 1000 Hz
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, 30), "20 4E 58 02 34 00 01 00");   // 20000 Hz
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, OUT_REC_LEVEL), "01 00 58 02 00 00 00 00");
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, OUT_REC_FILTERS), "14 00 02 01 20 4E 02 01");
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, OUT_REC_MIX_A), "64 64 64 64 64 64 64 64");
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, OUT_REC_MIX_B), "64 64 64 64 64 64 64 64");
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, OUT_REC_LIMIT), "A4 01 38 00 64 00 EE EE");
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 0, OUT_REC_NAME), "46 4C 00 00 00 00 00 00");
    for (int i = 0; i < OUTPUT_BLOCK_SIZE; ++i) {
        // Bytes 286 and 287 are bytes 6 and 7 of the limiter record at offset 280. The packer
        // leaves those two alone.
        if (i != 286 && i != 287) {
            EXPECT_NE(block[i], 0xEE) << i;
        }
    }
    // Nothing else of the image moved, and nothing was sent.
    EXPECT_EQ(RecordHex(BLOCK_OUTPUT, 1, 0), "E8 03 58 02 00 00 00 00");  // as InitAllData left it
    // Packing only touches the image. It does not mark the scene modified.
    EXPECT_EQ(g_bSceneModified, 0);
}

TEST_F(OutputRecordsTest, LimiterFrameCarriesTheImagesGroupAndFlagBytes)
{
    BYTE* limit = LiveRecord(BLOCK_OUTPUT, 6, OUT_REC_LIMIT);
    // Writes the limiter record's bytes 6 and 7 straight into the image, as another page would.
    limit[6] = 0x03;
    limit[7] = 0x15;  // flag bits 0, 2 and 4 set by the output page
    Out(6).SetLimitAttack(7);
    const auto frame = Out(6).PutLimitRecord(TRUE);
    ASSERT_TRUE(frame);
    // The frame's payload starts at offset 14. It carries attack 7 from the setter along with the
    // two bytes taken from the image.
    EXPECT_EQ(ToHex(frame->GetData() + 14, 8), "A4 01 07 00 64 00 03 15");
    // With FALSE the packer only writes the image and returns no frame.
    EXPECT_EQ(Out(6).PutLimitRecord(FALSE), nullptr);
}

TEST_F(OutputRecordsTest, PackersThatBuildAndThoseThatDoNot)
{
    CKTV_OutData& o = Out(3);
    EXPECT_EQ(o.PutLevelRecord(FALSE), nullptr);
    EXPECT_EQ(o.PutFiltersRecord(FALSE), nullptr);
    EXPECT_EQ(o.PutMixARecord(FALSE), nullptr);
    EXPECT_EQ(o.PutMixBRecord(FALSE), nullptr);
    // Name and band packers always return a frame. Byte 9 of the frame holds the record index.
    const auto name = o.PutNameRecord();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetData()[9], OUT_REC_NAME);
    const auto band = o.PutBandRecord(30, 30);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->GetData()[9], 30);
    EXPECT_EQ(o.PutBandRecord(31, 31), nullptr);  // the crossovers have their own record
    // A negative band index builds nothing.
    EXPECT_EQ(o.PutBandRecord(-1, 0), nullptr);
}

TEST_F(OutputRecordsTest, ChannelWithoutABlockWritesNothing)
{
    CKTV_OutData loose;
    // Index 10 is one past the last output, so this channel has no block in the image and no slot
    // in the link table.
    loose.SetChannelIndex(10);
    const std::vector<BYTE> before(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
    EXPECT_EQ(loose.PutLevelRecord(TRUE), nullptr);
    EXPECT_EQ(loose.PutNameRecord(), nullptr);
    EXPECT_EQ(loose.PutBandRecord(0, 0), nullptr);
    loose.PutChannelRecords();
    BYTE block[OUTPUT_BLOCK_SIZE] = {};
    // A group byte of 9 in the loaded block is not kept. The record read back below carries 0.
    block[OUT_REC_LIMIT * 8 + 6] = 9;
    loose.LoadFromDevice(block);
    BYTE limit[8] = {};
    loose.GetLimitRecord(limit);
    EXPECT_EQ(limit[6], 0);
    // Packing and loading through the loose channel left the image and every link group as they
    // were.
    EXPECT_EQ(std::vector<BYTE>(g_Scene, g_Scene + SCENE_IMAGE_SIZE), before);
    for (int i = 0; i < LINK_CHANNELS; ++i)
        EXPECT_EQ(g_nLinkGroup[i], i);
}

TEST_F(OutputRecordsTest, UnpackersStoreWithoutStampsOrCopies)
{
    g_bOnline = 1;
    // Links output 1 to output 0, so the check at the end can show that loading does not copy
    // values.
    g_nLinkGroup[1] = g_nLinkGroup[0];
    BYTE block[OUTPUT_BLOCK_SIZE];
    std::memcpy(block, g_Scene + BlockOffset(BLOCK_OUTPUT, 0), sizeof block);
    const BYTE level[8] = {0, 1, 0, 0, 0x30, 0x00, 1, 3};  // gain bytes 0: muted
    // The loaded records sit at offsets 248 (level), 256 (filters), 264 (mix A), 272 (mix B), 280
    // (limiter) and 288 (name).
    std::memcpy(block + 248, level, 8);
    const BYTE filters[8] = {0x50, 0x00, 0, 3, 0xD0, 0x07, 1, 8};
    std::memcpy(block + 256, filters, 8);
    std::memcpy(block + 264, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    std::memcpy(block + 272, "\x11\x12\x13\x14\x15\x16\x17\x18", 8);
    const BYTE limit[8] = {0x2C, 0x01, 0x0A, 0x00, 0x02, 0x00, 0x00, 0xFF};
    std::memcpy(block + 280, limit, 8);
    // The spaces around the name are dropped on load, as the check for "Door" shows.
    std::memcpy(block + 288, " Door \0\0", 8);
    const BYTE band[8] = {0xE8, 0x03, 0x08, 0x02, 0x64, 0x00, 0x01, 0x00};  // 1000 Hz, -8 dB
    // Band records start at the top of the block, eight bytes apart, so band 5 begins at byte 40.
    std::memcpy(block + 5 * 8, band, 8);

    CKTV_OutData& o = Out(0);
    o.LoadFromDevice(block);
    EXPECT_EQ(o.GetOn(), 0);
    EXPECT_EQ(o.GetPolarity(), 1);
    EXPECT_TRUE(o.IsGainMute());
    EXPECT_EQ(o.GetGain(), 0);
    EXPECT_EQ(o.GetDelay(), 48);
    EXPECT_EQ(o.GetEqMode(), 1);
    EXPECT_TRUE(o.GetFilter(0)->GetFreqLock());
    EXPECT_EQ(o.GetSpeakerType(), 3);
    EXPECT_EQ(o.GetHighPass()->GetFreq(), 80);
    EXPECT_EQ(o.GetHighPass()->GetRefFreq(), 80);
    EXPECT_EQ(o.GetHighPass()->GetSlope(), 3);
    EXPECT_EQ(o.GetLowPass()->GetFreq(), 2000);
    EXPECT_EQ(o.GetLowPass()->GetFilterClass(), 1);
    EXPECT_EQ(o.GetLowPass()->GetSlope(), 8);
    EXPECT_EQ(o.GetMixA8(), 8);
    EXPECT_EQ(o.GetMixB1(), 0x11);
    EXPECT_EQ(o.GetLimitThreshold(), 300);
    EXPECT_EQ(o.GetLimitAttack(), 10);
    EXPECT_EQ(o.GetLimitRelease(), 2);
    // The limiter's group byte is 0, and output 0's link group reads 0 after the load.
    EXPECT_EQ(g_nLinkGroup[0], 0);
    EXPECT_EQ(o.GetName(), "Door");
    EXPECT_NEAR(o.GetFilter(5)->GetGain(), -8.0, 1e-9);
    EXPECT_NEAR(o.GetFilter(5)->GetBandwidth(), 1.05, 1e-9);
    // The linked output 1 took nothing, and nothing is pending.
    EXPECT_EQ(Out(1).GetGain(), 600);
    // Loading stamped nothing, so the next frame is the poll.
    EXPECT_EQ(Next(), kPollHex);
}

TEST_F(OutputRecordsTest, SendFiltersRecordSkipsTheOctaveWalk)
{
    g_bOnline = 1;
    CKTV_OutData& o = Out(1);
    // The edit is only staged: the reference stays at 20 Hz until a send.
    o.GetHighPass()->SetFreq(5000, 1);
    EXPECT_EQ(o.GetHighPass()->GetRefFreq(), 20);
    // Sends the filters record at once, jumping straight to 5000 Hz. The frame comes back to the
    // caller instead of being queued.
    const auto frame = o.SendFiltersRecord();
    ASSERT_TRUE(frame);
    EXPECT_EQ(ToHex(frame->GetData() + 14, 8), "88 13 02 01 20 4E 02 01");
    // The send clears the high-pass stamp, so there is nothing left for the poll cycle.
    EXPECT_EQ(o.GetHighPass()->GetModified(), 0);
    EXPECT_EQ(Next(), kPollHex);
}

// A crossover outside 20..20000 Hz in a block from the device or a file (a blank record holds
// 0) is taken as off: the high-pass at 20 Hz, the low-pass at 20000 Hz, never the nearer end
// (a 20 Hz low-pass silences the output); inside the range it is kept as it came. Outputs and
// music inputs alike. From there an edit walks one octave per frame as from any frequency.
TEST_F(OutputRecordsTest, CrossoverOutsideTheAudibleRangeIsTakenAsOff)
{
    g_bOnline = 1;
    const struct {
        WORD word;
        int hp, lp;
    } cases[] = {{0, 20, 20000},        {19, 20, 20000},        {20, 20, 20},
                 {1000, 1000, 1000},    {20000, 20000, 20000},  {20001, 20, 20000},
                 {0x8000, 20, 20000},   {0xFFFF, 20, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        BYTE block[OUTPUT_BLOCK_SIZE];
        std::memcpy(block, g_Scene + BlockOffset(BLOCK_OUTPUT, 4), sizeof block);
        // Writes the same word into both crossover frequency fields of the filters record, at
        // bytes 0 and 4.
        PutRecordWord(block + OUT_REC_FILTERS * RECORD_SIZE, c.word);
        PutRecordWord(block + OUT_REC_FILTERS * RECORD_SIZE + 4, c.word);
        BYTE music[MUSIC_BLOCK_SIZE];
        std::memcpy(music, g_Scene + BlockOffset(BLOCK_MUSIC, 2), sizeof music);
        // For a music channel the crossover record is record 32.
        PutRecordWord(music + 32 * RECORD_SIZE, c.word);
        PutRecordWord(music + 32 * RECORD_SIZE + 4, c.word);
        Out(4).LoadFromDevice(block);
        Music(2).LoadFromDevice(music);
        for (CFilter* hp : {Out(4).GetHighPass(), Music(2).GetHighPass()}) {
            EXPECT_EQ(hp->GetFreq(), c.hp);
            EXPECT_EQ(hp->GetRefFreq(), c.hp);
            // A crossover changed on load is not stamped, so it is not sent back to the device.
            EXPECT_EQ(hp->GetModified(), 0);
        }
        for (CFilter* lp : {Out(4).GetLowPass(), Music(2).GetLowPass()}) {
            EXPECT_EQ(lp->GetFreq(), c.lp);
            EXPECT_EQ(lp->GetRefFreq(), c.lp);
            EXPECT_EQ(lp->GetModified(), 0);
        }
    }
    BYTE block[OUTPUT_BLOCK_SIZE];
    std::memcpy(block, g_Scene + BlockOffset(BLOCK_OUTPUT, 4), sizeof block);
    PutRecordWord(block + OUT_REC_FILTERS * RECORD_SIZE, 0);
    PutRecordWord(block + OUT_REC_FILTERS * RECORD_SIZE + 4, 0);
    Out(4).LoadFromDevice(block);
    // From the 20 Hz that replaced 0, a move to 160 Hz has to walk octave by octave.
    Out(4).GetHighPass()->SetFreq(160, 1);
    std::vector<int> sent;
    // The size limit ends the loop if the walk never settles.
    while (Out(4).TakeFilterChanges() && sent.size() < 10) {
        sent.push_back(Out(4).GetHighPass()->GetRefFreq());
        EXPECT_EQ(Out(4).GetLowPass()->GetRefFreq(), 20000);
    }
    EXPECT_EQ(sent, (std::vector<int>{40, 80, 160}));
}

TEST_F(OutputRecordsTest, ReadersForTheMapAndTheLimiterGraph)
{
    // Speaker type 2 is the mid preset. One TakeFilterChanges moves it a single step before the
    // map is collected.
    Out(7).SetSpeakerType(2);
    Out(7).TakeFilterChanges();
    scene->CollectMapData();
    EXPECT_EQ(ToHex(g_MapData[7], 8), "58 02 02 07 DC 05 02 07");
    // Output 0 keeps the default filters record bytes seen in the whole-block test.
    EXPECT_EQ(ToHex(g_MapData[0], 8), "14 00 02 01 20 4E 02 01");

    // A group value wider than a byte. Only its low byte appears in the record.
    g_nLinkGroup[7] = 0x1FF;
    BYTE limit[8] = {0, 0, 0, 0, 0, 0, 0, 0x77};
    // Byte 7 of the caller's buffer is kept, while bytes 0 to 6 are filled from the channel.
    Out(7).GetLimitRecord(limit);
    EXPECT_EQ(ToHex(limit, 8), "A4 01 38 00 64 00 FF 77");

    BYTE mix[8];
    Out(7).SetMixB2(3);
    Out(7).GetMixBRecord(mix);
    EXPECT_EQ(ToHex(mix, 8), "64 03 64 64 64 64 64 64");
    // Sets all eight mix-B bytes at once. Mix A is left untouched, as the next read shows.
    Out(7).SetMixBBytes(reinterpret_cast<const BYTE*>("\x01\x01\x01\x01\x01\x01\x01\x01"));
    EXPECT_EQ(Out(7).GetMixB8(), 1);
    Out(7).GetMixARecord(mix);
    EXPECT_EQ(ToHex(mix, 8), "64 64 64 64 64 64 64 64");
}
