#include "CutState.h"

#include "FrameBuilder.h"
#include "SceneImage.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kSceneFrom = SCENE_NAME_OFFSET + SCENE_NAME_SIZE;  // image byte 0 in the live scene
constexpr size_t kSceneBytes = SCENE_IMAGE_SIZE - kSceneFrom;
constexpr size_t kImageSize = kSceneBytes + SYSTEM_BLOCK_SIZE;
constexpr size_t kSwitch = kSceneBytes + offsetof(SystemBlock, bySysParams) + 4;

// Where a frame keeps its fields (FrameBuilder's layout).
constexpr size_t kPosCode = 4;
constexpr size_t kPosScene = 6;
constexpr size_t kPosType = 7;
constexpr size_t kPosChannel = 8;
constexpr size_t kPosRecord = 9;
constexpr size_t kPosLength = 12;

// What a request does to a device once taken: size bytes at at of its model image become bytes
// (empty: bytes the program does not know). Size 0: nothing the image holds. A recall's read
// brings a stored block whose bytes are the device's own, taken from live (the live image with
// the block the answer brought; empty for a read not answered).
struct Effect {
    size_t at = 0;
    size_t size = 0;
    CCutState::Image bytes;
    bool bDevicesOwn = false;
};

Effect EffectOf(const CCutState::Frame& f, const CCutState::Image& live)
{
    if (f.size() < size_t(FRAME_OVERHEAD))
        return {};
    const size_t n = size_t(f[kPosLength]) | size_t(f[kPosLength + 1]) << 8;
    if (f.size() != FRAME_OVERHEAD + n)
        return {};
    const BYTE* payload = f.data() + FRAME_HEADER_SIZE;
    const CCutState::Image bytes(payload, payload + n);
    const int type = f[kPosType];
    const int channel = f[kPosChannel];
    const int record = f[kPosRecord];
    const bool write = f[kPosCode] == FRAME_WRITE;
    if (type == BLOCK_SYSTEM) {
        int offset = 0;
        int size = 0;
        // The scene in use is the link's bookkeeping, zeroed in every image.
        if (!write || channel == SYS_SCENE_SELECT || !FindSystemWindow(channel, offset, size) || size_t(size) != n)
            return {};
        return {kSceneBytes + size_t(offset), n, bytes};
    }
    const int block = BlockOffset(type, channel);
    if ((type != BLOCK_MUSIC && type != BLOCK_OUTPUT) || block < 0)
        return {};
    const size_t at = size_t(block) - kSceneFrom;
    const size_t whole = size_t(BlockSize(type));
    if (write && f[kPosScene] == 0) {
        if (record == 0 && n == whole)
            return {at, whole, bytes};
        if (n == size_t(RECORD_SIZE) && record < BlockRecords(type))
            return {at + size_t(record) * RECORD_SIZE, n, bytes};
        return {};
    }
    if (!write && f[kPosScene] != 0 && record == 0) {
        // A recall's read: the stored block becomes the live one; an answer brought it.
        Effect e{at, whole, {}, true};
        if (live.size() == size_t(SCENE_IMAGE_SIZE))
            e.bytes.assign(live.begin() + block, live.begin() + block + std::ptrdiff_t(whole));
        return e;
    }
    return {};
}

// The bytes of a model image a connect reads from the device: the live music-input and output
// blocks, and the system windows the connect reads besides the names and the scene in use.
const std::vector<bool>& ReadBytes()
{
    static const std::vector<bool> read = [] {
        std::vector<bool> r(kImageSize, false);
        const std::ptrdiff_t blocks = MUSIC_BLOCK_OFFSET - std::ptrdiff_t(kSceneFrom);
        std::fill(r.begin() + blocks, r.begin() + std::ptrdiff_t(kSceneBytes), true);
        for (int cmd : {SYS_INPUT_SOURCE, SYS_MASTER_LEVEL, SYS_SPEAKER_TYPES, SYS_STATE_RECORD, SYS_GROUP8}) {
            int offset = 0;
            int size = 0;
            if (FindSystemWindow(cmd, offset, size))
                std::fill_n(r.begin() + std::ptrdiff_t(kSceneBytes) + offset, size, true);
        }
        return r;
    }();
    return read;
}

}  // namespace

CCutState::CCutState(const Image& before, const std::vector<Frame>& requests, size_t nAnswered, const Image& live)
{
    if (before.size() != kImageSize)
        return;
    Image image = before;
    for (size_t i = 0; i < requests.size() && i <= nAnswered; ++i) {
        const Effect e = EffectOf(requests[i], i < nAnswered ? live : Image());
        if (e.size == 0)
            continue;
        if (i == nAnswered) {
            m_nLoose = e.at;
            m_nLooseSize = e.size;
            m_loose = e.bytes;
            continue;
        }
        if (e.bytes.empty())
            return;  // answered, and what it left is not known: nothing shows the state
        if (e.bDevicesOwn) {
            m_devicesOwn.push_back({e.at, e.bytes});
            continue;
        }
        std::copy(e.bytes.begin(), e.bytes.end(), image.begin() + std::ptrdiff_t(e.at));
        // A write over a block the device sent: the device holds the write's bytes there.
        for (Block& b : m_devicesOwn)
            for (size_t k = 0; k < e.size; ++k)
                if (e.at + k >= b.at && e.at + k < b.at + b.bytes.size())
                    b.bytes[e.at + k - b.at] = e.bytes[k];
    }
    m_image = std::move(image);
}

bool CCutState::IsShownBy(const Image& device, const Image& deviceLive) const
{
    if (m_image.empty() || device.size() != m_image.size())
        return false;
    const size_t looseEnd = m_nLoose + m_nLooseSize;
    const auto inLoose = [&](size_t i) { return i >= m_nLoose && i < looseEnd; };
    // The blocks the device sent back (a recall's): as it sends them, byte for byte; the model's
    // terms would be the model's own round trip of them.
    std::vector<bool> compare = ReadBytes();
    for (const Block& b : m_devicesOwn) {
        if (deviceLive.size() != size_t(SCENE_IMAGE_SIZE))
            return false;
        for (size_t k = 0; k < b.bytes.size(); ++k) {
            const size_t i = b.at + k;
            compare[i] = false;
            if (!inLoose(i) && deviceLive[kSceneFrom + i] != b.bytes[k])
                return false;
        }
    }
    const auto differs = [&](size_t from, size_t to, const BYTE* expected) {
        for (size_t i = from; i < to; ++i)
            if (compare[i] && device[i] != expected[i - from])
                return true;
        return false;
    };
    if (differs(0, m_nLoose, m_image.data()) || differs(looseEnd, m_image.size(), m_image.data() + looseEnd))
        return false;
    // The request on its way: not taken, or taken whole.
    return !differs(m_nLoose, looseEnd, m_image.data() + m_nLoose) || m_loose.empty() ||
           !differs(m_nLoose, looseEnd, m_loose.data());
}

bool CCutState::IsMuted(const Image& image) { return image.size() == kImageSize && image[kSwitch] == 0; }
