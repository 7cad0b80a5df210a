#include "WindowSurface.h"

#include <QEvent>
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
