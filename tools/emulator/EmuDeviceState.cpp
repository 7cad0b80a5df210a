/*
 * Turns each request frame into the device's outcome and keeps the memory that requests read and
 * write. Serve rejects malformed or unsupported frames. It then passes block types to ServeBlock,
 * firmware steps to the plugged-in loader, and other system requests to ServeSystemWrite or
 * ServeSystemRead. Blocks are found in a scene image by FindBlock and system sub-commands by the
 * kWindows table, while the MakeEmu helpers build each reply from the request's own header fields.
 * FactoryReset rebuilds the scenes, the system block and the state bytes from the chosen start.
 */
#include "EmuDeviceState.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Where a block lives in a scene image and how it travels.
struct BlockPlace {
    int offset;   // byte offset in the scene image
    int records;  // 8-byte records addressable one by one
    int whole;    // bytes of a whole-block transfer
};

// Music and output channels lie one after another, each records × 8 bytes long. Example: at 288
// bytes a channel, music channel 2 starts 576 bytes past the music offset. An unknown type or a
// channel out of range returns false and leaves place unset.
bool FindBlock(BYTE type, BYTE channel, BlockPlace& place)
{
    switch (type) {
    case EMU_TYPE_MIC:
        if (channel != 0)
            return false;
        place = {EMU_MIC_OFFSET, EMU_MIC_RECORDS, EMU_MIC_RECORDS * EMU_RECORD_SIZE};
        return true;
    case EMU_TYPE_EFFECT:
        if (channel != 0)
            return false;
        // The effect block's whole transfer is EMU_EFFECT_WIRE_SIZE rather than records × 8, so
        // whole writes and reads cover that many bytes from its start.
        place = {EMU_EFFECT_OFFSET, EMU_EFFECT_RECORDS, EMU_EFFECT_WIRE_SIZE};
        return true;
    case EMU_TYPE_MUSIC:
        if (channel >= EMU_MUSIC_CHANNELS)
            return false;
        place = {EMU_MUSIC_OFFSET + channel * EMU_MUSIC_RECORDS * EMU_RECORD_SIZE, EMU_MUSIC_RECORDS,
                 EMU_MUSIC_RECORDS * EMU_RECORD_SIZE};
        return true;
    case EMU_TYPE_OUTPUT:
        if (channel >= EMU_OUTPUT_CHANNELS)
            return false;
        place = {EMU_OUTPUT_OFFSET + channel * EMU_OUTPUT_RECORDS * EMU_RECORD_SIZE, EMU_OUTPUT_RECORDS,
                 EMU_OUTPUT_RECORDS * EMU_RECORD_SIZE};
        return true;
    default:
        return false;
    }
}

// The fixed windows of the system block that sub-commands read and write.
struct SystemWindow {
    BYTE sub;
    int offset;
    int size;
};
// kInputSourceOffset and kCurSceneOffset must stay equal to the offsets of the source and
// scene-select windows here; the state byte and the recall rely on them.
constexpr SystemWindow kWindows[] = {
    {EMU_SYS_SOURCE, 83, 8},  {EMU_SYS_MASTER, 84, 8},        {EMU_SYS_SPEAKERS, 92, 8},
    {EMU_SYS_STATE, 100, 8},  {EMU_SYS_GROUP8, 116, 8},       {EMU_SYS_SCENE_SELECT, 108, 1},
    {EMU_SYS_MODE_TABLE, 0, 82},
};
constexpr int kInputSourceOffset = 83;
constexpr int kCurSceneOffset = 108;

// Linear search; null for a sub-command with no window, which the callers answer with a reject.
const SystemWindow* FindWindow(BYTE sub)
{
    for (const SystemWindow& w : kWindows)
        if (w.sub == sub)
            return &w;
    return nullptr;
}

}  // namespace

std::vector<BYTE> MakeEmuAck(const CEmuFrame& req)
{
    // These helpers are reached only after Serve has checked that the frame holds a full header,
    // so the copied fields exist.
    const BYTE* f = req.Bytes().data();
    BYTE fields[8] = {EMU_CODE_ACK};
    // Copies the header bytes from address up to length into fields 1 onward; the rest stays 0, so
    // N is 0 and no payload follows.
    std::copy(f + EMU_POS_ADDRESS, f + EMU_POS_LENGTH, fields + 1);
    return MakeEmuFrame(fields, nullptr, 0);
}

std::vector<BYTE> MakeEmuReject(const CEmuFrame& req)
{
    const BYTE* f = req.Bytes().data();
    BYTE fields[8] = {EMU_CODE_REJECT};
    std::copy(f + EMU_POS_ADDRESS, f + EMU_POS_LENGTH, fields + 1);
    return MakeEmuFrame(fields, nullptr, 0);
}

