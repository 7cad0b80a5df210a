#include "ResumePlan.h"

#include "FrameBuilder.h"
#include "SceneImage.h"

namespace {

constexpr size_t kSceneFrom = SCENE_NAME_OFFSET + SCENE_NAME_SIZE;  // image byte 0 in the live scene
constexpr size_t kSceneBytes = SCENE_IMAGE_SIZE - kSceneFrom;

// The system windows a write can carry, in the order they are sent. The factory reset's
// window and the scene in use are never written back.
constexpr int kWritableCommands[] = {SYS_MODE_BLOCK, SYS_INPUT_SOURCE, SYS_MASTER_LEVEL,
                                     SYS_SPEAKER_TYPES, SYS_STATE_RECORD, SYS_GROUP8};

// The record of a live-scene offset that a record write carries; false outside the music and
// output blocks (the microphone and effect blocks never travel alone).
bool RecordAt(size_t sceneOffset, ResumeRecord& rec)
{
    const int off = int(sceneOffset);
    if (off >= MUSIC_BLOCK_OFFSET && off < MUSIC_BLOCK_OFFSET + MUSIC_CHANNELS * MUSIC_BLOCK_SIZE) {
        const int in = off - MUSIC_BLOCK_OFFSET;
        rec = {BLOCK_MUSIC, in / MUSIC_BLOCK_SIZE, (in % MUSIC_BLOCK_SIZE) / RECORD_SIZE};
        return true;
    }
    if (off >= OUTPUT_BLOCK_OFFSET && off < OUTPUT_BLOCK_OFFSET + OUTPUT_CHANNELS * OUTPUT_BLOCK_SIZE) {
        const int in = off - OUTPUT_BLOCK_OFFSET;
        rec = {BLOCK_OUTPUT, in / OUTPUT_BLOCK_SIZE, (in % OUTPUT_BLOCK_SIZE) / RECORD_SIZE};
        return true;
    }
    return false;
}

}  // namespace

size_t ModelImageSize() { return kSceneBytes + SYSTEM_BLOCK_SIZE; }

ResumePlan PlanResume(const std::vector<BYTE>& device, const std::vector<BYTE>& screen, const std::vector<BYTE>& held,
                      const std::vector<BYTE>& closed)
{
    ResumePlan plan;
    const size_t n = ModelImageSize();
    if (device.size() != n || screen.size() != n || held.size() != n || (!closed.empty() && closed.size() != n))
        return plan;
    plan.bHoldsKnown = true;
    plan.bSame = true;
    std::vector<bool> windowDiffers(std::size(kWritableCommands), false);
    for (size_t i = 0; i < n; ++i) {
        if (device[i] != screen[i]) {
            plan.bSame = false;
            const bool known = device[i] == held[i] || (!closed.empty() && device[i] == closed[i]);
            plan.bHoldsKnown = plan.bHoldsKnown && known;
        } else if (held[i] == screen[i]) {
            continue;  // nothing to send: no edit, and the device has it
        }
        if (i < kSceneBytes) {
            ResumeRecord rec{};
            if (RecordAt(kSceneFrom + i, rec) && (plan.records.empty() || !(plan.records.back() == rec)))
                plan.records.push_back(rec);
            continue;
        }
        // The windows overlap (the input source's runs over the master level's): a byte goes
        // with the window that begins nearest before it, as its own edit would.
        const int sys = int(i - kSceneBytes);
        int best = -1, bestOffset = -1;
        for (size_t w = 0; w < std::size(kWritableCommands); ++w) {
            int offset = 0, size = 0;
            if (FindSystemWindow(kWritableCommands[w], offset, size) && sys >= offset && sys < offset + size &&
                offset > bestOffset) {
                best = int(w);
                bestOffset = offset;
            }
        }
        if (best >= 0)
            windowDiffers[size_t(best)] = true;
    }
    for (size_t w = 0; w < std::size(kWritableCommands); ++w)
        if (windowDiffers[w])
            plan.commands.push_back(kWritableCommands[w]);
    return plan;
}
