/*
 * Builds the frames sent to the device. Each frame is a header (preamble, sync, code, device
 * address, scene, block type, channel or sub-command, record, link flag, and payload length low
 * then high byte), followed by the payload, an XOR checksum and FRAME_END. MakeFrame turns a
 * FrameAddress into that header, and FinishPacket adds the payload and trailer. The public
 * builders choose the payload: one record or a whole block of the live image g_Scene, a stored
 * scene's image, a scene name, or a window of the system block. Reads carry a zero payload.
 */
#include "FrameBuilder.h"

#include <algorithm>

#include "Globals.h"
#include "SceneImage.h"

#include <cassert>
#include <cstring>

void FinishPacket(BYTE* buffer, int length, const BYTE* header, const BYTE* payload)
{
    assert(buffer && header && length >= FRAME_OVERHEAD);
    if (!buffer || !header || length < FRAME_OVERHEAD)
        return;
    // n is the payload size. Null payload bytes are written as zeros.
    const int n = length - FRAME_OVERHEAD;
    std::memcpy(buffer, header, FRAME_HEADER_SIZE);
    if (payload)
        std::memcpy(buffer + FRAME_HEADER_SIZE, payload, size_t(n));
    else
        std::memset(buffer + FRAME_HEADER_SIZE, 0, size_t(n));
    // The checksum is taken only after the header and payload are in place, because it covers
    // them.
    buffer[length - 2] = FrameCheckSum(buffer, length);
    buffer[length - 1] = FRAME_END;
}

// XOR of bytes 4 to length − 3. This runs from the code byte to the last payload byte and leaves
// out the preamble, sync, checksum and end bytes. For example, payload-region bytes 0x12 and 0x34
// give 0x26.
BYTE FrameCheckSum(const BYTE* frame, int length)
{
    BYTE sum = 0;
    for (int i = 4; i <= length - 3; ++i)
        sum ^= frame[i];
    return sum;
}

// TRUE when any output is linked to this channel; an out-of-range channel is FALSE.
BOOL IsChannelLinked(int channel)
{
    if (channel < 0 || channel >= LINK_CHANNELS)
        return FALSE;
    for (int i = 0; i < LINK_CHANNELS; ++i) {
        if (IsLinkedOutput(i, channel))
            return TRUE;
    }
    return FALSE;
}

namespace {
struct FrameAddress {
    BYTE code;
    int scene;
    int type;
    int channel;  // or the system sub-command
    int record;
    BOOL linked;
};

// One frame from its address and payload (null payload: n zero bytes).
std::unique_ptr<CSendData> MakeFrame(const FrameAddress& a, const BYTE* payload, int n)
{
    assert(n >= 1 && n <= FRAME_MAX_PAYLOAD);
    const BYTE header[FRAME_HEADER_SIZE] = {
        FRAME_PREAMBLE, FRAME_PREAMBLE, FRAME_PREAMBLE, FRAME_SYNC,
        a.code,         BYTE(g_nDeviceAddr), BYTE(a.scene), BYTE(a.type),
        BYTE(a.channel), BYTE(a.record), BYTE(a.linked ? 1 : 0), 0,
        BYTE(n),        BYTE(n >> 8),
    };
    std::vector<BYTE> frame(size_t(n + FRAME_OVERHEAD));
    FinishPacket(frame.data(), int(frame.size()), header, payload);
    auto request = std::make_unique<CSendData>();
    request->SetData(std::move(frame));
    return request;
}

// Output frames carry the link flag on the band records, the crossover and mix A only.
BOOL RecordLinkFlag(int type, int channel, int record)
{
    if (type != BLOCK_OUTPUT)
        return FALSE;
    // The level, mix B, limit and name records never carry the flag, even on a linked channel.
    if (record == OUT_REC_LEVEL || record == OUT_REC_MIX_B || record == OUT_REC_LIMIT || record == OUT_REC_NAME)
        return FALSE;
    return IsChannelLinked(channel);
}
}  // namespace

std::unique_ptr<CSendData> BuildBlockPacket(int type, int channel, int record)
{
    // The state poll is a read of the system block with a zero payload; channel and record do not
    // affect it.
    if (type == BLOCK_STATE_POLL)
        return MakeFrame({FRAME_READ, 0, BLOCK_SYSTEM, SYS_STATE_POLL, 0, FALSE}, nullptr, READ_PAYLOAD_SIZE);
    const int offset = BlockOffset(type, channel);
    // Only records 0 to BlockRecords(type) − 1 are sent. The payload is that record, taken from
    // the live image.
    if (offset < 0 || record < 0 || record >= BlockRecords(type))
        return nullptr;
    return MakeFrame({FRAME_WRITE, 0, type, channel, record, RecordLinkFlag(type, channel, record)},
                     g_Scene + offset + record * RECORD_SIZE, RECORD_SIZE);
}

