#include "DecodedPaint.h"

#include "DecodeThreads.h"

#include <QBasicTimer>
#include <QObject>
#include <QTimerEvent>
#include <QWidget>

#include <chrono>

namespace {

constexpr int kLookMs = 4;  // how often a held window looks whether the threads are done
const char* const kHoldName = "paint held for decoding";

// A child of the window: it goes with the window, and a window goes with its hold.
class CDecodedPaintHold : public QObject {
public:
    CDecodedPaintHold(QWidget* window, int longestMs)
        : QObject(window), m_window(window),
          m_by(std::chrono::steady_clock::now() + std::chrono::milliseconds(longestMs))
    {
        setObjectName(QString::fromLatin1(kHoldName));
        window->setUpdatesEnabled(false);
        m_timer.start(kLookMs, this);
    }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != m_timer.timerId()) {
            QObject::timerEvent(e);
            return;
        }
        if (DecodeThreads::Busy() && std::chrono::steady_clock::now() < m_by)
            return;
        m_timer.stop();
        setObjectName(QString());  // a later change holds the window afresh
        m_window->setUpdatesEnabled(true);
        // Painted now, the whole window: an update asked for here is lost on an X display once
        // the window was exposed while held (a closed menu), and the screen would keep the old
        // frame.
        m_window->repaint();
        deleteLater();
    }

private:
    QWidget* const m_window;
    const std::chrono::steady_clock::time_point m_by;
    QBasicTimer m_timer;
};

}  // namespace

bool ChangeThenPaintDecoded(QWidget* window, int longestMs, const std::function<void()>& change)
{
    const bool waiting =
        window && window->findChild<QObject*>(QString::fromLatin1(kHoldName), Qt::FindDirectChildrenOnly);
    if (!window || (!waiting && !window->updatesEnabled())) {
        change();
        return false;
    }
    if (!waiting)
        new CDecodedPaintHold(window, longestMs);
    change();
    return true;
}
