/*
 * Builds the end-to-end test rig around the main view and the device emulator. Hex, ToHex and
 * DeviceFrame turn hex text into frames and back. The Pump helpers run the user-interface loop so
 * that the view's posted messages and timers go on while a test waits. LoopbackReachability and
 * MessageRecorder replace the network checks and the message boxes. LinkRig resets the
 * program-wide state, sets up the emulator's live scene and the door, then builds the view in
 * Start; its waits read the emulator's request log and the view's send queue, which they read
 * under g_csComm.
 */
#include "E2eRig.h"

#include "CKRV330App.h"
#include "CMessageBox.h"
#include "CommWorker.h"
#include "ControlGlobals.h"
#include "EventPump.h"
#include "Globals.h"
#include "HidBackend.h"
#include "LinkGlobals.h"
#include "LinkState.h"
#include "SceneImage.h"
#include "SettingsStore.h"
#include "FirmwareState.h"
#include "FixedField.h"
#include "FrameBuilder.h"
#include "ShellGlobals.h"
#include "ShowTimedMessage.h"
#include "Texts.h"
#include "UsbInUseList.h"
#include "UsbLink.h"

#include "CKTV_OutData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace e2e {

namespace {
const char* const kLoopback = "127.0.0.1";
}  // namespace

// Each blank-separated token is hex, with an optional "*N" for N copies in decimal. For example
// "91 00*3" gives 91 00 00 00; text that is not hex parses as 0.
Frame Hex(const std::string& text)
{
    Frame out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        const size_t star = tok.find('*');
        const BYTE b = BYTE(std::strtoul(tok.substr(0, star).c_str(), nullptr, 16));
        const size_t count = star == std::string::npos ? 1 : std::strtoul(tok.c_str() + star + 1, nullptr, 10);
        out.insert(out.end(), count, b);
    }
    return out;
}

// Every byte gets a trailing blank, so equal frames give equal strings for test messages; buf
// holds two digits, the blank and the terminator.
std::string ToHex(const Frame& bytes)
{
    std::string s;
    char buf[4];
    for (BYTE b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

// The check byte is the XOR of the fields only, from index 4 past the four preamble bytes. For
// example, fields "01 02" give 91 91 91 EE 01 02 03 AA.
Frame DeviceFrame(const std::string& fieldsHex)
{
    Frame out = Hex("91 91 91 EE " + fieldsHex);
    BYTE check = 0;
    for (size_t i = 4; i < out.size(); ++i)
        check ^= out[i];
    out.push_back(check);
    out.push_back(0xAA);
    return out;
}

Frame PollFrame() { return DeviceFrame("A2 01 00 09 03 00 00 00 08 00 00*8"); }

// Built under g_csComm, as the program builds its own queue items, then copied out so the item can
// be freed on return.
Frame CommandFrame(int nCmd)
{
    std::unique_ptr<CSendData> item;
    {
        CSingleLock lock(g_csComm);
        item = BuildCommand(nCmd, 0);
    }
    return Frame(item->GetData(), item->GetData() + item->GetLength());
}

// On timeout done() is asked once more, so a condition that came true during the last pump still
// counts.
bool PumpUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return done();
        PumpEventsOrSleep();
    }
    return true;
}

void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        PumpEventsOrSleep();
}

// For example n = 2 sends Down three times, then Return.
void PickMenuEntryByKeys(QWidget* menu, int n)
{
    for (int i = 0; i <= n; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &down);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &enter);
}

// The zero-delay timer is queued before the click, so it runs on a later loop pass once the popup
// can be open. With no active menu then, or too few entries, it does nothing and onChosen is not
// called.
void ChooseSettingsEntry(CKRV330View& view, int n, const std::function<void(const std::string&)>& onChosen)
{
    QTimer::singleShot(0, [n, onChosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        std::vector<QAction*> items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items.push_back(a);
        if (int(items.size()) <= n)
            return;
        onChosen(items[size_t(n)]->text().toStdString());
        PickMenuEntryByKeys(menu, n);
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_MENU, BN_CLICKED),
                     LPARAM(view.GetDlgItem(IDC_SETTINGS_MENU)->GetSafeHwnd()));
}

