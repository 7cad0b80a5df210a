/*
 * Implements CWnd over a CWndWidget. CreateEx builds the widget, registers a handle for it, then
 * runs PreSubclassWindow and WM_CREATE. DestroyWindow sends WM_DESTROY and destroys the children,
 * and TearDown unregisters the handle and frees the widget. Parents, children, siblings and owners
 * are read from the Qt widget tree through OwnerOf. Geometry, visibility and enabled state come
 * from the widget, with WS_VISIBLE and WS_DISABLED derived rather than stored. Mouse capture is a
 * single global handle. Many calls check m_pWidget again after sending a message, because a
 * handler may destroy the window.
 */
#include "CWnd.h"

#include "CDC.h"
#include "CWindowDC.h"
#include "Cursor.h"
#include "CWndWidget.h"
#include "GdiData.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace {
// Kept as a handle, not a pointer: GetCapture looks it up, so a captured window that has been
// destroyed reads as no capture.
HWND g_hCapture = nullptr;  // user-interface thread

// The headless platforms cannot grab the pointer (and say so on every try); there the capture
// is only bookkept, which is all their synthetic input needs.
bool PlatformCanGrab()
{
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// A tool window stays a tool window; a dialog frame is a dialog to the window manager, which then
// gives it no minimise or maximise box; anything else is a plain window. With an owner, each is
// transient for the owner's window: it stays above it and is minimised and restored with it.
Qt::WindowFlags WindowTypeOf(DWORD dwExStyle)
{
    if (dwExStyle & WS_EX_TOOLWINDOW)
        return Qt::Tool;
    return (dwExStyle & WS_EX_DLGMODALFRAME) ? Qt::Dialog : Qt::Window;
}

// Null for a null widget and for any widget that is not a CWndWidget.
CWnd* OwnerOf(QWidget* w)
{
    auto* ww = dynamic_cast<CWndWidget*>(w);
    return ww ? ww->Owner() : nullptr;
}
}  // namespace

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

// A window still open when its object is destroyed is destroyed first, so WM_DESTROY and TearDown
// still run.
CWnd::~CWnd()
{
    if (m_pWidget)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd) { return WindowRegistry::Lookup(hWnd); }

