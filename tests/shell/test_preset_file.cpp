// The PC preset files as bytes: every field at the offset the file layout gives it (the test
// writes the offsets down itself), byte-exact round trips through the document's file
// operations, the all-scenes file's input-source fix-up, the mode file's row check, the map
// file's field order, and writes that fail part-way, which must leave the old file alone.
#include "CEffect_Data.h"
#include "CKRV330Doc.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "EmuStartImages.h"
#include "Globals.h"
#include "PresetFile.h"
#include "SceneCheck.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// Every call of umask in this program passes here: the writer must never change the mask, which
// is the whole process's (another thread may be making a file meanwhile).
namespace {
std::atomic<int> g_nUmaskCalls{0};
}
extern "C" mode_t umask(mode_t mask)
{
    ++g_nUmaskCalls;
    return mode_t(::syscall(SYS_umask, mask));
}

namespace {

using Bytes = std::vector<BYTE>;

// The process's mask as the kernel reports it, read without changing it.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 0;
}

// A scene image whose every byte tells where it came from.
void Pattern(BYTE* image, int seed)
{
    for (int i = 0; i < SCENE_IMAGE_SIZE; ++i)
        image[i] = BYTE((i * 7 + seed * 31 + (i >> 8)) & 0xFF);
}

// The same, with every value the loader checks folded into its range and no speaker type on two
// outputs: a scene a file may hold.
void InRangePattern(BYTE* image, int seed)
{
    Pattern(image, seed);
    for (const SceneFieldRange& f : SceneFieldRanges()) {
        const int v = f.nMin + SceneFieldValue(image, f) % (f.nMax - f.nMin + 1);
        image[f.nOffset] = BYTE(v);
        if (f.nWidth == 2)
            image[f.nOffset + 1] = BYTE(v >> 8);
    }
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        image[OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7] = BYTE((seed + out) % 25);
}

Bytes Slice(const Bytes& b, size_t offset, size_t size) { return Bytes(b.begin() + offset, b.begin() + offset + size); }

// The first offset where two files differ (their sizes counted), -1 for none.
long FirstDifference(const Bytes& a, const Bytes& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

// Where the live scene's image starts in a file of either kind.
size_t LiveImageAt(const Bytes& file)
{
    return file.size() == SCENE_FILE_SIZE ? SCENE_FILE_SIZE - SCENE_IMAGE_SIZE
                                          : ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES - SCENE_IMAGE_SIZE;
}

// The live scene's effect block of a file of either kind.
Bytes EffectBlockOf(const Bytes& file)
{
    return Slice(file, LiveImageAt(file) + EFFECT_BLOCK_OFFSET, MIC_BLOCK_OFFSET - EFFECT_BLOCK_OFFSET);
}

Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// The pages take the device's type area as they do when the device's types arrive (the pages
// show g_bySpeakerType's channel types).
void PagesTakeTheTypeArea()
{
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        SpeakerTypeOf(g_bySpeakerType, out) = g_bySysSpeakerType[out];
}

// The whole program state a file may touch.
struct ModelState {
    Bytes live, stored, system;
    static ModelState Take()
    {
        ModelState m;
        m.live.assign(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
        for (const SceneImage& s : g_StoredScenes)
            m.stored.insert(m.stored.end(), s, s + SCENE_IMAGE_SIZE);
        m.system.assign(SystemBlockBytes(), SystemBlockBytes() + SYSTEM_BLOCK_SIZE);
        return m;
    }
    bool operator==(const ModelState& o) const { return live == o.live && stored == o.stored && system == o.system; }
};

class PresetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitAllData();
        scene = std::make_unique<CKTV_Data>();
        scene->PackAll();
    }
    void TearDown() override
    {
        scene.reset();
        InitAllData();
    }
    // A live image the model can hold exactly: the model's own, with edits made through it, its
    // outputs of the types the pages show (as the program's start gives them).
    Bytes EditedLiveImage()
    {
        for (int ch = 0; ch < OUTPUT_CHANNELS; ++ch)
            scene->GetOutData(ch)->SetSpeakerTypeKeepFilters(SpeakerTypeOf(g_bySpeakerType, ch));
        CKTV_OutData* out = scene->GetOutData(3);
        out->SetGain(250);
        out->SetDelay(77);
        scene->PackAll();
        std::memcpy(g_Scene, "Stage Left", 11);
        scene->SetFromDevice(g_Scene, 0);
        scene->PackAll();
        return Bytes(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
    }
    std::unique_ptr<CKTV_Data> scene;
};

}  // namespace

TEST_F(PresetFileTest, OneSceneFileHoldsTheCountedTagAndTheLiveImage)
{
    SceneImage live;
    InRangePattern(live, 1);
    const Bytes file = BuildSceneFile(live);
    ASSERT_EQ(file.size(), 5001u);
    EXPECT_EQ(file[0], 16);
    EXPECT_EQ(Slice(file, 1, 16), Text("KRV3300_File_2.0"));
    EXPECT_EQ(Slice(file, 17, 4984), Bytes(live, live + SCENE_IMAGE_SIZE));

    SceneImage back{};
    ASSERT_TRUE(ParseSceneFile(file, back));
    EXPECT_EQ(std::memcmp(back, live, SCENE_IMAGE_SIZE), 0);
}

TEST_F(PresetFileTest, OneSceneFileRoundTripsThroughTheModelByteForByte)
{
    const Bytes live = EditedLiveImage();
    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, store), 1);
    const Bytes file = store.Bytes();
    ASSERT_EQ(file.size(), 5001u);
    EXPECT_EQ(Slice(file, 17, 4984), live);

    // A fresh program: defaults everywhere, then the file.
    scene.reset();
    InitAllData();
    scene = std::make_unique<CKTV_Data>();
    CPresetArchive load(file);
    ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, load), 1);
    EXPECT_EQ(scene->GetOutData(3)->GetGain(), 250);
    EXPECT_EQ(scene->GetOutData(3)->GetDelay(), 77);
    CPresetArchive again;
    CKRV330Doc::SerializeScene(*scene, again);
    EXPECT_EQ(again.Bytes(), file);
}

