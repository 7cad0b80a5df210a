/*
 * Builds Qt mouse events at client-area points and sends them synchronously to the window's
 * widget; ClickCentre finds the centre and ClickAt sends a press, then a release, through Send.
 */
#include "MouseKit.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace mouse {

void Send(CWnd& wnd, QEvent::Type type, CPoint pt, Qt::MouseButtons held)
{
    QWidget* w = wnd.GetWidget();
    const QPointF at(pt.x, pt.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void ClickAt(CWnd& wnd, CPoint pt)
{
    Send(wnd, QEvent::MouseButtonPress, pt, Qt::LeftButton);
    // The release leaves no button held, so the widget ends the click with nothing down.
    Send(wnd, QEvent::MouseButtonRelease, pt, Qt::NoButton);
}

void ClickCentre(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    ClickAt(wnd, rc.CenterPoint());
}

}  // namespace mouse
