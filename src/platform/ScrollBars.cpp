// The bars are QScrollBar children of the window's widget. Qt moves a bar's slider itself when
// the user acts on it; here the slider is put back at once and the window is told the action,
// so that the window alone decides the new position (as it does with keyboard scrolling).
//
// The bars are measured and drawn here, not by Qt's style: its look paints the thumb lighter
// than the trough and nearly in the window's face colour, so a long thumb at the top of its
// bar reads as a short one at the bottom. Here the arrows and the thumb are raised buttons in
// the button face and the trough a lighter checker, the system scroll bar's classic look.
#include "ScrollBars.h"

#include "CWnd.h"
#include "WinApi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kBar = 16;

struct BarState {
    SCROLLINFO info;
    QPointer<QScrollBar> bar;
    bool visible = false;
};

int MaxPos(const SCROLLINFO& si)
{
    const int page = int(si.nPage);
    const int top = page > 0 ? si.nMax - page + 1 : si.nMax;
    return std::max(si.nMin, top);
}

QColor Sys(int nIndex)
{
    const COLORREF c = GetSysColor(nIndex);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A brush of two colours in a one-pixel checker.
QBrush Checker(const QColor& a, const QColor& b)
{
    QImage pattern(2, 2, QImage::Format_RGB32);
    pattern.setPixelColor(0, 0, a);
    pattern.setPixelColor(1, 1, a);
    pattern.setPixelColor(1, 0, b);
    pattern.setPixelColor(0, 1, b);
    return QBrush(pattern);
}

// A raised button's two-pixel edge around the face, or, pushed, a flat one in the shadow colour.
void DrawBarButton(QPainter& p, const QRect& r, bool pushed)
{
    p.fillRect(r, Sys(COLOR_BTNFACE));
    if (r.width() < 2 || r.height() < 2)
        return;
    auto frame = [&p](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(f.left(), f.top(), f.right() - 1, f.top());
        p.drawLine(f.left(), f.top(), f.left(), f.bottom() - 1);
        p.setPen(bottomRight);
        p.drawLine(f.left(), f.bottom(), f.right(), f.bottom());
        p.drawLine(f.right(), f.top(), f.right(), f.bottom());
    };
    if (pushed) {
        frame(r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW));
        return;
    }
    frame(r, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW));
    if (r.width() > 3 && r.height() > 3)
        frame(r.adjusted(1, 1, -1, -1), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
}

