// The input page against the device emulator: an input choice goes out as system command 2
// with the input code, a band edit as the music input's band record, a reset as the whole block
// after which the page shows the reset values.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CFilter.h"
#include "CInPutDlg.h"
#include "CLevelDelayWnd.h"
#include "CLevel_Delay_Dlg.h"
#include "CMusic_InData.h"
#include "CRouteMixCom.h"
#include "Globals.h"
#include "MessageBox.h"
#include "SceneImage.h"
#include "Sync.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QTimer>

#include <cstring>

using namespace e2e;

namespace {

// The page made modeless on the rig's view and scene, as the view's opener binds it.
struct PageOnRig {
    explicit PageOnRig(LinkRig& rig)
    {
        page.m_pView = rig.view.get();
        page.AttachScene(rig.scene.get());
        created = page.Create(IDD_INPUT_PAGE) != FALSE;
    }
    ~PageOnRig()
    {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
    }
    CInPutDlg page;
    bool created = false;
};

// The requests (polls aside) that reached the device since the log was cleared.
bool WaitForFrame(LinkRig& rig, const std::function<bool(const Frame&)>& match)
{
    return PumpUntil([&] {
        for (const Frame& f : rig.RequestsWithoutPolls())
            if (match(f))
                return true;
        return false;
    });
}

bool StartsWith(const Frame& f, const std::string& hex)
{
    const std::string text = ToHex(f);
    return text.compare(0, hex.size(), hex) == 0;
}

// A band of the device's live music inputs, different on every input and band, never flat.
struct DeviceBand {
    int hz, gainCode, width;
};
DeviceBand DeviceBandOf(int c, int n) { return {30 + 1300 * n + 7 * c, 610 + 5 * n + c, 10 + 13 * n + c}; }

void GiveTheDeviceItsOwnInputBands(CDeviceEmulator& emu)
{
    std::vector<BYTE> live = emu.GetScene(0);
    for (int c = 0; c < MUSIC_CHANNELS; ++c)
        for (int n = 0; n < INPUT_LIVE_BANDS; ++n) {
            BYTE* rec = live.data() + BlockOffset(BLOCK_MUSIC, c) + n * RECORD_SIZE;
            const DeviceBand b = DeviceBandOf(c, n);
            const BYTE bytes[RECORD_SIZE] = {BYTE(b.hz), BYTE(b.hz >> 8), BYTE(b.gainCode), BYTE(b.gainCode >> 8),
                                             BYTE(b.width), BYTE(b.width >> 8), 1, 0};
            std::memcpy(rec, bytes, RECORD_SIZE);
        }
    emu.SetScene(0, live);
}

}  // namespace

// The connect reads the device's music inputs: the input page shows their bands, and a band
// edit writes the device's own frequency and Q with the new gain.
TEST(E2eInputPage, ShowsTheDevicesInputBandsAndAnEditKeepsTheirFrequencyAndQ)
{
    LinkRig rig(LinkRig::Door::Usb);
    GiveTheDeviceItsOwnInputBands(rig.emu);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    for (int c = 0; c < MUSIC_CHANNELS; ++c) {
        on.page.SelectInputChannel(c);
        ASSERT_EQ(g_nShownInput, c);
        for (int n = 0; n < INPUT_LIVE_BANDS; ++n) {
            SCOPED_TRACE("input " + std::to_string(c) + " band " + std::to_string(n));
            const DeviceBand b = DeviceBandOf(c, n);
            EXPECT_EQ(on.page.GetFreqSpin(n).GetPos(), b.hz);
            EXPECT_EQ(on.page.GetQSpin(n).GetPos(), b.width);
            EXPECT_EQ(on.page.GetGainSpin(n).GetPos(), b.gainCode - 400);
        }
    }

    on.page.SelectInputChannel(2);
    const int at = BlockOffset(BLOCK_MUSIC, 2) + 4 * RECORD_SIZE;
    const std::vector<BYTE> before = rig.emu.GetScene(0);
    rig.emu.ClearRequestLog();
    on.page.GetGainSpin(4).SetPos(300);
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_GAIN_SPIN + 4, 0), 0);
    const DeviceBand b = DeviceBandOf(2, 4);
    char fields[96];
    std::snprintf(fields, sizeof fields, "A1 01 00 03 02 04 00 00 08 00 %02X %02X BC 02 %02X %02X 01 00", b.hz & 0xFF,
                  b.hz >> 8, b.width & 0xFF, b.width >> 8);
    const Frame want = DeviceFrame(fields);
    ASSERT_TRUE(WaitForFrame(rig, [&](const Frame& f) { return f == want; })) << ToHex(want);
    ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetScene(0)[size_t(at + 2)] == 0xBC; }));
    const std::vector<BYTE> after = rig.emu.GetScene(0);
    EXPECT_TRUE(std::equal(after.begin() + at, after.begin() + at + 2, before.begin() + at));
    EXPECT_TRUE(std::equal(after.begin() + at + 4, after.begin() + at + RECORD_SIZE, before.begin() + at + 4));
}