std::vector<BYTE> MakeEmuData(const CEmuFrame& req, const BYTE* payload, size_t n)
{
    const BYTE* f = req.Bytes().data();
    BYTE fields[8] = {EMU_CODE_DATA};
    // Stops before the link flag, so it and the reserved byte go out as 0, and the payload is the
    // n bytes given.
    std::copy(f + EMU_POS_ADDRESS, f + EMU_POS_LINK, fields + 1);
    return MakeEmuFrame(fields, payload, n);
}

CEmuDeviceState::CEmuDeviceState(EEmuStart start) : m_eStart(start), m_strVersion("MPEK-QK1.00")
{
    // Version and loader are set before FactoryReset, and it leaves them alone; the Wi-Fi reset
    // count also survives every reset.
    FactoryReset();
}

void CEmuDeviceState::SetStart(EEmuStart start)
{
    m_eStart = start;
    FactoryReset();
}

void CEmuDeviceState::FactoryReset()
{
    const bool factory = m_eStart == EEmuStart::Factory;
    if (factory)
        FillFactoryScene(m_scenes[0]);
    else
        FillBlankScene(m_scenes[0]);
    for (int n = 1; n <= EMU_STORED_SCENES; ++n) {
        // Each stored scene starts as a copy of the live one and then gets its own name: "Scene n"
        // in the factory start, or EMU_NAME_SIZE - 1 blanks and a final 0 in the blank start.
        m_scenes[n] = m_scenes[0];
        BYTE* name = m_scenes[n].data();
        std::fill(name, name + EMU_NAME_SIZE, BYTE(0));
        if (factory) {
            // The text is cut to EMU_NAME_SIZE - 1 bytes, so the last name byte stays 0.
            const std::string text = "Scene " + std::to_string(n);
            std::copy_n(text.begin(), std::min<size_t>(text.size(), EMU_NAME_SIZE - 1), name);
        } else
            std::fill(name, name + EMU_NAME_SIZE - 1, BYTE(0x20));
    }
    // This runs after the stored names exist, so the live scene takes "Scene 1" as its name.
    if (factory)  // the live scene is stored scene 1
        std::copy(m_scenes[1].begin(), m_scenes[1].begin() + EMU_NAME_SIZE, m_scenes[0].begin());
    FillStartSystem(m_system, m_eStart);
    m_stateInfo.fill(0);
    // State byte 0 mirrors the input source of the start values.
    m_stateInfo[0] = m_system[kInputSourceOffset];
}

CEmuDeviceState::SceneImage* CEmuDeviceState::Scene(int n)
{
    return n >= 0 && n <= EMU_STORED_SCENES ? &m_scenes[n] : nullptr;
}

const CEmuDeviceState::SceneImage* CEmuDeviceState::Scene(int n) const
{
    return n >= 0 && n <= EMU_STORED_SCENES ? &m_scenes[n] : nullptr;
}

void CEmuDeviceState::SetVersion(const std::string& text)
{
    // Example: "V2" becomes "V2" plus nine blanks, and a longer text is cut to 11; ServeSystemRead
    // relies on that exact length.
    m_strVersion = text.substr(0, EMU_VERSION_SIZE);
    m_strVersion.resize(EMU_VERSION_SIZE, ' ');
}

CEmuOutcome CEmuDeviceState::Serve(const CEmuFrame& req)
{
    CEmuOutcome out;
    // A frame shorter than a header gets no reply at all, not even a reject, because the MakeEmu
    // helpers need the header bytes.
    if (req.Bytes().size() < size_t(EMU_HEADER_SIZE))
        return out;  // not a frame: nothing to answer
    // The scene check comes before any handler indexes m_scenes by req.Scene(), which keeps those
    // lookups within 0..6.
    if (req.IsOverlong() || !req.IsEndGood() || !req.IsCheckGood() || req.Scene() > EMU_STORED_SCENES ||
        (req.Code() != EMU_CODE_WRITE && req.Code() != EMU_CODE_READ)) {
        out.reply = MakeEmuReject(req);
        return out;
    }
    if (req.Type() != EMU_TYPE_SYSTEM)
        return ServeBlock(req);
    // Firmware steps are picked out by channel before the read/write split, so the loader answers
    // both codes.
    if (IsEmuFirmwareStep(req.Channel())) {
        if (m_pFirmware)
            return m_pFirmware->OnFirmwareStep(req);
        out.reply = MakeEmuReject(req);
        return out;
    }
    return req.Code() == EMU_CODE_WRITE ? ServeSystemWrite(req) : ServeSystemRead(req);
}

