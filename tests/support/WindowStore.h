// A top-level window's surface as the window system gets it (its backing store, not a fresh
// rendering of the widget), and whether memory is resident.
#pragma once

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// The surface's pixels; null when the window has no surface held as an image (yet).
inline const QImage* StoreImageOf(QWidget* top)
{
    QBackingStore* store = top ? top->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

// How many of the whole pages inside [at, at + size) are resident; *pages is how many there are
// (a page the range shares with other memory at either end is that memory's).
inline size_t ResidentPages(const void* at, size_t size, size_t* pages)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<uintptr_t>(at) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(at) + size) & ~(page - 1);
    *pages = end > start ? (end - start) / page : 0;
    std::vector<unsigned char> in(*pages);
    if (!*pages || mincore(reinterpret_cast<void*>(start), end - start, in.data()) != 0)
        return 0;
    size_t n = 0;
    for (unsigned char c : in)
        n += c & 1;
    return n;
}

// Whether this kernel maps pages in on request (Linux 5.14 on); where it does not, pictures
// fault in as they are drawn and there is nothing to see before.
inline bool KernelMapsPagesIn()
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    const bool ok = madvise(p, page, MADV_POPULATE_WRITE) == 0;
    munmap(p, page);
    return ok;
}
