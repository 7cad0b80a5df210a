// CBitmapSlider: pictures, values, mouse, keys and focus. Painting is in CBitmapSliderPaint.cpp.
#include "CBitmapSlider.h"

#include "AppMessages.h"
#include "CNumEdit.h"
#include "CommCtrl.h"
#include "Convert.h"
#include "Cursor.h"
#include "FilterResponse.h"
#include "SkinHabits.h"
#include "SliderMask.h"
#include "WinApi.h"

#include <cstdlib>

CBitmapSlider::CBitmapSlider() { m_hCursor = LoadHandCursor(m_hCursor); }

CBitmapSlider::~CBitmapSlider()
{
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

BOOL CBitmapSlider::SetBitmapChannel(UINT nChannelID, UINT nActiveID, BOOL bTransparent, COLORREF clrTransColor,
                                     int iTransPixelX, int iTransPixelY)
{
    // An id of 0 removes the channel and counts as success.
    if (nChannelID == 0) {
        DeleteChannel();
        m_bChannel = FALSE;
        return TRUE;
    }
    DeleteChannel();
    if (!m_bmChannel.LoadBitmap(nChannelID))
        return FALSE;
    if (bTransparent)
        PrepareMask(&m_bmChannel, &m_bmChannelMask, clrTransColor, iTransPixelX, iTransPixelY);
    if (nActiveID) {
        // If the active picture fails, the plain channel and its mask are freed as well, so no
        // half-loaded channel remains.
        if (!m_bmChannelActive.LoadBitmap(nActiveID)) {
            m_bmChannel.DeleteObject();
            m_bmChannelMask.DeleteObject();
            return FALSE;
        }
        if (bTransparent)
            PrepareMask(&m_bmChannelActive, &m_bmChannelActiveMask, clrTransColor, iTransPixelX, iTransPixelY);
        m_bChannelActive = TRUE;
    } else {
        m_bChannelActive = FALSE;
    }
    // The channel picture fixes both the geometry's size and the window's size, and m_rect is
    // refreshed to match.
    const CSize size = m_bmChannel.GetSize();
    m_geo.nWidth = size.cx;
    m_geo.nHeight = size.cy;
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(&m_rect);
    }
    m_bTransparentChannel = bTransparent;
    m_bChannel = TRUE;
    RepaintParentArea(this);
    return TRUE;
}

BOOL CBitmapSlider::SetBitmapThumb(UINT nThumbID, UINT nActiveID, BOOL bTransparent, COLORREF clrTransColor,
                                   int iTransPixelX, int iTransPixelY)
{
    // Asking again for the loaded thumb returns at once and keeps its masks and active picture.
    if (m_bThumb && int(nThumbID) == m_nThumbID)
        return TRUE;
    DeleteThumb();
    if (nThumbID == 0) {
        m_bThumb = FALSE;
        m_nThumbID = -1;
        return TRUE;
    }
    if (!m_bmThumb.LoadBitmap(nThumbID)) {
        m_bThumb = FALSE;
        m_nThumbID = -1;
        return FALSE;
    }
    if (bTransparent)
        PrepareMask(&m_bmThumb, &m_bmThumbMask, clrTransColor, iTransPixelX, iTransPixelY);
    if (nActiveID) {
        if (!m_bmThumbActive.LoadBitmap(nActiveID)) {
            // A failed active picture unloads the whole thumb, including the plain one that did
            // load.
            DeleteThumb();
            m_bThumb = FALSE;
            m_nThumbID = -1;
            return FALSE;
        }
        if (bTransparent)
            PrepareMask(&m_bmThumbActive, &m_bmThumbActiveMask, clrTransColor, iTransPixelX, iTransPixelY);
        m_bThumbActive = TRUE;
    } else {
        m_bThumbActive = FALSE;
    }
    const CSize size = m_bmThumb.GetSize();
    m_geo.nThumbWidth = size.cx;
    m_geo.nThumbHeight = size.cy;
    // Without a channel, the geometry takes its size from the window instead.
    if (!m_bChannel && m_hWnd) {
        GetClientRect(&m_rect);
        m_geo.nWidth = m_rect.Width();
        m_geo.nHeight = m_rect.Height();
    }
    m_bTransparentThumb = bTransparent;
    m_nThumbID = int(nThumbID);
    m_bThumb = TRUE;
    RepaintParentArea(this);
    return TRUE;
}

