// CDC: life, objects, modes, origins, shapes, clipping and saved states.
#include "CDCImpl.h"
#include "FreshPixels.h"
#include "Rgb32Copy.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QScreen>

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace {

// The contexts whose handle is currently valid. Begin adds a context and End removes it, so
// FromHandle can reject the handle of a context that has been deleted or destroyed.
std::unordered_set<const CDC*>& LiveContexts()
{
    // Never destroyed, like the tables of the drawing objects. User-interface thread.
    static auto* live = new std::unordered_set<const CDC*>;
    return *live;
}

// Contexts whose start picture is still in a surface being painted. User-interface thread.
std::vector<CDC::Impl*>& StartsInSurfaces()
{
    // AttachScratchOver adds entries. CopyOutStart and End remove them, so the list never holds
    // the Impl of a context that has ended.
    static auto* waiting = new std::vector<CDC::Impl*>;
    return *waiting;
}

// A region made of several rectangles counts as complex. For example, a rectangle with a smaller
// one excluded from its middle is kept as up to four rectangles and reports COMPLEXREGION.
int RegionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// The length is passed explicitly, so the conversion takes exactly the string's bytes, whether or
// not a terminator follows.
QString QStringOf(const CString& s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Corners may come in either order and the right and bottom edges are excluded. For example, (10,
// 10, 5, 20) gives QRect(5, 10, 5, 10), which covers x 5..9 and y 10..19.
QRect QRectOf(int x1, int y1, int x2, int y2)
{
    return QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

// This object is reported as the current bitmap while none is selected. SelectObject treats it
// like null, and RestoreDC turns it back into null before calling SwitchBitmap.
CBitmap* DefaultBitmapWrapper()
{
    static CBitmap* none = new CBitmap;  // never holds a handle
    return none;
}

// Every begun context starts from the same stock pen, brush and font with a fresh DCState, so
// nothing carries over from an earlier use of the same CDC.
void CDC::Impl::Begin(Kind k)
{
    kind = k;
    s = DCState();
    s.pen = GdiRef<PenData>(static_cast<PenData*>(StockData(BLACK_PEN)));
    s.brush = GdiRef<BrushData>(static_cast<BrushData*>(StockData(WHITE_BRUSH)));
    s.font = GdiRef<FontData>(static_cast<FontData*>(StockData(SYSTEM_FONT)));
    s.penObj = static_cast<CPen*>(StockWrapper(BLACK_PEN));
    s.brushObj = static_cast<CBrush*>(StockWrapper(WHITE_BRUSH));
    s.fontObj = static_cast<CFont*>(StockWrapper(SYSTEM_FONT));
    s.bitmapObj = DefaultBitmapWrapper();
    // The handle is the CDC's own address, which FromHandle casts back after checking
    // LiveContexts.
    self->m_hDC = self->m_hAttribDC = reinterpret_cast<HDC>(self);
    LiveContexts().insert(self);
}

void CDC::Impl::End()
{
    // For a memory context, this ends the painter on the bitmap and clears the bitmap's selectedIn
    // mark, so the bitmap can be selected elsewhere. For other kinds it does nothing.
    SwitchBitmap(GdiRef<BitmapData>(), nullptr);
    // The painter is ended before the scratch images are released below, since a QPainter must not
    // outlive the image it draws on.
    own.reset();
    painter = nullptr;
    // Leaving the waiting list keeps CopyOutStartPictures from reaching this ended context.
    if (startSurface) {
        auto& waiting = StartsInSurfaces();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
        startSurface = nullptr;
    }
    scratch = QImage();
    scratchMade = false;
    scratchSize = QSize();
    scratchStart = QImage();
    before = QImage();
    windowSize = nullptr;
    drawn = false;
    saved.clear();
    s = DCState();
    kind = None;
    self->m_hDC = self->m_hAttribDC = nullptr;
    LiveContexts().erase(self);
}

// Reselecting the same bitmap only updates the reported wrapper. A different bitmap first ends the
// painter on the old one, so its pixels are complete before it is released. Bounds become the new
// bitmap's image rectangle, or empty when none is selected.
void CDC::Impl::SwitchBitmap(const GdiRef<BitmapData>& bmp, CBitmap* wrapper)
{
    if (kind != Memory)
        return;
    if (bmp.get() != s.bitmap.get()) {
        own.reset();
        painter = nullptr;
        // The mark is cleared only if it still names this context, so another context's claim is
        // never erased.
        if (s.bitmap && s.bitmap->selectedIn == self)
            s.bitmap->selectedIn = nullptr;
        s.bitmap = bmp;
        bounds = QRect();
        if (s.bitmap) {
            s.bitmap->selectedIn = self;
            // The painter comes with the first drawing: a bitmap that is only copied from keeps
            // sharing its pixels with the other bitmaps of its resource.
            bounds = s.bitmap->Image().rect();
        }
    }
    // A null wrapper is reported as the shared default object, so GetCurrentBitmap always has
    // something to return.
    s.bitmapObj = wrapper ? wrapper : DefaultBitmapWrapper();
}

// The start area is copied out of the surface once. After that the context no longer depends on
// the surface and is off the waiting list. A second call does nothing.
void CDC::Impl::CopyOutStart()
{
    if (!startSurface)
        return;
    scratchStart = CopyRgb32(*startSurface, startArea);
    startSurface = nullptr;
    auto& waiting = StartsInSurfaces();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

void CDC::CopyOutStartPictures()
{
    // A copy of the list: CopyOutStart takes each off it.
    const std::vector<Impl*> waiting = StartsInSurfaces();
    // Each call removes its Impl from the real list, which is why the loop runs over the copy.
    for (Impl* impl : waiting)
        impl->CopyOutStart();
}

// This returns what an unmade scratch would hold in part: white, overlaid with the start picture
// where the two meet. For example, with startArea (100, 50, 40, 30) and part (30, 20, 20, 20), the
// overlap is (30, 20, 10, 10), read from the surface at (130, 70) and placed at (0, 0) of the
// piece.
QImage CDC::Impl::UnmadePart(const QRect& part) const
{
    QImage piece(part.size(), QImage::Format_RGB32);
    piece.fill(Qt::white);
    const QRect start(QPoint(), startSurface ? startArea.size() : scratchStart.size());
    const QRect inStart = part.intersected(start);
    if (!inStart.isEmpty()) {
        const QImage pixels =
            startSurface ? CopyRgb32(*startSurface, inStart.translated(startArea.topLeft()))
                         : scratchStart.copy(inStart);
        QPainter p(&piece);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(inStart.topLeft() - part.topLeft(), pixels);
    }
    return piece;
}

// The scratch picture is made only when something draws on it or reads its surface, so a context
// that only measures costs no image. The start picture is copied out of the surface first, pasted
// with Source composition so no blending occurs, and then dropped.
void CDC::Impl::MakeScratch()
{
    if (kind != Scratch || scratchMade)
        return;
    CopyOutStart();
    scratch = QImage(scratchSize, QImage::Format_RGB32);
    MapPixelsIn(scratch);
    scratch.fill(Qt::white);
    if (!scratchStart.isNull()) {
        QPainter p(&scratch);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, scratchStart);
    }
    scratchStart = QImage();
    own = std::make_unique<QPainter>(&scratch);
    painter = own.get();
    scratchMade = true;
}

// The picture only grows, per dimension, to the window's current client size. For example, a
// 300x200 scratch with the window now 250x400 becomes 300x400.
void CDC::Impl::FollowWindow()
{
    if (kind != Scratch || !windowSize)
        return;
    MakeScratch();
    const CSize now = windowSize();
    if (now.cx <= scratch.width() && now.cy <= scratch.height())
        return;
    const QSize grown(std::max(now.cx, scratch.width()), std::max(now.cy, scratch.height()));
    // New parts start white in both pictures: a window not shown yet has no pixels to copy.
    auto grow = [&grown](const QImage& old) {
        QImage out(grown, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, old);
        return out;
    };
    // The old painter has to end before the scratch image it draws on is replaced.
    own.reset();
    scratch = grow(scratch);
    // The before picture grows with the scratch, so the two keep the same size when
    // TakeWindowDrawing hands them out to be compared.
    if (!before.isNull())
        before = grow(before);
    own = std::make_unique<QPainter>(&scratch);
    painter = own.get();
    bounds = scratch.rect();
}

// Every drawing call goes through this, so the context's own state is reapplied each time. The
// order matters: start pictures are copied out, the scratch is made and grown, the memory painter
// is opened lazily and the before picture is taken, all before clip and transform are set.
QPainter* CDC::Impl::Prepare()
{
    // Drawing on a window's paint may change the pixels a context made earlier in it starts from.
    if (kind == Attached && !StartsInSurfaces().empty())
        CDC::CopyOutStartPictures();
    MakeScratch();
    FollowWindow();
    if (kind == Memory && !painter && s.bitmap && !s.bitmap->Image().isNull()) {
        // A few-colour picture is kept at one byte a pixel, which cannot be drawn on: drawing
        // makes the bitmap's own 32-bit copy (the shared picture stays as it is).
        QImage& pixels = s.bitmap->Image();
        if (pixels.format() == QImage::Format_Indexed8)
            pixels = CopyRgb32(pixels, pixels.rect());
        own = std::make_unique<QPainter>(&pixels);
        painter = own.get();
    }
    if (!painter)
        return nullptr;
    if (kind == Scratch && !drawn) {
        // The first drawing: keep the picture as it was, to tell later what was drawn. A
        // context that only measures or reads never copies it.
        if (windowSize)
            before = scratch.copy();
        drawn = true;
    }
    // The transform is reset before the clip is applied, because setClipRegion maps the region
    // through the current transform. With a translation in place, the device-pixel clip would
    // shift by the origin offset.
    painter->setWorldTransform(QTransform());
    if (s.hasClip)
        painter->setClipRegion(s.clip);
    else
        painter->setClipping(false);
    // This is the same offset LPtoDP adds, so drawing in logical coordinates lands on device
    // pixels.
    const QPoint off = Offset();
    painter->setWorldTransform(QTransform::fromTranslate(off.x(), off.y()));
    painter->setBrushOrigin(-off);  // pattern brushes line up with device pixel (0, 0)
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Composition and opacity are reset at every call, so a setting left on a shared painter by
    // GetPainter's caller or by another context does not leak into this drawing.
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(1.0);
    return painter;
}

QFont CDC::Impl::Font() const
{
    QFont font = s.font ? s.font->Font() : QFont();
    // On paper (and in a PDF) every letter stands as itself: a ligature would turn "Off" into
    // "O" and one glyph that a search of the document does not find. Scripts that need shaping
    // keep it.
    if (self->IsPrinting())
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}
// With no pen data the outline is NoPen, and with no brush data there is no fill, so shapes then
// draw nothing for that part.
QPen CDC::Impl::Pen() const { return s.pen ? s.pen->pen : QPen(Qt::NoPen); }
QBrush CDC::Impl::Brush() const { return s.brush ? s.brush->brush : QBrush(Qt::NoBrush); }

// This returns the image the context draws into and fills in its device area. For a scratch
// context, the picture is made first. An attached painter has a readable surface only when its
// device is a QImage. When null is returned, deviceArea is left untouched.
const QImage* CDC::Impl::Surface(QRect* deviceArea)
{
    switch (kind) {
    case Memory:
        if (!s.bitmap || s.bitmap->Image().isNull())
            return nullptr;
        *deviceArea = s.bitmap->Image().rect();
        return &s.bitmap->Image();
    case Scratch:
        MakeScratch();
        *deviceArea = scratch.rect();
        return &scratch;
    case Attached: {
        QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
        QPaintDevice* dev = engine ? engine->paintDevice() : nullptr;
        if (!dev || dev->devType() != QInternal::Image)
            return nullptr;
        *deviceArea = QRect(0, 0, painter->device()->width(), painter->device()->height());
        return static_cast<QImage*>(dev);
    }
    default:
        return nullptr;
    }
}

QImage CDC::Impl::Grab(const QRect& deviceRect)
{
    // An unmade scratch skips this path because Surface would make it. Instead, the unmade pixels
    // come from UnmadePart below.
    if (kind != Scratch || scratchMade) {
        // Wholly inside the surface (the rule): its pixels in one copy, not a black picture that
        // a copy of them is then drawn into (a page of picture buttons grabs hundreds of times).
        QRect area;
        const QImage* surface = Surface(&area);
        if (surface && area.contains(deviceRect)) {
            // An attached context's device pixels sit at surfaceOrigin within the painter's image.
            const QPoint origin = kind == Attached ? surfaceOrigin : QPoint();
            return CopyRgb32(*surface, deviceRect.translated(origin));
        }
    }
    // Pixels outside the surface read as black. For example, a 100x100 surface grabbed at (90, 90,
    // 20, 20) copies only (90, 90, 10, 10) into the top-left corner and leaves the rest black.
    QImage out(deviceRect.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    if (kind == Scratch && !scratchMade) {
        const QRect part = deviceRect.intersected(QRect(QPoint(), scratchSize));
        if (!part.isEmpty()) {
            QPainter p(&out);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(part.topLeft() - deviceRect.topLeft(), UnmadePart(part));
        }
        return out;
    }
    QRect area;
    const QImage* surface = Surface(&area);
    if (!surface)
        return out;
    const QRect part = deviceRect.intersected(area);
    if (part.isEmpty())
        return out;
    const QPoint origin = kind == Attached ? surfaceOrigin : QPoint();
    const QImage piece = CopyRgb32(*surface, part.translated(origin));
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(part.topLeft() - deviceRect.topLeft(), piece);
    return out;
}

// This returns the picture whose pixels can be read directly for deviceRect, with *pOrigin as the
// offset of device pixels in it. Null means no copy-free read is possible: the rectangle leaves
// the valid area or the picture, or the picture's format may carry alpha.
const QImage* CDC::Impl::ReadInPlace(const QRect& deviceRect, QPoint* pOrigin)
{
    const QImage* picture = nullptr;
    QRect area;
    *pOrigin = QPoint();
    if (kind == Scratch && !scratchMade) {
        // Inside the start picture the scratch would hold its pixels unchanged.
        const QSize start = startSurface ? startArea.size() : scratchStart.size();
        area = QRect(QPoint(), start).intersected(QRect(QPoint(), scratchSize));
        if (startSurface) {
            picture = startSurface;
            *pOrigin = startArea.topLeft();
            // For an unmade scratch, the readable area is also cut to the part of the start area
            // that lies inside the surface itself, expressed in scratch pixels.
            area &= startSurface->rect().translated(-startArea.topLeft());
        } else {
            picture = &scratchStart;
        }
    } else if (kind == Memory || kind == Scratch) {
        picture = Surface(&area);
    } else if (kind == Attached) {
        picture = Surface(&area);
        *pOrigin = surfaceOrigin;
    }
    // A few-colour picture of opaque colours draws as its 32-bit pixels would: read in place too
    // (a copy of the main window's background at every paint cost 6 MB of heap).
    const bool opaque = picture && (picture->format() == QImage::Format_RGB32 ||
                                    (picture->format() == QImage::Format_Indexed8 && !picture->hasAlphaChannel()));
    if (!opaque || !area.contains(deviceRect) || !picture->rect().contains(deviceRect.translated(*pOrigin)))
        return nullptr;
    return picture;
}

// A new context has no kind and a null handle until CreateCompatibleDC or an Attach call begins
// it.
CDC::CDC() : d(std::make_unique<Impl>(this)) {}

CDC::~CDC() { d->End(); }

// Only a handle that is currently registered maps back to a context. A null handle, or a handle
// from an ended or destroyed context, yields null.
CDC* CDC::FromHandle(HDC hDC)
{
    auto* p = reinterpret_cast<CDC*>(hDC);
    return hDC && LiveContexts().count(p) ? p : nullptr;
}

// The argument is not used. A context that is already begun is refused, so it has to be deleted
// before it is made again.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (d->kind != Impl::None)
        return FALSE;
    d->Begin(Impl::Memory);
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (d->kind == Impl::None)
        return FALSE;
    d->End();
    return TRUE;
}

void CDC::AttachPainter(QPainter* pPainter, const QRect& bounds)
{
    // Ending first lets a context be reattached, dropping any state and scratch from its previous
    // use.
    d->End();
    d->Begin(Impl::Attached);
    d->painter = pPainter;
    d->bounds = bounds;
    // With the world transform cleared, deviceTransform maps only the painter's device offset, so
    // surfaceOrigin is where this context's pixel (0, 0) lies in the painted image.
    pPainter->setWorldTransform(QTransform());
    d->surfaceOrigin = pPainter->deviceTransform().map(QPoint(0, 0));
}

void CDC::AttachScratch(CSize size, const QImage* pInitial)
{
    d->End();
    d->Begin(Impl::Scratch);
    // Sizes below one are raised to 1, so a zero-sized window still gets a one-pixel picture.
    d->scratchSize = QSize(std::max(1, size.cx), std::max(1, size.cy));
    if (pInitial)
        d->scratchStart = *pInitial;
    d->bounds = QRect(QPoint(), d->scratchSize);
}

void CDC::AttachWindowScratch(CSize size, const QImage* pInitial, std::function<CSize()> sizeNow)
{
    AttachScratch(size, pInitial);
    // The size callback is set after AttachScratch, because its End call clears windowSize.
    d->windowSize = std::move(sizeNow);
}

// pSurface stays referenced until CopyOutStart runs, so it has to remain valid until then or until
// the context ends. A null pSurface leaves a plain window scratch that starts white.
void CDC::AttachScratchOver(CSize size, const QImage* pSurface, const QRect& rcArea, std::function<CSize()> sizeNow)
{
    AttachWindowScratch(size, nullptr, std::move(sizeNow));
    if (!pSurface)
        return;
    d->startSurface = pSurface;
    d->startArea = rcArea;
    StartsInSurfaces().push_back(d.get());
}

// This applies only to a window scratch that was drawn on. The painter is ended before the images
// move out, so the after picture holds every drawn pixel. End then resets the context to no kind.
bool CDC::TakeWindowDrawing(QImage* pBefore, QImage* pAfter)
{
    if (d->kind != Impl::Scratch || !d->windowSize || !d->drawn)
        return false;
    d->own.reset();
    d->painter = nullptr;
    *pBefore = std::move(d->before);
    *pAfter = std::move(d->scratch);
    d->End();
    return true;
}

// A pen without pen data, or an unbegun context, is refused with null and leaves the selection
// unchanged.
CPen* CDC::SelectObject(CPen* pPen)
{
    PenData* pd = pPen ? PenOf(pPen->m_hObject) : nullptr;
    if (!pd || d->kind == Impl::None)
        return nullptr;
    CPen* prev = d->s.penObj;
    d->s.pen = GdiRef<PenData>(pd);
    d->s.penObj = pPen;
    return prev;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    BrushData* bd = pBrush ? BrushOf(pBrush->m_hObject) : nullptr;
    if (!bd || d->kind == Impl::None)
        return nullptr;
    CBrush* prev = d->s.brushObj;
    d->s.brush = GdiRef<BrushData>(bd);
    d->s.brushObj = pBrush;
    return prev;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    FontData* fd = pFont ? FontOf(pFont->m_hObject) : nullptr;
    if (!fd || d->kind == Impl::None)
        return nullptr;
    CFont* prev = d->s.fontObj;
    d->s.font = GdiRef<FontData>(fd);
    d->s.fontObj = pFont;
    return prev;
}

// Only a memory context takes bitmaps. Null or the default object deselects. Reselecting the
// bitmap already selected here is allowed, but a bitmap held by another context is refused.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (d->kind != Impl::Memory)
        return nullptr;
    CBitmap* prev = d->s.bitmapObj;
    if (!pBitmap || pBitmap == DefaultBitmapWrapper()) {
        d->SwitchBitmap(GdiRef<BitmapData>(), nullptr);
        return prev;
    }
    BitmapData* bd = BitmapOf(pBitmap->m_hObject);
    if (!bd || (bd->selectedIn && bd->selectedIn != this))
        return nullptr;
    d->SwitchBitmap(GdiRef<BitmapData>(bd), pBitmap);
    return prev;
}

int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

// Dispatch is by the stock object's own type. Stock objects of any other type are refused with
// null.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    GdiData* data = StockData(nIndex);
    CGdiObject* wrapper = StockWrapper(nIndex);
    if (!data || !wrapper || d->kind == Impl::None)
        return nullptr;
    switch (data->m_type) {
    case OBJ_PEN: return SelectObject(static_cast<CPen*>(wrapper));
    case OBJ_BRUSH: return SelectObject(static_cast<CBrush*>(wrapper));
    case OBJ_FONT: return SelectObject(static_cast<CFont*>(wrapper));
    default: return nullptr;
    }
}

CFont* CDC::GetCurrentFont() const { return d->s.fontObj; }
CBitmap* CDC::GetCurrentBitmap() const { return d->s.bitmapObj; }

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(d->s.text, c); }
COLORREF CDC::GetTextColor() const { return d->s.text; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(d->s.bk, c); }
COLORREF CDC::GetBkColor() const { return d->s.bk; }
// An unknown mode returns 0 and leaves the current mode as it is.
int CDC::SetBkMode(int nBkMode)
{
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    return std::exchange(d->s.bkMode, nBkMode);
}
int CDC::GetBkMode() const { return d->s.bkMode; }
UINT CDC::SetTextAlign(UINT nFlags) { return std::exchange(d->s.align, nFlags); }
UINT CDC::GetTextAlign() const { return d->s.align; }
int CDC::SetStretchBltMode(int nStretchMode) { return std::exchange(d->s.stretch, nStretchMode); }
int CDC::GetStretchBltMode() const { return d->s.stretch; }
int CDC::SetMapMode(int nMapMode)
{
    // Only pixels: other modes are refused and drawing stays in MM_TEXT.
    return nMapMode == MM_TEXT ? std::exchange(d->s.mapMode, nMapMode) : 0;
}
int CDC::GetMapMode() const { return d->s.mapMode; }

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(d->s.winOrg, CPoint(x, y)); }
CPoint CDC::GetWindowOrg() const { return d->s.winOrg; }
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(d->s.vpOrg, CPoint(x, y)); }
CPoint CDC::GetViewportOrg() const { return d->s.vpOrg; }
// The previous origin is returned, as with the Set calls.
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint old = d->s.vpOrg;
    d->s.vpOrg = CPoint(old.x + dx, old.y + dy);
    return old;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    const CPoint old = d->s.winOrg;
    d->s.winOrg = CPoint(old.x + dx, old.y + dy);
    return old;
}