TEST_F(PresetFileTest, AllScenesFileHoldsEveryFieldAtItsOffset)
{
    for (int s = 0; s < STORED_SCENES; ++s)
        InRangePattern(g_StoredScenes[s], s + 10);
    const Bytes live = EditedLiveImage();
    // Distinct values in every system field the file carries (each one its field can hold),
    // and in those it does not.
    BYTE* sys = SystemBlockBytes();
    for (int i = 0; i < SYSTEM_BLOCK_SIZE; ++i)
        sys[i] = BYTE(0x80 + i);
    g_wMasterLevel = 0x0041;
    g_byInputSource = 3;  // AUX1: one the page shows with 6 CH
    const BYTE params[5] = {17, 93, 1, 0xC3, 0};
    std::memcpy(g_bySysParams, params, sizeof params);
    g_bySysGroup8[1] = 2;
    const BYTE group8[5] = {1, 2, 119, 7, 29};
    std::memcpy(g_bySysGroup8 + 3, group8, sizeof group8);
    for (int i = 0; i < 8; ++i)
        g_bySysSpeakerType[i] = BYTE(24 - 3 * i);
    // Outputs 9 and 10 (the state record's first two bytes): the file carries them in the live
    // image's level records, at byte 7, where it carries those of outputs 1..8 again.
    g_bySysSpeakerType[8] = 22;
    g_bySysSpeakerType[9] = 11;
    PagesTakeTheTypeArea();
    Bytes liveSaved = live;
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        liveSaved[size_t(OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + 31 * 8 + 7)] = g_bySysSpeakerType[out];

    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, store), 1);
    const Bytes file = store.Bytes();
    ASSERT_EQ(file.size(), 34931u);
    EXPECT_EQ(file[0], 19);
    EXPECT_EQ(Slice(file, 1, 19), Text("KRV3300_ALLFile_2.0"));
    for (int s = 0; s < STORED_SCENES; ++s)
        EXPECT_EQ(Slice(file, 20 + size_t(s) * 4984, 4984), Bytes(g_StoredScenes[s], g_StoredScenes[s] + 4984))
            << "stored scene " << s + 1;
    EXPECT_EQ(Slice(file, 29924, 4984), liveSaved);
    struct Field {
        size_t offset;
        BYTE value;
        const char* name;
    };
    const Field fields[] = {
        {34908, g_byInputSource, "input source"},
        {34909, g_bySysParams[0], "params 0"},
        {34910, 0x41, "master level low"},
        {34911, 0x00, "master level high"},
        {34912, g_bySysGroup8[1], "input kind"},
        {34913, g_bySysParams[1], "params 1"},
        {34914, g_byInputSource, "input source again"},
        {34915, g_bySysGroup8[3], "group 8 byte 3"},
        {34916, g_bySysGroup8[4], "audio source"},
        {34917, g_bySysGroup8[5], "group 8 byte 5"},
        {34918, g_bySysGroup8[6], "group 8 byte 6"},
        {34919, g_bySysGroup8[7], "group 8 byte 7"},
        {34920, g_bySysParams[2], "params 2"},
        {34921, g_bySysParams[3], "params 3"},
        {34922, g_bySysParams[4], "master output switch"},
    };
    for (const Field& f : fields)
        EXPECT_EQ(file[f.offset], f.value) << f.name;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(file[34923 + size_t(i)], g_bySysSpeakerType[i]) << "speaker type " << i;

    // Loaded into a fresh program whose channel mode plays every source: everything comes back,
    // and what the file does not carry stays the device's.
    const ModelState written = ModelState::Take();
    scene.reset();
    InitAllData();
    scene = std::make_unique<CKTV_Data>();
    g_bySysGroup8[0] = 0x55;
    g_bySysGroup8[2] = 9;
    g_bySysParams[5] = 0x66;
    CPresetArchive load(file);
    ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, load), 1);
    const ModelState read = ModelState::Take();
    EXPECT_EQ(read.live, liveSaved);
    EXPECT_EQ(read.stored, written.stored);
    EXPECT_EQ(g_bySysSpeakerType[8], 22);
    EXPECT_EQ(g_bySysSpeakerType[9], 11);
    EXPECT_EQ(g_bySysGroup8[0], 0x55);
    EXPECT_EQ(g_bySysGroup8[2], 9);
    EXPECT_EQ(g_bySysParams[5], 0x66);
    EXPECT_EQ(g_wMasterLevel, 0x0041);
    CPresetArchive again;
    CKRV330Doc::SerializeAllScenes(*scene, again);
    EXPECT_EQ(again.Bytes(), file);
}

// A file's effect block is the user's as much as its channels: the load takes it into the
// model (what the Parameter Report reads), and a save right after the load writes it back as
// the file held it, in both file kinds.
TEST_F(PresetFileTest, AFilesEffectBlockIsTakenByItsLoadAndKeptByTheNextSave)
{
    SceneImage live;
    std::memcpy(live, g_Scene, SCENE_IMAGE_SIZE);  // the program's own start, packed
    PutShownSpeakerTypes(live);                    // as a save writes it
    BYTE* effect = live + EFFECT_BLOCK_OFFSET;
    constexpr int kPlus10dB = 700;  // band gain code: 600 is 0 dB, 0.1 dB steps
    effect[2] = BYTE(kPlus10dB & 0xFF), effect[3] = BYTE(kPlus10dB >> 8);
    effect[128] = 150;  // echo balance
    effect[129] = 77;   // echo delay
    effect[136] = 25;   // reverb time
    auto all = std::make_unique<AllScenesContent>();
    for (int s = 0; s < STORED_SCENES; ++s)
        std::memcpy(all->stored[s], g_StoredScenes[s], SCENE_IMAGE_SIZE);
    std::memcpy(all->live, live, SCENE_IMAGE_SIZE);
    all->sys = TakePresetSystemFields();
    const struct {
        const char* name;
        Bytes file;
        int (*serialize)(CKTV_Data&, CPresetArchive&, BYTE*);
    } kinds[] = {
        {"one scene", BuildSceneFile(live), CKRV330Doc::SerializeScene},
        {"all scenes", BuildAllScenesFile(*all), CKRV330Doc::SerializeAllScenes},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // A program that has held other effect values since its start.
        scene.reset();
        InitAllData();
        scene = std::make_unique<CKTV_Data>();
        CPresetArchive load(k.file);
        ASSERT_EQ(k.serialize(*scene, load, nullptr), 1);
        CEffect_Data& e = *scene->GetEffectData();
        EXPECT_EQ(e.GetFilter(0)->GetGainText(), "10.0dB");
        EXPECT_EQ(e.GetEchoBalance(), 150);
        EXPECT_EQ(e.GetEchoDelay(), 77);
        EXPECT_EQ(e.GetReverbTime(), 25);
        CPresetArchive save;
        ASSERT_EQ(k.serialize(*scene, save, nullptr), 1);
        EXPECT_EQ(EffectBlockOf(save.Bytes()), EffectBlockOf(k.file));
        EXPECT_EQ(save.Bytes(), k.file);
    }
}

