// What the benchmarks that start the program again and again share: the program's run in a
// child process of the benchmark (ChildRun.h), the start of such a child, and medians.
#pragma once

#include "ChildRun.h"
#include "StartWatch.h"
#include "StartupClock.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Starts program (with arg, which may be null) with these variables set (QT_QPA_PLATFORM only
// when the benchmark has none: offscreen); *out is the read end of its standard output. The
// child's id, or -1.
inline pid_t ForkChild(const std::string& program, const char* arg,
                       const std::vector<std::pair<std::string, std::string>>& env, int* out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the benchmark, however it ends
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        execl(program.c_str(), program.c_str(), arg, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    *out = fds[0];
    return pid;
}

// The variables of a child that runs the program on a virtual X server (display) against the
// emulator on 127.0.0.1:port, in English, its settings and files in folder.
inline std::vector<std::pair<std::string, std::string>> DesktopChildEnv(const std::string& display, int port,
                                                                        const std::string& folder)
{
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", "xcb"},
            {"LANG", "C.UTF-8"},
            {"ORVANE_DEVICE_ADDRESS", "127.0.0.1:" + std::to_string(port)},
            {"ORVANE_LOOPBACK_ONLY", "1"},
            {"ORVANE_BENCH_FOLDER", folder},
            {"XDG_CONFIG_HOME", folder},
            {"XDG_RUNTIME_DIR", folder}};
}

// The paths a benchmark that starts the program and the emulator needs.
struct BenchPaths {
    std::string self;      // this benchmark, run again as the child
    std::string emulator;  // build/tools/emulator/orvane-emu
};

// Starts program (with arg, which may be null) with these variables set (QT_QPA_PLATFORM only
// when the benchmark has none: offscreen), and hands each line it prints to onLine as it comes
// (without its newline). watch (may be null) takes its news while the child runs. True when
// the child ended with status 0.
inline bool SpawnChildLines(const std::string& program, const char* arg,
                            const std::vector<std::pair<std::string, std::string>>& env,
                            const std::function<void(const std::string&)>& onLine, IStartWatch* watch = nullptr)
{
    if (watch)
        watch->BeforeStart();
    int fd = -1;
    const pid_t pid = ForkChild(program, arg, env, &fd);
    if (pid < 0)
        return false;
    // Everything the child prints, until it closes its output (it ends).
    std::string text;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {watch ? watch->Fd() : -1, POLLIN, 0}};
        if (poll(fds, watch ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watch && fds[1].revents)
            watch->Take();
        if (fds[0].revents) {
            char chunk[512];
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(chunk, size_t(n));
            for (size_t eol; (eol = text.find('\n')) != std::string::npos;) {
                const std::string line = text.substr(0, eol);
                text.erase(0, eol + 1);
                onLine(line);
            }
        }
    }
    if (!text.empty())
        onLine(text);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (watch)
        watch->Finish();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts program as SpawnChildLines does and reads the first line it prints. False when it
// failed or printed nothing.
inline bool SpawnChild(const std::string& program, const char* arg,
                       const std::vector<std::pair<std::string, std::string>>& env, std::string* line,
                       IStartWatch* watch = nullptr)
{
    line->clear();
    bool first = true;
    const bool ok = SpawnChildLines(
        program, arg, env,
        [&](const std::string& l) {
            if (first)
                *line = l;
            first = false;
        },
        watch);
    return ok && !line->empty();
}

// The numbers of a line, in order.
inline std::vector<double> NumbersOf(const std::string& line)
{
    std::vector<double> numbers;
    for (const char* p = line.c_str();;) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p)
            break;
        numbers.push_back(v);
        p = end;
    }
    return numbers;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The path of a file named relative to the folder of the program argv0.
inline std::string BesideProgram(const char* argv0, const std::string& relative)
{
    const std::string self = argv0;
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + relative;
}

// The iterations of a benchmark whose every iteration starts programs of its own (so
// --benchmark_iterations does not apply): ORVANE_BENCH_RUNS=N, 10 by default.
inline int RunsAsked()
{
    const char* runs = std::getenv("ORVANE_BENCH_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 10;
}

// Runs one benchmark of the given iterations whose times the benchmark sets, in milliseconds.
template <class Fn, class... Args>
int RunIterations(int argc, char** argv, int iterations, const char* name, Fn fn, Args... args)
{
    benchmark::RegisterBenchmark(name, fn, args...)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

