// Painter of the output page's background (style "page" of the skin table, see SkinPainter.h).
#pragma once

#include "SkinTable.h"

#include <QImage>
#include <QPainter>

bool PaintPage(const SkinEntry& e, QImage* img, QString* error);
// The saloon seen from above, nose up, filling r (the level page's delay panel draws it too).
void DrawCarTopView(QPainter& p, const QRectF& r);
