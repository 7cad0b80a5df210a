// Drawing of the response graph: axes and labels over the whole client area, then the plot of
// the current mode, all into one off-screen picture so that a drag never flickers.
#include "CFStatic.h"

#include "CFilter.h"
#include "CKTVEQ.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CMusic_InData.h"
#include "CDC.h"
#include "Colours.h"
#include "Convert.h"
#include "GdiObjects.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>

namespace {

// Background colour. It fills the whole client area in DrawGrid and the output plot, and it is the
// opaque text background, so each axis label blanks the area behind it.
constexpr COLORREF kBack = RGB(56, 55, 55);
constexpr COLORREF kGrid = RGB(90, 89, 89);
constexpr COLORREF kLevelText = RGB(100, 100, 100);
constexpr COLORREF kFreqText = RGB(224, 224, 224);
// Fill of the hot band's response in output mode; DrawHotExtras uses the same colour to fill the
// bandwidth handles.
constexpr COLORREF kHotFillOutput = RGB(39, 36, 36);
constexpr COLORREF kHotFillMusic = RGB(68, 86, 98);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr UINT kWatermarkBitmap = 1047;
// Music mode labels only this many bands, or fewer when the EQ holds fewer (DrawMusicGraph takes
// the smaller of the two).
constexpr int kMusicLabels = 15;  // music inputs show bands 1..15 only

// Unpacks a packed ARGB value: bits 16..23 give red, 8..15 green, 0..7 blue and 24..31 alpha. For
// example, 0x80FF0000 becomes red 255 at alpha 128.
QColor QColorOfArgb(ARGB c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), int(c >> 24)); }

// Anti-aliased drawing clipped to the plot, on the context's own painter.
class PlotPainter {
public:
    // Saves the painter's state and restores it in the destructor, so antialiasing, the plot clip
    // and the empty brush apply only to the curves drawn through this object. Copying is deleted
    // so each save gets exactly one restore. When the context has no painter, every call does
    // nothing.
    PlotPainter(CDC* pDC, const CRect& rcPlot) : m_p(pDC->GetPainter())
    {
        if (!m_p)
            return;
        m_p->save();
        m_p->setRenderHint(QPainter::Antialiasing, true);
        // IntersectClip narrows any clip the context already has instead of replacing it.
        m_p->setClipRect(QRect(rcPlot.left, rcPlot.top, rcPlot.Width(), rcPlot.Height()), Qt::IntersectClip);
        m_p->setBrush(Qt::NoBrush);
    }
    ~PlotPainter()
    {
        if (m_p)
            m_p->restore();
    }
    PlotPainter(const PlotPainter&) = delete;
    PlotPainter& operator=(const PlotPainter&) = delete;

