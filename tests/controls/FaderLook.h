// How a fader's thumb looks where the fader draws it, read from the pixels of the fader's own
// picture: whether it stands on its track's groove, whole, without its key colour, its keyed
// corners showing the track. Pages' tests walk their faders with it.
#pragma once

#include "ControlTestKit.h"

#include "CBitmapSlider.h"
#include "GdiObjects.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fader_look {

inline int Luma(QRgb c) { return (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100; }

inline QImage Picture(UINT id)
{
    CBitmap bmp;
    if (!bmp.LoadBitmap(id) || !bmp.GetImage())
        return QImage();
    return bmp.GetImage()->convertToFormat(QImage::Format_RGB32);
}

// The groove's middle across a vertical track, in pixels from its left (x + 0.5 for a groove
// centred on column x): the run of the darkest columns, each column's brightness taken over the
// track's whole height; -1 without a picture.
inline double GrooveMiddle(const QImage& track)
{
    if (track.isNull())
        return -1;
    std::vector<long> sum(size_t(track.width()), 0);
    for (int x = 0; x < track.width(); ++x)
        for (int y = 0; y < track.height(); ++y)
            sum[size_t(x)] += Luma(track.pixel(x, y));
    int darkest = 0;
    long hi = sum[0];
    for (int x = 0; x < track.width(); ++x) {
        if (sum[size_t(x)] < sum[size_t(darkest)])
            darkest = x;
        hi = std::max(hi, sum[size_t(x)]);
    }
    const long cut = (sum[size_t(darkest)] + hi) / 2;
    int first = darkest, last = darkest;
    while (first > 0 && sum[size_t(first - 1)] < cut)
        --first;
    while (last + 1 < track.width() && sum[size_t(last + 1)] < cut)
        ++last;
    return (first + last + 1) / 2.0;
}

// The faults of the thumb as the fader draws it now (its picture painted anew), empty when there
// are none. trackId and thumbId are the pictures the fader was given, plateId the one it draws
// behind the thumb (0: none); the key colour of each is its top-left pixel, as the faders mask
// them.
inline std::string ThumbFaults(CBitmapSlider& fader, UINT trackId, UINT thumbId, UINT plateId = 0)
{
    const QImage shown = GrabOf(fader).convertToFormat(QImage::Format_RGB32);
    const QImage track = Picture(trackId);
    const QImage thumb = Picture(thumbId);
    if (shown.isNull() || track.isNull() || thumb.isNull())
        return "no picture";
    if (shown.size() != track.size())
        return "the fader is not its track's size";
    std::string faults;
    const QRgb key = thumb.pixel(0, 0) & 0xFFFFFF;
    // Where the picture differs from the bare track, the thumb is drawn.
    QRect drawn;
    int keyed = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = shown.pixel(x, y) & 0xFFFFFF;
            if (c == key || (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) > 200))
                ++keyed;
            if (c != (track.pixel(x, y) & 0xFFFFFF))
                drawn |= QRect(x, y, 1, 1);
        }
    if (keyed)
        faults += " key colour shown (" + std::to_string(keyed) + " pixels);";
    if (drawn.isEmpty())
        return faults + " no thumb drawn;";
    if (drawn.width() < thumb.width() || drawn.height() < thumb.height())
        faults += " thumb cut (" + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) + " of " +
                  std::to_string(thumb.width()) + "x" + std::to_string(thumb.height()) + ");";
    const double middle = drawn.left() + drawn.width() / 2.0;
    const double groove = GrooveMiddle(track);
    if (std::abs(middle - groove) > 1.0)
        faults += " thumb middle at " + std::to_string(middle) + ", groove at " + std::to_string(groove) + ";";
    // The thumb's picture at the place drawn (centred on it): its key pixels show what lies
    // under it, the track and the plate behind the thumb.
    auto place = [&drawn](const QImage& pic) {
        return QPoint(drawn.left() + (drawn.width() - pic.width()) / 2, drawn.top() + (drawn.height() - pic.height()) / 2);
    };
    QImage under = track;
    if (plateId) {
        const QImage plate = Picture(plateId);
        const QPoint p0 = place(plate);
        for (int y = 0; y < plate.height(); ++y)
            for (int x = 0; x < plate.width(); ++x)
                if ((plate.pixel(x, y) & 0xFFFFFF) != (plate.pixel(0, 0) & 0xFFFFFF) && under.rect().contains(p0 + QPoint(x, y)))
                    under.setPixel(p0 + QPoint(x, y), plate.pixel(x, y));
    }
    const QPoint at = place(thumb);
    int covered = 0;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if ((thumb.pixel(x, y) & 0xFFFFFF) != key || !shown.rect().contains(p))
                continue;
            if ((shown.pixel(p) & 0xFFFFFF) != (under.pixel(p) & 0xFFFFFF))
                ++covered;
        }
    if (covered)
        faults += " " + std::to_string(covered) + " corner pixels do not show what lies under the thumb;";
    return faults;
}

struct Fader {
    std::string name;
    CBitmapSlider* fader;
    UINT track, thumb, plate;  // the pictures it was given (plate 0: none)
};

// Each fader with its thumb at the top, the middle and the bottom of its track: no fault.
inline void ExpectThumbsStandWholeOnTracks(const std::vector<Fader>& faders)
{
    for (const Fader& f : faders) {
        const int lo = f.fader->GetRangeMin(), hi = f.fader->GetRangeMax();
        for (int pos : {lo, (lo + hi) / 2, hi}) {
            SCOPED_TRACE(f.name + " at position " + std::to_string(pos));
            f.fader->SetPos(pos);
            EXPECT_EQ(ThumbFaults(*f.fader, f.track, f.thumb, f.plate), "");
        }
    }
}

}  // namespace fader_look
