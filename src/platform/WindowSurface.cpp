#include "WindowSurface.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintDevice>
#include <QTimer>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

void PrepareWindowSurface(QWidget* top)
{
    if (!top || !top->isWindow())
        return;
    QBackingStore* store = top->backingStore();
    const QSize size = top->size();
    if (!store || size.isEmpty() || store->size() == size)
        return;
    // Qt sizes the store the same way at the first paint and leaves a store of the right size
    // as it is; the whole window is marked for painting when it is shown, either way.
    store->resize(size);
#ifdef MADV_POPULATE_WRITE
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    if (image->isNull())
        return;
    // The pages the pixels lie on, whole: the store's own (shared memory with the window
    // system, or heap).
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(image->constBits()) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(image->constBits()) + uintptr_t(image->sizeInBytes()) + page - 1) &
                     ~(page - 1);
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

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
