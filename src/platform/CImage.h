// A decoded picture with alpha (PNG and any format Qt reads), drawn with CDC::DrawImage.
//
// The image owns its pixels: once loaded it keeps no reference to the bytes it came from. A
// resource image is decoded on the decoding threads (DecodeThreads.h) from its load on, and
// taken where its pixels are first needed: a window that loads a few dozen button faces goes on
// making itself while they decode side by side. Its size is known at once.
// User-interface thread.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>

class CDecodeJob;
class QImage;

class CImage {
public:
    // Outcome of the last load.
    enum Status { Ok = 0, InvalidParameter = 2, UnknownImageFormat = 13 };

    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes the bytes (embedded colour profiles are ignored). FALSE, with the status set and
    // no picture, when they are not an image.
    BOOL LoadFromMemory(const void* pData, size_t nSize);
    // The resource of that id and type (see Resources.h). The pixels are shared with the other
    // images loaded from the same resource, until one of them is changed. Bytes whose header is
    // a picture's but which do not decode after all give an image that draws nothing.
    BOOL LoadFromResource(UINT nID, const char* lpType);
    void Destroy();

    BOOL IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    Status GetLastStatus() const { return m_status; }
    // The pixel as 0xAARRGGBB (not premultiplied), 0 outside the picture.
    DWORD GetPixelARGB(int x, int y) const;
    // Turns the picture in place: 0..3 rotate by 0, 90, 180, 270 degrees clockwise; 4..7 the
    // same, then mirror left to right. Other values do nothing.
    void RotateFlip(int nType);
    // For Qt-specific code; a null QImage when empty.
    const QImage& GetQImage() const;

private:
    // Lets go of the shared pixels of the resource it was loaded from, if any.
    void LeaveResource();
    // The pixels, taken from the decoding first when it has not been taken yet.
    QImage& Pixels() const;

    mutable std::unique_ptr<QImage> m_pImage;
    // The resource's decoding under way, until the pixels are first needed; its size meanwhile.
    mutable std::shared_ptr<CDecodeJob> m_ahead;
    int m_nAheadWidth = 0;
    int m_nAheadHeight = 0;
    Status m_status = Ok;
    std::string m_resourceKey;  // the resource whose shared pixels it holds; empty for none
};

// Loads a resource image into a new CImage that the caller owns and deletes. FALSE, with pImage
// left as it was, when the program has no resource of that id and type. Bytes that are there but
// do not decode still give TRUE and an image whose status says so: it draws nothing.
BOOL LoadImageFromResource(UINT nID, const char* lpType, CImage*& pImage);
