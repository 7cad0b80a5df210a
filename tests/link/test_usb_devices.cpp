// Finding and opening the processor: the identification filter, the in-use list shared by
// running copies of the program, closing, and the hidapi door on a machine without devices.
#include "Globals.h"
#include "HidapiBackend.h"
#include "SettingsStore.h"
#include "UsbTestBench.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Path given to the second emulated processor; when two copies connect, the second copy is
// expected to end up on this one.
const char* const kSecondPath = "/dev/hidraw-orvane-emu1";

// Only checks that a value named by the path exists in the in-use key, so a claim counts here
// whatever holder its data names.
bool IsClaimed(const std::string& path) { return SettingsStore::HasValue(g_pszUsbKey, path); }

// Another running copy of the program: its own engine, chosen path and device list.
struct OtherCopy {
    CKTVCommand command;
    CString path;
    std::vector<std::string> devices;
    // Members are built in declaration order, so command, path and devices exist before the link
    // that is handed them; ConnectUsb is expected to write the chosen path into path.
    CUsbLink link{command, path, devices};
};

// A second emulated processor beside the bench's.
struct SecondProcessor {
    // hid is built from emu, which is declared before it; the path is set before the device is
    // added so that enumeration lists it under kSecondPath.
    explicit SecondProcessor(CUsbTestBench& bench)
    {
        hid.SetPath(kSecondPath);
        bench.backend.AddDevice(hid);
    }
    CDeviceEmulator emu;
    CEmuHidDevice hid{emu};
};

// Used with AddForeignDevice; the callers give ids that differ from the processor's 0483/5750/0200
// in exactly one field.
HidDeviceInfo Foreign(const char* path, WORD vendor, WORD product, WORD version)
{
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = vendor;
    info.productId = product;
    info.version = version;
    return info;
}

TEST(UsbDevices, EnumerationKeepsOnlyTheProcessor)
{
    CUsbTestBench bench;
    // Each foreign device fails on one field only: vendor, product or version.
    bench.backend.AddForeignDevice(Foreign("/dev/hidraw-vendor", 0x046D, 0x5750, 0x0200));
    bench.backend.AddForeignDevice(Foreign("/dev/hidraw-product", 0x0483, 0x5751, 0x0200));
    bench.backend.AddForeignDevice(Foreign("/dev/hidraw-version", 0x0483, 0x5750, 0x0201));

    EXPECT_TRUE(bench.link->EnumHidDevices());
    EXPECT_EQ(g_arrUsbDevices, std::vector<std::string>{bench.hid.GetPath()});
}

