#include "WindowSurface.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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