// The triangle of an arrow button, pointing away from the bar's middle: rows of 1, 3, 5 ...
// pixels, drawn a pixel down and right while its button is pushed.
void DrawBarArrow(QPainter& p, const QRect& r, Qt::ArrowType dir, bool pushed, bool enabled)
{
    const int rows = std::max(1, (std::min(r.width(), r.height()) - 4) / 4 + 1);
    const QPoint c = r.center() + QPoint(pushed ? 1 : 0, pushed ? 1 : 0);
    const QColor ink = Sys(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int first = -rows / 2;  // offset of the tip from the centre, along the arrow
    for (int i = 0; i < rows; ++i) {
        switch (dir) {
        case Qt::UpArrow: p.fillRect(c.x() - i, c.y() + first + i, 2 * i + 1, 1, ink); break;
        case Qt::DownArrow: p.fillRect(c.x() - i, c.y() - first - i, 2 * i + 1, 1, ink); break;
        case Qt::LeftArrow: p.fillRect(c.x() + first + i, c.y() - i, 1, 2 * i + 1, ink); break;
        default: p.fillRect(c.x() - first - i, c.y() - i, 1, 2 * i + 1, ink); break;
        }
    }
}

// Measures and draws the window bars; everything else (hit tests through these measures,
// repeat delays) stays with the application's style.
class BarStyle : public QProxyStyle {
public:
    static constexpr int kMinThumb = 8;

    int pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent: return kBar;
        case PM_ScrollBarSliderMin: return kMinThumb;
        default: return QProxyStyle::pixelMetric(metric, opt, w);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override
    {
        switch (hint) {
        case SH_ScrollBar_Transient: return 0;
        // Qt's menu of the bar has English texts only; the window's own bars have none.
        case SH_ScrollBar_ContextMenu: return 0;
        default: return QProxyStyle::styleHint(hint, opt, w, ret);
        }
    }

    // The arrow buttons square at both ends, the thumb as long as the page is of the whole.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override
    {
        const auto* so = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (cc != CC_ScrollBar || !so)
            return QProxyStyle::subControlRect(cc, opt, sc, w);
        const QRect r = so->rect;
        const bool horz = so->orientation == Qt::Horizontal;
        const int length = horz ? r.width() : r.height();
        const int thick = horz ? r.height() : r.width();
        const int arrow = std::min(thick, length / 2);
        const int track = std::max(0, length - 2 * arrow);
        const long long whole = (long long)so->maximum - so->minimum + so->pageStep;
        int thumb = whole > 0 ? int((long long)track * so->pageStep / whole) : track;
        thumb = std::clamp(thumb, std::min(kMinThumb, track), track);
        const int start = arrow + sliderPositionFromValue(so->minimum, so->maximum, so->sliderPosition,
                                                          track - thumb, so->upsideDown);
        auto span = [&](int from, int to) {
            return horz ? QRect(r.x() + from, r.y(), to - from, thick) : QRect(r.x(), r.y() + from, thick, to - from);
        };
        switch (sc) {
        case SC_ScrollBarSubLine: return span(0, arrow);
        case SC_ScrollBarAddLine: return span(length - arrow, length);
        case SC_ScrollBarGroove: return span(arrow, length - arrow);
        case SC_ScrollBarSlider: return span(start, start + thumb);
        case SC_ScrollBarSubPage: return span(arrow, start);
        case SC_ScrollBarAddPage: return span(start + thumb, length - arrow);
        default: return QRect();
        }
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override
    {
        const auto* so = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (cc != CC_ScrollBar || !so) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        const bool horz = so->orientation == Qt::Horizontal;
        const bool enabled = so->state & State_Enabled;
        auto held = [so](SubControl sc) { return (so->activeSubControls & sc) && (so->state & State_Sunken); };
        auto rect = [&](SubControl sc) { return subControlRect(cc, opt, sc, w); };
        p->save();
        const QBrush trough = Checker(Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNFACE));
        const QBrush troughHeld = Checker(Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNSHADOW));
        p->fillRect(rect(SC_ScrollBarGroove), trough);
        for (SubControl page : {SC_ScrollBarSubPage, SC_ScrollBarAddPage})
            if (held(page))
                p->fillRect(rect(page), troughHeld);
        const QRect first = rect(SC_ScrollBarSubLine);
        const QRect last = rect(SC_ScrollBarAddLine);
        DrawBarButton(*p, first, held(SC_ScrollBarSubLine));
        DrawBarButton(*p, last, held(SC_ScrollBarAddLine));
        DrawBarArrow(*p, first, horz ? Qt::LeftArrow : Qt::UpArrow, held(SC_ScrollBarSubLine), enabled);
        DrawBarArrow(*p, last, horz ? Qt::RightArrow : Qt::DownArrow, held(SC_ScrollBarAddLine), enabled);
        if (enabled && so->maximum > so->minimum)
            DrawBarButton(*p, rect(SC_ScrollBarSlider), false);
        p->restore();
    }
};
}  // namespace

struct CWndScrollBars::Impl : QObject {
    CWnd* wnd = nullptr;
    BarState bars[2];
    QPointer<QWidget> corner;  // the square between two shown bars
    std::unique_ptr<BarStyle> style;  // made with the first bars, kept while the object lives

    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* w = wnd ? wnd->GetWidget() : nullptr;
        if (w && o == w && e->type() == QEvent::Resize)
            Layout();
        // The wheel over a bar is the window's, which scrolls by its own steps.
        if (w && e->type() == QEvent::Wheel && (o == bars[SB_HORZ].bar || o == bars[SB_VERT].bar)) {
            QCoreApplication::sendEvent(w, e);
            return true;
        }
        return false;
    }

    void Layout()
    {
        QWidget* w = wnd ? wnd->GetWidget() : nullptr;
        if (!w)
            return;
        const int cw = w->width(), ch = w->height();
        const bool h = bars[SB_HORZ].visible, v = bars[SB_VERT].visible;
        if (QScrollBar* b = bars[SB_HORZ].bar) {
            b->setGeometry(0, ch - kBar, cw - (v ? kBar : 0), kBar);
            b->setVisible(h);
        }
        if (QScrollBar* b = bars[SB_VERT].bar) {
            b->setGeometry(cw - kBar, 0, kBar, ch - (h ? kBar : 0));
            b->setVisible(v);
        }
        if (QWidget* c = corner) {
            c->setGeometry(cw - kBar, ch - kBar, kBar, kBar);
            c->setVisible(h && v);
        }
    }

    void Sync(int n)
    {
        BarState& s = bars[n];
        const SCROLLINFO& si = s.info;
        s.visible = MaxPos(si) > si.nMin;
        if (QScrollBar* b = s.bar) {
            const QSignalBlocker block(b);
            b->setRange(si.nMin, MaxPos(si));
            b->setPageStep(std::max(1, int(si.nPage)));
            b->setSingleStep(1);
            b->setValue(si.nPos);
        }
        Layout();
    }

    void Action(int n, int action)
    {
        BarState& s = bars[n];
        QScrollBar* b = s.bar;
        if (!b || !wnd)
            return;
        UINT code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
        }
        s.info.nTrackPos = b->sliderPosition();
        if (code != SB_THUMBTRACK)
            b->setSliderPosition(s.info.nPos);
        const UINT msg = n == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
        wnd->SendMessage(msg, MAKEWPARAM(WORD(code), WORD(s.info.nTrackPos)), 0);
    }

    void Released(int n)
    {
        if (!wnd)
            return;
        const UINT msg = n == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
        const int track = bars[n].info.nTrackPos;
        wnd->SendMessage(msg, MAKEWPARAM(WORD(SB_THUMBPOSITION), WORD(track)), 0);
        if (wnd)
            wnd->SendMessage(msg, MAKEWPARAM(WORD(SB_ENDSCROLL), 0), 0);
    }
};

