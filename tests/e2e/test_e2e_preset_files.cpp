// The PC preset files through the view's menu items, against the emulator: a one-scene file
// saved, the program started again, the file loaded and sent to the device; the all-scenes
// file written from the device's six scenes and loaded into a fresh program; bad files of
// every kind, which give the read error and change nothing; and a save that fails, which
// leaves the scene's name and state alone. The file dialogs are answered by a hook.
#include "E2eRig.h"

#include "CFileDialog.h"
#include "CFilter.h"
#include "CKTV_OutData.h"
#include "CMusic_InData.h"
#include "EmuStartImages.h"
#include "FixedField.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "PresetFile.h"
#include "SceneCheck.h"
#include "SceneImage.h"
#include "ShellGlobals.h"
#include "ShowTimedMessage.h"
#include "SpeakerTypes.h"
#include "NonRegularFiles.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

std::string Folder(const std::string& name)
{
    const std::string dir = TestEnv::TempDir() + "/" + name;
    EXPECT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    return dir;
}

// Answers every file dialog with path (Cancel when empty) while it exists.
class FileChoice {
public:
    explicit FileChoice(std::string path) : m_path(std::move(path))
    {
        m_old = CFileDialog::SetHook([this](CFileDialog& dlg) {
            ++m_nShown;
            if (m_path.empty())
                return INT_PTR(IDCANCEL);
            dlg.SetPathName(m_path);
            return INT_PTR(IDOK);
        });
    }
    ~FileChoice() { CFileDialog::SetHook(m_old); }
    void Set(std::string path) { m_path = std::move(path); }
    int Shown() const { return m_nShown; }

private:
    std::string m_path;
    int m_nShown = 0;
    CFileDialog::Hook m_old;
};

void MenuItem(CKRV330View& view, UINT id) { view.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) { return WritePresetFile(path, bytes); }

std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::vector<BYTE> b;
    ReadPresetFile(path, b);
    return b;
}

std::vector<BYTE> OutputBlocks(const BYTE* image)
{
    const BYTE* first = image + OUTPUT_BLOCK_OFFSET;
    return std::vector<BYTE>(first, first + OUTPUT_BLOCK_SIZE * OUTPUT_CHANNELS);
}

std::vector<BYTE> MusicBlocks(const BYTE* image)
{
    const BYTE* first = image + MUSIC_BLOCK_OFFSET;
    return std::vector<BYTE>(first, first + MUSIC_BLOCK_SIZE * MUSIC_CHANNELS);
}

// Everything a file could change.
struct ModelState {
    std::vector<BYTE> live, stored, system;
    int modified;
    static ModelState Take()
    {
        CSingleLock lock(g_csComm);
        ModelState m;
        m.live.assign(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
        for (const SceneImage& s : g_StoredScenes)
            m.stored.insert(m.stored.end(), s, s + SCENE_IMAGE_SIZE);
        m.system.assign(SystemBlockBytes(), SystemBlockBytes() + SYSTEM_BLOCK_SIZE);
        m.modified = g_bSceneModified;
        return m;
    }
    bool operator==(const ModelState& o) const
    {
        return live == o.live && stored == o.stored && system == o.system && modified == o.modified;
    }
};

// What a save says of a blank device's live scene: the crossovers of its six music inputs and
// ten outputs are at 0 Hz, which the program shows and saves as off (a high-pass at 20 Hz, a
// low-pass at 20000 Hz): one line each, and nothing else.
void ExpectBlankCrossoversTold(const std::vector<ShownMessage>& shown)
{
    ASSERT_EQ(shown.size(), 1u);
    const CString& text = shown[0].text;
    EXPECT_EQ(shown[0].selector, CAPTION_PROMPT_EN);
    EXPECT_EQ(text.rfind("Saved. 32 values are beyond what the program sets; the file holds them as shown:\n", 0), 0u)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32) << text;
    for (const char* line :
         {"\nmusic input 1 high-pass frequency: 0 Hz -> 20 Hz\nmusic input 1 low-pass frequency: 0 Hz -> 20000 Hz\n",
          "\noutput 1 high-pass frequency: 0 Hz -> 20 Hz\n", "\noutput 10 low-pass frequency: 0 Hz -> 20000 Hz"})
        EXPECT_NE(text.find(line), CString::npos) << line;
}

// (data type, channel or sub-command) of each request in order, polls left out.
std::vector<std::pair<int, int>> Kinds(const std::vector<Frame>& frames)
{
    std::vector<std::pair<int, int>> out;
    for (const Frame& f : frames)
        if (f.size() > 8)
            out.push_back({f[7], f[8]});
    return out;
}

// The speaker-type names the output page's strips show, outputs 1..10.
std::vector<CString> StripTitles(LinkRig& rig)
{
    std::vector<CString> titles;
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        titles.push_back(rig.view->GetOutputPage().m_strip[out].GetTitle());
    return titles;
}