// The top bar's input selector picks the input in use: the input page opened afterwards shows
// that input, and an open page follows the selector too.
TEST(E2eInputPage, OpensOnTheInputInUseAndFollowsTheTopBar)
{
    LinkRig rig(LinkRig::Door::Usb);
    std::vector<BYTE> sys = rig.emu.GetSystemBlock();
    sys[83] = 3;  // the device plays AUX1
    ASSERT_TRUE(rig.emu.SetSystemBlock(sys));
    std::vector<BYTE> info = rig.emu.GetStateInfo();
    info[0] = 3;
    ASSERT_TRUE(rig.emu.SetStateInfo(info));
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_EQ(g_nShownInput, 3);

    // Line, then Bluetooth on the top bar.
    for (int entry : {0, 1})
        rig.view->SendMessage(WM_DROPLIST_SELCHANGE, WPARAM(NOTIFY_INPUT_TYPE), LPARAM(entry));
    ASSERT_EQ(g_byInputSource, 2);
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    auto expectShown = [&](int code) {
        EXPECT_EQ(g_nShownInput, code);
        EXPECT_EQ(on.page.GetMusic(), rig.scene->GetMusicData(code));
        for (int k = 0; k < INPUT_MUSIC_CODES; ++k)
            EXPECT_EQ(on.page.GetSelector(k).GetCheck() != 0, k == code) << "selector " << k;
    };
    expectShown(2);
    // S/PDIF while the page is open.
    rig.view->SendMessage(WM_DROPLIST_SELCHANGE, WPARAM(NOTIFY_INPUT_TYPE), 2);
    expectShown(0);
    ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[83] == 0; }));
}

TEST(E2eInputPage, ChoosingAnInputSendsCommandTwoWithTheCode)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    rig.emu.ClearRequestLog();

    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + 3, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForFrame(rig, [](const Frame& f) { return StartsWith(f, "91 91 91 EE A1 01 00 09 02"); }));
    int offset = 0, size = 0;
    ASSERT_TRUE(FindSystemWindow(2, offset, size));
    ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[size_t(offset)] == 3; }));
    for (const Frame& f : rig.RequestsWithoutPolls()) {
        if (StartsWith(f, "91 91 91 EE A1 01 00 09 02")) {
            EXPECT_EQ(f[14], 3) << ToHex(f);
        }
    }
    EXPECT_EQ(g_nShownInput, 3);
    EXPECT_TRUE(rig.messages.Shown().empty());
}

