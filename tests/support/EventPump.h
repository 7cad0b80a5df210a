// One turn of a test's wait loop on the user-interface thread (GUI test programs).
#pragma once

#include <QCoreApplication>
#include <QTimer>

// Handles the pending events, or sleeps until one comes, at most a couple of milliseconds: a
// wait loop built on it leaves the processor to the code under test instead of spinning, and
// still looks again soon at a condition that another thread changes without posting anything.
inline void PumpEventsOrSleep()
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(2);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
