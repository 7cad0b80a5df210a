// Opening a file the user named, for reading. Only a regular file (or a link to one) is opened;
// a folder, a named pipe, a device or a socket is refused at once, so a loader never waits on
// a pipe without a writer or reads a device that never ends. Any thread.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <cstdio>
#include <limits>
#include <vector>

// A descriptor open for reading (close-on-exec), or -1 with errno set: EISDIR for a folder,
// EINVAL for any other file that is not a regular one, or the error of the look or the open.
int OpenRegularFile(const CString& path);
// The same as a stream ("rb"); null with errno set.
std::FILE* OpenRegularFileStream(const CString& path);
// The whole file into bytes (left alone on failure): false when OpenRegularFile refuses it, a
// read fails, or it holds more than nLimit bytes (errno EFBIG; a file that is already larger
// when it is opened is refused before anything of it is read).
bool ReadRegularFile(const CString& path, std::vector<BYTE>& bytes,
                     size_t nLimit = std::numeric_limits<size_t>::max());
