// Fuzzes the output-map file loader and the document's load into the model
// behind it: any bytes as a file the user opens. Seeds: the file the
// document writes from the model's start values, cut, lengthened, re-tagged and foreign ones.
#include "PresetFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    presetfuzz::Initialize("map", &presetfuzz::DefaultFiles::map);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    presetfuzz::CheckLoader<MapContent>(data, size, ParseMapFile, BuildMapFile, [](const MapContent&) {});
    presetfuzz::CheckDocumentLoad(data, size, [](CKTV_Data& scene, CPresetArchive& ar) { return CKRV330Doc::SerializeMap(scene, ar); });
    return 0;
}