// Images a device or the program itself holds: every one loads from either file kind.
TEST_F(PresetFileTest, ScenesThatDevicesAndTheProgramHoldLoadFromBothFileKinds)
{
    EmuSceneImage blank{}, factory{};
    FillBlankScene(blank);
    FillFactoryScene(factory);
    Bytes programStart(g_Scene, g_Scene + SCENE_IMAGE_SIZE);  // the model's defaults, packed
    Bytes storedStart(g_StoredScenes[0], g_StoredScenes[0] + SCENE_IMAGE_SIZE);
    Bytes edges(factory.begin(), factory.end());
    // The ends of a band gain's range and a blank band's 0, a 0 Hz crossover, the tops of the
    // output's level fields.
    BYTE* out9 = edges.data() + OUTPUT_BLOCK_OFFSET + 9 * OUTPUT_BLOCK_SIZE;
    out9[2] = BYTE(400 & 0xFF), out9[3] = BYTE(400 >> 8);
    out9[8 + 2] = BYTE(800 & 0xFF), out9[8 + 3] = BYTE(800 >> 8);
    out9[16 + 2] = 0, out9[16 + 3] = 0;
    std::memset(out9 + OUT_REC_FILTERS * RECORD_SIZE, 0, RECORD_SIZE);
    BYTE* level = out9 + OUT_REC_LEVEL * RECORD_SIZE;
    level[2] = BYTE(600 & 0xFF), level[3] = BYTE(600 >> 8), level[4] = BYTE(960 & 0xFF), level[5] = BYTE(960 >> 8);
    level[7] = 24;
    const struct {
        const char* name;
        Bytes image;
    } cases[] = {
        {"blank emulator", Bytes(blank.begin(), blank.end())},
        {"factory emulator", Bytes(factory.begin(), factory.end())},
        {"program start", programStart},
        {"stored scene at start", storedStart},
        {"all zero", Bytes(SCENE_IMAGE_SIZE, 0)},
        {"range ends", edges},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = BuildSceneFile(c.image.data());
        CPresetArchive load(file);
        ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, load), 1);
        EXPECT_EQ(Bytes(g_Scene, g_Scene + SCENE_IMAGE_SIZE), c.image);

        auto all = std::make_unique<AllScenesContent>();
        for (SceneImage& img : all->stored)
            std::memcpy(img, c.image.data(), SCENE_IMAGE_SIZE);
        std::memcpy(all->live, c.image.data(), SCENE_IMAGE_SIZE);
        all->sys = TakePresetSystemFields();
        CPresetArchive loadAll(BuildAllScenesFile(*all));
        ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, loadAll), 1);
        EXPECT_EQ(Bytes(g_StoredScenes[5], g_StoredScenes[5] + SCENE_IMAGE_SIZE), c.image);
    }
}

// One value that no field can hold, anywhere in any scene of the file: the file is refused and
// nothing of it is stored.
TEST_F(PresetFileTest, SceneWithAValueNoFieldCanHoldIsRefusedWhole)
{
    EmuSceneImage factory{};
    FillFactoryScene(factory);
    const int out2 = OUTPUT_BLOCK_OFFSET + 2 * OUTPUT_BLOCK_SIZE;
    const int music4 = MUSIC_BLOCK_OFFSET + 4 * MUSIC_BLOCK_SIZE;
    const struct {
        const char* name;
        int offset;
        int width;
        int value;
    } cases[] = {
        {"band gain above 800", out2 + 5 * 8 + 2, 2, 801},
        {"band gain below 400", out2 + 30 * 8 + 2, 2, 399},
        {"band gain negative", out2 + 2, 2, 0xFFFF},
        {"bandwidth past the table", out2 + 7 * 8 + 4, 2, 296},
        {"band slope", out2 + 8 * 8 + 6, 1, 9},
        {"band of a crossover's type", out2 + 9 * 8 + 7, 1, 3},
        {"band frequency", out2 + 10 * 8, 2, 20001},
        {"output gain", out2 + OUT_REC_LEVEL * 8 + 2, 2, 601},
        {"output delay", out2 + OUT_REC_LEVEL * 8 + 4, 2, 961},
        {"output polarity", out2 + OUT_REC_LEVEL * 8 + 1, 1, 2},
        {"speaker type", out2 + OUT_REC_LEVEL * 8 + 7, 1, 25},
        {"low-pass class", out2 + OUT_REC_FILTERS * 8 + 6, 1, 3},
        {"high-pass slope", out2 + OUT_REC_FILTERS * 8 + 3, 1, 9},
        {"high-pass frequency", out2 + OUT_REC_FILTERS * 8, 2, 20001},
        {"mix-B level", out2 + OUT_REC_MIX_B * 8 + 7, 1, 101},
        {"limiter threshold", out2 + OUT_REC_LIMIT * 8, 2, 421},
        {"limiter release", out2 + OUT_REC_LIMIT * 8 + 4, 2, 4951},
        {"link group", out2 + OUT_REC_LIMIT * 8 + 6, 1, 11},
        {"music volume", music4 + 31 * 8 + 6, 2, 601},
        {"music band type", music4 + 3 * 8 + 7, 1, 4},
        {"microphone crossover class", MIC_BLOCK_OFFSET + 10 * 8 + 2, 1, 7},
        {"microphone noise gate", MIC_BLOCK_OFFSET + 11 * 8, 1, 101},
        {"effect band gain", EFFECT_BLOCK_OFFSET + 2 * 8 + 2, 2, 900},
        {"echo balance", EFFECT_BLOCK_OFFSET + 128, 1, 196},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad(factory.begin(), factory.end());
        bad[size_t(c.offset)] = BYTE(c.value);
        if (c.width == 2)
            bad[size_t(c.offset) + 1] = BYTE(c.value >> 8);
        const ModelState before = ModelState::Take();
        CPresetArchive load(BuildSceneFile(bad.data()));
        EXPECT_EQ(CKRV330Doc::SerializeScene(*scene, load), 0);
        EXPECT_TRUE(ModelState::Take() == before) << "the one-scene file changed the model";

        // In the all-scenes file, in one stored scene only, or in the live one only.
        for (int where = 0; where <= STORED_SCENES; ++where) {
            auto all = std::make_unique<AllScenesContent>();
            for (SceneImage& img : all->stored)
                std::memcpy(img, factory.data(), SCENE_IMAGE_SIZE);
            std::memcpy(all->live, factory.data(), SCENE_IMAGE_SIZE);
            std::memcpy(where < STORED_SCENES ? all->stored[where] : all->live, bad.data(), SCENE_IMAGE_SIZE);
            all->sys = TakePresetSystemFields();
            CPresetArchive loadAll(BuildAllScenesFile(*all));
            EXPECT_EQ(CKRV330Doc::SerializeAllScenes(*scene, loadAll), 0) << "scene " << where;
            EXPECT_TRUE(ModelState::Take() == before) << "the all-scenes file changed the model";
        }
    }
}