CWnd* CWnd::WindowFromPoint(POINT point)
{
    // Walks from the widget under the point up to its top-level window and returns the first
    // enabled CWnd on the way. A disabled control therefore yields its nearest enabled ancestor,
    // and nothing beyond the top-level window is considered.
    for (QWidget* w = QApplication::widgetAt(point.x, point.y); w; w = w->parentWidget()) {
        CWnd* pWnd = OwnerOf(w);
        if (pWnd && w->isEnabled())
            return pWnd;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

BOOL IsWindow(HWND hWnd) { return WindowRegistry::Exists(hWnd) ? TRUE : FALSE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID)
{
    // Fails when the object already has a window, and for a child style without a parent window.
    if (m_pWidget)
        return FALSE;
    QWidget* parent = pParentWnd ? pParentWnd->m_pWidget : nullptr;
    const bool child = dwStyle & WS_CHILD;
    if (child && !parent)
        return FALSE;
    Qt::WindowFlags flags;
    if (!child && (dwExStyle & WS_EX_DROPDOWN)) {
        // A popup of the desktop's own: no window manager places, frames or activates it.
        flags = Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus;
    } else if (!child) {
        flags = WindowTypeOf(dwExStyle);
        if ((dwStyle & WS_POPUP) && !(dwStyle & WS_CAPTION))
            flags |= Qt::FramelessWindowHint;
        // A title bar without the system menu has no close box (nor minimise or maximise).
        if ((dwStyle & WS_CAPTION) && !(dwStyle & WS_SYSMENU))
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    auto* widget = new CWndWidget(this, parent, flags);
    // If no handle can be registered, the widget is detached and deleted and the object stays
    // without a window.
    const HWND h = WindowRegistry::Register(this);
    if (!h) {
        widget->Detach();
        delete widget;
        return FALSE;
    }
    m_pWidget = widget;
    m_hWnd = h;
    // WS_VISIBLE and WS_DISABLED never stay in m_dwStyle; GetStyle derives them from the widget,
    // so the two cannot disagree.
    m_dwStyle = dwStyle & ~(WS_VISIBLE | WS_DISABLED);
    m_dwExStyle = dwExStyle;
    m_nID = nID;
    m_strText = lpszWindowName ? lpszWindowName : "";
    if (!child)
        widget->setWindowTitle(QString::fromStdString(m_strText));
    PlaceWidget(QRect(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())));
    // A child made without WS_VISIBLE stays hidden when its parent is shown later.
    if (child && !(dwStyle & WS_VISIBLE))
        widget->hide();
    if (dwStyle & WS_DISABLED)
        widget->setEnabled(false);

    // PreSubclassWindow and the WM_CREATE handler may destroy the window, hence the checks after
    // each; a WM_CREATE result of -1 destroys it and fails.
    PreSubclassWindow();
    if (!m_pWidget)
        return FALSE;
    // The style passed to WM_CREATE includes WS_VISIBLE as requested, although the widget is shown
    // only after WM_CREATE returns.
    CREATESTRUCT cs{pParentWnd ? pParentWnd->m_hWnd : nullptr, nID, rect.left, rect.top, rect.Width(),
                    rect.Height(), GetStyle() | (dwStyle & WS_VISIBLE), dwExStyle, lpszWindowName};
    if (SendMessage(WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_pWidget)
        return FALSE;
    m_pWidget->ReportGeometry();
    // Showing after WM_CREATE sends WM_SHOWWINDOW to a window whose creation handler has already
    // run.
    if (m_pWidget && (dwStyle & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return m_pWidget ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    // m_bDestroying stops re-entry: a WM_DESTROY handler or a child that destroys this window
    // again gets FALSE.
    if (!m_pWidget || m_bDestroying)
        return FALSE;
    m_bDestroying = true;
    const HWND h = m_hWnd;
    SendMessage(WM_DESTROY);
    // When the WM_DESTROY handler has already torn the window down, or the handle now names
    // another object, the child walk and TearDown are skipped.
    if (WindowRegistry::Lookup(h) == this && m_pWidget) {
        // Children are collected as handles and looked up again one by one, because destroying one
        // child may destroy others.
        std::vector<HWND> children;
        for (QObject* o : m_pWidget->children())
            if (CWnd* c = OwnerOf(qobject_cast<QWidget*>(o)))
                children.push_back(c->m_hWnd);
        for (HWND k : children)
            if (CWnd* c = WindowRegistry::Lookup(k))
                c->DestroyWindow();
        TearDown(true);
    }
    m_bDestroying = false;
    // Nothing here reads members after PostNcDestroy, which runs on every completed destroy.
    PostNcDestroy();
    return TRUE;
}

void CWnd::WidgetGone()
{
    // The widget is neither deleted here nor has its timers killed; they are only forgotten.
    TearDown(false);
}

void CWnd::TearDown(bool deleteWidget)
{
    // Capture and registration are dropped first, so lookups of the old handle fail during the
    // rest of the teardown.
    if (g_hCapture && g_hCapture == m_hWnd)
        g_hCapture = nullptr;
    CWndWidget* w = m_pWidget;
    WindowRegistry::Unregister(m_hWnd);
    m_hWnd = nullptr;
    m_pWidget = nullptr;
    m_dcs.clear();
    if (m_hRgn) {
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(m_hRgn));
        m_hRgn = nullptr;
    }
    if (!w)
        return;
    w->Detach();
    // Without deletion the timers are forgotten but not killed.
    if (!deleteWidget) {
        m_timers.clear();
        return;
    }
    for (const auto& t : m_timers)
        w->killTimer(t.second.qtId);
    m_timers.clear();
    if (QWidget::mouseGrabber() == w)
        w->releaseMouse();
    if (CWndWidget::EventDepth() > 0) {
        // A Qt handler further up the stack may still touch the widget.
        w->hide();
        w->deleteLater();
    } else {
        delete w;
    }
}

QWidget* CWnd::GetWidget() const { return m_pWidget; }

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = int(m_nID);
    m_nID = UINT(nID);
    return old;
}

CWnd* CWnd::GetParent() const
{
    // CreateEx gives a top-level window its owner as widget parent, so for a top-level window this
    // returns the owner.
    return m_pWidget ? OwnerOf(m_pWidget->parentWidget()) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    return m_pWidget ? OwnerOf(m_pWidget->window()) : nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Only direct children that are not top-level windows count; with duplicate ids the first in
    // Qt's child order wins.
    if (!m_pWidget)
        return nullptr;
    for (QObject* o : m_pWidget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        CWnd* c = OwnerOf(w);
        if (c && !w->isWindow() && c->GetDlgCtrlID() == nID)
            return c;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    // True for any descendant, not only direct children; a window is never its own child.
    return m_pWidget && pWnd && pWnd->m_pWidget && pWnd->m_pWidget != m_pWidget &&
           m_pWidget->isAncestorOf(pWnd->m_pWidget);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_pWidget)
        return nullptr;
    // The first direct child control in Qt's child order; owned top-level windows are skipped.
    if (nCmd == GW_CHILD) {
        for (QObject* o : m_pWidget->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (CWnd* c = OwnerOf(w); c && !w->isWindow())
                return c;
        }
        return nullptr;
    }
    if (nCmd == GW_OWNER)
        return m_pWidget->isWindow() ? GetParent() : nullptr;
    if (m_pWidget->isWindow() || !m_pWidget->parentWidget())
        return nullptr;
    // The siblings are looked at from this window on only: a walk over a page's few hundred
    // controls (the dialog's tab order) looked at all of them for each step.
    const QObjectList& all = m_pWidget->parentWidget()->children();
    const auto sibling = [](QObject* o) {
        auto* w = qobject_cast<QWidget*>(o);
        CWnd* c = OwnerOf(w);
        return c && !w->isWindow() ? c : nullptr;
    };
    // self is -1 if the widget is missing from its parent's list. GW_HWNDNEXT tests for that, and
    // GW_HWNDPREV's loop then starts at -2 and does not run.
    const qsizetype self = all.indexOf(m_pWidget);
    switch (nCmd) {
    case GW_HWNDFIRST:
        for (QObject* o : all)
            if (CWnd* c = sibling(o))
                return c;
        return nullptr;
    case GW_HWNDLAST:
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (CWnd* c = sibling(all[i]))
                return c;
        return nullptr;
    case GW_HWNDNEXT:
        for (qsizetype i = self + 1; self >= 0 && i < all.size(); ++i)
            if (CWnd* c = sibling(all[i]))
                return c;
        return nullptr;
    case GW_HWNDPREV:
        for (qsizetype i = self - 1; i >= 0; --i)
            if (CWnd* c = sibling(all[i]))
                return c;
        return nullptr;
    default: return nullptr;
    }
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!pWndCtl || pWndCtl->GetParent() != this)
        return nullptr;
    std::vector<CWnd*> group;
    CWnd* start = pWndCtl;
    // Walks back to the control that starts the group (the one with WS_GROUP), or to the first
    // sibling.
    while (!(start->GetStyle() & WS_GROUP)) {
        CWnd* prev = start->GetWindow(GW_HWNDPREV);
        if (!prev)
            break;
        start = prev;
    }
    // Then collects forward up to, but not including, the next WS_GROUP control.
    for (CWnd* c = start; c; c = c->GetWindow(GW_HWNDNEXT)) {
        if (c != start && (c->GetStyle() & WS_GROUP))
            break;
        group.push_back(c);
    }
    const auto self = std::find(group.begin(), group.end(), pWndCtl);
    const size_t n = group.size();
    const size_t at = size_t(self - group.begin());
    // Visits the others in a circle. With 4 controls and pWndCtl at index 1, forward tries 2, 3
    // and 0, and backward tries 0, 3 and 2. pWndCtl itself comes back when none is visible and
    // enabled.
    for (size_t step = 1; step < n; ++step) {
        CWnd* c = group[bPrevious ? (at + n - step) % n : (at + step) % n];
        if (c->IsWindowVisible() && c->IsWindowEnabled())
            return c;
    }
    return pWndCtl;
}

DWORD CWnd::GetStyle() const
{
    DWORD s = m_dwStyle;
    // WS_VISIBLE here means not hidden itself, so a child of a hidden parent still reports it;
    // WS_DISABLED means disabled itself, not through a parent.
    if (m_pWidget && !m_pWidget->isHidden())
        s |= WS_VISIBLE;
    if (m_pWidget && m_pWidget->testAttribute(Qt::WA_ForceDisabled))
        s |= WS_DISABLED;
    return s;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD before = GetStyle();
    // Visibility and enablement changes go through EnableWindow and ShowWindow, so WM_ENABLE and
    // WM_SHOWWINDOW are sent. A caption change on a top-level window rebuilds its frame. The
    // result tells whether anything changed.
    const DWORD after = (before & ~dwRemove) | dwAdd;
    m_dwStyle = after & ~(WS_VISIBLE | WS_DISABLED);
    if (m_pWidget && m_pWidget->isWindow() && ((before ^ after) & WS_CAPTION))
        ApplyFrameFlags();
    if ((before ^ after) & WS_DISABLED)
        EnableWindow(!(after & WS_DISABLED));
    if ((before ^ after) & WS_VISIBLE)
        ShowWindow((after & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    return before != after;
}

void CWnd::PlaceWidget(const QRect& rect)
{
    // A dialog frame without a sizing border keeps the size the program gives it: the window
    // manager then offers neither resizing nor maximising it.
    if (m_pWidget->isWindow() && (m_dwExStyle & WS_EX_DLGMODALFRAME) && !(m_dwStyle & WS_THICKFRAME))
        m_pWidget->setFixedSize(rect.size());
    m_pWidget->setGeometry(rect);
}

void CWnd::ApplyFrameFlags()
{
    // Changing the flags takes the window off the screen: put it back where it was.
    const bool shown = !m_pWidget->isHidden();
    const QRect g = m_pWidget->geometry();
    m_pWidget->setWindowFlag(Qt::FramelessWindowHint, !(m_dwStyle & WS_CAPTION));
    PlaceWidget(g);
    if (shown)
        m_pWidget->show();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // Either slot may change; the window shows the small icon when there is one, otherwise the big
    // one.
    HICON& slot = bBigIcon ? m_hIconBig : m_hIconSmall;
    const HICON old = std::exchange(slot, hIcon);
    if (m_pWidget && m_pWidget->isWindow()) {
        const HICON shown = m_hIconSmall ? m_hIconSmall : m_hIconBig;
        m_pWidget->setWindowIcon(shown ? QIcon(QCursorOf(shown).pixmap()) : QIcon());
    }
    return old;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL wasVisible = !m_pWidget->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    // WM_SHOWWINDOW is sent before the change, and only when visibility really changes. A handler
    // that destroys the window makes this return early. The result is the previous visibility.
    if (bool(wasVisible) != show) {
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!m_pWidget)
            return wasVisible;
    }
    const bool topLevel = m_pWidget->isWindow();
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        if (m_dwExStyle & WS_EX_DROPDOWN) {
            // The keyboard goes back to the window the list dropped from.
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == m_pWidget || m_pWidget->isAncestorOf(focus)))
                if (CWnd* from = GetParent())
                    from->SetFocus();
        }
        break;
    case SW_SHOWMAXIMIZED:
        // Maximise, minimise and restore apply only to top-level windows; a child is simply shown.
        topLevel ? m_pWidget->showMaximized() : m_pWidget->show();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        topLevel ? m_pWidget->showMinimized() : m_pWidget->show();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        topLevel ? m_pWidget->showNormal() : m_pWidget->show();
        break;
    default:
        m_pWidget->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_pWidget)
        return;
    // Negative sizes become 0.
    PlaceWidget(QRect(x, y, std::max(0, nWidth), std::max(0, nHeight)));
    m_pWidget->ReportGeometry();
    // m_pWidget is tested again because the window can be gone after ReportGeometry.
    if (bRepaint && m_pWidget)
        Invalidate();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->Width(), lpRect->Height(), bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_pWidget)
        return FALSE;
    const QRect g = m_pWidget->geometry();
    if (nFlags & SWP_NOMOVE) {
        x = g.x();
        y = g.y();
    }
    if (nFlags & SWP_NOSIZE) {
        cx = g.width();
        cy = g.height();
    }
    // The widget is placed only when a move or a size is wanted; with both SWP_NOMOVE and
    // SWP_NOSIZE only the z-order and visibility change.
    if ((nFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        PlaceWidget(QRect(x, y, std::max(0, cx), std::max(0, cy)));
        m_pWidget->ReportGeometry();
        if (!m_pWidget)
            return FALSE;
    }
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter) {
        // wndTop and wndBottom are recognised by address; any other window with a widget gets this
        // one stacked just under it.
        if (pWndInsertAfter == &wndTop)
            m_pWidget->raise();
        else if (pWndInsertAfter == &wndBottom)
            m_pWidget->lower();
        else if (pWndInsertAfter->m_pWidget)
            m_pWidget->stackUnder(pWndInsertAfter->m_pWidget);
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    else if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (m_pWidget)
        m_pWidget->raise();
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_pWidget)
        return;
    QRect area;
    CWnd* owner = pAlternateOwner ? pAlternateOwner : GetParent();
    // A top-level window centres over its owner in screen coordinates, or over the screen's
    // available area without one. A child centres in its owner's client area: a child 100 wide in
    // a parent 400 wide goes to x 150.
    if (m_pWidget->isWindow()) {
        if (owner && owner->m_pWidget)
            area = QRect(owner->m_pWidget->mapToGlobal(QPoint(0, 0)), owner->m_pWidget->size());
        else if (QScreen* s = m_pWidget->screen())
            area = s->availableGeometry();
    } else if (owner && owner->m_pWidget) {
        area = owner->m_pWidget->rect();
    }
    if (area.isEmpty())
        return;
    const QSize s = m_pWidget->size();
    MoveWindow(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2,
               s.width(), s.height());
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = m_pWidget ? CRect(0, 0, m_pWidget->width(), m_pWidget->height()) : CRect();
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_pWidget) {
        *lpRect = CRect();
        return;
    }
    const QPoint g = m_pWidget->mapToGlobal(QPoint(0, 0));
    *lpRect = CRect(g.x(), g.y(), g.x() + m_pWidget->width(), g.y() + m_pWidget->height());
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!m_pWidget)
        return;
    const QPoint p = m_pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = CPoint(p.x(), p.y());
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    CPoint tl = lpRect->TopLeft();
    ScreenToClient(&tl);
    // Only the top-left corner is converted; the rectangle moves by that offset and keeps its
    // size.
    lpRect->OffsetRect(tl.x - lpRect->left, tl.y - lpRect->top);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!m_pWidget)
        return;
    const QPoint p = m_pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = CPoint(p.x(), p.y());
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    CPoint tl = lpRect->TopLeft();
    ClientToScreen(&tl);
    lpRect->OffsetRect(tl.x - lpRect->left, tl.y - lpRect->top);
}

