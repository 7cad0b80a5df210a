// The output page's speaker types and the view's left/right link against the emulator: the
// frames a strip's type change and the speaker-map reset send, and what the left/right link
// button does with and without left/right pairs; and the level page's output gain, which
// switches its output on.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CAll_Link_Dlg.h"
#include "CFileDialog.h"
#include "CKTV_OutData.h"
#include "CLevelDelayWnd.h"
#include "CLevel_Delay_Dlg.h"
#include "COutputDlg.h"
#include "CReMap_Dlg.h"
#include "CWndWidget.h"
#include "Globals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"
#include "TestEnv.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

std::vector<Frame> WithoutSceneName(const std::vector<Frame>& frames)
{
    // A write of the live scene makes it a custom one, whose name the scanner sends later.
    std::vector<Frame> out;
    for (const Frame& f : frames)
        if (!(f.size() > 8 && f[7] == 0x09 && f[8] == 0x00))
            out.push_back(f);
    return out;
}

// The frames other than polls once n of those that `counts` has arrived and a poll came after them.
std::vector<Frame> WaitFrames(LinkRig& rig, size_t n,
                              const std::function<bool(const Frame&)>& counts = [](const Frame&) { return true; })
{
    const Frame poll = PollFrame();
    PumpUntil([&] {
        size_t others = 0;
        bool pollAfter = false;
        for (const Frame& f : rig.emu.GetRequestLog()) {
            if (f == poll)
                pollAfter = others >= n;
            else if (counts(f))
                ++others;
        }
        return others >= n && pollAfter;
    });
    return WithoutSceneName(rig.RequestsWithoutPolls());
}

std::string Head(const Frame& f, size_t n) { return ToHex(Frame(f.begin(), f.begin() + std::min(n, f.size()))); }

int TypeOf(int ch) { return g_bySpeakerType[SPEAKER_CHANNEL_BASE + ch]; }

}  // namespace

TEST(PositionsE2e, StripTypeChangeSendsTheTypesAndThatChannelsCrossover)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    rig.emu.ClearRequestLog();
    // The emulated device keeps types for outputs 1..8 and 10 only (output 9 has none).
    ASSERT_EQ(TypeOf(8), 0);
    // Channel 10 changes from the right subwoofer (23) to the centre full-range speaker (21).
    rig.view->GetOutputPage().SendMessage(WM_STRIP_SPEAKER_TYPE, 9, 21);
    const std::vector<Frame> sent = WaitFrames(rig, 3);
    ASSERT_GE(sent.size(), 3u);
    // Sub-command 6: the types of outputs 1..8; sub-command 7 begins with those of 9 and 10.
    EXPECT_EQ(ToHex(sent[0]), ToHex(DeviceFrame("A1 01 00 09 06 00 00 00 08 00 01 07 02 08 03 09 0F 12")));
    EXPECT_EQ(Head(sent[1], 16), ToHex(Hex("91 91 91 EE A1 01 00 09 07 00 00 00 08 00 00 15")));
    EXPECT_EQ(sent[1].size(), 24u);
    // Record 32 of output 10 with the crossover the new type brings.
    ASSERT_EQ(sent[2].size(), 24u);
    EXPECT_EQ(Head(sent[2], 14), ToHex(Hex("91 91 91 EE A1 01 00 04 09 20 00 00 08 00")));
    Frame record;
    {
        CSingleLock lock(g_csComm);
        const auto frame = rig.scene->GetOutData(9)->PutFiltersRecord(TRUE);
        ASSERT_TRUE(frame && frame->GetLength() == 24);
        record.assign(frame->GetData(), frame->GetData() + 24);
    }
    EXPECT_EQ(ToHex(sent[2]), ToHex(record));
    // Then only the channel's two mix records, which follow the new type.
    for (size_t i = 3; i < sent.size(); ++i) {
        ASSERT_GE(sent[i].size(), 10u);
        EXPECT_EQ(Head(sent[i], 9), ToHex(Hex("91 91 91 EE A1 01 00 04 09"))) << i;
        EXPECT_TRUE(sent[i][9] == 0x21 || sent[i][9] == 0x22) << i;
    }
    EXPECT_EQ(TypeOf(9), 21);
    EXPECT_EQ(g_bySysSpeakerType[9], 21);
    EXPECT_TRUE(rig.view->GetOutputPage().m_btnPosition[2].GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(rig.view->GetOutputPage().m_btnPosition[22].GetStyle() & WS_VISIBLE);
}