// Each system setting of an all-scenes file just outside its range refuses the file and leaves
// the model alone; just inside, the file loads and the value is what the program then holds.
TEST_F(PresetFileTest, SystemSettingOutsideItsRangeRefusesTheAllScenesFile)
{
    struct Case {
        const char* name;
        int at;      // inside the 23 system bytes
        int width;
        int value;
        bool taken;
    };
    const Case cases[] = {
        {"input source", 0, 1, 5, true},          {"input source", 0, 1, 6, false},
        {"input source", 0, 1, 200, false},       {"switch 0 is carried", 1, 1, 100, true},
        {"switch 0 is carried", 1, 1, 150, true}, {"switch 0 is carried", 1, 1, 255, true},
        {"master level", 2, 2, 0, true},
        {"master level", 2, 2, 66, true},         {"master level", 2, 2, 67, false},
        {"master level", 2, 2, 65535, false},     {"master level", 2, 2, 256 + 60, false},
        {"input kind", 4, 1, 2, true},            {"input kind", 4, 1, 3, false},
        {"input kind", 4, 1, 200, false},         {"system switch 1", 5, 1, 100, true},
        {"system switch 1", 5, 1, 101, false},    {"input source again", 6, 1, 5, true},
        {"input source again", 6, 1, 6, false},   {"high-level mode", 7, 1, 1, true},
        {"high-level mode", 7, 1, 2, false},      {"high-level mode", 7, 1, 7, false},
        {"second source", 8, 1, 2, true},         {"second source", 8, 1, 255, true},
        {"second source", 8, 1, 3, false},        {"second source", 8, 1, 7, false},
        {"second source", 8, 1, 254, false},      {"input level", 9, 1, 120, true},
        {"input level", 9, 1, 121, false},        {"input gain", 10, 1, 120, true},
        {"input gain", 10, 1, 121, false},        {"input time", 11, 1, 2, true},
        {"input time", 11, 1, 30, true},          {"input time", 11, 1, 0, true},
        {"input time", 11, 1, 1, false},          {"input time", 11, 1, 31, false},
        {"input state", 12, 1, 1, true},          {"input state", 12, 1, 2, false},
        {"switch 3 is carried", 13, 1, 255, true}, {"master output switch", 14, 1, 1, true},
        {"master output switch", 14, 1, 2, false}, {"output 1 type", 15, 1, 24, true},
        {"output 1 type", 15, 1, 25, false},      {"output 1 type", 15, 1, 200, false},
        {"output 8 type", 22, 1, 24, true},       {"output 8 type", 22, 1, 25, false},
    };
    g_bySysGroup8[2] = 3;  // a channel mode that plays every input: the source is not replaced
    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, store), 1);
    const Bytes good = store.Bytes();
    const size_t sysAt = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        Bytes file = good;
        file[sysAt + size_t(c.at)] = BYTE(c.value);
        if (c.width == 2)
            file[sysAt + size_t(c.at) + 1] = BYTE(c.value >> 8);
        const ModelState before = ModelState::Take();
        AllScenesContent parsed;
        EXPECT_EQ(ParseAllScenesFile(file, parsed), c.taken);
        CPresetArchive load(file);
        ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, load), c.taken ? 1 : 0);
        if (!c.taken) {
            EXPECT_TRUE(ModelState::Take() == before) << "a refused file changed the model";
            continue;
        }
        // Written again, the file holds the value (the first input-source copy follows the
        // second, which is the one kept).
        CPresetArchive again;
        CKRV330Doc::SerializeAllScenes(*scene, again);
        const size_t at = c.at == 0 ? 6 : size_t(c.at);
        EXPECT_EQ(Slice(again.Bytes(), sysAt + at, size_t(c.width)), Slice(file, sysAt + at, size_t(c.width)));
    }
}

// Settings each in range that the pages cannot show together: an input the AUX mode hides (the
// kept copy or the other), a speaker type on two of the ten outputs (outputs 9 and 10 as the
// live image holds them). Such a file is refused; the pairs the pages show are taken.
TEST_F(PresetFileTest, SystemSettingsThePagesCannotShowTogetherRefuseTheFile)
{
    constexpr size_t kSource = 0, kKind = 4, kSourceAgain = 6, kTypes = 15;
    const size_t sysAt = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES;
    const size_t liveAt = sysAt - SCENE_IMAGE_SIZE;
    const auto liveType = [&](int out) {
        return liveAt + size_t(OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7);
    };
    struct Poke {
        size_t at;
        BYTE value;
    };
    const struct {
        const char* name;
        std::vector<Poke> pokes;
        bool taken;
    } cases[] = {
        {"AUX3 with 2 CH", {{kKind, 0}, {kSource, 5}, {kSourceAgain, 5}}, true},
        {"AUX3 with 4CH 2CH", {{kKind, 1}, {kSource, 5}, {kSourceAgain, 5}}, false},
        {"AUX2 with 4CH 2CH", {{kKind, 1}, {kSource, 4}, {kSourceAgain, 4}}, true},
        {"AUX2 with 6 CH", {{kKind, 2}, {kSource, 4}, {kSourceAgain, 4}}, false},
        {"AUX3 with 6 CH", {{kKind, 2}, {kSource, 5}, {kSourceAgain, 5}}, false},
        {"AUX3 with 6 CH, first copy only", {{kKind, 2}, {kSource, 5}, {kSourceAgain, 3}}, false},
        {"AUX3 with 6 CH, kept copy only", {{kKind, 2}, {kSource, 3}, {kSourceAgain, 5}}, false},
        {"AUX1 with 6 CH", {{kKind, 2}, {kSource, 3}, {kSourceAgain, 3}}, true},
        {"outputs 1 and 3 one type", {{kTypes + 0, 4}, {kTypes + 2, 4}}, false},
        {"outputs 2 and 8 one type", {{kTypes + 1, 17}, {kTypes + 7, 17}}, false},
        {"output 1 with output 9's type", {{liveType(8), 22}, {kTypes + 0, 22}}, false},
        {"output 8 with output 10's type", {{liveType(9), 23}, {kTypes + 7, 23}}, false},
        {"outputs 9 and 10 one type", {{liveType(8), 14}, {liveType(9), 14}}, false},
        {"outputs 9 and 10 typed apart", {{liveType(8), 22}, {liveType(9), 23}}, true},
        {"several outputs without a type", {{kTypes + 0, 0}, {kTypes + 1, 0}, {liveType(8), 0}, {liveType(9), 0}}, true},
    };
    g_bySysGroup8[2] = 3;  // a channel mode that plays every input: the source is not replaced
    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, store), 1);
    Bytes good = store.Bytes();
    // Ten types apart to start from, none of them those the cases use.
    const BYTE apart[OUTPUT_CHANNELS] = {1, 7, 2, 8, 3, 9, 15, 18, 5, 11};
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        good[out < 8 ? sysAt + kTypes + size_t(out) : liveType(out)] = apart[out];
    AllScenesContent parsed;
    ASSERT_TRUE(ParseAllScenesFile(good, parsed));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        for (const Poke& p : c.pokes)
            file[p.at < PRESET_SYSTEM_BYTES ? sysAt + p.at : p.at] = p.value;
        const ModelState before = ModelState::Take();
        CPresetArchive load(file);
        EXPECT_EQ(CKRV330Doc::SerializeAllScenes(*scene, load), c.taken ? 1 : 0);
        if (!c.taken) {
            EXPECT_TRUE(ModelState::Take() == before) << "a refused file changed the model";
        }
    }
}

