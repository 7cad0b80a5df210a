#include "GdiData.h"

#include "CDC.h"
#include "DecodeThreads.h"
#include "FreshPixels.h"
#include "Resources.h"
#include "WinApi.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

QPen MakeQPen(int style, int width, COLORREF c)
{
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen p(QColorOf(c));
    if (width > 1) {
        p.setWidth(width);
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    }
    p.setWidth(0);                // one pixel whatever the transform
    p.setCapStyle(Qt::FlatCap);   // leaves out the last point of a line, as LineTo does
    p.setJoinStyle(Qt::MiterJoin);
    switch (style) {
    case PS_DASH: p.setDashPattern({18, 6}); break;
    case PS_DOT: p.setDashPattern({3, 3}); break;
    case PS_DASHDOT: p.setDashPattern({9, 6, 3, 6}); break;
    case PS_DASHDOTDOT: p.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    default: break;
    }
    return p;
}

int RegionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect RectOf(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized(); }

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    const HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return GdiTable::Delete(h);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!GdiTable::Find(hObject))
        return FALSE;
    if (hObject == m_hObject)
        return TRUE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    GdiData* d = StockData(nIndex);
    if (!d)
        return FALSE;
    DeleteObject();
    m_hObject = d->Handle();
    return TRUE;
}

