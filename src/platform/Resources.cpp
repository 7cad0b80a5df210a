#include "Resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QString>

#include <cstring>

namespace {

// The Qt resource path of the resource, or empty. A resource is looked for under each name
// directly: asking the file system layer whether each name exists cost several times as much,
// for each of the program's hundreds of pictures at its start.
QString ResourcePathOf(UINT nID, const char* lpType)
{
    if (!lpType || !*lpType)
        return {};
    const QString base = QStringLiteral(":/res/%1/%2").arg(QString::fromUtf8(lpType).toLower()).arg(nID);
    for (const char* ext : {".png", ".bmp", ".cur", ".ico", ".bin", ""}) {
        QString path = base + QLatin1String(ext);
        if (QResource(path).isValid())
            return path;
    }
    return {};
}

}  // namespace

std::string FindResourcePath(UINT nID, const char* lpType) { return ResourcePathOf(nID, lpType).toStdString(); }

bool LoadResourceData(UINT nID, const char* lpType, QByteArray& out)
{
    const QString path = ResourcePathOf(nID, lpType);
    if (path.isEmpty())
        return false;
    // Read in place: the bytes of a resource stored as it is lie in the program for its whole
    // run, and a file device would allocate its buffers for every picture of the skin.
    const QResource res(path);
    if (!res.isValid() || res.size() <= 0)
        return false;
    QByteArray bytes = res.compressionAlgorithm() == QResource::NoCompression
                           ? QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), qsizetype(res.size()))
                           : res.uncompressedData();
    if (bytes.isEmpty())
        return false;
    out = std::move(bytes);
    return true;
}

bool LoadResourceData(UINT nID, const char* lpType, std::vector<BYTE>& out)
{
    QByteArray bytes;
    if (!LoadResourceData(nID, lpType, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

void SetImageFormatFor(QImageReader& reader, const void* data, size_t size)
{
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
}

QImage DecodeImage(const void* data, size_t size)
{
    if (!data || size == 0 || size > size_t(INT32_MAX))
        return QImage();
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&buffer);
    SetImageFormatFor(reader, data, size);
    return reader.read();
}
