#include "Resources.h"

#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QString>

std::string FindResourcePath(UINT nID, const char* lpType)
{
    if (!lpType || !*lpType)
        return {};
    const QString base = QStringLiteral(":/res/%1/%2").arg(QString::fromUtf8(lpType).toLower()).arg(nID);
    for (const char* ext : {".png", ".bmp", ".cur", ".ico", ".bin", ""}) {
        const QString path = base + QLatin1String(ext);
        if (QFile::exists(path))
            return path.toStdString();
    }
    return {};
}

bool LoadResourceData(UINT nID, const char* lpType, QByteArray& out)
{
    const std::string path = FindResourcePath(nID, lpType);
    if (path.empty())
        return false;
    // Read in place: the bytes of a resource stored as it is lie in the program for its whole
    // run, and a file device would allocate its buffers for every picture of the skin.
    const QResource res(QString::fromStdString(path));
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
