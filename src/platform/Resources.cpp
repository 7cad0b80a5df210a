#include "Resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QString>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Where a resource of the program lies: compiled into the binary, so its bytes stay where they
// are for the whole run.
struct Found {
    QString fileName;  // empty: no such resource
    const uchar* data = nullptr;
    qint64 size = 0;
    bool compressed = false;
};

// Finds the resource of that type and id, looked for under each name directly: asking the file
// system layer whether each name exists cost several times as much, for each of the program's
// hundreds of pictures at its start.
Found Find(UINT nID, const char* lpType)
{
    const QString base = QStringLiteral(":/res/%1/%2").arg(QString::fromUtf8(lpType).toLower()).arg(nID);
    for (const char* ext : {".png", ".bmp", ".cur", ".ico", ".bin", ""}) {
        const QResource res(base + QLatin1String(ext));
        if (res.isValid())
            return {res.fileName(), res.data(), res.size(), res.compressionAlgorithm() != QResource::NoCompression};
    }
    return {};
}

// Where the resource of that type and id lies; each is looked for once: a page asks for the same
// few faces dozens of times, and each look walked the resource tree again (a tenth of the
// start's own work).
Found Lookup(UINT nID, const char* lpType)
{
    static std::mutex mutex;  // guards found; the decoding threads load pictures too
    static auto* found = new std::unordered_map<std::string, Found>;
    const std::string key = std::string(lpType) + ':' + std::to_string(nID);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = found->find(key);
    if (it == found->end())
        it = found->emplace(key, Find(nID, lpType)).first;
    return it->second;
}

// Calls use with the resource of that type and id and returns what it returns; false when there
// is none.
template <class Use>
bool WithResource(UINT nID, const char* lpType, const Use& use)
{
    if (!lpType || !*lpType)
        return false;
    const Found where = Lookup(nID, lpType);
    return !where.fileName.isEmpty() && use(where);
}

ResourceWatcher& Watcher()
{
    static ResourceWatcher watcher;  // user-interface thread
    return watcher;
}

}  // namespace

ResourceWatcher WatchResources(ResourceWatcher watcher) { return std::exchange(Watcher(), std::move(watcher)); }

void NoteResourceAsked(UINT nID, const char* lpType)
{
    if (Watcher())
        Watcher()(nID, lpType);
}

std::string FindResourcePath(UINT nID, const char* lpType)
{
    std::string path;
    WithResource(nID, lpType, [&path](const Found& res) {
        path = res.fileName.toStdString();
        return true;
    });
    return path;
}

bool LoadResourceData(UINT nID, const char* lpType, QByteArray& out)
{
    NoteResourceAsked(nID, lpType);
    // Read in place: the bytes of a resource stored as it is lie in the program for its whole
    // run, and a file device would allocate its buffers for every picture of the skin.
    return WithResource(nID, lpType, [&out](const Found& res) {
        if (res.size <= 0 || !res.data)
            return false;
        QByteArray bytes = !res.compressed ? QByteArray::fromRawData(reinterpret_cast<const char*>(res.data), qsizetype(res.size))
                                           : QResource(res.fileName).uncompressedData();
        if (bytes.isEmpty())
            return false;
        out = std::move(bytes);
        return true;
    });
}

bool LoadResourceData(UINT nID, const char* lpType, std::vector<BYTE>& out)
{
    QByteArray bytes;
    if (!LoadResourceData(nID, lpType, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

namespace {
const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const void* data, size_t size)
{
    return data && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

quint32 BigEndian32(const unsigned char* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
}  // namespace

void SetImageFormatFor(QImageReader& reader, const void* data, size_t size)
{
    if (IsPng(data, size)) {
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

QSize EncodedImageSize(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t n = size_t(bytes.size());
    // A PNG opens with its header chunk: length 13, "IHDR", width and height. Reading it takes
    // none of the decoder's set-up, which cost as much again as finding the resource.
    if (IsPng(p, n)) {
        constexpr size_t kIhdr = sizeof kPngSignature;
        if (n < kIhdr + 16 || BigEndian32(p + kIhdr) != 13 || std::memcmp(p + kIhdr + 4, "IHDR", 4) != 0)
            return QSize();
        const quint32 w = BigEndian32(p + kIhdr + 8), h = BigEndian32(p + kIhdr + 12);
        if (w == 0 || h == 0 || w > quint32(INT32_MAX) || h > quint32(INT32_MAX))
            return QSize();
        return QSize(int(w), int(h));
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}
