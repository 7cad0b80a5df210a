// Mouse input for tests and benchmarks, sent to a window as the desktop delivers it (no QTest).
#pragma once

#include "CWnd.h"

#include <QEvent>

namespace mouse {

// A left-button event at a point of the window's client area (no button for a move), with the
// buttons held once it is handled.
void Send(CWnd& wnd, QEvent::Type type, CPoint pt, Qt::MouseButtons held = Qt::NoButton);

// A left click: pressed and released at a point of the window's client area.
void ClickAt(CWnd& wnd, CPoint pt);

// A left click at the centre of the window's client area.
void ClickCentre(CWnd& wnd);

}  // namespace mouse
