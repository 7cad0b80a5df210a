// Start-up of the program to its first frame on the screen, beside a bare Qt Widgets program that
// shows one frameless window of the same size (bare_window.cpp): no device (the HID list is empty
// here and the network address is a loopback port where nothing listens), the settings in a
// fresh folder. The program starts as bench_startup_child (startup_child.cpp): the program's
// code and libraries and the watch on its frames, without the benchmark's libraries.
//
// Every iteration starts both again as children (all three with ORVANE_BENCH_OTHER, below), one
// after the other and each in turn first, so the libraries load, the fonts are found and the
// skin images decoded as at a real start, and all see the same load of a shared machine. None
// is pinned to a core: on a shared machine a pinned child waits whenever that core is busy, and
// a real start is not pinned either. A child ends, normally, once its first frame has been
// painted and flushed whole. The window system is the one this program is given (QT_QPA_PLATFORM;
// offscreen when none is set): under a virtual X server
//     xvfb-run -n <D> -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb build/bench/bench_startup
// measures what a person sees, from inside (the child's own first paint) and from outside (the
// X server's first pixel of the window). The counters are medians over the iterations:
//   program_ms  fork and exec to the program's first frame (also the reported time); a frame
//               the set-up puts out itself (the skin before the controls) is noted when the
//               event loop next runs, after the set-up: the X server's first pixel tells when
//               it reached the screen
//   bare_ms     the same for the bare window
//   ratio       program_ms / bare_ms
//   exec_ms     fork and exec to main(): loading the program and Qt
//   bare_exec_ms  the same for the bare window
//   qapp_ms     the window layer's set-up and the QApplication (platform plugin, fonts)
//   init_ms     the application object's InitInstance: model defaults, fonts and menus, the
//               document, frames and main view with its skinned controls and pages
//   paint_ms    from there to the first frame on the screen
//   whole_ms    fork and exec to the first frame of the whole window, its controls drawn (the
//               program can show its skin first and make its controls behind it); the child
//               ends once this frame is on the screen
// and, under an X display, the start as the X server sees it (ScreenWatch.h), from the fork:
//   screen_program_ms  to the first pixels drawn into the program's mapped window
//   screen_bare_ms     the same for the bare window
//   screen_ratio       screen_program_ms / screen_bare_ms
//   screen_whole_ms    to the first frame the X server showed of the whole window: the first
//                      picture of the window read back from the server that is the program's
//                      last one (the picture a start ends with: the first start's, each build
//                      its own, up to kWholeApart of its pixels), whatever came before it
//   screen_whole_ratio screen_whole_ms / screen_bare_ms
//   screen_before_whole_ms  from the first pixel to the whole window: how long a person looks
//                      at something else first (the skin alone, a part of the controls)
//   map_program_ms, map_bare_ms, map_ratio  to the map of the window
//   screen_missed      iterations whose starts the X server was not seen to draw (or map) in
//                      full, or whose whole window was not read back before the child took
//                      its window away: left out of the screen figures, the run goes on
//   cpu_program_ms, cpu_bare_ms  processor time (user and system) of a start: the child's,
//                      from the fork until it has ended
// Once done it prints the three pairs and their ratios as one table on standard error.
//
// ORVANE_BENCH_RUNS=N sets the number of iterations (10 by default). ORVANE_BENCH_OTHER names
// the bench_startup of another build: its program then starts in every iteration too, in turn
// with the other two, and the table gains its column (the old and the new program side by side
// under the same load). That build's bench_startup_child starts, or, in a build without one,
// its bench_startup --startup-child (said on standard error: that start loads the benchmark's
// libraries as well). ORVANE_BENCH_FRAMES=DIR writes every frame read back from the X server
// to DIR as <iteration>-<program|other|bare>-<ms from the fork>.png, and DIR/frames.txt lists
// them with each start's map, first pixel and whole window.
#include "ProgramChild.h"
#include "ScreenWatch.h"
#include "StartupChild.h"

#include <QImage>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// One start of a child, in milliseconds from just before the fork.
struct Start {
    double inside = -1;  // to the first frame as the child itself saw it; negative when it failed
    double whole = -1;   // to the first frame with the whole window drawn (a build that printed no
                         // such figure draws it whole in its first frame)
    double mapped = 0;   // to the map of its window, as the X server saw it (0: not watched)
    double drawn = 0;    // to the first pixels drawn into that window, as the X server saw it
    double wholeDrawn = 0;  // to the first frame of the whole window the X server showed (0: not seen)
    double cpu = 0;      // the child's processor time, user and system, to its end
    std::vector<double> phases;  // the start's own (to main()), then those the child printed
    // The frames the X server showed, times from the fork; lastRead: the last one is the
    // window's last picture.
    std::vector<CScreenFrame> frames;
    bool lastRead = false;
};

