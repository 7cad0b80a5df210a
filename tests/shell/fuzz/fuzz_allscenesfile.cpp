// Fuzzes the all-scenes file loader and the document's load into the model
// behind it: any bytes as a file the user opens. Seeds: the file the
// document writes from the model's start values, cut, lengthened, re-tagged and foreign ones.
#include "PresetFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    presetfuzz::Initialize("all", &presetfuzz::DefaultFiles::all);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    presetfuzz::CheckLoader<AllScenesContent>(data, size, ParseAllScenesFile, BuildAllScenesFile,
                                              [](const AllScenesContent&) {});
    presetfuzz::CheckDocumentLoad(data, size, [](CKTV_Data& scene, CPresetArchive& ar) { return CKRV330Doc::SerializeAllScenes(scene, ar); });
    return 0;
}
