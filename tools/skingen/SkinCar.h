// Painter of the output page's background (style "page" of the skin table, see SkinPainter.h).
#pragma once

#include "SkinTable.h"

#include <QImage>

bool PaintPage(const SkinEntry& e, QImage* img, QString* error);
