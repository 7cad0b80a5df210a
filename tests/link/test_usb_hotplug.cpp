// Device arrival and removal found by comparing enumerations, and the system's notices that
// say when to compare.
#include "FakeHidBackend.h"
#include "HidHotplugWatcher.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::vector<std::string> Paths(const std::vector<HidDeviceInfo>& list)
{
    std::vector<std::string> out;
    for (const HidDeviceInfo& d : list)
        out.push_back(d.path);
    return out;
}

HidDeviceInfo Keyboard()
{
    HidDeviceInfo info;
    info.path = "/dev/hidraw-keyboard";
    info.vendorId = 0x046D;
    info.productId = 0xC31C;
    info.version = 0x6400;
    return info;
}

TEST(UsbHotplug, ReportsWhatCameAndWentSinceTheLastLook)
{
    CDeviceEmulator emu;
    CEmuHidDevice processor(emu);
    CFakeHidBackend backend;
    backend.AddDevice(processor);
    CHidHotplugWatcher watcher(backend);

    EXPECT_TRUE(watcher.Poll().Empty()) << "devices present at the start are no arrivals";
    EXPECT_TRUE(watcher.Poll().Empty());

    processor.Unplug();
    HidHotplugChanges changes = watcher.Poll();
    EXPECT_TRUE(changes.arrived.empty());
    EXPECT_EQ(changes.removed, std::vector<std::string>{processor.GetPath()});

    processor.Plug();
    backend.AddForeignDevice(Keyboard());
    changes = watcher.Poll();
    EXPECT_TRUE(changes.removed.empty());
    ASSERT_EQ(Paths(changes.arrived), (std::vector<std::string>{processor.GetPath(), Keyboard().path}));
    EXPECT_TRUE(IsProcessorDevice(changes.arrived[0]));
    EXPECT_FALSE(IsProcessorDevice(changes.arrived[1])) << "an arrival reports any HID device";

    // The same path with other ids is another device: it left and one came, as notices the
    // removal first.
    processor.SetIds(0x0483, 0x5750, 0x0100);
    changes = watcher.Poll();
    EXPECT_EQ(changes.removed, std::vector<std::string>{processor.GetPath()});
    ASSERT_EQ(changes.arrived.size(), 1u);
    EXPECT_FALSE(IsProcessorDevice(changes.arrived[0]));
    const auto notices = changes.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].first, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(notices[1].first, DBT_DEVICEARRIVAL);
    for (const auto& n : notices) {
        EXPECT_EQ(n.second.dbcc_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
        EXPECT_EQ(n.second.dbcc_name, processor.GetPath());
    }

    backend.RemoveForeignDevice(Keyboard().path);
    changes = watcher.Poll();
    EXPECT_EQ(changes.removed, std::vector<std::string>{Keyboard().path});
    EXPECT_TRUE(changes.arrived.empty());

    watcher.Reset();
    EXPECT_TRUE(watcher.Poll().Empty()) << "after a reset the watcher takes stock again";

    // The kernel says nothing of devices that are not the system's: whoever watches these
    // keeps enumerating on a clock.
    EXPECT_FALSE(watcher.StartNotices(reinterpret_cast<HWND>(0x4714)));
}

// A notice as the kernel words it: "ACTION@DEVPATH", then KEY=VALUE entries, each ended by a zero.
std::string Notice(const std::string& action, const std::string& devpath, const std::string& subsystem)
{
    std::string n = action + "@" + devpath;
    n += '\0';
    for (const std::string& entry : {"ACTION=" + action, "DEVPATH=" + devpath, "SUBSYSTEM=" + subsystem, std::string("SEQNUM=4711")}) {
        n += entry;
        n += '\0';
    }
    return n;
}

const std::string kHidrawPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:0483:5750.0007/hidraw/hidraw3";

TEST(UsbHotplug, OnlyANoticeOfARawHidNodeCalls)
{
    struct Case {
        const char* what;
        std::string notice;
        bool hid;
    };
    const Case cases[] = {
        {"a raw HID node came", Notice("add", kHidrawPath, "hidraw"), true},
        {"a raw HID node went", Notice("remove", kHidrawPath, "hidraw"), true},
        {"the USB device under it", Notice("add", "/devices/pci0000:00/0000:00:14.0/usb1/1-2", "usb"), false},
        {"the HID bus device", Notice("bind", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:0483:5750.0007", "hid"), false},
        {"hidraw only in the path", Notice("add", kHidrawPath + "/../input/input9", "input"), false},
        {"a longer subsystem name", Notice("add", kHidrawPath, "hidrawx"), false},
        {"the last entry unended", Notice("add", kHidrawPath, "usb") + "SUBSYSTEM=hidraw", true},
        {"empty", std::string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHidUeventMonitor::IsHidNotice(c.notice.data(), c.notice.size()), c.hid) << c.what;
}

// The monitor sleeps until a notice comes, posts one call to look for each batch that names a
// raw HID node, none for other devices, and ends when stopped.
TEST(UsbHotplug, NoticesOfRawHidNodesTellTheWindowToLook)
{
    CRecordingSink sink;
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
    HWND const view = reinterpret_cast<HWND>(0x4714);
    CHidUeventMonitor monitor;
    ASSERT_TRUE(monitor.StartOn(pair[0], view, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED));
    EXPECT_FALSE(monitor.StartOn(-1, view, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED));

    auto tell = [&](const std::string& n) { return ::send(pair[1], n.data(), n.size(), 0) == ssize_t(n.size()); };
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
    // Each look waits for the one before, so every notice sent before it has been read.
    ASSERT_TRUE(tell(Notice("add", usb, "usb")));
    ASSERT_TRUE(tell(Notice("add", kHidrawPath, "hidraw")));
    ASSERT_TRUE(sink.WaitForPosted(WM_DEVICECHANGE, 1));
    ASSERT_TRUE(tell(Notice("remove", kHidrawPath, "hidraw")));
    ASSERT_TRUE(sink.WaitForPosted(WM_DEVICECHANGE, 2));
    ASSERT_TRUE(tell(Notice("remove", usb, "usb")));
    ASSERT_TRUE(tell(Notice("add", usb, "usb")));
    ASSERT_TRUE(tell(Notice("add", kHidrawPath, "hidraw")));
    ASSERT_TRUE(sink.WaitForPosted(WM_DEVICECHANGE, 3));
    monitor.Stop();
    EXPECT_FALSE(monitor.IsRunning());
    close(pair[1]);

    const std::vector<PostedMessage> posted = sink.Posted();
    EXPECT_EQ(posted.size(), 3u) << "a notice of another device posted a call";
    for (const PostedMessage& m : posted) {
        EXPECT_EQ(m.hWnd, view);
        EXPECT_EQ(m.msg, WM_DEVICECHANGE);
        EXPECT_EQ(m.wParam, WPARAM(DBT_DEVNODES_CHANGED));
        EXPECT_EQ(m.lParam, 0);
    }
}

}  // namespace
