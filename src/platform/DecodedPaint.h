// A top-level window painted once, whole, after a change whose pictures decode on the decoding
// threads.
#pragma once

#include <functional>

class QWidget;

// Runs change() with the window's updates off and keeps them off while the decoding threads
// still work: the window answers meanwhile and keeps showing what it showed, and no half-made
// frame is painted. After longestMs at the most (the paint then decodes what is left itself)
// the window is painted whole, once. A change made while an earlier one waits joins its wait.
// False, with change() run and nothing held, when there is no window or its updates were off
// for another reason: the caller asks for its own paint. User-interface thread.
bool ChangeThenPaintDecoded(QWidget* window, int longestMs, const std::function<void()>& change);
