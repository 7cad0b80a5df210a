// The objects behind drawing-object handles, with their Qt values. Internal to the window layer
// and to Qt-specific code above it.
//
// A handle is the address of its GdiData. The handle itself holds one reference, dropped by
// DeleteObject; every device context that selects the object holds another. The table of live
// handles lets a stale or foreign handle be refused instead of followed.
#pragma once

#include "GdiObjects.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRegion>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

class CDecodeJob;

struct GdiData {
    explicit GdiData(int objectType);
    virtual ~GdiData();
    GdiData(const GdiData&) = delete;
    GdiData& operator=(const GdiData&) = delete;

    void AddRef() { m_refs.fetch_add(1); }
    void Release()
    {
        if (m_refs.fetch_sub(1) == 1)
            delete this;
    }
    HGDIOBJ Handle() { return reinterpret_cast<HGDIOBJ>(this); }

    const int m_type;  // OBJ_*
    bool m_bStock = false;

private:
    std::atomic<int> m_refs{1};
};

struct PenData : GdiData {
    PenData() : GdiData(OBJ_PEN) {}
    LOGPEN log{};
    QPen pen;  // the outline as Qt draws it (Qt::NoPen for PS_NULL)
};

struct BrushData : GdiData {
    BrushData() : GdiData(OBJ_BRUSH) {}
    LOGBRUSH log{};
    QBrush brush;  // Qt::NoBrush for BS_NULL
};

// The Qt font of a request is worked out when it is first drawn or measured with: finding the
// pixel size for a cell height loads the face at several sizes, and many fonts the program makes
// at its start (those of lists, menus and windows not opened yet) are not used for a while.
struct FontData : GdiData {
    FontData() : GdiData(OBJ_FONT) {}
    LOGFONT log{};
    // The font for log; a narrowed font's is set at its making. Any thread.
    const QFont& Font() const;
    void SetFont(QFont font);
    // The advance and line height of text in Font(), each text measured once: a page measures
    // the same few texts in the same few fonts hundreds of times. Any thread.
    QSize Extent(const QString& text) const;

private:
    mutable std::once_flag m_resolved;
    mutable QFont m_font;
    mutable std::mutex m_extentLock;  // guards the two below
    mutable std::unordered_map<QString, int> m_widths;
    mutable int m_nHeight = -1;
};

// A bitmap loaded from a resource keeps the resource's encoded bytes and decodes them when its
// pixels are first asked for: most skin pictures (the other language's, those of windows not
// opened yet) are never drawn, and decoding them all made most of the program's start-up. The
// bitmaps of one resource share its decoded pixels (a page loads the same slider face dozens
// of times) until one of them is drawn into, which gives it pixels of its own.
struct BitmapData : GdiData {
    BitmapData() : GdiData(OBJ_BITMAP) {}
    ~BitmapData() override;
    // The pixels (32-bit, no alpha), decoded now when they were not yet; null when the bytes do
    // not decode after all.
    QImage& Image();
    // The size, without decoding.
    QSize Size() const { return m_encoded.isNull() ? m_image.size() : m_encodedSize; }
    void SetImage(QImage img);
    // Bitmap resource nID: its pixels when they have been decoded already, else its bytes (an
    // image of that size, read from their header), decoded at the first Image().
    void SetResource(UINT nID, QByteArray bytes, QSize size);
    bool IsDecoded() const { return m_encoded.isNull(); }
    // Hands the decoding to the decoding threads (DecodeThreads.h); Image() takes its result,
    // decoding it itself when no thread has begun it yet, waiting for it when one has. Nothing
    // for pixels decoded already or being decoded, or without the threads.
    void DecodeAhead();
    // A decoding DecodeAhead started that Image() has not taken yet.
    bool IsDecodingAhead() const { return m_ahead != nullptr; }
    // A large resource picture lets its decoded pixels go and holds its resource's bytes again,
    // to be decoded at its next use; false (nothing done) for any other, and for one that was
    // drawn into or is selected into a device context now.
    bool LetPixelsGo();

    CDC* selectedIn = nullptr;  // the memory context drawing into it, if any

private:
    QImage m_image;
    QByteArray m_encoded;  // null once decoded (or for a bitmap that was never encoded)
    QSize m_encodedSize;
    UINT m_nResourceId = 0;  // 0: not from a resource
    // The decoding DecodeAhead handed to the decoding threads, until Image() takes it; a job
    // left untaken when the bitmap goes is dropped (its thread ends it and lets it go).
    std::shared_ptr<CDecodeJob> m_ahead;
};

// The decoded pixels of bitmap resource nID that some bitmap holds, or a null picture.
QImage SharedResourcePixels(UINT nID);

// Lets the pixels of the large pictures decoded from bitmap resources go (1 MiB and more: a
// form's background, whose own pages go back to the system at once); each is decoded again where
// it is next used. A picture drawn into since it was decoded, or selected into a device context
// now, keeps its pixels. The number of pictures let go. User-interface thread.
int LetLargeResourcePicturesGo();

struct RgnData : GdiData {
    RgnData() : GdiData(OBJ_REGION) {}
    QRegion region;
};

// A counted reference to a GdiData of one kind.
template <class T>
class GdiRef {
public:
    GdiRef() = default;
    explicit GdiRef(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    GdiRef(const GdiRef& o) : GdiRef(o.m_p) {}
    GdiRef(GdiRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    GdiRef& operator=(GdiRef o)
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~GdiRef()
    {
        if (m_p)
            m_p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

namespace GdiTable {
// Registers a new object (with its handle reference) and returns its handle.
HGDIOBJ Add(GdiData* pData);
// The live object of the handle, or null.
GdiData* Find(HGDIOBJ h);
// Unregisters the handle and drops its reference; stock objects stay. FALSE when not live.
BOOL Delete(HGDIOBJ h);
// Number of live handles, stock objects not counted (leak checks in tests).
int Count();
}  // namespace GdiTable

template <class T>
T* GdiFind(HGDIOBJ h, int type)
{
    GdiData* d = GdiTable::Find(h);
    return d && d->m_type == type ? static_cast<T*>(d) : nullptr;
}

inline PenData* PenOf(HGDIOBJ h) { return GdiFind<PenData>(h, OBJ_PEN); }
inline BrushData* BrushOf(HGDIOBJ h) { return GdiFind<BrushData>(h, OBJ_BRUSH); }
inline FontData* FontOf(HGDIOBJ h) { return GdiFind<FontData>(h, OBJ_FONT); }
inline BitmapData* BitmapOf(HGDIOBJ h) { return GdiFind<BitmapData>(h, OBJ_BITMAP); }
inline RgnData* RgnOf(HGDIOBJ h) { return GdiFind<RgnData>(h, OBJ_REGION); }

// The stock object (built on first use; needs the QApplication for fonts).
GdiData* StockData(int nIndex);
// The wrapper that stands for a stock object when a device context hands back its default.
CGdiObject* StockWrapper(int nIndex);

// Qt colour of a COLORREF.
inline QColor QColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ColorRefOf(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The Qt font for a font request (face fallbacks and height rules in FontMapping.cpp).
QFont QFontFromLogFont(const LOGFONT& lf);
