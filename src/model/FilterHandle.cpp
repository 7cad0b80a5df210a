// CFilter on the response graph: curve polygon, drag handles, label, and the drag rules.
//
// Plot coordinates come from FreqToX / DbToY (20 Hz at x 0, +12 dB at y 0); every stored
// rectangle and point is in graph coordinates, the plot shifted by GRAPH_PLOT_LEFT and
// GRAPH_PLOT_TOP. Handles are 16 x 16 pixels, bandwidth handles 8 x 8.
#include "CFilter.h"

#include "Convert.h"
#include "Globals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kHandle = 16;
constexpr int kHalfHandle = 8;
constexpr int kHalfBwHandle = 4;
constexpr int kBwHandleGap = 10;  // a bandwidth handle's centre stands this far outside its edge
constexpr double kCrossoverRowDb = -7.0;  // crossover handles sit on the -7 dB row
constexpr double kMaxDragGain = FILTER_SHOWN_MAX_GAIN;
constexpr double kMinBandwidth = 0.05;
constexpr double kMaxBandwidth = 3.0;
constexpr int kWidestIndex = BANDWIDTH_Q_ENTRIES - 1;  // 3.0 octaves

CString FormatGainPart(const CFilter& f)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", f.IsBypassed() ? 0.0 : f.GetShownGain());
    return CString(buf) + "dB";
}

CString FormatHz(int nHz)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dHz ", nHz);
    return buf;
}

CRect SquareAround(int cx, int cy, int nHalf)
{
    return CRect(cx - nHalf, cy - nHalf, cx + nHalf, cy + nHalf);
}

double HeldBandwidth(double dOct)
{
    if (!(dOct >= kMinBandwidth))
        return kMinBandwidth;
    return dOct > kMaxBandwidth ? kMaxBandwidth : dOct;
}

// Plot column of a band edge at bandwidth dOct: f * 2^(bw / 2) or f / 2^(bw / 2). Not the whole
// hertz below the upper edge: low down a hertz spans more pixels than a handle, and the handle
// could not stay under the pointer.
int EdgeColumnOf(int nHz, double dOct, bool bUpper, int nWidth)
{
    const double edge = std::pow(2.0, dOct / 2);
    return FreqToX(bUpper ? nHz * edge : nHz / edge, nWidth);
}

}  // namespace

void CFilter::PlaceHandles()
{
    if (m_nCurveMode == 1)
        CalcHandleAndLabelRects();
    else if (m_nCurveMode == 0)
        CalcHandleRect();
}

void CFilter::SetCurveRect(const CRect& rc)
{
    m_nGraphWidth = rc.Width() > 0 ? rc.Width() : 0;
    m_nGraphHeight = rc.Height() > 0 ? rc.Height() : 0;
    PlaceHandles();
    CalcResponse();
}

std::array<CPoint, CURVE_POLYGON_POINTS> CFilter::GetCurvePolygon() const
{
    std::array<CPoint, CURVE_POLYGON_POINTS> polygon;
    const int yZero = DbToY(0, m_nGraphHeight) + GRAPH_PLOT_TOP;
    polygon[0] = CPoint(GRAPH_PLOT_LEFT, yZero);
    polygon[CURVE_POLYGON_POINTS - 1] = CPoint(m_nGraphWidth + GRAPH_PLOT_LEFT, yZero);
    const double* r = GetResponse();
    for (int i = 0; i < FREQ_GRID_POINTS; ++i)
        polygon[i + 1] = CPoint(FreqToX(g_dFreqGrid[i], m_nGraphWidth) + GRAPH_PLOT_LEFT,
                                DbToY(r[i], m_nGraphHeight) + GRAPH_PLOT_TOP);
    return polygon;
}