// For example, with an offset of (10, -5), the logical point (3, 3) becomes the device point (13,
// -2). DPtoLP subtracts the same offset.
void CDC::LPtoDP(LPPOINT lpPoint, int nCount) const
{
    const QPoint off = d->Offset();
    for (int i = 0; i < nCount; ++i)
        lpPoint[i] = CPoint(lpPoint[i].x + off.x(), lpPoint[i].y + off.y());
}

void CDC::LPtoDP(LPRECT lpRect) const { lpRect->OffsetRect(d->Offset().x(), d->Offset().y()); }

void CDC::DPtoLP(LPPOINT lpPoint, int nCount) const
{
    const QPoint off = d->Offset();
    for (int i = 0; i < nCount; ++i)
        lpPoint[i] = CPoint(lpPoint[i].x - off.x(), lpPoint[i].y - off.y());
}

void CDC::DPtoLP(LPRECT lpRect) const { lpRect->OffsetRect(-d->Offset().x(), -d->Offset().y()); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    FillSolidRect(lpRect->left, lpRect->top, lpRect->Width(), lpRect->Height(), crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    // The background colour changes even when there is nothing to draw on.
    d->s.bk = crColor;
    if (QPainter* p = d->Prepare())
        p->fillRect(QRectOf(x, y, x + cx, y + cy), QColorOf(crColor));
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    BrushData* bd = pBrush ? BrushOf(pBrush->m_hObject) : nullptr;
    QPainter* p = d->Prepare();
    if (bd && p && lpRect)
        p->fillRect(QRectOf(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), bd->brush);
}

// Four one-pixel strips run inside the rectangle. For example, (0, 0)-(4, 3) gives rows y 0 and y
// 2 and columns x 0 and x 3, since QRect's right and bottom are inclusive.
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    BrushData* bd = pBrush ? BrushOf(pBrush->m_hObject) : nullptr;
    QPainter* p = d->Prepare();
    if (!bd || !p || !lpRect)
        return;
    const QRect r = QRectOf(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (r.isEmpty())
        return;
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), bd->brush);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bd->brush);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), bd->brush);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), bd->brush);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->Width(), lpRect->Height(), clrTopLeft, clrBottomRight);
}

