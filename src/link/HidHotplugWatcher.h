// Arrival and removal of HID devices, found by comparing one enumeration with the last.
// The shell polls it when the system says that devices changed (StartNotices), or on a timer
// where the system says nothing, and turns what it reports into the main view's device-change
// handling (arrival: connect when nothing is linked; removal: drop the link when the open
// device left). An arrival reports any HID device: whoever connects checks that it is the
// processor (IsProcessorDevice, CUsbLink::OpenUsbPath).
// User-interface thread.
#pragma once

#include "HidBackend.h"
#include "HidUeventMonitor.h"
#include "Messages.h"

#include <string>
#include <utility>
#include <vector>

// What the shell makes of a change, as a device-change notice (WM_DEVICECHANGE): its event
// type, and the broadcast kind looked at.
constexpr UINT DBT_DEVNODES_CHANGED = 0x0007;  // devices came or went: which, a poll tells
constexpr UINT DBT_DEVICEARRIVAL = 0x8000;
constexpr UINT DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;
struct DeviceInterfaceNotice {
    DWORD dbcc_devicetype;  // DBT_DEVTYP_DEVICEINTERFACE
    CString dbcc_name;      // device path
};

struct HidHotplugChanges {
    std::vector<HidDeviceInfo> arrived;  // in the order of the enumeration
    std::vector<std::string> removed;    // paths, in the order of the last enumeration
    bool Empty() const { return arrived.empty() && removed.empty(); }
    // As device-change notices (event type, notice), the removals first: a device that went and
    // another that came in one poll is a swap, and the one that went is let go first.
    std::vector<std::pair<UINT, DeviceInterfaceNotice>> Notices() const;
};

class CHidHotplugWatcher {
public:
    // Uses the backend installed now.
    CHidHotplugWatcher();
    explicit CHidHotplugWatcher(IHidBackend& backend);

    // The devices that came and went since the last call. The first call only takes stock of
    // what is present (those were there before anyone watched) and reports nothing.
    HidHotplugChanges Poll();
    // Forgets what was seen: the next Poll takes stock again.
    void Reset() { m_bPrimed = false; m_known.clear(); }
    // From now on, whenever a HID device comes or goes, WM_DEVICECHANGE (DBT_DEVNODES_CHANGED, 0)
    // is posted to hWnd, which then polls. FALSE when the system gives no such notices, or the
    // backend's devices are not the system's: the caller polls on a timer.
    BOOL StartNotices(HWND hWnd);
    void StopNotices() { m_notices.Stop(); }

private:
    IHidBackend& m_backend;
    bool m_bPrimed = false;
    std::vector<HidDeviceInfo> m_known;  // the last enumeration
    CHidUeventMonitor m_notices;
};