// False when xdotool cannot start, is still running after kWaitMs, crashes, or exits with a
// nonzero code.
bool XDoTool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForStarted(kWaitMs))
        return false;
    PumpUntil([&] { return p.state() == QProcess::NotRunning; });
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The window must first be exposed, and then w must keep the same screen position for 300 ms; each
// move restarts that timer.
bool WaitPlaced(QWidget* w)
{
    QWindow* shown = w->window()->windowHandle();
    if (!shown || !PumpUntil([&] { return shown->isExposed(); }))
        return false;
    QPoint placed = w->mapToGlobal(QPoint());
    QElapsedTimer still;
    still.start();
    return PumpUntil([&] {
        const QPoint now = w->mapToGlobal(QPoint());
        if (now != placed) {
            placed = now;
            still.restart();
        }
        return still.elapsed() >= 300;
    });
}

// Any address other than the loopback is counted and gets FALSE, so a test can check that nothing
// else was asked about.
BOOL LoopbackReachability::IsDeviceOnSubnet(const CString& deviceIp)
{
    if (deviceIp != kLoopback) {
        ++foreignAddresses;
        return FALSE;
    }
    ++subnetChecks;
    return onSubnet.load() ? TRUE : FALSE;
}

// With a gate set, the ping blocks until the gate or the ping's stop event is set, or kWaitMs
// passes. A stop set meanwhile makes the ping fail even when answers is on.
BOOL LoopbackReachability::PingDevice(const CString& deviceIp, CEvent& stop)
{
    if (deviceIp != kLoopback) {
        ++foreignAddresses;
        return FALSE;
    }
    ++pings;
    if (CEvent* gate = pingGate.load()) {
        CEvent* ends[2] = {gate, &stop};
        WaitForMultipleObjects(2, ends, FALSE, kWaitMs);
    }
    return answers.load() && !stop.IsSet() ? TRUE : FALSE;
}

// Every box is recorded under the mutex before anything else, so Shown lists it even when it then
// runs modally. Without RunBoxes the hook answers IDOK at once.
MessageRecorder::MessageRecorder()
{
    SetTimedMessageHook([this](const CString& text, int selector) {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            m_shown.push_back({text, selector});
        }
        if (!m_bRun)
            return IDOK;
        if (m_beforeRun)
            m_beforeRun({text, selector});
        // The dialog itself, past the hook that its own DoModal would ask.
        CMessageBox box(text, MB_OK, g_strProductName, selector);
        box.CDialog::DoModal();
        return int(box.m_nResult);
    });
}

void MessageRecorder::RunBoxes(std::function<void(const ShownMessage&)> beforeRun)
{
    m_bRun = true;
    m_beforeRun = std::move(beforeRun);
}

// Removes the hook so that no later box calls into a destroyed recorder.
MessageRecorder::~MessageRecorder() { SetTimedMessageHook({}); }

std::vector<ShownMessage> MessageRecorder::Shown() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_shown;
}

void MessageRecorder::Clear()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_shown.clear();
}

// Only the last three logged requests are printed in hex; with three or fewer, all of them are.
std::string LinkStateText(LinkRig& rig)
{
    std::ostringstream out;
    CKRV330View& view = *rig.view;
    const CNet_Socket* net = view.GetNetSocket();
    const CLinkSession& session = view.GetLinkSession();
    out << "linked " << view.IsLinked() << ", online " << g_bOnline << ", busy " << g_bTransferBusy
        << ", window enabled " << view.IsWindowEnabled() << ", link type " << g_nLinkType << ", net open "
        << g_bNetOpen;
    if (net)
        out << ", connection " << int(net->GetConnState()) << " ticket " << net->GetTicket() << ", reachable "
            << net->m_bReachable.load() << ", watchdog " << net->IsPingTimerRunning();
    out << ", session open " << session.IsOpen() << " read done " << session.IsReadDone() << " question "
        << session.IsQuestionUp() << " held off " << session.IsHeldOff() << ", queued " << rig.QueuedCount();
    if (rig.server)
        out << ", accepts " << rig.server->GetAcceptCount();
    const std::vector<Frame> log = rig.emu.GetRequestLog();
    out << ", " << log.size() << " requests logged";
    for (size_t i = log.size() > 3 ? log.size() - 3 : 0; i < log.size(); ++i)
        out << "; " << ToHex(log[i]);
    return out.str();
}

