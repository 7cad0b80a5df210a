/*
 * Bridges Qt widgets to the CWnd message layer: each CWndWidget serves one CWnd owner and turns Qt
 * events (mouse, wheel, keys, input method, focus, geometry, timers, close, paint) into
 * Win32-style messages sent through that owner. Input goes through PreTranslateAndSend, which
 * offers it to PreTranslateMessage of the target and its ancestors before sending, and stops once
 * a handler destroys a window. paintEvent sends WM_ERASEBKGND and WM_PAINT, while pixels drawn
 * outside a paint are kept in an overlay image, pushed straight to the backing store and drawn
 * again on later paints until their area is invalidated. The event depth, the widget being painted
 * and the flag that swallows the rest of a popup-closing press are shared by all widgets on the
 * user-interface thread.
 */
#include "CWndWidget.h"

#include "CDC.h"
#include "CWnd.h"
#include "Cursor.h"
#include "KeyMap.h"
#include "WindowRegistry.h"
#include "WindowSurface.h"

#include <QApplication>
#include <QBackingStore>
#include <QWindow>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <utility>

// A press that closed a drop-down popup: its moves and its release go nowhere either, or the
// window under the pointer would see a release (or a drag) without its press.
bool g_bSwallowPressRest = false;

namespace {

// Nesting depth of event() calls, kept by EventDepthScope and read through EventDepth().
int g_nEventDepth = 0;  // user-interface thread
// The widget whose paintEvent is running. Nested paints save and restore it, and PushDrawn falls
// back to update() while it is set.
CWndWidget* g_pPainting = nullptr;

// Scoped counter, so the depth drops on every return path of event().
struct EventDepthScope {
    EventDepthScope() { ++g_nEventDepth; }
    ~EventDepthScope() { --g_nEventDepth; }
};

// The part of the rectangle (top-level coordinates) where the widget itself shows: inside each
// ancestor, not under its own children nor under a sibling stacked above it or an ancestor.
QRegion ShownPartOf(QWidget* widget, const QRect& rect)
{
    QWidget* top = widget->window();
    auto areaOf = [top](QWidget* w) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); };
    QRegion region = QRegion(rect).intersected(areaOf(widget));
    // Subtracts the visible non-window children of parent that come after from in child order,
    // since later children stack above earlier ones; with from null, every child counts.
    auto coveredBy = [&](QWidget* parent, QObject* from) {
        bool above = from == nullptr;
        for (QObject* o : parent->children()) {
            if (o == from) {
                above = true;
                continue;
            }
            auto* w = qobject_cast<QWidget*>(o);
            if (above && w && !w->isWindow() && w->isVisible())
                region -= areaOf(w);
        }
    };
    coveredBy(widget, nullptr);
    // Climbing to the top-level window, each step clips to the ancestor's area and removes the
    // siblings stacked above the current link.
    for (QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        region &= areaOf(parent);
        coveredBy(parent, w);
    }
    return region;
}

// The events a disabled widget must not act on; event() leaves these to QWidget::event.
bool IsPointerOrKeyInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

HWND WindowHandleOf(QWidget* w)
{
    auto* ww = dynamic_cast<CWndWidget*>(w);
    // Null for a widget this layer did not make or whose owner is gone; WM_KILLFOCUS then names no
    // next focus window.
    return ww && ww->Owner() ? ww->Owner()->m_hWnd : nullptr;
}

}  // namespace

CWndWidget::CWndWidget(CWnd* pOwner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_pOwner(pOwner)
{
    setMouseTracking(true);  // WM_MOUSEMOVE comes with no button held, too
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::NoFocus);  // focus moves only by SetFocus, as for a plain window
    // Only Qt popups get the drop-down handling, and IsDropDown also requires the owner's
    // WS_EX_DROPDOWN style.
    if (windowType() == Qt::Popup) {
        // The press that closes it is not handed on to the window beneath.
        setAttribute(Qt::WA_NoMouseReplay);
        // Another window taking the activation (the program's window deactivated) closes it.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (!IsDropDown() || !isVisible())
                return;
            QWidget* from = parentWidget() ? parentWidget()->window() : nullptr;
            // Activation moving to the popup itself, or to the window it drops from, keeps it
            // open; any other window, or none, hides it.
            if (now && (now == windowHandle() || (from && now == from->windowHandle())))
                return;
            HideDropDown();
        });
    }
}

