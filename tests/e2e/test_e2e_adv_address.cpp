// The advanced setting dialog's address and port are the ones the link uses: after an apply,
// the next network connect reaches the emulator on the new port (127.0.0.1 only). Opened from
// the view's menu, the window answers the user's clicks and keys through a relink to another
// device and ports it cannot keep.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CAdv_Seting.h"
#include "DesktopTest.h"
#include "Globals.h"
#include "MouseKit.h"

#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace e2e;

namespace {

// The user's hands on the window: a left click at a point of a window's client area, and the
// focused field's text replaced (Ctrl+A, Backspace, then the keys of the text).
struct Hands {
    std::function<void(CWnd&, CPoint)> click;
    std::function<void(const char*)> replaceText;
};

void KeyToFocus(int key, Qt::KeyboardModifiers mods, const QString& text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (QWidget* w = QApplication::focusWidget()) {
            QKeyEvent e(type, key, mods, text);
            QCoreApplication::sendEvent(w, &e);
        }
    }
}

// Offscreen: the events a desktop delivers, sent to the windows themselves.
Hands OffscreenHands()
{
    return {[](CWnd& wnd, CPoint pt) { mouse::ClickAt(wnd, pt); },
            [](const char* text) {
                KeyToFocus(Qt::Key_A, Qt::ControlModifier, QString());
                KeyToFocus(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
                for (const char* c = text; *c; ++c)
                    KeyToFocus(QChar(*c).toUpper().unicode(), Qt::NoModifier, QString(QChar(*c)));
            }};
}

// On an X display: the real pointer and keyboard, where the user sees the window.
Hands DesktopHands()
{
    return {[](CWnd& wnd, CPoint pt) {
                const QPoint at = wnd.GetWidget()->mapToGlobal(QPoint(pt.x, pt.y));
                EXPECT_TRUE(XDoTool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                     "click", "1"}));
            },
            [](const char* text) {
                EXPECT_TRUE(XDoTool({"key", "ctrl+a", "BackSpace"}));
                if (*text) {
                    EXPECT_TRUE(XDoTool({"type", "--delay", "20", text}));
                }
            }};
}

CPoint Centre(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    return rc.CenterPoint();
}

// Opened from the view's menu while linked, the Device Address window sees the device it was
// opened over leave, and the address applied in it linked instead (the window waits under the
// read's veil meanwhile); then ports it cannot keep are typed and applied one after another, by
// the hands given. After each Apply nothing holds the pointer; a click on a row and on Close do
// what they do, and Close ends the window.
void RelinkThenPortsItCannotKeep(const Hands& hands, bool bDesktop)
{
    LinkRig rig(LinkRig::Door::Tcp);
    CDeviceEmulator second;
    CEmuTcpServer secondServer(second);
    ASSERT_TRUE(secondServer.Start(0));
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    bool ran = false;
    bool closedByGuard = false;
    QTimer guard;  // a window that no click could close must not hang the test
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (g_pAdvSetingDlg) {
            closedByGuard = true;
            g_pAdvSetingDlg->EndDialog(IDCANCEL);
        }
    });
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        CAdv_Seting* dlg = g_pAdvSetingDlg;
        if (!dlg || !dlg->IsWindowVisible())
            return;
        watcher.stop();
        ran = true;
        // However the sequence ends (a failed step returns at once), a window still open some
        // time after it is ended, so that the test goes on to report.
        struct GuardOnExit {
            QTimer& guard;
            ~GuardOnExit() { guard.start(kWaitMs); }
        } guardOnExit{guard};
        QWidget* top = dlg->GetWidget();
        if (bDesktop) {
            ASSERT_TRUE(WaitPlaced(top));
            ASSERT_TRUE(PumpUntil([&] { return top->isActiveWindow(); }));
        } else {
            top->activateWindow();
            QApplication::setActiveWindow(top);
            ASSERT_TRUE(PumpUntil([&] { return top->isActiveWindow(); }));
        }
        CNumEdit& port = dlg->m_editPort;
        CBitButton& apply = dlg->m_btnApply;
        const auto applyPort = [&](const char* typed, const char* shown, int stored) {
            SCOPED_TRACE(typed);
            hands.click(port, Centre(port));
            ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &port; }));
            hands.replaceText(typed);
            ASSERT_TRUE(PumpUntil([&] { return port.GetWindowText() == shown && apply.IsWindowEnabled(); }));
            hands.click(apply, Centre(apply));
            ASSERT_TRUE(PumpUntil([&] {
                return g_nDevicePort == stored && !apply.IsWindowEnabled() &&
                       port.GetWindowText() == CString(std::to_string(stored));
            }));
            EXPECT_EQ(CWnd::GetCapture(), nullptr) << "a window holds the pointer";
        };

        // The device linked now leaves; the one at the address applied is linked instead.
        const std::string secondPort = std::to_string(secondServer.GetPort());
        applyPort(secondPort.c_str(), secondPort.c_str(), secondServer.GetPort());
        rig.server->Stop();
        ASSERT_TRUE(PumpUntil([&] { return second.GetRequestCount() > 0; }, 60000));
        ASSERT_TRUE(PumpUntil(
            [&] { return rig.view->IsLinked() && g_bOnline && !rig.view->IsDeviceReadRunning(); }, 60000));
        ASSERT_TRUE(dlg->IsWindowEnabled());

        // Ports it cannot keep: the field's own ceiling, and entries below 1 (letters are no
        // digits), the last two when 1 is in use already.
        applyPort("70000", "65535", 65535);
        applyPort("0", "0", 1);
        applyPort("abc", "", 1);
        applyPort("", "", 1);

        CRect row;
        ASSERT_TRUE(dlg->m_list.GetItemRect(3, &row, LVIR_BOUNDS));
        hands.click(dlg->m_list, row.CenterPoint());
        EXPECT_TRUE(PumpUntil([&] { return dlg->GetCurRow() == 3; }));
        hands.click(dlg->m_btnClose, Centre(dlg->m_btnClose));
    });
    watcher.start();
    std::string chosen;
    ChooseSettingsEntry(*rig.view, 6, [&](const std::string& text) { chosen = text; });
    // The window runs its loop once the menu has gone; the sequence runs inside it.
    EXPECT_TRUE(PumpUntil([&] { return ran && !g_pAdvSetingDlg; }));
    watcher.stop();
    EXPECT_EQ(chosen, "Device Address");
    guard.stop();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(closedByGuard) << "Close did not end the window";
    EXPECT_EQ(g_pAdvSetingDlg, nullptr);
    EXPECT_TRUE(rig.view->IsLinked());
    EXPECT_EQ(rig.reach.foreignAddresses.load(), 0);
    secondServer.Stop();
}

}  // namespace