// The speaker types the pages show (g_bySpeakerType) are those they took from the device's type
// area (g_bySysSpeakerType: outputs 1..8 in its own window, 9 and 10 in the state record); each
// output's level record carries a type byte too, which no page shows. Either file holds, for each of the ten outputs,
// the type the pages show, whatever the level records hold: the one-scene file in its level
// records, the all-scenes file in its system settings (1..8) and in its live image's level
// records (all ten). A later output holding an earlier one's type is saved without one, and the
// save names it. Loaded where the device holds other types, the file's types are what the
// pages show, what the type area and the level records the load sends hold; a save right after
// writes the same file.
TEST_F(PresetFileTest, EitherFileHoldsTheSpeakerTypesThePagesShowAndItsLoadSendsThem)
{
    using Types = std::array<BYTE, OUTPUT_CHANNELS>;
    constexpr size_t kSysTypes = 15;
    const auto levelType = [](int out) {
        return size_t(OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7);
    };
    const Types factory = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
    // The device the files are loaded into: other types, in its type area and its level records.
    const Types other = {6, 12, 15, 18, 21, 24, 0, 20, 19, 0};
    const struct {
        const char* name;
        Types shown;    // the type area: what the pages show
        Types records;  // the outputs' level records
        Types saved;    // what the file holds
        std::vector<int> named;  // the outputs (1..10) whose type the save names
    } cases[] = {
        {"level records of another device", factory, {5, 11, 24, 0, 14, 17, 13, 16, 1, 5}, factory, {}},
        {"level records past the last type", {13, 16, 14, 17, 19, 20, 21, 24, 22, 23},
         {25, 25, 25, 25, 25, 25, 25, 25, 25, 25}, {13, 16, 14, 17, 19, 20, 21, 24, 22, 23}, {}},
        {"output 9 shows output 1's type", {22, 7, 2, 8, 3, 9, 15, 18, 22, 23}, factory,
         {22, 7, 2, 8, 3, 9, 15, 18, 0, 23}, {9}},
        {"output 10 shows output 3's type", {1, 7, 2, 8, 3, 9, 15, 18, 22, 2}, factory, {1, 7, 2, 8, 3, 9, 15, 18, 22, 0}, {10}},
        {"outputs 9 and 10 one type", {1, 7, 2, 8, 3, 9, 15, 18, 24, 24}, factory, {1, 7, 2, 8, 3, 9, 15, 18, 24, 0}, {10}},
        // Types past the table: their strips show no name, and the file holds none for them;
        // no type a page shows is taken from its output for one.
        {"output 1 past the table, output 9 the subwoofer", {25, 7, 2, 8, 3, 9, 15, 18, 24, 23}, factory,
         {0, 7, 2, 8, 3, 9, 15, 18, 24, 23}, {1}},
        {"outputs 1 and 4 past the table, 9 and 10 the subwoofer", {25, 7, 2, 200, 3, 9, 15, 18, 24, 24}, factory,
         {0, 7, 2, 0, 3, 9, 15, 18, 24, 0}, {1, 4, 10}},
        {"outputs 8 and 9 past the table", {1, 7, 2, 8, 3, 9, 15, 255, 26, 23}, factory,
         {1, 7, 2, 8, 3, 9, 15, 0, 0, 23}, {8, 9}},
        {"every output past the table", {25, 26, 27, 28, 29, 30, 100, 200, 254, 255}, factory, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"no types shown", {}, {24, 2, 0, 0, 0, 0, 0, 0, 9, 9}, {}, {}},
    };
    const auto program = [&](const Types& shown, const Types& records) {
        scene.reset();
        InitAllData();
        scene = std::make_unique<CKTV_Data>();
        for (int out = 0; out < OUTPUT_CHANNELS; ++out) {
            g_bySysSpeakerType[out] = shown[size_t(out)];
            scene->GetOutData(out)->SetSpeakerTypeKeepFilters(records[size_t(out)]);
        }
        PagesTakeTheTypeArea();
        scene->PackAll();
    };
    const struct {
        const char* name;
        bool all;
        int (*serialize)(CKTV_Data&, CPresetArchive&, BYTE*);
        std::vector<FittedValue> (*fit)(std::vector<BYTE>&, const BYTE*);
    } kinds[] = {
        {"one scene", false, CKRV330Doc::SerializeScene, FitSceneFile},
        {"all scenes", true, CKRV330Doc::SerializeAllScenes, FitAllScenesFile},
    };
    for (const auto& c : cases) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            program(c.shown, c.records);
            CPresetArchive store;
            ASSERT_EQ(k.serialize(*scene, store, nullptr), 1);
            Bytes file = store.Bytes();
            const std::vector<FittedValue> fitted = k.fit(file, nullptr);
            const size_t live = LiveImageAt(file);
            const size_t sys = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES;
            std::vector<int> named;
            for (int out = 0; out < OUTPUT_CHANNELS; ++out) {
                SCOPED_TRACE(out + 1);
                EXPECT_EQ(file[live + levelType(out)], c.saved[size_t(out)]);
                if (k.all && out < 8) {
                    EXPECT_EQ(file[sys + kSysTypes + size_t(out)], c.saved[size_t(out)]);
                }
                const CString place = "output " + std::to_string(out + 1) + " speaker type";
                for (const FittedValue& v : fitted)
                    if (DescribeFittedPlace(v, FALSE) == place) {
                        named.push_back(out + 1);
                        EXPECT_EQ(v.nFrom, c.shown[size_t(out)]);
                        EXPECT_EQ(v.nTo, 0);
                    }
            }
            EXPECT_EQ(named, c.named);
            EXPECT_EQ(fitted.size(), c.named.size());

            program(other, other);
            CPresetArchive load(file);
            ASSERT_EQ(k.serialize(*scene, load, nullptr), 1);
            for (int out = 0; out < OUTPUT_CHANNELS; ++out) {
                SCOPED_TRACE(out + 1);
                EXPECT_EQ(SpeakerTypeOf(g_bySpeakerType, out), c.saved[size_t(out)]) << "what the pages show";
                EXPECT_EQ(g_bySysSpeakerType[out], c.saved[size_t(out)]) << "the type area the load sends";
                EXPECT_EQ(scene->GetOutData(out)->GetSpeakerType(), c.saved[size_t(out)]) << "what the load sends";
                EXPECT_EQ(g_Scene[levelType(out)], c.saved[size_t(out)]) << "what the load sends";
            }
            CPresetArchive again;
            ASSERT_EQ(k.serialize(*scene, again, nullptr), 1);
            EXPECT_EQ(FirstDifference(again.Bytes(), file), -1);
        }
    }
    // A one-scene file with one type on two outputs (an earlier version saved the device's own
    // type bytes for outputs 1..8) still loads: the first output keeps the type, the later one
    // is left without one, and the rest of the file is taken; outputs without a type are many.
    program(factory, factory);
    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, store), 1);
    const Bytes good = store.Bytes();
    const size_t live = LiveImageAt(good);
    const struct {
        const char* name;
        int first, second;
        BYTE type;
    } pairs[] = {
        {"outputs 1 and 3 one type", 0, 2, 4},
        {"outputs 8 and 9 one type", 7, 8, 17},
        {"outputs 9 and 10 one type", 8, 9, 24},
        {"outputs 2 and 10 without a type", 1, 9, 0},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.name);
        Bytes file = good;
        file[live + levelType(p.first)] = p.type;
        file[live + levelType(p.second)] = p.type;
        // No other output holds the type: what stays with the first output is the file's.
        for (int out = 0; out < OUTPUT_CHANNELS; ++out)
            if (out != p.first && out != p.second && file[live + levelType(out)] == p.type)
                file[live + levelType(out)] = 0;
        program(other, other);
        CPresetArchive load(file);
        ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, load), 1);
        for (int out = 0; out < OUTPUT_CHANNELS; ++out) {
            SCOPED_TRACE(out + 1);
            const BYTE expected = out == p.second ? 0 : file[live + levelType(out)];
            EXPECT_EQ(SpeakerTypeOf(g_bySpeakerType, out), expected) << "what the pages show";
            EXPECT_EQ(g_bySysSpeakerType[out], expected) << "the type area the load sends";
            EXPECT_EQ(g_Scene[levelType(out)], expected) << "what the load sends";
        }
        Bytes taken(file.begin() + long(live), file.begin() + long(live) + SCENE_IMAGE_SIZE);
        taken[levelType(p.second)] = 0;
        EXPECT_EQ(FirstDifference(Bytes(g_Scene, g_Scene + SCENE_IMAGE_SIZE), taken), -1) << "the rest of the file is taken";
    }
}