bool CWndWidget::IsDropDown() const
{
    return m_pOwner && windowType() == Qt::Popup && (m_pOwner->GetExStyle() & WS_EX_DROPDOWN);
}

void CWndWidget::HideDropDown()
{
    // Goes through the owner when there is one, so the CWnd's own show handling runs; an ownerless
    // widget is hidden directly.
    if (m_pOwner)
        m_pOwner->ShowWindow(SW_HIDE);
    else
        hide();
}

CWndWidget::~CWndWidget()
{
    if (m_pOwner)
        m_pOwner->WidgetGone();
}

int CWndWidget::EventDepth() { return g_nEventDepth; }

namespace {
const char* const kKeyboardCues = "orvaneKeyboardCues";
}  // namespace

// The flag is a dynamic property on the top-level window, so all widgets in one window share it;
// it is false when unset or when w is null.
bool CWndWidget::KeyboardCues(const QWidget* w) { return w && w->window()->property(kKeyboardCues).toBool(); }

// Set once per top-level window, on the first key press. The focused window inside that top-level
// is then invalidated without erase, so it can redraw with the cues.
void CWndWidget::TurnOnKeyboardCues(QWidget* w)
{
    if (!w || KeyboardCues(w))
        return;
    w->window()->setProperty(kKeyboardCues, true);
    if (CWnd* focus = CWnd::GetFocus(); focus && focus->GetWidget() && focus->GetWidget()->window() == w->window())
        focus->Invalidate(FALSE);
}

CWndWidget* CWndWidget::PaintingWidget() { return g_pPainting; }

// Collects invalidated areas until the next paintEvent. Erase and no-erase requests are kept
// apart, so one Invalidate(TRUE) among several Invalidate(FALSE) calls still makes the paint
// erase.
void CWndWidget::NoteInvalidate(bool bErase, const QRect& area)
{
    m_pending += area;
    if (bErase)
        m_bEraseAsked = true;
    else
        m_bNoEraseAsked = true;
}

// Compares snapshots of the widget's pixels taken before and after drawing done outside a paint.
// Each changed pixel is copied into m_drawn, and the bounding rectangle of the changes is pushed
// to the screen. Only equal-sized 32-bit RGB snapshots are compared.
void CWndWidget::ShowDrawnOutsidePaint(const QImage& before, const QImage& after)
{
    if (!isVisible() || before.size() != after.size() || before.format() != QImage::Format_RGB32 ||
        after.format() != QImage::Format_RGB32)
        return;  // a hidden window keeps no pixels
    const QRect area = rect().intersected(after.rect());
    if (area.isEmpty())
        return;
    // After a size change the overlay is made anew and fully transparent, dropping everything it
    // held.
    if (m_drawn.size() != size()) {
        m_drawn = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        m_drawnArea = QRegion();
    }
    int left = area.right() + 1, right = -1, top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        // One memcmp over columns 0..area.right() skips an unchanged row. Within a changed row,
        // pixels are compared ignoring the alpha byte.
        if (std::memcmp(was, now, size_t(area.right() + 1) * sizeof(QRgb)) == 0)
            continue;
        auto* kept = reinterpret_cast<QRgb*>(m_drawn.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (((was[x] ^ now[x]) & 0xFFFFFF) == 0)
                continue;
            // Alpha is forced to 0xFF, so the kept pixel fully covers what a later paint draws
            // beneath it.
            kept[x] = 0xFF000000u | now[x];
            left = std::min(left, x);
            right = std::max(right, x);
            // Rows ascend, so the first changed row sets top and each later one moves bottom:
            // changes in rows 3 and 7 at columns 2..9 give the rectangle (2,3)-(9,7).
            bottom = y;
            if (top < 0)
                top = y;
        }
    }
    // right stays -1 when no pixel changed, and nothing is pushed.
    if (right < 0)
        return;
    const QRect changed(QPoint(left, top), QPoint(right, bottom));
    m_drawnArea += changed;
    PushDrawn(changed);
}

