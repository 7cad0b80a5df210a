// What a device met again after a break needs: whether it holds only what it was known to hold
// (or what the screen shows), and the writes that bring it to the screen, one record or system
// window each. Images are the view's model images (the live scene after its name, then the
// system block).
#include "ResumePlan.h"

#include "FrameBuilder.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using Image = std::vector<BYTE>;

// Model images begin at the byte after the scene name, so every scene offset is moved back by this
// many bytes before it indexes an image.
constexpr size_t kSceneFrom = SCENE_NAME_OFFSET + SCENE_NAME_SIZE;

// Byte k of record r of output ch / music input ch, and byte k of the system block.
size_t OutByte(int ch, int rec, int k = 0)
{
    // Block start, plus the channel's block, plus the record, plus byte k, less kSceneFrom;
    // OutByte(2, OUT_REC_LEVEL, 1) is byte 1 of the level record of output index 2, the third
    // output.
    return OUTPUT_BLOCK_OFFSET + ch * OUTPUT_BLOCK_SIZE + rec * RECORD_SIZE + k - kSceneFrom;
}
// Same layout for a music input, always byte 0 of the record; MusicByte(3, 7) is record 7 of music
// input index 3.
size_t MusicByte(int ch, int rec) { return MUSIC_BLOCK_OFFSET + ch * MUSIC_BLOCK_SIZE + rec * RECORD_SIZE - kSceneFrom; }
// The system block follows the scene image, so in a model image it starts at SCENE_IMAGE_SIZE less
// the skipped name bytes.
size_t SysByte(size_t offset) { return SCENE_IMAGE_SIZE - kSceneFrom + offset; }

// An all-zero image of the model's size; it stands for what the device was known to hold, and each
// case edits a copy of it.
Image Base() { return Image(ModelImageSize(), 0); }

// The image is taken by value, so the caller's image is untouched; a later pair at the same index
// wins.
Image With(Image image, std::vector<std::pair<size_t, BYTE>> bytes)
{
    for (const auto& b : bytes)
        image[b.first] = b.second;
    return image;
}

}  // namespace

// Lets gtest print ResumeRecord values when the records vectors differ.
void PrintTo(const ResumeRecord& r, std::ostream* os)
{
    *os << "{type " << r.nType << ", channel " << r.nChannel << ", record " << r.nRecord << "}";
}

TEST(ResumePlan, HoldsKnownAndTheWritesThatBringTheDeviceToTheScreen)
{
    const Image held = Base();
    // Polarity and gain lie in one record, so edits to both still plan a single record write.
    const size_t polarity = OutByte(2, OUT_REC_LEVEL, 1);
    const size_t gain = OutByte(2, OUT_REC_LEVEL, 6);
    // closed is what the screen showed at the break, empty when there was none; records and
    // commands are the writes expected, in order.
    const struct {
        const char* name;
        Image device, screen, closed;
        bool holdsKnown, same;
        std::vector<ResumeRecord> records;
        std::vector<int> commands;
    } cases[] = {
        {"nothing changed", held, held, {}, true, true, {}, {}},
        {"an edit the device never got", held, With(held, {{polarity, 1}}), {}, true, false,
         {{BLOCK_OUTPUT, 2, OUT_REC_LEVEL}}, {}},
        {"an edit that reached it unacknowledged goes again", With(held, {{polarity, 1}}),
         With(held, {{polarity, 1}}), {}, true, true, {{BLOCK_OUTPUT, 2, OUT_REC_LEVEL}}, {}},
        {"two edits of one record: the first reached it", With(held, {{polarity, 1}}),
         With(held, {{polarity, 1}, {gain, 5}}), {}, true, false, {{BLOCK_OUTPUT, 2, OUT_REC_LEVEL}}, {}},
        {"what the screen showed at the break reached it, changed since", With(held, {{polarity, 1}}),
         With(held, {{polarity, 2}}), With(held, {{polarity, 1}}), true, false, {{BLOCK_OUTPUT, 2, OUT_REC_LEVEL}}, {}},
        {"a value nobody sent: another device, or a restart", With(held, {{polarity, 7}}),
         With(held, {{polarity, 1}}), {}, false, false, {{BLOCK_OUTPUT, 2, OUT_REC_LEVEL}}, {}},
        {"a value it holds by itself where the screen has no edit", With(held, {{OutByte(5, 3), 9}}), held, {},
         false, false, {{BLOCK_OUTPUT, 5, 3}}, {}},
        {"a band of music input 4 and a band of output 10", held,
         With(held, {{MusicByte(3, 7), 1}, {OutByte(9, 30, 7), 1}}), {}, true, false,
         {{BLOCK_MUSIC, 3, 7}, {BLOCK_OUTPUT, 9, 30}}, {}},
        {"the input source, the master level, the speaker types", held,
         With(held, {{SysByte(offsetof(SystemBlock, byInputSource)), 2},
                     {SysByte(offsetof(SystemBlock, wMasterLevel)), 50},
                     {SysByte(offsetof(SystemBlock, bySysSpeakerType) + 3), 4}}),
         {}, true, false, {}, {SYS_INPUT_SOURCE, SYS_MASTER_LEVEL, SYS_SPEAKER_TYPES}},
        {"the mode table and the input kind", held,
         With(held, {{SysByte(0), 1}, {SysByte(offsetof(SystemBlock, bySysGroup8)), 1}}), {}, true, false, {},
         {SYS_MODE_BLOCK, SYS_GROUP8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Arguments run device, screen, held, closed; held is the same for every case.
        const ResumePlan plan = PlanResume(c.device, c.screen, held, c.closed);
        EXPECT_EQ(plan.bHoldsKnown, c.holdsKnown);
        EXPECT_EQ(plan.bSame, c.same);
        EXPECT_EQ(plan.records, c.records);
        EXPECT_EQ(plan.commands, c.commands);
    }
}

// If any of the three images has the wrong size, nothing is known and no record write is planned.
TEST(ResumePlan, ImagesOfAnotherSizeHoldNothingKnown)
{
    const Image good = Base();
    const Image shortImage(ModelImageSize() - 1, 0);
    // Each of the three images is short in turn, the other two sound.
    for (const auto& args : {std::vector<const Image*>{&shortImage, &good, &good}, {&good, &shortImage, &good},
                             {&good, &good, &shortImage}}) {
        const ResumePlan plan = PlanResume(*args[0], *args[1], *args[2], {});
        EXPECT_FALSE(plan.bHoldsKnown);
        EXPECT_TRUE(plan.records.empty());
    }
}