TEST(UsbDevices, OnlyAProcessorIsOpenedOnArrival)
{
    struct Case {
        const char* name;
        WORD vendor, product, version;
        BOOL opened;
    };
    // Version 0x0100 is refused as well as 0x0201, so the match is exact in all three ids. A
    // refused open must leave no handle, no claim and an empty chosen path.
    const Case cases[] = {
        {"the processor", 0x0483, 0x5750, 0x0200, TRUE},
        {"another maker", 0x046D, 0x5750, 0x0200, FALSE},
        {"another product", 0x0483, 0x5751, 0x0200, FALSE},
        {"another version", 0x0483, 0x5750, 0x0100, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bench per case, so the open count and claims start empty.
        CUsbTestBench bench;
        bench.hid.SetIds(c.vendor, c.product, c.version);

        EXPECT_EQ(bench.link->OpenUsbPath(bench.hid.GetPath()), c.opened);
        EXPECT_EQ(bench.link->IsDeviceOpen(), c.opened != FALSE);
        EXPECT_EQ(bench.backend.GetOpenCount(), c.opened ? 1 : 0);
        EXPECT_EQ(IsClaimed(bench.hid.GetPath()), c.opened != FALSE);
        EXPECT_EQ(g_strUsbPath, c.opened ? bench.hid.GetPath() : "");
    }
}

TEST(UsbDevices, NoProcessorPresentEmptiesTheInUseList)
{
    CUsbTestBench bench;
    // A leftover claim and a set open flag: with no processor found, both are expected to be
    // cleared along with the whole in-use list.
    SettingsStore::SetString(g_pszUsbKey, "/dev/hidraw-left-behind", "0");
    g_bUsbOpen = 1;
    bench.hid.Unplug();

    EXPECT_FALSE(bench.link->EnumHidDevices());
    EXPECT_TRUE(g_arrUsbDevices.empty());
    EXPECT_TRUE(SettingsStore::ValueNames(g_pszUsbKey).empty());
    EXPECT_EQ(g_bUsbOpen, 0);
    EXPECT_FALSE(bench.link->ConnectUsb());
    EXPECT_TRUE(g_strUsbPath.empty());
    EXPECT_EQ(g_nLinkType, 0);
}

TEST(UsbDevices, CloseReleasesDeviceAndClaim)
{
    CUsbTestBench bench;
    ASSERT_TRUE(bench.link->ConnectUsb());
    const std::string path = g_strUsbPath;
    EXPECT_TRUE(IsClaimed(path));
    // Nonzero bytes planted in both report buffers, so the test can show that closing zeroes them.
    g_byUsbOutReport[5] = 7;
    g_byUsbInReport[9] = 7;

    EXPECT_TRUE(bench.link->CloseUsb());

    EXPECT_FALSE(bench.link->IsDeviceOpen());
    EXPECT_EQ(bench.backend.GetOpenCount(), 0);
    EXPECT_FALSE(IsClaimed(path));
    EXPECT_EQ(g_bUsbOpen, 0);
    EXPECT_EQ(g_nLinkType, 0);
    EXPECT_EQ(g_byUsbOutReport[5], 0);
    EXPECT_EQ(g_byUsbInReport[9], 0);
}

TEST(UsbDevices, ReopenFindsTheSameDeviceAgain)
{
    CUsbTestBench bench;
    ASSERT_TRUE(bench.link->ConnectUsb());
    const std::string path = g_strUsbPath;

    // After a reopen, the same path, one open handle and the claim all remain.
    EXPECT_TRUE(bench.link->ReopenUsb());
    EXPECT_EQ(g_strUsbPath, path);
    EXPECT_EQ(bench.backend.GetOpenCount(), 1);
    EXPECT_TRUE(IsClaimed(path));
}

TEST(UsbInUse, SecondCopyIsKeptOffTheProcessorTheFirstHolds)
{
    CUsbTestBench bench;
    OtherCopy second;
    ASSERT_TRUE(bench.link->ConnectUsb());
    const std::string path = g_strUsbPath;

    // While the first copy holds the path, the second is refused by every entry point and its
    // chosen path stays empty.
    EXPECT_FALSE(second.link.IsUsbPathFree(path));
    EXPECT_FALSE(second.link.ConnectUsb());
    EXPECT_TRUE(second.path.empty());
    EXPECT_FALSE(second.link.OpenUsbPath(path));
    EXPECT_EQ(bench.backend.GetOpenCount(), 1);

    // A copy releasing a path it never held leaves the holder's claim alone.
    second.path = path;
    second.link.UnregisterUsbPath();
    EXPECT_TRUE(IsClaimed(path));
    // Cleared again so the later ConnectUsb is what sets it.
    second.path.clear();

    bench.link->CloseUsb();
    EXPECT_FALSE(IsClaimed(path));
    // Once the holder closes, the same path is free for the other copy.
    EXPECT_TRUE(second.link.ConnectUsb());
    EXPECT_EQ(second.path, path);
}

TEST(UsbInUse, TwoCopiesTakeOneProcessorEach)
{
    CUsbTestBench bench;
    SecondProcessor other(bench);
    OtherCopy second;

    ASSERT_TRUE(bench.link->ConnectUsb());
    // The second copy skips the claimed device and takes the other one, which leaves two claims
    // listed.
    ASSERT_TRUE(second.link.ConnectUsb());
    EXPECT_EQ(g_strUsbPath, bench.hid.GetPath());
    EXPECT_EQ(second.path, kSecondPath);
    EXPECT_EQ(bench.backend.GetOpenCount(), 2);
    EXPECT_EQ(SettingsStore::ValueNames(g_pszUsbKey).size(), 2u);
    second.link.CloseUsb();
    bench.link->CloseUsb();
}

TEST(UsbInUse, ClaimDoesNotOutliveItsHolder)
{
    struct Case {
        const char* name;
        void (*leave)(CUsbLink& link);
    };
    // Both ways a holder can leave without a normal close; destroying the link is expected to
    // remove the claim either way.
    const Case cases[] = {
        {"copy ends without closing", [](CUsbLink&) {}},
        {"chosen path emptied before the release", [](CUsbLink& link) {
             // The chosen path is emptied first, so the release cannot rely on it to find the
             // claim.
             g_strUsbPath.clear();
             link.UnregisterUsbPath();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUsbTestBench bench;
        OtherCopy second;
        ASSERT_TRUE(bench.link->ConnectUsb());
        const std::string path = g_strUsbPath;

        c.leave(*bench.link);
        bench.link.reset();

        EXPECT_FALSE(IsClaimed(path));
        EXPECT_TRUE(second.link.ConnectUsb());
    }
}

// Claims as other copies leave them in the list: one in force keeps the device out, one whose
// holder is gone does not.
TEST(UsbInUse, ClaimOfACopyThatIsGoneDoesNotHoldTheDevice)
{
    std::string token;  // "<pid> <start> <number> <boot id>" of a holder that is gone now
    {
        // The probe claims a path and goes out of scope, so the token read back names a link of
        // this process that no longer exists.
        CUsbInUseList probe;
        probe.Claim("/dev/hidraw-probe");
        token = SettingsStore::GetString(g_pszUsbKey, "/dev/hidraw-probe");
    }
    std::istringstream fields(token);
    std::string pid, start, number, boot;
    // The boot id is reused below, so each case differs from a live claim only in the field under
    // test.
    ASSERT_TRUE(fields >> pid >> start >> number >> boot) << token;

    // A child that exits and is reaped gives a pid whose process has ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // The parent of the test process is a running process other than this one.
    const std::string parent = std::to_string(getppid());

    struct Case {
        const char* name;
        std::string data;
        bool free;
    };
    // Data of "0" names no holder, yet it keeps the device out. A running pid keeps it out too,
    // while an ended pid, another boot id or this copy's own gone link frees it.
    const Case cases[] = {
        {"no holder named", "0", false},
        {"another running copy", parent + " 0 1 " + boot, false},
        {"a copy that has ended", std::to_string(child) + " 12345 1 " + boot, true},
        {"a copy before the machine restarted", parent + " 0 1 another-boot", true},
        {"a link of this copy that is gone", token, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUsbTestBench bench;
        const std::string path = bench.hid.GetPath();
        // The claim data is planted under the bench's own device path before the check.
        SettingsStore::SetString(g_pszUsbKey, path, c.data);

        EXPECT_EQ(bench.link->IsUsbPathFree(path), c.free ? TRUE : FALSE);
        EXPECT_EQ(bench.link->ConnectUsb(), c.free ? TRUE : FALSE);
        // A held path keeps its planted data; a free one is claimed by ConnectUsb and gets new
        // data.
        EXPECT_EQ(SettingsStore::GetString(g_pszUsbKey, path) == c.data, !c.free) << "a free path is claimed anew";
    }
}

TEST(UsbHidapi, MissingDeviceDoesNotOpen)
{
    CHidapiBackend backend;
    // The real hidapi backend returns null for a path with no device; enumeration may list nothing
    // on this machine.
    EXPECT_EQ(backend.Open("/dev/hidraw-orvane-missing"), nullptr);
    for (const HidDeviceInfo& info : backend.Enumerate())
        EXPECT_FALSE(info.path.empty());
}

}  // namespace

// After the apply step of an update the comm worker opens the restarted processor again while
// the window lists the devices on a hot-plug notice. Both change the chosen path and the device
// list; under the one lock a reader never sees the path half way through a reopen.
TEST(UsbDevices, ReopenOnTheWorkerAndListingOnTheWindowShareTheLock)
{
    CUsbTestBench bench;
    ASSERT_TRUE(bench.link->ConnectUsb());
    const std::string path = g_strUsbPath;
    constexpr int kRounds = 100;

    // Reopens run on their own thread while the main thread lists devices, so the two change the
    // chosen path and the list at the same time.
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i)
            bench.link->ReopenUsb();
    });
    int seenOther = 0;
    for (int i = 0; i < kRounds; ++i) {
        bench.link->EnumHidDevices();
        // Taken after EnumHidDevices returns; under the lock, any round that sees another path or
        // list counts toward seenOther.
        CSingleLock lock(g_csComm);
        seenOther += g_strUsbPath != path || g_arrUsbDevices != std::vector<std::string>{path};
    }
    worker.join();
    EXPECT_EQ(seenOther, 0);
    EXPECT_EQ(g_strUsbPath, path);
    EXPECT_TRUE(bench.link->IsDeviceOpen());
    EXPECT_TRUE(IsClaimed(path));
}
