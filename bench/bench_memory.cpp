// The program's memory through a person's whole tuning session, on a virtual X server
// (VirtualDisplay.h: an Xvfb of its own with openbox, or the display ORVANE_BENCH_DISPLAY names),
// against the emulated processor (build/tools/emulator/orvane-emu on 127.0.0.1). The program
// runs in a child (this benchmark again), its settings in a fresh folder, and goes through:
//   start            started, connected and the device read
//   english_windows  every window a person can open from the main window (ProgramTour.h), each
//                    opened from its button or menu and closed, in English
//   chinese          the switch to Chinese
//   chinese_windows  every window again, in Chinese
//   english          the switch back to English
//   recall_10/20/30  30 preset recalls from the preset dialog, each read back from the device
//   print            the parameter table printed to a PDF file
//   export           the parameter table exported to a workbook
//   outage_1..10     the emulator killed and started again on its port, ten times: each time the
//                    link is lost, comes back by itself and the device is read again
// After each step the program settles for a second (its own event loop running) and reads its
// resident memory (/proc/self/smaps_rollup: Rss, and Anonymous, the part the program allocated
// rather than mapped from files); each window of the two tours is also read after 300 ms. Every
// step checks that it happened (the window of its class shown, the recall read back, the file
// written, the link lost and back): a step that did not happen ends the run with its reason on
// standard error and the benchmark exits 1, with no figure for it.
// Counters (MB, 10^6 bytes): each step's resident, *_anon its anonymous part; recall_kb and
// outage_kb the growth per recall (10th to 30th) and per outage (1st to 10th). One run by
// default (about two minutes); --benchmark_repetitions=N for more. The table of every step is
// printed on standard error.
#include "EmulatorProcess.h"
#include "ProgramChild.h"
#include "ProgramTour.h"
#include "VirtualDisplay.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSettleMs = 1000;
constexpr int kWindowSettleMs = 300;
constexpr int kRecalls = 30;
constexpr int kOutages = 10;

// In the child: one line per step ("step NAME RSS ANON"); a step that did not happen is told
// with tour::ChildFail.
class Steps {
public:
    void Measure(const std::string& name, int settleMs = kSettleMs)
    {
        tour::Settle(settleMs);
        double rss, anon;
        tour::Resident(&rss, &anon);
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
        auto emu = std::make_unique<Emulator>(paths->emulator, 0, false);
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
    for (size_t r = 0; r < g_runs.size(); ++r) {
        const std::vector<Figure>& run = g_runs[r];
        std::fprintf(stderr, "\nResident memory through a tuning session, MB (run %zu):   resident  anonymous\n",
                     r + 1);
        for (const Figure& f : run)
            std::fprintf(stderr, "  after %s%-36s %10.1f %10.1f\n", f.name.find(':') == std::string::npos ? "" : "    ",
                         f.name.c_str(), f.rss, f.anon);
        std::fprintf(stderr, "  growth per recall (10th to 30th)  %8.1f kB\n",
                     (Of(run, "recall_30") - Of(run, "recall_10")) * 1000 / 20);
        std::fprintf(stderr, "  growth per outage (1st to %dth)    %8.1f kB\n", kOutages,
                     (Of(run, "outage_" + std::to_string(kOutages)) - Of(run, "outage_1")) * 1000 / (kOutages - 1));
    }
    if (g_failed) {
        std::fprintf(stderr, "bench_memory: FAILED: a step of the session did not happen (see above)\n");
        return 1;
    }
    return 0;
}
