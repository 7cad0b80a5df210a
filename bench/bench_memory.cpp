// The program's memory through a person's whole tuning session, on a virtual X server
// (VirtualDisplay.h: an Xvfb of its own with openbox, or the display ORVANE_BENCH_DISPLAY names),
// against the emulated processor (build/tools/emulator/orvane-emu on 127.0.0.1). The program
// runs in a child (this benchmark again), its settings in a fresh folder, the emulator on the
// port ORVANE_BENCH_PORT names (else a free one), and goes through:
//   start            started, connected and the device read
//   english_windows  every window a person can open from the main window (ProgramTour.h), each
//                    opened from its button or menu and closed, in English
//   chinese          the switch to Chinese
//   chinese_windows  every window again, in Chinese
//   english          the switch back to English
//   recall_10/20/30  30 preset recalls from the preset dialog, each read back from the device
//   save_all         Save All: the device's six scenes read and written into a file
//   load_all         Load All: that file read and its six scenes written to the device
//   print            the parameter table printed to a PDF file
//   export           the parameter table exported to a workbook
//   outage_1..10     the emulator killed and started again on its port, ten times: each time the
//                    link is lost, comes back by itself and the device is read again
//   stall_1..10      the emulator stopped for 5 s and let go on, ten times: each time the program
//                    notices (the link closes, or is opened again) and reads the device again
// After each step the program settles for a second (its own event loop running) and reads its
// resident memory (/proc/self/smaps_rollup: Rss, and Anonymous, the part the program allocated
// rather than mapped from files); each window of the two tours is also read after 300 ms. Every
// step checks that it happened (the window of its class shown, the recall read back, the file
// written, the link lost and back): a step that did not happen ends the run with its reason on
// standard error and the benchmark exits 1, with no figure for it.
// Counters (MB, 10^6 bytes): each step's resident, *_anon its anonymous part; recall_kb,
// outage_kb and stall_kb the growth per recall (10th to 30th) and per outage of each kind (1st
// to 10th), in kB. One run by default (about five minutes); --benchmark_repetitions=N for more.
// With ORVANE_BENCH_SMAPS=DIR each step's /proc/self/smaps is also copied to DIR/STEP.smaps, to
// find which mappings a step left grown.
// The table of every step (medians, and each run's) is printed on standard error, the steps also
// as they come.
#include "EmulatorProcess.h"
#include "ProgramChild.h"
#include "ProgramTour.h"
#include "VirtualDisplay.h"

#include <signal.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSettleMs = 1000;
constexpr int kWindowSettleMs = 300;
constexpr int kRecalls = 30;
constexpr int kOutages = 10;
constexpr int kStallMs = 5000;

// In the child: one line per step ("step NAME RSS ANON"); a step that did not happen is told
// with tour::ChildFail.
class Steps {
public:
    void Measure(const std::string& name, int settleMs = kSettleMs)
    {
        tour::Settle(settleMs);
        double rss, anon;
        tour::Resident(&rss, &anon);
        if (const char* dir = std::getenv("ORVANE_BENCH_SMAPS"); dir && *dir) {
            std::ifstream in("/proc/self/smaps", std::ios::binary);
            std::ofstream out(std::string(dir) + "/" + name + ".smaps", std::ios::binary);
            out << in.rdbuf();
        }
        std::printf("step %s %.3f %.3f\n", name.c_str(), rss, anon);
        std::fflush(stdout);
    }
    // Asks the benchmark to do something to the emulator ("kill", "start").
    static void Ask(const char* what)
    {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }
};

void Tour(Steps& steps, const char* lang)
{
    for (const tour::Window& w : tour::EveryWindow()) {
        const tour::Opening o = tour::Open(w);
        if (!o.ok)
            tour::ChildFail(std::string(lang) + " " + w.name, o.error);
        steps.Measure(std::string(lang) + ":" + w.name, kWindowSettleMs);
    }
}

