// The Qt widget behind a CWnd: turns Qt's events into the window's messages. Internal to the
// window layer (the device contexts of a window find the paint in progress here).
#pragma once

#include "WinDefs.h"

#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

class CWnd;
class QPainter;

// Set while the rest of a press that closed a drop-down popup (its moves, its release) is being
// dropped. User-interface thread.
extern bool g_bSwallowPressRest;

class CWndWidget : public QWidget {
public:
    CWndWidget(CWnd* pOwner, QWidget* parent, Qt::WindowFlags flags);
    ~CWndWidget() override;

    CWnd* Owner() const { return m_pOwner; }
    // The window lets go of the widget before it is deleted: no more messages.
    void Detach() { m_pOwner = nullptr; }

    // The painter of the paint in progress (null outside WM_PAINT) and the area being painted.
    QPainter* PaintPainter() const { return m_pPaintPainter; }
    QRect PaintRect() const { return m_rcPaint; }

    // An Invalidate of the area asked (bErase) or did not ask for the background to be erased.
    void NoteInvalidate(bool bErase, const QRect& area);
    // The area invalidated since the last paint.
    const QRegion& PendingUpdate() const { return m_pending; }

    // What a window context outside the paint drew: the pixels that differ between the two
    // pictures (client-sized) go to the screen now and are kept over later paints until the
    // area is invalidated, the window hides or changes size (see CWindowDC.h).
    void ShowDrawnOutsidePaint(const QImage& before, const QImage& after);

    // Sends WM_SIZE / WM_MOVE when the size or position differs from the last one reported, so
    // a geometry change is reported once, at once, whether or not Qt delivers its own event.
    void ReportGeometry();
    // WM_SIZE with SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED when a top-level window is
    // minimised, maximised or restored, also when its size stays the same.
    void ReportWindowState(Qt::WindowStates old);

    // Mouse tracking requests (TrackMouseEvent).
    void TrackLeave(bool on);
    void TrackHover(bool on, int hoverMs);
    bool PointerInside() const { return m_bPointerInside; }

    // The window widget whose paint is in progress (the innermost one), or null.
    static CWndWidget* PaintingWidget();

    // Depth of Qt event handling in any window widget: a window destroyed while it is above 0
    // lets Qt delete its widget later, never under the handler that is still running.
    static int EventDepth();

    // Keyboard cues of a top-level window (CWnd::ShowsKeyboardCues); turning them on repaints
    // the focused window.
    static bool KeyboardCues(const QWidget* w);
    static void TurnOnKeyboardCues(QWidget* w);

    // Runs PreTranslateMessage from the target up its parent chain to its top-level window, then
    // sends the message unless one of them swallowed it: the road of keyboard input, taken by
    // posted keys too. False when swallowed or when the target went away.
    static bool PreTranslateAndSend(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // A drop-down popup (WS_EX_DROPDOWN) hides itself through its window, so that it hears
    // WM_SHOWWINDOW like any other hiding.
    bool IsDropDown() const;
    void HideDropDown();
    // Copies the kept pixels of the area into the top-level window's surface and shows them.
    void PushDrawn(const QRect& area);
    // Forgets the kept pixels of the region.
    void DropDrawn(const QRegion& region);
    void HandleMouse(QEvent* e);
    void HandleKey(QEvent* e);
    void HandleInputMethod(QEvent* e);
    // PreTranslateAndSend to the widget's own window.
    bool DeliverInput(UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pOwner;
    QPainter* m_pPaintPainter = nullptr;
    QRect m_rcPaint;
    QRegion m_pending;
    // Pixels drawn outside a paint (opaque where drawn, clear elsewhere) and where they lie.
    QImage m_drawn;
    QRegion m_drawnArea;
    bool m_bEraseAsked = false;
    bool m_bNoEraseAsked = false;
    bool m_bTrackLeave = false;
    bool m_bTrackHover = false;
    bool m_bPointerInside = false;
    int m_nHoverMs = 400;
    QBasicTimer m_hoverTimer;
    QSize m_lastSize{-1, -1};
    QPoint m_lastPos{INT32_MIN, INT32_MIN};
};
