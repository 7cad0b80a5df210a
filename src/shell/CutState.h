// What a device holds after a transfer the link cut, as far as the program knows it, and whether
// a later read of a device shows that state: the one thing that tells the device the transfer
// muted from another one (or from the same one changed since) at the same address.
//
// Images are the view's model images (CResumeRead::ModelImage): the live scene from the end of
// its name, then the system block with the scene in use zeroed. Only what a connect reads of a
// device is compared: the live music-input and output blocks and the system windows the connect
// reads. The rest of an image is the program's own (the effect and microphone blocks, system
// bytes no read fills) and tells nothing of the device.
//
// The state is built from what the device was known to hold when the transfer was queued and
// the requests queued from then on. Those that left the queue by its head before the cut were
// answered: a write's bytes are the device's, and a recall's read put the stored block, which
// came back with the answer, into the live scene (compared as the device sends it, since the
// model's round trip of a block is not the block). The one at the head was on its way and may or
// may not have been taken: its bytes may be either, and those of a recall's read, whose stored
// block never came back, may be anything.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <vector>

class CCutState {
public:
    using Image = std::vector<BYTE>;
    using Frame = std::vector<BYTE>;

    // Knows nothing: no device shows it.
    CCutState() = default;
    // before: what the device was known to hold (a model image); requests: the send queue from
    // its head as the transfer left it, whole frames in order; nAnswered: how many of them left
    // by the head before the cut; live: the live image as the link filled it by the cut (the
    // device's bytes), answered recall reads' blocks in it (empty: not known).
    CCutState(const Image& before, const std::vector<Frame>& requests, size_t nAnswered, const Image& live);

    // device: the model image of a device just read; deviceLive: the live image as that read
    // brought it. True when the device holds the state the cut left.
    bool IsShownBy(const Image& device, const Image& deviceLive) const;
    bool IsKnown() const { return !m_image.empty(); }
    // The model image's master output switch (system byte 4) is off.
    static bool IsMuted(const Image& image);

private:
    Image m_image;          // without the request on its way at the cut
    size_t m_nLoose = 0;    // that request's bytes in the image
    size_t m_nLooseSize = 0;
    Image m_loose;          // what they hold if it was taken; empty: anything
    struct Block {
        size_t at;          // in the image
        Image bytes;        // as the device sent them
    };
    std::vector<Block> m_devicesOwn;  // the blocks answered recall reads brought
};