TEST(PositionsE2e, MapResetSendsEmptyTwiceAndDefaultOnce)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    struct Case {
        UINT button;
        int batches;  // sub-commands 6, 7 and the ten crossover records, each time
        const char* types1to8;
    };
    const Case cases[] = {
        {IDOK, 2, "00 00 00 00 00 00 00 00"},
        {IDC_REMAP_DEFAULT, 1, "01 07 02 08 03 09 0F 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        rig.emu.ClearRequestLog();
        ModalAnswer<CReMap_Dlg> answer([&](CReMap_Dlg& dlg) {
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(c.button), BN_CLICKED), 0);
        });
        rig.view->GetOutputPage().OnResetMap();
        ASSERT_TRUE(answer.Seen());
        // Mix records follow the types (the scanner sends them after the batches): set aside.
        // The scanner may also send a changed crossover record on its own while the map is
        // rewritten; only the batches, each opened by its sub-command 6 frame, are checked.
        const auto typesOrCrossover = [](const Frame& f) {
            return f.size() > 9 && ((f[7] == 0x09 && f[8] != 0x00) || (f[7] == 0x04 && f[9] == 0x20));
        };
        std::vector<Frame> sent;
        for (const Frame& f : WaitFrames(rig, size_t(12 * c.batches), typesOrCrossover))
            if (typesOrCrossover(f))
                sent.push_back(f);
        std::vector<size_t> starts;
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i][7] == 0x09 && sent[i][8] == 0x06)
                starts.push_back(i);
        ASSERT_EQ(starts.size(), size_t(c.batches));
        for (const size_t at : starts) {
            ASSERT_LE(at + 12, sent.size());
            EXPECT_EQ(ToHex(sent[at]), ToHex(DeviceFrame(std::string("A1 01 00 09 06 00 00 00 08 00 ") + c.types1to8)));
            EXPECT_EQ(Head(sent[at + 1], 10), ToHex(Hex("91 91 91 EE A1 01 00 09 07 00")));
            for (int ch = 0; ch < 10; ++ch) {
                char head[64];
                std::snprintf(head, sizeof head, "91 91 91 EE A1 01 00 04 %02X 20", ch);
                EXPECT_EQ(Head(sent[at + 2 + size_t(ch)], 10), ToHex(Hex(head))) << ch;
            }
        }
    }
}

TEST(PositionsE2e, LeftRightLinkWithoutPairsOnlyShowsItsMessage)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    for (int ch = 0; ch < 10; ++ch) {
        ReleaseSpeakerType(TypeOf(ch), ch);
        g_bySpeakerType[SPEAKER_CHANNEL_BASE + ch] = 0;
    }
    rig.messages.Clear();
    rig.emu.ClearRequestLog();
    rig.view->OnLinkLRButton();
    PumpFor(300);
    EXPECT_EQ(rig.messages.Shown(), (std::vector<ShownMessage>{{"No link L&R output !", -3}}));
    EXPECT_EQ(g_bLRLink, 0);
    EXPECT_EQ(g_bAssignFlag, 0);
    EXPECT_FALSE(rig.view->GetLinkLRButton().GetCheck());
    EXPECT_TRUE(WithoutSceneName(rig.RequestsWithoutPolls()).empty());
}

