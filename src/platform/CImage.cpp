#include "CImage.h"

#include "DecodeThreads.h"
#include "Resources.h"

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QString>
#include <QTransform>

#include <string>
#include <unordered_map>

CImage::CImage() : m_pImage(std::make_unique<QImage>()) {}

namespace {

// The pixels of the bytes as every image holds them: alpha premultiplied, no colour profile;
// null when they do not decode.
QImage DecodeArgb(const void* pData, size_t nSize)
{
    QImage img = DecodeImage(pData, nSize);
    if (img.isNull())
        return img;
    img.setColorSpace(QColorSpace());
    // Converted in place: the decoded pixels are ours alone, and a converted copy is a fresh
    // buffer as large again for each picture.
    img.convertTo(QImage::Format_ARGB32_Premultiplied);
    return img;
}

// The decodings of resource images under way, by type and id: images of one resource loaded
// before it is decoded share one. User-interface thread.
std::unordered_map<std::string, std::weak_ptr<CDecodeJob>>& DecodingResourceImages()
{
    static auto* decoding = new std::unordered_map<std::string, std::weak_ptr<CDecodeJob>>;
    return *decoding;
}

// Decoded resource pictures by type and id, shared by the images loaded from them (the ten
// output strips of a page load the same button faces); an entry goes with the last image that
// shares it. User-interface thread.
std::unordered_map<std::string, QImage>& SharedResourceImages()
{
    static auto* shared = new std::unordered_map<std::string, QImage>;
    return *shared;
}

std::string ResourceKey(UINT nID, const char* lpType)
{
    return QString::fromUtf8(lpType).toLower().toStdString() + ':' + std::to_string(nID);
}

}  // namespace

CImage::~CImage() { LeaveResource(); }

void CImage::LeaveResource()
{
    m_ahead.reset();
    if (m_resourceKey.empty())
        return;
    auto& shared = SharedResourceImages();
    const auto it = shared.find(m_resourceKey);
    m_resourceKey.clear();
    *m_pImage = QImage();
    if (it != shared.end() && it->second.isDetached())
        shared.erase(it);
}

BOOL CImage::LoadFromMemory(const void* pData, size_t nSize)
{
    Destroy();
    if (!pData || nSize == 0 || nSize > size_t(INT32_MAX)) {
        m_status = InvalidParameter;
        return FALSE;
    }
    // Decoded into pixels of its own: the caller's bytes are only read.
    QImage img = DecodeArgb(pData, nSize);
    if (img.isNull()) {
        m_status = UnknownImageFormat;
        return FALSE;
    }
    *m_pImage = std::move(img);
    m_status = Ok;
    return TRUE;
}

BOOL CImage::LoadFromResource(UINT nID, const char* lpType)
{
    const std::string key = lpType && *lpType ? ResourceKey(nID, lpType) : std::string();
    auto& shared = SharedResourceImages();
    const auto it = key.empty() ? shared.end() : shared.find(key);
    if (it != shared.end()) {
        NoteResourceAsked(nID, lpType);  // decoded before: asked all the same
        Destroy();
        *m_pImage = it->second;
        m_resourceKey = key;
        return TRUE;
    }
    QByteArray bytes;
    if (!LoadResourceData(nID, lpType, bytes)) {
        Destroy();
        m_status = InvalidParameter;
        return FALSE;
    }
    const QSize size = key.empty() ? QSize() : EncodedImageSize(bytes);
    if (!size.isEmpty()) {
        // Decoded on the decoding threads meanwhile, or by the first use when none has begun it.
        auto& decoding = DecodingResourceImages();
        const auto pending = decoding.find(key);
        std::shared_ptr<CDecodeJob> job = pending == decoding.end() ? nullptr : pending->second.lock();
        if (!job) {
            job = DecodeThreads::Queue([bytes] { return DecodeArgb(bytes.constData(), size_t(bytes.size())); });
            if (job)
                decoding[key] = job;
        }
        if (job) {
            Destroy();
            m_ahead = std::move(job);
            m_nAheadWidth = size.width();
            m_nAheadHeight = size.height();
            m_resourceKey = key;
            return TRUE;
        }
    }
    if (!LoadFromMemory(bytes.constData(), size_t(bytes.size())))
        return FALSE;
    shared[key] = *m_pImage;
    m_resourceKey = key;
    return TRUE;
}

QImage& CImage::Pixels() const
{
    if (!m_ahead)
        return *m_pImage;
    QImage img = DecodeThreads::Take(*m_ahead);
    m_ahead.reset();
    DecodingResourceImages().erase(m_resourceKey);
    auto& shared = SharedResourceImages();
    const auto it = shared.find(m_resourceKey);
    if (img.isNull() && it != shared.end())
        img = it->second;  // taken by an image of the same resource: its pixels are shared
    else if (!img.isNull() && it == shared.end())
        shared[m_resourceKey] = img;
    *m_pImage = std::move(img);
    return *m_pImage;
}

void CImage::Destroy()
{
    LeaveResource();
    *m_pImage = QImage();
    m_status = Ok;
}

BOOL CImage::IsNull() const { return m_ahead ? m_nAheadWidth <= 0 : m_pImage->isNull(); }
int CImage::GetWidth() const { return m_ahead ? m_nAheadWidth : m_pImage->width(); }
int CImage::GetHeight() const { return m_ahead ? m_nAheadHeight : m_pImage->height(); }

DWORD CImage::GetPixelARGB(int x, int y) const
{
    const QImage& img = Pixels();
    if (!img.valid(x, y))
        return 0;
    return DWORD(img.pixelColor(x, y).rgba());
}

void CImage::RotateFlip(int nType)
{
    QImage& img = Pixels();
    if (nType < 0 || nType > 7 || img.isNull())
        return;
    const int quarterTurns = nType % 4;
    if (quarterTurns)
        img = img.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (nType >= 4)
        img = img.mirrored(true, false);
}

const QImage& CImage::GetQImage() const { return Pixels(); }

BOOL LoadImageFromResource(UINT nID, const char* lpType, CImage*& pImage)
{
    QByteArray bytes;
    if (!LoadResourceData(nID, lpType, bytes))
        return FALSE;
    auto* img = new CImage;
    // A picture's header: decoded ahead as any resource image; other bytes read at once, so that
    // the image's status says what they are.
    if (EncodedImageSize(bytes).isEmpty() || !img->LoadFromResource(nID, lpType))
        img->LoadFromMemory(bytes.constData(), size_t(bytes.size()));
    pImage = img;
    return TRUE;
}