int CGdiObject::GetObjectType() const
{
    GdiData* d = GdiTable::Find(m_hObject);
    return d ? d->m_type : 0;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    LOGPEN lp{UINT(nPenStyle), CPoint(nWidth, 0), crColor};
    return CreatePenIndirect(&lp);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (!lpLogPen || lpLogPen->lopnStyle > UINT(PS_INSIDEFRAME))
        return FALSE;
    DeleteObject();
    auto* d = new PenData;
    d->log = *lpLogPen;
    d->pen = MakeQPen(int(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
    m_hObject = GdiTable::Add(d);
    return TRUE;
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    PenData* d = PenOf(m_hObject);
    if (!d || !pLogPen)
        return 0;
    *pLogPen = d->log;
    return int(sizeof(LOGPEN));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    DeleteObject();
    auto* d = new BrushData;
    d->log = LOGBRUSH{BS_SOLID, crColor, 0};
    d->brush = QBrush(QColorOf(crColor));
    m_hObject = GdiTable::Add(d);
    return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    const QImage* img = pBitmap ? pBitmap->GetImage() : nullptr;
    if (!img || img->isNull())
        return FALSE;
    DeleteObject();
    auto* d = new BrushData;
    d->log = LOGBRUSH{BS_PATTERN, 0, 0};
    d->brush = QBrush(img->copy());
    m_hObject = GdiTable::Add(d);
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    BrushData* d = BrushOf(m_hObject);
    if (!d || !pLogBrush)
        return 0;
    *pLogBrush = d->log;
    return int(sizeof(LOGBRUSH));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    LOGFONT lf{nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut, nCharSet,
               nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, {}};
    if (lpszFacename)
        snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", lpszFacename);
    return CreateFontIndirect(&lf);
}

const QFont& FontData::Font() const
{
    std::call_once(m_resolved, [this] { m_font = QFontFromLogFont(log); });
    return m_font;
}

QSize FontData::Extent(const QString& text) const
{
    {
        std::lock_guard<std::mutex> hold(m_extentLock);
        if (const auto it = m_widths.find(text); it != m_widths.end())
            return QSize(it->second, m_nHeight);
    }
    const QFontMetrics fm(Font());
    const QSize extent(fm.horizontalAdvance(text), fm.height());
    std::lock_guard<std::mutex> hold(m_extentLock);
    if (m_widths.size() >= 512)
        m_widths.clear();  // the values a field shows as it is dragged need not all stay
    m_widths.emplace(text, extent.width());
    m_nHeight = extent.height();
    return extent;
}

void FontData::SetFont(QFont font)
{
    std::call_once(m_resolved, [this, &font] { m_font = std::move(font); });
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    DeleteObject();
    auto* d = new FontData;
    d->log = *lpLogFont;
    d->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_hObject = GdiTable::Add(d);
    return TRUE;
}

BOOL CFont::CreateNarrowed(const CFont& base, int nPercent)
{
    const FontData* b = FontOf(base.m_hObject);
    if (!b || nPercent < 1 || nPercent > 100)
        return FALSE;
    DeleteObject();
    auto* d = new FontData;
    d->log = b->log;
    QFont font = b->Font();
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;  // 0: the face's own width
    font.setStretch(std::max(1, stretch * nPercent / 100));
    d->SetFont(std::move(font));
    m_hObject = GdiTable::Add(d);
    return TRUE;
}

namespace {

int TextWidth(CFont* font, const CString& text)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(font);
    return dc.GetTextExtent(text).cx;
}

// The narrowings of one font: the narrowed fonts made, by percent, and the percent each text
// and room fit at (100: the font itself).
struct Narrowings {
    QFont base;
    std::map<int, std::unique_ptr<CFont>> byPercent;
    std::map<std::pair<CString, int>, int> fits;
};

// Every font narrowed so far, a handful (fonts narrowed alike are one font).
std::vector<std::unique_ptr<Narrowings>>& TheNarrowings()
{
    static auto* all = new std::vector<std::unique_ptr<Narrowings>>;  // fonts kept for the run
    return *all;
}

}  // namespace

CFont* FitFont(CFont* pBase, const CString& text, int nRoom, int nNarrowestPercent)
{
    const FontData* b = pBase ? FontOf(pBase->GetSafeHandle()) : nullptr;
    if (!b || nRoom <= 0)
        return pBase;
    const QFont& font = b->Font();
    auto& all = TheNarrowings();
    auto it = std::find_if(all.begin(), all.end(), [&font](const auto& n) { return n->base == font; });
    if (it == all.end()) {
        all.push_back(std::make_unique<Narrowings>());
        all.back()->base = font;
        it = all.end() - 1;
    }
    Narrowings& n = **it;
    const auto key = std::make_pair(text, nRoom);
    auto fit = n.fits.find(key);
    if (fit == n.fits.end()) {
        if (n.fits.size() >= 512)
            n.fits.clear();  // the values a field shows as it is dragged need not all stay
        int percent = 100;
        const int full = TextWidth(pBase, text);
        if (full > nRoom) {
            // Start from the proportion and narrow further while rounding still spills over.
            for (int pct = 100 * nRoom / full; pct >= std::max(1, nNarrowestPercent); --pct) {
                std::unique_ptr<CFont>& narrowed = n.byPercent[pct];
                if (!narrowed) {
                    narrowed = std::make_unique<CFont>();
                    if (!narrowed->CreateNarrowed(*pBase, pct)) {
                        narrowed.reset();
                        continue;
                    }
                }
                if (TextWidth(narrowed.get(), text) <= nRoom) {
                    percent = pct;
                    break;
                }
            }
        }
        fit = n.fits.emplace(key, percent).first;
    }
    return fit->second < 100 ? n.byPercent[fit->second].get() : pBase;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*)
{
    LOGFONT lf{};
    lf.lfHeight = -((nPointSize * 96 + 360) / 720);  // tenths of a point at 96 DPI, rounded
    if (lpszFaceName)
        snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", lpszFaceName);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    FontData* d = FontOf(m_hObject);
    if (!d || !pLogFont)
        return 0;
    *pLogFont = d->log;
    return int(sizeof(LOGFONT));
}

namespace {

void UnmapPixels(void* info)
{
    const auto* mapping = static_cast<std::pair<void*, size_t>*>(info);
    munmap(mapping->first, mapping->second);
    delete mapping;
}

// A decoded picture from this size up is a large one.
constexpr qsizetype kLargePicture = qsizetype(1) << 20;

// Whether a decoded picture is a large one, by its size at 32 bits a pixel: a few-colour picture
// held at one byte a pixel is let go with the others (a form's background of the language no
// longer shown).
bool IsLargePicture(const QImage& img)
{
    return qsizetype(img.width()) * img.height() * 4 >= kLargePicture;
}

// A large picture of that size and format (32 bits or one byte a pixel) whose pixels are not
// set yet, in a mapping of its own, so that its memory goes back whole when it is freed; a null
// picture for a small one or when no memory can be had (the decoder makes its own then).
//
// 32-bit pixels are given their memory in 2 MiB pages where the system offers them: touching
// fresh memory 4 KiB at a time cost more than decoding the picture into it (a form's background
// is 3 MiB), and these pictures live as long as their windows. Only the 2 MiB pages the picture
// fills are asked for: its last part takes small pages, or a 3.2 MiB background would hold 4 MiB.
// Every mapping is whole pages long: the thread sanitizer forgets unmapped memory by whole
// pages, and a part page it kept would count as written by the decoding thread once a library
// is mapped there.
QImage NewPicture(const QSize& size, QImage::Format format)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if ((depth != 32 && depth != 8) || size.isEmpty() || qsizetype(size.width()) * size.height() * 4 < kLargePicture)
        return QImage();
    const size_t bytesPerLine = size_t(size.width()) * size_t(depth / 8);
    const size_t bytes = bytesPerLine * size_t(size.height());
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Whole 2 MiB pages for 32 bits, and one more so that they can start on a boundary.
    const size_t huge = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    const size_t length = depth == 32 ? huge + kHugePage : (bytes + page - 1) / page * page;
    void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return QImage();
    auto* start = static_cast<uchar*>(mapped);
    if (depth == 32) {
        start = reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(mapped) + kHugePage - 1) & ~(kHugePage - 1));
        // Hints: ordinary pages where they are refused.
        const size_t whole = bytes / kHugePage * kHugePage;
        if (whole)
            madvise(start, whole, MADV_HUGEPAGE);
        madvise(start + whole, huge - whole, MADV_NOHUGEPAGE);  // where every mapping gets them
    }
    return QImage(start, size.width(), size.height(), qsizetype(bytesPerLine), format, UnmapPixels,
                  new std::pair<void*, size_t>(mapped, length));
}

