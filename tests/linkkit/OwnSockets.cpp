#include "OwnSockets.h"

#include "CNet_Socket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

// Raw system calls throughout: the descriptors are other threads', opened and closed as they
// go, and a look must not take part in the thread checker's model of them (it would take every
// look for a race with their owners, and the listing's own descriptor for one with whoever held
// its number before).
std::vector<int> SocketsConnectedTo(int port)
{
    std::vector<int> found;
    const int dir = int(syscall(SYS_openat, AT_FDCWD, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir < 0)
        return found;
    std::vector<long> fds;
    alignas(8) char buf[4096];
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buf + at);
            at += entry->d_reclen;
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && fd != dir)
                fds.push_back(fd);
        }
    }
    syscall(SYS_close, dir);
    for (const long fd : fds) {
        sockaddr_in peer {};
        socklen_t len = sizeof peer;
        if (syscall(SYS_getpeername, int(fd), &peer, &len) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port)
            found.push_back(int(fd));
    }
    return found;
}

int UnreadBytes(int fd)
{
    int n = 0;
    return syscall(SYS_ioctl, fd, FIONREAD, &n) == 0 ? n : 0;
}

long long PeekArrivalStampNs(int fd)
{
    char byte = 0;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (syscall(SYS_recvmsg, fd, &msg, MSG_PEEK | MSG_DONTWAIT) <= 0)
        return 0;
    return ArrivalStampNs(&msg);  // read as the program reads it
}
