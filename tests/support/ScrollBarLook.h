// Reads a window scroll bar's picture: where its thumb is drawn. The bars draw their arrows and
// thumb as raised buttons in the button face, over a trough in a checker of the button
// highlight and face.
#pragma once

#include "WinApi.h"

#include <QImage>
#include <QScrollBar>

#include <string>

namespace scrollbarlook {

inline QRgb SysRgb(int nIndex)
{
    const COLORREF c = GetSysColor(nIndex);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The bar read along its length just inside its raised edges (clear of the arrow glyphs): 'T'
// where two neighbours across it are both the button face (the thumb's face, or an arrow
// button's), 'c' where they are the trough's checker of highlight and face, '.' elsewhere.
inline std::string ReadAlong(const QImage& img, bool bHorz)
{
    const QRgb face = SysRgb(COLOR_BTNFACE), light = SysRgb(COLOR_BTNHIGHLIGHT);
    std::string s;
    const int length = bHorz ? img.width() : img.height();
    for (int i = 0; i < length; ++i) {
        const QRgb a = (bHorz ? img.pixel(i, 2) : img.pixel(2, i)) | 0xFF000000u;
        const QRgb b = (bHorz ? img.pixel(i, 3) : img.pixel(3, i)) | 0xFF000000u;
        s += a == face && b == face ? 'T' : (a == face && b == light) || (a == light && b == face) ? 'c' : '.';
    }
    return s;
}

// Whether the thumb is drawn at the start (top, left) or at the end of the bar's track: the
// track's first (last) rows inside the thumb's edge show its face.
inline bool ThumbDrawnAt(QScrollBar& bar, bool bStart)
{
    const bool horz = bar.orientation() == Qt::Horizontal;
    const std::string along = ReadAlong(bar.grab().toImage(), horz);
    const int thick = horz ? bar.height() : bar.width();
    const int at = bStart ? thick + 4 : int(along.size()) - thick - 5;
    return at >= 0 && at < int(along.size()) && along[size_t(at)] == 'T';
}

}  // namespace scrollbarlook