// The pixels of an encoded picture, 32-bit without alpha; null when they do not decode. A large
// picture stored with a colour table of its own (the skin's backgrounds of a few colours) is kept
// as one byte a pixel and its table: the same pixels in a quarter of the memory. Drawing from it
// converts only the part drawn.
QImage DecodePixels(const QByteArray& encoded)
{
    QByteArray bytes = encoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);  // the bytes are in memory already
    QImageReader reader(&buffer);
    SetImageFormatFor(reader, bytes.constData(), size_t(bytes.size()));
    // Large pictures come out of the decoder as 32-bit pixels or a byte a pixel: they are decoded
    // straight into memory of our own (the decoder fills a picture it is given when size and
    // format match).
    QImage img = NewPicture(reader.size(), reader.imageFormat());
    if (!reader.read(&img))
        return QImage();
    if (IsLargePicture(img) && img.colorCount() > 0 && img.colorCount() <= 256) {
        if (img.format() != QImage::Format_Indexed8)
            img.convertTo(QImage::Format_Indexed8);  // fewer bits a pixel: the same table
        QList<QRgb> table = img.colorTable();
        for (QRgb& c : table)
            c |= 0xFF000000u;  // drawn as the other pictures are: opaque
        img.setColorTable(table);
        return img;
    }
    img.convertTo(QImage::Format_RGB32);  // in place: no second buffer for a picture with alpha
    return img;
}

// Decoded pixels of bitmap resources by id, shared by the bitmaps loaded from them; an entry
// goes with the last bitmap that shares it. User-interface thread.
std::unordered_map<UINT, QImage>& DecodedResources()
{
    static auto* decoded = new std::unordered_map<UINT, QImage>;
    return *decoded;
}

// The bitmaps holding large decoded resource pictures, the ones a change of language lets go.
// User-interface thread.
std::unordered_set<BitmapData*>& LargeResourcePictures()
{
    static auto* large = new std::unordered_set<BitmapData*>;
    return *large;
}

// The decodings of resource pictures under way, by id: bitmaps of one resource loaded before
// it is decoded share one. User-interface thread.
std::unordered_map<UINT, std::weak_ptr<CDecodeJob>>& DecodingResources()
{
    static auto* decoding = new std::unordered_map<UINT, std::weak_ptr<CDecodeJob>>;
    return *decoding;
}

}  // namespace

QImage SharedResourcePixels(UINT nID)
{
    const auto it = DecodedResources().find(nID);
    return it == DecodedResources().end() ? QImage() : it->second;
}

BitmapData::~BitmapData()
{
    if (!m_nResourceId)
        return;
    LargeResourcePictures().erase(this);
    m_image = QImage();
    auto& decoded = DecodedResources();
    const auto it = decoded.find(m_nResourceId);
    if (it != decoded.end() && it->second.isDetached())
        decoded.erase(it);
}