CRect CFilter::HandleRectAt(int x, int y) const
{
    const int w = m_nGraphWidth;
    const int h = m_nGraphHeight;
    int left = x - kHalfHandle;
    if (left < -kHalfHandle)
        left = -kHalfHandle;
    if (m_nCurveMode == 0) {
        // Crossover handles sit on the -7 dB row, and may hang half over either end.
        const int top = DbToY(kCrossoverRowDb, h);
        int right = left + kHandle;
        if (right > w + kHalfHandle) {
            right = w + kHalfHandle;
            left = right - kHandle;
        }
        return CRect(left + GRAPH_PLOT_LEFT, top + GRAPH_PLOT_TOP, right + GRAPH_PLOT_LEFT,
                     top + kHandle + GRAPH_PLOT_TOP);
    }
    int top = y - kHalfHandle;
    if (top <= 0)
        top = 0;
    // Bands from the tenth on never hang over the plot's left edge.
    if (left <= 0 && m_nBandIndex >= 9)
        left = 0;
    int right = left + kHandle;
    int bottom = top + kHandle;
    if (right > w) {
        right = w;
        left = w - kHandle;
    }
    if (bottom > h) {
        bottom = h;
        top = h - kHandle;
    }
    return CRect(left + GRAPH_PLOT_LEFT, top + GRAPH_PLOT_TOP, right + GRAPH_PLOT_LEFT, bottom + GRAPH_PLOT_TOP);
}

void CFilter::GetHandleCentreSpan(bool bDown, int& nLo, int& nHi) const
{
    constexpr int kFar = 1 << 20;  // beyond any plot
    const CPoint lo = HandleRectAt(-kFar, -kFar).CenterPoint();
    const CPoint hi = HandleRectAt(kFar, kFar).CenterPoint();
    nLo = bDown ? lo.y - GRAPH_PLOT_TOP : lo.x - GRAPH_PLOT_LEFT;
    nHi = bDown ? hi.y - GRAPH_PLOT_TOP : hi.x - GRAPH_PLOT_LEFT;
}

int HandleDragAxis::ValuePixel(int u) const
{
    if (u > nLo && u < nHi)
        return u;
    if (u >= nHi) {
        // Grabbed held at nHi: from the value grabbed (at nHi) on to the end's.
        if (nGrabDrawn >= nHi && nGrabValue >= nHi && nEnd > nHi)
            return nGrabValue + (std::min(u, nEnd) - nHi) * (nEnd - nGrabValue) / (nEnd - nHi);
        return nEnd;
    }
    if (nGrabDrawn <= nLo && nGrabValue <= nLo && nLo > 0)
        return nGrabValue * std::max(u, 0) / nLo;
    return 0;
}

void CFilter::CalcHandleRect()
{
    const int w = m_nGraphWidth;
    m_rcHandle = HandleRectAt(FreqToX(GetShownFreq(), w), 0);
    if (m_nType != FILTER_HIGH_PASS && m_nType != FILTER_LOW_PASS)
        return;
    const CRect& hr = m_rcHandle;
    m_rcLabel.top = hr.top - 15;
    if (hr.right + 50 > w + GRAPH_PLOT_LEFT) {
        m_rcLabel.right = w + GRAPH_PLOT_LEFT;
        m_rcLabel.left = m_rcLabel.right - 66;
    } else {
        m_rcLabel.left = hr.left;
        m_rcLabel.right = hr.right + 50;
    }
    m_rcLabel.bottom = hr.bottom + (m_nType == FILTER_HIGH_PASS ? 25 : 20);
}

void CFilter::CalcHandleAndLabelRects()
{
    const int w = m_nGraphWidth;
    const int h = m_nGraphHeight;
    const double g = IsBypassed() ? 0.0 : GetShownGain();
    m_rcHandle = HandleRectAt(FreqToX(GetShownFreq(), w), DbToY(g, h));

    const CRect& hr = m_rcHandle;
    const int wg = w + GRAPH_PLOT_LEFT;
    CRect& lr = m_rcLabel;
    switch (m_nType) {
    case FILTER_PEQ:
        if (m_bFreqLock) {
            if (hr.right + 20 > wg) {
                lr.right = wg;
                lr.left = wg - 50;
            } else if (hr.left - 20 < GRAPH_PLOT_LEFT) {
                lr.left = GRAPH_PLOT_LEFT;
                lr.right = 86;
            } else {
                lr.left = hr.left - 25;
                lr.right = hr.right + 25;
            }
        } else if (hr.right + 80 > wg) {
            lr.right = wg;
            lr.left = wg - 160;
        } else if (hr.left - 60 < GRAPH_PLOT_LEFT) {
            lr.left = GRAPH_PLOT_LEFT;
            lr.right = 176;
        } else {
            lr.left = hr.left - 80;
            lr.right = hr.right + 80;
        }
        break;
    case FILTER_LOW_SHELF:
    case FILTER_HIGH_SHELF:
        if (hr.right + 110 > wg) {
            lr.right = wg;
            lr.left = wg - 116;
        } else {
            lr.left = hr.left;
            lr.right = hr.right + 90;
        }
        break;
    default:
        lr = CRect();
        CalcBandwidthHandles();
        return;
    }
    if (hr.bottom >= h - 15) {
        // Near the plot bottom the label goes above the handle.
        lr.top = hr.top - 25;
        lr.bottom = hr.bottom - 25;
    } else {
        lr.top = hr.top + 25;
        lr.bottom = hr.bottom + 25;
    }
    CalcBandwidthHandles();
}

