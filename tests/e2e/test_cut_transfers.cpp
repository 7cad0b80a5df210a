// Transfers that a lost link cuts short, and reads that an edit must not meet. A recall, a PC file load and Load All Presets mute the
// device's outputs first and restore them last: cut right after the mute, the loss's one box
// names what did not finish, and with the device back a few seconds later, still muted, the
// restore goes out once the relink's read has ended and the screen's master switch is on again;
// a device that restarted meanwhile hears nothing of the cut transfer. A Save All Presets read
// cut by the loss writes no file, keeps the one there and says the presets were not saved.
#include "E2eRig.h"
#include "MouseKit.h"

#include "CComBoxBtn.h"
#include "CDropWnd.h"
#include "CFileDialog.h"
#include "CKRV330Doc.h"
#include "CKTV_Data.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "PresetFile.h"
#include "SceneImage.h"
#include "ShellGlobals.h"
#include "ShellTexts.h"
#include "ShowTimedMessage.h"
#include "TestEnv.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The command-5 frame with the master switch set to on.
Frame SwitchFrame(BYTE on)
{
    BYTE saved;
    {
        CSingleLock lock(g_csComm);
        saved = g_bySysParams[4];
        g_bySysParams[4] = on;
    }
    Frame f = CommandFrame(SYS_MASTER_LEVEL);
    CSingleLock lock(g_csComm);
    g_bySysParams[4] = saved;
    return f;
}

// Answers every file dialog with path while it exists.
class FileChoice {
public:
    explicit FileChoice(std::string path) : m_path(std::move(path))
    {
        m_old = CFileDialog::SetHook([this](CFileDialog& dlg) {
            dlg.SetPathName(m_path);
            return INT_PTR(IDOK);
        });
    }
    ~FileChoice() { CFileDialog::SetHook(m_old); }

private:
    std::string m_path;
    CFileDialog::Hook m_old;
};

std::string TempFile(const std::string& name)
{
    const std::string dir = TestEnv::TempDir() + "/cut_transfers";
    EXPECT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string path = dir + "/" + name;
    std::remove(path.c_str());
    return path;
}

// Watches the device for the first request equal to frame (any thread).
class FrameWatch {
public:
    FrameWatch(CDeviceEmulator& emu, Frame frame) : m_emu(emu), m_frame(std::move(frame))
    {
        m_emu.SetTrace([this](bool fromHost, const std::vector<BYTE>& f) {
            if (fromHost && f == m_frame)
                m_bSeen = true;
        });
    }
    ~FrameWatch() { m_emu.SetTrace({}); }
    bool Seen() const { return m_bSeen; }

private:
    CDeviceEmulator& m_emu;
    Frame m_frame;
    std::atomic<bool> m_bSeen{false};
};

void MenuItem(CKRV330View& view, UINT id) { view.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

struct CutCase {
    const char* name;
    std::function<void(CKRV330View&, const std::string& file)> start;
    const CString* told;
};

}  // namespace

