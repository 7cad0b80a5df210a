/*
 * Holds the drawing steps the skin painters share. A painter such as the button one starts from
 * Blank, picks its colours with FaceFor, draws the face with DrawFace at RadiusOf, and sets its
 * text with DrawLabel at LabelSize. DrawLabel sizes text through FittingSize and LabelFont. The
 * option readers turn an entry's text options into numbers and colours, reporting bad values
 * through the error string.
 */
#include "SkinDraw.h"

#include "SkinLook.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cstdlib>

using namespace SkinLook;

namespace SkinDraw {

bool IsPng(const SkinEntry& e) { return e.type != QLatin1String("bitmap"); }

QImage Blank(const SkinEntry& e)
{
    QImage img(e.size, QImage::Format_ARGB32_Premultiplied);
    // A bitmap entry gets the opaque panel colour under everything it does not paint; a png starts
    // fully transparent.
    img.fill(IsPng(e) ? QColor(Qt::transparent) : kPanel);
    return img;
}

bool HasCjk(const QString& s)
{
    // A single code unit at or above 0x2E80 is enough, so one such character in a mostly Latin
    // label switches LabelFont's family order and weight.
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

QFont LabelFont(const QString& text, int pixelSize)
{
    QFont f;
    f.setFamilies(HasCjk(text) ? QStringList{kCjkFace, kLatinFace} : QStringList{kLatinFace, kCjkFace});
    f.setPixelSize(pixelSize);
    f.setWeight(HasCjk(text) ? QFont::Normal : QFont::DemiBold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

int FittingSize(const QString& text, int width, int pixelSize)
{
    // Tries each size downwards and keeps the first that fits: pixelSize 12 in a 40 pixel box
    // tests 12, 11, 10 and so on, stopping at the first whose advance is at most 40.
    for (int px = pixelSize; px >= kMinLabelSize; --px)
        if (QFontMetrics(LabelFont(text, px)).horizontalAdvance(text) <= width)
            return px;
    return 0;
}

// The blank nearest the middle of a text, -1 when it has none.
static int MiddleBlank(const QString& text)
{
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    return best;
}

bool DrawLabel(QPainter& p, const QRect& r, const QString& text, const QColor& colour, int pixelSize, int flags)
{
    // An empty label counts as drawn, so faces without text pass.
    if (text.isEmpty())
        return true;
    const int px = FittingSize(text, r.width(), pixelSize);
    p.setPen(colour);
    // Words too wide for one line at their size go on two, split at the middle blank, where the
    // box has room for two lines and a margin and that keeps them clearly larger ("FL Tweeter"
    // on a speaker-type label).
    constexpr int kTwoLineMargin = 4;
    constexpr int kTwoLineGain = 2;
    const int blank = MiddleBlank(text);
    // blank > 0 also excludes a leading blank, which would leave an empty first line. With
    // pixelSize 12 and one line fitting at 9, the loop tries 12 and 11 only, then falls back to 9
    // on one line; when nothing fits on one line (px 0) it tries every size down to kMinLabelSize.
    if (px < pixelSize && blank > 0) {
        const QString lines = text.left(blank) + QLatin1Char('\n') + text.mid(blank + 1);
        for (int two = pixelSize; two >= std::max(px + kTwoLineGain, kMinLabelSize); --two) {
            const QFontMetrics m(LabelFont(text, two));
            if (std::max(m.horizontalAdvance(text.left(blank)), m.horizontalAdvance(text.mid(blank + 1))) <= r.width() &&
                2 * m.height() + kTwoLineMargin <= r.height()) {
                p.setFont(LabelFont(text, two));
                p.drawText(r, flags, lines);
                return true;
            }
        }
    }
    // Reached when neither layout fits; only the pen has been set so far.
    if (px == 0)
        return false;
    p.setFont(LabelFont(text, px));
    p.drawText(r, flags | Qt::TextSingleLine, text);
    return true;
}

void DrawLed(QPainter& p, const QPointF& c, const QColor& colour, qreal radius)
{
    // The halo reaches 2.2 radii, fading from the colour at alpha 90 to transparent. The body's
    // gradient centre sits a third of a radius up and left, which puts its lighter spot off
    // centre.
    QRadialGradient glow(c, radius * 2.2);
    QColor halo = colour;
    halo.setAlpha(90);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, radius * 2.2, radius * 2.2);
    QRadialGradient body(c - QPointF(radius / 3, radius / 3), radius * 1.3);
    body.setColorAt(0, colour.lighter(160));
    body.setColorAt(1, colour);
    p.setBrush(body);
    p.setPen(QPen(colour.darker(170), 1));
    p.drawEllipse(c, radius, radius);
}

bool FaceFor(const QString& state, bool on, Face* face, QString* error)
{
    // A disabled face ignores on except for its border, so a checked disabled face still differs
    // from an unchecked one.
    if (state == QLatin1String("disabled")) {
        *face = {kFaceDisabled, kFaceDisabled, kBorderDisabled, kTextDisabled};
        if (on)
            face->border = kAccentDeep.darker(150);
        return true;
    }
    if (on) {
        if (state == QLatin1String("normal") || state == QLatin1String("highlight"))
            *face = {kAccent, kAccentDeep, kAccentLight, kTextOnAccent};
        else if (state == QLatin1String("hover"))
            *face = {kAccentLight, kAccent, QColor(Qt::white), kTextOnAccent};
        else if (state == QLatin1String("pressed"))
            *face = {kAccentDeep, kAccent, kAccentLight, kTextOnAccent};
        else
            return *error = QStringLiteral("unknown state \"%1\"").arg(state), false;
        if (state == QLatin1String("highlight"))
            face->border = kHighlight;
        return true;
    }
    if (state == QLatin1String("normal"))
        *face = {kFaceTop, kFaceBottom, kBorder, kText};
    else if (state == QLatin1String("highlight"))
        *face = {kFaceTop, kFaceBottom, kHighlight, kText};
    else if (state == QLatin1String("hover"))
        *face = {kFaceHoverTop, kFaceHoverBottom, kAccent, kText};
    else if (state == QLatin1String("pressed"))
        *face = {kFaceBottom.darker(115), kFaceTop.darker(110), kAccentDeep, kText};
    else
        return *error = QStringLiteral("unknown state \"%1\"").arg(state), false;
    return true;
}

// The corner radius: radius=<pixels>, else a small rounding that suits the size.
qreal RadiusOf(const SkinEntry& e)
{
    bool ok = false;
    const qreal r = e.Option(QStringLiteral("radius")).toDouble(&ok);
    // radius=10 on a 12 x 30 entry gives min(10, 6) = 6; without a valid option the same entry
    // gets min(4, 3) = 3.
    if (ok && r >= 0)
        return std::min<qreal>(r, std::min(e.size.width(), e.size.height()) / 2.0);
    return std::min<qreal>(4.0, std::min(e.size.width(), e.size.height()) / 4.0);
}

// The rounded face with its border and a faint top light.
void DrawFace(QPainter& p, const QSize& size, const Face& face, bool flat, qreal radius)
{
    // The half-pixel inset puts the 1 pixel border on pixel centres inside the image.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, face.top);
    fill.setColorAt(1, face.bottom);
    p.setPen(QPen(face.border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The light is inset by the radius at both ends so it stops where the corners curve; faces
    // under 8 pixels high get none.
    if (!flat && size.height() >= 8) {
        QColor light(255, 255, 255, 34);
        p.setPen(QPen(light, 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1), QPointF(r.right() - radius, r.top() + 1));
    }
}

int LabelSize(const SkinEntry& e)
{
    bool ok = false;
    const int fixed = e.Option(QStringLiteral("size")).toInt(&ok);
    if (ok && fixed > 0)
        return fixed;
    // A 20 pixel face gives 10, a 40 pixel one is capped at 16, and a 14 pixel one is raised to 9.
    return std::clamp(int(e.size.height() * 0.5), 9, 16);
}

bool ColourOption(const SkinEntry& e, const char* name, const char* fallback, QColor* colour, QString* error)
{
    bool ok = false;
    // An empty fallback makes a missing option fail to parse, so callers passing "" test for the
    // option first. "1000000" parses but is above 0xFFFFFF and is refused.
    const uint rgb = e.Option(QLatin1String(name), QLatin1String(fallback)).toUInt(&ok, 16);
    if (!ok || rgb > 0xFFFFFFu)
        return *error = QStringLiteral("%1 must be RRGGBB").arg(QLatin1String(name)), false;
    *colour = QColor(QRgb(0xFF000000u | rgb));
    return true;
}

}  // namespace SkinDraw