// InitAllData runs first, and then each link global is set back by itself; the four link-group
// tables are cleared for groups 0 to 9.
void ResetLinkGlobals()
{
    InitAllData();
    g_nLinkType = 0;
    g_bUsbOpen = 0;
    ClearLinkState();
    g_bHandshake = 0;
    g_bNeedFirmware = 0;
    g_bUpdateDone = 0;
    g_bAbortingUpdate = 0;
    g_bOnline = 0;
    g_bChinese = 0;
    g_bUpdating = 0;
    g_bUpdateWaiting = 0;
    ResetFirmwareStep();
    g_bTransferBusy = 0;
    g_bPendingSys5 = 0;
    g_bPendingSys2 = 0;
    g_bSendSceneName = 0;
    g_strSceneNameBuf.clear();
    // An edit of an earlier test in this process would make the live scene "Custom".
    g_bSceneModified = 0;
    g_byCurScene = 0;
    g_strUsbPath.clear();
    g_arrUsbDevices.clear();
    g_arrUpgradeDevices.clear();
    std::memset(g_szDeviceVersion, 0, sizeof(g_szDeviceVersion));
    for (CEvent& ev : g_hCommEvents)
        ev.ResetEvent();
    SettingsStore::DeleteKey(g_pszUsbKey);
    // The view's own settings start from a clean profile: no saved language, line option or
    // folders carried over from another test.
    SettingsStore::DeleteKey(g_pszDspMcuKey);
    SettingsStore::DeleteKey(g_pszLineSetKey);
    SettingsStore::DeleteKey(g_pszPcFileKey);
    g_strLanguage.clear();
    g_strFirmwarePath.clear();
    g_nLineSet = 1;
    g_bLRLinkCmd = 0;
    g_bSourceMatch = 0;
    for (int g = 0; g < 10; ++g) {
        g_bLinkGroupUsed[g] = 0;
        g_nLinkGroupCount[g] = 0;
        g_nLinkGroupMask[g] = 0;
        g_LinkOfChannel[g] = {0, 0};
    }
}

// The globals are reset before the address and port are set, so the reset cannot undo them.
LinkRig::LinkRig(Door door)
{
    ResetLinkGlobals();
    g_strDeviceIp = kLoopback;
    g_nDevicePort = 0;  // the USB rig: no connect is ever accepted

    // The live scene's name field is zeroed over its whole size before the eight name bytes go in,
    // so nothing from the emulator's default name remains; ExpectConnectSequence checks both the
    // name and the output 4 gain of 600.
    std::vector<BYTE> live = emu.GetScene(0);
    std::memset(live.data(), 0, SCENE_NAME_SIZE);
    std::memcpy(live.data(), "Live One", 8);
    const BYTE level[RECORD_SIZE] = {0x01, 0x00, 0x58, 0x02, 0, 0, 0, 0};
    std::memcpy(live.data() + BlockOffset(BLOCK_OUTPUT, 4) + OUT_REC_LEVEL * RECORD_SIZE, level, RECORD_SIZE);
    emu.SetScene(0, live);

    // The HID device is added to the fake backend, and the backend is installed before any view
    // exists. On TCP the port stays 0 if the server fails to start, so no connect is ever
    // accepted.
    if (door == Door::Usb) {
        hid = std::make_unique<CEmuHidDevice>(emu);
        backend.AddDevice(*hid);
    } else {
        server = std::make_unique<CEmuTcpServer>(emu);
        if (server->Start(0))
            g_nDevicePort = server->GetPort();
        reach.onSubnet = 1;
        reach.answers = 1;
    }
    HidBackend::Set(&backend);
    scene = std::make_unique<CKTV_Data>();
}

// The view goes first, so its link stops using the scene, the server and the backend before they
// are removed.
LinkRig::~LinkRig()
{
    view.reset();
    scene.reset();
    if (server)
        server->Stop();
    HidBackend::Set(nullptr);
    ResetLinkGlobals();
}

