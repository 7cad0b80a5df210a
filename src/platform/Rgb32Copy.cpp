/*
 * Copies part of an image as RGB32, converting in bands small enough that Qt converts each one on
 * this thread.
 */
#include "Rgb32Copy.h"

#include <algorithm>
#include <cstring>

QImage CopyRgb32(const QImage& from, const QRect& area)
{
    if (from.format() == QImage::Format_RGB32 || area.isEmpty())
        return from.copy(area);
    // Qt converts at once what it cannot split in two: fewer than twice 65536 pixels.
    constexpr long long kBandPixels = 2 * 65536 - 1;
    // Rows per band are (2*65536-1)/width, at least 1; for example, a width of 1000 gives 131
    // rows.
    const int bandRows = int(std::max<long long>(1, kBandPixels / area.width()));
    if (bandRows >= area.height())
        return from.copy(area).convertToFormat(QImage::Format_RGB32);
    QImage out(area.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const size_t rowBytes = size_t(area.width()) * 4;
    // Each band is converted and its rows copied into out, and the last band may be shorter.
    for (int y = 0; y < area.height(); y += bandRows) {
        const int rows = std::min(bandRows, area.height() - y);
        const QImage band =
            from.copy(QRect(area.x(), area.y() + y, area.width(), rows)).convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < rows; ++i)
            std::memcpy(out.scanLine(y + i), band.constScanLine(i), rowBytes);
    }
    return out;
}
