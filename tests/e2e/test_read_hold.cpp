// While the device is read, what the read brings replaces the model: every window that edits the
// device takes no click until the read ends, and shows that it waits under a grey veil. The
// windows opened over the view (input page, mixer, system, advanced, level and delay, device
// address) are met by the watchdog's silent read after an outage; the output page by a read
// with the transfer popup too, during which Disconnect is taken at once.
#include "E2eRig.h"
#include "MouseKit.h"

#include "CAdv_Seting.h"
#include "CCurSYSDlg.h"
#include "CInPutDlg.h"
#include "CDisplayDlg.h"
#include "CLevelDelayWnd.h"
#include "CMixInPutCom.h"
#include "CReadShade.h"
#include "CWndWidget.h"
#include "Globals.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The veil laid over the window, or null.
CReadShade* VeilOver(CWnd& wnd)
{
    for (CWnd* c = wnd.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* veil = dynamic_cast<CReadShade*>(c))
            return veil;
    return nullptr;
}

// The veil is shown over the whole client area of wnd.
void ExpectVeiled(CWnd& wnd)
{
    CReadShade* veil = VeilOver(wnd);
    ASSERT_NE(veil, nullptr) << "no veil";
    EXPECT_TRUE(veil->GetStyle() & WS_VISIBLE);
    CRect client, covered;
    wnd.GetClientRect(&client);
    wnd.ClientToScreen(&client);
    veil->GetWindowRect(&covered);
    EXPECT_EQ(covered, client);
}

// How far a picture's grey levels spread (their standard deviation, 0..127): a greyed
// window shows less of its skin's contrast.
double Contrast(const QImage& img)
{
    if (img.isNull())
        return 0;
    double sum = 0, squares = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double g = qGray(img.pixel(x, y));
            sum += g;
            squares += g * g;
        }
    const double n = double(img.width()) * img.height();
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// The upper part of a spin: one step.
void ClickUpperPart(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    mouse::ClickAt(wnd, CPoint(rc.Width() / 2, rc.Height() / 4));
}

void ClickInputNotInUse(CWnd& top)
{
    auto& page = dynamic_cast<CInPutDlg&>(top);
    for (int k = 0; k < 6; ++k)
        if (k != g_nShownInput && page.GetSelector(k).IsWindowVisible()) {
            mouse::ClickCentre(page.GetSelector(k));
            return;
        }
    ADD_FAILURE() << "no other input offered";
}

// Calls then() once, in an event of its own that comes while the read that greys wnd holds it:
// the hold begins in the event that queues the read, under the lock the comm worker needs to
// take it, so a call posted as wnd greys runs before anything the read posts back (its end
// among them), however fast or slow the device and this machine are.
class DuringTheRead : public QObject {
public:
    DuringTheRead(CWnd& wnd, std::function<void()> then) : m_then(std::move(then))
    {
        wnd.GetWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange && !m_bPosted && !static_cast<QWidget*>(o)->isEnabled()) {
            m_bPosted = true;
            QMetaObject::invokeMethod(this, [this] { m_then(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_bPosted = false;
};

// The advanced settings' switch; the dialog's header cannot meet the device address dialog's in
// one file (their constants share names).
constexpr int kAdvancedSwitchId = 2857;

struct WindowCase {
    const char* name;
    UINT command;  // what opens it on the view
    std::function<bool(CWnd&)> isIt;
    std::function<void(CWnd&)> click;  // a click that edits the device
};

}  // namespace

TEST(ReadHold, EveryWindowOverTheViewWaitsUnderAVeilAndTakesNoClickDuringTheSilentRead)
{
    const WindowCase cases[] = {
        {"Input", IDC_INPUT_DIALOG, [](CWnd& w) { return dynamic_cast<CInPutDlg*>(&w) != nullptr; },
         ClickInputNotInUse},
        {"Mixer", IDC_MIXER, [](CWnd& w) { return dynamic_cast<CMixInPutCom*>(&w) != nullptr; },
         [](CWnd& w) { ClickUpperPart(dynamic_cast<CMixInPutCom&>(w).m_Columns[0].m_spinLevel[0]); }},
        {"System", IDC_SYSTEM, [](CWnd& w) { return dynamic_cast<CCurSYSDlg*>(&w) != nullptr; },
         [](CWnd& w) { ClickUpperPart(dynamic_cast<CCurSYSDlg&>(w).m_spin[SYS_LIMIT_LEVEL][2]); }},
        {"Advanced", ID_ADVANCED, [](CWnd& w) { return w.GetWindowText() == "Advanced settings"; },
         [](CWnd& w) { mouse::ClickCentre(*w.GetDlgItem(kAdvancedSwitchId)); }},
        {"Level and Delay", ID_LEVEL_DELAY, [](CWnd& w) { return dynamic_cast<CLevelDelayWnd*>(&w) != nullptr; },
         [](CWnd& w) { mouse::ClickCentre(dynamic_cast<CLevelDelayWnd&>(w).GetPage().m_btnPolarity[0]); }},
        {"Device Address", ID_DEVICE_ADDRESS, [](CWnd& w) { return dynamic_cast<CAdv_Seting*>(&w) != nullptr; },
         [](CWnd& w) { ClickUpperPart(dynamic_cast<CAdv_Seting&>(w).m_spinVpp); }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Tcp);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        // After an outage has been told, the watchdog's relink reads without the popup.
        LeaveTheNetwork(rig);
        ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && !rig.messages.Shown().empty(); }, 20000));

        bool ran = false, readSeen = false, enabledAfter = false, veilAfter = true;
        double before = 0, during = 0;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* widget = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
            CWnd* top = widget ? widget->Owner() : nullptr;
            if (!top || !top->IsWindowVisible() || !c.isIt(*top))
                return;
            watcher.stop();
            ran = true;
            const HWND h = top->GetSafeHwnd();
            before = Contrast(GrabWindow(*top));
            const DuringTheRead meet(*top, [&] {
                if (CWnd::FromHandle(h) != top)
                    return;
                readSeen = rig.view->IsDeviceReadRunning();
                EXPECT_TRUE(readSeen) << "the window greyed without a read";
                EXPECT_FALSE(top->IsWindowEnabled()) << "the window takes input during the read";
                ExpectVeiled(*top);
                during = Contrast(GrabWindow(*top));
                c.click(*top);
            });
            rig.emu.ClearRequestLog();
            ComeBack(rig);
            EXPECT_TRUE(PumpUntil([&] { return readSeen && rig.view->IsLinked() && !rig.view->IsDeviceReadRunning(); }));
            if (CWnd::FromHandle(h) == top) {
                enabledAfter = top->IsWindowEnabled();
                veilAfter = VeilOver(*top) != nullptr;
                top->SendMessage(WM_CLOSE);
            }
        });
        watcher.start();
        rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(c.command), BN_CLICKED), 0);
        watcher.stop();
        ASSERT_TRUE(ran) << "the window did not open";
        ASSERT_TRUE(readSeen) << "the relink's read was not met";
        EXPECT_LT(during, before * 0.7) << "the window looks as live as before the read";
        EXPECT_TRUE(enabledAfter);
        EXPECT_FALSE(veilAfter) << "the veil stayed after the read";

        ASSERT_TRUE(rig.WaitSettled());
        for (const Frame& f : rig.RequestsWithoutPolls())
            EXPECT_NE(f.size() > 4 ? f[4] : 0, 0xA1) << "a write went out: " << ToHex(f);
    }
}

