// How long the program's window thread stays silent while it does one thing, as an X client
// sees it from outside: the benchmark pings the program's top-level window every 10 ms
// (WindowPing.h: _NET_WM_PING, answered by Qt's X plugin on the window thread) and an action's
// hold is the longest time any ping sent during it waited for its answer. On a virtual X server
// (VirtualDisplay.h: an Xvfb of its own with openbox, or ORVANE_BENCH_DISPLAY), against the
// emulated processor (build/tools/emulator/orvane-emu on 127.0.0.1, on the port
// ORVANE_BENCH_PORT names, else a free one), the settings in a fresh
// folder. The actions, each in a new program (this benchmark again, as a child) once it is
// linked and has read the device:
//   open:NAME  the first opening in the process of each window a person can open from the
//              main window (ProgramTour.h), from the click on its button (or its menu button)
//              until the window has been on the screen, the loop running, for 200 ms
//   again:NAME the second opening of each of them, after every first opening, as open:NAME
//   chinese    the language switch to Chinese, from the menu's command until the window is idle
//   english    the switch back to English
//   print      the parameter table's print to a PDF file (the table already open)
//   export     the parameter table's Export Excel to a new workbook, from the command until the
//              table is done with it (kExports times in a row, the table opened once)
// The control: a bare Qt window of the main window's size (a process of its own, this benchmark
// again as a child) on the same display, pinged the same way all through each run; its longest
// silence during each action's span is what the machine's load costs a window that does nothing,
// printed beside the program's. Each run also prints, on standard output, one line per action:
// "hold-result <action> <program ms> <control ms>" (bench/hold_compare.sh reads them), and
// "hold-span <action> <begin ms> <end ms>", its span on the monotonic clock.
// Ten runs by default (each a new program and emulator; --benchmark_iterations does not apply:
// ORVANE_BENCH_RUNS=N). The counters are each action's median and longest hold over the runs,
// in ms; the table is printed on standard error. A step that did not happen, or a ping the
// program never answered, ends the benchmark with its reason and exit status 1.
#include "EmulatorProcess.h"
#include "ProgramChild.h"
#include "ProgramTour.h"
#include "VirtualDisplay.h"
#include "WindowPing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How long the window is left idle before an action and after one.
constexpr int kQuietMs = 300;
constexpr int kAfterMs = 200;

void Hold(const std::string& name, double begin, double end)
{
    std::printf("hold %s %.3f %.3f\n", name.c_str(), begin, end);
    std::fflush(stdout);
}

// Runs act() as one action from an idle window: its hold lasts until the window has been idle
// again for kAfterMs.
void Action(const std::string& name, const std::function<std::string()>& act)
{
    tour::Settle(kQuietMs);
    const double begin = NowMs();
    const std::string error = act();
    if (!error.empty())
        tour::ChildFail(name, error);
    tour::Settle(kAfterMs);
    Hold(name, begin, NowMs());
}

// The parameter table's Export Excel, kExports times (so four runs give sixteen), each an
// action of its own.
constexpr int kExports = 4;

void ExportActions()
{
    const std::string path = std::string(std::getenv("ORVANE_BENCH_FOLDER")) + "/table.xlsx";
    const std::string error = tour::InParameterTable([&](CDataViewDlg* dlg) {
        for (int n = 0; n < kExports; ++n)
            Action("export", [&] { return tour::ExportTable(dlg, path); });
        return std::string();
    });
    if (!error.empty())
        tour::ChildFail("export", error);
}

// Each window a second time, as the first openings were timed: what it kept from its first
// opening, and what it makes again.
void SecondOpenings()
{
    for (const tour::Window& w : tour::EveryWindow()) {
        const std::string name = w.name;
        tour::Settle(kQuietMs);
        double end = 0;
        const tour::Opening o = tour::Open(w, [&end](QWidget* shown) {
            tour::Settle(kAfterMs);
            end = NowMs();
            tour::CloseWindow(shown);
        });
        if (!o.ok)
            tour::ChildFail(std::string("again:") + name, o.error);
        Hold(std::string("again:") + name, o.clickedAt, end);
    }
}