TEST(CutTransfers, MuteCutByALostLinkIsRestoredAfterTheRelinkAndToldOnce)
{
    const CutCase cases[] = {
        {"recall", [](CKRV330View& v, const std::string&) { v.RecallScene(3); }, &g_strRecallCutEn},
        {"Load All", [](CKRV330View& v, const std::string&) { MenuItem(v, ID_LOAD_ALL_SCENES_FILE); },
         &g_strLoadAllCutEn},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(LinkRig::Door::Tcp);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        ASSERT_EQ(g_bySysParams[4], 1);

        // An all-scenes file of what the program holds now, for Load All.
        const std::string file = TempFile("all.ekda");
        {
            CPresetArchive ar;
            CKRV330Doc::SerializeAllScenes(*rig.scene, ar);
            ASSERT_TRUE(WritePresetFile(file, ar.Bytes()));
        }
        const FileChoice choice(file);
        const Frame mute = SwitchFrame(0);
        const Frame restore = SwitchFrame(1);

        // Every answer late, so the cut comes right after the mute, long before the restore.
        rig.emu.SetReplyDelayMs(200);
        const FrameWatch watch(rig.emu, mute);
        rig.emu.ClearRequestLog();
        c.start(*rig.view, file);
        ASSERT_TRUE(PumpUntil([&] { return watch.Seen(); }, 10000));
        LeaveTheNetwork(rig);
        rig.emu.SetReplyDelayMs(0);
        ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000));
        // Told at the loss, in its one box.
        const std::vector<ShownMessage> told = {{g_strWifiFailEn + "\n" + *c.told, CAPTION_PROMPT_EN}};
        EXPECT_EQ(rig.messages.Shown(), told);
        ComeBack(rig);
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());

        const std::vector<Frame> log = rig.RequestsWithoutPolls();
        EXPECT_EQ(std::count(log.begin(), log.end(), restore), 1) << "the restore reaches the device once";
        const auto relink = std::find(log.begin(), log.end(), HandshakeFrame());
        const auto restored = std::find(log.begin(), log.end(), restore);
        EXPECT_LT(relink - log.begin(), restored - log.begin()) << "the restore goes after the relink";
        for (auto f = relink; f != log.end(); ++f) {
            if (f->size() > 4 && (*f)[4] == 0xA1) {
                EXPECT_EQ(*f, restore) << "after the relink only the restore is written: " << ToHex(*f);
            }
        }
        EXPECT_EQ(g_bySysParams[4], 1);
        EXPECT_FALSE(rig.view->GetOutputPage().m_dlgGain.m_btnOn.GetCheck()) << "the master panel shows no mute";
        EXPECT_EQ(rig.messages.Shown(), told) << "the relink adds no box";

        // A later outage with nothing cut adds no such box.
        rig.messages.Clear();
        LeaveTheNetwork(rig);
        ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000));
        ComeBack(rig);
        ASSERT_TRUE(rig.WaitConnected());
        const std::vector<ShownMessage> lostOnly = {{"Connection failure!", 2000}};
        EXPECT_EQ(rig.messages.Shown(), lostOnly);
    }
}

TEST(CutTransfers, SaveAllCutByALostLinkKeepsTheFileAndSaysThePresetsWereNotSaved)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    const std::string file = TempFile("kept.ekda");
    const std::vector<BYTE> before = {1, 2, 3};
    ASSERT_TRUE(WritePresetFile(file, before));
    const FileChoice choice(file);

    rig.emu.SetReplyDelayMs(200);
    rig.emu.ClearRequestLog();
    MenuItem(*rig.view, ID_SAVE_ALL_SCENES_FILE);
    ASSERT_TRUE(rig.emu.WaitForRequests(3, 10000));
    LeaveTheNetwork(rig);
    ASSERT_TRUE(PumpUntil([&] { return rig.messages.Shown().size() >= 2; }, 20000));
    const std::vector<ShownMessage> told = {{"Connection failure!", 2000}, {g_strSaveAllCutEn, CAPTION_PROMPT_EN}};
    EXPECT_EQ(rig.messages.Shown(), told);
    std::vector<BYTE> after;
    ASSERT_TRUE(ReadPresetFile(file, after));
    EXPECT_EQ(after, before) << "the file there is kept";
}