// Frames up to this share of pixels apart are the same picture (a caret's blink, a field's
// highlight); the skin alone, or a part of the controls, is many times more.
constexpr double kWholeApart = 0.002;

// The processor time of the children ended so far, user and system, ms.
double ChildrenCpuMs()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

// Starts a child (program with arg): the first number it prints is the time it entered main(),
// the others the phases since, up to its first frame.
Start Spawn(const std::string& program, const char* arg, const char* settings, CScreenWatch* screen)
{
    Start start;
    const double cpuBefore = ChildrenCpuMs();
    const double spawned = NowMs();
    std::string line;
    if (!SpawnChild(program, arg,
                    {{"ORVANE_DEVICE_ADDRESS", "127.0.0.1:1"},
                     {"ORVANE_LOOPBACK_ONLY", "1"},
                     {"XDG_CONFIG_HOME", settings},
                     {"XDG_RUNTIME_DIR", settings}},
                    &line, screen))
        return start;
    start.cpu = ChildrenCpuMs() - cpuBefore;
    const std::vector<double> numbers = NumbersOf(line);
    if (numbers.size() < 2)
        return start;
    start.inside = numbers[0] - spawned;
    for (size_t i = 1; i < numbers.size() && i < 4; ++i)
        start.inside += numbers[i];
    start.whole = start.inside + (numbers.size() > 4 ? numbers[4] : 0);
    start.phases.assign(numbers.begin() + 1, numbers.begin() + std::min<size_t>(numbers.size(), 4));
    start.phases.insert(start.phases.begin(), numbers[0] - spawned);
    if (screen && screen->mappedAt && screen->drawnAt) {
        start.mapped = screen->mappedAt - spawned;
        start.drawn = screen->drawnAt - spawned;
        start.frames = std::move(screen->frames);
        for (CScreenFrame& f : start.frames)
            f.at -= spawned;
        start.lastRead = screen->lastRead;
    }
    return start;
}

// The whole window of one program as its starts end: the first start's last frame that was
// read back. A start's frames wait until that picture is known, then are let go.
class WholeWindow {
public:
    // Notes the frames of a start (kept by the caller until Done): sets its wholeDrawn, now or
    // once the whole window is known (0: never shown whole).
    void Note(Start* s)
    {
        if (m_whole.pixels.empty() && s->lastRead && !s->frames.empty())
            m_whole = s->frames.back();
        m_pending.push_back(s);
        if (m_whole.pixels.empty())
            return;
        for (Start* p : m_pending) {
            if (p->lastRead && !p->frames.empty() && !Same(p->frames.back()))
                ++m_unlike;
            for (const CScreenFrame& f : p->frames)
                if (Same(f)) {
                    p->wholeDrawn = f.at;
                    break;
                }
            p->frames = std::vector<CScreenFrame>();
        }
        m_pending.clear();
    }
    int Unlike() const { return m_unlike; }

private:
    bool Same(const CScreenFrame& f) const
    {
        const long long apart = FramePixelsApart(f, m_whole);
        return apart >= 0 && double(apart) <= kWholeApart * double(f.pixels.size());
    }
    CScreenFrame m_whole;
    std::vector<Start*> m_pending;
    int m_unlike = 0;  // starts that ended with another picture
};

// ORVANE_BENCH_FRAMES: where each frame read back goes, with a list of them.
const char* FramesFolder()
{
    const char* dir = std::getenv("ORVANE_BENCH_FRAMES");
    return dir && *dir ? dir : nullptr;
}

std::string FrameName(int iteration, const char* label, double at)
{
    char name[64];
    std::snprintf(name, sizeof name, "%03d-%s-%06.1f.png", iteration, label, at);
    return name;
}

void SaveFrames(const Start& s, int iteration, const char* label)
{
    if (!FramesFolder())
        return;
    for (const CScreenFrame& frame : s.frames)
        QImage(reinterpret_cast<const uchar*>(frame.pixels.data()), frame.width, frame.height, frame.width * 4,
               QImage::Format_RGB32)
            .save(QString::fromStdString(std::string(FramesFolder()) + "/" + FrameName(iteration, label, frame.at)));
}