void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!m_pWidget)
        return;
    // A null rectangle means the whole client area; an empty area is dropped before
    // NoteInvalidate.
    const QRect area = lpRect ? QRect(lpRect->left, lpRect->top, lpRect->Width(), lpRect->Height())
                              : m_pWidget->rect();
    if (area.isEmpty())
        return;
    m_pWidget->NoteInvalidate(bErase != FALSE, area);
    m_pWidget->update(area);
}

void CWnd::UpdateWindow()
{
    // Paints the pending area at once. While a CPaintBatch is active, child windows wait for the
    // batch to end but top-level windows do not.
    if (!m_pWidget || m_pWidget->PendingUpdate().isEmpty())
        return;
    if (CPaintBatch::Active() && !m_pWidget->isWindow())
        return;  // painted when the batch ends
    m_pWidget->repaint(m_pWidget->PendingUpdate());
}

namespace {
int g_nPaintBatchDepth = 0;  // window thread only
}  // namespace

// Batches nest through a depth count. Posted update requests are delivered when the depth returns
// to zero, and only if the batch ending then is PaintAtEnd.
CPaintBatch::CPaintBatch(Kind kind) : m_kind(kind) { ++g_nPaintBatchDepth; }

CPaintBatch::~CPaintBatch()
{
    if (--g_nPaintBatchDepth == 0 && m_kind == PaintAtEnd)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

bool CPaintBatch::Active() { return g_nPaintBatchDepth > 0; }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (!m_pWidget)
        return FALSE;
    if (flags & RDW_INVALIDATE) {
        CRect rc;
        // The area comes from lpRectUpdate, else from the region's bounding box, else from the
        // whole client area.
        if (lpRectUpdate)
            rc = *lpRectUpdate;
        else if (prgnUpdate)
            prgnUpdate->GetRgnBox(&rc);
        else
            GetClientRect(&rc);
        InvalidateRect(&rc, (flags & RDW_ERASE) ? TRUE : FALSE);
    }
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    return TRUE;
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    if (!m_pWidget)
        return 0;
    RgnData* rd = hRgn ? RgnOf(reinterpret_cast<HGDIOBJ>(hRgn)) : nullptr;
    // An unknown region handle fails before anything changes.
    if (hRgn && !rd)
        return 0;
    // The window owns its region: the old one is deleted when a different one replaces it, and
    // TearDown deletes the current one.
    if (m_hRgn && m_hRgn != hRgn)
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(m_hRgn));
    m_hRgn = hRgn;
    if (rd)
        m_pWidget->setMask(rd->region);
    else
        m_pWidget->clearMask();
    if (bRedraw)
        Invalidate();
    return 1;
}

