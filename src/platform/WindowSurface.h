// Work a top-level window does not show waits for its first frame.
#pragma once

#include <functional>

class QWidget;

// Runs fn once the top-level window has painted its first frame and that frame has gone to the
// screen (at the next turn of the event loop after its first paint): work the window does not
// show waits for it there. At once when the window is hidden or minimised (no paint is coming).
// Dropped when the window goes first. User-interface thread.
void AfterFirstFrame(QWidget* top, std::function<void()> fn);

// Lets a top-level window just shown put its first frame on the screen before the caller goes
// on making what the window will hold: runs the event loop for the window system's own events
// (the map, the expose, the paint and its flush) until the window has painted, or limitMs have
// passed. Input and socket notifications wait in their queues for the loop proper. True when
// the window painted. User-interface thread, outside any paint.
bool PaintFirstFrameNow(QWidget* top, int limitMs);