// Reachability and scene are given before CreateView and OnInitialUpdate, because the initial
// update posts the first connect.
void LinkRig::Start()
{
    view = std::make_unique<CKRV330View>();
    view->SetReachability(&reach);
    view->SetSceneData(scene.get());
    view->CreateView(nullptr, CRect(0, 0, VIEW_FORM_WIDTH, VIEW_FORM_HEIGHT));
    view->OnInitialUpdate();
}

// pollsAfter counts the polls after the last other request, and any other request sets it back to
// 0. For example, with the 31 expected requests followed by P P it is 2, and the wait ends.
bool LinkRig::WaitConnected()
{
    const size_t expected = ExpectedConnectRequests().size();
    const Frame poll = PollFrame();
    return PumpUntil([&] {
        // The connect's transfer popup keeps the window disabled until it goes: a user (and a
        // test that clicks) waits for it.
        if (!view->IsLinked() || !g_bOnline || g_bTransferBusy || !view->IsWindowEnabled())
            return false;
        const std::vector<Frame> log = emu.GetRequestLog();
        size_t nonPolls = 0, pollsAfter = 0;
        for (const Frame& f : log) {
            if (f == poll) {
                ++pollsAfter;
            } else {
                ++nonPolls;
                pollsAfter = 0;
            }
        }
        return nonPolls >= expected && pollsAfter >= 2;
    });
}

bool LinkRig::WaitSettled()
{
    // The scanner posts a notice to the window with some requests (a scene name that became
    // "Custom"), and the window's handler may ask for another request. So the polls that count
    // are those logged after an event-loop pass that began once every other request was in the
    // log: that pass has handled whatever was posted with them, and the second poll's scan
    // came after it.
    constexpr size_t kNone = size_t(-1);
    const Frame poll = PollFrame();
    bool first = true;
    size_t sizeBeforePass = 0;  // the log's size when the last pass began
    size_t countFrom = kNone;   // polls from here on count
    // The first call only records the log size; passAfterOthers can hold from the second call on.
    // For example, one call sees 20 requests with the last non-poll at 19. The next call still
    // sees that non-poll at 19, which is below 20, so countFrom becomes 20. The wait ends once the
    // queue is empty and the log reaches 22.
    const bool settled = PumpUntil([&] {
        const std::vector<Frame> log = emu.GetRequestLog();
        const bool queued = QueuedCount() != 0;
        size_t lastOther = kNone;
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i] != poll)
                lastOther = i;
        const bool passAfterOthers = !first && (lastOther == kNone || lastOther < sizeBeforePass);
        // A request still queued (the scanner queues its polls too) shows in the log once sent.
        if (countFrom != kNone && lastOther != kNone && lastOther >= countFrom)
            countFrom = kNone;
        if (countFrom == kNone && passAfterOthers)
            countFrom = log.size();
        first = false;
        sizeBeforePass = log.size();
        return !queued && countFrom != kNone && log.size() >= countFrom + 2;
    });
    if (!settled) {
        // What the wait saw, so that a failure under load tells a link that went (no requests,
        // not linked) from one that kept sending.
        const std::vector<Frame> log = emu.GetRequestLog();
        const size_t polls = size_t(std::count(log.begin(), log.end(), poll));
        // Written to stderr so it shows with the failing assertion in the test output.
        std::fprintf(stderr,
                     "WaitSettled timed out: linked %d, link type %d, worker %d; %zu requests logged (%zu polls), "
                     "%d queued\n",
                     int(view->IsLinked()), int(g_nLinkType), int(view->GetCommWorker().HasThread()), log.size(),
                     polls, QueuedCount());
    }
    return settled;
}

std::vector<Frame> LinkRig::RequestsWithoutPolls() const
{
    const Frame poll = PollFrame();
    std::vector<Frame> out;
    for (const Frame& f : emu.GetRequestLog())
        if (f != poll)
            out.push_back(f);
    return out;
}