// The names of types in English ("" for a type past the table).
std::vector<CString> TypeNames(const std::vector<BYTE>& types)
{
    std::vector<CString> out;
    for (BYTE t : types)
        out.push_back(GetSpeakerTypeName(t, FALSE));
    return out;
}

}  // namespace

TEST(PresetFiles, SceneFileSavedThenLoadedAfterARestartReachesTheDevice)
{
    g_bChinese = 0;
    const std::string dir = Folder("scene-roundtrip");
    std::vector<BYTE> file;
    std::vector<BYTE> savedLive;
    {
        LinkRig rig(LinkRig::Door::Usb);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        {
            CSingleLock lock(g_csComm);
            rig.scene->GetOutData(2)->SetGain(180);
            rig.scene->GetOutData(7)->SetDelay(55);
            rig.scene->GetMusicData(3)->GetFilter(6)->SetGainIndex(150);
        }
        // The edits reach the device, and the live scene is called "Custom" from then on.
        ASSERT_TRUE(PumpUntil([&] {
            return rig.view->GetSceneNameButton().GetWindowText() == "Custom" && rig.QueuedCount() == 0;
        }));
        FileChoice choice(dir + "/Stage");  // typed without the extension
        MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
        EXPECT_EQ(choice.Shown(), 1);
        file = ReadBytes(dir + "/Stage.ekds");
        ASSERT_EQ(file.size(), SCENE_FILE_SIZE);
        {
            CSingleLock lock(g_csComm);
            savedLive.assign(file.begin() + 17, file.end());
            // The file holds the model as it was, with the speaker types the strips show, under
            // the name the scene had then; the live image keeps what the device holds.
            const std::vector<BYTE> device(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
            rig.scene->PackAll();
            PutShownSpeakerTypes(g_Scene);
            EXPECT_EQ(OutputBlocks(savedLive.data()), OutputBlocks(g_Scene));
            EXPECT_EQ(MusicBlocks(savedLive.data()), MusicBlocks(g_Scene));
            std::copy(device.begin(), device.end(), g_Scene);
        }
        EXPECT_EQ(FieldToString(savedLive.data(), SCENE_NAME_SIZE), "Custom");
        EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Stage");
        EXPECT_EQ(g_bSceneModified, 0);
        ExpectBlankCrossoversTold(rig.messages.Shown());
        // Saved again, the device still holds them so: told again.
        rig.messages.Clear();
        choice.Set(dir + "/Stage again");
        MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
        const std::vector<BYTE> again = ReadBytes(dir + "/Stage again.ekds");
        ASSERT_EQ(again.size(), SCENE_FILE_SIZE);
        EXPECT_EQ(OutputBlocks(again.data() + 17), OutputBlocks(savedLive.data()));
        EXPECT_EQ(MusicBlocks(again.data() + 17), MusicBlocks(savedLive.data()));
        ExpectBlankCrossoversTold(rig.messages.Shown());
        rig.messages.Clear();
    }

    // The program again, on a device whose live scene is something else.
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_NE(OutputBlocks(rig.emu.GetScene(0).data()), OutputBlocks(savedLive.data()));
    ASSERT_NE(MusicBlocks(rig.emu.GetScene(0).data()), MusicBlocks(savedLive.data()));
    const std::vector<BYTE> systemBefore = rig.emu.GetSystemBlock();
    rig.emu.ClearRequestLog();
    FileChoice choice(dir + "/Stage.ekds");
    MenuItem(*rig.view, ID_LOAD_SCENE_FILE);
    EXPECT_TRUE(rig.messages.Shown().empty());
    EXPECT_EQ(rig.scene->GetOutData(2)->GetGain(), 180);
    EXPECT_EQ(rig.scene->GetOutData(7)->GetDelay(), 55);
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Stage");
    ASSERT_TRUE(PumpUntil([&] { return !g_bTransferBusy && rig.QueuedCount() == 0; }));
    PumpFor(50);
    // The file's speaker types first (the type area and the state record), then one batch:
    // output muted, the name, the six music-input and ten output blocks, output back on.
    std::vector<std::pair<int, int>> expected = {{BLOCK_SYSTEM, 6}, {BLOCK_SYSTEM, 7}, {BLOCK_SYSTEM, 5}, {BLOCK_SYSTEM, 0}};
    for (int ch = 0; ch < MUSIC_CHANNELS; ++ch)
        expected.push_back({BLOCK_MUSIC, ch});
    for (int ch = 0; ch < OUTPUT_CHANNELS; ++ch)
        expected.push_back({BLOCK_OUTPUT, ch});
    expected.push_back({BLOCK_SYSTEM, 5});
    const std::vector<std::pair<int, int>> sent = Kinds(rig.RequestsWithoutPolls());
    ASSERT_GE(sent.size(), expected.size());
    const std::vector<std::pair<int, int>> head(sent.begin(), sent.begin() + long(expected.size()));
    EXPECT_EQ(head, expected);
    const std::vector<BYTE> deviceLive = rig.emu.GetScene(0);
    EXPECT_EQ(OutputBlocks(deviceLive.data()), OutputBlocks(savedLive.data()));
    EXPECT_EQ(MusicBlocks(deviceLive.data()), MusicBlocks(savedLive.data()));
    EXPECT_EQ(rig.scene->GetMusicData(3)->GetFilter(6)->GetGainIndex(), 150);
    EXPECT_EQ(FieldToString(deviceLive.data(), SCENE_NAME_SIZE), "Stage");
    EXPECT_EQ(rig.emu.GetSystemBlock()[86 + 4], systemBefore[86 + 4]) << "the master output is on again";
}

// The strips show the speaker types of the device's type area (outputs 1..8, then the state
// record's first two bytes for 9 and 10); each output's level record carries a type byte too,
// which no page shows. A one-scene file holds the types the strips show, whatever the level
// records hold, and names none of them; loaded into a device holding other types, the strips
// show the file's types and the load sends the same: the type area and the state record, and
// the level records of the output blocks.
TEST(PresetFiles, ASceneFileKeepsTheTypesTheStripsShowAndItsLoadSendsWhatTheyThenShow)
{
    g_bChinese = 0;
    const std::string dir = Folder("scene-types");
    constexpr size_t kTypeArea = 92;
    constexpr size_t kPayload = 14;
    const auto levelType = [](int out) {
        return size_t(OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7);
    };
    using Types = std::vector<BYTE>;
    const Types shown = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
    const Types records = {5, 11, 24, 0, 14, 17, 13, 16, 19, 25};  // output 10's past the last type
    const Types other = {6, 12, 13, 16, 21, 24, 0, 0, 20, 19};
    const auto deviceHolds = [&](LinkRig& rig, const Types& types, const Types& levelTypes) {
        std::vector<BYTE> system = rig.emu.GetSystemBlock();
        std::copy(types.begin(), types.end(), system.begin() + long(kTypeArea));
        ASSERT_TRUE(rig.emu.SetSystemBlock(system));
        std::vector<BYTE> live = rig.emu.GetScene(0);
        for (int out = 0; out < OUTPUT_CHANNELS; ++out)
            live[levelType(out)] = levelTypes[size_t(out)];
        ASSERT_TRUE(rig.emu.SetScene(0, live));
    };
    {
        LinkRig rig(LinkRig::Door::Usb);
        deviceHolds(rig, shown, records);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        ASSERT_EQ(StripTitles(rig), TypeNames(shown));
        FileChoice choice(dir + "/Types");
        MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
        const std::vector<BYTE> file = ReadBytes(dir + "/Types.ekds");
        ASSERT_EQ(file.size(), SCENE_FILE_SIZE);
        for (int out = 0; out < OUTPUT_CHANNELS; ++out)
            EXPECT_EQ(file[17 + levelType(out)], shown[size_t(out)]) << "output " << out + 1;
        for (const ShownMessage& m : rig.messages.Shown())
            EXPECT_EQ(m.text.find("speaker type"), CString::npos) << m.text;
        rig.messages.Clear();
    }

    LinkRig rig(LinkRig::Door::Usb);
    deviceHolds(rig, other, other);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    ASSERT_EQ(StripTitles(rig), TypeNames(other));
    rig.emu.ClearRequestLog();
    FileChoice choice(dir + "/Types.ekds");
    MenuItem(*rig.view, ID_LOAD_SCENE_FILE);
    EXPECT_TRUE(rig.messages.Shown().empty());
    ASSERT_TRUE(PumpUntil([&] { return !g_bTransferBusy && rig.QueuedCount() == 0; }));
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(StripTitles(rig), TypeNames(shown));
    // What went out: the type area (item 6), the state record (item 7) and the output blocks.
    int typeItems = 0, stateItems = 0, blocks = 0;
    for (const Frame& f : rig.RequestsWithoutPolls()) {
        if (f.size() <= kPayload + 8 || f[4] != 0xA1)
            continue;
        if (f[7] == BLOCK_SYSTEM && f[8] == 6) {
            ++typeItems;
            EXPECT_EQ(Types(f.begin() + long(kPayload), f.begin() + long(kPayload) + 8), Types(shown.begin(), shown.begin() + 8));
        } else if (f[7] == BLOCK_SYSTEM && f[8] == 7) {
            ++stateItems;
            EXPECT_EQ(Types(f.begin() + long(kPayload), f.begin() + long(kPayload) + 2), Types(shown.begin() + 8, shown.end()));
        } else if (f[7] == BLOCK_OUTPUT && f[8] < OUTPUT_CHANNELS && f.size() > kPayload + OUTPUT_BLOCK_SIZE) {
            ++blocks;
            EXPECT_EQ(f[kPayload + OUT_REC_LEVEL * RECORD_SIZE + 7], shown[f[8]]) << "output " << f[8] + 1;
        }
    }
    EXPECT_EQ(typeItems, 1);
    EXPECT_EQ(stateItems, 1);
    EXPECT_EQ(blocks, OUTPUT_CHANNELS);
    const std::vector<BYTE> system = rig.emu.GetSystemBlock();
    EXPECT_EQ(Types(system.begin() + long(kTypeArea), system.begin() + long(kTypeArea) + 10), shown);
    const std::vector<BYTE> live = rig.emu.GetScene(0);
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        EXPECT_EQ(live[levelType(out)], shown[size_t(out)]) << "output " << out + 1;
}

// Speaker types as a device may hold them: past the table (their strips show no name), the
// subwoofer on outputs 9 and 10, output 9 with output 1's type. The connect's read writes no
// speaker type to the device (sub-commands 6 and 7). Both files hold what the strips show, none
// for a type past the table, and the save names only those; each file loaded into a device
// holding other types gives every output the type it showed (none where it showed no name),
// on the strips and on the device.
TEST(PresetFiles, EveryTypeAStripShowsSurvivesBothFilesAndTheReadWritesNoType)
{
    g_bChinese = 0;
    const std::string dir = Folder("device-types");
    constexpr size_t kTypeArea = 92;
    constexpr size_t kSysTypes = 15;
    using Types = std::vector<BYTE>;
    const auto levelType = [](int out) {
        return size_t(OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7);
    };
    const auto deviceHolds = [&](CDeviceEmulator& emu, const Types& types) {
        std::vector<BYTE> system = emu.GetSystemBlock();
        std::copy(types.begin(), types.end(), system.begin() + long(kTypeArea));
        ASSERT_TRUE(emu.SetSystemBlock(system));
    };
    const auto deviceTypes = [&](CDeviceEmulator& emu) {
        const std::vector<BYTE> system = emu.GetSystemBlock();
        return Types(system.begin() + long(kTypeArea), system.begin() + long(kTypeArea) + OUTPUT_CHANNELS);
    };
    const auto typeWrites = [](LinkRig& rig) {
        int n = 0;
        for (const Frame& f : rig.RequestsWithoutPolls())
            n += f.size() > 8 && f[4] == 0xA1 && f[7] == BLOCK_SYSTEM && (f[8] == 6 || f[8] == 7);
        return n;
    };
    const auto typeLines = [](const std::vector<ShownMessage>& shown) {
        int n = 0;
        for (const ShownMessage& m : shown)
            for (size_t at = m.text.find("speaker type"); at != CString::npos; at = m.text.find("speaker type", at + 1))
                ++n;
        return n;
    };
    const Types other = {6, 12, 13, 16, 21, 20, 0, 0, 19, 0};
    const struct {
        const char* name;
        Types device;
        Types saved;
    } cases[] = {
        {"outputs 1 and 4 past the table", {25, 7, 2, 200, 3, 9, 15, 18, 22, 23}, {0, 7, 2, 0, 3, 9, 15, 18, 22, 23}},
        {"outputs 1 and 4 one type past the table", {200, 7, 2, 200, 3, 9, 15, 18, 22, 23}, {0, 7, 2, 0, 3, 9, 15, 18, 22, 23}},
        {"the subwoofer on outputs 9 and 10", {1, 7, 2, 8, 3, 9, 15, 18, 24, 24}, {1, 7, 2, 8, 3, 9, 15, 18, 24, 24}},
        {"past the table and the subwoofer twice", {25, 7, 2, 200, 3, 9, 15, 18, 24, 24}, {0, 7, 2, 0, 3, 9, 15, 18, 24, 24}},
        {"output 9 with output 1's type", {22, 7, 2, 8, 3, 9, 15, 18, 22, 23}, {22, 7, 2, 8, 3, 9, 15, 18, 22, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(LinkRig::Door::Usb);
        deviceHolds(rig.emu, c.device);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_EQ(typeWrites(rig), 0) << "the read wrote a speaker type";
        EXPECT_EQ(deviceTypes(rig.emu), c.device);
        const std::vector<CString> shown = StripTitles(rig);
        ASSERT_EQ(shown, TypeNames(c.device));
        int pastTheTable = 0;
        for (BYTE t : c.device)
            pastTheTable += t > SPEAKER_TYPE_MAX;

        FileChoice choice(dir + "/scene");
        MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
        const std::vector<BYTE> scene = ReadBytes(dir + "/scene.ekds");
        ASSERT_EQ(scene.size(), SCENE_FILE_SIZE);
        for (int out = 0; out < OUTPUT_CHANNELS; ++out)
            EXPECT_EQ(scene[17 + levelType(out)], c.saved[size_t(out)]) << "one-scene file, output " << out + 1;
        EXPECT_EQ(typeLines(rig.messages.Shown()), pastTheTable);
        rig.messages.Clear();

        std::remove((dir + "/all.ekda").c_str());
        choice.Set(dir + "/all");
        MenuItem(*rig.view, ID_SAVE_ALL_SCENES_FILE);
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(dir + "/all.ekda").size() == ALL_SCENES_FILE_SIZE && !g_bTransferBusy; }));
        const std::vector<BYTE> all = ReadBytes(dir + "/all.ekda");
        const size_t sys = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES, live = sys - SCENE_IMAGE_SIZE;
        for (int out = 0; out < OUTPUT_CHANNELS; ++out) {
            EXPECT_EQ(all[live + levelType(out)], c.saved[size_t(out)]) << "all-scenes file, output " << out + 1;
            if (out < 8) {
                EXPECT_EQ(all[sys + kSysTypes + size_t(out)], c.saved[size_t(out)]) << "all-scenes file, output " << out + 1;
            }
        }
        EXPECT_EQ(typeLines(rig.messages.Shown()), pastTheTable);
        rig.messages.Clear();

        for (const auto& [menu, path] : {std::pair<UINT, std::string>{ID_LOAD_SCENE_FILE, dir + "/scene.ekds"},
                                         std::pair<UINT, std::string>{ID_LOAD_ALL_SCENES_FILE, dir + "/all.ekda"}}) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(rig.WaitSettled());
            deviceHolds(rig.emu, other);
            choice.Set(path);
            MenuItem(*rig.view, menu);
            EXPECT_TRUE(rig.messages.Shown().empty());
            ASSERT_TRUE(PumpUntil([&] { return !g_bTransferBusy && rig.QueuedCount() == 0; }));
            ASSERT_TRUE(rig.WaitSettled());
            const std::vector<CString> after = StripTitles(rig);
            EXPECT_EQ(after, TypeNames(c.saved));
            for (int out = 0; out < OUTPUT_CHANNELS; ++out)
                if (!shown[size_t(out)].empty()) {
                    EXPECT_EQ(after[size_t(out)], shown[size_t(out)]) << "output " << out + 1 << " changed the type it showed";
                }
            EXPECT_EQ(deviceTypes(rig.emu), c.saved);
            rig.messages.Clear();
        }
    }
}