TEST(E2eInputPage, AQueuedInputTypeReportLeavesTheChoiceStandingAndTheRestOfTheViewsQueueRuns)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    ASSERT_TRUE(PumpUntil([] { return g_byInputSource == 0 && g_nShownInput == 0; }));
    // Waiting for the view when the user clicks: a device report of the old input and a mixer
    // notice.
    {
        CSingleLock lock(g_csComm);
        g_nDeviceInfo[0] = 0;
    }
    ASSERT_TRUE(rig.view->PostMessage(WM_INPUT_TYPE_RECEIVED, 0, 1));
    ASSERT_TRUE(rig.view->PostMessage(WM_MIX_MATRIX_CHANGED, MixCellParam(2, 5), 37));
    ASSERT_NE(rig.view->GetMixMemory(2, 5), 37);
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + 3, BN_CLICKED), 0);
    // Both have been handled or dropped inside the click: the choice stands, the notice ran.
    EXPECT_EQ(g_byInputSource, 3);
    EXPECT_EQ(g_nShownInput, 3);
    EXPECT_TRUE(on.page.GetSelector(3).GetCheck());
    EXPECT_FALSE(on.page.GetSelector(0).GetCheck());
    EXPECT_EQ(rig.view->GetMixMemory(2, 5), 37);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, rig.view->GetSafeHwnd(), WM_INPUT_TYPE_RECEIVED, WM_MIX_MATRIX_CHANGED, PM_NOREMOVE));
}

TEST(E2eInputPage, BandEditSendsTheInputsBandRecord)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + 2, BN_CLICKED), 0);
    ASSERT_EQ(g_nShownInput, 2);
    rig.emu.ClearRequestLog();

    on.page.GetGainSpin(4).SetPos(260);
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_GAIN_SPIN + 4, 0), 0);
    // Record 4 of music input 2 (type 3), 24 bytes.
    ASSERT_TRUE(WaitForFrame(rig, [](const Frame& f) { return StartsWith(f, "91 91 91 EE A1 01 00 03 02 04"); }));
    const int at = BlockOffset(3, 2) + 4 * RECORD_SIZE;
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<BYTE> live = rig.emu.GetScene(0);
        return std::equal(live.begin() + at, live.begin() + at + RECORD_SIZE, g_Scene + at);
    }));
    for (const Frame& f : rig.RequestsWithoutPolls()) {
        if (!StartsWith(f, "91 91 91 EE A1 01 00 03 02 04"))
            continue;
        EXPECT_EQ(f.size(), 24u);
        EXPECT_TRUE(std::equal(f.begin() + 14, f.begin() + 22, g_Scene + at)) << ToHex(f);
    }
    EXPECT_EQ(rig.scene->GetMusicData(2)->GetFilter(4)->GetGainIndex(), 260);
}

TEST(E2eInputPage, ResetSendsTheBlockAndThePageShowsTheResetValues)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    CMusic_InData* music = rig.scene->GetMusicData(g_nShownInput);
    ASSERT_NE(music, nullptr);
    on.page.GetFreqSpin(6).SetPos(5000);
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_FREQ_SPIN + 6, 0), 0);
    ASSERT_EQ(music->GetFilter(6)->GetFreq(), 5000);
    rig.emu.ClearRequestLog();

    const MessageBoxHandler old = SetMessageBoxHandler([](const CString&, UINT, int) { return IDYES; });
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_RESET, BN_CLICKED), 0);
    SetMessageBoxHandler(old);

    char block[32];
    std::snprintf(block, sizeof block, "91 91 91 EE A1 01 00 03 %02X 00", g_nShownInput);
    ASSERT_TRUE(WaitForFrame(rig, [&](const Frame& f) { return StartsWith(f, block) && f.size() > 300; }));
    const int at = BlockOffset(3, g_nShownInput) + 6 * RECORD_SIZE;
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<BYTE> live = rig.emu.GetScene(0);
        return std::equal(live.begin() + at, live.begin() + at + RECORD_SIZE, g_Scene + at);
    }));
    EXPECT_EQ(music->GetFilter(6)->GetFreq(), 386);
    EXPECT_EQ(on.page.GetFreqSpin(6).GetPos(), 386);
    EXPECT_EQ(on.page.GetGainSpin(6).GetPos(), 200);
}