CEmuOutcome CEmuDeviceState::ServeBlock(const CEmuFrame& req)
{
    CEmuOutcome out;
    BlockPlace place;
    if (!FindBlock(req.Type(), req.Channel(), place)) {
        out.reply = MakeEmuReject(req);
        return out;
    }
    SceneImage& img = m_scenes[req.Scene()];
    BYTE* block = img.data() + place.offset;
    const int n = req.PayloadLength();
    const BYTE rec = req.Record();

    if (req.Code() == EMU_CODE_WRITE) {
        // An 8-byte payload is a record write; any other payload must be exactly a whole block at
        // record 0. Example: a 288-byte music write at record 3 is rejected.
        if (n == EMU_RECORD_SIZE && rec < place.records)
            std::memcpy(block + rec * EMU_RECORD_SIZE, req.Payload(), EMU_RECORD_SIZE);
        else if (n == place.whole && rec == 0)
            std::memcpy(block, req.Payload(), place.whole);
        else {
            out.reply = MakeEmuReject(req);
            return out;
        }
        out.reply = MakeEmuAck(req);
        return out;
    }

    // Reads accept only the whole-block marker or record 0; a single record cannot be read.
    if (rec != EMU_RECORD_WHOLE && rec != 0) {
        out.reply = MakeEmuReject(req);
        return out;
    }
    // Record 0 on a stored scene is the recall; on scene 0, or with the whole marker, it is a
    // plain read with no side effect.
    if (rec == 0 && req.Scene() != 0) {
        // Recall: the stored block becomes the live one, the scene is now in use.
        SceneImage& live = m_scenes[0];
        std::memcpy(live.data() + place.offset, block, place.whole);
        std::copy(img.begin(), img.begin() + EMU_NAME_SIZE, live.begin());
        m_system[kCurSceneOffset] = req.Scene();
    }
    // The reply carries the addressed scene's block, which after a recall equals the new live
    // block.
    out.reply = MakeEmuData(req, block, place.whole);
    return out;
}

CEmuOutcome CEmuDeviceState::ServeSystemWrite(const CEmuFrame& req)
{
    CEmuOutcome out;
    const BYTE sub = req.Channel();
    const int n = req.PayloadLength();
    const BYTE* p = req.Payload();
    bool ok = false;

    if (sub == EMU_SYS_NAME) {
        if (n == EMU_NAME_SIZE) {
            BYTE* name = m_scenes[req.Scene()].data();
            // Only the first EMU_NAME_SIZE - 1 bytes are kept, and the last is forced to 0
            // whatever the host sent.
            std::memcpy(name, p, EMU_NAME_SIZE - 1);
            name[EMU_NAME_SIZE - 1] = 0;
            ok = true;
        }
    } else if (sub == EMU_SYS_FACTORY_RESET) {
        // The 8-byte payload is required but ignored; FactoryReset runs before the ack is built,
        // and the restart goes back to the caller, which starts it once the ack is out.
        if (n == EMU_RECORD_SIZE) {
            FactoryReset();
            out.nRestartMs = FACTORY_RESTART_MS;
            ok = true;
        }
    } else if (sub == EMU_SYS_WIFI_RESET) {
        if (n == EMU_RECORD_SIZE) {
            // Only counted and flagged; no memory changes.
            ++m_nWifiResets;
            out.bWifiRestart = true;
            ok = true;
        }
    } else if (const SystemWindow* w = FindWindow(sub)) {
        // The length must match the window exactly, and a scene select above 6 is refused without
        // writing.
        ok = n == w->size && !(sub == EMU_SYS_SCENE_SELECT && p[0] > EMU_STORED_SCENES);
        if (ok) {
            std::memcpy(m_system.data() + w->offset, p, w->size);
            // A source write copies its first byte into state byte 0, keeping the poll answer in
            // step.
            if (sub == EMU_SYS_SOURCE)
                m_stateInfo[0] = m_system[kInputSourceOffset];
        }
    }
    out.reply = ok ? MakeEmuAck(req) : MakeEmuReject(req);
    return out;
}

CEmuOutcome CEmuDeviceState::ServeSystemRead(const CEmuFrame& req)
{
    CEmuOutcome out;
    const BYTE sub = req.Channel();
    if (sub == EMU_SYS_NAME) {
        BYTE name[EMU_NAME_SIZE];
        // The name read always ends in 0, even if the stored last byte was changed through
        // SetScene.
        std::memcpy(name, m_scenes[req.Scene()].data(), EMU_NAME_SIZE - 1);
        name[EMU_NAME_SIZE - 1] = 0;
        out.reply = MakeEmuData(req, name, sizeof name);
    } else if (sub == EMU_SYS_POLL) {
        out.reply = MakeEmuData(req, m_stateInfo.data(), m_stateInfo.size());
    } else if (sub == EMU_SYS_VERSION) {
        // Sends exactly EMU_VERSION_SIZE bytes of the string, relying on the default text and
        // SetVersion both keeping that length.
        out.reply = MakeEmuData(req, reinterpret_cast<const BYTE*>(m_strVersion.data()), EMU_VERSION_SIZE);
    } else if (sub == EMU_SYS_HANDSHAKE) {
        const BYTE zero = 0;
        out.reply = MakeEmuData(req, &zero, 1);
    } else if (const SystemWindow* w = FindWindow(sub)) {
        out.reply = MakeEmuData(req, m_system.data() + w->offset, w->size);
    } else {
        // Any read sub-command without its own branch or a window is rejected.
        out.reply = MakeEmuReject(req);
    }
    return out;
}
