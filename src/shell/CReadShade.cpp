/*
 * Lays a see-through grey child window over a target's client area. Cover creates it once, at that
 * area's current size, and raises it; WindowProc paints it by filling its rectangle with kColour
 * at kAlpha opacity without erasing first, so what lies below stays visible.
 */
#include "CReadShade.h"

#include "CDC.h"
#include "CWindowDC.h"

#include <QColor>
#include <QPainter>

CReadShade::~CReadShade()
{
    // The window may already be gone along with its target's window.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CReadShade::Cover(CWnd* pTarget)
{
    if (GetSafeHwnd() || !pTarget || !pTarget->GetSafeHwnd())
        return FALSE;
    CRect rc;
    pTarget->GetClientRect(&rc);
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, pTarget, 0))
        return FALSE;
    // Above every control the target made before.
    BringWindowToTop();
    return TRUE;
}

LRESULT CReadShade::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;  // what lies below shows through
    case WM_PAINT: {
        CPaintDC dc(this);
        if (QPainter* p = dc.GetPainter()) {
            CRect rc;
            GetClientRect(&rc);
            p->fillRect(rc.left, rc.top, rc.Width(), rc.Height(),
                        QColor(GetRValue(kColour), GetGValue(kColour), GetBValue(kColour), kAlpha));
        }
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
