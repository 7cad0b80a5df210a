// Runs the user-interface event loop until a condition holds (GUI test programs).
#pragma once

#include "EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

// False if the condition still does not hold after a generous limit (a hung test, not a
// timing check).
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        PumpEventsOrSleep();
    }
    return true;
}

// Whether a single-shot timer of intervalMs kept on the application object is running: the
// deferred job it starts (the heap's return of free memory, the fonts' going) is still to come.
inline bool AppTimerRuns(int intervalMs)
{
    const QList<QTimer*> timers = QCoreApplication::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    return std::any_of(timers.begin(), timers.end(), [intervalMs](const QTimer* t) {
        return t->isActive() && t->isSingleShot() && t->interval() == intervalMs;
    });
}
