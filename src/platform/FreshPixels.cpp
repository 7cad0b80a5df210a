/*
 * Faults in the memory of large pictures and of a window's backing-store surface with one madvise
 * call, rounding to the whole pages inside the given span.
 */
#include "FreshPixels.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
// The kernel's number for this advice, for system headers that do not define it.
#define MADV_POPULATE_WRITE 23
#endif

void MapPagesIn(const void* at, size_t size)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(at);
    // Rounds the start up and the end down: with 4096-byte pages, start 0x1010 and size 0x3000
    // give 0x2000 to 0x4000.
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + size) & ~(page - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void MapPixelsIn(const QImage& img)
{
    if (img.isNull() || img.sizeInBytes() < kFreshPixelsMin)
        return;
    MapPagesIn(img.constBits(), size_t(img.sizeInBytes()));
}

void MapSurfaceIn(QWidget* top)
{
    QBackingStore* store = top && top->isWindow() ? top->backingStore() : nullptr;
    if (!store || top->size().isEmpty())
        return;
    // Resized first, so the surface mapped in is the one the first paint draws on, not one of a
    // former size.
    if (store->size() != top->size())
        store->resize(top->size());
    QPaintDevice* dev = store->paintDevice();
    // Only a surface held as a QImage has pixels in this process's memory to map in.
    if (dev && dev->devType() == QInternal::Image)
        MapPixelsIn(*static_cast<const QImage*>(dev));
}
