// Pointer tracking, dragging and the notifications of the response graph.
//
// The hot filter's six interaction flags (hovered / dragged for the handle and its two
// bandwidth handles) carry the state; every drag step writes straight into the filter, which
// stamps itself for the comm worker, and the timer tells the notify window once per tick.
#include "CFStatic.h"

#include "AppMessages.h"
#include "CFilter.h"
#include "CKTVEQ.h"
#include "Convert.h"
#include "Globals.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMusicPickable = 15;  // music inputs offer bands 1..15 only
constexpr int kZeroGainIndex = 200;

bool IsCrossover(const CFilter& f) { return f.GetType() == FILTER_HIGH_PASS || f.GetType() == FILTER_LOW_PASS; }

}  // namespace

void CFStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsTrackingMode())
        TrackPointer(point);
    CStatic::OnMouseMove(nFlags, point);
}

void CFStatic::ApplyDragStep(BOOL bChanged)
{
    m_bChanged = bChanged;
    if (bChanged) {
        m_bPendingNotify = TRUE;
        m_bPointMoved = TRUE;
        ArmNotifyTimer();
        DrawGraph(-1);
    }
}

bool CFStatic::StillAtThePress(CPoint pt)
{
    // A mouse that reports less than a pixel of motion moves nothing.
    if (!m_bLeftThePress && pt == m_ptPress)
        return true;
    m_bLeftThePress = true;
    return false;
}

CPoint CFStatic::FollowPointer(CPoint pt)
{
    const CFilter& f = *m_pHotFilter;
    int nFirst = 0;
    int nLast = f.GetGraphWidth();
    if (m_eDragPart != DragPart::Handle) {
        // The columns the edge is drawn at, from the narrowest bandwidth to the widest.
        const bool bUpper = m_eDragPart == DragPart::UpperEdge;
        nFirst = f.EdgeColumn(0, bUpper);
        nLast = f.EdgeColumn(BANDWIDTH_Q_ENTRIES - 1, bUpper);
        if (nFirst > nLast)
            std::swap(nFirst, nLast);
    }
    const int x = m_nGrabPixel + (pt.x - m_ptPress.x);
    m_nDragPixel = x < nFirst ? nFirst : (x > nLast ? nLast : x);
    m_pDragFilter = &f;
    return CPoint(pt.x + m_nDragShiftX, pt.y);
}

BOOL CFStatic::DragHotHandle(CPoint pt)
{
    CFilter& f = *m_pHotFilter;
    if (StillAtThePress(pt))
        return FALSE;
    // One hold of the model for the step and the correction below: the comm worker never
    // packs the gain read from the row in between.
    const CModelEdit edit;
    const int nOldFreq = f.GetFreq();
    const int nOldGainIndex = f.GetGainIndex();
    BOOL bChanged = f.DragHandle(FollowPointer(pt));
    // The filter reads the gain back from a pixel row, and with most plot heights no row maps
    // to exactly 0.0 dB or back to the gain the handle was grabbed at: a band moved only
    // sideways would gain or lose 0.1 dB and a flat band would leave bypass. The row the
    // handle's centre lands on keeps the value that row was drawn from.
    const int h = f.GetGraphHeight();
    int y = pt.y - m_ptGrab.y - GRAPH_PLOT_TOP;
    y = y < 0 ? 0 : (y > h ? h : y);
    int nKeep = -1;
    if (y == DbToY(0.0, h))
        nKeep = kZeroGainIndex;
    else if (y == m_nGrabRow)
        nKeep = m_nGrabGainIndex;
    if (nKeep >= 0 && f.GetGainIndex() != nKeep) {
        f.SetGainIndex(nKeep);
        if (ILinkedSlider* pSlider = f.GetLinkedCtrl())
            AfterModelEdit([pSlider, nKeep] { pSlider->SetValue(nKeep); });
        bChanged = f.GetFreq() != nOldFreq || nKeep != nOldGainIndex;
    }
    return bChanged;
}

