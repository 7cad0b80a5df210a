// A grey veil laid over a window that waits for a read of the device: the window takes no
// input meanwhile (its owner disables it), and the veil shows that it waits rather than looking
// live. It covers the target's whole client area, above the target's controls, and goes with
// its object or the target's window. User-interface thread.
#pragma once

#include "CWnd.h"

class CReadShade : public CWnd {
public:
    // The veil's colour and opacity (0..255) over what lies below.
    static constexpr COLORREF kColour = RGB(96, 96, 96);
    static constexpr int kAlpha = 120;

    CReadShade() = default;
    ~CReadShade() override;

    // Lays the veil over pTarget; FALSE when the target has no window or the veil one already.
    BOOL Cover(CWnd* pTarget);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
