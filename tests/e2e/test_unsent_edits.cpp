// Edits the device never acknowledged, and devices met anew. A device that stalls before the
// program notices is read on the relink and, holding what it held, simply gets the edits; a
// device that restarts within seconds, or drops while the offline-edits question is up, is read
// again with the user's edits kept on screen until the user has answered for them.
#include "E2eRig.h"
#include "SaveQuestion.h"
#include "MouseKit.h"

#include "AppMessages.h"
#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "CSaveData_Dlg.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"
#include "ShellGlobals.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace e2e;

namespace {

// The ten reads of the live scene's output blocks, as a connect sends them.
std::vector<Frame> OutputReads()
{
    const std::vector<Frame> all = ExpectedConnectRequests();
    return std::vector<Frame>(all.end() - OUTPUT_CHANNELS, all.end());
}

int CountOutputReads(const std::vector<Frame>& log)
{
    const std::vector<Frame> reads = OutputReads();
    return int(std::count_if(log.begin(), log.end(),
                             [&](const Frame& f) { return std::find(reads.begin(), reads.end(), f) != reads.end(); }));
}

}  // namespace

// The device stops answering; OUT1's and OUT2's polarity are clicked before the program notices
// (the device carries out what reaches it but says nothing). After the loss and the relink the
// device is read, found holding nothing but what it held and what it was sent, and gets the
// edits it never acknowledged, one record each: no question, and the screen never shows
// anything but the edits.
TEST(UnsentEdits, EditsAStalledDeviceNeverAcknowledgedReachItWhenItAnswersAgain)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    const BYTE before[2] = {PolarityOf(rig, 0), PolarityOf(rig, 1)};

    rig.emu.DropReplies(1 << 30);  // stalled: it answers nothing
    for (int ch = 0; ch < 2; ++ch) {
        mouse::ClickCentre(Polarity(rig, ch));
        ASSERT_TRUE(PumpUntil([&] { return PolarityOf(rig, ch) != before[ch]; })) << "the click is taken";
    }
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && !rig.messages.Shown().empty(); }, 60000));
    rig.emu.ClearRequestLog();
    rig.emu.DropReplies(0);  // answering again: the watchdog links it

    bool editsLeftTheScreen = false;
    const SaveQuestion question(IDC_SAVEDATA_NO);
    ASSERT_TRUE(PumpUntil([&] {
        editsLeftTheScreen = editsLeftTheScreen || PolarityOf(rig, 0) == before[0] || PolarityOf(rig, 1) == before[1];
        return rig.view->IsLinked() && g_bOnline && !g_bTransferBusy;
    }, 60000));
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(question.Asked(), 0) << "the same device, holding what it held: nothing to ask";
    EXPECT_FALSE(editsLeftTheScreen) << "the relink's read never showed over the edits";
    const std::vector<Frame> log = rig.emu.GetRequestLog();
    EXPECT_EQ(CountOutputReads(log), OUTPUT_CHANNELS) << "read once";
    // After the read, the two level records (record 31 of outputs 1 and 2), then the name
    // "Custom" the edits gave the live scene, which it never acknowledged either; nothing else.
    const Frame lastRead = OutputReads().back();
    const auto afterRead = std::find(log.begin(), log.end(), lastRead);
    ASSERT_NE(afterRead, log.end());
    std::vector<std::pair<int, int>> writes;
    for (auto it = afterRead; it != log.end(); ++it)
        if ((*it)[4] == 0xA1)
            writes.push_back({(*it)[8], (*it)[9]});
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{0, OUT_REC_LEVEL}, {1, OUT_REC_LEVEL}, {SYS_SCENE_NAME, 0}}));
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<BYTE> live = rig.emu.GetScene(0);
        EXPECT_EQ(live[size_t(OUTPUT_BLOCK_OFFSET + ch * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 1)],
                  PolarityOf(rig, ch))
            << "the device plays OUT" << ch + 1 << "'s edit";
        EXPECT_NE(PolarityOf(rig, ch), before[ch]);
    }
}

// The device restarts (its server gone and back) 0.3 s or 3 s later, playing another scene: the
// new connection identifies it and reads it again. An edit made while it was down is the user's
// to decide about: the read does not show over it, the question comes, and NO takes the
// device's values.
TEST(UnsentEdits, ADeviceRestartedWithinSecondsIsReadAgain)
{
    const struct {
        const char* name;
        int downMs;
        bool edit;
    } cases[] = {
        {"0.3 s", 300, false},
        {"3 s", 3000, false},
        {"3 s, an edit meanwhile", 3000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Tcp);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        ASSERT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Live One");
        const BYTE before = PolarityOf(rig, 0);

        const int port = rig.server->GetPort();
        rig.server->Stop();
        // What the device plays after its restart.
        std::vector<BYTE> live = rig.emu.GetScene(0);
        std::memset(live.data(), 0, SCENE_NAME_SIZE);
        std::memcpy(live.data(), "Scene 1", 7);
        rig.emu.SetScene(0, live);
        if (c.edit) {
            mouse::ClickCentre(Polarity(rig, 0));
            ASSERT_TRUE(PumpUntil([&] { return PolarityOf(rig, 0) != before; }));
        }
        PumpFor(c.downMs);  // the device is down this long
        rig.emu.ClearRequestLog();
        ASSERT_TRUE(rig.server->Start(port));

        bool editShown = false;
        const SaveQuestion question([&](CSaveData_Dlg&) {
            editShown = PolarityOf(rig, 0) != before;
            return UINT(IDC_SAVEDATA_NO);
        });
        ASSERT_TRUE(PumpUntil([&] { return rig.view->GetSceneNameButton().GetWindowText() == "Scene 1"; }, 30000))
            << "the restarted device is read again";
        ASSERT_TRUE(rig.WaitConnected());
        EXPECT_EQ(question.Asked(), c.edit ? 1 : 0);
        if (c.edit) {
            EXPECT_TRUE(editShown) << "the edit is on screen under the question";
            EXPECT_EQ(CountOutputReads(rig.emu.GetRequestLog()), OUTPUT_CHANNELS) << "NO takes the read it followed";
        }
        EXPECT_EQ(PolarityOf(rig, 0), before);
    }
}

