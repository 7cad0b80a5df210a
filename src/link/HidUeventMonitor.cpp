#include "HidUeventMonitor.h"

#include "Messages.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The kernel's multicast group of device notices (the device manager's own is another).
constexpr unsigned kKernelNotices = 1;
constexpr char kHidSubsystem[] = "SUBSYSTEM=hidraw";
}  // namespace

CHidUeventMonitor::~CHidUeventMonitor() { Stop(); }

BOOL CHidUeventMonitor::Start(HWND hWnd, UINT message, WPARAM wParam)
{
    if (IsRunning())
        return FALSE;
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return FALSE;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = kKernelNotices;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return FALSE;
    }
    return StartOn(fd, hWnd, message, wParam);
}

BOOL CHidUeventMonitor::StartOn(int fd, HWND hWnd, UINT message, WPARAM wParam)
{
    if (fd < 0)
        return FALSE;
    const int wake = IsRunning() ? -1 : eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        close(fd);
        return FALSE;
    }
    m_fd = fd;
    m_wakeFd = wake;
    m_hWnd = hWnd;
    m_nMessage = message;
    m_wParam = wParam;
    m_thread = std::thread(&CHidUeventMonitor::Run, this);
    return TRUE;
}

void CHidUeventMonitor::Stop()
{
    if (!IsRunning())
        return;
    const uint64_t one = 1;
    while (write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_thread.join();
    close(m_fd);
    close(m_wakeFd);
    m_fd = m_wakeFd = -1;
}

bool CHidUeventMonitor::IsHidNotice(const char* data, size_t length)
{
    // The first entry is "ACTION@DEVPATH"; the subsystem is one of the entries after it.
    for (size_t at = 0; at < length;) {
        const void* end = std::memchr(data + at, 0, length - at);
        const size_t size = end ? size_t(static_cast<const char*>(end) - (data + at)) : length - at;
        if (size == sizeof kHidSubsystem - 1 && std::memcmp(data + at, kHidSubsystem, size) == 0)
            return true;
        at += size + 1;
    }
    return false;
}

void CHidUeventMonitor::Run()
{
    // Large enough for any one notice; a longer one is cut and still read as what it names.
    char buffer[8192];
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        bool hid = false;
        for (;;) {
            sockaddr_nl from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                       &fromLength);
            if (n < 0 && errno == EINTR)
                continue;
            // Notices were lost (too many at once): a look is owed whatever they named.
            if (n < 0 && errno == ENOBUFS) {
                hid = true;
                continue;
            }
            if (n <= 0)
                break;
            // Only the kernel speaks on this group; anything a process sent is not a device.
            if (fromLength >= sizeof from && from.nl_family == AF_NETLINK && from.nl_pid != 0)
                continue;
            if (IsHidNotice(buffer, size_t(n)))
                hid = true;
        }
        if (hid)
            PostMessage(m_hWnd, m_nMessage, m_wParam, 0);
        // The other end is gone: no notice can come any more.
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN))
            return;
    }
}