BOOL CBitmapSlider::SetBitmapThumbDisabled(UINT nID)
{
    m_bmThumbDisabled.DeleteObject();
    if (!m_bmThumbDisabled.LoadBitmap(nID))
        return FALSE;
    // The thumb mask is rebuilt from the disabled picture, so m_bmThumbMask no longer comes from
    // m_bmThumb. On a failed load the old disabled picture is already gone.
    m_bmThumbMask.DeleteObject();
    PrepareMask(&m_bmThumbDisabled, &m_bmThumbMask, SLIDER_KEY_FROM_PIXEL, 0, 0);
    Invalidate(TRUE);
    return TRUE;
}

BOOL CBitmapSlider::SetBitmapThumbBg(UINT nID)
{
    m_bmThumbBg.DeleteObject();
    m_bmThumbBgMask.DeleteObject();
    BOOL ok = TRUE;
    // An id of 0 clears the thumb background and returns TRUE; a failed load also leaves none but
    // returns FALSE.
    if (nID) {
        ok = m_bmThumbBg.LoadBitmap(nID);
        if (ok)
            PrepareMask(&m_bmThumbBg, &m_bmThumbBgMask, SLIDER_KEY_FROM_PIXEL, 0, 0);
    }
    if (m_hWnd)
        Invalidate(FALSE);
    return ok;
}

void CBitmapSlider::DeleteThumb()
{
    m_bmThumb.DeleteObject();
    m_bmThumbMask.DeleteObject();
    m_bmThumbActive.DeleteObject();
    m_bmThumbActiveMask.DeleteObject();
    // The saved area under the thumb and its rectangle are also forgotten along with the thumb.
    m_bmUnderThumb.DeleteObject();
    m_rcSavedThumb = CRect();
}

void CBitmapSlider::DeleteChannel()
{
    m_bmChannel.DeleteObject();
    m_bmChannelMask.DeleteObject();
    m_bmChannelActive.DeleteObject();
    m_bmChannelActiveMask.DeleteObject();
}

void CBitmapSlider::SetMargin(int nLeft, int nTop, int nRight, int nBottom)
{
    m_geo.nMarginLeft = nLeft;
    m_geo.nMarginTop = nTop;
    m_geo.nMarginRight = nRight;
    m_geo.nMarginBottom = nBottom;
}

void CBitmapSlider::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // The range does not re-clamp m_nPos; the next SetPos does.
    m_geo.nMin = nMin;
    m_geo.nMax = nMax;
    if (bRedraw)
        Invalidate(TRUE);
}

void CBitmapSlider::SetRangeMax(int nMax, BOOL bRedraw)
{
    m_geo.nMax = nMax;
    if (bRedraw)
        Invalidate(TRUE);
}

void CBitmapSlider::SetPos(int nPos)
{
    // For example, with a range of 0..100, 130 becomes 100 and -5 becomes 0. No message is posted.
    m_nPos = nPos > m_geo.nMax ? m_geo.nMax : nPos < m_geo.nMin ? m_geo.nMin : nPos;
    Invalidate(TRUE);
}

void CBitmapSlider::SetValue(int nValue)
{
    // Position and value run in opposite directions: with nMax 100 and ValueOffset() 10, value 10
    // gives position 100. There is no clamping here, and UpdateWindow paints at once.
    m_nPos = m_geo.nMax - nValue + ValueOffset();
    Invalidate(TRUE);
    UpdateWindow();
}

void CBitmapSlider::ShowValue(int nValue)
{
    // Position maximum shows the lowest value, position minimum the highest.
    const int lo = ValueOffset();
    // For example, with a range of 0..100 and offset 10, the values run 10..110, and 120 is shown
    // as 110, which is position 0.
    const int hi = lo + m_geo.nMax - m_geo.nMin;
    SetValue(nValue < lo ? lo : nValue > hi ? hi : nValue);
}

int CBitmapSlider::GetValue() const { return m_geo.nMax - m_nPos + ValueOffset(); }

