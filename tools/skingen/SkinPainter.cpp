/*
 * Turns one skin table entry into its image. PaintSkin looks the entry's style up in a table of
 * painter functions; the chosen painter checks the entry's options and draws a fresh image;
 * PaintSkin then sets the output format by the entry's type. The button, selector, mask, hand and
 * word painters here build on SkinDraw, while tracks, thumbs, spin faces, pages and boards come
 * from their own headers. A painter that meets a bad option writes a message to error and returns
 * false, and PaintSkin passes that failure on without converting.
 */
#include "SkinPainter.h"

#include "SkinBoards.h"
#include "SkinCar.h"
#include "SkinDraw.h"
#include "SkinFaders.h"
#include "SkinLook.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <functional>
#include <map>

using namespace SkinLook;
using namespace SkinDraw;

namespace {

// The checked face in the colour tint instead of the accent, state by state as FaceFor shades
// the accent; the label dark on a light tint, light on a dark one.
void TintFace(const QString& state, const QColor& tint, Face* face)
{
    // qGray weighs the channels by brightness. A tint FFCC00 gives (255*11 + 204*16)/32 = 189,
    // above 110, so its text is dark. A tint 1030A0 gives about 54, so its text is light.
    const QColor text = qGray(tint.rgb()) > 110 ? kTextOnAccent : kText;
    // Disabled keeps the face FaceFor made, and normal and highlight both get the plain tint face
    // with a lighter-tint border.
    if (state == QLatin1String("hover"))
        *face = {tint.lighter(130), tint, QColor(Qt::white), text};
    else if (state == QLatin1String("pressed"))
        *face = {tint.darker(140), tint, tint.lighter(150), text};
    else if (state != QLatin1String("disabled"))
        *face = {tint, tint.darker(140), tint.lighter(150), text};
}

// Two chain links across the middle of r, leaning up to the right: the sign of linked channels
// where a face has no room for a word.
void DrawChain(QPainter& p, const QRectF& r, const QColor& ink)
{
    // Sized from the shorter side: side 22 gives links 10.12 long and 5.72 thick with a 2 pixel
    // pen. Their centres sit 0.72 of a link length apart, so each overlaps the other by 0.28 of
    // its length.
    const qreal side = std::min(r.width(), r.height());
    const qreal len = side * 0.46, thick = side * 0.26;
    p.save();
    p.translate(r.center());
    // With y growing downward, -45 degrees turns the x axis up to the right.
    p.rotate(-45);
    p.setPen(QPen(ink, std::max<qreal>(1.4, side / 11)));
    p.setBrush(Qt::NoBrush);
    for (qreal dx : {-len * 0.36, len * 0.36})
        p.drawRoundedRect(QRectF(dx - len / 2, -thick / 2, len, thick), thick / 2, thick / 2);
    p.restore();
}

bool PaintButton(const SkinEntry& e, QImage* img, QString* error)
{
    const QString state = e.Option(QStringLiteral("state"), QStringLiteral("normal"));
    const bool on = e.Option(QStringLiteral("on")) == QLatin1String("1");
    Face face;
    if (!FaceFor(state, on, &face, error))
        return false;
    // A tint replaces the checked face, so a tint on an unchecked face is an error rather than
    // ignored. ink is read afterwards, so it overrides even the text colour TintFace chose.
    if (e.options.contains(QStringLiteral("tint"))) {
        QColor tint;
        if (!on)
            return *error = QStringLiteral("tint colours a checked face (on=1)"), false;
        if (!ColourOption(e, "tint", "", &tint, error))
            return false;
        TintFace(state, tint, &face);
    }
    if (e.options.contains(QStringLiteral("ink")) && !ColourOption(e, "ink", "", &face.text, error))
        return false;
    *img = Blank(e);
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Disabled faces are drawn flat, without the top light.
    DrawFace(p, e.size, face, state == QLatin1String("disabled"), RadiusOf(e));
    // The shift moves the label, LED and glyph down one pixel together, since all three are placed
    // from the label box or from shift.
    const int shift = state == QLatin1String("pressed") ? 1 : 0;
    QRect label(0, shift, e.size.width(), e.size.height());
    const QString led = e.Option(QStringLiteral("led"));
    if (!led.isEmpty()) {
        QColor colour;
        if (led == QLatin1String("red"))
            colour = kLedRed;
        else if (led == QLatin1String("green"))
            colour = kLedGreen;
        else if (led == QLatin1String("amber"))
            colour = kLedAmber;
        else
            return *error = QStringLiteral("unknown led \"%1\"").arg(led), false;
        if (state == QLatin1String("disabled"))
            colour = colour.darker(220);
        // For a 24 pixel high face: r = 3, LED centre at x 9, and the label starts at 14, two
        // pixels past the LED's edge.
        const qreal r = std::max(2.5, e.size.height() / 8.0);
        const qreal cx = 6 + r;
        DrawLed(p, QPointF(cx, e.size.height() / 2.0 + shift), colour, r);
        label.setLeft(int(cx + r + 2));
    }
    const QString glyph = e.Option(QStringLiteral("glyph"));
    if (!glyph.isEmpty()) {
        if (glyph != QLatin1String("link"))
            return *error = QStringLiteral("unknown glyph \"%1\"").arg(glyph), false;
        if (e.options.contains(QStringLiteral("text")))
            return *error = QStringLiteral("a face has a text or a glyph"), false;
        // A glyph ends the painting here, so the label code below never runs for it.
        DrawChain(p, QRectF(label), face.text);
        return true;
    }
    // Small faces (the round speaker icons) keep a narrower margin, or their letter is cut; a
    // word too long for the margin at the smallest size takes the face's whole width.
    const QString text = e.Option(QStringLiteral("text"));
    const int inset = std::min(5, e.size.width() / 8);
    const QRect wide = label.adjusted(inset, 0, -inset, 0);
    const QRect narrow = label.adjusted(1, 0, -1, 0);
    // A 24 pixel face gets inset min(5, 3) = 3 and an 18 pixel wide box. A text that fits there at
    // no size from LabelSize down to the minimum tries the 22 pixel narrow box instead.
    const QRect& room = FittingSize(text, wide.width(), LabelSize(e)) ? wide : narrow;
    if (!DrawLabel(p, room, text, face.text, LabelSize(e)))
        return *error = QStringLiteral("label \"%1\" does not fit a %2 pixel face").arg(text).arg(e.size.width()), false;
    return true;
}

bool PaintDropdown(const SkinEntry& e, QImage* img, QString* error)
{
    const QString state = e.Option(QStringLiteral("state"), QStringLiteral("normal"));
    // Selectors have no pressed face and are never checked, so FaceFor always gets on=false.
    if (state == QLatin1String("pressed"))
        return *error = QStringLiteral("a selector has no pressed face"), false;
    Face face;
    if (!FaceFor(state, false, &face, error))
        return false;
    *img = Blank(e);
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFace(p, e.size, face, state == QLatin1String("disabled"), RadiusOf(e));
    // The caption area ends 15 pixels before the right edge; the arrow lives there.
    const qreal zone = 15;
    // For a 100 pixel selector, the rule sits at x 85.5 and the arrow is centred at 93. The
    // triangle is 8 pixels wide and 5 tall, its centre one pixel below the middle.
    const qreal x0 = e.size.width() - zone;
    const qreal h = e.size.height();
    QColor rule = face.border;
    rule.setAlpha(160);
    p.setPen(QPen(rule, 1));
    p.drawLine(QPointF(x0 + 0.5, 4), QPointF(x0 + 0.5, h - 4));
    const QColor arrow = state == QLatin1String("hover") ? kAccent
                       : state == QLatin1String("disabled") ? kTextDisabled : kText;
    const qreal cx = x0 + zone / 2 + 0.5;
    const qreal cy = h / 2 + 1;
    QPainterPath tri;
    tri.moveTo(cx - 4, cy - 2);
    tri.lineTo(cx + 4, cy - 2);
    tri.lineTo(cx, cy + 3);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawPath(tri);
    return true;
}

bool PaintMask(const SkinEntry& e, QImage* img, QString*)
{
    bool ok = false;
    int radius = e.Option(QStringLiteral("radius")).toInt(&ok);
    // Without a readable radius, the corners take half the shorter side, so a square mask becomes
    // a circle and a long one gets fully round ends.
    if (!ok)
        radius = std::min(e.size.width(), e.size.height()) / 2;
    QImage out(e.size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // No smoothing: a mask is two colours.
    p.drawRoundedRect(QRect(QPoint(0, 0), e.size), radius, radius);
    p.end();
    *img = out;
    return true;
}

bool PaintHand(const SkinEntry& e, QImage* img, QString* error)
{
    const QStringList hot = e.Option(QStringLiteral("hotspot"), QStringLiteral("0,0")).split(QLatin1Char(','));
    bool okX = false, okY = false;
    const int hx = hot.value(0).toInt(&okX);
    const int hy = hot.value(1).toInt(&okY);
    // Both parts must be integers and there must be exactly two; the default 0,0 puts the
    // fingertip at the top-left corner.
    if (hot.size() != 2 || !okX || !okY)
        return *error = QStringLiteral("hotspot must be x,y"), false;
    QImage out(e.size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32 x 32 grid with the fingertip's top centre at (5.5, 0.5), then placed so
    // that it lands on the hot spot.
    const qreal sx = e.size.width() / 32.0;
    const qreal sy = e.size.height() / 32.0;
    p.scale(sx, sy);
    // After scaling, grid x lands at hx + (x - 5) * sx. At 32 pixels (sx = 1) the fingertip centre
    // 5.5 lands at hx + 0.5, the middle of pixel hx, and grid row 0.5 likewise lands in the middle
    // of row hy.
    p.translate(hx / sx - 5.0, hy / sy);
    auto piece = [](const QRectF& r, qreal radius) {
        QPainterPath part;
        part.addRoundedRect(r, radius, radius);
        return part;
    };
    // The pieces are united into one path, so the outline is stroked once around the whole hand
    // rather than along the overlaps inside it.
    QPainterPath hand = piece(QRectF(3, 0.5, 5, 18), 2.5);                // index finger
    hand = hand.united(piece(QRectF(7.5, 8.5, 4.5, 10), 2.2));            // middle
    hand = hand.united(piece(QRectF(11.5, 9.5, 4.5, 10), 2.2));           // ring
    hand = hand.united(piece(QRectF(15.5, 11, 4, 9), 2));                 // little
    hand = hand.united(piece(QRectF(3, 14, 16.5, 13.5), 4));              // palm
    hand = hand.united(piece(QRectF(0.5, 15.5, 6, 4.5), 2.2));              // thumb
    p.setPen(QPen(Qt::black, 1.1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    // Short creases between the fingers; the first, at x 7.5, starts half a unit higher than the
    // others.
    for (qreal x : {7.5, 11.5, 15.5})
        p.drawLine(QPointF(x, x < 8 ? 12.5 : 13), QPointF(x, 16));
    p.end();
    // The hotspot is stored in the image itself, so the picture and its hotspot stay together.
    out.setText(QStringLiteral("HotspotX"), QString::number(hx));
    out.setText(QStringLiteral("HotspotY"), QString::number(hy));
    *img = out;
    return true;
}

bool PaintWord(const SkinEntry& e, QImage* img, QString* error)
{
    QColor back, ink;
    if (!ColourOption(e, "back", "000000", &back, error) || !ColourOption(e, "ink", "FFFFFF", &ink, error))
        return false;
    *img = Blank(e);
    // The whole image takes the back colour, png entries included, so a word never has a
    // transparent ground.
    img->fill(back);
    QPainter p(img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString text = e.Option(QStringLiteral("text"));
    // The text is centred on the full image; if it is too long to fit at any size, that is an
    // error.
    if (!DrawLabel(p, QRect(QPoint(0, 0), e.size), text, ink, LabelSize(e)))
        return *error = QStringLiteral("word \"%1\" does not fit %2 pixels").arg(text).arg(e.size.width()), false;
    return true;
}

}  // namespace

bool PaintSkin(const SkinEntry& entry, QImage* image, QString* error)
{
    using Painter = std::function<bool(const SkinEntry&, QImage*, QString*)>;
    // Built once, on the first call. Each key is a style name of the skin table, and each value is
    // a painter of the same signature as PaintSkin.
    static const std::map<QString, Painter> painters = {
        {QStringLiteral("button"), PaintButton},
        {QStringLiteral("dropdown"), PaintDropdown},
        {QStringLiteral("mask"), PaintMask},
        {QStringLiteral("hand"), PaintHand},
        {QStringLiteral("track"), PaintTrack},
        {QStringLiteral("thumb"), PaintThumb},
        {QStringLiteral("spin"), PaintSpinFace},
        {QStringLiteral("word"), PaintWord},
        {QStringLiteral("page"), PaintPage},
        {QStringLiteral("board"), PaintBoard},
    };
    const auto it = painters.find(entry.style);
    if (it == painters.end()) {
        *error = QStringLiteral("unknown style \"%1\"").arg(entry.style);
        return false;
    }
    if (!it->second(entry, image, error))
        return false;
    // Whatever format the painter left, a bitmap ends as RGB32 with no alpha, and every other type
    // ends as non-premultiplied ARGB32.
    if (entry.type == QLatin1String("bitmap"))
        *image = image->convertToFormat(QImage::Format_RGB32);
    else
        *image = image->convertToFormat(QImage::Format_ARGB32);
    return true;
}