TEST(E2eAdvSetting, AppliedAddressAndPortAreWhatTheNextTcpConnectUses)
{
    LinkRig rig(LinkRig::Door::Tcp);
    const int emulatorPort = g_nDevicePort;
    ASSERT_GT(emulatorPort, 0);
    g_nDevicePort = 0;  // nothing accepts a connect on port 0
    rig.Start();
    PumpFor(500);
    ASSERT_FALSE(rig.view->IsLinked());

    CAdv_Seting dlg(rig.view.get());
    dlg.m_pScene = rig.scene.get();
    ASSERT_TRUE(dlg.Create(IDD_ADV_SETING, rig.view.get()));
    dlg.m_ipAddress.SetAddress("127.0.0.1");
    dlg.m_editPort.SetWindowText(std::to_string(emulatorPort));
    dlg.m_editPort.SetModify(TRUE);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ADV_PORT), EN_CHANGE), 0);
    EXPECT_TRUE(dlg.m_btnApply.IsWindowEnabled());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ADV_APPLY), 0), 0);
    EXPECT_EQ(g_strDeviceIp, CString("127.0.0.1"));
    EXPECT_EQ(g_nDevicePort, emulatorPort);

    // The connect button's network road, unless the watchdog got there first.
    if (!rig.view->IsLinked())
        rig.view->ConnectNet();
    EXPECT_TRUE(rig.WaitConnected());
    EXPECT_EQ(g_nLinkType.load(), 2);
    EXPECT_EQ(rig.reach.foreignAddresses.load(), 0);
    dlg.DestroyWindow();
}

TEST(E2eAdvSetting, ASceneReachesTheOpenDialogAndNeverAClosedOne)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());

    auto dlg = std::make_unique<CAdv_Seting>(rig.view.get());
    dlg->m_pScene = rig.scene.get();
    ASSERT_TRUE(dlg->Create(IDD_ADV_SETING, rig.view.get()));
    EXPECT_TRUE(dlg->m_btnWifiDefault.IsWindowEnabled());  // opened while online
    dlg->m_ipAddress.SetAddress("127.0.0.9");
    rig.view->SendMessage(WM_SCENE_RECEIVED, 0, 0);
    EXPECT_EQ(dlg->m_ipAddress.GetAddress(), g_strDeviceIp);  // refreshed from the device's values

    dlg->DestroyWindow();
    dlg.reset();
    EXPECT_EQ(g_pAdvSetingDlg, nullptr);
    // A scene after the dialog is gone is handled without it (the sanitizer run would see a
    // stale pointer).
    rig.view->SendMessage(WM_SCENE_RECEIVED, 0, 0);
    EXPECT_TRUE(rig.view->IsLinked());
}

TEST(E2eAdvSetting, ARelinkThenPortsItCannotKeepLeaveTheWindowAnswering)
{
    RelinkThenPortsItCannotKeep(OffscreenHands(), false);
}

// The same with the real pointer and keyboard: a window that held the pointer for a greyed
// button would take no click at all, in any window of the program.
TEST(E2eAdvSetting, DesktopARelinkThenPortsItCannotKeepLeaveTheWindowAnswering)
{
    ORVANE_NEEDS_DESKTOP();
    RelinkThenPortsItCannotKeep(DesktopHands(), true);
}
