// Device contexts of a window. CPaintDC is made in OnPaint and draws onto the window; during that
// paint the other two draw onto it as well.
//
// Outside the window's paint CClientDC and CWindowDC draw into a picture of the window that
// starts as a copy of what the window shows, so reading it gives the window's pixels (during a
// child's paint, a parent's context holds the parent's picture under the child). When the
// context goes (ReleaseDC, or the end of its scope) the pixels it changed reach the screen at
// once, without the window's children and the windows above it, and they stay over what the
// window paints later until the window invalidates that area, hides or changes size: the
// window's own pixels, as on a desktop whose windows keep what is drawn on them. Drawing on a
// hidden window is lost.
#pragma once

#include "CDC.h"

class CWnd;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    CRect rcPaint;  // the area being painted, client coordinates
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    PAINTSTRUCT m_ps{};

protected:
    CWnd* m_pWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    CWnd* m_pWnd;
    HWND m_hWndDrawn;  // the window's handle when the context was made
};

class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};
