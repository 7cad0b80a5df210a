// The end-to-end rig: the main view with its whole link against the device emulator, behind
// the in-process HID door (fake HID backend) or the TCP door on 127.0.0.1.
//
// Network safety: the rig points g_strDeviceIp at 127.0.0.1 and g_nDevicePort at the emulator's
// port (0, which no connect accepts, on the USB rig) before the view exists, and gives the view a
// reachability check that only ever answers for the loopback address and counts any other it is
// asked about. Nothing here pings or connects anywhere else.
//
// Message boxes are recorded (text, selector) instead of shown. Waits pump the user-interface
// loop, so the view's posted messages and timers run; their limits only keep a broken test from
// hanging.
#pragma once

#include "CDialog.h"
#include "CKRV330View.h"
#include "CKTV_Data.h"
#include "CWndWidget.h"
#include "DeviceEmulator.h"
#include "EmuHidDevice.h"
#include "EmuTcpServer.h"
#include "FakeHidBackend.h"
#include "Reachability.h"

#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class CBitButton;
class QWidget;

namespace e2e {

constexpr int kWaitMs = 30000;
using Frame = std::vector<BYTE>;

// Hex text "91 91 00*3": bytes separated by blanks, "HH*N" for N bytes HH.
Frame Hex(const std::string& text);
std::string ToHex(const Frame& bytes);
// A whole device frame: the preamble, the fields from the command byte to the last payload
// byte as hex text, their XOR and the end byte.
Frame DeviceFrame(const std::string& fieldsHex);
// The idle state poll.
Frame PollFrame();
// The handshake read that opens the identify pair of every new connection.
inline Frame HandshakeFrame() { return DeviceFrame("A2 01 00 09 CC 00 00 00 08 00 00*8"); }
// The frame the program builds for system command nCmd (scene 0) from the model as it is now.
Frame CommandFrame(int nCmd);

// Pumps the user-interface loop until done() holds; false after limitMs.
bool PumpUntil(const std::function<bool()>& done, int limitMs = kWaitMs);
// Pumps the loop for ms, so that messages already on their way are handled.
void PumpFor(int ms);
// Chooses entry n (0 the first) of an open popup menu as a user does by keys: Down n + 1 times
// (the first Down lights the first entry), then Enter.
void PickMenuEntryByKeys(QWidget* menu, int n);
// Clicks the view's settings button and, once its popup shows, chooses entry n (separators not
// counted) by keys; onChosen gets the entry's text just before. Returns at once: the caller
// pumps until what the entry opens has run. Nothing is chosen when the popup has no entry n.
void ChooseSettingsEntry(CKRV330View& view, int n, const std::function<void(const std::string&)>& onChosen);

// Runs act on the first modal dialog of type T that comes up while the view handles a command
// (the dialog runs its own loop; the test acts from a timer of that loop). Seen: it came up;
// Caption: its caption then.
template <typename T = CDialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
            T* dlg = w ? dynamic_cast<T*>(w->Owner()) : nullptr;
            if (!dlg || m_bSeen)
                return;
            m_bSeen = true;
            m_caption = dlg->GetWindowText();
            m_act(*dlg);
        });
        m_poll.start(10);
    }
    bool Seen() const { return m_bSeen; }
    const CString& Caption() const { return m_caption; }

private:
    std::function<void(T&)> m_act;
    QTimer m_poll;
    bool m_bSeen = false;
    CString m_caption;
};

// Adapters and ping as the test sets them, for the loopback address only.
class LoopbackReachability : public IReachability {
public:
    std::atomic<int> onSubnet{0};
    std::atomic<int> answers{0};
    std::atomic<int> foreignAddresses{0};  // calls about any other address: must stay 0
    std::atomic<int> pings{0};             // pings of the loopback address
    std::atomic<int> subnetChecks{0};      // subnet checks of the loopback address (a watchdog step makes one)
    // Set: every ping waits until it is set (at most kWaitMs, or until the ping's stop), as a
    // ping of a device that is slow to answer; the thread that pings is held meanwhile.
    std::atomic<CEvent*> pingGate{nullptr};

    BOOL IsDeviceOnSubnet(const CString& deviceIp) override;
    BOOL PingDevice(const CString& deviceIp, CEvent& stop) override;
};

struct ShownMessage {
    CString text;
    int selector;
    bool operator==(const ShownMessage& o) const { return text == o.text && selector == o.selector; }
};

