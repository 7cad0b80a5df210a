// The link's state as one object: each interrupted path (a loss before or after the read, a
// silent reconnect, another device, a close while the question is up, a reset) is a row of a
// table over the same calls the view makes.
#include "LinkSession.h"

#include "CSendData.h"
#include "FrameBuilder.h"
#include "ResumeRead.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Image = CLinkSession::Image;
const Image kDevice = {1, 2, 3, 4};  // what the device holds
const Image kEdited = {1, 2, 9, 4};  // the screen after an edit

DeviceIdentity Net(const char* place, const char* version = "")
{
    return DeviceIdentity{2, place, version};
}

}  // namespace

TEST(LinkSession, EditsTheDeviceDidNotAcknowledgeOutliveEveryClose)
{
    const struct {
        const char* name;
        std::function<void(CLinkSession&)> run;
        bool unsent;  // what the screen shows (kEdited) is offered at the next connect
    } cases[] = {
        {"edit acknowledged, then lost",
         [](CLinkSession& s) {
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kDevice);
             s.Settled(kEdited);
             s.Closed(kEdited, 0);
         },
         false},
        {"edit not acknowledged, then lost",
         [](CLinkSession& s) {
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kDevice);
             s.Closed(kEdited, 0);
         },
         true},
        // The device read as kEdited; a change to kDevice went out unacknowledged before the
        // close and may have reached it; the user undid it while unlinked.
        {"edit not acknowledged, undone while unlinked",
         [](CLinkSession& s) {
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kEdited);
             s.Closed(kDevice, 0);
         },
         true},
        {"silent reconnect, then lost before its read",
         [](CLinkSession& s) {
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kDevice);
             s.Closed(kEdited, 0);
             s.Opened(Net("127.0.0.1:1"));
             s.Closed(kEdited, 0);
         },
         true},
        {"offline edit, connect lost before its read",
         [](CLinkSession& s) {
             s.StartUnlinked(kDevice);
             s.Opened(Net("127.0.0.1:1"));
             s.Closed(kEdited, 0);
         },
         true},
        {"offline edit, lost under the question, answered NO",
         [](CLinkSession& s) {
             s.StartUnlinked(kDevice);
             s.Opened(Net("127.0.0.1:1"));
             s.QuestionShown();
             s.Closed(kEdited, 0);
             EXPECT_FALSE(s.QuestionAnswered()) << "the answer has no link to act on";
             s.EditsDecided(kEdited);
         },
         false},
        {"edited while linked, acknowledged, read again after a reconnect",
         [](CLinkSession& s) {
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kDevice);
             s.Settled(kEdited);
             s.Closed(kEdited, 0);
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kEdited);
             s.Closed(kEdited, 0);
         },
         false},
        {"offline edit read over after a NO",
         [](CLinkSession& s) {
             s.StartUnlinked(kDevice);
             s.Opened(Net("127.0.0.1:1"));
             s.ReadCompleted(kEdited);
             s.Closed(kEdited, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        c.run(s);
        EXPECT_EQ(s.HasUnsentEdits(kEdited), c.unsent);
    }
}

namespace {

using Frame = CCutState::Frame;

// The program's images, put back as they were when this goes.
class ImagesKept {
public:
    ImagesKept()
    {
        std::memcpy(m_scene, g_Scene, sizeof m_scene);
        std::memcpy(&m_system, &g_SystemBlock, sizeof m_system);
    }
    ~ImagesKept()
    {
        std::memcpy(g_Scene, m_scene, sizeof m_scene);
        std::memcpy(&g_SystemBlock, &m_system, sizeof m_system);
    }

private:
    SceneImage m_scene;
    SystemBlock m_system;
};

// What a read brings of a device whose images are the program's changed by change: its model
// image and its live image.
struct DeviceRead {
    Image model;
    Image live;
};

DeviceRead Read(const std::function<void()>& change)
{
    const ImagesKept kept;
    change();
    return {CResumeRead::ModelImage(nullptr), Image(g_Scene, g_Scene + SCENE_IMAGE_SIZE)};
}

bool Shows(const CCutState& state, const DeviceRead& device) { return state.IsShownBy(device.model, device.live); }

// The frame build makes from the program's images changed by change.
Frame FrameWith(const std::function<void()>& change, const std::function<std::unique_ptr<CSendData>()>& build)
{
    const ImagesKept kept;
    change();
    const std::unique_ptr<CSendData> item = build();
    return Frame(item->GetData(), item->GetData() + item->GetLength());
}

void FillOutput(int ch, BYTE value, size_t bytes = 64)
{
    std::memset(g_Scene + BlockOffset(BLOCK_OUTPUT, ch), value, bytes);
}

void Mute() { g_bySysParams[4] = 0; }

// A device muted with outputs 1 and 2 holding first and second (their first bytes), changed by
// more.
DeviceRead MutedWith(BYTE first, BYTE second, const std::function<void()>& more)
{
    return Read([&] {
        Mute();
        FillOutput(0, first);
        FillOutput(1, second);
        more();
    });
}

Frame Switch(BYTE on)
{
    return FrameWith([on] { g_bySysParams[4] = on; }, [] { return BuildCommand(SYS_MASTER_LEVEL, 0); });
}

}  // namespace

// A Load All cut with its third block on its way (mute, blocks 0 and 1 answered): only a device
// holding what it left shows it: the answered writes in, the one on its way in or out whole,
// everything else a connect reads as before; bytes no read brings do not count.
TEST(CutState, OnlyTheStateTheCutLeftShowsIt)
{
    g_bySysParams[4] = 1;
    const Image before = Read([] {}).model;
    std::vector<Frame> requests = {Switch(0)};
    for (int ch = 0; ch < 3; ++ch)
        requests.push_back(FrameWith([ch] { FillOutput(ch, BYTE(0x11 * (ch + 1))); },
                                     [ch] { return BuildWholeBlockPacket(0, BLOCK_OUTPUT, ch, TRUE); }));
    requests.push_back(Switch(1));
    const CCutState state(before, requests, 3, {});
    const auto left = [](const std::function<void()>& more) { return MutedWith(0x11, 0x22, more); };
    const struct {
        const char* name;
        std::function<void()> more;
        bool shown;
    } cases[] = {
        {"as the cut left it", [] {}, true},
        {"the block on its way taken", [] { FillOutput(2, 0x33); }, true},
        {"half the block on its way", [] { FillOutput(2, 0x33, 32); }, false},
        {"an answered block missing", [] { FillOutput(1, 0); }, false},
        {"a band changed since", [] { g_Scene[BlockOffset(BLOCK_OUTPUT, 7) + 3] ^= 0x40; }, false},
        {"another input in use", [] { g_byInputSource ^= 1; }, false},
        {"outputs on", [] { g_bySysParams[4] = 1; }, false},
        {"an effect block the device never sends", [] { g_Scene[EFFECT_BLOCK_OFFSET + 4] ^= 0x40; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shows(state, left(c.more)), c.shown);
    }
    EXPECT_FALSE(Shows(CCutState(), left([] {}))) << "a state nothing is known of";
    EXPECT_FALSE(state.IsShownBy(Image(before.begin(), before.end() - 1), {})) << "an image of another size";
}

// A recall's answered reads brought the stored blocks into the live image: the device sends
// them again, byte for byte; the block whose read was on its way may hold anything, the others
// must be as they were.
TEST(CutState, ARecallsAnsweredBlocksAreTheOnesTheyBrought)
{
    g_bySysParams[4] = 1;
    const Image before = Read([] {}).model;
    std::vector<Frame> requests = {Switch(0)};
    for (int ch = 0; ch < 3; ++ch)
        requests.push_back(FrameWith([] {}, [ch] { return BuildReadRequest(3, BLOCK_OUTPUT, ch, TRUE); }));
    requests.push_back(Switch(1));
    const Image brought = Read([] {
                              FillOutput(0, 0x51);
                              FillOutput(1, 0x52);
                          }).live;
    const CCutState state(before, requests, 3, brought);
    const auto left = [](const std::function<void()>& more) { return MutedWith(0x51, 0x52, more); };
    EXPECT_TRUE(Shows(state, left([] {})));
    EXPECT_TRUE(Shows(state, left([] { FillOutput(2, 0x77, 200); }))) << "the block on its way: any";
    EXPECT_FALSE(Shows(state, left([] { FillOutput(1, 0); }))) << "an answered block as before";
    EXPECT_FALSE(Shows(state, left([] { FillOutput(3, 0x53); }))) << "a block no answer brought";
    EXPECT_FALSE(Shows(CCutState(before, requests, 3, {}), left([] {}))) << "answers not known";
}

// The restore a cut owes goes only to a device whose read shows the state the cut left, while
// it is muted; another device (or the one it was cut from, changed since) gets nothing, and a
// muted one is told once for what it holds. The one it is owed to is still owed.
TEST(LinkSession, ARestoreIsOwedOnlyToTheDeviceThatShowsTheStateTheCutLeft)
{
    g_bySysParams[4] = 1;
    const Image before = Read([] {}).model;
    const DeviceRead left = Read([] {
        Mute();
        FillOutput(0, 0x11);
    });
    const DeviceRead otherMuted = Read([] {
        Mute();
        FillOutput(5, 0x66);
    });
    const DeviceRead otherPlaying = Read([] { FillOutput(5, 0x66); });
    std::vector<Frame> requests = {Switch(0)};
    for (int ch = 0; ch < 2; ++ch)
        requests.push_back(FrameWith([ch] { FillOutput(ch, BYTE(0x11 * (ch + 1))); },
                                     [ch] { return BuildWholeBlockPacket(0, BLOCK_OUTPUT, ch, TRUE); }));
    requests.push_back(Switch(1));

    const struct {
        const char* name;
        std::vector<std::pair<DeviceIdentity, DeviceRead>> reads;  // the devices read after the cut
        std::vector<int> told;                              // per read: 1 restored, -1 told, 0 nothing
    } cases[] = {
        {"the cut device back as it was left", {{Net("127.0.0.1:9100", "DSP V1.0"), left}}, {1}},
        {"the same device over USB", {{DeviceIdentity{1, "/dev/hidraw0", "DSP V1.0"}, left}}, {1}},
        {"another version", {{Net("127.0.0.1:9100", "DSP V2.0"), left}}, {-1}},
        {"another device, muted, then the cut one",
         {{Net("127.0.0.1:9100", "DSP V1.0"), otherMuted},
          {Net("127.0.0.1:9100", "DSP V1.0"), otherMuted},
          {Net("127.0.0.1:9100", "DSP V1.0"), left}},
         {-1, 0, 1}},
        {"another device, playing", {{Net("127.0.0.1:9100", "DSP V1.0"), otherPlaying}}, {0}},
        {"the cut device as it was before the transfer, muted",
         {{Net("127.0.0.1:9100", "DSP V1.0"), Read([] { Mute(); })}},
         {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:9100"));
        s.Identified("DSP V1.0");
        s.ReadCompleted(before);
        s.WatchRestore(EMuteOp::Recall, 1, 7, requests);
        s.Closed(before, 7 + 2);  // the mute and block 0 answered, block 1 on its way
        for (size_t i = 0; i < c.reads.size(); ++i) {
            SCOPED_TRACE(i);
            s.Opened(c.reads[i].first);
            s.Identified(c.reads[i].first.strVersion);
            const DeviceRead& device = c.reads[i].second;
            s.ReadCompleted(device.model);
            const CLinkSession::OwedCheck owed = s.TakeOwedRestore(device.live);
            EXPECT_EQ(owed.restore.has_value() ? 1 : owed.bNotShown ? -1 : 0, c.told[i]);
            if (owed.restore) {
                EXPECT_EQ(owed.restore->op, EMuteOp::Recall);
                EXPECT_EQ(owed.restore->byRestore, 1);
            }
            const CLinkSession::OwedCheck again = s.TakeOwedRestore(device.live);
            EXPECT_FALSE(again.restore.has_value() || again.bNotShown) << "taken or told once";
            s.Closed(device.model, 100);
        }
    }
}

TEST(LinkSession, ARestoreThatLeftTheQueueIsNotOwed)
{
    g_bySysParams[4] = 1;
    const Image before = Read([] {}).model;
    CLinkSession s;
    s.Opened(Net("127.0.0.1:9100"));
    s.ReadCompleted(before);
    s.WatchRestore(EMuteOp::LoadAll, 1, 0, {Switch(0), Switch(1)});
    s.Closed(before, 2);
    s.Opened(Net("127.0.0.1:9100"));
    const DeviceRead muted = Read([] { Mute(); });
    s.ReadCompleted(muted.model);
    const CLinkSession::OwedCheck owed = s.TakeOwedRestore(muted.live);
    EXPECT_FALSE(owed.restore.has_value() || owed.bNotShown);
}

// The close that cuts a transfer of the user's before its restore went names it, once, for the
// loss's box; a restore that went, or the program's own restore of a cut mute, names nothing.
// A silent reopen cuts it as a close does.
TEST(LinkSession, ACloseThatCutsATransferNamesItOnce)
{
    const struct {
        const char* name;
        EMuteOp op;
        unsigned long long headsAtClose;
        bool reopened;
        std::optional<EMuteOp> told;
    } cases[] = {
        {"recall cut", EMuteOp::Recall, 4, false, EMuteOp::Recall},
        {"file load cut", EMuteOp::FileLoad, 0, false, EMuteOp::FileLoad},
        {"Load All cut by a reopen", EMuteOp::LoadAll, 4, true, EMuteOp::LoadAll},
        {"restore gone", EMuteOp::Recall, 5, false, std::nullopt},
        {"the program's own restore", EMuteOp::Other, 4, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:9100", "DSP V1.0"));
        s.Identified("DSP V1.0");
        s.ReadCompleted(kDevice);
        s.WatchRestore(c.op, 1, 0, std::vector<Frame>(5));  // the restore the fifth
        if (c.reopened)
            ASSERT_TRUE(s.Reopened(kDevice, c.headsAtClose, false, 0));
        else
            s.Closed(kDevice, c.headsAtClose);
        EXPECT_EQ(s.IsTransferCut(), c.told.has_value());
        EXPECT_EQ(s.TakeCutTransfer(), c.told);
        EXPECT_FALSE(s.TakeCutTransfer().has_value()) << "named once";
        EXPECT_FALSE(s.IsTransferCut());
    }
}

TEST(LinkSession, AnAnswerBelongsToTheConnectionItWasAskedOn)
{
    const struct {
        const char* name;
        std::function<void(CLinkSession&)> meanwhile;
        bool same;
    } cases[] = {
        {"nothing", [](CLinkSession&) {}, true},
        {"closed", [](CLinkSession& s) { s.Closed(kDevice, 0); }, false},
        {"closed and another connection",
         [](CLinkSession& s) {
             s.Closed(kDevice, 0);
             s.Opened(Net("127.0.0.1:1"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:1"));
        s.QuestionShown();
        EXPECT_TRUE(s.IsQuestionUp());
        c.meanwhile(s);
        EXPECT_EQ(s.QuestionAnswered(), c.same);
        EXPECT_FALSE(s.IsQuestionUp());
    }
}

TEST(LinkSession, TheResetWaitEndsWhenTheDeviceKeepsItsLinkOrTheLinkCloses)
{
    constexpr int64_t kLimit = 5000000;
    const struct {
        const char* name;
        unsigned long long heads;
        int64_t nowUs;
        bool close;
        bool kept;
    } cases[] = {
        {"a later request answered", 11, 100, false, true},
        {"stayed past a restart's time", 10, kLimit, false, true},
        {"neither yet", 10, kLimit - 1, false, false},
        {"closed (restarted)", 11, kLimit, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:1"));
        s.ResetSent(true, 11, 0);
        if (c.close)
            s.Closed(kDevice, 0);
        const std::optional<bool> kept = s.ResetKeptLink(c.heads, c.nowUs, kLimit);
        EXPECT_EQ(kept.has_value(), c.kept);
        if (kept) {
            EXPECT_TRUE(*kept) << "identified as before the reset";
        }
        EXPECT_EQ(s.IsResetWaiting(), !c.kept && !c.close);
    }
}

TEST(LinkSession, ASaveAllReadCutByACloseIsToldOnce)
{
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    s.SaveAllStarted();
    s.SaveAllEnded();
    s.Closed(kDevice, 0);
    EXPECT_FALSE(s.TakeSaveAllCut()) << "it had ended";
    s.Opened(Net("127.0.0.1:1"));
    s.SaveAllStarted();
    s.Closed(kDevice, 0);
    EXPECT_TRUE(s.TakeSaveAllCut());
    EXPECT_FALSE(s.TakeSaveAllCut());
}

// The window thread packs the model only after a quiet poll asked for it, and takes it as held
// only once a later poll went out with nothing else sent since: an edit made before the packing
// would have gone out ahead of that poll.
TEST(LinkSession, TheScreenIsHeldOnlyOnceAQuietPollFollowsItsPacking)
{
    const Image kOther = {7, 7, 7, 7};
    struct Step {
        enum Kind { Poll, SentThenPoll, Pack, Close, Reopen, Read } kind;
        Image screen;  // what model() packs at a Pack
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        Image held;
    } cases[] = {
        {"packed, then a quiet poll", {{Step::SentThenPoll, {}}, {Step::Pack, kEdited}, {Step::Poll, {}}, {Step::Pack, kOther}}, kEdited},
        {"packed, no poll since", {{Step::SentThenPoll, {}}, {Step::Pack, kEdited}, {Step::Pack, kOther}}, kDevice},
        {"packed, an edit went out before the next poll",
         {{Step::SentThenPoll, {}}, {Step::Pack, kEdited}, {Step::SentThenPoll, {}}, {Step::Pack, kOther}},
         kDevice},
        {"packed, then the link closed and opened again",
         {{Step::SentThenPoll, {}}, {Step::Pack, kEdited}, {Step::Close, {}}, {Step::Reopen, {}}, {Step::Read, {}},
          {Step::Poll, {}}, {Step::Pack, kOther}},
         kDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:1"));
        s.ReadCompleted(kDevice);
        unsigned long long heads = 10;
        bool asked = false;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Poll:
                asked = s.PolledQuiet(++heads, false) || asked;
                break;
            case Step::SentThenPoll:
                heads += 2;
                asked = s.PolledQuiet(heads, true) || asked;
                break;
            case Step::Pack:
                if (asked)
                    s.SettleStep([&] { return step.screen; });
                asked = false;
                break;
            case Step::Close:
                s.Closed(kEdited, 0);
                break;
            case Step::Reopen:
                s.Opened(Net("127.0.0.1:1"));
                break;
            case Step::Read:
                s.ReadCompleted(kDevice);
                break;
            }
        }
        EXPECT_EQ(s.Held(), c.held);
    }
}

TEST(LinkSession, NothingIsPackedDuringARead)
{
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    ASSERT_TRUE(s.PolledQuiet(5, true));
    int packed = 0;
    s.SettleStep([&] { ++packed; return kEdited; });
    EXPECT_EQ(packed, 0) << "the read has not completed";
    s.ReadCompleted(kDevice);
    s.ReadStarted();
    s.SettleStep([&] { ++packed; return kEdited; });
    EXPECT_EQ(packed, 0) << "a read runs";
    EXPECT_EQ(s.Held(), kDevice);
}

// A device met again may simply get the edits it lacks only when the link to that very device
// was interrupted, after a read had shown what it held.
TEST(LinkSession, OnlyAnInterruptedLinkToTheSameDeviceMayResume)
{
    const struct {
        const char* name;
        std::function<void(CLinkSession&)> run;
        bool mayResume;
    } cases[] = {
        {"interrupted, the same device", [](CLinkSession& s) { s.Closed(kEdited, 0, ECloseKind::Interrupted); }, true},
        {"disconnected by the user", [](CLinkSession& s) { s.Closed(kEdited, 0, ECloseKind::Asked); }, false},
        {"the device closed the link (a restart)",
         [](CLinkSession& s) { s.Closed(kEdited, 0, ECloseKind::DeviceWent); }, false},
        {"interrupted, then the device went before the relink's read",
         [](CLinkSession& s) {
             s.Closed(kEdited, 0, ECloseKind::Interrupted);
             s.Opened(Net("127.0.0.1:1"));
             s.Closed(kEdited, 0, ECloseKind::DeviceWent);
         },
         false},
        {"interrupted twice, the second time before the relink's read",
         [](CLinkSession& s) {
             s.Closed(kEdited, 0, ECloseKind::Interrupted);
             s.Opened(Net("127.0.0.1:1"));
             s.Closed(kEdited, 0, ECloseKind::Interrupted);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:1"));
        s.Identified("V1");
        s.ReadCompleted(kDevice);
        c.run(s);
        s.Opened(Net("127.0.0.1:1"));
        EXPECT_FALSE(s.MayResume()) << "not before the device has said who it is";
        s.Identified("V1");
        EXPECT_EQ(s.MayResume(), c.mayResume);
    }
    // Another device at the same place (another version), or at another place: never.
    for (const DeviceIdentity& other : {Net("127.0.0.1:1", "V2"), Net("127.0.0.1:2")}) {
        CLinkSession s;
        s.Opened(Net("127.0.0.1:1"));
        s.Identified("V1");
        s.ReadCompleted(kDevice);
        s.Closed(kEdited, 0, ECloseKind::Interrupted);
        s.Opened(other);
        s.Identified(other.strVersion.empty() ? "V1" : other.strVersion);
        EXPECT_FALSE(s.MayResume()) << other.strPlace << " " << other.strVersion;
    }
    // A program that starts unlinked knows of no device.
    CLinkSession s;
    s.StartUnlinked(kDevice);
    s.Opened(Net("127.0.0.1:1"));
    s.Identified("V1");
    EXPECT_FALSE(s.MayResume());
}

// Resumed: the device holds what its read showed, and the edits on their way are no longer
// offered; a close before they are acknowledged offers them again against that image.
TEST(LinkSession, AResumedDeviceHoldsWhatItsReadShowed)
{
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    s.ReadCompleted(kDevice);
    s.Closed(kEdited, 0, ECloseKind::Interrupted);
    s.Opened(Net("127.0.0.1:1"));
    const Image read = {1, 2, 3, 5};
    s.Resumed(read);
    EXPECT_EQ(s.Held(), read);
    EXPECT_TRUE(s.IsReadDone());
    EXPECT_FALSE(s.HasUnsentEdits(read));
    s.Closed(kEdited, 0, ECloseKind::Interrupted);
    EXPECT_EQ(s.Base(), read);
    EXPECT_TRUE(s.HasUnsentEdits(kEdited));
}

// The device changed bytes 0 and 3 by itself: those follow in what it holds (and in what waits
// for a poll to be taken as held), the user's edit of byte 2 does not.
TEST(LinkSession, WhatTheDeviceReportsItChangedIsHeldNotAnEdit)
{
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    s.ReadCompleted(kDevice);
    // The screen with the user's edit waits for a quiet poll.
    ASSERT_TRUE(s.PolledQuiet(1, true));
    s.SettleStep([] { return kEdited; });
    const Image before = kEdited;
    const Image after = {7, 2, 9, 8};
    s.DeviceChanged(before, after);
    EXPECT_EQ(s.Held(), (Image{7, 2, 3, 8}));
    // The waiting screen is taken with the device's change in it.
    s.PolledQuiet(1, false);
    s.SettleStep([] { return Image{}; });
    EXPECT_EQ(s.Held(), after);
    s.Closed(after, 0, ECloseKind::Interrupted);
    EXPECT_FALSE(s.HasUnsentEdits(after));
}

// The transport reopens the connection of a read link: the device is identified again on it,
// and as long as it has not answered that identify, each further reopen is the same
// interruption (a stall longer than one reopen), until the limit. A device that answered its
// identify and still completed no read is a lost link.
TEST(LinkSession, AReopenWhoseIdentifyWentUnansweredIsTheSameInterruption)
{
    constexpr int64_t kSecond = 1000000;
    const struct {
        const char* name;
        std::function<bool(CLinkSession&)> run;  // the last reopen's answer
        bool reidentifyingAt5s;                  // asked 5 s after the first reopen
        bool mayResume;                          // once the device answers and reads again
    } cases[] = {
        {"one reopen", [](CLinkSession& s) { return s.Reopened(kEdited, 0, false, 0); }, true, true},
        {"a second reopen, the identify unanswered",
         [](CLinkSession& s) {
             s.Reopened(kEdited, 0, false, 0);
             s.Opened(Net("127.0.0.1:1"));
             return s.Reopened(kEdited, 0, false, 3 * kSecond);
         },
         true, true},
        {"the device closed the first connection: it went",
         [](CLinkSession& s) { return s.Reopened(kEdited, 0, true, 0); }, true, false},
        {"the device went during the interruption",
         [](CLinkSession& s) {
             s.Reopened(kEdited, 0, false, 0);
             s.Opened(Net("127.0.0.1:1"));
             return s.Reopened(kEdited, 0, true, 3 * kSecond);
         },
         true, false},
        {"identified on the reopen, but no read: lost",
         [](CLinkSession& s) {
             s.Reopened(kEdited, 0, false, 0);
             s.Opened(Net("127.0.0.1:1"));
             s.Identified("V1");
             return !s.Reopened(kEdited, 0, false, 3 * kSecond);
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkSession s;
        s.Opened(Net("127.0.0.1:1"));
        s.Identified("V1");
        s.ReadCompleted(kDevice);
        EXPECT_FALSE(s.IsReidentifying(0)) << "no interruption yet";
        EXPECT_TRUE(c.run(s));
        EXPECT_EQ(s.IsReidentifying(5 * kSecond), c.reidentifyingAt5s);
        EXPECT_FALSE(s.IsReidentifying(CLinkSession::REIDENTIFY_LIMIT_US)) << "past the limit: a lost link";
        EXPECT_TRUE(s.HasUnsentEdits(kEdited)) << "the edits the device lacks stay the user's";
        s.Opened(Net("127.0.0.1:1"));
        s.Identified("V1");
        EXPECT_FALSE(s.IsReidentifying(0)) << "the identify answered ends it";
        EXPECT_EQ(s.MayResume(), c.mayResume);
    }
    // A read never completed and nothing interrupted: nothing to bridge.
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    EXPECT_FALSE(s.Reopened(kEdited, 0, false, 0));
}

// A close takes the kind announced before it, once; an unannounced close is one the user asked.
TEST(LinkSession, ACloseTakesTheKindAnnouncedForIt)
{
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    s.Identified("V1");
    s.ReadCompleted(kDevice);
    s.CloseComing(ECloseKind::Interrupted);
    s.Closed(kEdited, 0);
    s.Opened(Net("127.0.0.1:1"));
    s.Identified("V1");
    EXPECT_TRUE(s.MayResume());
    s.ReadCompleted(kDevice);
    s.Closed(kEdited, 0);
    s.Opened(Net("127.0.0.1:1"));
    s.Identified("V1");
    EXPECT_FALSE(s.MayResume()) << "the announcement was taken by the close before";
}

// One box for one outage, whatever tries fail meanwhile; a click is always told; a read ends
// the outage.
TEST(LinkSession, AFailureIsToldOnceAnOutageAndAlwaysToAClick)
{
    CLinkSession s;
    EXPECT_TRUE(s.TellFailure(false));
    EXPECT_FALSE(s.TellFailure(false));
    EXPECT_TRUE(s.TellFailure(true));
    EXPECT_FALSE(s.TellFailure(false));
    s.OutageOver();
    EXPECT_TRUE(s.TellFailure(false));
    s.OutageOver();
    s.OutageTold();  // the user knows the device is going (a reset)
    EXPECT_FALSE(s.TellFailure(false));
}

// What holds the program from connecting by itself: a disconnect the user chose holds until the
// user connects; a refused device also until the device's address becomes another.
TEST(LinkSession, AHoldEndsWhenTheUserAsks)
{
    CLinkSession s;
    EXPECT_FALSE(s.IsHeldOff());
    s.DeviceRefused("127.0.0.1:1");
    EXPECT_TRUE(s.IsHeldOff());
    s.AddressApplied("127.0.0.1:1");
    EXPECT_TRUE(s.IsHeldOff()) << "the same address: the same refused device";
    s.AddressApplied("127.0.0.1:2");
    EXPECT_FALSE(s.IsHeldOff());
    s.DeviceRefused("127.0.0.1:2");
    s.UserConnects();
    EXPECT_FALSE(s.IsHeldOff());
    s.UserDisconnected();
    s.AddressApplied("127.0.0.1:3");
    EXPECT_TRUE(s.IsHeldOff()) << "a disconnect the user chose holds over a new address";
    s.UserConnects();
    EXPECT_FALSE(s.IsHeldOff());
}

// One question at a time: a second one asked while it is up is refused, and its answer belongs
// to the connection it was asked on.
TEST(LinkSession, OneQuestionAtATime)
{
    CLinkSession s;
    s.Opened(Net("127.0.0.1:1"));
    EXPECT_TRUE(s.QuestionShown());
    EXPECT_FALSE(s.QuestionShown());
    EXPECT_TRUE(s.IsQuestionUp());
    EXPECT_TRUE(s.QuestionAnswered());
    EXPECT_TRUE(s.QuestionShown()) << "answered: the next may come";
}
