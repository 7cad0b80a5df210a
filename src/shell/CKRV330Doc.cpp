// The document's preset files: no window is needed here (the fuzz programs build this file
// without the window layers); the document's window side is in CKRV330DocView.cpp.
#include "CKRV330Doc.h"

#include "CEffect_Data.h"
#include "CKTV_OutData.h"
#include "Globals.h"
#include "PresetFile.h"
#include "SceneImage.h"
#include "SpeakerTypes.h"

#include <cstring>
#include <memory>

namespace {

// The live image a file brought into the model. Its effect block is the user's as much as the
// channels are: a device read takes it only for scenes 0 and 6 and no read fetches it, so it is
// taken here too, or a save after the load would write the effect held before over the file's.
void TakeFileScene(CKTV_Data& scene)
{
    scene.SetFromDevice(g_Scene, -1);
    scene.GetEffectData()->LoadFromDevice(g_Scene + EFFECT_BLOCK_OFFSET);
    // The crossovers' drag rule follows the types, as when a device's types arrive.
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        if (CKTV_OutData* o = scene.GetOutData(out))
            o->SetSpeakerTypeKeepFilters(o->GetSpeakerType());
}

// The pages take the device's type area, as when a device's types arrive: the channel types
// they show, and the type states rebuilt from them (a file's load leaves no type on two of
// outputs 1..8).
void TakeTypeArea()
{
    ResetSpeakerTypes();
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        SpeakerTypeOf(g_bySpeakerType, out) = g_bySysSpeakerType[out];
    ApplyChannelSpeakerTypes();
}

// The model packed into the live image and copied into live; the image is put back as it was
// and, when pDevice is given, copied there too (the caller holds g_csComm).
void PackLiveScene(CKTV_Data& scene, BYTE* live, BYTE* pDevice)
{
    SceneImage device;
    std::memcpy(device, g_Scene, SCENE_IMAGE_SIZE);
    scene.PackAll();
    std::memcpy(live, g_Scene, SCENE_IMAGE_SIZE);
    std::memcpy(g_Scene, device, SCENE_IMAGE_SIZE);
    if (pDevice)
        std::memcpy(pDevice, device, SCENE_IMAGE_SIZE);
}

}  // namespace

BYTE CKRV330Doc::FixInputSource(BYTE s, BYTE m, BYTE shown)
{
    switch (m) {
    case 0: return s == 0 || s == 2 ? shown : s;
    case 1: return s == 0 ? shown : s;
    case 2: return s == 2 ? shown : s;
    default: return s;
    }
}

int CKRV330Doc::SerializeScene(CKTV_Data& scene, CPresetArchive& ar, BYTE* pDeviceLive)
{
    if (ar.IsStoring()) {
        SceneImage live;
        {
            CSingleLock lock(g_csComm);
            PackLiveScene(scene, live, pDeviceLive);
            PutShownSpeakerTypes(live);
        }
        const std::vector<BYTE> file = BuildSceneFile(live);
        ar.WriteBytes(file.data(), file.size());
        return 1;
    }
    SceneImage live;
    if (!ParseSceneFile(ar.Bytes(), live))
        return 0;
    CSingleLock lock(g_csComm);
    std::memcpy(g_Scene, live, SCENE_IMAGE_SIZE);
    TakeSpeakerTypes(g_Scene, 0);
    TakeTypeArea();
    TakeFileScene(scene);
    return 1;
}

