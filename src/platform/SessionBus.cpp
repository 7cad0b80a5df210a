/*
 * Decides, without connecting, whether a session bus could be found, checking the places libdbus
 * uses in turn: an address in the environment, the runtime folder's bus socket, the launcher in a
 * fixed folder, then each folder of the search path. SayWhenNoSessionBus feeds it this process's
 * environment and, when nothing is found, sets the address to disabled: so later bus users fail at
 * once.
 */
#include "SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Where libdbus runs its launcher from (its build's binary folder).
constexpr const char* kLauncherDir = "/usr/bin";

bool HasLauncher(const std::string& dir)
{
    if (dir.empty())
        return false;
    const std::string file = dir + "/dbus-launch";
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

bool SessionBusReachable(const char* address, const char* runtimeDir, const char* launcherDir, const char* path)
{
    if (address)
        return true;  // the user's word: never overridden
    if (runtimeDir && *runtimeDir) {
        struct stat st {};
        if (::stat((std::string(runtimeDir) + "/bus").c_str(), &st) == 0)
            return true;  // whatever lies there, libdbus tries it
    }
    if (launcherDir && HasLauncher(launcherDir))
        return true;
    const std::string folders = path ? path : "";
    // Walks the path one ':'-separated folder at a time; find's npos is clamped to the size so the
    // last folder ends at the string's end, and from <= size still visits a trailing empty folder,
    // which HasLauncher rejects. Example: "a::b" checks "a", "" and "b".
    for (size_t from = 0; from <= folders.size();) {
        const size_t end = std::min(folders.find(':', from), folders.size());
        if (HasLauncher(folders.substr(from, end - from)))
            return true;
        from = end + 1;
    }
    return false;
}

void SayWhenNoSessionBus()
{
    if (!SessionBusReachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"), kLauncherDir,
                             std::getenv("PATH")))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
