// What the preset-file fuzz programs share: the seeds (the four files as the document writes
// them from the model's start values, then cut, lengthened, re-tagged and foreign variants of
// them) and the loaders' promise, checked on every input:
//   - a file that fails any check leaves every byte of the output as it was;
//   - a file that passes is exactly the file its content builds again. Every field is stored
//     raw at a fixed place, so a loader that takes a file can neither lose nor alter a byte.
// Then the same bytes go through the document's load, the one the program's Open runs, into
// the model (the scene object unpacks every channel from the images: the file's bytes become
// indexes and table positions there), built once and put back after every input, with its
// promise:
//   - a file the document refuses changes none of the model's images;
//   - a file it takes, saved again by the document, is a file it takes again.
#pragma once

#include "FuzzSeeds.h"

#include "CKRV330Doc.h"
#include "CKTV_Data.h"
#include "PresetFile.h"
#include "ProgramState.h"
#include "SceneImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace presetfuzz {

using Bytes = std::vector<BYTE>;

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// The four files the document writes from the model's start values.
struct DefaultFiles {
    Bytes scene, all, map, mode;
};

inline DefaultFiles MakeDefaultFiles()
{
    InitAllData();
    CKTV_Data model;
    model.PackAll();

    DefaultFiles f;
    f.scene = BuildSceneFile(g_Scene);

    auto all = std::make_unique<AllScenesContent>();
    for (int s = 0; s < STORED_SCENES; ++s)
        std::memcpy(all->stored[s], g_StoredScenes[s], SCENE_IMAGE_SIZE);
    std::memcpy(all->live, g_Scene, SCENE_IMAGE_SIZE);
    all->sys = TakePresetSystemFields();
    f.all = BuildAllScenesFile(*all);

    MapContent map;
    std::memcpy(map.bySpeakerType, g_bySysSpeakerType, sizeof map.bySpeakerType);
    model.CollectMapData();
    for (int i = 0; i < MAP_OUTPUTS; ++i)
        map.entry[i] = MapEntryFromRecord(g_MapData[i]);
    f.map = BuildMapFile(map);

    ModeContent mode;
    mode.byModeIndex = g_byModeIndex < MODE_ROWS ? g_byModeIndex : 0;
    for (int i = 0; i < MODE_ROW_VALUES; ++i)
        mode.wRow[i] = g_wModeTable[mode.byModeIndex * MODE_ROW_VALUES + i];
    f.mode = BuildModeFile(mode);
    return f;
}

// The file itself, then the variants every loader must refuse: one byte short, one byte
// long, the tag's length byte off by one, the tag's first letter in the other case, its last
// letter changed, nothing at all; then the other kinds of file whole, and the own file's tag
// on another file's body.
inline std::vector<Bytes> Variants(const Bytes& own, const DefaultFiles& all)
{
    std::vector<Bytes> out{own};
    Bytes cut(own.begin(), own.end() - 1);
    out.push_back(cut);
    Bytes longer = own;
    longer.push_back(0);
    out.push_back(longer);
    Bytes length = own;
    length[0] = BYTE(length[0] + 1);
    out.push_back(length);
    Bytes upper = own;
    upper[1] = BYTE(upper[1] ^ 0x20);
    out.push_back(upper);
    Bytes last = own;
    last[own[0]] = BYTE(last[own[0]] + 1);
    out.push_back(last);
    out.push_back(Bytes{});
    for (const Bytes* foreign : {&all.scene, &all.all, &all.map, &all.mode}) {
        if (*foreign == own)
            continue;
        out.push_back(*foreign);
        Bytes retagged(own.begin(), own.begin() + 1 + own[0]);
        retagged.insert(retagged.end(), foreign->begin() + 1 + (*foreign)[0], foreign->end());
        out.push_back(retagged);
    }
    return out;
}

inline void Fill(void* p, size_t n)
{
    BYTE* b = static_cast<BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        b[i] = BYTE(0xA5 ^ (i * 13));
}

inline bool Untouched(const void* p, size_t n)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != BYTE(0xA5 ^ (i * 13)))
            return false;
    return true;
}

// One input through one loader. The output lives on the heap at its exact size, filled with a
// known pattern, so a write past it is caught by the address checker and a write into it by
// the comparison. `taken` checks what a taken file must also hold beyond the rebuild.
template <typename Out, typename Parse, typename Build, typename Taken>
void CheckLoader(const uint8_t* data, size_t size, Parse parse, Build build, Taken taken)
{
    static_assert(std::is_trivially_copyable<Out>::value, "the output is compared byte for byte");
    const Bytes file(data, data + size);
    auto out = std::make_unique<Out>();
    Fill(out.get(), sizeof(Out));
    if (!parse(file, *out)) {
        Check(Untouched(out.get(), sizeof(Out)));
        return;
    }
    Check(build(*out) == file);
    taken(*out);
}