// After an outage has been told, the watchdog's relink reads the device without the transfer
// popup. While that read runs, a click on OUT1's polarity changes nothing (the read would undo
// it and the level record would then carry the device's old value and rename the scene), and
// an open drop list closes; Disconnect stays live.
TEST(CutTransfers, EditTriedDuringTheWatchdogsSilentReadChangesNothing)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    const BYTE polarity = rig.scene->GetOutData(0)->GetPolarity();

    LeaveTheNetwork(rig);
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && !rig.messages.Shown().empty(); }, 20000));
    CComBoxBtn& selector = rig.view->GetInputTypeSelector();
    selector.ShowDropList();
    ASSERT_TRUE(selector.GetDropWnd()->IsShown());

    rig.emu.SetReplyDelayMs(100);  // the read takes a few seconds
    rig.emu.ClearRequestLog();
    ComeBack(rig);
    ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetRequestLog().size() >= 4; }, 20000)) << "the relink's read runs";
    EXPECT_TRUE(rig.view->IsDeviceReadRunning());
    EXPECT_FALSE(selector.GetDropWnd()->IsShown()) << "the open drop list closed";
    mouse::ClickCentre(rig.view->GetOutputPage().m_strip[0].m_btnPolarity);
    EXPECT_TRUE(rig.view->GetConnectButton().IsWindowEnabled()) << "Disconnect stays live";
    EXPECT_TRUE(rig.view->IsWindowEnabled()) << "no popup took the window";

    rig.emu.SetReplyDelayMs(0);
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    for (const Frame& f : rig.RequestsWithoutPolls())
        EXPECT_NE(f.size() > 4 ? f[4] : 0, 0xA1) << "a write went out: " << ToHex(f);
    EXPECT_EQ(rig.scene->GetOutData(0)->GetPolarity(), polarity);
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Live One");
    EXPECT_FALSE(rig.view->IsDeviceReadRunning());
    EXPECT_TRUE(rig.view->GetOutputPage().m_strip[0].m_btnPolarity.IsWindowEnabled());
}

// A recall cut on one device, then the address switched to another: the restore belongs to the
// device the recall was cut from. The other one is only read; the loss's box was the only one.
TEST(CutTransfers, ARestoreOwedToOneDeviceNeverGoesToAnother)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    CDeviceEmulator emuB;
    CEmuTcpServer serverB(emuB);
    ASSERT_TRUE(serverB.Start(0));

    rig.emu.SetReplyDelayMs(200);
    const FrameWatch watch(rig.emu, SwitchFrame(0));
    rig.view->RecallScene(3);
    ASSERT_TRUE(PumpUntil([&] { return watch.Seen(); }, 10000));
    LeaveTheNetwork(rig);
    rig.emu.SetReplyDelayMs(0);
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000));
    {
        CSingleLock lock(g_csComm);
        g_nDevicePort = serverB.GetPort();
    }
    ComeBack(rig);

    // B is read whole, then polled.
    const std::vector<Frame> expected = ExpectedConnectRequests();
    const Frame poll = PollFrame();
    auto nonPolls = [&] {
        std::vector<Frame> out;
        for (const Frame& f : emuB.GetRequestLog())
            if (f != poll)
                out.push_back(f);
        return out;
    };
    // The read's end handled by the window (where an owed restore is queued), then three
    // polls: whatever it queued has gone out before them.
    ASSERT_TRUE(PumpUntil([&] {
        return rig.view->IsLinked() && g_bOnline && !rig.view->IsDeviceReadRunning() &&
               nonPolls().size() >= expected.size();
    }, 30000));
    const size_t seen = emuB.GetRequestLog().size();
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<Frame> log = emuB.GetRequestLog();
        return log.size() >= seen + 3 && std::count(log.end() - 3, log.end(), poll) == 3;
    }));
    EXPECT_EQ(nonPolls(), expected) << "the other device is read, nothing written";
    const std::vector<ShownMessage> lostOnly = {{g_strWifiFailEn + "\n" + g_strRecallCutEn, CAPTION_PROMPT_EN}};
    EXPECT_EQ(rig.messages.Shown(), lostOnly) << "the loss's box, nothing after it";
    serverB.Stop();
}