bool CFStatic::ScanHandles(CPoint pt, BOOL& bHot)
{
    const int n = m_nDrawMode == kModeMusic ? std::min(kMusicPickable, m_pEq->GetSize()) : m_pEq->GetSize();
    for (int i = 0; i < n; ++i) {
        CFilter* f = m_pEq->GetAt(i);
        if (!f || !f->m_rcHandle.PtInRect(pt))
            continue;
        m_pHotFilter = f;
        f->m_bHandleHover = TRUE;
        m_nHotElement = i;
        bHot = TRUE;
        DrawGraph(-1);
        return true;
    }
    return false;
}

void CFStatic::TrackPointer(CPoint pt)
{
    if (!m_pEq)
        return;
    BOOL bHot = FALSE;
    CFilter* f = m_pHotFilter;
    if (f && IsCrossover(*f)) {
        TrackCrossover(pt);
        return;
    }
    if (f && (f->m_bLeftEdgeDrag || f->m_bRightEdgeDrag) && !f->GetFreqLock()) {
        // A bandwidth drag follows the pointer wherever it goes, over the band's own handle too.
        ApplyDragStep(DragHotBandwidth(pt));
        m_bHot = (f->m_bLeftEdgeDrag ? f->m_rcBwLeft : f->m_rcBwRight).PtInRect(pt);
        return;
    }
    if (f) {
        const bool bInHandle = f->m_rcHandle.PtInRect(pt);
        if (!bInHandle && f->m_bHandleDrag) {
            ApplyDragStep(DragHotHandle(pt));
            m_bHot = bHot;
            return;
        }
        if (bInHandle) {
            f->m_bHandleHover = TRUE;
            f->m_bLowerHover = FALSE;
            f->m_bUpperHover = FALSE;
            if (f->m_bHandleDrag)
                ApplyDragStep(DragHotHandle(pt));
            m_bHot = f->m_rcHandle.PtInRect(pt);
            return;
        }
        if (!f->GetFreqLock()) {
            if (f->m_rcBwLeft.PtInRect(pt)) {
                f->m_bLowerHover = TRUE;
                f->m_bHandleHover = FALSE;
                f->m_bUpperHover = FALSE;
                m_bHot = TRUE;
                return;
            }
            if (f->m_rcBwRight.PtInRect(pt)) {
                f->m_bUpperHover = TRUE;
                f->m_bHandleHover = FALSE;
                f->m_bLowerHover = FALSE;
                m_bHot = TRUE;
                return;
            }
        }
    }
    ScanHandles(pt, bHot);
    m_bHot = bHot;
}

void CFStatic::TrackCrossover(CPoint pt)
{
    CFilter& f = *m_pHotFilter;
    const CFilter* pOther = f.GetType() == FILTER_HIGH_PASS ? m_pEq->GetLowPass() : m_pEq->GetHighPass();
    const int nOtherHz = pOther ? pOther->GetFreq() : (f.GetType() == FILTER_HIGH_PASS ? 20000 : 20);
    if (!f.m_rcHandle.PtInRect(pt)) {
        if (f.m_bHandleDrag) {
            DragCrossoverTo(pt, nOtherHz);
            m_bHot = TRUE;
        } else {
            m_pHotFilter = nullptr;
            m_bHot = FALSE;
        }
        return;
    }
    // Over the handle it can be grabbed, also right after a drag that ended over it (the
    // release clears the hover, and the pointer never left to find the handle anew).
    f.m_bHandleHover = TRUE;
    if (f.m_bHandleDrag)
        DragCrossoverTo(pt, nOtherHz);
    m_bHot = TRUE;
}

void CFStatic::DragCrossoverTo(CPoint pt, int nOtherHz)
{
    if (StillAtThePress(pt))
        return;
    ApplyDragStep(m_pHotFilter->OnMouseDrag(FollowPointer(pt), nOtherHz));
}