// The output page lies under the veil during a read with the transfer popup, whose read leaves
// Disconnect live: a click on it ends the link at once, the popup and the veil go, and the form
// takes edits again.
TEST(ReadHold, DisconnectIsTakenDuringAReadWithTheTransferPopup)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    CWnd& pages = rig.view->GetPageTab();
    bool met = false;
    CWnd* popup = nullptr;
    const DuringTheRead meet(pages, [&] {
        ASSERT_TRUE(rig.view->IsDeviceReadRunning()) << "the pages greyed without a read";
        popup = g_pDisplayDlg;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsWindowVisible()) << "the connect's read shows the popup";
        EXPECT_FALSE(pages.IsWindowEnabled());
        ExpectVeiled(pages);
        ASSERT_TRUE(rig.view->GetConnectButton().IsWindowEnabled());
        EXPECT_TRUE(rig.view->IsWindowEnabled()) << "the popup took the whole view";

        mouse::ClickCentre(rig.view->GetConnectButton());
        met = true;
        EXPECT_FALSE(rig.view->IsLinked()) << "Disconnect was not taken during the read";
        EXPECT_FALSE(rig.view->IsDeviceReadRunning());
        EXPECT_FALSE(popup->IsWindowVisible());
        EXPECT_EQ(VeilOver(pages), nullptr);
        EXPECT_TRUE(pages.IsWindowEnabled());
        EXPECT_TRUE(rig.view->GetOutputPage().m_strip[0].m_btnPolarity.IsWindowEnabled());
    });
    ASSERT_TRUE(PumpUntil([&] { return met; })) << "the connect's read was not met";
}

// A window the desktop closes during the read (its close box still answers) takes its veil
// with it; the read's end gives back the rest and finds nothing of it left.
TEST(ReadHold, AWindowClosedDuringTheReadLeavesNothingBehind)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    LeaveTheNetwork(rig);
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked() && !rig.messages.Shown().empty(); }, 20000));

    bool closedDuringRead = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* widget = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
        auto* mixer = widget ? dynamic_cast<CMixInPutCom*>(widget->Owner()) : nullptr;
        if (!mixer || !mixer->IsWindowVisible())
            return;
        watcher.stop();
        bool met = false;
        const DuringTheRead meet(*mixer, [&] {
            met = true;
            if (!VeilOver(*mixer))
                return;
            widget->close();  // as the desktop's close box does
            closedDuringRead = rig.view->IsDeviceReadRunning();
        });
        ComeBack(rig);
        PumpUntil([&] { return met; });
        mixer->SendMessage(WM_CLOSE);  // never met the read: ends the test
    });
    watcher.start();
    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_MIXER), BN_CLICKED), 0);
    watcher.stop();
    ASSERT_TRUE(closedDuringRead);
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_FALSE(rig.view->IsDeviceReadRunning());
    EXPECT_TRUE(rig.view->GetOutputPage().m_strip[0].m_btnPolarity.IsWindowEnabled());
    EXPECT_EQ(VeilOver(rig.view->GetPageTab()), nullptr);
}
