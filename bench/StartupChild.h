// The program's start as bench_startup measures it, in a child process: the program runs as
// main() runs it and prints, on one line, the time it entered main() and its phases to the
// whole window (see bench_startup.cpp). Its own small program, bench_startup_child, loads what
// the program loads and no more (the benchmark's own libraries cost a start 1.6 ms here).
#pragma once

#include "ChildRun.h"
#include "StartupClock.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>

// Notes the first paint of any widget inside the main frame's window, and the first once the
// application's set-up has returned (the window whole, its controls drawn: a start may put the
// window's skin on the screen before it makes the controls). Each frame is on the screen when
// the event loop next runs after its paint.
class StartupFirstFrame : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !IsInMainWindow(o))
            return false;
        if (!seen) {
            seen = true;
            QTimer::singleShot(0, [this] { shownAt = NowMs(); });
        }
        if (setUpDone && !wholeSeen) {
            wholeSeen = true;
            QTimer::singleShot(0, [this] { wholeAt = NowMs(); });
        }
        return false;
    }
    bool seen = false, wholeSeen = false, setUpDone = false;
    double shownAt = 0, wholeAt = 0;
};

inline int RunStartupChild(int argc, char** argv)
{
    StartupFirstFrame watch;
    const auto done = [&watch] {
        watch.setUpDone = true;  // asked only once InitInstance has returned
        return watch.wholeAt != 0;
    };
    return RunProgramChild(argc, argv, &watch, done, [&watch](const ChildStart& s) {
        std::printf("%.3f %.3f %.3f %.3f %.3f\n", s.entered, s.qappDone - s.entered, s.initDone - s.qappDone,
                    watch.shownAt - s.initDone, watch.wholeAt - watch.shownAt);
    });
}
