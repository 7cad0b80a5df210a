#include "WindowSurface.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Calls fn once, at the window's first paint from now on (the paint of its children and the
// frame's flush follow within that turn of the loop). A child of the window: it goes with it.
class CFirstPaint : public QObject {
public:
    CFirstPaint(QWidget* top, std::function<void(CFirstPaint&)> fn) : QObject(top), m_fn(std::move(fn))
    {
        top->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_fn) {
            const std::function<void(CFirstPaint&)> fn = std::exchange(m_fn, nullptr);
            fn(*this);
        }
        return false;
    }

private:
    std::function<void(CFirstPaint&)> m_fn;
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
    new CFirstPaint(top, [fn = std::move(fn)](CFirstPaint& watch) {
        QTimer::singleShot(0, &watch, [&watch, fn] {
            watch.deleteLater();
            fn();
        });
    });
}
