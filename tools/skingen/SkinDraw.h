// Drawing pieces the skin painters share: blank images, faces per state, labels, lights.
#pragma once

#include "SkinTable.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace SkinDraw {

// The colours of a face: gradient top and bottom, border, label.
struct Face {
    QColor top, bottom, border, text;
};

// A png keeps what it does not paint transparent; a bitmap shows the panel there.
bool IsPng(const SkinEntry& e);
QImage Blank(const SkinEntry& e);
bool HasCjk(const QString& s);
QFont LabelFont(const QString& text, int pixelSize);
// Labels are never drawn smaller than this, nor cut: a table line whose label cannot fit is an
// error of the table.
constexpr int kMinLabelSize = 8;
// The largest pixel size from pixelSize down to kMinLabelSize at which text fits width; 0 when
// it fits at none.
int FittingSize(const QString& text, int width, int pixelSize);
// The label in r (centred unless flags say otherwise) at the largest size that fits; a label
// that would have to shrink on one line goes on two, split at its middle blank, when r is tall
// enough for two lines at a larger size. false, with nothing drawn, when it fits at no size.
bool DrawLabel(QPainter& p, const QRect& r, const QString& text, const QColor& colour, int pixelSize,
               int flags = Qt::AlignCenter);
void DrawLed(QPainter& p, const QPointF& c, const QColor& colour, qreal radius);
// The face of state normal|hover|pressed|disabled|highlight, checked (on) or not.
bool FaceFor(const QString& state, bool on, Face* face, QString* error);
// The corner radius: radius=<pixels>, else a small rounding that suits the size.
qreal RadiusOf(const SkinEntry& e);
// The rounded face with its border and a faint top light.
void DrawFace(QPainter& p, const QSize& size, const Face& face, bool flat, qreal radius);
// size=<pixels>, else half the height within 9..16.
int LabelSize(const SkinEntry& e);
// The colour option name=RRGGBB (fallback when the entry has none); false with a message when
// it is not one.
bool ColourOption(const SkinEntry& e, const char* name, const char* fallback, QColor* colour, QString* error);

}  // namespace SkinDraw