int RunChild(int argc, char** argv)
{
    PlatformPreInit();
    QApplication qt(argc, argv);
    PlatformInit();
    if (const std::string error = tour::StartLinked(); !error.empty())
        tour::ChildFail("start", error);
    CMainFrame* frame = theApp.GetMainFrame();
    QWidget* main = frame && frame->GetWidget() ? frame->GetWidget()->window() : nullptr;
    if (!main)
        tour::ChildFail("start", "no main window");
    std::printf("window %llu\n", static_cast<unsigned long long>(main->winId()));
    std::fflush(stdout);
    tour::Settle(1000);  // the pings have begun

    for (const tour::Window& w : tour::EveryWindow()) {
        tour::Settle(kQuietMs);
        // The window stays up while the loop runs on: what it does once shown (its first full
        // paint, work it left for later) belongs to its opening; its close does not.
        double end = 0;
        const tour::Opening o = tour::Open(w, [&end](QWidget* shown) {
            tour::Settle(kAfterMs);
            end = NowMs();
            tour::CloseWindow(shown);
        });
        if (!o.ok)
            tour::ChildFail(std::string("open:") + w.name, o.error);
        Hold(std::string("open:") + w.name, o.clickedAt, end);
    }
    SecondOpenings();
    Action("chinese", [] { return tour::SwitchLanguage(true) ? "" : "the language did not change"; });
    Action("english", [] { return tour::SwitchLanguage(false) ? "" : "the language did not change"; });
    const std::string pdf = std::string(std::getenv("ORVANE_BENCH_FOLDER")) + "/table.pdf";
    const std::string error = tour::InParameterTable([&](CDataViewDlg* dlg) {
        Action("print", [&] { return tour::PrintTable(dlg, pdf); });
        return std::string();
    });
    if (!error.empty())
        tour::ChildFail("print", error);
    ExportActions();
    // The last pings are answered before the benchmark stops pinging.
    tour::Settle(kQuietMs);
    return tour::EndChild();
}