int CWnd::GetWindowRgn(HRGN hRgn) const
{
    RgnData* mine = m_hRgn ? RgnOf(reinterpret_cast<HGDIOBJ>(m_hRgn)) : nullptr;
    RgnData* out = hRgn ? RgnOf(reinterpret_cast<HGDIOBJ>(hRgn)) : nullptr;
    // Copies the window's region into hRgn and classifies it as empty, one rectangle or more;
    // fails unless both handles are known regions.
    if (!mine || !out)
        return RGN_ERROR;
    out->region = mine->region;
    if (out->region.isEmpty())
        return NULLREGION;
    return out->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

CDC* CWnd::GetDC()
{
    if (!m_pWidget)
        return nullptr;
    // Each call makes a new client context that the window keeps until ReleaseDC or TearDown;
    // ReleaseDC returns 0 for a pointer not in the list.
    m_dcs.push_back(std::make_unique<CClientDC>(this));
    return m_dcs.back().get();
}

int CWnd::ReleaseDC(CDC* pDC)
{
    auto it = std::find_if(m_dcs.begin(), m_dcs.end(), [pDC](const auto& p) { return p.get() == pDC; });
    if (it == m_dcs.end())
        return 0;
    m_dcs.erase(it);
    return 1;
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // With a window, the text goes through WM_SETTEXT so its handler sees it; without one it is
    // stored directly.
    if (m_pWidget)
        SendMessage(WM_SETTEXT, 0, LPARAM(lpszString));
    else
        m_strText = lpszString ? lpszString : "";
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    m_pFont = pFont;
    if (bRedraw)
        Invalidate();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL wasDisabled = m_pWidget->testAttribute(Qt::WA_ForceDisabled);
    // Nothing is sent when the state does not change; the result is whether the window was
    // disabled before.
    if (bool(wasDisabled) == !bEnable)
        return wasDisabled;
    // A drag inside the window ends with it: its holder would never see the button's release.
    if (!bEnable)
        if (CWnd* holder = GetCapture(); holder && (holder == this || IsChild(holder)))
            ReleaseCapture();
    m_pWidget->setEnabled(bEnable != FALSE);
    // WM_ENABLE follows the widget change, so a handler that reads IsWindowEnabled sees the new
    // state.
    SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && !m_pWidget->testAttribute(Qt::WA_ForceDisabled); }

CWnd* CWnd::SetFocus()
{
    CWnd* prev = GetFocus();
    if (!m_pWidget)
        return prev;
    QWidget* top = m_pWidget->window();
    if (top->isVisible() && !top->isActiveWindow()) {
        // The focus moves now, as the program expects: the window that had it hears
        // WM_KILLFOCUS before this call returns, not when the desktop gets round to it.
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    m_pWidget->setFocus(Qt::OtherFocusReason);
    return prev;
}

CWnd* CWnd::GetFocus() { return OwnerOf(QApplication::focusWidget()); }

CWnd* CWnd::SetCapture()
{
    CWnd* prev = GetCapture();
    if (!m_pWidget || prev == this)
        return prev;
    // The pointer is grabbed only for a visible widget on a platform that can grab, but the
    // capture is recorded either way. The old holder hears WM_CAPTURECHANGED after the new handle
    // is set.
    if (m_pWidget->isVisible() && PlatformCanGrab())
        m_pWidget->grabMouse();
    g_hCapture = m_hWnd;
    if (prev)
        prev->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(m_hWnd));
    return prev;
}

CWnd* CWnd::GetCapture() { return g_hCapture ? WindowRegistry::Lookup(g_hCapture) : nullptr; }

BOOL CWnd::ShowsKeyboardCues() const { return CWndWidget::KeyboardCues(m_pWidget) ? TRUE : FALSE; }

BOOL ReleaseCapture()
{
    CWnd* c = CWnd::GetCapture();
    // The handle is cleared before WM_CAPTURECHANGED goes out, so a handler that calls
    // ReleaseCapture finds no holder and sends no second notice.
    g_hCapture = nullptr;
    if (!c)
        return TRUE;
    QWidget* w = c->GetWidget();
    if (w && QWidget::mouseGrabber() == w)
        w->releaseMouse();
    c->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* pTrack)
{
    CWnd* pWnd = pTrack ? CWnd::FromHandle(pTrack->hwndTrack) : nullptr;
    if (!pWnd || !pWnd->m_pWidget)
        return FALSE;
    CWndWidget* w = pWnd->m_pWidget;
    // With TME_CANCEL the named kinds of tracking stop and none start.
    if (pTrack->dwFlags & TME_CANCEL) {
        if (pTrack->dwFlags & TME_LEAVE)
            w->TrackLeave(false);
        if (pTrack->dwFlags & TME_HOVER)
            w->TrackHover(false, 0);
        return TRUE;
    }
    if (pTrack->dwFlags & TME_LEAVE) {
        if (w->PointerInside())
            w->TrackLeave(true);
        else
            pWnd->PostMessage(WM_MOUSELEAVE);  // already outside: answered at once
    }
    if (pTrack->dwFlags & TME_HOVER)
        w->TrackHover(true, pTrack->dwHoverTime == HOVER_DEFAULT ? 400 : int(pTrack->dwHoverTime));
    return TRUE;
}