void CBitmapSlider::SetFreqValue(int nHz)
{
    // Other kinds keep their position, and SetPos below only re-clamps it.
    if (m_nKind == SLIDER_KIND_FREQ)
        m_nPos = m_geo.nMax - FreqToBandIndex(nHz);
    else if (m_nKind == SLIDER_KIND_FREQ_HI)
        m_nPos = m_geo.nMax + 192 - FreqToBandIndex(nHz);
    SetPos(m_nPos);
}

int CBitmapSlider::GetFreqValue() const
{
    int pos = m_nPos;
    // On SLIDER_KIND_FREQ, position 136 reads as 135.
    if (m_nKind == SLIDER_KIND_FREQ && pos == 136)
        pos = 135;
    int index = m_nKind == SLIDER_KIND_FREQ_HI ? m_geo.nMax + 192 - pos : m_geo.nMax - pos;
    // A position outside the grid's reach reads the nearest end of the grid.
    index = index < 0 ? 0 : index >= FREQ_GRID_POINTS ? FREQ_GRID_POINTS - 1 : index;
    // The grid value is truncated, not rounded.
    return TruncToInt(g_dFreqGrid[index]);
}

void CBitmapSlider::SetInvertedPos(int nValue)
{
    // Unlike SetPos, the result is not clamped to the range.
    m_nPos = m_geo.nMax - nValue;
    Invalidate(TRUE);
}

int CBitmapSlider::SetPageSize(int nSize)
{
    const int old = m_nPage;
    m_nPage = nSize;
    return old;
}

void CBitmapSlider::Enable(BOOL bEnable)
{
    m_bEnable = bEnable;
    // Disabling during a drag ends it and releases the capture, so the thumb stops following the
    // pointer.
    if (!m_bEnable && m_bDragging) {
        m_bDragging = FALSE;
        if (GetCapture() == this)
            ReleaseCapture();
    }
    Invalidate(TRUE);
}

void CBitmapSlider::SetActive(BOOL bActive)
{
    if (bActive == m_bActive)
        return;
    m_bActive = bActive;
    Invalidate(TRUE);
}

void CBitmapSlider::SetFocusRect(BOOL bFocusRect, BOOL bRedraw)
{
    m_bFocusRect = bFocusRect;
    if (bRedraw)
        Invalidate(TRUE);
}

void CBitmapSlider::Post(UINT message)
{
    // The parent gets the control id and the raw position, not GetValue().
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, WPARAM(GetDlgCtrlID()), LPARAM(m_nPos));
}

LRESULT CBitmapSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Tab moves the focus on; the arrows stay here.
        if (GetKeyState(VK_TAB) & 0x8000)
            return CStatic::WindowProc(message, wParam, lParam);
        // Asking for the arrows is what lets them reach OnKeyDown instead of moving the dialog's
        // focus.
        return DLGC_WANTARROWS;
    case WM_SLIDER_TAKEFOCUS:
        SetFocus();
        m_bActive = TRUE;
        Invalidate(TRUE);
        return 0;
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}

// The background is reported as erased, so the system does not erase it.
BOOL CBitmapSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CBitmapSlider::OnLButtonDown(UINT, CPoint point)
{
    if (!m_bEnable)
        return;
    SetCapture();
    SetFocus();
    m_bDragging = TRUE;
    const int along = Along(point);
    const int thumb = m_geo.PosToPixel(m_nPos);
    const int half = m_geo.ThumbLength() / 2;
    // A press within half a thumb length of the thumb keeps that offset, so the thumb does not
    // jump. For example, with the thumb at pixel 50 and length 10, a press at 53 gives offset 3
    // and target 50, which starts a drag. A press at 80 gives offset 0 and target 80, which moves
    // one step and starts no drag.
    m_nDragOffset = std::abs(along - thumb) <= half ? along - thumb : 0;
    // A press beside the thumb moves it one step towards the pointer and starts no drag.
    const int target = m_geo.ClampToTravel(along - m_nDragOffset);
    if (target != thumb) {
        SetPos(m_geo.PixelToPos(target) < m_nPos ? m_nPos - 1 : m_nPos + 1);
        m_bDragging = FALSE;
        m_bMoved = TRUE;
    }
    // Capture and the timer are kept until the button is released, even when no drag started.
    SetTimer(SLIDER_MOVE_TIMER, SLIDER_MOVE_PERIOD_MS);
    Invalidate(TRUE);
    Default();
}

