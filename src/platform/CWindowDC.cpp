#include "CWindowDC.h"

#include "CWnd.h"
#include "CWndWidget.h"
#include "Rgb32Copy.h"
#include "WindowRegistry.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace {

// Attaches the context to the window's paint in progress; false when there is none.
bool AttachToPaint(CDC& dc, CWnd* pWnd, QRect* paintRect)
{
    auto* w = pWnd ? dynamic_cast<CWndWidget*>(pWnd->GetWidget()) : nullptr;
    if (!w || !w->PaintPainter())
        return false;
    dc.AttachPainter(w->PaintPainter(), w->PaintRect());
    *paintRect = w->PaintRect();
    return true;
}

// What the window shows now: its part of the top-level window's surface, which holds the
// parent's pixels under a child (during the child's paint, freshly painted ones). Null when the
// window has not been shown. During a paint the pixels are left where they are: *pSurface and
// *pArea say where, and the context reads them from there until they are copied out.
QImage ShownPicture(CWnd* pWnd, const QImage** pSurface, QRect* pArea)
{
    *pSurface = nullptr;
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w || !w->isVisible())
        return QImage();
    // A window below this one is painting (into the window's surface or into a grab): its
    // surface holds what this window shows around it right now.
    CWndWidget* painting = CWndWidget::PaintingWidget();
    if (painting && painting->PaintPainter() && (painting == w || w->isAncestorOf(painting))) {
        QPainter* painter = painting->PaintPainter();
        QPaintEngine* engine = painter->paintEngine();
        QPaintDevice* dev = engine ? engine->paintDevice() : nullptr;
        if (dev && dev->devType() == QInternal::Image) {
            const QTransform world = painter->worldTransform();
            painter->setWorldTransform(QTransform());
            const QPoint at = painter->deviceTransform().map(QPoint(0, 0)) - painting->mapTo(w, QPoint(0, 0));
            painter->setWorldTransform(world);
            *pSurface = static_cast<const QImage*>(dev);
            *pArea = QRect(at, w->size());
            return QImage();
        }
    }
    QWidget* top = w->window();
    QBackingStore* store = top->backingStore();
    QPaintDevice* dev = store ? store->paintDevice() : nullptr;
    if (!dev || dev->devType() != QInternal::Image)
        return QImage();
    const auto* surface = static_cast<const QImage*>(dev);
    const QRect area(w->mapTo(top, QPoint(0, 0)), w->size());
    return CopyRgb32(*surface, area);
}

void AttachScratchFor(CDC& dc, CWnd* pWnd, std::function<CSize()> sizeNow)
{
    CRect rc;
    if (pWnd)
        pWnd->GetClientRect(&rc);
    const QImage* surface = nullptr;
    QRect area;
    const QImage shown = ShownPicture(pWnd, &surface, &area);
    if (surface)
        dc.AttachScratchOver(rc.Size(), surface, area, std::move(sizeNow));
    else if (sizeNow)
        dc.AttachWindowScratch(rc.Size(), &shown, std::move(sizeNow));
    else
        dc.AttachScratch(rc.Size(), &shown);
}

void AttachWindowScratchFor(CDC& dc, CWnd* pWnd, HWND hWnd)
{
    AttachScratchFor(dc, pWnd, [pWnd, hWnd] {
        CRect now;
        if (pWnd && WindowRegistry::Lookup(hWnd) == pWnd)
            pWnd->GetClientRect(&now);
        return now.Size();
    });
}

}  // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    QRect r;
    if (AttachToPaint(*this, pWnd, &r)) {
        m_ps.rcPaint = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    } else {
        AttachScratchFor(*this, pWnd, nullptr);
        if (pWnd)
            pWnd->GetClientRect(&m_ps.rcPaint);
    }
    m_ps.hdc = m_hDC;
}

CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd), m_hWndDrawn(pWnd ? pWnd->m_hWnd : nullptr)
{
    QRect r;
    if (!AttachToPaint(*this, pWnd, &r))
        AttachWindowScratchFor(*this, pWnd, m_hWndDrawn);
}

CClientDC::~CClientDC()
{
    QImage before, after;
    if (!TakeWindowDrawing(&before, &after))
        return;
    CWnd* pWnd = WindowRegistry::Lookup(m_hWndDrawn);
    auto* w = pWnd && pWnd == m_pWnd ? dynamic_cast<CWndWidget*>(pWnd->GetWidget()) : nullptr;
    if (w)
        w->ShowDrawnOutsidePaint(before, after);
}