// Offline edits, the device appears and is read, the question comes; the device drops and comes
// back while the question is up. No connect goes ahead under the question, the edits stay on
// screen, and NO, with the link gone meanwhile, leads to one read of the device when it is linked
// again, which the screen then shows.
TEST(UnsentEdits, ALossUnderTheQuestionKeepsTheEditsAndOneReadFollowsTheAnswer)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.reach.onSubnet = 0;  // the program starts with no device
    rig.reach.answers = 0;
    rig.Start();
    ASSERT_TRUE(PumpUntil([&] { return rig.view->GetNetSocket()->IsPingTimerRunning(); }));
    const BYTE before = PolarityOf(rig, 0);
    mouse::ClickCentre(Polarity(rig, 0));
    ASSERT_TRUE(PumpUntil([&] { return PolarityOf(rig, 0) != before; }));

    rig.emu.ClearRequestLog();
    int stage = 0;
    int pings = 0;
    bool editsShown = false;
    bool linkedUnderQuestion = false;
    const SaveQuestion question([&](CSaveData_Dlg&) -> UINT {
        linkedUnderQuestion = linkedUnderQuestion || (stage == 2 && rig.view->IsLinked());
        switch (stage) {
        case 0:  // the device drops and leaves the network
            rig.reach.onSubnet = 0;
            rig.reach.answers = 0;
            rig.server->CloseClient();
            stage = 1;
            return 0;
        case 1:  // the close came; the device is back
            if (rig.view->IsLinked())
                return 0;
            pings = rig.reach.pings;
            rig.reach.onSubnet = 1;
            rig.reach.answers = 1;
            stage = 2;
            return 0;
        case 2:  // the watchdog found it again, twice
            if (rig.reach.pings < pings + 2)
                return 0;
            editsShown = PolarityOf(rig, 0) != before;
            rig.emu.ClearRequestLog();  // the read before the question is long over
            stage = 3;
            return UINT(IDC_SAVEDATA_NO);
        default:
            return 0;
        }
    });
    rig.reach.onSubnet = 1;  // the device appears: the watchdog connects, the question comes
    rig.reach.answers = 1;
    ASSERT_TRUE(PumpUntil([&] { return stage == 3; }, 60000));
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_FALSE(linkedUnderQuestion) << "no connect went ahead under the question";
    EXPECT_TRUE(editsShown) << "the edits stayed on screen under the question";
    EXPECT_EQ(question.Asked(), 1) << "the answer holds for the relink";
    EXPECT_EQ(CountOutputReads(rig.emu.GetRequestLog()), OUTPUT_CHANNELS) << "one read after the answer";
    EXPECT_EQ(PolarityOf(rig, 0), before) << "NO: the device's values";
}

// The question is up over a restarted device and an edit made while it was down; meanwhile the
// link reports what would start another read (the version answered again, the live scene's last
// block again). One question at a time: nothing reads or asks under it, the edit stays on screen
// until the answer, and NO then takes the device's values.
TEST(UnsentEdits, OneQuestionAtATimeWhateverArrivesWhileItIsUp)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    const BYTE before = PolarityOf(rig, 0);
    const int port = rig.server->GetPort();
    rig.server->Stop();
    mouse::ClickCentre(Polarity(rig, 0));
    ASSERT_TRUE(PumpUntil([&] { return PolarityOf(rig, 0) != before; }));
    PumpFor(300);
    ASSERT_TRUE(rig.server->Start(port));

    bool posted = false;
    bool editShown = true;
    QElapsedTimer upFor;
    const SaveQuestion question([&](CSaveData_Dlg&) -> UINT {
        editShown = editShown && PolarityOf(rig, 0) != before;
        if (!posted) {
            posted = true;
            rig.view->PostMessage(WM_VERSION_RECEIVED);
            rig.view->PostMessage(WM_SCENE_RECEIVED, 0);
            upFor.start();
            return 0;
        }
        // Time for what was posted to be handled, and for a read it might start.
        return upFor.elapsed() < 1500 ? 0 : UINT(IDC_SAVEDATA_NO);
    });
    ASSERT_TRUE(PumpUntil([&] { return posted && !rig.view->GetLinkSession().IsQuestionUp(); }))
        << LinkStateText(rig);
    ASSERT_TRUE(rig.WaitConnected()) << LinkStateText(rig);
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(question.Asked(), 1);
    EXPECT_TRUE(editShown) << "the screen showed the device's values under the question";
    EXPECT_EQ(PolarityOf(rig, 0), before) << "NO: the device's values";
    EXPECT_TRUE(rig.view->GetLinkSession().IsReadDone());
}