void CWndWidget::PushDrawn(const QRect& area)
{
    // Writes overlay pixels straight into the top-level window's backing store and flushes them,
    // so they show without waiting for a paint.
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    // Not on the screen yet, or a paint is under way: the next paint shows the pixels.
    if (g_pPainting || !store || !top->isVisible() || !top->testAttribute(Qt::WA_Mapped) || !top->windowHandle()) {
        update(area);
        return;
    }
    const QPoint offset = mapTo(top, QPoint(0, 0));
    // Only the visible part is written, so children and siblings stacked above are not drawn over.
    const QRegion region = ShownPartOf(this, area.translated(offset));
    if (region.isEmpty())
        return;
    // beginPaint and endPaint bracket the drawing; flush then sends just this region to the native
    // window.
    store->beginPaint(region);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter p(device);
        p.setClipRegion(region);
        p.drawImage(offset + area.topLeft(), m_drawn, area);
    }
    store->endPaint();
    store->flush(region, top->windowHandle());
}

void CWndWidget::DropDrawn(const QRegion& region)
{
    // Forgets the overlay pixels in region by clearing them to transparent; when no kept area
    // remains, the image itself is released.
    if (m_drawnArea.isEmpty())
        return;
    m_drawnArea -= region;
    if (m_drawnArea.isEmpty()) {
        m_drawn = QImage();
        return;
    }
    QPainter p(&m_drawn);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& r : region)
        p.fillRect(r, Qt::transparent);
}

void CWndWidget::TrackLeave(bool on) { m_bTrackLeave = on; }

void CWndWidget::TrackHover(bool on, int hoverMs)
{
    // The hover timer starts now, and HandleMouse restarts it on each move, so hover fires only
    // after the pointer rests for hoverMs.
    m_bTrackHover = on;
    m_nHoverMs = hoverMs;
    if (on)
        m_hoverTimer.start(hoverMs, this);
    else
        m_hoverTimer.stop();
}

void CWndWidget::ReportGeometry()
{
    // WM_SIZE and WM_MOVE are sent only for changes since the last report, so repeated Qt events
    // with the same geometry send nothing.
    if (!m_pOwner)
        return;
    const QSize s = size();
    if (s != m_lastSize) {
        m_lastSize = s;
        m_pOwner->SendMessage(WM_SIZE, isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                              MAKELPARAM(s.width(), s.height()));
        // The WM_SIZE handler may have destroyed the window and cleared the owner; WM_MOVE is then
        // not sent.
        if (!m_pOwner)
            return;
    }
    const QPoint p = pos();
    if (p != m_lastPos) {
        m_lastPos = p;
        m_pOwner->SendMessage(WM_MOVE, 0, MAKELPARAM(p.x(), p.y()));
    }
}

void CWndWidget::ReportWindowState(Qt::WindowStates old)
{
    const Qt::WindowStates now = windowState();
    const Qt::WindowStates kinds = Qt::WindowMinimized | Qt::WindowMaximized;
    // Only minimize and maximize transitions report. A state with both flags reports
    // SIZE_MINIMIZED, and m_lastSize is updated so a later Resize to the same size sends no second
    // WM_SIZE.
    if ((now & kinds) == (old & kinds))
        return;
    const UINT type = (now & Qt::WindowMinimized) ? SIZE_MINIMIZED
                    : (now & Qt::WindowMaximized) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    m_lastSize = size();
    m_pOwner->SendMessage(WM_SIZE, type, MAKELPARAM(width(), height()));
}

