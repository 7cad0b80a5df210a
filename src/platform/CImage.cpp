#include "CImage.h"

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
    QImage img = DecodeImage(pData, nSize);
    if (img.isNull()) {
        m_status = UnknownImageFormat;
        return FALSE;
    }
    img.setColorSpace(QColorSpace());
    // Converted in place: the decoded pixels are ours alone, and a converted copy is a fresh
    // buffer as large again for each picture.
    img.convertTo(QImage::Format_ARGB32_Premultiplied);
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
    if (!LoadFromMemory(bytes.constData(), size_t(bytes.size())))
        return FALSE;
    shared[key] = *m_pImage;
    m_resourceKey = key;
    return TRUE;
}

void CImage::Destroy()
{
    LeaveResource();
    *m_pImage = QImage();
    m_status = Ok;
}

BOOL CImage::IsNull() const { return m_pImage->isNull(); }
int CImage::GetWidth() const { return m_pImage->width(); }
int CImage::GetHeight() const { return m_pImage->height(); }

DWORD CImage::GetPixelARGB(int x, int y) const
{
    if (!m_pImage->valid(x, y))
        return 0;
    return DWORD(m_pImage->pixelColor(x, y).rgba());
}

void CImage::RotateFlip(int nType)
{
    if (nType < 0 || nType > 7 || m_pImage->isNull())
        return;
    const int quarterTurns = nType % 4;
    if (quarterTurns)
        *m_pImage = m_pImage->transformed(QTransform().rotate(90.0 * quarterTurns));
    if (nType >= 4)
        *m_pImage = m_pImage->mirrored(true, false);
}

const QImage& CImage::GetQImage() const { return *m_pImage; }

BOOL LoadImageFromResource(UINT nID, const char* lpType, CImage*& pImage)
{
    QByteArray bytes;
    if (!LoadResourceData(nID, lpType, bytes))
        return FALSE;
    auto* img = new CImage;
    img->LoadFromMemory(bytes.constData(), size_t(bytes.size()));
    pImage = img;
    return TRUE;
}
