// The output page's ground and the car its speaker-position buttons stand on: a saloon seen from
// above, nose up, drawn into the rectangle car=x,y,w,h. Its parts are placed in fractions of that
// rectangle so that the page's position buttons land on them: the centre speakers on the
// dashboard (top fifth), the front speakers on the front doors, the rear speakers on the rear
// doors beside the rear window, the subwoofers in the boot. The car is kept dark and low in
// contrast, because the position delay fields write their white values over it.
#include "SkinCar.h"

#include "SkinDraw.h"
#include "SkinLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

using namespace SkinLook;
using namespace SkinDraw;

namespace {

const QColor kBody(0x30, 0x37, 0x41);
const QColor kBodyEdge(0x27, 0x2D, 0x35);
const QColor kOutline(0x59, 0x63, 0x70);
const QColor kGlass(0x1A, 0x20, 0x28);
const QColor kGlassEdge(0x2C, 0x5A, 0x63);
const QColor kTyre(0x13, 0x16, 0x1A);
const QColor kSeam(0x45, 0x4E, 0x5A);

bool CarRect(const SkinEntry& e, QRectF* r, QString* error)
{
    const QStringList parts = e.Option(QStringLiteral("car")).split(QLatin1Char(','));
    if (parts.size() != 4)
        return *error = QStringLiteral("car must be x,y,w,h"), false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || v[i] < 0)
            return *error = QStringLiteral("car must be x,y,w,h"), false;
    }
    if (v[2] < 20 || v[3] < 40 || v[0] + v[2] > e.size.width() || v[1] + v[3] > e.size.height())
        return *error = QStringLiteral("car rectangle does not fit the image"), false;
    *r = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}

// A point of the car in fractions of its rectangle.
QPointF At(const QRectF& r, qreal fx, qreal fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); }

// A four-cornered pane from its top and bottom edges (fractions), narrower at one end.
QPainterPath Pane(const QRectF& r, qreal top, qreal bottom, qreal topInset, qreal bottomInset)
{
    QPainterPath p;
    p.moveTo(At(r, topInset, top));
    p.lineTo(At(r, 1 - topInset, top));
    p.lineTo(At(r, 1 - bottomInset, bottom));
    p.lineTo(At(r, bottomInset, bottom));
    p.closeSubpath();
    return p;
}

}  // namespace

void DrawCarTopView(QPainter& p, const QRectF& r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    // Tyres first: the body covers their inner halves.
    p.setPen(Qt::NoPen);
    p.setBrush(kTyre);
    for (qreal fy : {0.17, 0.72})
        for (qreal fx : {-0.04, 0.92})
            p.drawRoundedRect(QRectF(At(r, fx, fy), QSizeF(0.12 * w, 0.13 * h)), 2.5, 2.5);

    // Body: rounded nose and tail, sides drawn in a little at both ends.
    QPainterPath body;
    body.moveTo(At(r, 0.5, 0));
    body.cubicTo(At(r, 0.86, 0), At(r, 0.97, 0.03), At(r, 0.98, 0.12));
    body.lineTo(At(r, 1.0, 0.30));
    body.lineTo(At(r, 1.0, 0.80));
    body.cubicTo(At(r, 0.99, 0.95), At(r, 0.88, 1.0), At(r, 0.5, 1.0));
    body.cubicTo(At(r, 0.12, 1.0), At(r, 0.01, 0.95), At(r, 0.0, 0.80));
    body.lineTo(At(r, 0.0, 0.30));
    body.lineTo(At(r, 0.02, 0.12));
    body.cubicTo(At(r, 0.03, 0.03), At(r, 0.14, 0), At(r, 0.5, 0));
    QLinearGradient shade(At(r, 0, 0.5), At(r, 1, 0.5));
    shade.setColorAt(0, kBodyEdge);
    shade.setColorAt(0.5, kBody);
    shade.setColorAt(1, kBodyEdge);
    p.setBrush(shade);
    p.setPen(QPen(kOutline, 1.2));
    p.drawPath(body);

    // Mirrors beside the windscreen's foot.
    p.setBrush(kBodyEdge);
    p.drawEllipse(QRectF(At(r, -0.07, 0.215), QSizeF(0.08 * w, 0.035 * h)));
    p.drawEllipse(QRectF(At(r, 0.99, 0.215), QSizeF(0.08 * w, 0.035 * h)));

    // Windscreen, roof, rear window.
    p.setPen(QPen(kGlassEdge, 1));
    p.setBrush(kGlass);
    p.drawPath(Pane(r, 0.215, 0.33, 0.12, 0.2));
    p.drawPath(Pane(r, 0.665, 0.75, 0.2, 0.14));
    p.setPen(QPen(kSeam, 1));
    p.setBrush(kBody.lighter(106));
    p.drawRoundedRect(QRectF(At(r, 0.2, 0.345), At(r, 0.8, 0.65)), 4, 4);
    // Side windows along the roof.
    p.setPen(QPen(kGlassEdge, 1));
    p.setBrush(kGlass);
    for (qreal fx : {0.1, 0.82}) {
        p.drawRect(QRectF(At(r, fx, 0.35), QSizeF(0.08 * w, 0.14 * h)));
        p.drawRect(QRectF(At(r, fx, 0.505), QSizeF(0.08 * w, 0.13 * h)));
    }

    // Door seams and the edges of bonnet and boot lid.
    p.setPen(QPen(kSeam, 1));
    p.setBrush(Qt::NoBrush);
    for (qreal fy : {0.25, 0.495, 0.70}) {
        p.drawLine(At(r, 0.0, fy), At(r, 0.07, fy));
        p.drawLine(At(r, 0.93, fy), At(r, 1.0, fy));
    }
    QPainterPath bonnet;
    bonnet.moveTo(At(r, 0.1, 0.2));
    bonnet.quadTo(At(r, 0.5, 0.17), At(r, 0.9, 0.2));
    p.drawPath(bonnet);
    QPainterPath boot;
    boot.moveTo(At(r, 0.12, 0.79));
    boot.quadTo(At(r, 0.5, 0.81), At(r, 0.88, 0.79));
    p.drawPath(boot);
}

bool PaintPage(const SkinEntry& e, QImage* img, QString* error)
{
    QRectF car;
    if (!CarRect(e, &car, error))
        return false;
    Face face;
    if (!FaceFor(QStringLiteral("disabled"), false, &face, error))
        return false;
    *img = Blank(e);
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFace(p, e.size, face, true, 0);
    DrawCarTopView(p, car);
    return true;
}