// The model's images: the live and stored scenes, the system block, the output map.
struct ModelImages {
    SceneImage live;
    SceneImage stored[STORED_SCENES];
    BYTE system[SYSTEM_BLOCK_SIZE];
    BYTE map[sizeof g_MapData];

    void Take()
    {
        std::memcpy(live, g_Scene, sizeof live);
        std::memcpy(stored, g_StoredScenes, sizeof stored);
        std::memcpy(system, SystemBlockBytes(), sizeof system);
        std::memcpy(map, g_MapData, sizeof map);
    }
    // Compared in place: a copy per input would cost more than most loads.
    bool AreTheModels() const
    {
        return std::memcmp(live, g_Scene, sizeof live) == 0 && std::memcmp(stored, g_StoredScenes, sizeof stored) == 0 &&
               std::memcmp(system, SystemBlockBytes(), sizeof system) == 0 &&
               std::memcmp(map, g_MapData, sizeof map) == 0;
    }
};

// The model every input meets, built once per process: the start values and the scene object
// (both cost far more than a load). After each input it is put back: every global of the model
// layer through the tests' list of it (ProgramState), the scene object from the live image it
// packed at the start (its effect block included, which a file's load takes too).
class StartModel {
public:
    // Call once, before the first input (LLVMFuzzerInitialize): what the set-up runs is then not
    // counted as an input's coverage.
    static void Build() { Instance(); }
    static StartModel& Get() { return Instance(); }

    CKTV_Data& Scene() { return *m_scene; }
    // The images as they were at the start, for the promise of a refused file.
    const ModelImages& Images() const { return *m_images; }

    // Puts everything a load, a save and a load again may have changed back to the start, and
    // checks that the result is the model a fresh build makes: the images, and the scene object
    // as the document's save sees it (its channels packed into the live image, its crossovers
    // collected into the map).
    void Reset()
    {
        ProgramState::Restore();
        Check(m_images->AreTheModels());
        // Unpacking the channels costs more than most loads (every band's curve): done only for
        // an object a load changed.
        m_scene->PackAll();
        if (std::memcmp(g_Scene, m_packed, sizeof m_packed) != 0) {
            m_scene->SetFromDevice(m_packed, 0);
            ProgramState::Restore();
            m_scene->PackAll();
        }
        Check(std::memcmp(g_Scene, m_packed, sizeof m_packed) == 0);
        m_scene->CollectMapData();
        Check(std::memcmp(g_MapData, m_map, sizeof m_map) == 0);
        ProgramState::Restore();
    }

private:
    StartModel() : m_images(std::make_unique<ModelImages>())
    {
        InitAllData();
        m_scene = std::make_unique<CKTV_Data>();
        ProgramState::Capture();
        m_images->Take();
        // Packing writes the live image and the map: the globals are put back after.
        m_scene->PackAll();
        std::memcpy(m_packed, g_Scene, sizeof m_packed);
        m_scene->CollectMapData();
        std::memcpy(m_map, g_MapData, sizeof m_map);
        ProgramState::Restore();
    }
    static StartModel& Instance()
    {
        static StartModel model;
        return model;
    }

    std::unique_ptr<ModelImages> m_images;
    std::unique_ptr<CKTV_Data> m_scene;
    SceneImage m_packed;
    BYTE m_map[sizeof g_MapData];
};

// One input through the document's load (a Serialize* of CKRV330Doc, given the scene object and
// the archive). Every input meets the same model: the one StartModel built, put back after each.
template <typename Serialize>
void CheckDocumentLoad(const uint8_t* data, size_t size, Serialize serialize)
{
    StartModel& model = StartModel::Get();
    CKTV_Data& scene = model.Scene();
    CPresetArchive file(Bytes(data, data + size));
    if (!serialize(scene, file)) {
        Check(model.Images().AreTheModels());
    } else {
        CPresetArchive saved;
        Check(serialize(scene, saved) == 1);
        CPresetArchive again(saved.Bytes());
        Check(serialize(scene, again) == 1);
    }
    model.Reset();
}

// A program's start. With ORVANE_FUZZ_WRITE_SEEDS set: the variants of one of the default
// files, then the program's own extra seeds, are written as the seeds and the program ends.
// Otherwise the model every input meets is built.
inline void Initialize(const char* prefix, Bytes DefaultFiles::*own, std::vector<Bytes> extra = {})
{
    fuzzseeds::WriteIfAsked(prefix, [&] {
        const DefaultFiles files = MakeDefaultFiles();
        std::vector<Bytes> seeds = Variants(files.*own, files);
        seeds.insert(seeds.end(), extra.begin(), extra.end());
        return seeds;
    });
    StartModel::Build();
}

}  // namespace presetfuzz
