// The surface a top-level window is painted into, made ready as the window is shown.
#pragma once

#include <functional>

class QWidget;

// Makes the backing store of a top-level widget that is about to be shown for its present size,
// and faults its memory in with one call: the first paint fills all of it, and met it a page at
// a time, a fault for every 4 KiB (some 800 for the main window). Nothing when the store has
// that size already (it was shown before) or the widget has none. User-interface thread.
void PrepareWindowSurface(QWidget* top);

// Runs fn once the top-level window has painted its first frame and that frame has gone to the
// screen (at the next turn of the event loop after its first paint): work the window does not
// show waits for it there. At once when the window is hidden or minimised (no paint is coming).
// Dropped when the window goes first. User-interface thread.
void AfterFirstFrame(QWidget* top, std::function<void()> fn);