CWndScrollBars::CWndScrollBars() : d(new Impl) {}

CWndScrollBars::~CWndScrollBars() { Detach(); }

void CWndScrollBars::Attach(CWnd* pWnd)
{
    Detach();
    d->wnd = pWnd;
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w)
        return;
    w->installEventFilter(d.get());
    if (!d->style)
        d->style = std::make_unique<BarStyle>();
    auto* corner = new QWidget(w);
    corner->setAutoFillBackground(true);
    QPalette pal = corner->palette();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    pal.setColor(QPalette::Window, QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    corner->setPalette(pal);
    corner->hide();
    d->corner = corner;
    for (int n = 0; n < 2; ++n) {
        auto* b = new QScrollBar(n == SB_HORZ ? Qt::Horizontal : Qt::Vertical, w);
        b->setStyle(d->style.get());
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(d.get());
        b->hide();
        d->bars[n].bar = b;
        QObject::connect(b, &QAbstractSlider::actionTriggered, d.get(), [this, n](int a) { d->Action(n, a); });
        QObject::connect(b, &QAbstractSlider::sliderReleased, d.get(), [this, n] { d->Released(n); });
        d->Sync(n);
    }
}

void CWndScrollBars::Detach()
{
    QWidget* w = d->wnd ? d->wnd->GetWidget() : nullptr;
    if (w)
        w->removeEventFilter(d.get());
    for (BarState& s : d->bars) {
        delete s.bar.data();  // null once Qt deleted it with the window
        s.bar = nullptr;
    }
    delete d->corner.data();
    d->corner = nullptr;
    d->wnd = nullptr;
}

int CWndScrollBars::SetScrollInfo(int nBar, const SCROLLINFO* pInfo, BOOL)
{
    if ((nBar != SB_HORZ && nBar != SB_VERT) || !pInfo)
        return 0;
    SCROLLINFO& si = d->bars[nBar].info;
    if (pInfo->fMask & SIF_RANGE) {
        si.nMin = pInfo->nMin;
        si.nMax = std::max(pInfo->nMin, pInfo->nMax);
    }
    if (pInfo->fMask & SIF_PAGE)
        si.nPage = pInfo->nPage;
    if (pInfo->fMask & SIF_POS)
        si.nPos = pInfo->nPos;
    si.nPos = std::clamp(si.nPos, si.nMin, MaxPos(si));
    d->Sync(nBar);
    return si.nPos;
}

BOOL CWndScrollBars::GetScrollInfo(int nBar, SCROLLINFO* pInfo) const
{
    if ((nBar != SB_HORZ && nBar != SB_VERT) || !pInfo)
        return FALSE;
    const UINT mask = pInfo->fMask;
    *pInfo = d->bars[nBar].info;
    pInfo->fMask = mask;
    return TRUE;
}

int CWndScrollBars::GetScrollPos(int nBar) const
{
    return (nBar == SB_HORZ || nBar == SB_VERT) ? d->bars[nBar].info.nPos : 0;
}

int CWndScrollBars::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    const int old = GetScrollPos(nBar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    SetScrollInfo(nBar, &si, bRedraw);
    return old;
}

void CWndScrollBars::SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = nMin;
    si.nMax = nMax;
    SetScrollInfo(nBar, &si, bRedraw);
}

BOOL CWndScrollBars::IsVisible(int nBar) const
{
    return (nBar == SB_HORZ || nBar == SB_VERT) && d->bars[nBar].visible;
}

int CWndScrollBars::BarSize() { return kBar; }

void CWndScrollBars::AdjustClientRect(LPRECT pRect) const
{
    if (d->bars[SB_VERT].visible)
        pRect->right = std::max(pRect->left, pRect->right - kBar);
    if (d->bars[SB_HORZ].visible)
        pRect->bottom = std::max(pRect->top, pRect->bottom - kBar);
}
