// The whole scene images of the model's start, packed from the data classes: the live image and
// the six stored ones, each against a fixed sum. The per-field tests check the places they name;
// these catch a change to any other byte of an image (a packer writing past its record, a default
// that moved). The sums were computed once from this state with ImageSum (tests/support) and
// written here; when an image is meant to change, compute the new sum the same way (print
// ImageSum of the image in this test) and say in the commit why it changed.
#include "CKTV_Data.h"
#include "Globals.h"
#include "ImageSum.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

TEST(SceneImageSums, StartValuesPackedGiveTheKnownImages)
{
    InitAllData();
    auto model = std::make_unique<CKTV_Data>();
    {
        CSingleLock lock(g_csComm);
        model->PackAll();
    }
    EXPECT_EQ(ImageSum(g_Scene), 0x94502A90u) << "live";
    // A stored image starts as a blank name and zeros: the six are alike.
    const uint32_t stored[STORED_SCENES] = {0x1D579285u, 0x1D579285u, 0x1D579285u,
                                            0x1D579285u, 0x1D579285u, 0x1D579285u};
    for (int s = 0; s < STORED_SCENES; ++s)
        EXPECT_EQ(ImageSum(g_StoredScenes[s]), stored[s]) << "stored scene " << s + 1;
}