// A device may report any byte. Whatever it reports in a checked field, at a field's end or
// one past it, Save writes a file that Load takes, and the load leaves the program holding
// exactly the file's bytes; where the file holds other than the program held, the save named
// the field, the value held and the value written (the range's nearest end, or for settings
// the pages cannot show together, what the pages show).
TEST_F(PresetFileTest, EveryValueADeviceReportsSavesToAFileThatLoads)
{
    const auto put = [](BYTE* at, const SceneFieldRange& f, int v) {
        at[f.nOffset] = BYTE(v);
        if (f.nWidth == 2)
            at[f.nOffset + 1] = BYTE(v >> 8);
    };
    const auto fits = [](const SceneFieldRange& f, int v) { return f.nWidth == 2 ? v <= 0xFFFF : v <= 0xFF; };
    // Each run puts every field at the same place of its range: its ends, and one past each.
    enum class Where { Top, PastTop, Bottom, PastBottom };
    const auto valueAt = [&](const SceneFieldRange& f, Where w) {
        switch (w) {
        case Where::Top: return f.nMax;
        case Where::PastTop: return fits(f, f.nMax + 1) ? f.nMax + 1 : f.nMax;
        case Where::Bottom: return f.nMin;
        case Where::PastBottom: return f.nMin > 0 && f.nMin - 1 != f.nAlso ? f.nMin - 1 : f.nMin;
        }
        return f.nMin;
    };
    // The save named the field and the value it wrote (a value put in its range and then made
    // to keep a rule between settings is named twice, the second time with what was written).
    const auto told = [](const std::vector<FittedValue>& fitted, int scene, int offset, int from, int to,
                         bool inputSource) {
        bool named = false;
        for (const FittedValue& v : fitted)
            if (v.nScene == scene && v.nOffset == offset && v.nTo == to)
                named = named || v.nFrom == from || to == 0 || inputSource;
        return named;
    };
    // Every field of a scene image that differs between what the device reported (the music
    // inputs and outputs, which a read fills) or the program held (the rest) and the file was
    // told of. A live scene's speaker types are those the pages showed (shown: the device's type
    // area), not its level records'; in an all-scenes file those of outputs 1..8 follow the
    // system settings and are told there (and counted with them).
    const auto expectTold = [&](const BYTE* reported, const BYTE* held, const BYTE* saved,
                                const std::vector<FittedValue>& fitted, int scene, const BYTE* shown = nullptr,
                                bool typesInSystem = false) {
        int changed = 0;
        for (const SceneFieldRange& f : SceneFieldRanges()) {
            const int out = (f.nOffset - OUTPUT_BLOCK_OFFSET) / OUTPUT_BLOCK_SIZE;
            const bool shownType = shown && f.eUnit == EFieldUnit::SpeakerType;
            const int was = shownType ? shown[out] : SceneFieldValue(f.nOffset >= MUSIC_BLOCK_OFFSET ? reported : held, f);
            const int now = SceneFieldValue(saved, f);
            if (was == now)
                continue;
            if (shownType && typesInSystem && out < 8) {
                EXPECT_TRUE(told(fitted, FITTED_SYSTEM, PRESET_SYSTEM_BYTES - 8 + out, was, now, false))
                    << "output " << out + 1 << " speaker type " << was << " -> " << now;
                continue;
            }
            ++changed;
            EXPECT_TRUE(told(fitted, scene, f.nOffset, was, now, false))
                << "scene " << scene << ": " << DescribeSceneField(f) << " " << was << " -> " << now;
        }
        return changed;
    };
    const size_t sysAt = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES;
    const int out9Type = OUTPUT_BLOCK_OFFSET + 8 * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7;
    const int out10Type = out9Type + OUTPUT_BLOCK_SIZE;
    for (Where w : {Where::Top, Where::PastTop, Where::Bottom, Where::PastBottom}) {
        SCOPED_TRACE(int(w));
        const bool past = w == Where::PastTop || w == Where::PastBottom;

        // The one-scene file: the device's live scene as a read stores it.
        InitAllData();
        scene = std::make_unique<CKTV_Data>();
        scene->PackAll();
        for (const SceneFieldRange& f : SceneFieldRanges())
            put(g_Scene, f, valueAt(f, w));
        const Bytes reported(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
        scene->SetFromDevice(g_Scene, 0);
        const Bytes shownTypes(&SpeakerTypeOf(g_bySpeakerType, 0), &SpeakerTypeOf(g_bySpeakerType, 0) + OUTPUT_CHANNELS);
        CPresetArchive store;
        SceneImage deviceLive;
        ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, store, deviceLive), 1);
        EXPECT_EQ(Bytes(deviceLive, deviceLive + SCENE_IMAGE_SIZE), reported);
        EXPECT_EQ(Bytes(g_Scene, g_Scene + SCENE_IMAGE_SIZE), reported) << "the save changed the live image";
        const Bytes held = store.Bytes();
        Bytes file = held;
        const std::vector<FittedValue> fitted = FitSceneFile(file, deviceLive);
        const size_t image = SCENE_FILE_SIZE - SCENE_IMAGE_SIZE;
        const int changed =
            expectTold(reported.data(), held.data() + image, file.data() + image, fitted, 0, shownTypes.data());
        EXPECT_EQ(fitted.size(), size_t(changed));
        if (!past) {
            // In range, only what the channels hold otherwise: a crossover at 0 Hz.
            for (const FittedValue& v : fitted)
                EXPECT_TRUE(w == Where::Bottom && FittedField(v) && FittedField(v)->nHeldAs >= 0)
                    << DescribeFittedValue(v, FALSE);
        }
        if (w == Where::PastTop) {  // the mix levels at least are held as the device reports them
            EXPECT_TRUE(told(fitted, 0, OUTPUT_BLOCK_OFFSET + OUT_REC_MIX_A * RECORD_SIZE, 101, 100, false));
        }
        CPresetArchive load(file);
        ASSERT_EQ(CKRV330Doc::SerializeScene(*scene, load), 1);
        CPresetArchive again;
        CKRV330Doc::SerializeScene(*scene, again);
        EXPECT_EQ(FirstDifference(again.Bytes(), file), -1) << "the program holds other than the file it loaded";

        // The all-scenes file: the same scene in every slot, and every system setting the
        // device reports at the same place of its range (the types of outputs 9 and 10 in its
        // type area as its live scene holds them).
        InitAllData();
        scene = std::make_unique<CKTV_Data>();
        for (SceneImage& img : g_StoredScenes)
            std::memcpy(img, reported.data(), SCENE_IMAGE_SIZE);
        std::memcpy(g_Scene, reported.data(), SCENE_IMAGE_SIZE);
        scene->SetFromDevice(g_Scene, 0);
        BYTE sys[PRESET_SYSTEM_BYTES] = {};
        for (const SceneFieldRange& f : SystemFieldRanges())
            put(sys, f, valueAt(f, w));
        PresetSystemFields device;
        device.byInputSource = device.byInputSourceAgain = sys[6];
        device.bySysParams0 = 150;  // switches 0 and 3: carried, whatever they hold
        device.wMasterLevel = WORD(sys[2] | (sys[3] << 8));
        device.byInputKind = sys[4];
        device.bySysParams1 = sys[5];
        std::memcpy(device.byGroup8, &sys[7], sizeof device.byGroup8);
        std::memcpy(device.bySysParams2to4, &sys[12], sizeof device.bySysParams2to4);
        device.bySysParams2to4[1] = 0xA7;
        std::memcpy(device.bySpeakerType, &sys[15], sizeof device.bySpeakerType);
        ApplyPresetSystemFields(device);
        g_bySysSpeakerType[8] = reported[size_t(out9Type)];
        g_bySysSpeakerType[9] = reported[size_t(out10Type)];
        PagesTakeTheTypeArea();
        const Bytes shownAll(&SpeakerTypeOf(g_bySpeakerType, 0), &SpeakerTypeOf(g_bySpeakerType, 0) + OUTPUT_CHANNELS);
        CPresetArchive storeAll;
        SceneImage deviceAll;
        ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, storeAll, deviceAll), 1);
        const Bytes heldAll = storeAll.Bytes();
        Bytes fileAll = heldAll;
        const std::vector<FittedValue> fittedAll = FitAllScenesFile(fileAll, deviceAll);
        EXPECT_EQ(fileAll[sysAt + 1], 150) << "switch 0 is carried as it is";
        EXPECT_EQ(fileAll[sysAt + 13], 0xA7) << "switch 3 is carried as it is";
        size_t changedAll = 0;
        for (int s = 0; s <= STORED_SCENES; ++s) {
            const size_t at = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES - size_t(STORED_SCENES + 1 - s) * SCENE_IMAGE_SIZE;
            const bool live = s == STORED_SCENES;
            changedAll += size_t(expectTold(reported.data(), heldAll.data() + at, fileAll.data() + at, fittedAll,
                                            live ? 0 : s + 1, live ? shownAll.data() : nullptr, live));
        }
        // The system settings: each field fitted to its range, then the rules between them
        // (so the input source and a speaker type may be told of twice).
        for (const SceneFieldRange& f : SystemFieldRanges()) {
            const int was = SceneFieldValue(heldAll.data() + sysAt, f), now = SceneFieldValue(fileAll.data() + sysAt, f);
            if (was == now)
                continue;
            ++changedAll;
            EXPECT_TRUE(told(fittedAll, FITTED_SYSTEM, f.nOffset, was, now, f.nOffset == 0 || f.nOffset == 6))
                << f.strWhat << " " << was << " -> " << now;
        }
        EXPECT_GE(fittedAll.size(), changedAll);
        AllScenesContent parsed;
        EXPECT_TRUE(ParseAllScenesFile(fileAll, parsed));
        CPresetArchive loadAll(fileAll);
        ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, loadAll), 1);
        CPresetArchive againAll;
        CKRV330Doc::SerializeAllScenes(*scene, againAll);
        EXPECT_EQ(FirstDifference(againAll.Bytes(), fileAll), -1)
            << "the program holds other than the all-scenes file it loaded";
    }
}