// The control's child: the bare window, until it is ended (SIGTERM).
int RunBareChild(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QWidget window;
    window.resize(1204, 699);
    window.show();
    QTimer::singleShot(0, [&] {
        std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    return qt.exec();
}

// The control beside one run: the bare window started and pinged, ended with the run.
class BareControl {
public:
    BareControl(const std::string& self, const std::string& display)
    {
        int fd = -1;
        m_pid = ForkChild(self, "--bare-child", {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}}, &fd);
        if (m_pid < 0)
            return;
        m_out = fdopen(fd, "r");
        char line[128] = {};
        unsigned long id = 0;
        if (m_out && std::fgets(line, sizeof line, m_out) && std::sscanf(line, "window %lu", &id) == 1)
            m_pinging = m_ping.Start(display, id);
    }
    ~BareControl()
    {
        m_ping.Stop();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
    bool Pinging() const { return m_pinging; }
    // The pings, all in once pinging has stopped.
    const std::vector<CWindowPing::Ping>& Pings()
    {
        m_ping.Stop();
        return m_ping.Pings();
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    CWindowPing m_ping;
    bool m_pinging = false;
};

std::map<std::string, std::vector<double>> g_bare;  // the control's longest silence in each action's span, ms

bool g_failed = false;
std::vector<std::string> g_order;                   // the actions, in the order of the first run
std::map<std::string, std::vector<double>> g_holds;  // each action's hold of every run, ms

void Fail(benchmark::State& state, const std::string& why)
{
    std::fprintf(stderr, "bench_window_hold: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
    g_failed = true;
}

struct Span {
    std::string name;
    double begin;
    double end;
};

// The longest wait of a ping sent during the span (one sent before it counts from the span's
// start); negative when the span was not measured: a ping sent during it was never answered,
// or none was sent within 50 ms of it.
double LongestWait(const std::vector<CWindowPing::Ping>& pings, const Span& w)
{
    double longest = 0;
    bool near = false;
    for (const CWindowPing::Ping& p : pings) {
        if (p.sent > w.end)
            break;
        near = near || p.sent >= w.begin - 50;
        // A ping sent just before the action and answered after its start waited for it too.
        if (p.sent < w.begin) {
            if (p.answered > w.begin)
                longest = std::max(longest, p.answered - w.begin);
            continue;
        }
        if (p.answered == 0)
            return -1;
        longest = std::max(longest, p.answered - p.sent);
    }
    return near ? longest : -1;
}

void BM_WindowHold(benchmark::State& state, const BenchPaths* paths)
{
    CVirtualDisplay display;
    if (display.Name().empty()) {
        Fail(state, display.Error());
        return;
    }
    int run = 0;
    for (auto _ : state) {
        ++run;
        char folder[] = "/tmp/orvane-bench-XXXXXX";
        if (!mkdtemp(folder)) {
            Fail(state, "no temporary folder");
            break;
        }
        Emulator emu(paths->emulator, tour::BenchPort(), false);
        BareControl bare(paths->self, display.Name());
        if (!bare.Pinging()) {
            Fail(state, "run " + std::to_string(run) + ": the bare window of the control did not answer");
            break;
        }
        CWindowPing ping;
        std::vector<Span> windows;
        std::string failure;
        bool done = false;
        const double spawned = NowMs();
        const bool ok =
            emu.Port() > 0 &&
            SpawnChildLines(paths->self, "--hold-child",
                            DesktopChildEnv(display.Name(), emu.Port(), folder),
                            [&](const std::string& line) {
                                std::istringstream in(line);
                                std::string word;
                                in >> word;
                                if (word == "window") {
                                    unsigned long id = 0;
                                    in >> id;
                                    if (!ping.Start(display.Name(), id))
                                        failure = ping.Error();
                                } else if (word == "hold") {
                                    Span w;
                                    in >> w.name >> w.begin >> w.end;
                                    windows.push_back(w);
                                } else if (word == "fail") {
                                    failure = line.substr(5);
                                } else if (word == "done") {
                                    ping.Stop();
                                    done = true;
                                }
                            });
        ping.Stop();
        state.SetIterationTime((NowMs() - spawned) / 1000.0);
        std::system((std::string("rm -rf ") + folder).c_str());
        if (!ok || !done || !failure.empty()) {
            Fail(state, "run " + std::to_string(run) + ": " +
                            (failure.empty() ? "the program ended before the actions were over" : failure));
            break;
        }
        // Progress, for a run by hand.
        std::fprintf(stderr, "  run %d: %zu actions in %.0f s\n", run, windows.size(), (NowMs() - spawned) / 1000);
        for (const Span& w : windows) {
            const double wait = LongestWait(ping.Pings(), w);
            if (wait < 0) {
                size_t answered = 0;
                for (const CWindowPing::Ping& p : ping.Pings())
                    answered += p.answered != 0;
                Fail(state, "run " + std::to_string(run) + ": " + w.name +
                                " was not measured: a ping sent during it was never answered, or none was sent (" +
                                std::to_string(answered) + " of " + std::to_string(ping.Pings().size()) +
                                " pings answered in the run)");
                return;
            }
            if (!g_holds.count(w.name))
                g_order.push_back(w.name);
            g_holds[w.name].push_back(wait);
            g_bare[w.name].push_back(std::max(0.0, LongestWait(bare.Pings(), w)));
            std::printf("hold-result %s %.1f %.1f\n", w.name.c_str(), wait, g_bare[w.name].back());
            // The span on the monotonic clock, to find the action in a profile (perf -k monotonic).
            std::printf("hold-span %s %.3f %.3f\n", w.name.c_str(), w.begin, w.end);
        }
    }
    if (g_failed)
        return;
    for (const auto& [name, holds] : g_holds) {
        state.counters[name + "_median_ms"] = Median(holds);
        state.counters[name + "_max_ms"] = *std::max_element(holds.begin(), holds.end());
    }
}

// Each action's median and longest hold and every run's, in the order of the first run.
void PrintHolds(const char* title, std::map<std::string, std::vector<double>>& table)
{
    std::fprintf(stderr, "\n%s\n", title);
    std::fprintf(stderr, "  %-28s %5s %8s %8s   every run\n", "action", "runs", "median", "max");
    for (const std::string& name : g_order) {
        const std::vector<double>& holds = table[name];
        std::fprintf(stderr, "  %-28s %5zu %8.0f %8.0f  ", name.c_str(), holds.size(), Median(holds),
                     *std::max_element(holds.begin(), holds.end()));
        for (double h : holds)
            std::fprintf(stderr, " %.0f", h);
        std::fprintf(stderr, "\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--hold-child") == 0)
        return RunChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare-child") == 0)
        return RunBareChild(argc, argv);
    static BenchPaths paths;
    paths.self = argv[0];
    paths.emulator = BesideProgram(argv[0], "../tools/emulator/orvane-emu");
    RunIterations(argc, argv, RunsAsked(), "WindowHold", BM_WindowHold, &paths);
    if (!g_order.empty() && !g_failed) {
        PrintHolds("The window thread's longest silence (X ping every 10 ms), ms:", g_holds);
        PrintHolds("The control, a bare window pinged beside the program over the same spans, ms:", g_bare);
    }
    if (g_failed) {
        std::fprintf(stderr, "bench_window_hold: FAILED: an action did not happen or was not measured (see above)\n");
        return 1;
    }
    return 0;
}
