// Start-up of the program to its first frame on the screen, beside a bare Qt Widgets program that
// shows one frameless window of the same size (bare_window.cpp): no device (the HID list is empty
// here and the network address is a loopback port where nothing listens), the settings in a
// fresh folder.
//
// Every iteration starts both again as children, one after the other and in turn first, so the
// libraries load, the fonts are found and the skin images decoded as at a real start, and both
// see the same load of a shared machine. Neither is pinned to a core: on a shared machine a
// pinned child waits whenever that core is busy, and a real start is not pinned either. A child
// ends, normally, once its first frame has been painted and flushed. The window system is the
// one this program is given (QT_QPA_PLATFORM; offscreen when none is set): under a virtual X
// server
//     xvfb-run -n <D> -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb build/bench/bench_startup
// measures what a person sees. The counters are medians over the iterations:
//   program_ms  fork and exec to the program's first frame (also the reported time)
//   bare_ms     the same for the bare window
//   ratio       program_ms / bare_ms
//   exec_ms     fork and exec to main(): loading the program and Qt
//   qapp_ms     the window layer's set-up and the QApplication (platform plugin, fonts)
//   init_ms     the application object's InitInstance: model defaults, fonts and menus, the
//               document, frames and main view with its skinned controls and pages
//   paint_ms    from there to the first frame on the screen
#include "ProgramChild.h"

#include <QEvent>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Notes the first paint of any widget inside the main frame's window; the frame is on the
// screen when the event loop next runs after it.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!seen && e->type() == QEvent::Paint && IsInMainWindow(o)) {
            seen = true;
            QTimer::singleShot(0, [this] { shownAt = NowMs(); });
        }
        return false;
    }
    bool seen = false;
    double shownAt = 0;
};

int RunChild(int argc, char** argv)
{
    FirstFrame watch;
    return RunProgramChild(argc, argv, &watch, [&watch] { return watch.shownAt != 0; }, [&watch](const ChildStart& s) {
        std::printf("%.3f %.3f %.3f %.3f\n", s.entered, s.qappDone - s.entered, s.initDone - s.qappDone,
                    watch.shownAt - s.initDone);
    });
}

// Starts a child (program with arg) and returns the time from just before the start to its
// first frame: the first number it prints is the time it entered main(), the others the
// phases since. The phases, led by the start's own, go to *phases. Negative when it failed.
double Spawn(const std::string& program, const char* arg, const char* settings, std::vector<double>* phases)
{
    const double spawned = NowMs();
    std::string line;
    if (!SpawnChild(program, arg,
                    {{"ORVANE_DEVICE_ADDRESS", "127.0.0.1:1"},
                     {"ORVANE_LOOPBACK_ONLY", "1"},
                     {"XDG_CONFIG_HOME", settings},
                     {"XDG_RUNTIME_DIR", settings}},
                    &line))
        return -1;
    const std::vector<double> numbers = NumbersOf(line);
    if (numbers.size() < 2)
        return -1;
    double total = numbers[0] - spawned;
    for (size_t i = 1; i < numbers.size(); ++i)
        total += numbers[i];
    if (phases) {
        phases->assign(numbers.begin() + 1, numbers.end());
        phases->insert(phases->begin(), numbers[0] - spawned);
    }
    return total;
}

struct Programs {
    std::string self;
    std::string bare;
};

void BM_StartupToFirstFrame(benchmark::State& state, const Programs* programs)
{
    char settings[] = "/tmp/orvane-bench-XXXXXX";
    if (!mkdtemp(settings)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<double> program, bare;
    std::vector<std::vector<double>> phases(4);
    bool bareFirst = false;
    for (auto _ : state) {
        std::vector<double> ph;
        double b = 0, p = 0;
        // Each in turn goes first, so neither always meets a warmer cache.
        if (bareFirst)
            b = Spawn(programs->bare, nullptr, settings, nullptr);
        p = Spawn(programs->self, "--startup-child", settings, &ph);
        if (!bareFirst)
            b = Spawn(programs->bare, nullptr, settings, nullptr);
        bareFirst = !bareFirst;
        if (p < 0 || b < 0 || ph.size() != 4) {
            state.SkipWithError(p < 0 ? "the program did not show its window" : "the bare window did not show");
            break;
        }
        state.SetIterationTime(p / 1000.0);
        program.push_back(p);
        bare.push_back(b);
        for (size_t i = 0; i < 4; ++i)
            phases[i].push_back(ph[i]);
    }
    if (!program.empty()) {
        const double pm = Median(program), bm = Median(bare);
        state.counters["program_ms"] = pm;
        state.counters["bare_ms"] = bm;
        state.counters["ratio"] = bm > 0 ? pm / bm : 0;
        state.counters["exec_ms"] = Median(phases[0]);
        state.counters["qapp_ms"] = Median(phases[1]);
        state.counters["init_ms"] = Median(phases[2]);
        state.counters["paint_ms"] = Median(phases[3]);
    }
    std::string rm = std::string("rm -rf ") + settings;
    if (std::system(rm.c_str()) != 0)
        state.SkipWithError("temporary folder left behind");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0)
        return RunChild(argc, argv);
    static Programs programs;
    programs.self = argv[0];
    programs.bare = BesideProgram(argv[0], "bench_bare_window");
    return RunTenIterations(argc, argv, "StartupToFirstFrame", BM_StartupToFirstFrame, &programs);
}
