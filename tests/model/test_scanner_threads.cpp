// The change scanner on a thread of its own, as the comm worker runs it (under g_csComm), while
// edits keep arriving on the test's thread as they do from the pages: the last value of every
// edited record still reaches a frame. An edit whose stamp the scanner took and cleared before
// the value was stored would be lost, and under ThreadSanitizer any setter that stores without
// the lock is reported.
#include "test_scene_support.h"

#include <atomic>
#include <thread>

using namespace scene_test;

namespace {

constexpr int kOut = 3;
constexpr int kBand = 5;
constexpr int kPayload = 14;  // preamble 4, then command .. payload length 10

int Word(const BYTE* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

}  // namespace

TEST_F(SceneTest, EditsMadeWhileTheScannerRunsAllReachTheFrames)
{
    g_bOnline = 1;
    // What the device holds after the frames so far: output 3's gain and its band 5's gain code.
    int sentGain = -1;
    int sentBandCode = -1;
    std::atomic<bool> editsDone{false};

    std::thread worker([&] {
        // Scan until a poll comes after the last edit: nothing is pending any more.
        for (bool lastRound = false;;) {
            std::unique_ptr<CSendData> frame;
            {
                CSingleLock lock(g_csComm);
                frame = scene->GetNextSendData();
            }
            const BYTE* p = frame->GetData();
            const bool poll = p[4] == 0xA2;
            if (!poll && p[7] == BLOCK_OUTPUT && p[8] == kOut) {
                if (p[9] == OUT_REC_LEVEL)
                    sentGain = Word(p + kPayload + 2);
                else if (p[9] == kBand)
                    sentBandCode = Word(p + kPayload + 2);
            }
            if (poll && lastRound)
                return;
            lastRound = editsDone.load();
        }
    });

    // Gains 1..600 and band gains that never land on 0 dB (which would bypass the band).
    int lastGain = 0;
    int lastBandIndex = 0;
    for (int i = 0; i < 6000; ++i) {
        lastGain = 1 + i % 600;
        Out(kOut).SetGain(short(lastGain));
        lastBandIndex = 1 + (i * 7) % 199;
        Out(kOut).GetFilter(kBand)->SetGainIndex(lastBandIndex);
    }
    editsDone = true;
    worker.join();

    EXPECT_EQ(sentGain, lastGain);
    EXPECT_EQ(sentBandCode, lastBandIndex + 400);
}
