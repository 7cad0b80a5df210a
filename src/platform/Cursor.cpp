/*
 * Keeps every cursor and icon in one table, keyed by a handle that is the address of its record.
 * LoadCursor, LoadIcon and CopyIcon add records, Find looks handles up, and DestroyCursor erases
 * only private ones. Standard and resource cursors are cached per id and marked stock, so every
 * caller shares them and destroying them does nothing. SetCursor remembers the current handle and
 * puts its Qt cursor on the widget of the window named by SetCursorTarget, else on the widget
 * under the pointer.
 */
#include "Cursor.h"

#include "CWnd.h"
#include "Resources.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>

namespace {

// One cursor or icon; stock marks a shared record that DestroyCursor leaves in place.
struct CursorData {
    QCursor cursor;
    CPoint hotSpot;
    bool stock = false;
};

// Live cursors by handle; never destroyed, so a control that outlives it at exit can still
// give its cursor back. User-interface thread.
std::map<HCURSOR, std::unique_ptr<CursorData>>& Cursors()
{
    static auto* table = new std::map<HCURSOR, std::unique_ptr<CursorData>>;
    return *table;
}

HCURSOR Add(std::unique_ptr<CursorData> d)
{
    // The record's address is the handle, so it stays unique while the record lives.
    const auto h = reinterpret_cast<HCURSOR>(d.get());
    Cursors()[h] = std::move(d);
    return h;
}

CursorData* Find(HCURSOR h)
{
    auto it = Cursors().find(h);
    return it == Cursors().end() ? nullptr : it->second.get();
}

// Ids outside the switch clear known, so StockCursor returns null instead of falling back to the
// arrow.
Qt::CursorShape ShapeOf(UINT idc, bool* known)
{
    *known = true;
    switch (idc) {
    case IDC_ARROW: return Qt::ArrowCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    default: *known = false; return Qt::ArrowCursor;
    }
}

// Each known id gets one record the first time it is asked for; later calls return that same
// handle.
HCURSOR StockCursor(UINT idc)
{
    static std::map<UINT, HCURSOR> stock;  // user-interface thread
    auto it = stock.find(idc);
    if (it != stock.end())
        return it->second;
    bool known = false;
    const Qt::CursorShape shape = ShapeOf(idc, &known);
    if (!known)
        return nullptr;
    auto d = std::make_unique<CursorData>();
    d->cursor = QCursor(shape);
    d->stock = true;
    const HCURSOR h = Add(std::move(d));
    stock[idc] = h;
    return h;
}

HCURSOR g_hCurrent = nullptr;  // user-interface thread
HWND g_hTarget = nullptr;

// Gives 0 when the text is missing or not a number; with no "HotspotX" text, for example, the hot
// spot's x is 0.
int TextNumber(const QImage& img, const char* key)
{
    bool ok = false;
    const int v = img.text(QLatin1String(key)).toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

HINSTANCE AfxGetResourceHandle()
{
    // A static variable has a fixed, non-null address for the whole run, which serves as the
    // handle.
    static int module;  // only its address matters
    return reinterpret_cast<HINSTANCE>(&module);
}

HCURSOR LoadCursor(HINSTANCE hInstance, UINT nIDCursor)
{
    // A null module means the standard cursor with that IDC_* id.
    if (!hInstance)
        return StockCursor(nIDCursor);
    // Shared per resource: every skinned control asks for the hand cursor, and decoding its
    // picture each time was a sixth of the program's start-up.
    static std::map<UINT, HCURSOR> loaded;  // user-interface thread
    auto it = loaded.find(nIDCursor);
    if (it != loaded.end()) {
        // A cache hit is still passed to NoteResourceAsked, as a first load is.
        NoteResourceAsked(nIDCursor, RT_CURSOR);
        return it->second;
    }
    QByteArray bytes;
    if (!LoadResourceData(nIDCursor, RT_CURSOR, bytes))
        return nullptr;
    const QImage img = DecodeImage(bytes.constData(), size_t(bytes.size()));
    if (img.isNull())
        return nullptr;
    auto d = std::make_unique<CursorData>();
    d->hotSpot = CPoint(TextNumber(img, "HotspotX"), TextNumber(img, "HotspotY"));
    d->cursor = QCursor(QPixmap::fromImage(img), d->hotSpot.x, d->hotSpot.y);
    // Marked stock because the handle is shared through loaded; destroying it must not free it for
    // the others.
    d->stock = true;
    const HCURSOR h = Add(std::move(d));
    loaded[nIDCursor] = h;
    return h;
}

HICON LoadIcon(HINSTANCE, UINT nIDIcon)
{
    QByteArray bytes;
    if (!LoadResourceData(nIDIcon, RT_ICON, bytes))
        return nullptr;
    const QImage img = DecodeImage(bytes.constData(), size_t(bytes.size()));
    if (img.isNull())
        return nullptr;
    auto d = std::make_unique<CursorData>();
    // Icons have their hot spot at the top-left and stay private, so DestroyIcon erases them.
    d->cursor = QCursor(QPixmap::fromImage(img), 0, 0);
    return Add(std::move(d));
}

HCURSOR CopyIcon(HCURSOR hCursor)
{
    const CursorData* src = Find(hCursor);
    if (!src)
        return nullptr;
    auto d = std::make_unique<CursorData>(*src);
    // The copy is private even when its source was shared.
    d->stock = false;
    return Add(std::move(d));
}

BOOL DestroyCursor(HCURSOR hCursor)
{
    CursorData* d = Find(hCursor);
    if (!d)
        return FALSE;
    // Shared cursors report success without being erased.
    if (d->stock)
        return TRUE;
    // Cleared so that GetCursor never returns a handle whose record is gone.
    if (g_hCurrent == hCursor)
        g_hCurrent = nullptr;
    Cursors().erase(hCursor);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR prev = g_hCurrent;
    // A handle not in the table counts as null, which puts the blank cursor on the widget.
    g_hCurrent = Find(hCursor) ? hCursor : nullptr;
    QWidget* w = nullptr;
    // The window answering WM_SETCURSOR comes first; the widget under the pointer is only the
    // fallback.
    if (CWnd* target = CWnd::FromHandle(g_hTarget))
        w = target->GetWidget();
    if (!w)
        w = QApplication::widgetAt(QCursor::pos());
    if (w)
        w->setCursor(g_hCurrent ? QCursorOf(g_hCurrent) : QCursor(Qt::BlankCursor));
    return prev;
}

HCURSOR GetCursor() { return g_hCurrent; }

QCursor QCursorOf(HCURSOR hCursor)
{
    const CursorData* d = Find(hCursor);
    return d ? d->cursor : QCursor(Qt::ArrowCursor);
}

BOOL GetCursorHotSpot(HCURSOR hCursor, CPoint* pHotSpot)
{
    const CursorData* d = Find(hCursor);
    if (!d || !pHotSpot)
        return FALSE;
    *pHotSpot = d->cursor.shape() == Qt::BitmapCursor ? d->hotSpot : CPoint();
    return TRUE;
}

void SetCursorTarget(HWND hWnd) { g_hTarget = hWnd; }
