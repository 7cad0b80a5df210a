// The inside of a device context, shared by the CDC*.cpp files.
#pragma once

#include "CDC.h"
#include "GdiData.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

struct DCState {
    GdiRef<PenData> pen;
    GdiRef<BrushData> brush;
    GdiRef<FontData> font;
    GdiRef<BitmapData> bitmap;
    // What SelectObject hands back: the wrappers last selected (stock wrappers at first).
    CPen* penObj = nullptr;
    CBrush* brushObj = nullptr;
    CFont* fontObj = nullptr;
    CBitmap* bitmapObj = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
    int stretch = BLACKONWHITE;
    int mapMode = MM_TEXT;
    CPoint pos;
    CPoint winOrg;
    CPoint vpOrg;
    bool hasClip = false;
    QRegion clip;  // device pixels
};

struct CDC::Impl {
    enum Kind { None, Memory, Attached, Scratch };

    explicit Impl(CDC* owner) : self(owner) {}

    CDC* self;
    Kind kind = None;
    QPainter* painter = nullptr;  // borrowed (Attached) or own.get()
    std::unique_ptr<QPainter> own;
    // A scratch picture is made at its first use, from its size and the picture it starts
    // from: a window's context that is only read from (a control copying the pixels under it)
    // then copies no more than it reads. During a paint the start picture may still be the
    // window's area of the surface being painted (startSurface); it is copied out before
    // anything draws on that surface again and when the paint ends (CopyOutStartPictures).
    QImage scratch;
    bool scratchMade = false;
    QSize scratchSize;
    QImage scratchStart;
    const QImage* startSurface = nullptr;
    QRect startArea;  // the start picture's pixels in startSurface
    // A window's scratch: the picture before the first drawing into it (null until then), the
    // window's client size now, and whether anything has been drawn.
    QImage before;
    std::function<CSize()> windowSize;
    bool drawn = false;
    QRect bounds;          // device area that can be drawn
    QPoint surfaceOrigin;  // where device (0, 0) lies in the surface picture (Attached)
    DCState s;
    std::vector<DCState> saved;

    // Makes the context usable with the default objects.
    void Begin(Kind k);
    void End();
    // Puts the bitmap into a memory context (null: none).
    void SwitchBitmap(const GdiRef<BitmapData>& bmp, CBitmap* wrapper);
    // The scratch picture, white with the start picture over it, made now if it was not.
    void MakeScratch();
    // Copies the start picture out of the surface it is still in (if it is).
    void CopyOutStart();
    // The pixels of a part of a scratch that is not made yet (part inside its size), as the
    // scratch would hold them.
    QImage UnmadePart(const QRect& part) const;
    // A window's scratch grows to the window's present size.
    void FollowWindow();
    // The painter with this context's state applied, or null.
    QPainter* Prepare();
    QPoint Offset() const { return QPoint(s.vpOrg.x - s.winOrg.x, s.vpOrg.y - s.winOrg.y); }
    QFont Font() const;
    QPen Pen() const;
    QBrush Brush() const;
    // The picture the context draws into, and the device rectangle of it that belongs to the
    // context; null when the pixels cannot be read.
    const QImage* Surface(QRect* deviceArea);
    // A copy of the device rectangle (outside the surface: black).
    QImage Grab(const QRect& deviceRect);
    // A 32-bit picture without alpha whose pixels at the device rectangle moved by *pOrigin are
    // the context's, so they can be read without a copy; null when there is none (another
    // format, a rectangle not wholly inside).
    const QImage* ReadInPlace(const QRect& deviceRect, QPoint* pOrigin);
};

// Placeholder that stands for "no bitmap" in a memory context, so selecting back what the
// first SelectObject returned empties the context again.
CBitmap* DefaultBitmapWrapper();

QString QStringOf(const CString& s);
QRect QRectOf(int x1, int y1, int x2, int y2);  // normalised, right and bottom exclusive
