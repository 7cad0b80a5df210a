// What the device holds of its inputs rules the pages from the connect's read on: the AUX mode
// and the second source arrive in the window of sub-command 8, read after the state record, and
// the input page, the top bar and the source rules of every page take them from there.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CInPutDlg.h"
#include "CLevelDelayWnd.h"
#include "CLevel_Delay_Dlg.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "Messages.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace e2e;

namespace {

// The system writes (sub-command, then the payload) the device received since its log was cleared.
struct SystemWrite {
    int command;
    Frame payload;
};

std::vector<SystemWrite> SystemWrites(LinkRig& rig)
{
    std::vector<SystemWrite> out;
    for (const Frame& f : rig.RequestsWithoutPolls())
        if (f.size() > 22 && f[4] == 0xA1 && f[7] == BLOCK_SYSTEM)
            out.push_back({f[8], Frame(f.begin() + 14, f.end() - 2)});
    return out;
}

// The device holds AUX mode kind with the second source on Line (Hi.Level); the system block is
// read back for the caller's further bytes.
std::vector<BYTE> HoldAuxModeOnLine(LinkRig& rig, BYTE kind)
{
    int offset8 = 0, size = 0;
    EXPECT_TRUE(FindSystemWindow(SYS_GROUP8, offset8, size));
    std::vector<BYTE> sys = rig.emu.GetSystemBlock();
    sys[size_t(offset8) + 1] = kind;
    sys[size_t(offset8) + 4] = 1;  // Line
    EXPECT_TRUE(rig.emu.SetSystemBlock(sys));
    return sys;
}

// The input page, open over the started view through the connect's read.
bool OpenInputPage(CInPutDlg& page, LinkRig& rig)
{
    page.m_pView = rig.view.get();
    page.AttachScene(rig.scene.get());
    return page.Create(IDD_INPUT_PAGE);
}

// Looks at the messages posted to the view as the window thread takes each one, before its
// handler runs: the posted messages are delivered in the order they were posted, so the
// oldest one still waiting is the one on its way in. Only the receiver is compared: the event
// itself is the message sink's to read (other threads post it).
class ViewMessageWatch : public QObject {
public:
    // onMessage(message, wParam) for every message posted to hView, before it is handled.
    ViewMessageWatch(HWND hView, std::function<void(UINT, WPARAM)> onMessage)
        : m_hView(hView), m_onMessage(std::move(onMessage)), m_sink(dynamic_cast<QObject*>(MessageSink::Get()))
    {
        qApp->installEventFilter(this);
    }
    ~ViewMessageWatch() override { qApp->removeEventFilter(this); }
    bool Watching() const { return m_sink != nullptr; }

    bool eventFilter(QObject* o, QEvent*) override
    {
        if (o != m_sink || !m_sink)
            return false;
        HWND hWnd = nullptr;
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        if (MessageSink::Get()->TakePosted(nullptr, 0, 0, false, &hWnd, &msg, &wParam, &lParam) && hWnd == m_hView)
            m_onMessage(msg, wParam);
        return false;
    }

private:
    HWND m_hView;
    std::function<void(UINT, WPARAM)> m_onMessage;
    QObject* m_sink;
};

}  // namespace