// A recall cut at its fourth block by the device going away (the connection closed under it):
// the loss's box tells it at once, the screen and the name box stand as before the recall,
// and the device back after a restart (its outputs on again, as it starts) is read and hears
// nothing of the cut recall: no restore, no name, no other write.
TEST(CutTransfers, ARecallCutByTheDeviceGoingIsToldAtTheLossAndARestartedDeviceHearsNothingOfIt)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    const int port = g_nDevicePort;
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    ASSERT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Live One");
    const std::vector<BYTE> screen = rig.view->ModelImage();

    // The fourth block read of scene 3 (music inputs first, then the outputs).
    int blocks = 0;
    std::atomic<bool> fourth{false};
    rig.emu.SetTrace([&](bool fromHost, const std::vector<BYTE>& f) {
        if (fromHost && f.size() > 9 && f[4] == 0xA2 && f[6] == 3 && (f[7] == BLOCK_MUSIC || f[7] == BLOCK_OUTPUT) &&
            ++blocks == 4)
            fourth = true;
    });
    rig.emu.SetReplyDelayMs(150);
    rig.view->RecallScene(3);
    ASSERT_TRUE(PumpUntil([&] { return fourth.load(); }, 10000));
    rig.server->Stop();  // the device goes: the connection closes under the recall
    rig.emu.SetTrace({});
    rig.emu.SetReplyDelayMs(0);
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000)) << LinkStateText(rig);
    const std::vector<ShownMessage> told = {{g_strWifiFailEn + "\n" + g_strRecallCutEn, CAPTION_PROMPT_EN}};
    EXPECT_EQ(rig.messages.Shown(), told) << "told at the loss, in its one box";
    EXPECT_EQ(rig.view->GetSceneNameButton().GetWindowText(), "Live One") << "the name box as it stood";
    EXPECT_EQ(rig.view->GetSceneNameEdit().GetWindowText(), "Live One");
    EXPECT_EQ(rig.view->ModelImage(), screen) << "the screen as it stood";

    // The device restarts: as it starts, muted by nothing.
    rig.emu.FactoryReset();
    rig.emu.ClearRequestLog();
    ASSERT_TRUE(rig.server->Start(port));
    ASSERT_TRUE(rig.WaitConnected()) << LinkStateText(rig);
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_EQ(rig.RequestsWithoutPolls(), ExpectedConnectRequests()) << "the restarted device is read, nothing written";
    EXPECT_EQ(rig.messages.Shown(), told) << "the relink adds no box";
    EXPECT_EQ(g_bySysParams[4], 1);
}

namespace {

// Everything a device holds: its live and stored scenes and its system block.
struct DeviceState {
    std::vector<std::vector<BYTE>> scenes;
    std::vector<BYTE> system;

    static DeviceState Of(const CDeviceEmulator& emu)
    {
        DeviceState d;
        for (int n = 0; n <= STORED_SCENES; ++n)
            d.scenes.push_back(emu.GetScene(n));
        d.system = emu.GetSystemBlock();
        return d;
    }
    void PutInto(CDeviceEmulator& emu) const
    {
        for (int n = 0; n <= STORED_SCENES; ++n)
            emu.SetScene(n, scenes[size_t(n)]);
        emu.SetSystemBlock(system);
    }
    // Band b of a block in scene n at gain code (600 = 0 dB).
    void SetBandGain(int n, int type, int ch, int band, int code)
    {
        BYTE* gain = scenes[size_t(n)].data() + BlockOffset(type, ch) + band * RECORD_SIZE + 2;
        gain[0] = BYTE(code & 0xFF);
        gain[1] = BYTE(code >> 8);
    }
    void SetOutputs(BYTE on) { system[offsetof(SystemBlock, bySysParams) + 4] = on; }
    BYTE Outputs() const { return system[offsetof(SystemBlock, bySysParams) + 4]; }
};

std::vector<Frame> Writes(const std::vector<Frame>& log)
{
    std::vector<Frame> writes;
    for (const Frame& f : log)
        if (f.size() > 4 && f[4] == 0xA1)
            writes.push_back(f);
    return writes;
}

}  // namespace