TEST(PresetFiles, BadFilesGiveTheReadErrorAndChangeNothing)
{
    g_bChinese = 0;
    const std::string dir = Folder("bad-files");
    std::vector<BYTE> scene(SCENE_IMAGE_SIZE);
    for (size_t i = 0; i < scene.size(); ++i)
        scene[i] = BYTE(i * 13);
    const std::vector<BYTE> good = BuildSceneFile(scene.data());
    AllScenesContent all{};
    const std::vector<BYTE> goodAll = BuildAllScenesFile(all);

    struct Case {
        const char* name;
        UINT item;
        std::vector<BYTE> bytes;  // ignored for the cases that offer a special file
        std::string special;      // a file that is not a regular one, offered as it is
        const char* error;
    };
    // The named pipe has no writer: a loader that opened it the ordinary way would wait for ever.
    const std::vector<specialfiles::Special> specials = specialfiles::MakeSpecials(dir, "special");
    ASSERT_EQ(specials.size(), 4u);
    const std::string fifo = specials[0].path;
    std::vector<BYTE> wrongTag = good;
    wrongTag[1 + 7] = '4';  // "KRV3304_File_2.0"
    std::vector<BYTE> lowerTag = goodAll;
    lowerTag[1] = 'k';
    std::vector<BYTE> longerTag = good;
    longerTag[0] = 17;
    // Right tag and size, values no field can hold: one band gain, a body of noise, one
    // bandwidth in a stored scene.
    EmuSceneImage factory{};
    FillFactoryScene(factory);
    factory[OUTPUT_BLOCK_OFFSET + 3 * 8 + 2] = BYTE(801 & 0xFF);
    factory[OUTPUT_BLOCK_OFFSET + 3 * 8 + 3] = BYTE(801 >> 8);
    const std::vector<BYTE> oneBadGain = BuildSceneFile(factory.data());
    std::mt19937 random(54);
    std::vector<BYTE> noise(SCENE_IMAGE_SIZE);
    for (BYTE& b : noise)
        b = BYTE(random());
    const std::vector<BYTE> noiseBody = BuildSceneFile(noise.data());
    std::vector<BYTE> badStoredWidth = goodAll;
    badStoredWidth[20 + 2 * SCENE_IMAGE_SIZE + OUTPUT_BLOCK_OFFSET + 4] = BYTE(296 & 0xFF);
    badStoredWidth[20 + 2 * SCENE_IMAGE_SIZE + OUTPUT_BLOCK_OFFSET + 5] = BYTE(296 >> 8);
    // The system settings after the images, as a file with one of them out of range holds them.
    const size_t sysAt = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES;
    std::vector<BYTE> masterTop = goodAll;
    masterTop[sysAt + 2] = 0xFF, masterTop[sysAt + 3] = 0xFF;
    std::vector<BYTE> secondSource7 = goodAll;
    secondSource7[sysAt + 8] = 7;
    std::vector<BYTE> out1Type200 = goodAll;
    out1Type200[sysAt + 15] = 200;
    const char* sceneError = "Read presets file  error!";
    const char* allError = "Read all presets file error!";
    std::vector<Case> cases = {
        {"one wrong tag character", ID_LOAD_SCENE_FILE, wrongTag, "", sceneError},
        {"tag in other case", ID_LOAD_ALL_SCENES_FILE, lowerTag, "", allError},
        {"length byte one too long", ID_LOAD_SCENE_FILE, longerTag, "", sceneError},
        {"one band gain out of range", ID_LOAD_SCENE_FILE, oneBadGain, "", sceneError},
        {"a body of noise", ID_LOAD_SCENE_FILE, noiseBody, "", sceneError},
        {"a stored scene's bandwidth out of range", ID_LOAD_ALL_SCENES_FILE, badStoredWidth, "", allError},
        {"master level 65535", ID_LOAD_ALL_SCENES_FILE, masterTop, "", allError},
        {"second source 7", ID_LOAD_ALL_SCENES_FILE, secondSource7, "", allError},
        {"output 1 speaker type 200", ID_LOAD_ALL_SCENES_FILE, out1Type200, "", allError},
        {"one-scene file offered as all scenes", ID_LOAD_ALL_SCENES_FILE, good, "", allError},
        {"all-scenes file offered as one scene", ID_LOAD_SCENE_FILE, goodAll, "", sceneError},
        {"cut in the middle", ID_LOAD_SCENE_FILE, std::vector<BYTE>(good.begin(), good.begin() + 2500), "",
         sceneError},
        {"all scenes cut in the last field", ID_LOAD_ALL_SCENES_FILE,
         std::vector<BYTE>(goodAll.begin(), goodAll.end() - 1), "", allError},
        {"one byte too many", ID_LOAD_SCENE_FILE, [&] { auto b = good; b.push_back(0); return b; }(), "",
         sceneError},
        {"empty", ID_LOAD_SCENE_FILE, {}, "", sceneError},
        {"empty, all scenes", ID_LOAD_ALL_SCENES_FILE, {}, "", allError},
        {"a folder", ID_LOAD_SCENE_FILE, {}, specials[2].path, sceneError},
        {"a folder, all scenes", ID_LOAD_ALL_SCENES_FILE, {}, specials[2].path, allError},
    };
    // Item 0: the output-map file, which no menu item reads.
    for (const specialfiles::Special& sp : specials) {
        if (sp.path != specials[2].path) {
            cases.push_back({sp.kind, ID_LOAD_SCENE_FILE, {}, sp.path, sceneError});
            cases.push_back({sp.kind, ID_LOAD_ALL_SCENES_FILE, {}, sp.path, allError});
        }
        cases.push_back({sp.kind, 0, {}, sp.path, "Read output map error!"});
    }

    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    // A changed scene (its name goes to "Custom" on the device), settled before the first case.
    // The comm worker reads the flag, so it is set under the model's lock as an edit sets it.
    {
        CModelEdit edit;
        g_bSceneModified = 1;
    }
    ASSERT_TRUE(PumpUntil([&] {
        return rig.view->GetSceneNameButton().GetWindowText() == "Custom";
    }));
    ASSERT_TRUE(rig.WaitSettled());
    const CString shownName = rig.view->GetSceneNameButton().GetWindowText();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.special;
        if (path.empty()) {
            path = dir + "/case" + std::to_string(n++) + (c.item == ID_LOAD_SCENE_FILE ? ".ekds" : ".ekda");
            ASSERT_TRUE(WriteBytes(path, c.bytes));
        }
        const ModelState before = ModelState::Take();
        const size_t sentBefore = rig.RequestsWithoutPolls().size();
        rig.messages.Clear();
        FileChoice choice(path);
        {
            specialfiles::WaitGuard guard(fifo);
            if (c.item)
                MenuItem(*rig.view, c.item);
            else
                rig.view->ReadOutputMapFile();
            EXPECT_FALSE(guard.Hung()) << "the window waited on the file";
        }
        EXPECT_EQ(rig.messages.Shown(), std::vector<ShownMessage>({{c.error, -3}}));
        EXPECT_TRUE(ModelState::Take() == before) << "the model changed";
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_EQ(rig.RequestsWithoutPolls().size(), sentBefore) << "something was sent";
        EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), shownName);
        // The lock is free again: another thread can take it.
        bool taken = false;
        std::thread other([&] {
            // The worker takes it for a moment at a time; the limit only ends a broken run.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
            while (!taken && std::chrono::steady_clock::now() < until) {
                taken = g_csComm.TryLock();
                if (taken)
                    g_csComm.Unlock();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        other.join();
        EXPECT_TRUE(taken);
    }
}

TEST(PresetFiles, FailedSaveShowsTheErrorAndKeepsTheNameAndState)
{
    const std::string dir = Folder("save-fail");
    LinkRig rig(LinkRig::Door::Usb);
    g_bChinese = 1;
    rig.hid->Unplug();
    rig.Start();
    PumpFor(30);
    rig.view->SetSceneNameFromTitle("Before");
    g_bSceneModified = 1;
    rig.messages.Clear();
    // The chosen file is a folder: it cannot be replaced by a file.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/taken.ekds'").c_str()), 0);
    FileChoice choice(dir + "/taken.ekds");
    MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
    EXPECT_EQ(rig.messages.Shown(), std::vector<ShownMessage>({{"保存场景文件错误!", -2}}));
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Before");
    EXPECT_EQ(g_bSceneModified, 1);
    // Cancel writes nothing and says nothing.
    rig.messages.Clear();
    choice.Set("");
    MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
    EXPECT_TRUE(rig.messages.Shown().empty());
    // Capitals: the extension differs from "ekds", so it is added.
    choice.Set(dir + "/Upper.EKDS");
    MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
    EXPECT_EQ(ReadBytes(dir + "/Upper.EKDS.ekds").size(), SCENE_FILE_SIZE);
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Upper.EKDS");
}

TEST(PresetFiles, AllScenesFileIsWrittenFromTheDeviceAndLoadedIntoAFreshProgram)
{
    g_bChinese = 0;
    const std::string dir = Folder("all-scenes");
    std::vector<BYTE> stored[STORED_SCENES];
    {
        LinkRig rig(LinkRig::Door::Usb);
        for (int s = 1; s <= STORED_SCENES; ++s) {
            // Every band of every output and music input at a frequency of its own (a value a
            // band can hold: a file with any other is refused).
            std::vector<BYTE> img = rig.emu.GetScene(s);
            const auto mark = [&img, s](int block, int c) {
                for (int band = 0; band < 31; ++band) {
                    const int hz = 100 + s * 1000 + c * 40 + band;
                    img[size_t(block + band * 8)] = BYTE(hz & 0xFF);
                    img[size_t(block + band * 8 + 1)] = BYTE(hz >> 8);
                }
            };
            for (int c = 0; c < OUTPUT_CHANNELS; ++c)
                mark(OUTPUT_BLOCK_OFFSET + c * OUTPUT_BLOCK_SIZE, c);
            for (int c = 0; c < MUSIC_CHANNELS; ++c)
                mark(MUSIC_BLOCK_OFFSET + c * MUSIC_BLOCK_SIZE, c + OUTPUT_CHANNELS);
            rig.emu.SetScene(s, img);
            stored[s - 1] = img;
        }
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        // Cancelling the choice queues nothing.
        {
            const size_t sentBefore = rig.RequestsWithoutPolls().size();
            FileChoice none("");
            MenuItem(*rig.view, ID_SAVE_ALL_SCENES_FILE);
            EXPECT_EQ(none.Shown(), 1);
            PumpFor(50);
            EXPECT_EQ(rig.RequestsWithoutPolls().size(), sentBefore);
        }
        FileChoice choice(dir + "/everything");
        MenuItem(*rig.view, ID_SAVE_ALL_SCENES_FILE);
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(dir + "/everything.ekda").size() == ALL_SCENES_FILE_SIZE; }));
        EXPECT_TRUE(PumpUntil([&] { return !g_bTransferBusy; }));
        const std::vector<BYTE> file = ReadBytes(dir + "/everything.ekda");
        for (int s = 0; s < STORED_SCENES; ++s)
        {
            EXPECT_EQ(OutputBlocks(file.data() + 20 + s * SCENE_IMAGE_SIZE), OutputBlocks(stored[s].data()))
                << "stored scene " << s + 1;
            EXPECT_EQ(MusicBlocks(file.data() + 20 + s * SCENE_IMAGE_SIZE), MusicBlocks(stored[s].data()))
                << "stored scene " << s + 1;
        }
        ExpectBlankCrossoversTold(rig.messages.Shown());
    }
    // A fresh program on a device whose stored scenes are the emulator's defaults.
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_NE(OutputBlocks(rig.emu.GetScene(3).data()), OutputBlocks(stored[2].data()));
    ASSERT_NE(MusicBlocks(rig.emu.GetScene(3).data()), MusicBlocks(stored[2].data()));
    FileChoice choice(dir + "/everything.ekda");
    MenuItem(*rig.view, ID_LOAD_ALL_SCENES_FILE);
    EXPECT_TRUE(rig.messages.Shown().empty());
    ASSERT_TRUE(PumpUntil([&] { return !g_bTransferBusy && rig.QueuedCount() == 0; }));
    for (int s = 1; s <= STORED_SCENES; ++s) {
        EXPECT_EQ(OutputBlocks(rig.emu.GetScene(s).data()), OutputBlocks(stored[s - 1].data())) << "scene " << s;
        EXPECT_EQ(MusicBlocks(rig.emu.GetScene(s).data()), MusicBlocks(stored[s - 1].data())) << "scene " << s;
    }
}

