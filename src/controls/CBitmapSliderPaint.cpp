// CBitmapSlider painting: track (split into its active and normal pictures at the thumb),
// thumb, through one off-screen context.
#include "CBitmapSlider.h"

#include "CMemDC.h"
#include "CWindowDC.h"
#include "SliderMask.h"

#include <algorithm>

void CBitmapSlider::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CBitmapSlider::Paint(CDC* pDC)
{
    if (m_rect.IsRectEmpty())
        GetClientRect(&m_rect);
    // Where the parent shows through (a masked track, or none at all) the picture starts from
    // what is on the screen.
    const BOOL seeThrough = m_bTransparentChannel || !m_bChannel;
    CMemDC memDC(pDC, &m_rect, seeThrough);
    const int p = m_geo.PosToPixel(m_nPos);
    const int w = m_geo.nWidth, h = m_geo.nHeight;
    const bool vertical = m_geo.bVertical;

    if (m_bChannel) {
        CBitmap* mask = m_bTransparentChannel ? &m_bmChannelMask : nullptr;
        if (!m_bChannelActive || !m_bEnable) {
            DrawTransparent(&memDC, 0, 0, w, h, &m_bmChannel, mask);
        } else {
            CBitmap* activeMask = m_bTransparentChannel ? &m_bmChannelActiveMask : nullptr;
            // The part beyond the thumb keeps the normal picture, the part before it the active one.
            if (vertical) {
                DrawTransparent(&memDC, 0, p, w, h - p, &m_bmChannel, activeMask, 0, p);
                DrawTransparent(&memDC, 0, 0, w, p, &m_bmChannelActive, mask, 0, 0);
            } else {
                DrawTransparent(&memDC, p, 0, w - p, h, &m_bmChannel, activeMask, p, 0);
                DrawTransparent(&memDC, 0, 0, p, h, &m_bmChannelActive, mask, 0, 0);
            }
        }
    }

    const int tw = m_geo.nThumbWidth, th = m_geo.nThumbHeight;
    if (!m_rcSavedThumb.IsRectEmpty()) {
        DrawPicture(&memDC, m_rcSavedThumb.left, m_rcSavedThumb.top, m_rcSavedThumb.Width(), m_rcSavedThumb.Height(),
                    &m_bmUnderThumb);
        m_rcSavedThumb = CRect();
    }
    const CPoint at = vertical ? CPoint(m_geo.nMarginLeft, p - th / 2) : CPoint(p - tw / 2, m_geo.nMarginTop);
    // Each picture is drawn at its own size, centred on the thumb's place: the active, disabled
    // and background pictures need not be the thumb's size (a smaller one left a black band).
    const CRect place(at, CSize(tw, th));
    auto centred = [&place](CBitmap& bmp) {
        const CSize size = bmp.GetSize();
        const CPoint topLeft(place.left + (place.Width() - size.cx) / 2, place.top + (place.Height() - size.cy) / 2);
        return CRect(topLeft, size);
    };
    auto draw = [&memDC, &centred](CBitmap& bmp, CBitmap* mask) {
        const CRect rc = centred(bmp);
        DrawTransparent(&memDC, rc.left, rc.top, rc.Width(), rc.Height(), &bmp, mask);
    };
    const bool back = m_bmThumbBg.GetSafeHandle() != nullptr;
    if (m_bThumb && m_bEnable) {
        const bool active = m_bThumbActive && (m_bDragging || m_bActive);
        CBitmap* pic = active ? &m_bmThumbActive : &m_bmThumb;
        CBitmap* mask = !m_bTransparentThumb ? nullptr : active ? &m_bmThumbActiveMask : &m_bmThumbMask;
        if (seeThrough) {
            // Keep what lies under the thumb and its background, to put back before the thumb moves on.
            CRect saved = centred(*pic);
            if (back) {
                const CRect rb = centred(m_bmThumbBg);
                saved.SetRect(std::min(saved.left, rb.left), std::min(saved.top, rb.top), std::max(saved.right, rb.right),
                              std::max(saved.bottom, rb.bottom));
            }
            saved.SetRect(std::max(saved.left, m_rect.left), std::max(saved.top, m_rect.top),
                          std::min(saved.right, m_rect.right), std::min(saved.bottom, m_rect.bottom));
            m_bmUnderThumb.DeleteObject();
            m_bmUnderThumb.CreateCompatibleBitmap(&memDC, saved.Width(), saved.Height());
            CDC save;
            save.CreateCompatibleDC(&memDC);
            CBitmap* old = save.SelectObject(&m_bmUnderThumb);
            save.BitBlt(0, 0, saved.Width(), saved.Height(), &memDC, saved.left, saved.top, SRCCOPY);
            save.SelectObject(old);
            m_rcSavedThumb = saved;
        }
        if (back)
            draw(m_bmThumbBg, &m_bmThumbBgMask);
        draw(*pic, mask);
    } else if (m_bmThumbDisabled.GetSafeHandle()) {
        if (back)
            draw(m_bmThumbBg, &m_bmThumbBgMask);
        draw(m_bmThumbDisabled, m_bTransparentThumb ? &m_bmThumbMask : nullptr);
    }

    // Keyboard focus on a slider whose parent shows through: a dotted frame, since the active
    // track that shows it elsewhere is missing.
    m_bFocus = m_bFocusRect && m_bActive && m_bEnable && seeThrough;
    if (m_bFocus) {
        CPen dots(PS_DOT, 1, RGB(255, 255, 255));
        CPen* oldPen = memDC.SelectObject(&dots);
        const CRect& r = m_rect;
        memDC.MoveTo(r.left, r.top);
        memDC.LineTo(r.right - 1, r.top);
        memDC.LineTo(r.right - 1, r.bottom - 1);
        memDC.LineTo(r.left, r.bottom - 1);
        memDC.LineTo(r.left, r.top);
        memDC.SelectObject(oldPen);
    }
}
