// A part of a picture as 32-bit RGB, converted on the calling thread.
//
// Qt splits a conversion of more than 128K pixels over its global thread pool and waits for
// the pool's threads. On a busy machine they come late: a window's grab of its background then
// held the window thread tens of milliseconds longer than the work itself. Converted here band
// by band, each small enough for Qt to convert at once, the pixels are the same.
#pragma once

#include <QImage>
#include <QRect>

// The pixels of area (parts outside the picture black, as QImage::copy leaves them) in
// QImage::Format_RGB32.
QImage CopyRgb32(const QImage& from, const QRect& area);