QImage& BitmapData::Image()
{
    if (!m_encoded.isNull()) {
        if (m_ahead) {
            m_image = DecodeThreads::Take(*m_ahead);
            m_ahead.reset();
            DecodingResources().erase(m_nResourceId);
            // Taken by a bitmap of the same resource already: its pixels are shared.
            if (m_image.isNull())
                m_image = SharedResourcePixels(m_nResourceId);
        } else {
            m_image = SharedResourcePixels(m_nResourceId);
        }
        if (m_image.isNull())
            m_image = DecodePixels(m_encoded);
        if (!m_image.isNull() && SharedResourcePixels(m_nResourceId).isNull())
            DecodedResources()[m_nResourceId] = m_image;
        m_encoded = QByteArray();
        if (IsLargePicture(m_image))
            LargeResourcePictures().insert(this);
    }
    return m_image;
}

bool BitmapData::LetPixelsGo()
{
    if (!m_nResourceId || !m_encoded.isNull() || !IsLargePicture(m_image) || selectedIn)
        return false;
    // Drawn into: the pixels are no longer the resource's (a drawing detached them from the
    // shared decoded copy), and only this bitmap holds them.
    auto& decoded = DecodedResources();
    const auto it = decoded.find(m_nResourceId);
    if (it == decoded.end() || it->second.constBits() != m_image.constBits())
        return false;
    QByteArray bytes;
    if (!LoadResourceData(m_nResourceId, RT_BITMAP, bytes))
        return false;
    m_encodedSize = m_image.size();
    m_image = QImage();
    m_encoded = std::move(bytes);
    LargeResourcePictures().erase(this);
    if (it->second.isDetached())
        decoded.erase(it);
    return true;
}

int LetLargeResourcePicturesGo()
{
    // A copy: each bitmap let go leaves the set.
    const std::vector<BitmapData*> large(LargeResourcePictures().begin(), LargeResourcePictures().end());
    int n = 0;
    for (BitmapData* d : large)
        n += d->LetPixelsGo() ? 1 : 0;
    return n;
}

void BitmapData::SetImage(QImage img)
{
    LargeResourcePictures().erase(this);
    m_image = std::move(img);
    m_encoded = QByteArray();
}

void BitmapData::SetResource(UINT nID, QByteArray bytes, QSize size)
{
    m_nResourceId = nID;
    m_image = SharedResourcePixels(nID);
    m_encoded = m_image.isNull() ? std::move(bytes) : QByteArray();
    m_encodedSize = size;
}

namespace {
BOOL AdoptImage(CBitmap& bmp, QImage img)
{
    if (img.isNull())
        return FALSE;
    bmp.DeleteObject();
    auto* d = new BitmapData;
    d->SetImage(std::move(img));
    bmp.m_hObject = GdiTable::Add(d);
    return TRUE;
}
}  // namespace

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    MapPixelsIn(img);
    img.fill(Qt::black);
    return AdoptImage(*this, std::move(img));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT, UINT nBitcount, const void* lpBits)
{
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    if (lpBits && nBitcount == 32) {
        const auto* src = static_cast<const BYTE*>(lpBits);
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(img.scanLine(y), src + size_t(y) * size_t(nWidth) * 4, size_t(nWidth) * 4);
    }
    return AdoptImage(*this, std::move(img));
}

namespace {
int g_nDecodeLoadsAhead = 0;  // the CDecodeLoadsAhead alive
}  // namespace

CDecodeLoadsAhead::CDecodeLoadsAhead() { ++g_nDecodeLoadsAhead; }

CDecodeLoadsAhead::~CDecodeLoadsAhead() { --g_nDecodeLoadsAhead; }

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    QByteArray bytes;
    QSize size = SharedResourcePixels(nIDResource).size();
    if (size.isEmpty()) {
        if (!LoadResourceData(nIDResource, RT_BITMAP, bytes))
            return FALSE;
        // Only the header is read now; the pixels are decoded where they are first used.
        size = EncodedImageSize(bytes);
        if (size.isEmpty())
            return FALSE;
    } else {
        NoteResourceAsked(nIDResource, RT_BITMAP);  // decoded before: asked all the same
    }
    DeleteObject();
    auto* d = new BitmapData;
    d->SetResource(nIDResource, std::move(bytes), size);
    m_hObject = GdiTable::Add(d);
    if (g_nDecodeLoadsAhead > 0)
        d->DecodeAhead();
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    BitmapData* d = BitmapOf(m_hObject);
    if (!d || !pBitMap)
        return 0;
    // 32-bit rows need no padding.
    const QSize size = d->Size();
    *pBitMap = BITMAP{0, size.width(), size.height(), size.width() * 4, 1, 32, nullptr};
    return int(sizeof(BITMAP));
}

