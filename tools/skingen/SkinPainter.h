// The painters of the skin images, one per table style:
//
//   hand      the hand cursor: a white glove pointing up, its fingertip at hotspot=x,y (the
//             hot spot is stored in the picture for the cursor loader).
//   button    a raised face. state=normal|hover|pressed|disabled|highlight, on=1 for the
//             checked look (cyan; tint=RRGGBB gives it another colour), text="label" or
//             glyph=link (a chain, where no word fits), led=red|green|amber for a status light
//             at the left, size=<pixels> to fix the label's size, ink=RRGGBB for the label's
//             colour (a label that only informs reads better than the disabled grey),
//             radius=<pixels> for the corners.
//   dropdown  a selector face with a drop arrow in its right 15 pixels and room for the
//             caption the control draws; state=normal|hover|disabled; radius as for button.
//   mask      a region mask: black shape (a rounded rectangle, radius=<pixels>) on white.
//   track     a fader's groove with scale marks; state=normal|active (lit groove), orient=v|h
//             (default: along the longer side).
//   thumb     a fader cap on a key colour that the slider masks out (key=RRGGBB, default
//             FF00FF; the key never occurs inside the cap); state=normal|active|disabled,
//             orient=v|h.
//   word      a word on a flat ground: text="word", back=RRGGBB (ground), ink=RRGGBB (letters),
//             size=<pixels> for the letters.
//   page      the output page's flat ground with the car of the speaker positions seen from
//             above in car=x,y,w,h, and/or a control's rectangle well=x,y,w,h framed by a
//             narrow sunken ring (SkinCar.cpp).
//   board     a whole window's background: panels with their titles, the caption of every
//             field, the car of the level page. layout=level|address (the window, whose
//             layout table places the fields), lang=en|cn.
//   spin      the arrow face of a read-only delay field: arrows in the outer width/5.5 of each
//             side, room for the text between; state=inactive|left|active|right.
//
// A bitmap is opaque (the panel colour where the face is round); a png keeps those corners
// transparent.
#pragma once

#include "SkinTable.h"

#include <QImage>

// Draws the entry's image; false with a message for an unknown style or option value.
bool PaintSkin(const SkinEntry& entry, QImage* image, QString* error);
