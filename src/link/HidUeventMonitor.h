// When a HID device comes or goes, from the kernel's device notices (a netlink socket): the window
// is told that the devices changed, and only then enumerates them (CHidHotplugWatcher), instead
// of enumerating on a clock while nothing is plugged or pulled. One thread, asleep until a notice
// comes or it is stopped.
//
// Threads: Start and Stop on the user-interface thread; the notice is posted from the monitor's
// own thread.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <thread>

class CHidUeventMonitor {
public:
    CHidUeventMonitor() = default;
    // Stops the thread.
    ~CHidUeventMonitor();
    CHidUeventMonitor(const CHidUeventMonitor&) = delete;
    CHidUeventMonitor& operator=(const CHidUeventMonitor&) = delete;

    // Listens for the kernel's notices: each batch that names a HID device posts message
    // (wParam, 0) to hWnd. FALSE when the system gives no such notices (or it runs already):
    // the caller keeps looking on a clock.
    BOOL Start(HWND hWnd, UINT message, WPARAM wParam);
    // The same, reading the notices from fd, which it takes over (a test's socket pair).
    BOOL StartOn(int fd, HWND hWnd, UINT message, WPARAM wParam);
    // Ends the thread and closes the socket; nothing when not started.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // A notice (the kernel's form: "ACTION@DEVPATH" then KEY=VALUE entries, each ended by a zero
    // byte) about a raw HID device node, the kind the enumeration lists.
    static bool IsHidNotice(const char* data, size_t length);

private:
    void Run();

    std::thread m_thread;
    int m_fd = -1;
    int m_wakeFd = -1;  // written by Stop
    HWND m_hWnd = nullptr;
    UINT m_nMessage = 0;
    WPARAM m_wParam = 0;
};
