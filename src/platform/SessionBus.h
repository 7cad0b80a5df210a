// Whether this process can reach a session bus, decided the way libdbus looks for one, without
// connecting.
#pragma once

// True when a session bus can be found or started: an address in the environment (address
// non-null, whatever it says), the bus's socket in the runtime folder (runtimeDir/bus), or
// libdbus's launcher (dbus-launch) in its own folder (launcherDir) or on the search path (path,
// folders separated by ':'). Null or empty arguments offer nothing.
bool SessionBusReachable(const char* address, const char* runtimeDir, const char* launcherDir, const char* path);

// Before the process's threads: where no session bus can be reached, tells libdbus so
// (DBUS_SESSION_BUS_ADDRESS=disabled:). Without it, libdbus forks this whole process to run a
// launcher that is not there, and the window thread pays the fork's copy-on-write faults while it
// makes the start's windows. Every user of the bus fails at once, as it would have after the fork.
void SayWhenNoSessionBus();