int RunChild(int argc, char** argv)
{
    const char* folder = std::getenv("ORVANE_BENCH_FOLDER");
    if (!folder)
        return 2;
    PlatformPreInit();
    QApplication qt(argc, argv);
    PlatformInit();
    if (const std::string error = tour::StartLinked(); !error.empty())
        tour::ChildFail("start", error);
    Steps steps;
    steps.Measure("start");

    Tour(steps, "en");
    steps.Measure("english_windows");
    if (!tour::SwitchLanguage(true))
        tour::ChildFail("chinese", "the language did not change");
    steps.Measure("chinese");
    Tour(steps, "cn");
    steps.Measure("chinese_windows");
    if (!tour::SwitchLanguage(false))
        tour::ChildFail("english", "the language did not change");
    steps.Measure("english");

    const std::string recallError = tour::RecallPresets(kRecalls, [&](int n) {
        if (n % 10 == 0)
            steps.Measure("recall_" + std::to_string(n));
    });
    if (!recallError.empty())
        tour::ChildFail("recalls", recallError);

    const std::string scenes = std::string(folder) + "/scenes.ekda";
    if (const std::string saveError = tour::SaveAllScenes(scenes); !saveError.empty())
        tour::ChildFail("save_all", saveError);
    steps.Measure("save_all");
    if (const std::string loadError = tour::LoadAllScenes(scenes); !loadError.empty())
        tour::ChildFail("load_all", loadError);
    steps.Measure("load_all");

    const std::string pdf = std::string(folder) + "/table.pdf";
    const std::string xlsx = std::string(folder) + "/table.xlsx";
    std::string error = tour::InParameterTable([&](CDataViewDlg* dlg) { return tour::PrintTable(dlg, pdf); });
    if (!error.empty())
        tour::ChildFail("print", error);
    steps.Measure("print");
    error = tour::InParameterTable([&](CDataViewDlg* dlg) { return tour::ExportTable(dlg, xlsx); });
    if (!error.empty())
        tour::ChildFail("export", error);
    steps.Measure("export");

    for (int n = 1; n <= kOutages; ++n) {
        const std::string name = "outage_" + std::to_string(n);
        Steps::Ask("kill");
        if (!tour::WaitFor([] { return !tour::View()->IsLinked(); }, 30000))
            tour::ChildFail(name, "the program did not see the device go within 30 s");
        Steps::Ask("start");
        if (!tour::WaitFor(tour::LinkedAndRead, 60000))
            tour::ChildFail(name, "the device was not linked and read again within 60 s (" + tour::LinkState() + ")");
        steps.Measure(name);
    }
    for (int n = 1; n <= kOutages; ++n) {
        const std::string name = "stall_" + std::to_string(n);
        // The program notices a device that stopped answering: the link closes, or it is opened
        // again and the device read again.
        bool noticed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            CKRV330View* view = tour::View();
            noticed = noticed || !view->IsLinked() || !g_bOnline || view->IsDeviceReadRunning();
        });
        watch.start(5);
        Steps::Ask("stop");
        tour::Settle(kStallMs);
        Steps::Ask("cont");
        const bool back = tour::WaitFor([&] { return noticed && tour::LinkedAndRead(); }, 60000);
        watch.stop();
        if (!noticed)
            tour::ChildFail(name, "the program did not notice a device that stalled for 5 s");
        if (!back)
            tour::ChildFail(name, "the device was not linked and read again within 60 s (" + tour::LinkState() + ")");
        steps.Measure(name);
    }
    return tour::EndChild();
}

struct Figure {
    std::string name;
    double rss = 0;
    double anon = 0;
};

bool g_failed = false;
std::vector<std::vector<Figure>> g_runs;