TEST(PositionsE2e, LeftRightLinkCopiesEachPairsDestinationAndLocksTheTypes)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    struct Case {
        int direction;
        std::vector<int> destinations;
    };
    // The device's map: pairs CH1/CH2, CH3/CH4, CH5/CH6, CH7/CH8 (CH9 has no type).
    ASSERT_EQ(TypeOf(8), 0);
    // Every output of the device switched off; the link must not switch any on (not in a
    // copied block, not by a level record, not in the model).
    const int onByte = BlockOffset(BLOCK_OUTPUT, 0) + OUT_REC_LEVEL * RECORD_SIZE;
    for (int ch = 0; ch < 10; ++ch)
        rig.view->GetOutputPage().OnStripOutputOn(ch, 0);
    ASSERT_TRUE(rig.WaitSettled());
    for (int ch = 0; ch < 10; ++ch)
        ASSERT_EQ(rig.emu.GetScene(0)[size_t(onByte + ch * OUTPUT_BLOCK_SIZE)], 0) << ch;
    const Case cases[] = {{0, {1, 3, 5, 7}}, {1, {0, 2, 4, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        rig.emu.ClearRequestLog();
        ModalAnswer<CAll_Link_Dlg> answer([&](CAll_Link_Dlg& dlg) {
            dlg.m_radioLeftToRight.SetCheck(c.direction ? BST_UNCHECKED : BST_CHECKED);
            dlg.m_radioRightToLeft.SetCheck(c.direction ? BST_CHECKED : BST_UNCHECKED);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        rig.view->OnLinkLRButton();
        ASSERT_TRUE(answer.Seen());
        std::vector<int> blocks;
        PumpUntil([&] {
            blocks.clear();
            for (const Frame& f : rig.RequestsWithoutPolls())
                if (f.size() == 312 && f[7] == 0x04 && f[9] == 0x00)  // a whole output block
                    blocks.push_back(f[8]);
            return blocks.size() >= c.destinations.size();
        });
        EXPECT_EQ(blocks, c.destinations);
        ASSERT_TRUE(rig.WaitSettled());
        for (const Frame& f : rig.RequestsWithoutPolls()) {
            if (f.size() < 16 || f[4] != 0xA1 || f[7] != 0x04)
                continue;
            const bool block = f.size() == 312;
            if (block || f[9] == OUT_REC_LEVEL) {
                EXPECT_EQ(f[14 + (block ? OUT_REC_LEVEL * RECORD_SIZE : 0)], 0) << "output " << int(f[8]) + 1;
            }
        }
        for (int ch = 0; ch < 10; ++ch) {
            EXPECT_EQ(rig.view->GetOutputPage().GetScene()->GetOutData(ch)->GetOn(), 0) << ch;
            EXPECT_EQ(rig.emu.GetScene(0)[size_t(onByte + ch * OUTPUT_BLOCK_SIZE)], 0) << ch;
        }
        EXPECT_EQ(g_bLRLink, 1);
        EXPECT_EQ(g_bAssignFlag, 1);
        EXPECT_TRUE(rig.view->GetLinkLRButton().GetCheck());
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(IsLinkedOutput(2 * k, 2 * k + 1)) << k;
        EXPECT_FALSE(IsLinkedOutput(8, 9));
        for (int ch = 0; ch < 10; ++ch)
            EXPECT_FALSE(rig.view->GetOutputPage().m_strip[ch].m_btnSpeakerType.IsWindowEnabled()) << ch;

        // Pressed again: the link ends, the types are free and every output stands alone.
        rig.view->OnLinkLRButton();
        EXPECT_EQ(g_bLRLink, 0);
        EXPECT_EQ(g_bAssignFlag, 0);
        EXPECT_FALSE(rig.view->GetLinkLRButton().GetCheck());
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(IsLinkedOutput(2 * k, 2 * k + 1)) << k;
        for (int ch = 0; ch < 10; ++ch)
            EXPECT_TRUE(rig.view->GetOutputPage().m_strip[ch].m_btnSpeakerType.IsWindowEnabled()) << ch;
    }
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// A scene file loaded while the left/right link is on ends the link, and the speaker-type lock
// with it: the ten type buttons work again without a detour through the link button.
TEST(PositionsE2e, SceneFileLoadEndsTheLinkAndTheTypeLock)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    const std::string path = TestEnv::TempDir() + "/link-lock.ekds";
    const CFileDialog::Hook old = CFileDialog::SetHook([&](CFileDialog& dlg) {
        dlg.SetPathName(path);
        return INT_PTR(IDOK);
    });
    ASSERT_TRUE(rig.view->SaveSceneFile());
    // The save names the blank device's 0 Hz crossovers, which the file holds as off.
    rig.messages.Clear();
    ModalAnswer<CAll_Link_Dlg> answer([](CAll_Link_Dlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    rig.view->OnLinkLRButton();
    ASSERT_TRUE(answer.Seen());
    ASSERT_EQ(g_bAssignFlag, 1);
    COutputDlg& page = rig.view->GetOutputPage();
    ASSERT_FALSE(page.m_strip[0].m_btnSpeakerType.IsWindowEnabled());

    rig.view->LoadSceneFile();
    CFileDialog::SetHook(old);
    EXPECT_EQ(g_bLRLink, 0);
    EXPECT_FALSE(rig.view->GetLinkLRButton().GetCheck());
    EXPECT_EQ(g_bAssignFlag, 0);
    for (int ch = 0; ch < 10; ++ch)
        EXPECT_TRUE(page.m_strip[ch].m_btnSpeakerType.IsWindowEnabled()) << ch;
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// A scene recalled from the device while the left/right link is on ends the link, and the
// speaker-type lock with it, whether the link button is pressed again afterwards or not.
TEST(PositionsE2e, DeviceRecallEndsTheLinkAndTheTypeLock)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ModalAnswer<CAll_Link_Dlg> answer([](CAll_Link_Dlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    rig.view->OnLinkLRButton();
    ASSERT_TRUE(answer.Seen());
    ASSERT_TRUE(rig.WaitSettled());
    ASSERT_EQ(g_bAssignFlag, 1);
    COutputDlg& page = rig.view->GetOutputPage();
    ASSERT_FALSE(page.m_strip[0].m_btnSpeakerType.IsWindowEnabled());

    rig.view->RecallScene(3);
    // The recall ends when scene 3's blocks are in: the link button lets go then.
    ASSERT_TRUE(PumpUntil([&] { return g_bLRLink == 0 && g_byCurScene == 3; }));
    ASSERT_TRUE(rig.WaitSettled());
    EXPECT_FALSE(rig.view->GetLinkLRButton().GetCheck());
    EXPECT_EQ(g_bAssignFlag, 0);
    for (int ch = 0; ch < 10; ++ch)
        EXPECT_TRUE(page.m_strip[ch].m_btnSpeakerType.IsWindowEnabled()) << ch;

    // Pressing the link button and cancelling its question leaves them free.
    ModalAnswer<CAll_Link_Dlg> cancel([](CAll_Link_Dlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    rig.view->OnLinkLRButton();
    ASSERT_TRUE(cancel.Seen());
    EXPECT_EQ(g_bLRLink, 0);
    EXPECT_EQ(g_bAssignFlag, 0);
    for (int ch = 0; ch < 10; ++ch)
        EXPECT_TRUE(page.m_strip[ch].m_btnSpeakerType.IsWindowEnabled()) << ch;
    EXPECT_TRUE(rig.messages.Shown().empty());
}

namespace {

// Runs fn at each paint of a widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* w, std::function<void()> fn) : m_fn(std::move(fn)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            m_fn();
        return false;
    }

private:
    std::function<void()> m_fn;
};

}  // namespace

// A gain typed on the level page for an output that is off switches it on, and the gain and the
// switch are one edit: the device gets one level record of that output, on and with the new
// gain. Whatever the page draws while it takes the value, the comm worker is let send all that
// the model holds stamped then (the fader's paint waits for the output's level record to reach
// the device), so an edit let go between the gain and the switch reaches the device as two
// records, the first with the output still off.
TEST(PositionsE2e, AGainTypedOnTheLevelPageForAnOutputThatIsOffIsOneRecord)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    CLevelDelayWnd level(rig.view.get(), rig.scene.get(), rig.view.get());
    ASSERT_TRUE(level.Create(IDD_LEVEL_DELAY_WINDOW, rig.view.get()));
    level.ShowWindow(SW_SHOW);
    CLevel_Delay_Dlg& page = level.GetPage();
    constexpr int kOut = 2;  // output 3, off on the device
    CKTV_OutData* out = g_pOutChannel[kOut];
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetOn(), 0);
    ASSERT_TRUE(page.m_sliderGain[kOut].IsWindowVisible());
    ASSERT_TRUE(rig.WaitSettled());
    rig.emu.ClearRequestLog();

    const std::string head = ToHex(Hex("91 91 91 EE A1 01 00 04 02 1F"));  // output 3's level record
    const auto levelRecords = [&] {
        std::vector<Frame> records;
        for (const Frame& f : rig.emu.GetRequestLog())
            if (ToHex(f).compare(0, head.size(), head) == 0)
                records.push_back(f);
        return records;
    };
    int paints = 0;
    int paintsHoldingTheModel = 0;
    PaintWatch watch(page.m_sliderGain[kOut].GetWidget(), [&] {
        ++paints;
        if (g_csComm.IsHeldByCurrentThread()) {
            ++paintsHoldingTheModel;  // the worker could not take the model: a hang waiting
            return;
        }
        // The worker runs on its own: nothing of this thread is needed to send a stamped record.
        const auto sent = [&] {
            CSingleLock lock(g_csComm);
            return !out->IsLevelModified() && !levelRecords().empty();
        };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!sent() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    page.m_spinGain[kOut].SetPos(500);  // -10.0 dB, as the field takes it typed
    page.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_LD_GAIN_EDIT + kOut), 0), 0);
    ASSERT_TRUE(rig.WaitSettled());

    EXPECT_GE(paints, 1) << "the fader was not drawn while the page took the value";
    EXPECT_EQ(paintsHoldingTheModel, 0);
    const std::vector<Frame> records = levelRecords();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_GE(records[0].size(), 18u);
    EXPECT_EQ(records[0][14], 1) << "sent off";
    EXPECT_EQ(records[0][16] | records[0][17] << 8, 500);
    EXPECT_EQ(out->GetOn(), 1);
    EXPECT_EQ(out->GetGain(), 500);
    EXPECT_TRUE(page.m_btnOn[kOut].GetCheck());
}
