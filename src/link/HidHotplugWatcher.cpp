/*
 * Finds HID arrivals and removals by comparing each enumeration from the backend with the one kept
 * from the last poll, matching entries on path and all three ids. Poll reports nothing on its
 * first call after construction or Reset, then lists what left and what came. Notices turns those
 * lists into device-change notices, removals first. StartNotices asks for system notices only when
 * the backend lists the system's devices.
 */
#include "HidHotplugWatcher.h"

#include <algorithm>

namespace {
// The same device: a path that shows other ids now holds another device (one that restarted
// as something else), which counts as a removal and an arrival.
bool Contains(const std::vector<HidDeviceInfo>& list, const HidDeviceInfo& dev)
{
    return std::any_of(list.begin(), list.end(), [&](const HidDeviceInfo& d) {
        return d.path == dev.path && d.vendorId == dev.vendorId && d.productId == dev.productId &&
               d.version == dev.version;
    });
}
}  // namespace

CHidHotplugWatcher::CHidHotplugWatcher() : CHidHotplugWatcher(HidBackend::Get()) {}

CHidHotplugWatcher::CHidHotplugWatcher(IHidBackend& backend) : m_backend(backend) {}

std::vector<std::pair<UINT, DeviceInterfaceNotice>> HidHotplugChanges::Notices() const
{
    std::vector<std::pair<UINT, DeviceInterfaceNotice>> notices;
    for (const std::string& path : removed)
        notices.push_back({DBT_DEVICEREMOVECOMPLETE, {DBT_DEVTYP_DEVICEINTERFACE, path}});
    for (const HidDeviceInfo& info : arrived)
        notices.push_back({DBT_DEVICEARRIVAL, {DBT_DEVTYP_DEVICEINTERFACE, info.path}});
    return notices;
}

BOOL CHidHotplugWatcher::StartNotices(HWND hWnd)
{
    // A backend of other devices raises no kernel events, so FALSE sends the caller to timer
    // polling.
    if (!m_backend.IsSystemDevices())
        return FALSE;
    return m_notices.Start(hWnd, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
}

HidHotplugChanges CHidHotplugWatcher::Poll()
{
    std::vector<HidDeviceInfo> now = m_backend.Enumerate();
    HidHotplugChanges changes;
    // When unprimed, this enumeration only becomes the baseline. A path whose ids changed shows up
    // in both removed and arrived.
    if (m_bPrimed) {
        for (const HidDeviceInfo& d : m_known)
            if (!Contains(now, d))
                changes.removed.push_back(d.path);
        for (const HidDeviceInfo& d : now)
            if (!Contains(m_known, d))
                changes.arrived.push_back(d);
    }
    m_known = std::move(now);
    m_bPrimed = true;
    return changes;
}
