#include "SliderMask.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace {

// What a picture and its mask became, by the pixels they were made from (QImage::cacheKey:
// the same key is the same pixels, unchanged, and a key is never given again) and the key asked
// for: the faders of a page load the same few pictures, dozens of times (the mixer's 120), and
// share what one of them made. An entry no picture shares any more goes at the next new entry.
// User-interface thread.
struct MaskKey {
    qint64 pixels;
    COLORREF clrKey;
    int x, y;
    bool operator<(const MaskKey& o) const
    {
        return std::tie(pixels, clrKey, x, y) < std::tie(o.pixels, o.clrKey, o.x, o.y);
    }
};
struct MaskMade {
    QImage picture;
    QImage mask;
};

std::map<MaskKey, MaskMade>& MadeMasks()
{
    static auto* made = new std::map<MaskKey, MaskMade>;
    return *made;
}

void ForgetUnsharedMasks()
{
    auto& made = MadeMasks();
    for (auto it = made.begin(); it != made.end();)
        it = it->second.picture.isDetached() && it->second.mask.isDetached() ? made.erase(it) : std::next(it);
}

// Makes the mask of pic and blackens pic's key pixels.
BOOL MakeMask(QImage* pic, CBitmap* pMask, COLORREF clrKey, int x, int y);

}  // namespace

BOOL PrepareMask(CBitmap* pBitmap, CBitmap* pMask, COLORREF clrKey, int x, int y)
{
    QImage* pic = pBitmap ? pBitmap->GetImage() : nullptr;
    if (!pic || pic->isNull() || !pMask)
        return FALSE;
    const MaskKey key{pic->cacheKey(), clrKey, x, y};
    auto& made = MadeMasks();
    if (const auto it = made.find(key); it != made.end()) {
        pMask->DeleteObject();
        if (!pMask->CreateBitmap(1, 1, 1, 32, nullptr))
            return FALSE;
        *pMask->GetImage() = it->second.mask;
        *pic = it->second.picture;
        return TRUE;
    }
    if (!MakeMask(pic, pMask, clrKey, x, y))
        return FALSE;
    ForgetUnsharedMasks();
    made[key] = MaskMade{*pic, *pMask->GetImage()};
    return TRUE;
}

namespace {

BOOL MakeMask(QImage* pic, CBitmap* pMask, COLORREF clrKey, int x, int y)
{
    if (clrKey == 0xFF000000) {
        if (x < 0 || y < 0 || x >= pic->width() || y >= pic->height())
            x = y = 0;
        const QRgb p = pic->pixel(x, y);
        clrKey = RGB(qRed(p), qGreen(p), qBlue(p));
    }
    const QRgb key = qRgb(GetRValue(clrKey), GetGValue(clrKey), GetBValue(clrKey)) & 0xFFFFFF;
    const int w = pic->width(), h = pic->height();
    pMask->DeleteObject();
    if (!pMask->CreateBitmap(w, h, 1, 32, nullptr))
        return FALSE;
    QImage& mask = *pMask->GetImage();
    // Row by row where the stored pixels are the colours themselves: the sliders of a page make
    // dozens of masks at the start.
    const bool plain = pic->format() == QImage::Format_RGB32 || pic->format() == QImage::Format_ARGB32;
    bool anyKey = false;
    for (int row = 0; row < h; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(mask.scanLine(row));
        const auto* in = plain ? reinterpret_cast<const QRgb*>(pic->constScanLine(row)) : nullptr;
        for (int col = 0; col < w; ++col) {
            const bool isKey = ((in ? in[col] : pic->pixel(col, row)) & 0xFFFFFF) == key;
            out[col] = isKey ? 0xFFFFFFu : 0u;
            anyKey = anyKey || isKey;
        }
    }
    // The picture's key pixels go black; a picture without any keeps sharing its pixels.
    if (anyKey) {
        for (int row = 0; row < h; ++row) {
            const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(row));
            auto* px = plain ? reinterpret_cast<QRgb*>(pic->scanLine(row)) : nullptr;
            for (int col = 0; col < w; ++col) {
                if (!m[col])
                    continue;
                if (px)
                    px[col] = qRgb(0, 0, 0);
                else
                    pic->setPixel(col, row, qRgb(0, 0, 0));
            }
        }
    }
    return TRUE;
}

}  // namespace

void DrawPicture(CDC* pDC, int x, int y, int nWidth, int nHeight, CBitmap* pBitmap, int xSrc, int ySrc)
{
    if (!pDC || !pBitmap || !pBitmap->GetSafeHandle())
        return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(pBitmap);
    pDC->BitBlt(x, y, nWidth, nHeight, &mem, xSrc, ySrc, SRCCOPY);
    mem.SelectObject(old);
}

void DrawTransparent(CDC* pDC, int x, int y, int nWidth, int nHeight, CBitmap* pBitmap, CBitmap* pMask, int xSrc,
                     int ySrc)
{
    if (!pDC || !pBitmap || !pBitmap->GetSafeHandle())
        return;
    if (!pMask || !pMask->GetSafeHandle()) {
        DrawPicture(pDC, x, y, nWidth, nHeight, pBitmap, xSrc, ySrc);
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(pMask);
    pDC->BitBlt(x, y, nWidth, nHeight, &mem, xSrc, ySrc, SRCAND);
    mem.SelectObject(pBitmap);
    pDC->BitBlt(x, y, nWidth, nHeight, &mem, xSrc, ySrc, SRCPAINT);
    mem.SelectObject(old);
}