// One line of the list: the start's times and its frames' files (named as SaveFrames named them).
void ListFrames(const Start& s, const std::vector<double>& frameTimes, int iteration, const char* label)
{
    if (!FramesFolder())
        return;
    FILE* f = std::fopen((std::string(FramesFolder()) + "/frames.txt").c_str(), "a");
    if (!f)
        return;
    std::fprintf(f, "%d %s mapped %.1f first-pixel %.1f whole %.1f frames", iteration, label, s.mapped, s.drawn,
                 s.wholeDrawn);
    for (double at : frameTimes)
        std::fprintf(f, " %s", FrameName(iteration, label, at).c_str());
    std::fprintf(f, "%s\n", s.lastRead ? "" : " (last drawing not read: the window went first)");
    std::fclose(f);
}

// A program to start: its path and its one argument (null for none).
struct Child {
    std::string path;
    const char* arg = nullptr;
};

// The program's child of the build whose bench_startup is at benchPath: its bench_startup_child
// beside it, which loads what the program loads; a build without one runs the program inside its
// bench_startup (the benchmark's own libraries loaded too).
Child ProgramChildOf(const std::string& benchPath)
{
    const std::string own = BesideProgram(benchPath.c_str(), "bench_startup_child");
    if (access(own.c_str(), X_OK) == 0)
        return {own, nullptr};
    return {benchPath, "--startup-child"};
}

struct Programs {
    Child self;
    std::string bare;
    Child other;                     // another build's program, or an empty path
    CScreenWatch* screen = nullptr;  // null without an X display
};

// The medians of the last run, printed for a reader once the benchmark is done.
struct Figures {
    double program = 0, bare = 0;              // inside: to the child's own first frame
    double whole = 0, wholeOther = 0;          // inside: to the first frame of the whole window
    double drawnProgram = 0, drawnBare = 0;    // outside: to the first pixel the X server drew
    double mappedProgram = 0, mappedBare = 0;  // outside: to the map of the window
    // outside: to the whole window's first frame, and from the first pixel to it
    double wholeDrawnProgram = 0, wholeDrawnOther = 0, wholeDrawnBare = 0;
    double beforeWholeProgram = 0, beforeWholeOther = 0;
    bool screen = false;
    int screenSeen = 0, screenMissed = 0;  // iterations whose starts the X server was seen to draw, or not
    int unlike = 0;  // starts whose last picture was not their program's whole window
    // The processor time of a start, and the other build's figures (when it ran; 0 otherwise).
    double cpuProgram = 0, cpuBare = 0;
    double other = 0, drawnOther = 0, mappedOther = 0, cpuOther = 0;
    int iterations = 0;
};
Figures g_figures;

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// One table of both views of the start: the counters above are in Google Benchmark's order
// (by name), which scatters them. On standard error, so that a machine-read format on standard
// output stays whole. Without the other build its column is left out.
void PrintFigures(const Figures& f)
{
    if (f.program <= 0)
        return;
    const bool other = f.other > 0;
    std::fprintf(stderr, "\nStart to the first frame, medians of %d starts each, ms from the fork:\n", f.iterations);
    if (other)
        std::fprintf(stderr, "  %-48s %9s %9s %9s %7s %7s\n", "", "this", "other", "bare", "this/b", "other/b");
    else
        std::fprintf(stderr, "  %-48s %9s %9s %7s\n", "", "program", "bare", "ratio");
    const auto row = [other](const char* what, double a, double b, double bare) {
        if (other)
            std::fprintf(stderr, "  %-48s %9.1f %9.1f %9.1f %7.2f %7.2f\n", what, a, b, bare, Ratio(a, bare),
                         Ratio(b, bare));
        else
            std::fprintf(stderr, "  %-48s %9.1f %9.1f %7.2f\n", what, a, bare, Ratio(a, bare));
    };
    row("inside: the program's own first paint", f.program, f.other, f.bare);
    row("inside: the whole window drawn", f.whole, f.wholeOther, f.bare);
    if (f.screen) {
        row("outside: first pixel of the window (X server)", f.drawnProgram, f.drawnOther, f.drawnBare);
        row("outside: the whole window (X server)", f.wholeDrawnProgram, f.wholeDrawnOther, f.wholeDrawnBare);
        row("outside: first pixel to the whole window", f.beforeWholeProgram, f.beforeWholeOther, 0);
        row("outside: the window mapped (X server)", f.mappedProgram, f.mappedOther, f.mappedBare);
    } else if (f.screenMissed) {
        std::fprintf(stderr, "  outside: the X server was not seen to draw any start whole (%d iterations)\n",
                     f.screenMissed);
    } else {
        std::fprintf(stderr, "  outside: not measured (needs QT_QPA_PLATFORM=xcb on an X display)\n");
    }
    row("processor time of a start (user + system)", f.cpuProgram, f.cpuOther, f.cpuBare);
    if (f.screenMissed)
        std::fprintf(stderr, "  outside: %d of %d iterations left out: the X server was not seen to draw a start whole\n",
                     f.screenMissed, f.screenMissed + f.screenSeen);
    if (f.unlike)
        std::fprintf(stderr, "  outside: %d starts ended with a picture unlike their program's first start's\n", f.unlike);
}

