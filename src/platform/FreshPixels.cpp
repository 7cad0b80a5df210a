#include "FreshPixels.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

void MapPixelsIn(const QImage& img)
{
    if (img.isNull() || img.sizeInBytes() < kFreshPixelsMin)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Only the pages wholly inside the picture: the pages it shares with other memory are in use.
    const auto at = reinterpret_cast<uintptr_t>(img.constBits());
    const uintptr_t first = (at + page - 1) & ~(page - 1);
    const uintptr_t end = (at + uintptr_t(img.sizeInBytes())) & ~(page - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void MapSurfaceIn(QWidget* top)
{
    QBackingStore* store = top && top->isWindow() ? top->backingStore() : nullptr;
    if (!store || top->size().isEmpty())
        return;
    if (store->size() != top->size())
        store->resize(top->size());
    QPaintDevice* dev = store->paintDevice();
    if (dev && dev->devType() == QInternal::Image)
        MapPixelsIn(*static_cast<const QImage*>(dev));
}
