// Start of the program to a usable window against the emulated processor: the device emulator
// (build/tools/emulator/orvane-emu --trace) serves 127.0.0.1 on a free port, the program starts
// with its device address there, finds it reachable, connects, reads the device, and the window
// is usable when the transfer popup of that read has gone again.
//
// Every iteration starts a new emulator and a new program (this benchmark again, as a child,
// with the settings in a fresh folder). The emulator's trace lines are timed as they arrive, on
// the same monotonic clock as the child's, so the counters say where the time goes (medians):
//   usable_ms     start of the program to the transfer popup gone (also the reported time)
//   shown_ms      start to the first frame of the main window
//   first_ms      start to the first frame the program sends to the device
//   reads_ms      first frame sent to the answer to the connect's last read (output 10's block)
//   tail_ms       that answer to the popup gone, made of
//   reload_ms     that answer to the end of the transfer (the scene loaded into the window)
//   wait_ms       the end of the transfer to the popup gone: the popup's own timer
//   quiet_ms      the longest time without a frame between the first one and the popup gone
// With ORVANE_CONNECT_TRACE=<file> the timed trace of the last iteration is written there, the
// program's own events (first frame, popup shown, transfer over, popup gone) among the frames.
//
// LinkedIdle: the program linked to the emulator and left alone (it polls the device about 10
// times a second, as it must: a state poll, then the 100 ms idle wait). Once usable it settles
// for a second, then its processor time over five seconds is read per thread (the kernel's run
// time of each); the counters are the medians of the iterations in percent of one core:
//   idle_cpu_pct          all threads together
//   idle_<thread>_pct     each thread by its name (a second thread of one name gets "#2")
#include "CDisplayDlg.h"
#include "Globals.h"
#include "EmulatorProcess.h"
#include "ProgramChild.h"
#include "ShellGlobals.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cctype>
#include <csignal>
#include <dirent.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The child's events: the first paint of the main window, the transfer popup's showing, the end
// of the transfer (seen at the first event after the view cleared its busy flag) and the popup's
// hiding; the window is usable when the popup hides with the device's scene loaded.
class UsableWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (shownAt == 0 && e->type() == QEvent::Paint && IsInMainWindow(o))
            shownAt = NowMs();
        if (popupAt != 0 && overAt == 0 && g_bTransferBusy.load() == 0 && g_bOnline)
            overAt = NowMs();
        QWidget* popup = g_pDisplayDlg ? g_pDisplayDlg->GetWidget() : nullptr;
        if (popup && o == popup) {
            if (e->type() == QEvent::Show && popupAt == 0)
                popupAt = NowMs();
            if (e->type() == QEvent::Hide && popupAt != 0 && g_bOnline)
                usableAt = NowMs();
        }
        return false;
    }
    double shownAt = 0;
    double popupAt = 0;
    double overAt = 0;
    double usableAt = 0;
};

int RunChild(int argc, char** argv)
{
    UsableWatch watch;
    return RunProgramChild(argc, argv, &watch, [&watch] { return watch.usableAt != 0; }, [&watch](const ChildStart& s) {
        std::printf("%.3f %.3f %.3f %.3f %.3f\n", s.entered, watch.shownAt, watch.popupAt, watch.usableAt,
                    watch.overAt != 0 ? watch.overAt : watch.usableAt);
    });
}

// Run time of every thread of this process so far, ms, by a name unique within the process.
std::map<std::string, double> ThreadTimes()
{
    std::map<std::string, double> times;
    std::map<std::string, int> seen;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return times;
    std::vector<int> tids;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
            tids.push_back(std::atoi(e->d_name));
    closedir(dir);
    std::sort(tids.begin(), tids.end());
    for (int tid : tids) {
        const std::string base = "/proc/self/task/" + std::to_string(tid);
        std::string name;
        std::getline(std::ifstream(base + "/comm"), name);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        double ns = 0;
        std::ifstream(base + "/schedstat") >> ns;
        const int n = ++seen[name];
        times[n == 1 ? name : name + "#" + std::to_string(n)] = ns / 1e6;
    }
    return times;
}