    // A polyline needs at least two points; fewer draws nothing.
    void Polyline(const CurvePointF* pts, int n, ARGB clr, double dWidth)
    {
        if (!m_p || n < 2)
            return;
        QPolygonF poly;
        poly.reserve(n);
        for (int i = 0; i < n; ++i)
            poly << QPointF(pts[i].x, pts[i].y);
        m_p->setPen(QPen(QColorOfArgb(clr), dWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_p->drawPolyline(poly);
    }

    // Cubic segments through the points taken as start, two controls, end (1 + 3k points).
    void Beziers(const CurvePointF* pts, int n, ARGB clr, double dWidth)
    {
        if (!m_p || n < 4)
            return;
        QPainterPath path(QPointF(pts[0].x, pts[0].y));
        // Each step consumes two control points and an end point. With n = 7, the segments run 0
        // to 3 through controls 1 and 2, then 3 to 6 through controls 4 and 5. Points left over
        // after the last full triple are ignored.
        for (int i = 1; i + 2 < n; i += 3)
            path.cubicTo(QPointF(pts[i].x, pts[i].y), QPointF(pts[i + 1].x, pts[i + 1].y),
                         QPointF(pts[i + 2].x, pts[i + 2].y));
        m_p->setPen(QPen(QColorOfArgb(clr), dWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_p->drawPath(path);
    }

private:
    QPainter* m_p;
};

// High and low pass bands read "H" and "L". Every other band shows its one-based position, so
// index 0 reads "1".
CString BandLabelOf(const CFilter& f, int nIndex)
{
    switch (f.GetType()) {
    case FILTER_HIGH_PASS: return CString("H");
    case FILTER_LOW_PASS: return CString("L");
    default: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", nIndex + 1);
        return CString(buf);
    }
    }
}

}  // namespace

void CFStatic::PaintAll(CDC* pDC)
{
    // The plot rectangle and the grid columns used below come from InitPlotArea, which runs here
    // on a paint before the layout exists.
    if (!m_bLaidOut)
        InitPlotArea();
    // Straight onto the target: a window's paint already goes to the window system's back
    // buffer, which reaches the screen in one piece, so nothing flickers; a copy through a memory
    // context of our own would only double the cost of every drag step.
    const int saved = pDC->SaveDC();
    // The grid pass clears the whole client area, so it must come first. The plot then paints its
    // own rectangle over it. SaveDC and RestoreDC undo any selection or mode the two passes leave
    // behind.
    DrawGrid(pDC);
    DrawPlot(pDC);
    pDC->RestoreDC(saved);
}

void CFStatic::DrawGrid(CDC* pDC)
{
    CPen pen(PS_SOLID, 1, kBack);
    CBrush brush(kBack);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // Pen and brush share the background colour, so this clears the client area, label margins
    // included, without drawing a visible border.
    pDC->Rectangle(&m_rcClient);

    CFont font;
    font.CreatePointFont(85, "Arial");
    CFont* pOldFont = pDC->SelectObject(&font);
    pDC->SetBkColor(kBack);
    pDC->SetBkMode(OPAQUE);

    pDC->SetTextColor(kLevelText);
    // Level label positions are offsets from the client top. Frequency labels come with absolute
    // coordinates taken from the plot rectangle.
    for (int k = 0; k < EqGraphGeometry::kLevelLabels; ++k) {
        const EqGraphGeometry::Label l = EqGraphGeometry::LevelLabel(k, m_rcPlot.Height());
        pDC->TextOut(l.x, m_rcClient.top + l.y, CString(l.pszText));
    }
    pDC->SetTextColor(kFreqText);
    for (int k = 0; k < EqGraphGeometry::kFreqLabels; ++k) {
        const EqGraphGeometry::Label l = EqGraphGeometry::FreqLabel(k, m_rcPlot);
        pDC->TextOut(l.x, l.y, CString(l.pszText));
    }

    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CFStatic::DrawPlot(CDC* pDC)
{
    // Any other mode leaves only what DrawGrid painted.
    switch (m_nDrawMode) {
    case kModeEmpty: DrawEmptyGraph(pDC); break;
    case kModeMusic: DrawMusicGraph(pDC); break;
    case kModeOutput: DrawOutputGraph(pDC); break;
    default: break;  // the effect and microphone views are not offered by any page
    }
}

void CFStatic::DrawGridLines(CDC* pDC, double dRowDivisor, int nRows)
{
    CPen pen(PS_SOLID, 1, kGrid);
    CPen* pOld = pDC->SelectObject(&pen);
    // Index 0 is skipped, so no line is drawn at the first grid column.
    for (int k = 1; k < EqGraphGeometry::kGridLines; ++k) {
        pDC->MoveTo(m_nGridX[k], m_rcPlot.top);
        pDC->LineTo(m_nGridX[k], m_rcPlot.bottom);
    }
    const int H = m_rcPlot.Height();
    for (int k = 1; k <= nRows; ++k) {
        // Rows are spaced at H / dRowDivisor and truncated after the multiplication. With H = 240,
        // divisor 8 and 8 rows, the lines fall at 30..240, the last on the bottom edge. With
        // divisor 12, as in empty mode, they stop at 160.
        const int y = m_rcPlot.top + int(H / dRowDivisor * k);
        pDC->MoveTo(m_rcPlot.left, y);
        pDC->LineTo(m_rcPlot.right, y);
    }
    pDC->SelectObject(pOld);
}

void CFStatic::FillHotPolygon(CDC* pDC, COLORREF clr)
{
    // With no hot filter there is no band to fill.
    if (!m_pHotFilter)
        return;
    // A crossover's response falls far below the plot: its shape stays inside the plot, or it
    // would cover the frequency labels and linger there after a redraw of the plot alone.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&m_rcPlot);
    CPen pen(PS_SOLID, 1, clr);
    CBrush brush(clr);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    const auto polygon = m_pHotFilter->GetCurvePolygon();
    pDC->Polygon(polygon.data(), CURVE_POLYGON_POINTS);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    pDC->RestoreDC(saved);
}

void CFStatic::DrawEmptyGraph(CDC* pDC)
{
    CPen pen(PS_SOLID, 1, kWhite);
    CBrush brush(kBlack);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // Empty mode draws a black plot with a white border and grid lines only.
    pDC->Rectangle(&m_rcPlot);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    DrawGridLines(pDC, 12.0, 8);
}

void CFStatic::DrawOutputGraph(CDC* pDC)
{
    if (!m_pEq || !m_pCurOut)
        return;
    CPen pen(PS_SOLID, 1, kGrid);
    CBrush brush(kBack);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(&m_rcPlot);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    // A selected element replaces the hot filter before anything is drawn, so the fill, the red
    // label and the extras all follow the selection. Any negative value is stored as -1.
    if (m_nSelElement >= 0) {
        m_pHotFilter = m_pEq->GetAt(m_nSelElement);
        m_nHotElement = m_nSelElement;
    } else {
        m_nSelElement = -1;
    }

    CBitmap watermark;
    // The watermark is drawn only if its bitmap loads. Its position depends on g_bBigCurve. The
    // hot fill and grid drawn next paint over it.
    if (watermark.LoadBitmap(kWatermarkBitmap)) {
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap* pOld = mem.SelectObject(&watermark);
        BITMAP bm = {};
        watermark.GetBitmap(&bm);
        const CPoint at = g_bBigCurve ? CPoint(467, 150) : CPoint(310, 51);
        pDC->BitBlt(at.x, at.y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }

    FillHotPolygon(pDC, kHotFillOutput);
    DrawGridLines(pDC, 8.0, 8);

    // The curve is recomputed on every paint, so it shows the drag steps written into the filters
    // since the last paint.
    m_pCurOut->RecalcCurve();
    DrawOutputCurves(pDC);

    CFont font;
    font.CreatePointFont(90, "Arial");
    CFont* pOldFont = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    // Labels run from the last band down to the first, so where handles overlap the lower-numbered
    // label is drawn on top.
    DrawBandLabels(pDC, m_pEq->GetSize() - 1, true);
    DrawHotExtras(pDC, kHotFillOutput);
    pDC->SelectObject(pOldFont);
}

void CFStatic::DrawOutputCurves(CDC* pDC)
{
    PlotPainter p(pDC, m_rcPlot);
    if (m_pScene) {
        // Up to ten other outputs of the scene are drawn as wider grey curves, skipping the
        // current one and any whose overlay is off. The current curve is drawn last and stays on
        // top.
        for (int i = 0; i < 10; ++i) {
            if (i == m_nCurOutput || !IsOverlayOn(i))
                continue;
            CKTV_OutData* pOut = m_pScene->GetOutData(i);
            if (!pOut)
                continue;
            pOut->RecalcCurve();
            p.Polyline(pOut->GetCurve().GetFloatPoints(), FREQ_GRID_POINTS, g_clrGraphGrey, 3.0);
        }
    }
    p.Polyline(m_pCurOut->GetCurve().GetFloatPoints(), FREQ_GRID_POINTS, g_clrGraphCurve, 2.0);
}

void CFStatic::DrawMusicGraph(CDC* pDC)
{
    if (!m_pEq || !m_pCurMusic)
        return;
    CPen pen(PS_SOLID, 1, kGrid);
    CBrush brush(kBlack);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(&m_rcPlot);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    if (m_nSelElement >= 0) {
        m_pHotFilter = m_pEq->GetAt(m_nSelElement);
        m_nHotElement = m_nSelElement;
    } else {
        m_nSelElement = -1;
    }
    FillHotPolygon(pDC, kHotFillMusic);
    DrawGridLines(pDC, 8.0, 8);

    m_pCurMusic->RecalcCurve();
    DrawMusicCurve(pDC);

    pDC->SetBkMode(TRANSPARENT);
    // With 31 bands this labels 15 down to 1; with 10 bands it labels 10 down to 1.
    DrawBandLabels(pDC, std::min(kMusicLabels, m_pEq->GetSize()) - 1, false);
    CFont font;
    font.CreatePointFont(90, "Arial");
    CFont* pOldFont = pDC->SelectObject(&font);
    DrawHotExtras(pDC, kHotFillMusic);
    pDC->SelectObject(pOldFont);
}

void CFStatic::DrawMusicCurve(CDC* pDC)
{
    PlotPainter p(pDC, m_rcPlot);
    // Music mode reads its curve points as a Bezier chain (start, then three points per segment)
    // rather than as a polyline.
    p.Beziers(m_pCurMusic->GetCurve().GetFloatPoints(), FREQ_GRID_POINTS, g_clrGraphCurve, 2.0);
}

void CFStatic::DrawBandLabels(CDC* pDC, int nFirst, bool)
{
    for (int i = nFirst; i >= 0; --i) {
        CFilter* f = m_pEq->GetAt(i);
        if (!f)
            continue;
        pDC->SetTextColor(f == m_pHotFilter ? kRed : kWhite);
        CRect rc = f->m_rcHandle;
        UINT fmt = DT_TOP | DT_SINGLELINE | DT_NOCLIP;
        // A handle at the plot's right edge or at 20000 Hz and above gets DT_LEFT; one at 20 Hz
        // and below gets DT_RIGHT; the rest are centred. DT_NOCLIP lets the text run past the
        // handle's rectangle.
        if (rc.right == m_rcPlot.right)
            fmt |= DT_LEFT;
        else if (f->GetFreq() <= 20)
            fmt |= DT_RIGHT;
        else if (f->GetFreq() >= 20000)
            fmt |= DT_LEFT;
        else
            fmt |= DT_CENTER;
        pDC->DrawText(BandLabelOf(*f, i), &rc, fmt);
    }
}

void CFStatic::DrawHotExtras(CDC* pDC, COLORREF clrFill)
{
    // The shown-extras rectangle is refreshed on every paint before the null check, so it also
    // takes whatever BandwidthHandlesOf returns for no filter. An empty rectangle skips both
    // bandwidth boxes, but the red value label is still drawn.
    m_rcExtrasShown = BandwidthHandlesOf(m_pHotFilter);
    if (!m_pHotFilter)
        return;
    CFilter& f = *m_pHotFilter;
    if (!m_rcExtrasShown.IsRectEmpty()) {
        CPen pen(PS_SOLID, 1, kRed);
        CBrush brush(clrFill);
        CPen* pOldPen = pDC->SelectObject(&pen);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pDC->Rectangle(&f.m_rcBwLeft);
        pDC->Rectangle(&f.m_rcBwRight);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    }
    pDC->SetTextColor(kRed);
    pDC->SetBkMode(TRANSPARENT);
    // A local copy is passed because DrawText takes a non-const rectangle.
    CRect rc = f.m_rcLabel;
    pDC->DrawText(f.UpdateLabelText(), &rc, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
}