CSize CBitmap::GetSize() const
{
    BitmapData* d = BitmapOf(m_hObject);
    return d ? CSize(d->Size().width(), d->Size().height()) : CSize();
}

void BitmapData::DecodeAhead()
{
    if (m_encoded.isNull() || m_ahead || !SharedResourcePixels(m_nResourceId).isNull())
        return;
    auto& decoding = DecodingResources();
    if (m_nResourceId) {
        const auto it = decoding.find(m_nResourceId);
        if (it != decoding.end() && (m_ahead = it->second.lock()))
            return;  // the first bitmap to take it shares the pixels with the others
    }
    // The job works on its own reference to the bytes; the decoder keeps no state between
    // pictures, so pictures decode on any thread. Without the threads the first use decodes.
    // A large picture (a window's background) before the small ones waiting: the window's
    // first paint needs it first.
    const bool large = qsizetype(m_encodedSize.width()) * m_encodedSize.height() * 4 >= kLargePicture;
    m_ahead = DecodeThreads::Queue([bytes = m_encoded] { return DecodePixels(bytes); }, large);
    if (m_ahead && m_nResourceId)
        decoding[m_nResourceId] = m_ahead;
}

void CBitmap::DecodeAhead()
{
    if (BitmapData* d = BitmapOf(m_hObject))
        d->DecodeAhead();
}

QImage* CBitmap::GetImage() const
{
    BitmapData* d = BitmapOf(m_hObject);
    return d ? &d->Image() : nullptr;
}

namespace {
BOOL AdoptRegion(CRgn& rgn, QRegion r)
{
    rgn.DeleteObject();
    auto* d = new RgnData;
    d->region = std::move(r);
    rgn.m_hObject = GdiTable::Add(d);
    return TRUE;
}
}  // namespace

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return AdoptRegion(*this, x2 > x1 && y2 > y1 ? QRegion(RectOf(x1, y1, x2, y2)) : QRegion());
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return lpRect ? CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return AdoptRegion(*this, x2 > x1 && y2 > y1 ? QRegion(RectOf(x1, y1, x2, y2), QRegion::Ellipse) : QRegion());
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    RgnData* a = pRgn1 ? RgnOf(pRgn1->m_hObject) : nullptr;
    RgnData* b = pRgn2 ? RgnOf(pRgn2->m_hObject) : nullptr;
    if (!a || (nCombineMode != RGN_COPY && !b))
        return RGN_ERROR;
    QRegion r;
    switch (nCombineMode) {
    case RGN_AND: r = a->region.intersected(b->region); break;
    case RGN_OR: r = a->region.united(b->region); break;
    case RGN_XOR: r = a->region.xored(b->region); break;
    case RGN_DIFF: r = a->region.subtracted(b->region); break;
    case RGN_COPY: r = a->region; break;
    default: return RGN_ERROR;
    }
    if (RgnData* self = RgnOf(m_hObject))
        self->region = r;
    else
        AdoptRegion(*this, r);
    return RegionType(r);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    if (RgnData* d = RgnOf(m_hObject))
        d->region = x2 > x1 && y2 > y1 ? QRegion(RectOf(x1, y1, x2, y2)) : QRegion();
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    RgnData* d = RgnOf(m_hObject);
    return d && d->region.contains(QPoint(x, y));
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    RgnData* d = RgnOf(m_hObject);
    if (!d || !lpRect)
        return RGN_ERROR;
    const QRect b = d->region.boundingRect();
    *lpRect = d->region.isEmpty() ? CRect() : CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    return RegionType(d->region);
}

int CRgn::OffsetRgn(int x, int y)
{
    RgnData* d = RgnOf(m_hObject);
    if (!d)
        return RGN_ERROR;
    d->region.translate(x, y);
    return RegionType(d->region);
}
