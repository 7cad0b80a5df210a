// A virtual X server of the benchmark's own (Xvfb on a display nobody holds, with openbox when
// it is installed, as a person's desktop has a window manager), or the display named by
// ORVANE_BENCH_DISPLAY. The benchmark's children are told it through DISPLAY.
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

class CVirtualDisplay {
public:
    // Starts (or takes) the display; Name() is empty and Error() says why when there is none.
    CVirtualDisplay()
    {
        if (const char* given = std::getenv("ORVANE_BENCH_DISPLAY"); given && *given) {
            m_name = given;
            if (!Answers(Number(m_name))) {
                m_error = "ORVANE_BENCH_DISPLAY=" + m_name + ": no X server answers there";
                m_name.clear();
            }
            return;
        }
        // Displays 300..399: a lock file or a socket means someone else's server.
        for (int n = 300; n < 400 && m_name.empty(); ++n) {
            if (Exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                Exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            const std::string name = ":" + std::to_string(n);
            m_server = Spawn({"Xvfb", name.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, "");
            for (int i = 0; i < 200 && m_server > 0; ++i) {
                if (Answers(n)) {
                    m_name = name;
                    break;
                }
                // Another server took the display first: it exits, and the next one is tried.
                if (waitpid(m_server, nullptr, WNOHANG) == m_server)
                    m_server = -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (m_name.empty())
                Stop(m_server);
        }
        if (m_name.empty()) {
            m_error = "no virtual X server could be started (Xvfb on displays :300..:399)";
            return;
        }
        m_wm = Spawn({"openbox"}, m_name);
        // The window manager has taken the screen once it has set its check window.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_wm > 0 ? 500 : 0));
    }
    ~CVirtualDisplay()
    {
        Stop(m_wm);
        Stop(m_server);
    }
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

    const std::string& Name() const { return m_name; }
    const std::string& Error() const { return m_error; }
    bool HasWindowManager() const { return m_wm > 0; }

private:
    static bool Exists(const std::string& path)
    {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    static int Number(const std::string& name)
    {
        const size_t colon = name.find(':');
        return colon == std::string::npos ? -1 : std::atoi(name.c_str() + colon + 1);
    }
    // Whether an X server accepts a connection on display n's socket.
    static bool Answers(int n)
    {
        if (n < 0)
            return false;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%d", n);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }
    // Starts argv (its output dropped) with DISPLAY set when display is not empty.
    static pid_t Spawn(std::initializer_list<const char*> argv, const std::string& display)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (!display.empty())
                setenv("DISPLAY", display.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const char* args[16] = {};
            size_t i = 0;
            for (const char* a : argv)
                if (i + 1 < sizeof args / sizeof *args)
                    args[i++] = a;
            execvp(args[0], const_cast<char* const*>(args));
            _exit(127);
        }
        // A program that is not installed ends at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid)
            return -1;
        return pid;
    }
    static void Stop(pid_t& pid)
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    std::string m_name;
    std::string m_error;
    pid_t m_server = -1;
    pid_t m_wm = -1;
};