TEST(E2eInputPage, AuxAndHighLevelModesReachTheDeviceWithCommandEight)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    rig.emu.ClearRequestLog();

    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_KIND + 2, BN_CLICKED), 0);
    on.page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_TWO_WAY, BN_CLICKED), 0);
    int offset = 0, size = 0;
    ASSERT_TRUE(FindSystemWindow(8, offset, size));
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<BYTE> block = rig.emu.GetSystemBlock();
        return block[size_t(offset) + 1] == 2 && block[size_t(offset) + 3] == 1;
    }));
    // Neither changes the input, so command 2 does not go out.
    std::vector<int> commands;
    for (const Frame& f : rig.RequestsWithoutPolls())
        if (StartsWith(f, "91 91 91 EE A1 01 00 09"))
            commands.push_back(f[8]);
    EXPECT_EQ(commands, (std::vector<int>{8, 8}));
}

// The second source chosen on the input page goes where the device keeps it (byte 4 of command
// 8's window), and the top bar's second-source box reads the same; the AUX entries, which the
// device has no code for, are not offered.
TEST(E2eInputPage, SecondSourceReachesTheDeviceAndTheTopBar)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    PageOnRig on(rig);
    ASSERT_TRUE(on.created);
    int offset = 0, size = 0;
    ASSERT_TRUE(FindSystemWindow(8, offset, size));
    struct Choice {
        int entry;
        BYTE device;    // byte 4 of the window
        int topEntry;   // the top bar's second-source box: Line, Bluetooth, SPDIF, OFF
    };
    const Choice choices[] = {{2, 2, 1}, {0, 0, 2}, {1, 1, 0}, {6, 255, 3}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.entry);
        rig.emu.ClearRequestLog();
        on.page.SendMessage(WM_COMMAND, MAKEWPARAM(ID_SOURCE_FIRST + UINT(c.entry), 0), 0);
        ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[size_t(offset) + 4] == c.device; }));
        EXPECT_EQ(g_nSourceSelect, c.entry);
        EXPECT_EQ(rig.view->GetAudioSourceSelector().GetCurSel(), c.topEntry);
        ASSERT_TRUE(rig.WaitSettled());
        std::vector<int> commands;
        for (const Frame& f : rig.RequestsWithoutPolls())
            if (StartsWith(f, "91 91 91 EE A1 01 00 09"))
                commands.push_back(f[8]);
        EXPECT_EQ(commands, (std::vector<int>{8}));
    }
    CMenu* popup = on.page.PrepareSourceMenu();
    ASSERT_NE(popup, nullptr);
    for (int aux = 3; aux <= 5; ++aux)
        EXPECT_TRUE(popup->GetMenuState(UINT(aux), MF_BYPOSITION) & MF_DISABLED) << aux;
    // The top bar's choice is the page's too.
    rig.view->SendMessage(WM_DROPLIST_SELCHANGE, NOTIFY_AUDIO_SOURCE, 1);
    EXPECT_EQ(g_nSourceSelect, 2);
    ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[size_t(offset) + 4] == 2; }));
}

