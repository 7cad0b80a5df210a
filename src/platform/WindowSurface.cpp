#include "WindowSurface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Waits, as a child of the window (it goes with it), for the window's first paint.
class CFirstFrameWatch : public QObject {
public:
    CFirstFrameWatch(QWidget* top, std::function<void()> fn) : QObject(top), m_fn(std::move(fn))
    {
        top->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_bPainted) {
            m_bPainted = true;
            // The paint of the window's children and the frame's flush follow this one.
            QTimer::singleShot(0, this, [this] {
                std::function<void()> fn = std::move(m_fn);
                deleteLater();
                fn();
            });
        }
        return false;
    }

private:
    std::function<void()> m_fn;
    bool m_bPainted = false;
};

// Ends a loop at the first paint of the window it watches, while it lives: the paint's frame
// is flushed in the same turn, before the loop returns.
class CPaintEndsLoop : public QObject {
public:
    CPaintEndsLoop(QWidget* top, QEventLoop& loop) : m_top(top), m_loop(loop) { top->installEventFilter(this); }
    ~CPaintEndsLoop() override { m_top->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_bSeen) {
            m_bSeen = true;
            m_loop.quit();
        }
        return false;
    }
    bool Seen() const { return m_bSeen; }

private:
    QWidget* m_top;
    QEventLoop& m_loop;
    bool m_bSeen = false;
};

}  // namespace

void AfterFirstFrame(QWidget* top, std::function<void()> fn)
{
    if (!fn)
        return;
    if (!top || !top->isWindow() || !top->isVisible() || top->isMinimized()) {
        fn();
        return;
    }
    new CFirstFrameWatch(top, std::move(fn));
}

bool PaintFirstFrameNow(QWidget* top, int limitMs)
{
    if (!top || !top->isWindow() || !top->isVisible() || top->isMinimized())
        return false;
    QEventLoop loop;
    const CPaintEndsLoop paint(top, loop);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    if (!paint.Seen())
        loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    return paint.Seen();
}
