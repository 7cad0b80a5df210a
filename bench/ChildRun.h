// The program's run in a child process of a benchmark, as main() runs it, with the benchmark's
// watch on its events. Nothing of the benchmark library: a child that loads no more than the
// program does (StartupChild.h) includes only this.
#pragma once

#include "CKRV330App.h"
#include "CMainFrame.h"
#include "Platform.h"
#include "StartupClock.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <functional>

// The child's times of its own start: main() entered, the QApplication made, InitInstance done.
struct ChildStart {
    double entered = 0;
    double qappDone = 0;
    double initDone = 0;
};

// Whether the widget lies in the program's main window.
inline bool IsInMainWindow(const QObject* o)
{
    if (!o->isWidgetType())
        return false;
    CMainFrame* frame = theApp.GetMainFrame();
    QWidget* main = frame ? frame->GetWidget() : nullptr;
    return main && static_cast<const QWidget*>(o)->window() == main->window();
}

// Runs the program in this process as main() does, with watch seeing every event, until done()
// holds (30 s at most); then report() prints what was measured, and the program shuts down
// normally: a child that ended without closing its windows left the X server slower for every
// later one. 0 when done() came to hold.
inline int RunProgramChild(int argc, char** argv, QObject* watch, const std::function<bool()>& done,
                           const std::function<void(const ChildStart&)>& report)
{
    ChildStart start;
    start.entered = NowMs();
    PlatformPreInit();
    QApplication qt(argc, argv);
    PlatformInit();
    qt.installEventFilter(watch);
    start.qappDone = NowMs();
    if (!theApp.InitInstance())
        return 2;
    start.initDone = NowMs();
    const double giveUp = start.initDone + 30000;
    while (!done() && NowMs() < giveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!done())
        return 3;
    report(start);
    std::fflush(stdout);
    theApp.Shutdown();
    PlatformShutdown();
    return 0;
}