bool CWndWidget::event(QEvent* e)
{
    // Every event counts toward the depth and runs inside a CPaintBatch; a widget whose owner is
    // gone gets plain QWidget handling.
    EventDepthScope depth;
    const CPaintBatch batch(CPaintBatch::LoopPaints);
    if (!m_pOwner)
        return QWidget::event(e);
    // A disabled window takes no pointer, wheel or keyboard input: Qt passes a click or a wheel
    // notch on to the window beneath, as the pointer finds no disabled window. (Handled here,
    // input would bypass the rule QWidget::event applies.)
    if (!isEnabled() && IsPointerOrKeyInput(e->type()))
        return QWidget::event(e);
    if (e->type() == QEvent::MouseButtonPress)
        g_bSwallowPressRest = false;  // a release that went elsewhere ends the last one
    // While swallowing, releases are dropped until the last button is up and drags are dropped. A
    // move with no button held ends the swallowing.
    if (g_bSwallowPressRest) {
        if (e->type() == QEvent::MouseButtonRelease) {
            g_bSwallowPressRest = static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            if (static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton)
                return true;
            g_bSwallowPressRest = false;
        }
    }
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && IsDropDown() &&
        !rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        // The popup has the pointer: a press anywhere else (its own selector's button included)
        // only closes it.
        HideDropDown();
        g_bSwallowPressRest = true;
        return true;
    }
    // Input events are consumed here and never reach QWidget::event; the other cases update state
    // and then go on to QWidget::event.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        HandleMouse(e);
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        HandleKey(e);  // Tab included: focus moves only when the program moves it
        return true;
    case QEvent::InputMethod:
        HandleInputMethod(e);
        return true;
    case QEvent::ContextMenu:
        return true;  // WM_CONTEXTMENU comes from WM_RBUTTONUP
    case QEvent::Enter:
        m_bPointerInside = true;
        break;
    case QEvent::Leave:
        m_bPointerInside = false;
        m_bTrackHover = false;
        m_hoverTimer.stop();
        if (m_bTrackLeave) {
            m_bTrackLeave = false;
            m_pOwner->SendMessage(WM_MOUSELEAVE);
        }
        break;
    case QEvent::FocusIn:
        m_pOwner->SendMessage(WM_SETFOCUS);
        break;
    case QEvent::FocusOut:
        m_pOwner->SendMessage(WM_KILLFOCUS, WPARAM(WindowHandleOf(QApplication::focusWidget())));
        break;
    case QEvent::Resize:
        DropDrawn(QRegion(0, 0, 0x100000, 0x100000));  // a window of a new size is painted whole
        ReportGeometry();
        break;
    case QEvent::Move:
        ReportGeometry();
        break;
    case QEvent::Hide:
        // A hidden window drops its overlay, as ShowDrawnOutsidePaint keeps nothing for a hidden
        // window.
        DropDrawn(QRegion(0, 0, 0x100000, 0x100000));
        break;
    case QEvent::Show:
        PrepareWindowSurface(this);
        break;
    case QEvent::WindowStateChange:
        // Only top-level windows report minimize and maximize.
        if (isWindow())
            ReportWindowState(static_cast<QWindowStateChangeEvent*>(e)->oldState());
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void CWndWidget::paintEvent(QPaintEvent* e)
{
    if (!m_pOwner)
        return;
    // The owner is kept in a local because a handler may clear m_pOwner during the paint.
    CWnd* owner = m_pOwner;
    // Contexts made during an outer paint stop reading its surface: this one may draw on it.
    CDC::CopyOutStartPictures();
    QPainter painter(this);
    m_pPaintPainter = &painter;
    // The outer painting widget is saved and restored, so a paint nested inside another leaves
    // g_pPainting as it found it.
    CWndWidget* const outer = std::exchange(g_pPainting, this);
    m_rcPaint = e->rect();
    // The invalidated area is painted afresh: what was drawn there outside a paint goes.
    DropDrawn(m_pending);
    m_pending = QRegion();
    // Erase unless the only request was an Invalidate that asked not to.
    const bool erase = m_bEraseAsked || !m_bNoEraseAsked;
    m_bEraseAsked = m_bNoEraseAsked = false;
    if (erase) {
        CDC dc;
        dc.AttachPainter(&painter, m_rcPaint);
        owner->SendMessage(WM_ERASEBKGND, WPARAM(dc.GetSafeHdc()));
    }
    // If the WM_ERASEBKGND handler destroyed the window, no WM_PAINT is sent.
    if (m_pOwner)
        owner->SendMessage(WM_PAINT);
    CDC::CopyOutStartPictures();
    // Overlay pixels outside the invalidated area are drawn back over the fresh paint. Transform,
    // clip, mode and opacity are reset first, because the WM_PAINT handler may have changed the
    // painter.
    const QRegion kept = m_drawnArea.intersected(e->region());
    if (!kept.isEmpty()) {
        painter.setWorldTransform(QTransform());
        painter.setClipRegion(kept);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        painter.drawImage(0, 0, m_drawn);
    }
    m_pPaintPainter = nullptr;
    g_pPainting = outer;
}