BOOL CFStatic::DragHotBandwidth(CPoint pt)
{
    CFilter& f = *m_pHotFilter;
    if (StillAtThePress(pt))
        return FALSE;
    const CModelEdit edit;
    const CPoint at = FollowPointer(pt);
    // Back in the column it was grabbed at: the bandwidth it had, which the column (holding
    // several) need not read back; as a handle's grab row keeps its gain.
    if (pt.x == m_ptPress.x) {
        if (f.GetBandwidthIndex() == m_nGrabBandwidth)
            return FALSE;
        f.SetBandwidthIndexDrag(m_nGrabBandwidth);
        return TRUE;
    }
    return f.DragBandwidth(at);
}

int CFStatic::DrawnColumn(const CFilter& f, DragPart part)
{
    if (part == DragPart::Handle)
        return f.m_rcHandle.CenterPoint().x - GRAPH_PLOT_LEFT;
    return f.DrawnEdgeColumn(part == DragPart::UpperEdge);
}

int CFStatic::DragPixel(const CFilter& f, DragPart part) const
{
    if (&f != m_pDragFilter || part != m_eDragPart)
        return DrawnColumn(f, part);
    const int w = f.GetGraphWidth();
    // A handle held inside the plot goes on from where it is drawn: its value is not read
    // from the pixel it was left at.
    const bool bReadsBack =
        part == DragPart::Handle
            ? XToDrawnFreq(m_nDragPixel, w) == f.GetFreq() && DrawnColumn(f, part) == FreqToX(f.GetShownFreq(), w)
            : f.BandwidthIndexAtColumn(m_nDragPixel, part == DragPart::UpperEdge) == f.GetBandwidthIndex();
    return bReadsBack ? m_nDragPixel : DrawnColumn(f, part);
}

void CFStatic::GrabAt(CPoint pt, DragPart part)
{
    const CFilter& f = *m_pHotFilter;
    m_ptPress = pt;
    m_bLeftThePress = false;
    m_nGrabPixel = DragPixel(f, part);
    m_nDragShiftX = m_nGrabPixel - DrawnColumn(f, part);
    m_eDragPart = part;
    m_nDragPixel = m_nGrabPixel;
    m_pDragFilter = &f;
}

void CFStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    SetCapture();
    m_bPointMoved = FALSE;
    if (IsTrackingMode()) {
        // The press takes the handle under it, not the one an earlier move left marked: the
        // focus change above, a release or the page's highlight may have repainted the graph
        // with another element hot since the pointer last moved.
        FindHandleAt(point);
        BeginHandleDrag(point);
    }
    m_bMouseReleased = FALSE;
    CStatic::OnLButtonDown(nFlags, point);
}

void CFStatic::FindHandleAt(CPoint pt)
{
    CFilter* f = m_pHotFilter;
    if (!m_pEq || (f && (f->m_bHandleDrag || f->m_bLeftEdgeDrag || f->m_bRightEdgeDrag)))
        return;  // a drag under way keeps its filter
    if (f)
        f->m_bHandleHover = f->m_bLowerHover = f->m_bUpperHover = FALSE;
    m_bHot = FALSE;
    // The hot filter first, where handles overlap, as the pointer found it.
    if (f && f->m_rcHandle.PtInRect(pt)) {
        f->m_bHandleHover = TRUE;
        m_bHot = TRUE;
        return;
    }
    if (f && f->GetType() == FILTER_PEQ && !f->GetFreqLock()) {
        f->m_bLowerHover = f->m_rcBwLeft.PtInRect(pt);
        f->m_bUpperHover = !f->m_bLowerHover && f->m_rcBwRight.PtInRect(pt);
        if (f->m_bLowerHover || f->m_bUpperHover) {
            m_bHot = TRUE;
            return;
        }
    }
    BOOL bHot = FALSE;
    ScanHandles(pt, bHot);
    m_bHot = bHot;
}