// A file with the right tag and size and a body of noise is never taken.
TEST_F(PresetFileTest, RandomBodyWithAGoodTagAndSizeIsRefused)
{
    std::mt19937 random(54);
    for (int i = 0; i < 50; ++i) {
        Bytes body(SCENE_IMAGE_SIZE);
        for (BYTE& b : body)
            b = BYTE(random());
        SceneImage out{};
        EXPECT_FALSE(ParseSceneFile(BuildSceneFile(body.data()), out)) << "body " << i;
    }
}

TEST_F(PresetFileTest, MutedMasterOutputIsStoredAndRestored)
{
    g_bySysParams[4] = 0;
    CPresetArchive store;
    CKRV330Doc::SerializeAllScenes(*scene, store);
    ASSERT_EQ(store.Bytes().size(), ALL_SCENES_FILE_SIZE);
    EXPECT_EQ(store.Bytes()[34922], 0);
    g_bySysParams[4] = 1;
    CPresetArchive load(store.Bytes());
    ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, load), 1);
    EXPECT_EQ(g_bySysParams[4], 0);
}

TEST_F(PresetFileTest, LoadedInputSourceYieldsToTheShownOneWhereTheChannelModeCannotPlayIt)
{
    struct Case {
        BYTE mode;
        BYTE fileSource;
        BYTE kept;
    };
    constexpr BYTE kShown = 1;
    const Case cases[] = {
        {0, 0, kShown}, {0, 2, kShown}, {0, 1, 1}, {0, 3, 3},
        {1, 0, kShown}, {1, 2, 2},      {1, 1, 1},
        {2, 2, kShown}, {2, 0, 0},      {2, 1, 1},
        {3, 0, 0},      {3, 2, 2},      {255, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " source " << int(c.fileSource));
        g_byInputSource = c.fileSource;
        CPresetArchive store;
        CKRV330Doc::SerializeAllScenes(*scene, store);
        g_byInputSource = 7;
        g_nShownInput = kShown;
        g_bySysGroup8[2] = c.mode;
        CPresetArchive load(store.Bytes());
        ASSERT_EQ(CKRV330Doc::SerializeAllScenes(*scene, load), 1);
        EXPECT_EQ(g_byInputSource, c.kept);
    }
}