// An input picked on the top bar or on the level page (the input page closed) keeps the
// second-source rule on the device: the device's second source that the new input cannot go
// with is turned off by command 8 before command 2 carries the input; one it can go with stays.
TEST(E2eInputPage, AnInputPickedOnTheTopBarOrTheLevelPageTurnsOffASecondSourceItCannotGoWith)
{
    LinkRig rig(LinkRig::Door::Usb);
    int offset8 = 0, offset2 = 0, size = 0;
    ASSERT_TRUE(FindSystemWindow(8, offset8, size));
    ASSERT_TRUE(FindSystemWindow(2, offset2, size));
    std::vector<BYTE> sys = rig.emu.GetSystemBlock();
    sys[size_t(offset8) + 4] = 1;  // the device's second source: Line (Hi.Level)
    ASSERT_TRUE(rig.emu.SetSystemBlock(sys));
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_EQ(g_byInputSource, 0);
    ASSERT_EQ(g_bySysGroup8[4], 1);
    CLevelDelayWnd level(rig.view.get(), rig.scene.get(), rig.view.get());
    ASSERT_TRUE(level.Create(IDD_LEVEL_DELAY_WINDOW, rig.view.get()));
    const struct {
        const char* name;
        std::function<void()> pick;
        int input;
        BYTE second;                // the device's second source afterwards
        std::vector<int> commands;  // system writes, in order
    } picks[] = {
        {"Line on the top bar, the second source", [&] {
             rig.view->SendMessage(WM_DROPLIST_SELCHANGE, WPARAM(NOTIFY_INPUT_TYPE), CKRV330View::InputTypeEntry(1));
         }, 1, 255, {8, 2}},
        {"Phone on the level page, no second source", [&] {
             level.GetPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LD_INPUT_BUTTON + 2, BN_CLICKED), 0);
         }, 2, 255, {2}},
        {"Line as the second source again from the top bar", [&] {
             rig.view->SendMessage(WM_DROPLIST_SELCHANGE, NOTIFY_AUDIO_SOURCE, 0);
         }, 2, 1, {8}},
        {"Hi.Level on the level page, the second source", [&] {
             level.GetPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LD_INPUT_BUTTON + 1, BN_CLICKED), 0);
         }, 1, 255, {8, 2}},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(rig.WaitSettled());
        rig.emu.ClearRequestLog();
        p.pick();
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<BYTE> now = rig.emu.GetSystemBlock();
            return now[size_t(offset2)] == p.input && now[size_t(offset8) + 4] == p.second;
        }));
        ASSERT_TRUE(rig.WaitSettled());
        std::vector<int> commands;
        for (const Frame& f : rig.RequestsWithoutPolls())
            if (StartsWith(f, "91 91 91 EE A1 01 00 09"))
                commands.push_back(f[8]);
        EXPECT_EQ(commands, p.commands);
        EXPECT_EQ(g_bySysGroup8[4], p.second);
        EXPECT_EQ(rig.view->GetAudioSourceSelector().GetCurSel(), p.second == 1 ? 0 : 3);
    }
    level.DestroyWindow();
}

// The settings menu offers the input page and the system dialog: each runs modally over the
// view on the live scene, captioned in the current language, until its close box closes it.
TEST(E2eInputPage, SettingsMenuOpensTheInputPageAndTheSystemDialog)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    struct Case {
        int chinese;
        int entry;                // position in the popup
        const char* text;         // its text
        const char* title;        // the window it opens
    };
    const Case cases[] = {{0, 3, "Input", "Input"}, {0, 4, "System", "System"}, {1, 3, "输入", "输入"},
                          {1, 4, "系统", "系统"}, {0, 3, "Input", "Input"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_bChinese = c.chinese;
        rig.view->SwitchLanguage(FALSE);
        // Qt's own dialogs (the file dialogs) follow the language too.
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"),
                  QString::fromUtf8(c.chinese ? "查找范围：" : "Look in:"));
        std::string chosen;
        bool seen = false, loaded = false;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // Anything else that opened is closed too, so that the test ends.
            seen = modal->windowTitle() == QString::fromUtf8(c.title);
            // The input page is bound to the live scene and shows its input.
            loaded = c.entry != 3 || (g_pInputPage && g_pInputPage->GetMusic() == rig.scene->GetMusicData(g_nShownInput));
            modal->close();
        });
        ChooseSettingsEntry(*rig.view, c.entry, [&](const std::string& text) {
            chosen = text;
            watcher.start();
        });
        ASSERT_TRUE(PumpUntil([&] { return chosen.size() && !QApplication::activeModalWidget(); }));
        PumpFor(100);
        watcher.stop();
        EXPECT_TRUE(seen);
        EXPECT_EQ(chosen, c.text);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(g_pInputPage, nullptr);  // the page's window is gone with it
    }
    g_bChinese = 0;
}
