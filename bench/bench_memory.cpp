// The program's memory through a whole tuning session against the emulated processor: it
// starts (its settings in a fresh folder, its device address at the emulator,
// build/tools/emulator/orvane-emu, on 127.0.0.1), connects and reads the device, switches to
// Chinese and back to English, and prints the parameter table to a PDF file. After each step it
// settles for a second (its own event loop running, linked to the device) and reads its
// resident memory (/proc/self/smaps_rollup: Rss, and Anonymous, the part the program allocated
// rather than mapped from files). The counters are medians over the iterations, in MB (10^6):
//   start_mb        linked and usable after the start's read of the device
//   chinese_mb      after the switch to Chinese
//   english_mb      after the switch back to English
//   print_mb        after the print to a PDF file
//   *_anon_mb       the anonymous part of each
// Each iteration is a new emulator and a new program (this benchmark again, as a child).
// The window system is the one this program is given (QT_QPA_PLATFORM; offscreen when none is
// set). Once done it prints the steps as one table on standard error.
#include "CDataViewDlg.h"
#include "CDisplayDlg.h"
#include "CKRV330View.h"
#include "CWndWidget.h"
#include "EmulatorProcess.h"
#include "Globals.h"
#include "PrintDialog.h"
#include "ProgramChild.h"
#include "ShellGlobals.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSteps = 4;
const char* const kStepNames[kSteps] = {"start", "chinese", "english", "print"};

// The process's resident memory and its anonymous part, in MB.
void Resident(double* rss, double* anon)
{
    std::ifstream f("/proc/self/smaps_rollup");
    std::string key;
    double kb = 0;
    *rss = *anon = 0;
    while (f >> key) {
        if (key == "Rss:" && f >> kb)
            *rss = kb * 1024 / 1e6;
        else if (key == "Anonymous:" && f >> kb)
            *anon = kb * 1024 / 1e6;
        f.ignore(1 << 10, '\n');
    }
}

// The window is usable once the connect's transfer popup has gone with the device linked.
class UsableWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* popup = g_pDisplayDlg ? g_pDisplayDlg->GetWidget() : nullptr;
        if (popup && o == popup) {
            if (e->type() == QEvent::Show)
                shown = true;
            if (e->type() == QEvent::Hide && shown && g_bOnline)
                usable = true;
        }
        return false;
    }
    bool shown = false;
    bool usable = false;
};

// The shown dialog of class W, or null.
template <class W>
W* ShownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ww = dynamic_cast<CWndWidget*>(w); ww && w->isVisible())
            if (auto* owner = dynamic_cast<W*>(ww->Owner()))
                return owner;
    return nullptr;
}

// Runs the event loop for ms milliseconds.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The session, in the child: one line, each step's resident and anonymous MB.
int RunChild(int argc, char** argv, const char* pdf)
{
    UsableWatch watch;
    PlatformPreInit();
    QApplication qt(argc, argv);
    PlatformInit();
    qt.installEventFilter(&watch);
    if (!theApp.InitInstance())
        return 2;
    {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (watch.usable)
                loop.quit();
        });
        check.start(50);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    qt.removeEventFilter(&watch);
    auto* view = dynamic_cast<CKRV330View*>(g_pViewWnd);
    if (!watch.usable || !view)
        return 3;
    constexpr int kSettleMs = 1000;
    double rss[kSteps], anon[kSteps];
    Settle(kSettleMs);
    Resident(&rss[0], &anon[0]);
    for (int step = 1; step <= 2; ++step) {
        view->SendMessage(WM_COMMAND, ID_LANGUAGE, 0);
        Settle(kSettleMs);
        Resident(&rss[step], &anon[step]);
    }
    // The parameter table's Print, to a PDF file, as a person would print it.
    bool printed = false;
    CPrintDialog::SetHook([pdf](CPrintDialog& dlg) {
        dlg.SelectPdfFile(pdf);
        return INT_PTR(IDOK);
    });
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        CDataViewDlg* dlg = ShownDialog<CDataViewDlg>();
        if (!dlg)
            return;
        watcher.stop();
        dlg->SendMessage(WM_COMMAND, IDC_DATAVIEW_PRINT, 0);
        printed = true;
        dlg->SendMessage(WM_CLOSE);
    });
    watcher.start(20);
    view->OnOpenParameterTable();
    watcher.stop();
    CPrintDialog::SetHook({});
    Settle(kSettleMs);
    Resident(&rss[3], &anon[3]);
    std::ifstream written(pdf, std::ios::binary | std::ios::ate);
    if (!printed || !written || written.tellg() <= 0)
        return 4;
    for (int i = 0; i < kSteps; ++i)
        std::printf("%.2f %.2f ", rss[i], anon[i]);
    std::printf("\n");
    std::fflush(stdout);
    theApp.Shutdown();
    PlatformShutdown();
    return 0;
}