// The top-left strips stop one pixel short, so the bottom-right colour owns the top-right and
// bottom-left corners. For example, at 0,0 with size 4x3, the top row covers x 0..2, while pixel
// (3, 0) belongs to the right edge.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    QPainter* p = d->Prepare();
    if (!p || !lpRect)
        return;
    const QRect r = QRectOf(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (r.width() < 2 || r.height() < 2)
        return;
    // XOR with white inverts each dot, which is why a second call restores the pixels.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Every other pixel, counted round the frame, so the dots keep their step at the corners.
    int n = 0;
    auto dot = [&](int x, int y) {
        if (n++ % 2 == 0)
            p->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    // Each edge stops short of its end point, and the next edge starts there, so every corner is
    // visited exactly once. On 4x3, the ten perimeter pixels get counts 0..9 and every even count
    // is drawn.
    for (int x = r.left(); x < r.right(); ++x)
        dot(x, r.top());
    for (int y = r.top(); y < r.bottom(); ++y)
        dot(r.right(), y);
    for (int x = r.right(); x > r.left(); --x)
        dot(x, r.bottom());
    for (int y = r.bottom(); y > r.top(); --y)
        dot(r.left(), y);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    QPainter* p = d->Prepare();
    const QRect r = QRectOf(x1, y1, x2, y2);
    if (!p)
        return FALSE;
    // A rectangle narrower or shorter than two pixels draws nothing but still reports success.
    // Ellipse and RoundRect do the same.
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    p->setPen(d->Pen());
    p->setBrush(d->Brush());
    // Qt's one-pixel outline of a QRect covers width + 1 pixels, so shrinking by one keeps the
    // shape within left <= x < right.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    return TRUE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    QPainter* p = d->Prepare();
    const QRect r = QRectOf(x1, y1, x2, y2);
    if (!p)
        return FALSE;
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    p->setPen(d->Pen());
    p->setBrush(d->Brush());
    // x3 and y3 are the sizes of the corner ellipse, while Qt takes radii, hence the halves.
    p->drawRoundedRect(r.adjusted(0, 0, -1, -1), x3 / 2.0, y3 / 2.0);
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    QPainter* p = d->Prepare();
    const QRect r = QRectOf(x1, y1, x2, y2);
    if (!p)
        return FALSE;
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    p->setPen(d->Pen());
    p->setBrush(d->Brush());
    p->drawEllipse(r.adjusted(0, 0, -1, -1));
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(d->s.pos, CPoint(x, y)); }

CPoint CDC::GetCurrentPosition() const { return d->s.pos; }

BOOL CDC::LineTo(int x, int y)
{
    // The current position moves even when the call then fails or draws nothing.
    const CPoint from = std::exchange(d->s.pos, CPoint(x, y));
    QPainter* p = d->Prepare();
    if (!p)
        return FALSE;
    if (from == CPoint(x, y))
        return TRUE;  // a line of no length draws nothing
    const QPen pen = d->Pen();
    // In opaque mode, a dashed pen's gaps are first painted solid in the background colour, and
    // the dashes are then drawn over them.
    if (pen.style() == Qt::CustomDashLine && d->s.bkMode == OPAQUE) {
        QPen gaps = pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setColor(QColorOf(d->s.bk));
        p->setPen(gaps);
        p->drawLine(from.x, from.y, x, y);
    }
    p->setPen(pen);
    p->drawLine(from.x, from.y, x, y);
    return TRUE;
}

BOOL CDC::Polyline(const CPoint* lpPoints, int nCount)
{
    QPainter* p = d->Prepare();
    // A polyline needs at least two points. No brush is set, so a polyline is never filled.
    if (!p || !lpPoints || nCount < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    p->setPen(d->Pen());
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(poly);
    return TRUE;
}

BOOL CDC::Polygon(const CPoint* lpPoints, int nCount)
{
    QPainter* p = d->Prepare();
    if (!p || !lpPoints || nCount < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    p->setPen(d->Pen());
    p->setBrush(d->Brush());
    // Odd-even filling leaves overlapping parts of a self-crossing polygon hollow.
    p->drawPolygon(poly, Qt::OddEvenFill);
    return TRUE;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    // The rectangle is logical but the clip is kept in device pixels, hence the translation. The
    // first clip call starts from the rectangle alone.
    const QRect r = QRectOf(x1, y1, x2, y2).translated(d->Offset());
    d->s.clip = d->s.hasClip ? d->s.clip.intersected(r) : QRegion(r);
    d->s.hasClip = true;
    return RegionType(d->s.clip);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    const QRect r = QRectOf(x1, y1, x2, y2).translated(d->Offset());
    // Without a clip, a very large square stands for the whole drawable area, so excluding a
    // rectangle leaves everything else.
    const QRegion base = d->s.hasClip ? d->s.clip : QRegion(-0x100000, -0x100000, 0x200000, 0x200000);
    d->s.clip = base.subtracted(r);
    d->s.hasClip = true;
    return RegionType(d->s.clip);
}

// A null region removes the clip and reports SIMPLEREGION. A region is taken as device pixels with
// no offset, and the QRegion is copied, so later changes to the CRgn do not affect this clip.
int CDC::SelectClipRgn(CRgn* pRgn)
{
    if (!pRgn) {
        d->s.hasClip = false;
        d->s.clip = QRegion();
        return SIMPLEREGION;
    }
    RgnData* rd = RgnOf(pRgn->m_hObject);
    if (!rd)
        return RGN_ERROR;
    d->s.clip = rd->region;
    d->s.hasClip = true;
    return RegionType(d->s.clip);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    switch (nIndex) {
    case BITSPIXEL: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, 32 colour bits are reported.
        return screen ? screen->depth() : 32;
    }
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    // The window scratch grows first, so the box reflects the window's current size.
    d->FollowWindow();
    QRegion area(d->bounds);
    if (d->s.hasClip)
        area = area.intersected(d->s.clip);
    if (area.isEmpty()) {
        *lpRect = CRect();
        return NULLREGION;
    }
    // The box goes back to logical coordinates. For example, bounds (0, 0, 200, 100) with an
    // offset of (10, 0) and no clip give (-10, 0, 190, 100).
    const QRect b = area.boundingRect().translated(-d->Offset());
    *lpRect = CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    return RegionType(area);
}

// The whole state, including objects, origins and clip, is copied. The return value is the new
// depth, so the first save returns 1.
int CDC::SaveDC()
{
    if (d->kind == Impl::None)
        return 0;
    d->saved.push_back(d->s);
    return int(d->saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    const int depth = int(d->saved.size());
    // A negative level counts back from the top. For example, with three saves, -1 restores level
    // 3 and -2 restores level 2. The chosen save and all saves above it are dropped.
    const int level = nSavedDC > 0 ? nSavedDC : depth + nSavedDC + 1;
    if (level < 1 || level > depth)
        return FALSE;
    DCState state = d->saved[size_t(level - 1)];
    d->saved.resize(size_t(level - 1));
    CBitmap* wrapper = state.bitmapObj;
    const GdiRef<BitmapData> bmp = state.bitmap;
    // The current bitmap is kept in the state for now, so that SwitchBitmap sees a change, ends
    // the old painter and moves the selectedIn mark.
    state.bitmap = d->s.bitmap;  // SwitchBitmap below does the change of surface
    d->s = std::move(state);
    d->SwitchBitmap(bmp, wrapper == DefaultBitmapWrapper() ? nullptr : wrapper);
    return TRUE;
}

// This returns the same painter, prepared with clip and origin as for GDI calls. It is null when
// the context has no surface.
QPainter* CDC::GetPainter() { return d->Prepare(); }