// A device that holds a value no field of the program sets (output 1's first mix level at 150)
// and a system byte the program only carries (byte 86 at 150): both files saved from it load
// back, and their bytes reach the device. The save says which value the file holds as the
// pages show it, in the program's language; the carried byte goes as it is.
TEST(PresetFiles, FilesSavedFromADeviceHoldingValuesNoFieldSetsLoadBack)
{
    g_bChinese = 0;
    const std::string dir = Folder("device-values");
    constexpr size_t kMix = OUTPUT_BLOCK_OFFSET + OUT_REC_MIX_A * RECORD_SIZE;  // output 1, input 1
    constexpr size_t kSwitch0 = 86;
    LinkRig rig(LinkRig::Door::Usb);
    const auto deviceHolds = [&](BYTE mix, BYTE switch0) {
        std::vector<BYTE> live = rig.emu.GetScene(0);
        live[kMix] = mix;
        // Crossovers a program can hold (a blank device's are at 0 Hz, which a save names too).
        const auto audible = [&](size_t record) {
            live[record] = BYTE(20), live[record + 1] = 0;
            live[record + 4] = BYTE(20000 & 0xFF), live[record + 5] = BYTE(20000 >> 8);
        };
        for (int c = 0; c < MUSIC_CHANNELS; ++c)
            audible(size_t(MUSIC_BLOCK_OFFSET + c * MUSIC_BLOCK_SIZE + 32 * RECORD_SIZE));
        for (int c = 0; c < OUTPUT_CHANNELS; ++c)
            audible(size_t(OUTPUT_BLOCK_OFFSET + c * OUTPUT_BLOCK_SIZE + OUT_REC_FILTERS * RECORD_SIZE));
        rig.emu.SetScene(0, live);
        std::vector<BYTE> system = rig.emu.GetSystemBlock();
        system[kSwitch0] = switch0;
        rig.emu.SetSystemBlock(system);
    };
    deviceHolds(150, 150);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    const CString told =
        "Saved. 1 value is beyond what the program sets; the file holds it as shown:\noutput 1 mix level LINE 1: 150 -> 100";

    FileChoice choice(dir + "/Stage");
    MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
    const std::vector<BYTE> scene = ReadBytes(dir + "/Stage.ekds");
    ASSERT_EQ(scene.size(), SCENE_FILE_SIZE);
    EXPECT_EQ(scene[17 + kMix], 100);
    EXPECT_EQ(rig.messages.Shown(), std::vector<ShownMessage>({{told, CAPTION_PROMPT_EN}}));
    rig.messages.Clear();

    // The same in Chinese, field names included.
    g_bChinese = 1;
    choice.Set(dir + "/Stage cn");
    MenuItem(*rig.view, ID_SAVE_SCENE_FILE);
    g_bChinese = 0;
    EXPECT_EQ(ReadBytes(dir + "/Stage cn.ekds")[17 + kMix], 100);
    EXPECT_EQ(rig.messages.Shown(),
              std::vector<ShownMessage>(
                  {{"已保存。有 1 个值超出本程序可设置的范围, 文件中保存为页面显示的值:\n输出1 混音 线路 1: 150 -> 100",
                    CAPTION_PROMPT_CN}}));
    rig.messages.Clear();

    choice.Set(dir + "/everything");
    MenuItem(*rig.view, ID_SAVE_ALL_SCENES_FILE);
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(dir + "/everything.ekda").size() == ALL_SCENES_FILE_SIZE; }));
    ASSERT_TRUE(PumpUntil([&] { return !g_bTransferBusy && !rig.messages.Shown().empty(); }));
    const std::vector<BYTE> all = ReadBytes(dir + "/everything.ekda");
    EXPECT_EQ(all[ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES + 1], 150) << "the carried byte as the device holds it";
    EXPECT_EQ(all[ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES - SCENE_IMAGE_SIZE + kMix], 100);
    EXPECT_EQ(rig.messages.Shown(), std::vector<ShownMessage>({{told, CAPTION_PROMPT_EN}}));
    rig.messages.Clear();

    // The device changed meanwhile: each file's load brings back what the file holds.
    ASSERT_TRUE(rig.WaitSettled());
    const auto load = [&](UINT menu, const std::string& path) {
        deviceHolds(30, 7);
        choice.Set(path);
        MenuItem(*rig.view, menu);
        ASSERT_TRUE(PumpUntil([&] { return !g_bTransferBusy && rig.QueuedCount() == 0; }));
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_TRUE(rig.messages.Shown().empty()) << path;
        EXPECT_EQ(rig.emu.GetScene(0)[kMix], 100) << path;
    };
    load(ID_LOAD_ALL_SCENES_FILE, dir + "/everything.ekda");
    EXPECT_EQ(rig.emu.GetSystemBlock()[kSwitch0], 150);
    load(ID_LOAD_SCENE_FILE, dir + "/Stage.ekds");
}