void CFilter::CalcBandwidthHandles()
{
    const CPoint centre = m_rcHandle.CenterPoint();
    const int cy = centre.y + (GetShownGain() >= 0 ? 10 : -10);
    const int nUpper = DrawnEdgeColumn(true) + GRAPH_PLOT_LEFT;
    const int nLower = DrawnEdgeColumn(false) + GRAPH_PLOT_LEFT;
    m_rcBwRight = SquareAround(nUpper + kBwHandleGap, cy, kHalfBwHandle);
    m_rcBwLeft = SquareAround(nLower - kBwHandleGap, cy, kHalfBwHandle);
}

int CFilter::EdgeColumn(int nIndex, bool bUpper) const
{
    return EdgeColumnOf(GetShownFreq(), HeldBandwidth(0.05 + 0.01 * nIndex), bUpper, m_nGraphWidth);
}

int CFilter::DrawnEdgeColumn(bool bUpper) const
{
    // Drawn within the bandwidth range the device knows, whatever was stored.
    return EdgeColumnOf(GetShownFreq(), HeldBandwidth(m_dBandwidth), bUpper, m_nGraphWidth);
}

int CFilter::BandwidthIndexAtColumn(int x, bool bUpper) const
{
    // Wider bandwidths draw the upper edge further right and the lower one further left, never
    // back: past the widest's column the widest; else the first index that reaches x, or the
    // one before it where that is nearer (or as near).
    if (bUpper ? x > EdgeColumn(kWidestIndex, true) : x < EdgeColumn(kWidestIndex, false))
        return kWidestIndex;
    const auto reaches = [&](int n) { return bUpper ? EdgeColumn(n, true) >= x : EdgeColumn(n, false) <= x; };
    int lo = 0;
    int hi = kWidestIndex;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (reaches(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo > 0 && std::abs(EdgeColumn(lo - 1, bUpper) - x) <= std::abs(EdgeColumn(lo, bUpper) - x))
        return lo - 1;
    return lo;
}

CString CFilter::UpdateLabelText()
{
    switch (m_nType) {
    case FILTER_PEQ:
        if (m_bFreqLock) {
            m_strLabel = FormatGainPart(*this);
        } else {
            const double q = BandwidthIndexToQ(GetBandwidthIndex());
            char buf[32];
            std::snprintf(buf, sizeof buf, q > 10 ? "%.2f" : "%.3f", q);
            m_strLabel = FormatHz(GetShownFreq()) + buf + "Q " + FormatGainPart(*this);
        }
        break;
    case FILTER_LOW_SHELF:
        m_strLabel = "Lo " + FormatHz(GetShownFreq()) + GetShelfSlopeText() + " " + FormatGainPart(*this);
        break;
    case FILTER_HIGH_SHELF:
        m_strLabel = "Hi " + FormatHz(GetShownFreq()) + GetShelfSlopeText() + " " + FormatGainPart(*this);
        break;
    default:
        if (m_nSlope == FILTER_SLOPE_OFF)
            m_strLabel = g_bChinese ? "关闭" : "OFF";
        else
            m_strLabel = FormatHz(GetShownFreq());
        break;
    }
    return m_strLabel;
}

void CFilter::BeginDrag(CPoint pt)
{
    const CPoint centre = m_rcHandle.CenterPoint();
    m_ptDragAnchor = CPoint(pt.x - centre.x, pt.y - centre.y);
    m_nDragGrabHz = m_nFreq;
    // Where the handle stands, and the pixels of the value grabbed: across, the frequency's
    // column; down, the gain's row (a crossover's row is not its value: read as it is).
    const int w = m_nGraphWidth;
    const int h = m_nGraphHeight;
    m_dragAcross = HandleDragAxis{};
    GetHandleCentreSpan(false, m_dragAcross.nLo, m_dragAcross.nHi);
    m_dragAcross.nEnd = w;
    m_dragAcross.nGrabValue = FreqToX(GetShownFreq(), w);
    m_dragAcross.nGrabDrawn = centre.x - GRAPH_PLOT_LEFT;
    m_dragDown = HandleDragAxis{};
    m_dragDown.nEnd = h;
    m_dragDown.nHi = h;
    if (m_nCurveMode != 1)
        return;
    GetHandleCentreSpan(true, m_dragDown.nLo, m_dragDown.nHi);
    m_dragDown.nGrabValue = DbToY(IsBypassed() ? 0.0 : GetShownGain(), h);
    m_dragDown.nGrabDrawn = centre.y - GRAPH_PLOT_TOP;
}

int CFilter::DragFreqAt(int u, int x) const
{
    const int w = m_nGraphWidth;
    // A column holds several hertz, and reading one back could land on a neighbour of the one
    // drawn there: the frequency grabbed comes back at its own column, and a handle still
    // where it is drawn keeps its frequency.
    if (m_nDragGrabHz >= 0 && x == FreqToX(std::clamp(m_nDragGrabHz, FILTER_SHOWN_MIN_HZ, FILTER_SHOWN_MAX_HZ), w))
        return m_nDragGrabHz;
    if (u == m_rcHandle.CenterPoint().x - GRAPH_PLOT_LEFT)
        return m_nFreq;
    return XToDrawnFreq(x, w);
}

void CFilter::GetDragOffset(CPoint pt)
{
    if (m_bLeftEdgeDrag)
        m_nLeftEdgeOffset = pt.x - m_rcBwLeft.right;
    if (m_bRightEdgeDrag)
        m_nRightEdgeOffset = pt.x - m_rcBwRight.left;
}

BOOL CFilter::DragHandle(CPoint pt)
{
    const CModelEdit edit;
    if (m_nType == FILTER_HIGH_PASS || m_nType == FILTER_LOW_PASS)
        return 0;
    const int w = m_nGraphWidth;
    const int h = m_nGraphHeight;
    const int u = pt.x - m_ptDragAnchor.x - GRAPH_PLOT_LEFT;  // where the handle is drawn
    int x = u < 0 ? 0 : (u > w ? w : u);
    int y = pt.y - m_ptDragAnchor.y - GRAPH_PLOT_TOP;
    y = y < 0 ? 0 : (y > h ? h : y);
    if (m_nDragGrabHz >= 0) {
        // From where the handle is drawn to the pixels of the value it stands for.
        x = m_dragAcross.ValuePixel(x);
        y = m_dragDown.ValuePixel(y);
    }

    const int nOldFreq = m_nFreq;
    const int nOldGainIndex = GetGainIndex();
    if (!m_bFreqLock)
        m_nFreq = DragFreqAt(u, x);  // the reference follows in SetFreq below
    double gain = YToDb(y, h);
    if (gain > kMaxDragGain)
        gain = kMaxDragGain;
    if (gain < -kMaxDragGain)
        gain = -kMaxDragGain;
    m_dGain = gain;
    if (gain == 0.0) {
        m_bBypass = 1;
    } else {
        m_bBypass = 0;
        m_bMute = 0;
    }
    BOOL bChanged = m_nFreq != nOldFreq || GetGainIndex() != nOldGainIndex;
    // At the top edge every move counts as a change.
    if (y == 0)
        bChanged = 1;
    if (bChanged)
        SetFreq(m_nFreq, 1);
    if ((m_nType == FILTER_LOW_SHELF && m_nFreq > 2000) || (m_nType == FILTER_HIGH_SHELF && m_nFreq < 2000))
        SetFreq(2000, 1);
    const int nGainIndex = GetGainIndex();
    m_dGain = nGainIndex * 0.1 - 20;  // snap to the 0.1 dB grid
    if (ILinkedSlider* slider = m_pLinkedCtrl)
        AfterModelEdit([slider, nGainIndex] { slider->SetValue(nGainIndex); });
    CalcHandleAndLabelRects();
    CalcBandwidthHandles();
    CalcResponse();
    return bChanged;
}

BOOL CFilter::DragBandwidth(CPoint pt)
{
    const CModelEdit edit;
    if (!m_bLeftEdgeDrag && !m_bRightEdgeDrag)
        return 0;
    // The handle keeps the offset from the pointer it was grabbed at (GetDragOffset): the edge
    // column its side lands on.
    const bool bUpper = !m_bLeftEdgeDrag;
    const int x = bUpper ? pt.x - m_nRightEdgeOffset + kHalfBwHandle - kBwHandleGap - GRAPH_PLOT_LEFT
                         : pt.x - m_nLeftEdgeOffset - kHalfBwHandle + kBwHandleGap - GRAPH_PLOT_LEFT;
    // As for a band's frequency: the edge's own column keeps the bandwidth it was drawn from
    // (a column holds several).
    if (x == DrawnEdgeColumn(bUpper))
        return 0;
    const int n = BandwidthIndexAtColumn(x, bUpper);
    if (n == GetBandwidthIndex())
        return 0;
    SetBandwidthIndexDrag(n);
    return 1;
}

BOOL CFilter::DragCrossover(CPoint pt, int nPartnerHz, bool bOffAtLeftEdge)
{
    const CModelEdit edit;
    const int u = pt.x - m_ptDragAnchor.x - GRAPH_PLOT_LEFT;  // where the handle is drawn
    int x = u;
    if (x <= 0 && bOffAtLeftEdge) {
        x = 0;
        if (m_nType == FILTER_HIGH_PASS) {
            // Dragged off the left edge: the high-pass is switched off (once; it draws flat).
            if (m_nFreq == 20)
                return 0;
            SetFreq(20, 1);
            SetFlatResponse();
            CalcHandleRect();
            return 1;
        }
    }
    if (x >= m_nGraphWidth)
        x = m_nGraphWidth;
    const int f = DragFreqAt(u, x);  // drawn where the pointer is
    if (f == m_nFreq)
        return 0;
    // A frequency held at the other filter that it already has changes nothing: no record.
    if (m_nType == FILTER_HIGH_PASS) {
        // Never above the low-pass, however far right the pointer goes, a tweeter's included:
        // a high-pass past its low-pass silences the output.
        const int nHz = f < nPartnerHz ? f : nPartnerHz;
        if (nHz == m_nFreq)
            return 0;
        SetFreq(nHz, 1);
        return 1;
    }
    if (m_nType == FILTER_LOW_PASS) {
        const int nHz = f < nPartnerHz ? nPartnerHz : f;  // never below the high-pass
        if (nHz == m_nFreq)
            return 0;
        SetFreq(nHz, 1);
        CalcHandleRect();
        if (nHz == 20000)
            SetFlatResponse();  // dragged to the right edge: the low-pass is off
        else
            CalcResponse();
        return 1;
    }
    return 0;
}

BOOL CFilter::OnMouseDrag(CPoint pt, int nPartnerHz)
{
    switch (m_nSlotIndex) {
    case 9: return DragCrossoverKind9(pt, nPartnerHz);
    case 10: return DragCrossoverKind10(pt, nPartnerHz);
    case 11: return DragCrossoverKind11(pt, nPartnerHz);
    default: return DragCrossover(pt, nPartnerHz, true);
    }
}

BOOL CFilter::DragCrossoverKind9(CPoint pt, int nPartnerHz)
{
    // The pixel's frequency is already held within 20..20000 Hz.
    return DragCrossover(pt, nPartnerHz, true);
}

BOOL CFilter::DragCrossoverKind10(CPoint pt, int nPartnerHz)
{
    return DragCrossover(pt, nPartnerHz, false);
}

// A tweeter's high-pass: not switched off at the left edge, and held at the low-pass like any other.
BOOL CFilter::DragCrossoverKind11(CPoint pt, int nPartnerHz)
{
    return DragCrossover(pt, nPartnerHz, false);
}