TEST_F(PresetFileTest, MapFileWritesSlopeBeforeClassForBothFilters)
{
    for (int i = 0; i < 8; ++i)
        g_bySysSpeakerType[i] = BYTE(i + 1);
    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeMap(*scene, store), 1);
    const Bytes file = store.Bytes();
    ASSERT_EQ(file.size(), 100u);
    EXPECT_EQ(file[0], 11);
    EXPECT_EQ(Slice(file, 1, 11), Text("KRV3300_Map"));
    EXPECT_EQ(Slice(file, 12, 8), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const BYTE* r = g_MapData[i];
        const size_t o = 20 + size_t(i) * 8;
        EXPECT_EQ(Slice(file, o, 8), Bytes({r[0], r[1], r[3], r[2], r[4], r[5], r[7], r[6]}));
    }
    // Back in: the same records and types, however they were changed meanwhile.
    const Bytes records(&g_MapData[0][0], &g_MapData[0][0] + sizeof g_MapData);
    std::memset(g_MapData, 0xEE, sizeof g_MapData);
    std::memset(g_bySysSpeakerType, 0, 8);
    CPresetArchive load(file);
    ASSERT_EQ(CKRV330Doc::SerializeMap(*scene, load), 1);
    EXPECT_EQ(Bytes(&g_MapData[0][0], &g_MapData[0][0] + sizeof g_MapData), records);
    EXPECT_EQ(g_bySysSpeakerType[7], 8);
}

TEST_F(PresetFileTest, ModeFileReadsOnlyARowTheTableHas)
{
    for (int i = 0; i < 40; ++i)
        g_wModeTable[i] = WORD(1000 + i);
    g_byModeIndex = 2;
    CPresetArchive store;
    ASSERT_EQ(CKRV330Doc::SerializeModeFile(store), 1);
    Bytes file = store.Bytes();
    ASSERT_EQ(file.size(), 31u);
    EXPECT_EQ(file[0], 9);
    EXPECT_EQ(Slice(file, 1, 9), Text("Mode_File"));
    EXPECT_EQ(file[10], 2);
    EXPECT_EQ(file[11], BYTE(1020 & 0xFF));
    EXPECT_EQ(file[12], BYTE(1020 >> 8));

    for (int i = 0; i < 40; ++i)
        g_wModeTable[i] = 0;
    g_byModeIndex = 0;
    {
        CPresetArchive load(file);
        ASSERT_EQ(CKRV330Doc::SerializeModeFile(load), 1);
    }
    EXPECT_EQ(g_byModeIndex, 2);
    EXPECT_EQ(g_wModeTable[20], 1020);
    EXPECT_EQ(g_wModeTable[29], 1029);
    EXPECT_EQ(g_wModeTable[19], 0);

    // Row 4 and beyond would index past the table: refused, nothing written.
    for (BYTE bad : {BYTE(4), BYTE(200), BYTE(255)}) {
        file[10] = bad;
        const ModelState before = ModelState::Take();
        CPresetArchive load(file);
        EXPECT_EQ(CKRV330Doc::SerializeModeFile(load), 0) << int(bad);
        EXPECT_TRUE(ModelState::Take() == before);
    }

    // A mode index the table does not have is saved as row 0, so the file reads back.
    g_byModeIndex = 7;
    CPresetArchive storeBad;
    ASSERT_EQ(CKRV330Doc::SerializeModeFile(storeBad), 1);
    EXPECT_EQ(storeBad.Bytes()[10], 0);
    CPresetArchive loadBack(storeBad.Bytes());
    EXPECT_EQ(CKRV330Doc::SerializeModeFile(loadBack), 1);
    EXPECT_EQ(g_byModeIndex, 0);
}

TEST_F(PresetFileTest, FailedWriteLeavesTheOldFileAndNoPartialOne)
{
    const std::string dir = TestEnv::TempDir() + "/write-fail";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string path = dir + "/scene.ekds";
    const Bytes old(300, 0xAB);
    ASSERT_TRUE(WritePresetFile(path, old));

    SceneImage live;
    Pattern(live, 3);
    const Bytes file = BuildSceneFile(live);
    // The file system takes only 1000 bytes of any file: the write fails part-way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WritePresetFile(path, file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);

    Bytes now;
    ASSERT_TRUE(ReadPresetFile(path, now));
    EXPECT_EQ(now, old);
    // Only the old file is left in the folder.
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "')\" = scene.ekds").c_str()), 0);

    // A path that names a folder or lies in no folder is refused as well.
    EXPECT_FALSE(WritePresetFile(dir, file));
    EXPECT_FALSE(WritePresetFile(dir + "/missing/scene.ekds", file));
    // And with room again it is written whole.
    ASSERT_TRUE(WritePresetFile(path, file));
    ASSERT_TRUE(ReadPresetFile(path, now));
    EXPECT_EQ(now, file);
}

TEST_F(PresetFileTest, WriteKeepsPermissionsWritesThroughLinksAndLeavesTheMaskAlone)
{
    const std::string dir = TestEnv::TempDir() + "/write-modes";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const Bytes old(10, 0x11);
    const Bytes fresh(20, 0x22);
    const mode_t created = 0666 & ~CurrentUmask();
    auto modeOf = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? mode_t(st.st_mode & 07777) : mode_t(-1);
    };
    auto isLink = [](const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };

    struct Case {
        const char* name;
        mode_t before;            // mode of the existing file; 0: no file
        const char* linkTo;       // the path written is a link to this (relative) name; null: none
        mode_t after;             // mode of the file written
    };
    const Case cases[] = {
        {"new file", 0, nullptr, created},
        {"existing file, owner only", 0600, nullptr, 0600},
        {"existing file, group may read", 0640, nullptr, 0640},
        {"existing file, read-only for others", 0604, nullptr, 0604},
        {"link to an existing file", 0640, "target.ekds", 0640},
        {"link to a file in a folder below", 0600, "sub/target.ekds", 0600},
        {"link to a missing file", 0, "target.ekds", created},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caseDir = dir + "/case" + std::to_string(n++);
        ASSERT_EQ(::mkdir(caseDir.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((caseDir + "/sub").c_str(), 0700), 0);
        const std::string path = caseDir + "/scene.ekds";
        const std::string file = c.linkTo ? caseDir + "/" + c.linkTo : path;
        if (c.before) {
            ASSERT_TRUE(WritePresetFile(file, old));
            ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        }
        if (c.linkTo) {
            ASSERT_EQ(::symlink(c.linkTo, path.c_str()), 0);
        }
        g_nUmaskCalls = 0;
        ASSERT_TRUE(WritePresetFile(path, fresh));
        EXPECT_EQ(g_nUmaskCalls.load(), 0) << "the process mask was changed";
        EXPECT_EQ(isLink(path), c.linkTo != nullptr);
        Bytes now;
        ASSERT_TRUE(ReadPresetFile(file, now));
        EXPECT_EQ(now, fresh);
        EXPECT_EQ(modeOf(file), c.after);
        // Only the written file (and the link) are left: no temporary beside them.
        EXPECT_EQ(std::system(("test $(find '" + caseDir + "' -type f | wc -l) = 1").c_str()), 0);
    }

    // Links that go round in a circle lead to no file: refused, and nothing is made.
    const std::string loop = dir + "/loop.ekds";
    ASSERT_EQ(::symlink("loop.ekds", loop.c_str()), 0);
    EXPECT_FALSE(WritePresetFile(loop, fresh));
    EXPECT_TRUE(isLink(loop));
}
