// The start of a child as the X server sees it: when the child's window is mapped and when the
// first pixels are drawn into it, on the benchmark's clock (StartupClock.h). The benchmark is
// an X client of its own beside the child: it learns of every new top-level window from the
// root window, has the server report every drawing on the screen (DAMAGE extension, asked once
// before any child starts, so no first pixel comes before the report was asked) and notes the
// first map of a window of at least kMinSide pixels a side and the first drawing that meets it
// once mapped. Nothing is polled: the benchmark sleeps until the server has news, so it takes
// no processor time from the child.
//
// Only under an X display (QT_QPA_PLATFORM=xcb and DISPLAY set); Open is false elsewhere. The X
// headers stay in ScreenWatch.cpp: their macros clash with Qt's names.
#pragma once

#include "StartWatch.h"

#include <memory>

class CScreenWatch : public IStartWatch {
public:
    // Windows smaller than this on either side (a hidden helper window, a tooltip) are not
    // the one whose start is measured.
    static constexpr int kMinSide = 100;

    CScreenWatch();
    ~CScreenWatch() override;

    // Connects to the display the children will use. False when there is none or the server
    // cannot report drawing.
    bool Open();

    void BeforeStart() override;
    int Fd() const override;
    void Take() override;
    void Finish() override;

    double mappedAt = 0;  // the child's window was mapped
    double drawnAt = 0;   // its first pixels were drawn, once mapped

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};