// The program until usable, then its idle load: one line, the whole process's percent of a core
// first, then name=percent for each thread. A real event loop runs throughout (no polling loop
// of the benchmark's own), and the watch is removed once the window is usable.
int RunIdleChild(int argc, char** argv)
{
    constexpr int kSettleMs = 1000, kWindowMs = 5000;
    UsableWatch watch;
    PlatformPreInit();
    QApplication qt(argc, argv);
    PlatformInit();
    qt.installEventFilter(&watch);
    if (!theApp.InitInstance())
        return 2;
    QEventLoop loop;
    std::map<std::string, double> before;
    double beforeAt = 0;
    bool measured = false;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (watch.usableAt == 0)
            return;
        check.stop();
        qt.removeEventFilter(&watch);
        QTimer::singleShot(kSettleMs, [&] {
            before = ThreadTimes();
            beforeAt = NowMs();
            QTimer::singleShot(kWindowMs, [&] {
                const std::map<std::string, double> after = ThreadTimes();
                const double span = NowMs() - beforeAt;
                double total = 0;
                std::string each;
                for (const auto& [name, ms] : after) {
                    const auto was = before.find(name);
                    const double used = ms - (was == before.end() ? 0 : was->second);
                    total += used;
                    each += " " + name + "=" + std::to_string(100 * used / span);
                }
                std::printf("%.4f%s\n", 100 * total / span, each.c_str());
                measured = true;
                loop.quit();
            });
        });
    });
    check.start(50);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    std::fflush(stdout);
    theApp.Shutdown();
    PlatformShutdown();
    return measured ? 0 : 3;
}

// Runs the program as a child (arg says what it measures) against the emulator on port, with
// its settings in a fresh folder; the line it printed, or false when it failed.
bool SpawnAgainstEmulator(const std::string& self, const char* arg, int port, std::string* line)
{
    char settings[] = "/tmp/orvane-bench-XXXXXX";
    if (!mkdtemp(settings))
        return false;
    const bool ok = SpawnChild(self, arg,
                               {{"ORVANE_DEVICE_ADDRESS", "127.0.0.1:" + std::to_string(port)},
                                {"ORVANE_LOOPBACK_ONLY", "1"},
                                {"XDG_CONFIG_HOME", settings},
                                {"XDG_RUNTIME_DIR", settings}},
                               line);
    const bool removed = std::system((std::string("rm -rf ") + settings).c_str()) == 0;
    return ok && removed;
}

// The child's five times (entered, first frame, popup shown, popup gone, transfer over), or false
// when it did not get to a usable window.
bool RunProgram(const std::string& self, int port, double times[5])
{
    std::string line;
    if (!SpawnAgainstEmulator(self, "--connect-child", port, &line))
        return false;
    const std::vector<double> numbers = NumbersOf(line);
    if (numbers.size() != 5)
        return false;
    std::copy(numbers.begin(), numbers.end(), times);
    return true;
}

// A frame of the trace: "Sent: 91 91 91 EE ..." or "Recv: ...", as bytes.
bool FrameOf(const std::string& line, bool* sent, std::vector<int>* bytes)
{
    const bool isSent = line.rfind("Sent:", 0) == 0;
    if (!isSent && line.rfind("Recv:", 0) != 0)
        return false;
    *sent = isSent;
    bytes->clear();
    for (size_t i = 5; i + 2 <= line.size();) {
        char* end = nullptr;
        const long v = std::strtol(line.c_str() + i, &end, 16);
        if (end == line.c_str() + i)
            break;
        bytes->push_back(int(v));
        i = size_t(end - line.c_str());
    }
    return true;
}

// The answer to the connect's last read: the data reply ('S') of the live scene's output 10.
bool IsLastReadAnswer(bool sent, const std::vector<int>& b)
{
    return !sent && b.size() > 8 && b[4] == 'S' && b[6] == 0 && b[7] == 4 && b[8] == 9;
}

void WriteTrace(const char* path, const std::vector<TimedLine>& lines, double spawned, const double times[5])
{
    std::vector<TimedLine> all = lines;
    all.push_back({times[1], "-- program: first frame of the main window\n"});
    all.push_back({times[2], "-- program: transfer popup shown\n"});
    all.push_back({times[4], "-- program: transfer over, scene loaded (popup waits for its timer)\n"});
    all.push_back({times[3], "-- program: transfer popup gone, window usable\n"});
    std::stable_sort(all.begin(), all.end(), [](const TimedLine& a, const TimedLine& b) { return a.at < b.at; });
    std::ofstream out(path);
    out << "# ms since the program was started, then the emulator's trace line\n";
    char at[32];
    for (const TimedLine& l : all) {
        if (l.at > times[3] + 50)
            break;
        std::snprintf(at, sizeof at, "%9.1f  ", l.at - spawned);
        out << at << l.text;
    }
}

struct Paths {
    std::string self;
    std::string emulator;
};