void CWndWidget::timerEvent(QTimerEvent* e)
{
    if (!m_pOwner)
        return;
    // Every timer other than the hover timer came from SetTimer and goes to DeliverTimer by its Qt
    // id.
    if (e->timerId() != m_hoverTimer.timerId()) {
        m_pOwner->DeliverTimer(e->timerId());
        return;
    }
    // The hover timer fires once. WM_MOUSEHOVER is sent only if tracking is still on and the
    // pointer is inside, with client coordinates from the current cursor; tracking then ends.
    m_hoverTimer.stop();
    if (!m_bTrackHover || !m_bPointerInside)
        return;
    m_bTrackHover = false;
    const QPoint p = mapFromGlobal(QCursor::pos());
    m_pOwner->SendMessage(WM_MOUSEHOVER,
                          MouseKeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                          MAKELPARAM(p.x(), p.y()));
}

void CWndWidget::closeEvent(QCloseEvent* e)
{
    // The close is always refused to Qt, so Qt never closes the widget itself; a window goes away
    // only through WM_CLOSE's default DestroyWindow.
    e->ignore();
    // Qt closes popups of its own accord (another popup, a modal dialog): a drop-down only hides.
    if (IsDropDown()) {
        HideDropDown();
        return;
    }
    // The window decides: WM_CLOSE destroys it unless its handler says otherwise.
    if (m_pOwner)
        m_pOwner->SendMessage(WM_CLOSE);
}

void CWndWidget::HandleMouse(QEvent* e)
{
    if (e->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(e);
        // Only the vertical angle delta is reported (one usual notch is 120), with screen
        // coordinates. A purely horizontal scroll has delta 0 and is dropped.
        const int delta = we->angleDelta().y();
        if (delta == 0)
            return;
        const QPoint g = we->globalPosition().toPoint();
        DeliverInput(WM_MOUSEWHEEL, MAKEWPARAM(WORD(MouseKeyFlags(we->buttons(), we->modifiers())), WORD(short(delta))),
                     MAKELPARAM(g.x(), g.y()));
        return;
    }
    auto* me = static_cast<QMouseEvent*>(e);
    const QPoint p = me->position().toPoint();
    const WPARAM flags = MouseKeyFlags(me->buttons(), me->modifiers());
    UINT message = WM_NULL;
    // button() is the button that changed; the flags come from buttons(), the state after the
    // event.
    const Qt::MouseButton b = me->button();
    switch (e->type()) {
    case QEvent::MouseMove:
        message = WM_MOUSEMOVE;
        m_bPointerInside = rect().contains(p);
        if (m_bTrackHover)
            m_hoverTimer.start(m_nHoverMs, this);
        break;
    case QEvent::MouseButtonPress:
        message = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN
                : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_NULL;
        break;
    case QEvent::MouseButtonRelease:
        message = b == Qt::LeftButton ? WM_LBUTTONUP : b == Qt::RightButton ? WM_RBUTTONUP
                : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_NULL;
        break;
    case QEvent::MouseButtonDblClick:
        // A middle double-click is delivered as another WM_MBUTTONDOWN. Buttons other than left,
        // right and middle give WM_NULL and are dropped.
        message = b == Qt::LeftButton ? WM_LBUTTONDBLCLK : b == Qt::RightButton ? WM_RBUTTONDBLCLK
                : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_NULL;
        break;
    default:
        break;
    }
    if (message == WM_NULL)
        return;
    // The window under the pointer chooses the cursor first, unless a window holds the capture.
    if (!CWnd::GetCapture()) {
        const HWND h = m_pOwner->m_hWnd;
        SetCursorTarget(h);
        // lParam carries HTCLIENT and the mouse message. SetCursorTarget names the window only for
        // the length of this send.
        m_pOwner->SendMessage(WM_SETCURSOR, WPARAM(h), MAKELPARAM(HTCLIENT, message));
        SetCursorTarget(nullptr);
        // If the WM_SETCURSOR handler destroyed the window, the mouse message is not delivered.
        if (!WindowRegistry::Lookup(h) || !m_pOwner)
            return;
    }
    DeliverInput(message, flags, MAKELPARAM(p.x(), p.y()));
}

