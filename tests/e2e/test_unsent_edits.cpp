// Edits the device never acknowledged, and devices met anew. A device that stalls before the
// program notices, or restarts within seconds, or drops while the offline-edits question is up:
// the user's edits stay on screen and are offered before any read of the outputs replaces them,
// a device met anew is read again, and one answer leads to one read.
#include "E2eRig.h"
#include "MouseKit.h"

#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "CSaveData_Dlg.h"
#include "Globals.h"
#include "SceneImage.h"
#include "ShellGlobals.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace e2e;

namespace {

// Watches for the offline-edits question; when it is up, step() runs at every tick of its loop
// until it returns the button to press.
class Question {
public:
    explicit Question(std::function<UINT()> step) : m_step(std::move(step))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
            auto* dlg = w ? dynamic_cast<CSaveData_Dlg*>(w->Owner()) : nullptr;
            if (!dlg) {
                m_bUp = false;
                return;
            }
            if (!m_bUp) {
                m_bUp = true;
                ++m_nAsked;
            }
            if (const UINT button = m_step()) {
                if (CWnd* b = dlg->GetDlgItem(int(button)))
                    b->SendMessage(BM_CLICK);
            }
        });
        m_poll.start(10);
    }
    int Asked() const { return m_nAsked; }

private:
    std::function<UINT()> m_step;
    QTimer m_poll;
    bool m_bUp = false;
    int m_nAsked = 0;
};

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

CBitButton& Polarity(LinkRig& rig, int ch) { return rig.view->GetOutputPage().m_strip[ch].m_btnPolarity; }

BYTE PolarityOf(LinkRig& rig, int ch) { return rig.scene->GetOutData(ch)->GetPolarity(); }

}  // namespace

// The device stops answering; OUT1's and OUT2's polarity are clicked before the program notices.
// After the loss and the relink, the edits are on screen when the question comes, and no output
// block has been read over them.
TEST(UnsentEdits, EditsAStalledDeviceNeverAcknowledgedAreOfferedBeforeTheRelinkReads)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    const BYTE before[2] = {PolarityOf(rig, 0), PolarityOf(rig, 1)};

    rig.emu.DropReplies(1 << 30);  // stalled: it answers nothing
    rig.emu.ClearRequestLog();
    for (int ch = 0; ch < 2; ++ch) {
        mouse::ClickCentre(Polarity(rig, ch));
        ASSERT_TRUE(PumpUntil([&] { return PolarityOf(rig, ch) != before[ch]; })) << "the click is taken";
    }
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && !rig.messages.Shown().empty(); }, 60000));
    rig.emu.DropReplies(0);  // answering again: the watchdog links it

    bool editsShown = false;
    int readsBeforeAnswer = -1;
    const Question question([&] {
        editsShown = PolarityOf(rig, 0) != before[0] && PolarityOf(rig, 1) != before[1];
        readsBeforeAnswer = CountOutputReads(rig.emu.GetRequestLog());
        return UINT(IDC_SAVEDATA_NO);
    });
    ASSERT_TRUE(PumpUntil([&] { return question.Asked() > 0; }, 30000)) << "the unsent edits are offered";
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(question.Asked(), 1);
    EXPECT_TRUE(editsShown) << "the edits are on screen under the question";
    EXPECT_EQ(readsBeforeAnswer, 0) << "no output block read over them before the answer";
    EXPECT_EQ(CountOutputReads(rig.emu.GetRequestLog()), OUTPUT_CHANNELS) << "NO: the device is read once";
}

// The device restarts (its server gone and back) 0.3 s or 3 s later, playing another scene: the
// new connection identifies it and reads it again. An edit made while it was down is offered
// before that read.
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
        int readsBeforeAnswer = -1;
        const Question question([&] {
            editShown = PolarityOf(rig, 0) != before;
            readsBeforeAnswer = CountOutputReads(rig.emu.GetRequestLog());
            return UINT(IDC_SAVEDATA_NO);
        });
        ASSERT_TRUE(PumpUntil([&] { return rig.view->GetSceneNameButton().GetWindowText() == "Scene 1"; }, 30000))
            << "the restarted device is read again";
        ASSERT_TRUE(rig.WaitConnected());
        EXPECT_EQ(question.Asked(), c.edit ? 1 : 0);
        if (c.edit) {
            EXPECT_TRUE(editShown);
            EXPECT_EQ(readsBeforeAnswer, 0) << "offered before the outputs were read";
        }
        EXPECT_EQ(PolarityOf(rig, 0), before);
    }
}

// Offline edits, the device appears, the question comes; the device drops and comes back while
// the question is up. No connect goes ahead under the question, the edits stay on screen, and
// NO leads to one read of the device.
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
    const Question question([&]() -> UINT {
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
