// The reachability check: the same-subnet rule over a table of adapters, and the machine's own
// adapters and ping, tried against 127.0.0.1 only.
#include "Reachability.h"
#include "Sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct SubnetCase {
    const char* adapter;
    const char* mask;
    const char* device;
    BOOL onSubnet;
};

// Pure data for the rule: every address lies in the loopback range, so nothing here could
// reach another host even if it were used to connect.
const char* const kDevice = "127.10.100.254";

const SubnetCase kSubnetCases[] = {
    {"127.10.100.15", "255.255.255.0", kDevice, TRUE},
    {"127.10.5.3", "255.255.0.0", kDevice, TRUE},
    {"127.168.1.4", "255.255.255.0", kDevice, FALSE},
    {"127.10.101.15", "255.255.255.0", kDevice, FALSE},
    // Octets of a partial mask byte are not compared: 255.255.254.0 checks two octets.
    {"127.10.101.15", "255.255.254.0", kDevice, TRUE},
    {"127.11.100.15", "255.255.254.0", kDevice, FALSE},
    // A mask without any 255 octet matches nothing.
    {"127.10.100.15", "0.0.0.0", kDevice, FALSE},
    {"127.10.100.15", "255.255.255.255", kDevice, FALSE},
    {kDevice, "255.255.255.255", kDevice, TRUE},
    // Only the octets under 255 count, wherever they are.
    {"127.1.2.3", "0.0.255.0", "127.9.2.8", TRUE},
    {"127.0.0.1", "255.0.0.0", "127.0.0.1", TRUE},
    {"127.0.0.1", "255.255.0.0", kDevice, FALSE},
    // Texts that are not dotted addresses never match.
    {"127.10.100.15", "255.255.255.0", "", FALSE},
    {"127.10.100.15", "255.255.255.0", "127.10.100", FALSE},
    {"127.10.100.15", "255.255.255.0", "127.10.100.254x", FALSE},
    {"", "255.255.255.0", kDevice, FALSE},
    {"127.10.100.15", "", kDevice, FALSE},
    {"127.10.100.15", "255.255.255.0.0", kDevice, FALSE},
};

}  // namespace

TEST(NetSubnet, SameSubnetRule)
{
    for (const SubnetCase& c : kSubnetCases) {
        SCOPED_TRACE(std::string(c.adapter) + " / " + c.mask + " vs " + c.device);
        EXPECT_EQ(IsSameSubnet(c.adapter, c.mask, c.device), c.onSubnet);
    }
}

TEST(NetSubnet, AnyAdapterOnTheSubnetDecides)
{
    const std::vector<AdapterAddress> adapters = {
        {"127.0.0.1", "255.255.0.0"},
        {"127.168.1.4", "255.255.255.0"},
        {"127.10.100.15", "255.255.255.0"},
    };
    EXPECT_TRUE(FindDeviceAdapter(adapters, kDevice));
    EXPECT_TRUE(FindDeviceAdapter(adapters, "127.168.1.200"));
    EXPECT_FALSE(FindDeviceAdapter(adapters, "127.16.0.1"));
    EXPECT_FALSE(FindDeviceAdapter({}, kDevice));
}

// The machine's own check, asked about the loopback address only.
TEST(NetSystemReachability, LoopbackAdapterCounts)
{
    const std::vector<AdapterAddress> adapters = CSystemReachability::ListAdapters();
    const auto lo = std::find_if(adapters.begin(), adapters.end(), [](const AdapterAddress& a) { return a.ip == "127.0.0.1"; });
    if (lo == adapters.end())
        GTEST_SKIP() << "no loopback adapter is up";
    EXPECT_EQ(lo->mask, "255.0.0.0");
    CSystemReachability reach;
    EXPECT_TRUE(reach.IsDeviceOnSubnet("127.0.0.1"));
}

TEST(NetSystemReachability, PingsTheLoopbackAddress)
{
    bool found = false;
    for (const char* dir : {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"})
        found = found || access(dir, X_OK) == 0;
    if (!found)
        GTEST_SKIP() << "ping (iputils-ping) is not installed";
    CSystemReachability reach;
    CEvent running;
    EXPECT_TRUE(reach.PingDevice("127.0.0.1", running));
    CEvent quitting(TRUE, TRUE);
    EXPECT_FALSE(reach.PingDevice("127.0.0.1", quitting)) << "a quit before the ping starts none";
}

namespace {

// Children of this process (running or not yet reaped) whose command is name, from /proc.
int ChildrenNamed(const std::string& name)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "pid (comm) state ppid ...": the command may hold blanks, so it is read between the
        // first "(" and the last ")".
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == long(getpid()) && line.substr(open + 1, close - open - 1) == name)
            ++count;
    }
    return count;
}

}  // namespace

// The program quits while a child (a ping waiting for its answer) runs: the child is ended and
// reaped at once, not when it would have ended by itself or been given up.
TEST(NetSystemReachability, AQuitEndsAChildAtOnce)
{
    CEvent quit;
    std::string output;
    int status = 0;
    std::thread runner([&] { status = CSystemReachability::RunChild({"sleep", "30"}, quit, 30000, output, 100); });
    // The quit comes once the child runs (a guard only: a child never seen ends the test).
    bool childRuns = false;
    for (int look = 0; look < 60000 / 5 && !(childRuns = ChildrenNamed("sleep") == 1); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto asked = std::chrono::steady_clock::now();
    quit.SetEvent();
    runner.join();
    const auto took = std::chrono::steady_clock::now() - asked;
    ASSERT_TRUE(childRuns) << "the child never ran";
    EXPECT_EQ(status, -1);
    // The child would end by itself after 30 s: a third of that is no load's doing.
    EXPECT_LT(took, std::chrono::seconds(10)) << "the quit waited for the child";
    // Reaped: no "sleep" child of this process is left, running or ended.
    EXPECT_EQ(ChildrenNamed("sleep"), 0);

    // A child that ends by itself gives its status and its output.
    CEvent running;
    output.clear();
    EXPECT_EQ(CSystemReachability::RunChild({"sh", "-c", "echo ttl=64; exit 3"}, running, 30000, output, 100), 3);
    EXPECT_EQ(output, "ttl=64\n");
}

// Anything but a dotted address is refused before a command runs, so an option or a host name
// can never reach the ping's command line.
TEST(NetSystemReachability, RefusesTextsThatAreNotAddresses)
{
    CSystemReachability reach;
    for (const char* text : {"", "localhost", "-f", "127.0.0.1 -c 100", "127.0.0.1;true", "127.0.0"}) {
        SCOPED_TRACE(text);
        CEvent running;
        EXPECT_FALSE(reach.PingDevice(text, running));
    }
}

// Every test program runs with ORVANE_LOOPBACK_ONLY set (TestEnv): the socket and the ping then
// refuse any address outside 127.0.0.0/8. Checked on the pure rule only, never by trying.
TEST(NetSafety, TestsMayContactTheLoopbackRangeOnly)
{
    ASSERT_TRUE(IsLoopbackOnlyMode());
    EXPECT_TRUE(MayContactAddress("127.0.0.1"));
    EXPECT_TRUE(MayContactAddress("127.10.100.254"));
    EXPECT_FALSE(MayContactAddress("192.0.2.1"));  // a documentation address
    EXPECT_FALSE(MayContactAddress("0.0.0.0"));
    EXPECT_FALSE(MayContactAddress("not an address"));
    EXPECT_TRUE(IsLoopbackIpv4("127.255.255.255"));
    EXPECT_FALSE(IsLoopbackIpv4("128.0.0.1"));
}