int LinkRig::QueuedCount()
{
    CSingleLock lock(g_csComm);
    const CKTVCommand& queue = view->GetSendQueue();
    const int count = queue.GetSendDataCount();
    // A lone state poll has gone out already (the scanner queues it in the pass that sends it)
    // and waits for its reply: an idle link's, over TCP for the whole idle pause.
    if (count == 1 && IsStatePoll(*queue.GetCurSendData()))
        return 0;
    return count;
}

// Under the lock, so the worker cannot take an item while the queue is being emptied.
std::vector<int> LinkRig::TakeQueuedCommandCodes()
{
    CSingleLock lock(g_csComm);
    CKTVCommand& queue = view->GetSendQueue();
    std::vector<int> codes;
    while (queue.GetSendDataCount() > 0) {
        codes.push_back(queue.GetCurCommandCode());
        queue.RemoveCurSendData();
    }
    return codes;
}

Frame LinkRig::QueueHead()
{
    CSingleLock lock(g_csComm);
    const CSendData* head = view->GetSendQueue().GetCurSendData();
    // Empty both when the queue has no head and when the head holds no bytes.
    if (!head || !head->GetData())
        return {};
    return Frame(head->GetData(), head->GetData() + head->GetLength());
}

// 2 identify frames, 6 scene names, 7 system reads, 6 inputs and 10 outputs: 31 frames. Channels
// stay below 10, so "0" plus the digit is always one byte.
std::vector<Frame> ExpectedConnectRequests()
{
    std::vector<Frame> out = {
        DeviceFrame("A2 01 00 09 CC 00 00 00 08 00 00*8"),  // handshake
        DeviceFrame("A2 01 00 09 04 00 00 00 08 00 00*8"),  // version
    };
    const char* const names[] = {"01", "02", "03", "04", "05", "06"};
    for (const char* s : names)
        out.push_back(DeviceFrame(std::string("A2 01 ") + s + " 09 00 00 00 00 08 00 00*8"));
    const char* const sys[] = {"00", "34", "02", "05", "06", "07", "08"};
    for (const char* c : sys)
        out.push_back(DeviceFrame(std::string("A2 01 00 09 ") + c + " 00 00 00 08 00 00*8"));
    // The live scene's blocks: the six music inputs, then the ten outputs.
    for (int ch = 0; ch < 6; ++ch)
        out.push_back(DeviceFrame("A2 01 00 03 0" + std::to_string(ch) + " 77 00 00 08 00 00*8"));
    for (int ch = 0; ch < 10; ++ch)
        out.push_back(DeviceFrame("A2 01 00 04 0" + std::to_string(ch) + " 77 00 00 08 00 00*8"));
    // Reads only: the device's own scene name is shown, never written back to it.
    return out;
}

void ExpectConnectSequence(LinkRig& rig)
{
    const std::vector<Frame> sent = rig.RequestsWithoutPolls();
    const std::vector<Frame> expected = ExpectedConnectRequests();
    // ASSERT_EQ returns on a size mismatch, so the loop below never indexes past sent.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ToHex(sent[i]), ToHex(expected[i])) << "request " << i;
    // Nothing went out before the identify pair: the handshake is the very first request.
    const std::vector<Frame> log = rig.emu.GetRequestLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(ToHex(log[0]), ToHex(expected[0]));
    EXPECT_EQ(ToHex(log[1]), ToHex(expected[1]));
    // The model holds the device's live scene and the view is in the linked look.
    EXPECT_EQ(rig.scene->GetOutData(4)->GetGain(), 600);
    EXPECT_EQ(std::memcmp(g_Scene, "Live One", 8), 0);
    EXPECT_EQ(rig.view->GetLinkIndicator().GetWindowText(), g_bChinese ? g_strConnectedCn : g_strConnectedEn);
    EXPECT_FALSE(rig.view->GetLinkIndicator().IsBlinking());
}

CBitButton& Polarity(LinkRig& rig, int ch) { return rig.view->GetOutputPage().m_strip[ch].m_btnPolarity; }

BYTE PolarityOf(LinkRig& rig, int ch) { return rig.scene->GetOutData(ch)->GetPolarity(); }

// Converted to RGB32 so that pixel comparisons do not depend on the format the widget grabs in.
QImage GrabWindow(CWnd& wnd) { return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace e2e
