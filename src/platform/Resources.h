// The program's resources by numeric id and type, compiled into the binary as Qt resources.
//
// A resource of type T and id N is the file res/<t>/<N>.<ext> of the source tree, where <t> is
// the type name in lower case and <ext> one of png, bmp, cur, ico, bin (tried in that order):
//     bitmap 301   -> res/bitmap/301.png     (RT_BITMAP; any image format Qt reads)
//     PNG 654      -> res/png/654.png        (the program's own "PNG" type)
//     CURSOR 213   -> res/cursor/213.png
// Type names compare without regard to case, as the program names them both "PNG" and "png".
// A missing id is an ordinary outcome: the loaders return false and leave their output alone.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QByteArray;
class QImage;
class QImageReader;
class QSize;

constexpr const char* RT_BITMAP = "BITMAP";
constexpr const char* RT_CURSOR = "CURSOR";
constexpr const char* RT_ICON = "ICON";
constexpr const char* RT_PNG = "PNG";

// Every resource a loader asks for by id, found or not (a picture a cache already holds
// included), is told to the watcher while one is set: the tests record so which pictures the
// windows load. Returns the watcher it replaced. User-interface thread.
using ResourceWatcher = std::function<void(UINT nID, const char* lpType)>;
ResourceWatcher WatchResources(ResourceWatcher watcher);
// Tells the watcher of a resource asked for; the loaders call it (their caches too).
void NoteResourceAsked(UINT nID, const char* lpType);

// The Qt resource path of the resource, or empty when there is none.
std::string FindResourcePath(UINT nID, const char* lpType);
bool LoadResourceData(UINT nID, const char* lpType, std::vector<BYTE>& out);
bool LoadResourceData(UINT nID, const char* lpType, QByteArray& out);

// Readers of encoded picture bytes, which give what Qt gives when it finds the format itself.
// Left to find it, Qt first loads every image plugin it has (and the libraries they need) and
// asks each whether it reads the bytes, although the program's own pictures are all PNG: bytes
// that begin as PNG go straight to Qt's own PNG reader.
void SetImageFormatFor(QImageReader& reader, const void* data, size_t size);
QImage DecodeImage(const void* data, size_t size);
// The size a picture's bytes say it has, without decoding it; empty when they are no picture
// Qt reads.
QSize EncodedImageSize(const QByteArray& bytes);
