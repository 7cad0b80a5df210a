// What the program leaves in the user's folder when it is killed during the parameter table's
// Export Excel. On a virtual X server (VirtualDisplay.h) against the emulated processor, each
// run a new program (this benchmark again, as a child: ProgramTour.h), linked and read, the
// table opened, the workbook exported into a folder of its own:
//   run 0       not killed: the export's time D, from the command until the table is done with it
//   runs 1..N   killed (SIGKILL) at (k - 0.5) / N of D after the command, so the kills cover the
//               whole export; even runs over an earlier workbook at the chosen name
// After a kill the benchmark waits for whatever the program had started and left running (a
// writer, a copy of the program), as the parent it falls to, and then looks at the folder:
// nothing may be there but the chosen name, and that absent, the earlier workbook as it was, or
// a new workbook that opens (unzip -t). N is 7 (ORVANE_BENCH_KILLS=N). Exit status 1 when a kill
// left anything else, or when a step did not happen.
#include "EmulatorProcess.h"
#include "MessageBox.h"
#include "ProgramChild.h"
#include "ProgramTour.h"
#include "VirtualDisplay.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "TR420.xlsx";

int RunChild(int argc, char** argv)
{
    PlatformPreInit();
    QApplication qt(argc, argv);
    PlatformInit();
    if (const std::string error = tour::StartLinked(); !error.empty())
        tour::ChildFail("start", error);
    tour::Settle(1000);  // what the start left for later is over
    const std::string path = std::string(std::getenv("ORVANE_BENCH_FOLDER")) + "/out/" + kName;
    // Yes to replacing the earlier workbook; any other box (a failure) is answered and told.
    bool failed = false;
    SetMessageBoxHandler([&](const CString&, UINT type, int) {
        if ((type & 0xF) == MB_YESNO)
            return IDYES;
        failed = true;
        return IDOK;
    });
    const std::string error = tour::InParameterTable([&](CDataViewDlg* dlg) {
        tour::Settle(300);
        CFileDialog::SetHook([&](CFileDialog& fd) {
            fd.SetPathName(path);
            return INT_PTR(IDOK);
        });
        std::printf("export %.3f\n", NowMs());
        std::fflush(stdout);
        dlg->SendMessage(WM_COMMAND, IDC_DATAVIEW_EXPORT, 0);
        CFileDialog::SetHook({});
        // Export is given back once the table is done with the workbook.
        if (!tour::WaitFor([&] { return dlg->m_btnExport.IsWindowEnabled() != FALSE; }, 30000))
            return std::string("the export did not end within 30 s");
        if (failed || tour::FirstBytes(path, 2) != "PK")
            return "no workbook was written at " + path;
        std::printf("exported %.3f\n", NowMs());
        std::fflush(stdout);
        return std::string();
    });
    if (!error.empty())
        tour::ChildFail("export", error);
    return tour::EndChild();
}

// The name a process has in /proc (at most 15 characters) and its parent.
bool ProcessOf(pid_t pid, std::string* name, pid_t* parent)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(f, line))
        return false;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
        return false;
    *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    rest >> state >> *parent;
    return true;
}

// This benchmark's children with one of these names (what a killed program left running falls
// to it: it is the subreaper of its children's children).
std::vector<pid_t> ChildrenNamed(const std::set<std::string>& names)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (const dirent* e = proc ? readdir(proc) : nullptr) {
        const pid_t pid = pid_t(std::atoi(e->d_name));
        std::string name;
        pid_t parent = 0;
        if (pid > 0 && ProcessOf(pid, &name, &parent) && parent == getpid() && names.count(name))
            found.push_back(pid);
    }
    if (proc)
        closedir(proc);
    return found;
}

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = dir ? readdir(dir) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.insert(e->d_name);
    if (dir)
        closedir(dir);
    return names;
}

std::string Bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return f ? s.str() : std::string();
}

// One run: the child started against a new emulator in a new folder (earlier: the bytes of a
// workbook already at the chosen name), killed killAfterMs after its export command (never
// when negative). The folder's out/ afterwards is in *left; *exportMs the export's time when
// it was not killed. An empty error when the run did what it should.
struct Run {
    std::string error;
    std::set<std::string> left;
    std::string chosen;  // the chosen name's bytes; empty when absent
    double exportMs = 0;
    double killedAtMs = -1;  // after the command
};