void BM_StartupToFirstFrame(benchmark::State& state, const Programs* programs)
{
    char settings[] = "/tmp/orvane-bench-XXXXXX";
    if (!mkdtemp(settings)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Each iteration's three starts; the screen figures are taken once every start's whole
    // window is known (a program's whole window may be known only from a later start).
    struct Iteration {
        Start p, b, o;
        std::vector<double> frameTimes[3];
    };
    std::deque<Iteration> runs;
    WholeWindow wholeOf[3];  // this, the bare window, the other build
    int turn = 0;
    const bool withOther = !programs->other.path.empty();
    const char* labels[3] = {"program", "bare", "other"};
    for (auto _ : state) {
        runs.emplace_back();
        Iteration& it = runs.back();
        Start* starts[3] = {&it.p, &it.b, &it.o};
        // Each in turn goes first, so none always meets a warmer cache.
        const int count = withOther ? 3 : 2;
        for (int k = 0; k < count; ++k) {
            switch ((turn + k) % count) {
            case 0: it.p = Spawn(programs->self.path, programs->self.arg, settings, programs->screen); break;
            case 1: it.b = Spawn(programs->bare, nullptr, settings, programs->screen); break;
            default: it.o = Spawn(programs->other.path, programs->other.arg, settings, programs->screen); break;
            }
        }
        const Start &p = it.p, &b = it.b, &o = it.o;
        if (p.inside < 0 || b.inside < 0 || p.phases.size() != 4 || (withOther && o.inside < 0)) {
            state.SkipWithError(p.inside < 0   ? "the program did not show its window"
                                : b.inside < 0 ? "the bare window did not show"
                                : o.inside < 0 ? "the other build's program did not show its window"
                                               : "the program's phases were not printed");
            runs.pop_back();
            break;
        }
        for (int k = 0; k < count; ++k) {
            SaveFrames(*starts[k], turn, labels[k]);
            for (const CScreenFrame& f : starts[k]->frames)
                it.frameTimes[k].push_back(f.at);
            wholeOf[k].Note(starts[k]);
        }
        ++turn;
        state.SetIterationTime(p.inside / 1000.0);
    }
    std::vector<double> program, bare, programMapped, bareMapped, programDrawn, bareDrawn;
    std::vector<std::vector<double>> phases(4);
    std::vector<double> bareExec;
    std::vector<double> cpuProgram, cpuBare, other, otherDrawn, otherMapped, cpuOther, whole, wholeOther;
    std::vector<double> programWhole, otherWhole, bareWhole, programBefore, otherBefore;
    int screenMissed = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Start &p = runs[i].p, &b = runs[i].b, &o = runs[i].o;
        for (int k = 0; k < (withOther ? 3 : 2); ++k)
            ListFrames(k == 0 ? p : k == 1 ? b : o, runs[i].frameTimes[k], int(i), labels[k]);
        cpuProgram.push_back(p.cpu);
        cpuBare.push_back(b.cpu);
        if (withOther) {
            other.push_back(o.inside);
            wholeOther.push_back(o.whole);
            cpuOther.push_back(o.cpu);
        }
        program.push_back(p.inside);
        whole.push_back(p.whole);
        bare.push_back(b.inside);
        // A start whose first pixel or whole window the watch missed counts as missed; the
        // iteration stays out of the screen figures so that all keep the same starts.
        if (programs->screen && (!p.drawn || !b.drawn || !p.wholeDrawn || !b.wholeDrawn ||
                                 (withOther && (!o.drawn || !o.wholeDrawn)))) {
            ++screenMissed;
        } else {
            programMapped.push_back(p.mapped);
            bareMapped.push_back(b.mapped);
            programDrawn.push_back(p.drawn);
            bareDrawn.push_back(b.drawn);
            programWhole.push_back(p.wholeDrawn);
            bareWhole.push_back(b.wholeDrawn);
            programBefore.push_back(p.wholeDrawn - p.drawn);
            if (withOther) {
                otherMapped.push_back(o.mapped);
                otherDrawn.push_back(o.drawn);
                otherWhole.push_back(o.wholeDrawn);
                otherBefore.push_back(o.wholeDrawn - o.drawn);
            }
        }
        for (size_t k = 0; k < 4; ++k)
            phases[k].push_back(p.phases[k]);
        bareExec.push_back(b.phases[0]);
    }
    if (!program.empty()) {
        const double pm = Median(program), bm = Median(bare);
        state.counters["program_ms"] = pm;
        state.counters["bare_ms"] = bm;
        state.counters["ratio"] = Ratio(pm, bm);
        g_figures = Figures{};
        g_figures.program = pm;
        g_figures.bare = bm;
        g_figures.whole = Median(whole);
        state.counters["whole_ms"] = g_figures.whole;
        g_figures.iterations = int(program.size());
        g_figures.cpuProgram = Median(cpuProgram);
        g_figures.cpuBare = Median(cpuBare);
        state.counters["cpu_program_ms"] = g_figures.cpuProgram;
        state.counters["cpu_bare_ms"] = g_figures.cpuBare;
        if (withOther) {
            g_figures.other = Median(other);
            g_figures.wholeOther = Median(wholeOther);
            state.counters["whole_other_ms"] = g_figures.wholeOther;
            g_figures.cpuOther = Median(cpuOther);
            g_figures.drawnOther = Median(otherDrawn);
            g_figures.mappedOther = Median(otherMapped);
            g_figures.wholeDrawnOther = Median(otherWhole);
            g_figures.beforeWholeOther = Median(otherBefore);
            state.counters["other_ms"] = g_figures.other;
            state.counters["cpu_other_ms"] = g_figures.cpuOther;
            state.counters["screen_other_ms"] = g_figures.drawnOther;
            state.counters["screen_whole_other_ms"] = g_figures.wholeDrawnOther;
        }
        state.counters["exec_ms"] = Median(phases[0]);
        state.counters["bare_exec_ms"] = Median(bareExec);
        state.counters["qapp_ms"] = Median(phases[1]);
        state.counters["init_ms"] = Median(phases[2]);
        state.counters["paint_ms"] = Median(phases[3]);
        if (programs->screen) {
            state.counters["screen_missed"] = screenMissed;
            g_figures.screenMissed = screenMissed;
            g_figures.screenSeen = int(programDrawn.size());
            g_figures.unlike = wholeOf[0].Unlike() + wholeOf[1].Unlike() + wholeOf[2].Unlike();
        }
        if (programs->screen && !programDrawn.empty()) {
            const double pd = Median(programDrawn), bd = Median(bareDrawn);
            const double pmap = Median(programMapped), bmap = Median(bareMapped);
            state.counters["screen_program_ms"] = pd;
            state.counters["screen_bare_ms"] = bd;
            state.counters["screen_ratio"] = Ratio(pd, bd);
            state.counters["map_program_ms"] = pmap;
            state.counters["map_bare_ms"] = bmap;
            state.counters["map_ratio"] = Ratio(pmap, bmap);
            g_figures.screen = true;
            g_figures.drawnProgram = pd;
            g_figures.drawnBare = bd;
            g_figures.mappedProgram = pmap;
            g_figures.mappedBare = bmap;
            g_figures.wholeDrawnProgram = Median(programWhole);
            g_figures.wholeDrawnBare = Median(bareWhole);
            g_figures.beforeWholeProgram = Median(programBefore);
            state.counters["screen_whole_ms"] = g_figures.wholeDrawnProgram;
            state.counters["screen_whole_ratio"] = Ratio(g_figures.wholeDrawnProgram, g_figures.wholeDrawnBare);
            state.counters["screen_before_whole_ms"] = g_figures.beforeWholeProgram;
        }
    }
    std::string rm = std::string("rm -rf ") + settings;
    if (std::system(rm.c_str()) != 0)
        state.SkipWithError("temporary folder left behind");
}

}  // namespace

int main(int argc, char** argv)
{
    // The program's start inside this benchmark's own program (as older builds measured it).
    if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0)
        return RunStartupChild(argc, argv);
    static Programs programs;
    programs.self = ProgramChildOf(argv[0]);
    programs.bare = BesideProgram(argv[0], "bench_bare_window");
    if (const char* other = std::getenv("ORVANE_BENCH_OTHER")) {
        programs.other = ProgramChildOf(other);
        if (programs.other.arg)
            std::fprintf(stderr, "The other build has no bench_startup_child: its program starts inside its "
                                 "bench_startup, which loads the benchmark's libraries too.\n");
    }
    static CScreenWatch screen;
    if (screen.Open())
        programs.screen = &screen;
    RunIterations(argc, argv, RunsAsked(), "StartupToFirstFrame", BM_StartupToFirstFrame, &programs);
    PrintFigures(g_figures);
    return 0;
}
