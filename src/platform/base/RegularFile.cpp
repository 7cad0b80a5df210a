#include "RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int NotRegular(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

}  // namespace

int OpenRegularFile(const CString& path)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return -1;
    if (!S_ISREG(named.st_mode)) {
        errno = NotRegular(named.st_mode);
        return -1;
    }
    // The name may point elsewhere by the time it is opened: the open must not wait on a pipe
    // or take a terminal, and what was opened is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat opened {};
    const bool looked = ::fstat(fd, &opened) == 0;
    if (!looked || !S_ISREG(opened.st_mode)) {
        const int error = looked ? NotRegular(opened.st_mode) : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads of a regular file never wait; callers get an ordinary blocking descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularFileStream(const CString& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

bool ReadRegularFile(const CString& path, std::vector<BYTE>& bytes, size_t nLimit)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    // Too large already: not one byte of it is read (a huge file would take the memory and the
    // time of the whole read only to be refused).
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_size > 0 && uint64_t(opened.st_size) > uint64_t(nLimit)) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    std::vector<BYTE> read;
    bool ok = true;
    BYTE buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Counted as it grows: the size looked at on opening may have changed since.
        if (size_t(n) > nLimit - read.size()) {
            ok = false;
            errno = EFBIG;
            break;
        }
        read.insert(read.end(), buf, buf + n);
    }
    const int error = errno;
    ::close(fd);
    if (ok)
        bytes.swap(read);
    else
        errno = error;
    return ok;
}
