// The start of a child as the X server sees it: when the child's window is mapped, when the
// first pixels are drawn into it, and what the window showed after each drawing, on the
// benchmark's clock (StartupClock.h). The benchmark is an X client of its own beside the child:
// it learns of every new top-level window from the root window, has the server report every
// drawing on the screen (DAMAGE extension, asked once before any child starts, so no first
// pixel comes before the report was asked) and notes the first map of a window of at least
// kMinSide pixels a side and the first drawing that meets it once mapped. Each time drawing has
// met the window, once the reports that have come are taken, the window's pixels are read back
// from the server (MIT-SHM where the server offers it): the frames a person saw, each with the
// time it was on the screen by. Nothing is polled: the benchmark sleeps until the server has
// news, so it takes no processor time from the child but for the reads.
//
// Only under an X display (QT_QPA_PLATFORM=xcb and DISPLAY set); Open is false elsewhere. The X
// headers stay in ScreenWatch.cpp: their macros clash with Qt's names.
#pragma once

#include "StartWatch.h"

#include <cstdint>
#include <memory>
#include <vector>

// One picture of the child's window as the X server showed it: 32-bit pixels 0x00RRGGBB, rows
// top to bottom.
struct CScreenFrame {
    double at = 0;  // on the screen by then (the benchmark's clock)
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// How many pixels of two frames of one size differ (their colour, not the unused byte); -1 when
// the sizes differ.
long long FramePixelsApart(const CScreenFrame& a, const CScreenFrame& b);

class CScreenWatch : public IStartWatch {
public:
    // Windows smaller than this on either side (a hidden helper window, a tooltip) are not
    // the one whose start is measured.
    static constexpr int kMinSide = 100;
    // The frames kept of one start: the first ones and the last (a start puts out a few).
    static constexpr size_t kMaxFrames = 32;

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
    // What the window showed after each drawing that met it, in order. The last drawing was read
    // back only when lastRead: a child that went at once may take its window with it first.
    std::vector<CScreenFrame> frames;
    bool lastRead = false;

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};