int CKRV330Doc::SerializeAllScenes(CKTV_Data& scene, CPresetArchive& ar, BYTE* pDeviceLive)
{
    auto content = std::make_unique<AllScenesContent>();
    if (ar.IsStoring()) {
        {
            CSingleLock lock(g_csComm);
            for (int s = 0; s < STORED_SCENES; ++s)
                std::memcpy(content->stored[s], g_StoredScenes[s], SCENE_IMAGE_SIZE);
            PackLiveScene(scene, content->live, pDeviceLive);
            content->sys = TakePresetSystemFields();
            PutShownSpeakerTypes(content->live);
        }
        const std::vector<BYTE> file = BuildAllScenesFile(*content);
        ar.WriteBytes(file.data(), file.size());
        return 1;
    }
    if (!ParseAllScenesFile(ar.Bytes(), *content))
        return 0;
    CSingleLock lock(g_csComm);
    // The source the input page showed before the load, for the fix-up.
    const BYTE shown = BYTE(g_nShownInput);
    for (int s = 0; s < STORED_SCENES; ++s)
        std::memcpy(g_StoredScenes[s], content->stored[s], SCENE_IMAGE_SIZE);
    std::memcpy(g_Scene, content->live, SCENE_IMAGE_SIZE);
    ApplyPresetSystemFields(content->sys);
    // Outputs 1..8 from the system settings, 9 and 10 from the live image; the level records,
    // which the load sends, then carry the same (a file may hold others there).
    TakeSpeakerTypes(g_Scene, SPEAKER_RULE_CHANNELS);
    TakeTypeArea();
    PutShownSpeakerTypes(g_Scene);
    TakeFileScene(scene);
    StoreInputSource(FixInputSource(g_byInputSource, g_bySysGroup8[2], shown));
    return 1;
}

int CKRV330Doc::SerializeMap(CKTV_Data& scene, CPresetArchive& ar)
{
    if (ar.IsStoring()) {
        MapContent content;
        {
            CSingleLock lock(g_csComm);
            std::memcpy(content.bySpeakerType, g_bySysSpeakerType, sizeof content.bySpeakerType);
            scene.CollectMapData();
            for (int i = 0; i < MAP_OUTPUTS; ++i)
                content.entry[i] = MapEntryFromRecord(g_MapData[i]);
        }
        const std::vector<BYTE> file = BuildMapFile(content);
        ar.WriteBytes(file.data(), file.size());
        return 1;
    }
    MapContent content;
    if (!ParseMapFile(ar.Bytes(), content))
        return 0;
    CSingleLock lock(g_csComm);
    std::memcpy(g_bySysSpeakerType, content.bySpeakerType, sizeof content.bySpeakerType);
    for (int i = 0; i < MAP_OUTPUTS; ++i) {
        const MapEntry& e = content.entry[i];
        BYTE* r = g_MapData[i];
        r[0] = BYTE(e.wHighFreq & 0xFF);
        r[1] = BYTE(e.wHighFreq >> 8);
        r[2] = e.byHighClass;
        r[3] = e.byHighSlope;
        r[4] = BYTE(e.wLowFreq & 0xFF);
        r[5] = BYTE(e.wLowFreq >> 8);
        r[6] = e.byLowClass;
        r[7] = e.byLowSlope;
    }
    return 1;
}

int CKRV330Doc::SerializeModeFile(CPresetArchive& ar)
{
    if (ar.IsStoring()) {
        ModeContent content;
        {
            CSingleLock lock(g_csComm);
            // An index the table does not have stores row 0 as row 0 rather than reading past
            // the table, so the file written can be read back.
            const int row = g_byModeIndex < MODE_ROWS ? g_byModeIndex : 0;
            content.byModeIndex = BYTE(row);
            for (int i = 0; i < MODE_ROW_VALUES; ++i)
                content.wRow[i] = g_wModeTable[row * MODE_ROW_VALUES + i];
        }
        const std::vector<BYTE> file = BuildModeFile(content);
        ar.WriteBytes(file.data(), file.size());
        return 1;
    }
    ModeContent content;
    if (!ParseModeFile(ar.Bytes(), content))
        return 0;
    CSingleLock lock(g_csComm);
    g_byModeIndex = content.byModeIndex;
    for (int i = 0; i < MODE_ROW_VALUES; ++i)
        g_wModeTable[content.byModeIndex * MODE_ROW_VALUES + i] = content.wRow[i];
    return 1;
}