void CFStatic::BeginHandleDrag(CPoint pt)
{
    CFilter* f = m_pHotFilter;
    // Only a handle under the pointer can be grabbed; hover flags left behind by a pointer that
    // wandered off never start a drag from afar.
    if (!f || !m_bHot)
        return;
    // The element grabbed is the one the graph shows hot from now: a highlight the page asked
    // for before the press (the band whose field was clicked) would otherwise take its place
    // at the next paint and leave the drag without its filter.
    m_nSelElement = m_nHotElement;
    if (f->m_bHandleHover) {
        f->m_bHandleDrag = TRUE;
        f->BeginDrag(pt);
        const CPoint centre = f->m_rcHandle.CenterPoint();
        m_ptGrab = CPoint(pt.x - centre.x, pt.y - centre.y);
        m_nGrabGainIndex = f->GetGainIndex();
        // The row the handle is drawn at: its gain's own row, but for a gain near either end
        // of the range, whose handle is held inside the plot.
        m_nGrabRow = centre.y - GRAPH_PLOT_TOP;
        GrabAt(pt, DragPart::Handle);
        return;
    }
    if (f->GetType() != FILTER_PEQ || !(f->m_bLowerHover || f->m_bUpperHover))
        return;
    if (f->m_bLowerHover)
        f->m_bLeftEdgeDrag = TRUE;
    else
        f->m_bRightEdgeDrag = TRUE;
    f->GetDragOffset(pt);
    m_nGrabBandwidth = f->GetBandwidthIndex();
    GrabAt(pt, f->m_bLowerHover ? DragPart::LowerEdge : DragPart::UpperEdge);
}

void CFStatic::OnLButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    m_bMouseReleased = TRUE;
    ArmNotifyTimer();
    if (IsTrackingMode())
        EndHandleDrag();
    CStatic::OnLButtonUp(nFlags, point);
}

void CFStatic::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the pointer (the page greyed mid-drag): the handle lets go where it is.
    if (pWnd != this && IsTrackingMode())
        EndHandleDrag();
    CStatic::OnCaptureChanged(pWnd);
}

void CFStatic::EndHandleDrag()
{
    CFilter* f = m_pHotFilter;
    if (!f)
        return;
    // Whatever the pointer is over now, no drag outlives the button.
    f->m_bHandleDrag = f->m_bLeftEdgeDrag = f->m_bRightEdgeDrag = FALSE;
    if (f->m_bHandleHover || f->m_bLowerHover || f->m_bUpperHover) {
        f->m_bHandleHover = f->m_bLowerHover = f->m_bUpperHover = FALSE;
        m_bHot = FALSE;
    }
}

BOOL CFStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    HCURSOR hCursor = nullptr;
    if (m_pHotFilter && m_bHot) {
        const CFilter& f = *m_pHotFilter;
        if (f.m_bLowerHover || f.m_bUpperHover || IsCrossover(f))
            hCursor = m_hCurSizeWE;
        else if (f.GetFreqLock())
            hCursor = m_hCurSizeNS;
        else
            hCursor = m_hCurMove;
    } else if (m_bHot) {
        hCursor = m_hCurMove;
    }
    ::SetCursor(hCursor ? hCursor : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CFStatic::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId)
        return;
    if (m_bPendingNotify && m_pNotifyWnd) {
        m_bPendingNotify = FALSE;
        m_pNotifyWnd->PostMessage(WM_EQ_POINT_CHANGED, WPARAM(m_nHotElement), LPARAM(m_nChannelId));
    } else if (m_bMouseReleased && m_pNotifyWnd) {
        m_pNotifyWnd->PostMessage(WM_EQ_POINT_CHANGED, WPARAM(m_nHotElement), LPARAM(m_nChannelId));
    } else {
        // Told all there was (the receiver cleared the released flag): the ticks stop until the
        // next move or release.
        KillTimer(kTimerId);
        m_bTimerOn = FALSE;
    }
}

void CFStatic::OnKillFocus(CWnd* pNewWnd)
{
    CStatic::OnKillFocus(pNewWnd);
    if (m_pNotifyWnd)
        m_pNotifyWnd->PostMessage(WM_EQ_GRAPH_KILLFOCUS, 0, 0);
}

BOOL CFStatic::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) { return CStatic::OnMouseWheel(nFlags, zDelta, pt); }