void BM_StartToUsable(benchmark::State& state, const Paths* paths)
{
    std::vector<double> usable, shown, first, reads, tail, reload, wait, quiet;
    for (auto _ : state) {
        Emulator emu(paths->emulator);
        double times[5] = {};
        const double spawned = NowMs();
        const bool ok = emu.Port() > 0 && RunProgram(paths->self, emu.Port(), times);
        emu.Stop();
        if (!ok) {
            state.SkipWithError(emu.Port() > 0 ? "the program did not get to a usable window"
                                               : "the emulator did not start");
            break;
        }
        // The frames up to the popup's end: the first one sent, the answer to the last read,
        // and the longest quiet time between two.
        double firstAt = 0, lastReadAt = 0, longest = 0, previous = 0;
        bool sent = false;
        std::vector<int> bytes;
        for (const TimedLine& l : emu.Lines()) {
            if (l.at > times[3] || !FrameOf(l.text, &sent, &bytes))
                continue;
            if (firstAt == 0)
                firstAt = l.at;
            if (previous != 0)
                longest = std::max(longest, l.at - previous);
            previous = l.at;
            if (IsLastReadAnswer(sent, bytes))
                lastReadAt = l.at;
        }
        if (previous != 0)
            longest = std::max(longest, times[3] - previous);
        if (firstAt == 0 || lastReadAt == 0) {
            state.SkipWithError("no connect in the emulator's trace");
            break;
        }
        state.SetIterationTime((times[3] - spawned) / 1000.0);
        usable.push_back(times[3] - spawned);
        shown.push_back(times[1] - spawned);
        first.push_back(firstAt - spawned);
        reads.push_back(lastReadAt - firstAt);
        tail.push_back(times[3] - lastReadAt);
        reload.push_back(times[4] - lastReadAt);
        wait.push_back(times[3] - times[4]);
        quiet.push_back(longest);
        if (const char* path = std::getenv("ORVANE_CONNECT_TRACE"))
            WriteTrace(path, emu.Lines(), spawned, times);
    }
    if (!usable.empty()) {
        state.counters["usable_ms"] = Median(usable);
        state.counters["shown_ms"] = Median(shown);
        state.counters["first_ms"] = Median(first);
        state.counters["reads_ms"] = Median(reads);
        state.counters["tail_ms"] = Median(tail);
        state.counters["reload_ms"] = Median(reload);
        state.counters["wait_ms"] = Median(wait);
        state.counters["quiet_ms"] = Median(quiet);
    }
}

// The medians of the last idle run, for the table printed at the end.
std::map<std::string, double> g_idle;

void BM_LinkedIdle(benchmark::State& state, const Paths* paths)
{
    std::map<std::string, std::vector<double>> shares;
    std::vector<double> totals;
    for (auto _ : state) {
        Emulator emu(paths->emulator);
        std::string line;
        const double spawned = NowMs();
        const bool ok = emu.Port() > 0 && SpawnAgainstEmulator(paths->self, "--idle-child", emu.Port(), &line);
        state.SetIterationTime((NowMs() - spawned) / 1000.0);
        emu.Stop();
        if (!ok) {
            state.SkipWithError("the program did not get to a usable window and an idle measure");
            break;
        }
        // "<total> name=pct name=pct ..."
        size_t at = line.find(' ');
        totals.push_back(std::atof(line.substr(0, at).c_str()));
        while (at != std::string::npos) {
            const size_t next = line.find(' ', at + 1);
            const std::string field = line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            const size_t eq = field.find('=');
            if (eq != std::string::npos)
                shares[field.substr(0, eq)].push_back(std::atof(field.c_str() + eq + 1));
            at = next;
        }
    }
    if (totals.empty())
        return;
    g_idle.clear();
    g_idle["(all threads)"] = Median(totals);
    state.counters["idle_cpu_pct"] = Median(totals);
    for (auto& [name, v] : shares) {
        g_idle[name] = Median(v);
        state.counters["idle_" + name + "_pct"] = Median(v);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--connect-child") == 0)
        return RunChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--idle-child") == 0)
        return RunIdleChild(argc, argv);
    static Paths paths;
    paths.self = argv[0];
    paths.emulator = BesideProgram(argv[0], "../tools/emulator/orvane-emu");
    benchmark::RegisterBenchmark("LinkedIdle", BM_LinkedIdle, &paths)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    RunIterations(argc, argv, 10, "StartToUsable", BM_StartToUsable, &paths);
    if (!g_idle.empty()) {
        std::fprintf(stderr, "\nLinked to the emulator and idle, processor time in %% of one core (medians):\n");
        for (const auto& [name, pct] : g_idle)
            std::fprintf(stderr, "  %-28s %6.2f\n", name.c_str(), pct);
    }
    return 0;
}