// The AUX mode and the second source are the pages' as soon as their window (sub-command 8)
// has arrived, not only once the read of the music inputs and outputs after it has ended: when
// the window thread takes the read's end (the live scene), the input page and the top bar
// already show what the device holds. (The default AUX mode, 2 CH, would show nothing.)
TEST(E2eConnectInputModes, ThePagesShowTheInputModesBeforeTheReadEnds)
{
    const struct {
        const char* name;
        BYTE kind;
    } cases[] = {{"4CH 2CH", 1}, {"6 CH", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(LinkRig::Door::Usb);
        HoldAuxModeOnLine(rig, c.kind);
        rig.Start();
        CInPutDlg page;
        ASSERT_TRUE(OpenInputPage(page, rig));

        struct Look {
            bool taken = false;
            std::vector<int> kindButtons;
            int sourceEntry = -1;
        } atModes, atEnd;
        auto look = [&](Look& l) {
            l.taken = true;
            for (int k = 0; k < 3; ++k)
                l.kindButtons.push_back(page.GetKindButton(k).GetCheck());
            l.sourceEntry = rig.view->GetAudioSourceSelector().GetCurSel();
        };
        ViewMessageWatch watch(rig.view->GetSafeHwnd(), [&](UINT msg, WPARAM wParam) {
            if (msg == WM_INPUT_MODES_RECEIVED && !atModes.taken)
                look(atModes);
            else if (msg == WM_SCENE_RECEIVED && wParam == 0 && atModes.taken && !atEnd.taken)
                look(atEnd);
        });
        ASSERT_TRUE(watch.Watching());
        ASSERT_TRUE(rig.WaitConnected()) << LinkStateText(rig);
        ASSERT_TRUE(atModes.taken) << "the window of sub-command 8 was never taken";
        ASSERT_TRUE(atEnd.taken) << "the read's end did not follow it";

        std::vector<int> expected(3, 0);
        expected[c.kind] = 1;
        EXPECT_NE(atModes.kindButtons, expected) << "the page showed the device's AUX mode before its window arrived";
        EXPECT_EQ(atEnd.kindButtons, expected) << "AUX mode buttons when the read's end came";
        EXPECT_EQ(atEnd.sourceEntry, CKRV330View::AudioSourceEntry(1)) << "the top bar's second source (Line)";
        page.DestroyWindow();
    }
}

// The device holds each AUX mode with S/PDIF in use and the second source on Line (Hi.Level).
// The input page open during the read lights the device's mode, and AUX1 picked on the level
// page keeps the rule of that mode: where Line cannot go with AUX1 (4CH 2CH, 6 CH) it is
// turned off by sub-command 8 (byte 4 255) before sub-command 2 carries the input.
TEST(E2eConnectInputModes, TheDevicesAuxModeRulesThePagesFromTheFirstRead)
{
    const struct {
        const char* name;
        BYTE kind;
        std::vector<int> commands;  // system writes after AUX1 is picked
        BYTE second;                // the device's second source afterwards
    } cases[] = {
        {"2 CH", 0, {2}, 1},
        {"4CH 2CH", 1, {8, 2}, 255},
        {"6 CH", 2, {8, 2}, 255},
    };
    int offset8 = 0, offset2 = 0, size = 0;
    ASSERT_TRUE(FindSystemWindow(SYS_GROUP8, offset8, size));
    ASSERT_TRUE(FindSystemWindow(SYS_INPUT_SOURCE, offset2, size));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(LinkRig::Door::Usb);
        std::vector<BYTE> sys = HoldAuxModeOnLine(rig, c.kind);
        sys[size_t(offset2)] = 0;  // S/PDIF in use
        ASSERT_TRUE(rig.emu.SetSystemBlock(sys));
        // Late answers: the window thread has taken the state record's notice long before the
        // window of sub-command 8 arrives, as on a device that answers at its own pace.
        rig.emu.SetReplyDelayMs(100);
        rig.Start();
        CInPutDlg page;
        ASSERT_TRUE(OpenInputPage(page, rig));
        ASSERT_TRUE(rig.WaitConnected()) << LinkStateText(rig);
        rig.emu.SetReplyDelayMs(0);
        ASSERT_TRUE(rig.WaitSettled());

        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(page.GetKindButton(k).GetCheck(), k == c.kind) << "AUX mode button " << k;
        EXPECT_TRUE(page.GetSelector(0).GetCheck()) << "S/PDIF in use";
        EXPECT_EQ(rig.view->GetAudioSourceSelector().GetCurSel(), CKRV330View::AudioSourceEntry(1)) << "Line";
        EXPECT_TRUE(SystemWrites(rig).empty()) << "the connect writes nothing";

        CLevelDelayWnd level(rig.view.get(), rig.scene.get(), rig.view.get());
        ASSERT_TRUE(level.Create(IDD_LEVEL_DELAY_WINDOW, rig.view.get()));
        rig.emu.ClearRequestLog();
        level.GetPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LD_INPUT_BUTTON + 3, BN_CLICKED), 0);  // AUX1
        ASSERT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[size_t(offset2)] == 3; }));
        ASSERT_TRUE(rig.WaitSettled());
        const std::vector<SystemWrite> writes = SystemWrites(rig);
        std::vector<int> commands;
        for (const SystemWrite& w : writes)
            commands.push_back(w.command);
        EXPECT_EQ(commands, c.commands);
        if (!writes.empty() && writes.front().command == SYS_GROUP8) {
            ASSERT_GE(writes.front().payload.size(), 5u);
            EXPECT_EQ(writes.front().payload[1], c.kind) << "the device's AUX mode goes back as it was";
            EXPECT_EQ(writes.front().payload[4], 0xFF) << "the second source off";
        }
        EXPECT_EQ(rig.emu.GetSystemBlock()[size_t(offset8) + 4], c.second);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(page.GetKindButton(k).GetCheck(), k == c.kind) << "after the pick, AUX mode button " << k;
        EXPECT_TRUE(page.GetSelector(3).GetCheck()) << "AUX1 in use";
        level.DestroyWindow();
        page.DestroyWindow();
    }
}
