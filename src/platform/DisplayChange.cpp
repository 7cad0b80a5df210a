/*
 * Sends display and setting notices to the program's windows and connects them to Qt's screen
 * signals. Each broadcast first collects window handles and then looks each one up again through
 * WindowRegistry before sending. A window destroyed by an earlier handler is therefore skipped,
 * not reached through a stale pointer. WatchDisplayChanges connects each screen's geometry
 * signals, and the application's screen added, removed and primary-changed signals, to these
 * broadcasts.
 */
#include "DisplayChange.h"

#include "CWnd.h"
#include "CWndWidget.h"
#include "WinApi.h"
#include "WindowRegistry.h"

#include <QGuiApplication>
#include <QApplication>
#include <QScreen>

#include <vector>

void BroadcastDisplayChange()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the notice still goes out, with size 0 by 0 and depth 0.
    const QSize size = screen ? screen->geometry().size() : QSize();
    const WPARAM depth = screen ? WPARAM(screen->depth()) : 0;
    // Handles first: a handler may create or destroy windows.
    std::vector<HWND> targets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ww = dynamic_cast<CWndWidget*>(w); ww && ww->Owner())
            targets.push_back(ww->Owner()->m_hWnd);
    for (HWND h : targets)
        if (CWnd* wnd = WindowRegistry::Lookup(h))
            wnd->SendMessage(WM_DISPLAYCHANGE, depth, MAKELPARAM(size.width(), size.height()));
}

namespace {

// A window and everything inside it, parents first.
void CollectWindows(CWnd* wnd, std::vector<HWND>& out)
{
    out.push_back(wnd->m_hWnd);
    // The walk goes depth first through GW_CHILD and GW_HWNDNEXT, so every parent comes before its
    // children.
    for (CWnd* child = wnd->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        CollectWindows(child, out);
}

}  // namespace

void BroadcastSettingChange(UINT nSetting)
{
    std::vector<HWND> targets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ww = dynamic_cast<CWndWidget*>(w); ww && ww->Owner())
            CollectWindows(ww->Owner(), targets);
    for (HWND h : targets)
        if (CWnd* wnd = WindowRegistry::Lookup(h))
            wnd->SendMessage(WM_SETTINGCHANGE, nSetting, 0);
}

namespace {

void WatchScreen(QScreen* screen)
{
    // A new resolution counts as a display change; a change of the available area is a work-area
    // setting.
    QObject::connect(screen, &QScreen::geometryChanged, qApp, [] { BroadcastDisplayChange(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, qApp,
                     [] { BroadcastSettingChange(SPI_SETWORKAREA); });
}

}  // namespace

void WatchDisplayChanges()
{
    static QGuiApplication* watched = nullptr;  // the application already listened to
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Connecting only when the application differs from the last one watched keeps signals from
    // being connected twice.
    if (!app || app == watched)
        return;
    watched = app;
    for (QScreen* s : QGuiApplication::screens())
        WatchScreen(s);
    QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* s) {
        // A new screen is watched from now on, and the windows hear of it at once.
        WatchScreen(s);
        BroadcastDisplayChange();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app, [] { BroadcastDisplayChange(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, [] { BroadcastDisplayChange(); });
}
