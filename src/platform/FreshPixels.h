// Fresh memory for pictures, faulted in at once.
//
// A picture of fresh memory (a new window's surface, a bitmap or a context's picture made for a
// paint) is faulted in by its first writes, one page at a time: on the machines the program
// runs on (virtual ones among them) a page's fault costs more than filling it, and a window's
// first paint spent more in them than in drawing. The kernel maps the whole picture in one call
// instead (MADV_POPULATE_WRITE, Linux 5.14); where it cannot, the first writes fault as before.
// Any thread, for memory the caller owns.
#pragma once

#include <cstddef>

class QImage;
class QWidget;

// Maps in now the whole pages inside [at, at + size): a page shared with other memory at either
// end is that memory's, in use, and left as it is.
void MapPagesIn(const void* at, size_t size);

// Maps the picture's pixels in now (nothing for one smaller than kFreshPixelsMin bytes).
void MapPixelsIn(const QImage& img);
constexpr long long kFreshPixelsMin = 64 * 1024;

// Gives the top-level window its surface at its present size now and maps it in, before its
// first paint draws on it.
void MapSurfaceIn(QWidget* top);
