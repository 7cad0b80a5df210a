// Work a top-level window does not show waits for its first frame.
#pragma once

#include <functional>

class QWidget;

// Runs fn once the top-level window has painted its first frame and that frame has gone to the
// screen (at the next turn of the event loop after its first paint): work the window does not
// show waits for it there. At once when the window is hidden or minimised (no paint is coming).
// Dropped when the window goes first. User-interface thread.
void AfterFirstFrame(QWidget* top, std::function<void()> fn);
