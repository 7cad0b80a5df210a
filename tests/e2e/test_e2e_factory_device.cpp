// The emulator started as a device fresh from its factory, against the program: the device's
// factory settings are, byte for byte, what the program itself starts with before it has met a
// device (the view's default speaker types with their crossovers and input mixes, flat bands,
// outputs playing), but for its music inputs all at 0 dB, and after connecting the program
// shows them with the six named scenes.
// The two sides are written separately (the emulator from the device format alone), so each
// checks the other.
#include "E2eRig.h"

#include "CKTV_OutData.h"
#include "CMusic_InData.h"
#include "FixedField.h"
#include "Globals.h"
#include "ImageSum.h"
#include "LinkGlobals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace e2e;

namespace {

std::vector<BYTE> Span(const BYTE* p, int n) { return std::vector<BYTE>(p, p + n); }

}  // namespace

TEST(E2eFactoryDevice, IsWhatTheProgramStartsWithAndShowsAfterConnecting)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.emu.SetStart(EEmuStart::Factory);
    rig.Start();
    // The program's own start, packed before the first connect has run.
    std::vector<BYTE> own;
    {
        CSingleLock lock(g_csComm);
        rig.scene->PackAll();
        own.assign(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
    }
    const std::vector<BYTE> device = rig.emu.GetScene(0);
    ASSERT_EQ(device.size(), size_t(SCENE_IMAGE_SIZE));
    for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
        SCOPED_TRACE("output " + std::to_string(c + 1));
        const int at = BlockOffset(BLOCK_OUTPUT, c);
        for (int r = 0; r < OUTPUT_BLOCK_SIZE / RECORD_SIZE; ++r) {
            // Byte 6 of the limiter record is the link group, which the program's image does
            // not carry before a device has given one: the device puts each output on its own.
            const int n = r == OUT_REC_LIMIT ? 6 : RECORD_SIZE;
            EXPECT_EQ(Span(&device[size_t(at + r * RECORD_SIZE)], n), Span(&own[size_t(at + r * RECORD_SIZE)], n))
                << "record " << r;
        }
        EXPECT_EQ(device[size_t(at + OUT_REC_LIMIT * RECORD_SIZE + 6)], c);
    }
    // A music input's volume word (bytes 6..7 of record 31) is the one place the device differs:
    // from its factory it plays every input at 0 dB (600), where the program's own start gives
    // input 1 450.
    const int volume = 31 * RECORD_SIZE + 6;
    for (int c = 0; c < MUSIC_CHANNELS; ++c) {
        SCOPED_TRACE("music input " + std::to_string(c + 1));
        const int at = BlockOffset(BLOCK_MUSIC, c);
        std::vector<BYTE> d = Span(&device[size_t(at)], MUSIC_BLOCK_SIZE);
        std::vector<BYTE> o = Span(&own[size_t(at)], MUSIC_BLOCK_SIZE);
        EXPECT_EQ(d[volume] | d[volume + 1] << 8, 600);
        EXPECT_EQ(o[volume] | o[volume + 1] << 8, c == 0 ? 450 : 600);
        for (std::vector<BYTE>* block : {&d, &o})
            (*block)[volume] = (*block)[volume + 1] = 0;
        EXPECT_EQ(d, o);
    }
    const int mic = BlockOffset(BLOCK_MIC, 0);
    EXPECT_EQ(Span(&device[size_t(mic)], MIC_BLOCK_SIZE), Span(&own[size_t(mic)], MIC_BLOCK_SIZE));

    ASSERT_TRUE(rig.WaitConnected());
    // What a newcomer sees: every output playing at 0 dB with its type's crossover, flat bands.
    const struct {
        int type, hp, lp;
    } want[OUTPUT_CHANNELS] = {{1, 2200, 20000}, {7, 2200, 20000}, {2, 600, 1500}, {8, 600, 1500},
                               {3, 20, 500},     {9, 20, 500},     {15, 20, 20000}, {18, 20, 20000},
                               {22, 20, 150},    {23, 20, 150}};
    for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
        SCOPED_TRACE("output " + std::to_string(c + 1));
        CKTV_OutData& out = *rig.scene->GetOutData(c);
        EXPECT_EQ(out.GetOn(), 1);
        EXPECT_EQ(out.GetGain(), 600);
        EXPECT_EQ(out.GetSpeakerType(), want[c].type);
        EXPECT_EQ(g_bySpeakerType[26 + c], want[c].type);
        EXPECT_EQ(out.GetHighPass()->GetFreq(), want[c].hp);
        EXPECT_EQ(out.GetLowPass()->GetFreq(), want[c].lp);
        for (int b = 0; b < 31; ++b)
            EXPECT_TRUE(out.GetFilter(b)->IsBypassed()) << "band " << b << " is not flat";
        EXPECT_EQ(out.GetFilter(17)->GetFreq(), 1000);
    }
    // Every music input at 0 dB, as the level page reads it.
    for (int c = 0; c < MUSIC_CHANNELS; ++c)
        EXPECT_EQ(rig.scene->GetMusicData(c)->GetVolume(), 600) << "music input " << c + 1;
    // Six named scenes; the first is the one playing.
    for (int n = 1; n <= STORED_SCENES; ++n)
        EXPECT_EQ(FieldToString(g_StoredScenes[n - 1], SCENE_NAME_SIZE), "Scene " + std::to_string(n));
    EXPECT_EQ(g_byCurScene, 1);
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Scene 1");
    EXPECT_EQ(g_bySysParams[4], 1);  // outputs on

    // A factory reset brings the same device back.
    rig.emu.SetScene(2, std::vector<BYTE>(SCENE_IMAGE_SIZE, 0));
    rig.emu.FactoryReset();
    EXPECT_EQ(rig.emu.GetScene(0), device);
}

// The whole images the program holds once it has connected to a factory device and the link
// has settled: the live scene (the device's, unpacked into the data classes and packed back) and
// the six stored ones (what a connect reads of them: their names), each against a fixed sum, so
// that a byte the reading or packing path loses, shifts or leaves from before anywhere in an
// image is caught, not only in the fields the tests above name. The sums were computed once from
// this state with ImageSum (tests/support) and written here; if an image is meant to change,
// compute the new sum the same way and say in the commit why it changed.
TEST(E2eFactoryDevice, WholeImagesAfterConnectingHaveTheKnownSums)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.emu.SetStart(EEmuStart::Factory);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    CSingleLock lock(g_csComm);
    rig.scene->PackAll();
    EXPECT_EQ(ImageSum(g_Scene), 0x3EBFF801u) << "live";
    const uint32_t stored[STORED_SCENES] = {0x395E9518u, 0xB0CFF993u, 0x33AA2D6Au,
                                            0xAB1B91E5u, 0x2DF5C5BCu, 0xA5672A37u};
    for (int n = 1; n <= STORED_SCENES; ++n)
        EXPECT_EQ(ImageSum(g_StoredScenes[n - 1]), stored[n - 1]) << "stored scene " << n;
}