// A failed comparison names each box: its text and its kind.
inline void PrintTo(const ShownMessage& m, std::ostream* os) { *os << '"' << m.text << "\" (" << m.selector << ')'; }

// Records every message box while it exists. By default a box answers at once; with
// RunBoxes each one then runs as the program's real box does (its own modal loop, in which
// posted messages and timers go on, until it closes itself or is answered), with the
// recorder still catching any box shown meanwhile.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    std::vector<ShownMessage> Shown() const;
    void Clear();
    // beforeRun: called with each box, before it runs (user-interface thread).
    void RunBoxes(std::function<void(const ShownMessage&)> beforeRun = {});

private:
    mutable std::mutex m_mutex;
    std::vector<ShownMessage> m_shown;
    bool m_bRun = false;
    std::function<void(const ShownMessage&)> m_beforeRun;
};

class LinkRig {
public:
    enum class Door { Usb, Tcp };

    // Clears the program-wide link state, prepares the emulator's live scene (name "Live One",
    // output 4 on at 0 dB) and opens the door; the view is made by Start.
    explicit LinkRig(Door door);
    // The view goes first, then the doors; the program-wide state is cleared again.
    ~LinkRig();
    LinkRig(const LinkRig&) = delete;
    LinkRig& operator=(const LinkRig&) = delete;

    // Makes the view and runs its initial update (which posts the first connect).
    void Start();
    // Waits until the connect sequence has run through: linked, scene loaded, the last
    // request of the sequence logged and the worker polling after it, and the window enabled
    // again (the transfer popup gone).
    bool WaitConnected();

    // Waits until everything the view has asked for so far has reached the device: the queue
    // is empty and two state polls (the scanner's answer when nothing changed) were logged
    // after every other request and after the window had handled what came with it. A queue
    // that is merely empty is not enough: the worker may have taken a request and not yet
    // written it.
    bool WaitSettled();
    // The emulator's requests without the state polls.
    std::vector<Frame> RequestsWithoutPolls() const;
    // Requests in the send queue now (under the lock), but for the idle link's state poll
    // awaiting its reply.
    int QueuedCount();
    // Empties the send queue, returning the command code of each item in order (0: an
    // ordinary request, else a firmware step).
    std::vector<int> TakeQueuedCommandCodes();
    // The head of the send queue as bytes; empty when the queue is empty.
    Frame QueueHead();

    CDeviceEmulator emu;
    std::unique_ptr<CEmuHidDevice> hid;
    CFakeHidBackend backend;
    std::unique_ptr<CEmuTcpServer> server;
    LoopbackReachability reach;
    MessageRecorder messages;
    std::unique_ptr<CKTV_Data> scene;
    std::unique_ptr<CKRV330View> view;
};

// The frames a full connect sends, in order: the identify pair and the counted read (six scene
// names, the system reads, sub-command 8, the six live music-input and ten output blocks); no
// write.
std::vector<Frame> ExpectedConnectRequests();

// Checks the emulator's log against ExpectedConnectRequests (polls aside; the identify pair
// first of all), the model loaded from the device's live scene, and the linked look.
void ExpectConnectSequence(LinkRig& rig);

// The link's state in one line, for a failure's message: the view's flags, the connection's
// owner, the session, the device's accepts and the requests it logged last.
std::string LinkStateText(LinkRig& rig);

// The program-wide link state back to its start values.
void ResetLinkGlobals();

// The device drops the connection and leaves the network (the link is given up at the next
// time-out), then comes back when asked (the watchdog links it again).
inline void LeaveTheNetwork(LinkRig& rig)
{
    rig.reach.onSubnet = 0;
    rig.reach.answers = 0;
    rig.server->CloseClient();
}

inline void ComeBack(LinkRig& rig)
{
    rig.reach.onSubnet = 1;
    rig.reach.answers = 1;
}

// An output strip's polarity button, and the polarity the model holds for that output.
CBitButton& Polarity(LinkRig& rig, int ch);
BYTE PolarityOf(LinkRig& rig, int ch);

// What a window shows now, as 32-bit pixels.
QImage GrabWindow(CWnd& wnd);

// On an X display: runs xdotool with the arguments while the user-interface loop keeps running;
// true when it ran and succeeded.
bool XDoTool(const QStringList& args);
// On an X display: the window manager frames and places a window once it maps it; true once
// the window holding w is on the screen and w has stayed where it is for a moment, so that a
// real pointer goes where the user sees it.
bool WaitPlaced(QWidget* w);

}  // namespace e2e