struct Paths {
    std::string self;
    std::string emulator;
};

std::vector<double> g_medians;  // the last run's, rss and anonymous of each step

void BM_TuningSessionMemory(benchmark::State& state, const Paths* paths)
{
    std::vector<std::vector<double>> figures(2 * kSteps);
    for (auto _ : state) {
        char folder[] = "/tmp/orvane-bench-XXXXXX";
        if (!mkdtemp(folder)) {
            state.SkipWithError("no temporary folder");
            break;
        }
        Emulator emu(paths->emulator);
        std::string line;
        const double spawned = NowMs();
        const std::string pdf = std::string(folder) + "/table.pdf";
        const bool ok = emu.Port() > 0 &&
                        SpawnChild(paths->self, "--session-child",
                                   {{"ORVANE_DEVICE_ADDRESS", "127.0.0.1:" + std::to_string(emu.Port())},
                                    {"ORVANE_LOOPBACK_ONLY", "1"},
                                    {"ORVANE_BENCH_PDF", pdf},
                                    {"XDG_CONFIG_HOME", folder},
                                    {"XDG_RUNTIME_DIR", folder}},
                                   &line);
        state.SetIterationTime((NowMs() - spawned) / 1000.0);
        const bool removed = std::system((std::string("rm -rf ") + folder).c_str()) == 0;
        const std::vector<double> numbers = NumbersOf(line);
        if (!ok || !removed || numbers.size() != figures.size()) {
            state.SkipWithError("the program did not get through the session (connect, languages, print)");
            break;
        }
        for (size_t i = 0; i < numbers.size(); ++i)
            figures[i].push_back(numbers[i]);
    }
    if (figures[0].empty())
        return;
    g_medians.clear();
    for (int step = 0; step < kSteps; ++step) {
        const double rss = Median(figures[2 * step]), anon = Median(figures[2 * step + 1]);
        g_medians.push_back(rss);
        g_medians.push_back(anon);
        state.counters[std::string(kStepNames[step]) + "_mb"] = rss;
        state.counters[std::string(kStepNames[step]) + "_anon_mb"] = anon;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--session-child") == 0) {
        const char* pdf = std::getenv("ORVANE_BENCH_PDF");
        return RunChild(argc, argv, pdf ? pdf : "/tmp/orvane-bench-table.pdf");
    }
    static Paths paths;
    paths.self = argv[0];
    paths.emulator = BesideProgram(argv[0], "../tools/emulator/orvane-emu");
    benchmark::RegisterBenchmark("TuningSessionMemory", BM_TuningSessionMemory, &paths)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_medians.empty()) {
        std::fprintf(stderr, "\nResident memory through a session, MB (medians):   resident  anonymous\n");
        for (int step = 0; step < kSteps; ++step)
            std::fprintf(stderr, "  after %-8s %38.1f %10.1f\n", kStepNames[step], g_medians[2 * step],
                         g_medians[2 * step + 1]);
    }
    return 0;
}