void CBitmapSlider::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging || !m_bEnable) {
        if (m_bMoveNotify)
            SendMoveNotice(this, m_ptLast, point, nFlags);
        return;
    }
    // Only the thumb moves here; OnTimer throttles the notices.
    const int target = m_geo.ClampToTravel(Along(point) - m_nDragOffset);
    if (target != m_geo.PosToPixel(m_nPos)) {
        SetPos(m_geo.PixelToPos(target));
        m_bMoved = TRUE;
    }
    Default();
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint)
{
    if (!m_bEnable)
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    m_bDragging = FALSE;
    Invalidate(TRUE);
    // WM_SLIDER_MOVED is posted on every release, whether or not the thumb moved.
    Post(WM_SLIDER_MOVED);
    m_bMoved = FALSE;
    KillTimer(SLIDER_MOVE_TIMER);
    Default();
}

void CBitmapSlider::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != SLIDER_MOVE_TIMER)
        return;
    // A tick posts only when something moved since the last tick, so a still drag sends nothing.
    if (m_bMoved) {
        Post(WM_SLIDER_MOVING);
        m_bMoved = FALSE;
    }
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!m_bEnable)
        return;
    int pos;
    switch (nChar) {
    // SetPos clamps the paged position: for example, position 5 with page 10 and Page Up gives -5,
    // then the minimum. Up and Left lower the position, which raises GetValue().
    case VK_PRIOR: pos = m_nPos - m_nPage; break;
    case VK_NEXT: pos = m_nPos + m_nPage; break;
    case VK_END: pos = m_geo.nMax; break;
    case VK_HOME: pos = m_geo.nMin; break;
    case VK_LEFT:
    case VK_UP: pos = m_nPos - 1; break;
    case VK_RIGHT:
    case VK_DOWN: pos = m_nPos + 1; break;
    // Keys not listed here go to the default handling without moving or posting.
    default: Default(); return;
    }
    SetPos(pos);
    Post(WM_SLIDER_MOVED);
    Default();
}

BOOL CBitmapSlider::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // A greyed fader keeps its value, as it does under the mouse and the keys.
    if (!m_bEnable)
        return TRUE;
    // One notch moves one step; the value grows upwards on a vertical fader.
    const int dir = m_geo.bVertical ? -1 : 1;
    // Only a delta of exactly one notch moves the thumb; any other delta moves nothing but still
    // posts WM_SLIDER_MOVED.
    if (zDelta == -120)
        SetPos(m_nPos - dir);
    else if (zDelta == 120)
        SetPos(m_nPos + dir);
    Post(WM_SLIDER_MOVED);
    return BOOL(Default());
}

void CBitmapSlider::OnCaptureChanged(CWnd* pWnd)
{
    // The drag ends where the pointer left it when another window takes the pointer (the page
    // greyed under it): no later move may carry the thumb along without a held button.
    if (pWnd != this && m_bDragging) {
        m_bDragging = FALSE;
        KillTimer(SLIDER_MOVE_TIMER);
        Invalidate(TRUE);
    }
    Default();
}

void CBitmapSlider::OnSetFocus(CWnd*)
{
    Default();
    if (m_pBuddy)
        m_pBuddy->SetHighlight(TRUE);
    m_bActive = TRUE;
    // Gaining focus posts WM_SLIDER_MOVING with the current position even though nothing moved.
    Post(WM_SLIDER_MOVING);
    Invalidate(TRUE);
}

void CBitmapSlider::OnKillFocus(CWnd*)
{
    Default();
    m_bActive = FALSE;
    // Losing focus clears the buddy's highlight.
    if (m_pBuddy)
        m_pBuddy->SetHighlight(FALSE);
    Invalidate(TRUE);
}

void CBitmapSlider::OnDestroy()
{
    Default();
    DeleteThumb();
    // The disabled thumb is not part of DeleteThumb, so it is freed here on its own.
    m_bmThumbDisabled.DeleteObject();
    DeleteChannel();
}

BOOL CBitmapSlider::OnSetCursor(CWnd*, UINT, UINT) { return SetHandOrArrowCursor(m_hCursor, m_bUseHandCursor); }