bool IsStatePoll(const CSendData& item)
{
    // Built once, on the first call. A match needs the same length and the same bytes, checksum
    // included.
    static const std::unique_ptr<CSendData> poll = BuildBlockPacket(BLOCK_STATE_POLL, 0, 0);
    return poll && item.GetLength() == poll->GetLength() &&
           std::equal(poll->GetData(), poll->GetData() + poll->GetLength(), item.GetData());
}

std::unique_ptr<CSendData> BuildWholeBlockPacket(int scene, int type, int channel, BOOL fromLive)
{
    const int offset = BlockOffset(type, channel);
    const BYTE* image = fromLive ? g_Scene : StoredSceneImage(scene);
    if (offset < 0 || !image)
        return nullptr;
    // The effect block sends EFFECT_BLOCK_SENT bytes instead of its full BlockSize.
    const int n = type == BLOCK_EFFECT ? EFFECT_BLOCK_SENT : BlockSize(type);
    // Sending a music or output block from the live image marks the scene as modified.
    if (fromLive && (type == BLOCK_MUSIC || type == BLOCK_OUTPUT))
        g_bSceneModified = 1;
    const BOOL linked = type == BLOCK_OUTPUT ? IsChannelLinked(channel) : FALSE;
    return MakeFrame({FRAME_WRITE, scene, type, channel, 0, linked}, image + offset, n);
}

std::unique_ptr<CSendData> BuildReadRequest(int scene, int type, int channel, BOOL recall)
{
    // Recalling a stored scene asks for record 0; every other read asks for the whole block.
    const int record = recall && scene != 0 ? 0 : RECORD_WHOLE_BLOCK;
    return MakeFrame({FRAME_READ, scene, type, channel, record, FALSE}, nullptr, READ_PAYLOAD_SIZE);
}

namespace {
template <typename Build>
std::vector<std::unique_ptr<CSendData>> BuildSceneBlocks(Build build)
{
    // Music channels come first, then outputs. A block that cannot be built is kept as a null
    // entry.
    std::vector<std::unique_ptr<CSendData>> items;
    for (int ch = 0; ch < MUSIC_CHANNELS; ++ch)
        items.push_back(build(BLOCK_MUSIC, ch));
    for (int ch = 0; ch < OUTPUT_CHANNELS; ++ch)
        items.push_back(build(BLOCK_OUTPUT, ch));
    return items;
}
}  // namespace

std::vector<std::unique_ptr<CSendData>> BuildSceneReads(int scene, BOOL recall)
{
    return BuildSceneBlocks([&](int type, int ch) { return BuildReadRequest(scene, type, ch, recall); });
}

std::vector<std::unique_ptr<CSendData>> BuildSceneWrites(int scene, BOOL fromLive)
{
    return BuildSceneBlocks([&](int type, int ch) { return BuildWholeBlockPacket(scene, type, ch, fromLive); });
}

std::unique_ptr<CSendData> BuildCommandReadRequest(int subCommand, int scene)
{
    return MakeFrame({FRAME_READ, scene, BLOCK_SYSTEM, subCommand, 0, FALSE}, nullptr, READ_PAYLOAD_SIZE);
}

std::unique_ptr<CSendData> BuildCommand(int subCommand, int scene)
{
    const FrameAddress address{FRAME_WRITE, scene, BLOCK_SYSTEM, subCommand, 0, FALSE};
    if (subCommand == SYS_SCENE_NAME) {
        // Any scene number other than 1..6 names the live scene.
        const BYTE* image = StoredSceneImage(scene);
        if (!image)
            image = g_Scene;
        BYTE name[SCENE_NAME_SIZE];
        // Copies 15 of the 16 name bytes and forces the last to 0, so the device always gets a
        // terminated name.
        std::memcpy(name, image + SCENE_NAME_OFFSET, SCENE_NAME_SIZE - 1);
        name[SCENE_NAME_SIZE - 1] = 0;
        return MakeFrame(address, name, SCENE_NAME_SIZE);
    }
    if (subCommand == SYS_WIFI_DEFAULT)
        return MakeFrame(address, nullptr, READ_PAYLOAD_SIZE);
    int offset = 0;
    int size = 0;
    // Any other sub-command needs a window of the system block. An unknown one yields nullptr.
    if (!FindSystemWindow(subCommand, offset, size))
        return nullptr;
    return MakeFrame(address, SystemBlockBytes() + offset, size);
}