void CWndWidget::HandleKey(QEvent* e)
{
    auto* ke = static_cast<QKeyEvent*>(e);
    const bool down = e->type() == QEvent::KeyPress;
    const bool alt = ke->modifiers() & Qt::AltModifier;
    // High word of lParam: bit 14 the key was down before, bit 15 it is being released.
    const WORD state = WORD(down ? (ke->isAutoRepeat() ? 0x4000 : 0) : 0xC000);
    const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
    NoteKeyEvent(vk, down, ke->modifiers());
    if (down)
        TurnOnKeyboardCues(this);
    if (vk) {
        // With Alt held, the SYS variants are sent.
        const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // False means a PreTranslateMessage consumed the key or a handler destroyed the window; no
        // WM_CHAR follows then.
        if (!DeliverInput(message, vk, MAKELPARAM(1, state)))
            return;
    }
    if (!down || alt)
        return;
    // Characters come from Qt's text for the press, one WM_CHAR per code point; releases and Alt
    // combinations give none.
    const QString text = ke->text();
    for (uint cp : text.toUcs4()) {
        if (cp == 0 || cp == 0x7F)  // Delete has no character
            continue;
        if (!DeliverInput(WM_CHAR, cp, MAKELPARAM(1, state)))
            return;
    }
}

void CWndWidget::HandleInputMethod(QEvent* e)
{
    auto* ie = static_cast<QInputMethodEvent*>(e);
    // Only committed text is delivered, one WM_CHAR per code point with no key-state bits; preedit
    // text sends nothing.
    for (uint cp : ie->commitString().toUcs4())
        if (!DeliverInput(WM_CHAR, cp, MAKELPARAM(1, 0)))
            return;
}

bool CWndWidget::DeliverInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // False when a PreTranslateMessage consumed the message or the owner was destroyed while
    // handling it.
    return PreTranslateAndSend(m_pOwner, message, wParam, lParam);
}

bool CWndWidget::PreTranslateAndSend(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The target, then each parent up to and including the first top-level window, may consume the
    // message in PreTranslateMessage. msg is shared, so one window's change carries on to the next
    // and into the final send. After each call the registry check stops everything if the target
    // or the current window was destroyed. True means the target still exists after the send.
    const HWND hTarget = target->m_hWnd;
    MSG msg{hTarget, message, wParam, lParam, CPoint(QCursor::pos().x(), QCursor::pos().y())};
    for (CWnd* w = target; w;) {
        const HWND h = w->m_hWnd;
        const bool topLevel = !(w->GetStyle() & WS_CHILD);
        if (w->PreTranslateMessage(&msg))
            return false;
        if (WindowRegistry::Lookup(hTarget) != target || WindowRegistry::Lookup(h) != w)
            return false;
        if (topLevel)
            break;
        w = w->GetParent();
    }
    target->SendMessage(msg.message, msg.wParam, msg.lParam);
    return WindowRegistry::Lookup(hTarget) == target;
}