void Fail(benchmark::State& state, const std::string& why)
{
    std::fprintf(stderr, "bench_memory: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
    g_failed = true;
}

double Of(const std::vector<Figure>& run, const std::string& name, bool anon = false)
{
    for (const Figure& f : run)
        if (f.name == name)
            return anon ? f.anon : f.rss;
    return 0;
}

void BM_TuningSessionMemory(benchmark::State& state, const BenchPaths* paths)
{
    CVirtualDisplay display;
    if (display.Name().empty()) {
        Fail(state, display.Error());
        return;
    }
    for (auto _ : state) {
        char folder[] = "/tmp/orvane-bench-XXXXXX";
        if (!mkdtemp(folder)) {
            Fail(state, "no temporary folder");
            break;
        }
        auto emu = std::make_unique<Emulator>(paths->emulator, tour::BenchPort(), false);
        const int port = emu->Port();
        std::vector<Figure> run;
        std::string failure;
        bool done = false;
        // Each restarted emulator must have been read by the program (its trace: a line per
        // request and answer), so an outage whose relink did not really happen is no figure.
        int restarts = 0;
        auto checkRead = [&] {
            if (restarts == 0 || !emu)
                return;
            emu->Stop();
            if (emu->Lines().size() < 20 && failure.empty())
                failure = "outage_" + std::to_string(restarts) + ": the restarted device was not read (" +
                          std::to_string(emu->Lines().size()) + " lines of its trace)";
        };
        const double spawned = NowMs();
        const bool ok =
            port > 0 &&
            SpawnChildLines(paths->self, "--session-child",
                            DesktopChildEnv(display.Name(), port, folder),
                            [&](const std::string& line) {
                                std::istringstream in(line);
                                std::string word;
                                in >> word;
                                if (word == "step") {
                                    Figure f;
                                    in >> f.name >> f.rss >> f.anon;
                                    run.push_back(f);
                                    // Progress, for a run by hand.
                                    std::fprintf(stderr, "  %-32s %6.1f MB  %5.0f s\n", f.name.c_str(), f.rss,
                                                 (NowMs() - spawned) / 1000);
                                } else if (word == "kill") {
                                    checkRead();
                                    emu.reset();
                                } else if (word == "stop") {
                                    emu->Signal(SIGSTOP);
                                } else if (word == "cont") {
                                    emu->Signal(SIGCONT);
                                } else if (word == "start") {
                                    emu = std::make_unique<Emulator>(paths->emulator, port, true);
                                    ++restarts;
                                } else if (word == "fail") {
                                    failure = line.substr(5);
                                } else if (word == "done") {
                                    checkRead();
                                    done = true;
                                }
                            });
        state.SetIterationTime((NowMs() - spawned) / 1000.0);
        emu.reset();
        std::system((std::string("rm -rf ") + folder).c_str());
        if (!ok || !done || !failure.empty()) {
            Fail(state, failure.empty() ? "the program ended before the session was over" : failure);
            break;
        }
        g_runs.push_back(run);
    }
    if (g_runs.empty() || g_failed)
        return;
    const std::vector<Figure>& last = g_runs.back();
    for (const Figure& f : last)
        if (f.name.find(':') == std::string::npos) {
            state.counters[f.name] = f.rss;
            state.counters[f.name + "_anon"] = f.anon;
        }
    state.counters["recall_kb"] = (Of(last, "recall_30") - Of(last, "recall_10")) * 1000 / 20;
    state.counters["stall_kb"] =
        (Of(last, "stall_" + std::to_string(kOutages)) - Of(last, "stall_1")) * 1000 / (kOutages - 1);
    state.counters["outage_kb"] =
        (Of(last, "outage_" + std::to_string(kOutages)) - Of(last, "outage_1")) * 1000 / (kOutages - 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--session-child") == 0)
        return RunChild(argc, argv);
    static BenchPaths paths;
    paths.self = argv[0];
    paths.emulator = BesideProgram(argv[0], "../tools/emulator/orvane-emu");
    benchmark::RegisterBenchmark("TuningSessionMemory", BM_TuningSessionMemory, &paths)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_runs.empty() && !g_failed) {
        // One row per step: the median of the runs, then each run's resident.
        std::fprintf(stderr, "\nResident memory through a tuning session, MB (%zu run%s)%*s   anonymous   each run\n",
                     g_runs.size(), g_runs.size() == 1 ? "" : "s", 12, "resident");
        auto row = [](const std::string& label, const std::function<double(const std::vector<Figure>&)>& of,
                      const char* unit) {
            std::vector<double> values;
            for (const std::vector<Figure>& run : g_runs)
                values.push_back(of(run));
            std::fprintf(stderr, "  %-46s %8.1f %s", label.c_str(), Median(values), unit);
            for (double v : values)
                std::fprintf(stderr, " %6.1f", v);
            std::fprintf(stderr, "\n");
        };
        for (const Figure& f : g_runs.front()) {
            std::vector<double> anon;
            for (const std::vector<Figure>& run : g_runs)
                anon.push_back(Of(run, f.name, true));
            const bool window = f.name.find(':') != std::string::npos;
            char label[96];
            std::snprintf(label, sizeof label, "%safter %s", window ? "    " : "", f.name.c_str());
            char anonText[32];
            std::snprintf(anonText, sizeof anonText, "%10.1f  ", Median(anon));
            row(label, [&](const std::vector<Figure>& run) { return Of(run, f.name); }, anonText);
        }
        row("growth per recall, kB (10th to 30th)",
            [](const std::vector<Figure>& run) { return (Of(run, "recall_30") - Of(run, "recall_10")) * 1000 / 20; },
            "            ");
        for (const char* kind : {"outage", "stall"})
            row(std::string("growth per ") + kind + ", kB (1st to 10th)",
                [kind](const std::vector<Figure>& run) {
                    const std::string k = kind;
                    return (Of(run, k + "_" + std::to_string(kOutages)) - Of(run, k + "_1")) * 1000 / (kOutages - 1);
                },
                "            ");
    }
    if (g_failed) {
        std::fprintf(stderr, "bench_memory: FAILED: a step of the session did not happen (see above)\n");
        return 1;
    }
    return 0;
}