Run RunOnce(const BenchPaths& paths, const std::string& display, const std::string& earlier, double killAfterMs)
{
    Run run;
    char folder[] = "/tmp/orvane-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        run.error = "no temporary folder";
        return run;
    }
    const std::string out = std::string(folder) + "/out";
    mkdir(out.c_str(), 0700);
    if (!earlier.empty())
        std::ofstream(out + "/" + kName, std::ios::binary) << earlier;
    Emulator emu(paths.emulator, 0, false);
    int fd = -1;
    const pid_t child =
        emu.Port() > 0 ? ForkChild(paths.self, "--kill-child", DesktopChildEnv(display, emu.Port(), folder), &fd) : -1;
    if (child < 0) {
        run.error = "the program could not be started";
        return run;
    }
    std::string text;
    double commandAt = 0, exportedAt = 0;
    bool killed = false;
    for (;;) {
        int waitMs = -1;
        if (commandAt > 0 && killAfterMs >= 0 && !killed) {
            waitMs = std::max(0, int(commandAt + killAfterMs - NowMs()));
            if (waitMs == 0) {
                kill(child, SIGKILL);
                killed = true;
                run.killedAtMs = NowMs() - commandAt;
                continue;
            }
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            continue;
        char chunk[512];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, size_t(n));
        for (size_t eol; (eol = text.find('\n')) != std::string::npos; text.erase(0, eol + 1)) {
            std::istringstream line(text.substr(0, eol));
            std::string word;
            line >> word;
            if (word == "export") {
                commandAt = NowMs();
            } else if (word == "exported") {
                exportedAt = NowMs();
            } else if (word == "fail") {
                run.error = text.substr(5, eol - 5);
            }
        }
    }
    close(fd);
    waitpid(child, nullptr, 0);
    // What the program left running ends by itself; it is waited for as a user's system would
    // let it run on.
    const std::string self = paths.self.substr(paths.self.rfind('/') + 1).substr(0, 15);
    for (int i = 0; i < 3000; ++i) {
        const std::vector<pid_t> left = ChildrenNamed({"orvane-workbook", self});
        if (left.empty())
            break;
        for (pid_t pid : left)
            waitpid(pid, nullptr, WNOHANG);
        usleep(10000);
    }
    emu.Stop();
    if (run.error.empty() && commandAt == 0)
        run.error = "the export was never started";
    if (run.error.empty() && killAfterMs < 0 && exportedAt == 0)
        run.error = "the export did not end";
    run.exportMs = exportedAt > 0 ? exportedAt - commandAt : 0;
    run.left = NamesIn(out);
    run.chosen = Bytes(out + "/" + kName);
    if (!run.chosen.empty()) {
        // Whole: the archive's every part reads back.
        const std::string test = "unzip -tqq '" + out + "/" + kName + "' >/dev/null 2>&1";
        if (std::system(test.c_str()) != 0 && run.chosen != earlier)
            run.chosen = "broken";
    }
    std::system((std::string("rm -rf ") + folder).c_str());
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--kill-child") == 0)
        return RunChild(argc, argv);
    BenchPaths paths;
    paths.self = argv[0];
    paths.emulator = BesideProgram(argv[0], "../tools/emulator/orvane-emu");
    const char* count = std::getenv("ORVANE_BENCH_KILLS");
    const int kills = count && std::atoi(count) > 0 ? std::atoi(count) : 7;
    CVirtualDisplay display;
    if (display.Name().empty()) {
        std::fprintf(stderr, "bench_export_kill: %s\n", display.Error().c_str());
        return 1;
    }
    // What a killed program leaves running comes to this benchmark.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    const Run whole = RunOnce(paths, display.Name(), "", -1);
    if (!whole.error.empty() || whole.chosen.empty() || whole.chosen == "broken" ||
        whole.left != std::set<std::string>{kName}) {
        std::fprintf(stderr, "bench_export_kill: the export without a kill: %s\n",
                     whole.error.empty() ? "no whole workbook alone in the folder" : whole.error.c_str());
        return 1;
    }
    std::printf("export without a kill: %.0f ms\n", whole.exportMs);
    int beside = 0, notWhole = 0;
    for (int k = 1; k <= kills; ++k) {
        const bool overEarlier = k % 2 == 0;
        const double at = (k - 0.5) / kills * whole.exportMs;
        const Run run = RunOnce(paths, display.Name(), overEarlier ? whole.chosen + "earlier" : "", at);
        if (!run.error.empty() && run.error.rfind("start", 0) == 0) {
            std::fprintf(stderr, "bench_export_kill: kill %d: %s\n", k, run.error.c_str());
            return 1;
        }
        std::string chosen = run.chosen.empty()                            ? "absent"
                             : run.chosen == whole.chosen + "earlier"      ? "the earlier workbook"
                             : run.chosen == "broken"                      ? "NOT WHOLE"
                                                                           : "a new workbook, whole";
        std::string others;
        for (const std::string& n : run.left)
            if (n != kName)
                others += " " + n;
        beside += !others.empty();
        notWhole += run.chosen == "broken";
        std::printf("kill %d at %.0f ms (asked %.0f)%s: %s; beside it:%s\n", k, run.killedAtMs, at,
                    overEarlier ? ", over an earlier workbook" : "", chosen.c_str(),
                    others.empty() ? " nothing" : others.c_str());
        std::fflush(stdout);
    }
    std::printf("%d of %d kills left a file beside the chosen name; %d left it not whole\n", beside, kills, notWhole);
    return beside || notWhole ? 1 : 0;
}
