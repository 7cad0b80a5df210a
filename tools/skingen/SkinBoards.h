// Painter of whole-window backgrounds (style "board" of the skin table, see SkinPainter.h).
#pragma once

#include "SkinTable.h"

#include <QImage>

bool PaintBoard(const SkinEntry& e, QImage* img, QString* error);