// A recall and a Load All cut at their fourth block leave the device muted. On the same address
// then: the device the transfer never reached (as it was before it, outputs off), and the cut
// device changed by someone meanwhile (a band of another output): neither shows the state the
// cut left, so neither gets a write, and the user is told the device was sent nothing. Then the
// cut device back as it was left: it is unmuted, and that is the only write it gets.
TEST(CutTransfers, OnlyTheDeviceTheCutLeftMutedIsUnmuted)
{
    const struct {
        const char* name;
        bool loadAll;
    } transfers[] = {{"recall", false}, {"Load All", true}};
    for (const auto& t : transfers) {
        SCOPED_TRACE(t.name);
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Tcp);
        const int port = g_nDevicePort;
        // Stored scene 3 and the file differ from the live scene in the music inputs, which the
        // transfer's first blocks carry.
        DeviceState start = DeviceState::Of(rig.emu);
        for (int ch = 0; ch < MUSIC_CHANNELS; ++ch)
            start.SetBandGain(3, BLOCK_MUSIC, ch, 0, 612);
        start.PutInto(rig.emu);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        const DeviceState before = DeviceState::Of(rig.emu);
        ASSERT_EQ(before.Outputs(), 1);

        const std::string file = TempFile("other.ekda");
        {
            CKTV_Data other;
            std::vector<BYTE> live;
            {
                CSingleLock lock(g_csComm);
                live.assign(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
            }
            for (int ch = 0; ch < MUSIC_CHANNELS; ++ch)
                live[size_t(BlockOffset(BLOCK_MUSIC, ch) + 2)] = 0x64;  // band 1 at +1.2 dB
            other.SetFromDevice(live.data(), 0);
            CPresetArchive ar;
            CKRV330Doc::SerializeAllScenes(other, ar);
            ASSERT_TRUE(WritePresetFile(file, ar.Bytes()));
        }
        const FileChoice choice(file);

        // The fourth block of the transfer reaches the device; the device goes before it answers.
        std::atomic<int> blocks{0};
        rig.emu.SetTrace([&](bool fromHost, const std::vector<BYTE>& f) {
            const bool block = fromHost && f.size() > 9 && (f[7] == BLOCK_MUSIC || f[7] == BLOCK_OUTPUT);
            if (block && (t.loadAll ? f[4] == 0xA1 && f[6] == 0 : f[4] == 0xA2 && f[6] == 3))
                ++blocks;
        });
        rig.emu.SetReplyDelayMs(150);
        if (t.loadAll)
            MenuItem(*rig.view, ID_LOAD_ALL_SCENES_FILE);
        else
            rig.view->RecallScene(3);
        ASSERT_TRUE(PumpUntil([&] { return blocks.load() >= 4; }, 10000));
        rig.server->Stop();
        rig.emu.SetTrace({});
        rig.emu.SetReplyDelayMs(0);
        const DeviceState cut = DeviceState::Of(rig.emu);
        ASSERT_EQ(cut.Outputs(), 0) << "muted by the transfer";
        ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 30000)) << LinkStateText(rig);

        DeviceState untouched = before;
        untouched.SetOutputs(0);
        DeviceState changed = cut;
        changed.SetBandGain(0, BLOCK_OUTPUT, 5, 2, 590);
        const struct {
            const char* name;
            const DeviceState& device;
            bool owed;
        } meetings[] = {
            {"the device the transfer never reached, outputs off", untouched, false},
            {"the cut device, changed since", changed, false},
            {"the cut device as it was left", cut, true},
        };
        for (const auto& m : meetings) {
            SCOPED_TRACE(m.name);
            rig.server->Stop();
            ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 30000)) << LinkStateText(rig);
            m.device.PutInto(rig.emu);
            rig.emu.ClearRequestLog();
            rig.messages.Clear();
            ASSERT_TRUE(rig.server->Start(port));
            ASSERT_TRUE(PumpUntil([&] {
                return rig.view->IsLinked() && g_bOnline && !rig.view->IsDeviceReadRunning();
            })) << LinkStateText(rig);
            ASSERT_TRUE(rig.WaitSettled());
            const std::vector<Frame> writes = Writes(rig.emu.GetRequestLog());
            const std::vector<ShownMessage> shown = rig.messages.Shown();
            const auto notShown = std::count(shown.begin(), shown.end(),
                                             ShownMessage{g_strOwedNotShownEn, CAPTION_PROMPT_EN});
            if (m.owed) {
                EXPECT_EQ(writes, std::vector<Frame>{SwitchFrame(1)}) << "the restore, nothing else";
                EXPECT_EQ(DeviceState::Of(rig.emu).Outputs(), 1);
                EXPECT_EQ(notShown, 0);
            } else {
                EXPECT_TRUE(writes.empty()) << writes.size() << " writes, the first " << ToHex(writes.front());
                EXPECT_EQ(DeviceState::Of(rig.emu).Outputs(), 0);
                EXPECT_EQ(notShown, 1) << "told that it was sent nothing";
            }
        }
    }
}
