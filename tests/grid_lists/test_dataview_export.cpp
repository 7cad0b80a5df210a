// The parameter table's export while its workbook is written: the window thread goes on
// meanwhile, the table shows it is busy and takes no second export, a close says that it waits
// for the workbook and lets the user give it up, a writer that does not end within its limit is
// ended and the failure told, the program's end gives it up and leaves nothing, and a writer
// killed at any point leaves nothing beside the chosen name (or, on a file system without
// unnamed files, nothing once the next export has run there). Also the table's way to the
// writer program, which refuses anything but a whole table.
//
// The writer these tests run is the test build's (tests/grid_lists/writer), beside this
// program, which can be held at each step and made to write as on a file system without
// unnamed files (SetWriterSwitches); the shipped writer takes no such switch.
#include "CDataViewDlg.h"
#include "CFileDialog.h"
#include "CKTV_Data.h"
#include "Cursor.h"
#include "EventLoopWait.h"
#include "Globals.h"
#include "ListTestKit.h"
#include "MessageBox.h"
#include "TestEnv.h"
#include "WorkbookReader.h"
#include "WorkbookTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every name in the folder, hidden ones included.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const QString& n :
         QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        names.insert(n.toStdString());
    return names;
}

// A process's state letter and parent from /proc (state 0 when it is gone or reaped).
struct ProcessInfo {
    char state = 0;
    pid_t parent = 0;
    std::string name;
};

ProcessInfo InfoOf(pid_t pid)
{
    ProcessInfo info;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(f, line))
        return info;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
        return info;
    info.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> info.state >> info.parent;
    return info;
}

// The writer processes this process started (and has not reaped).
std::vector<pid_t> MyWriters()
{
    std::vector<pid_t> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        const ProcessInfo info = InfoOf(pid);
        if (info.parent == getpid() && info.name == "orvane-workbook")
            found.push_back(pid);
    }
    return found;
}

// What a process's open descriptors lead to.
std::set<std::string> OpenFilesOf(pid_t pid)
{
    std::set<std::string> files;
    const QString fds = "/proc/" + QString::number(pid) + "/fd";
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        files.insert(QFileInfo(fds + "/" + fd).symLinkTarget().toStdString());
    return files;
}

// A writer of this process stopped at its pause, or 0.
pid_t HeldWriter()
{
    for (pid_t pid : MyWriters())
        if (InfoOf(pid).state == 'T')
            return pid;
    return 0;
}

// Waits (the window's loop running) until a writer of this process has stopped itself at its
// pause; its number, or 0.
pid_t PausedWriter()
{
    pid_t paused = 0;
    WaitUntil([&] { return (paused = HeldWriter()) != 0; }, 60000);
    return paused;
}

// An earlier file at path, "earlier" its only bytes; and what a file holds (empty when none).
void PutEarlier(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
}

QByteArray BytesOf(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder, empty.
void Empty(const std::string& folder)
{
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
}

// The switches of the test writers this process starts (writer/WorkbookWriterWithStops.cpp):
// held at step (none when empty), written under the hidden name from the start (named). They
// are a file, not this process's environment, which the program's threads read meanwhile.
void SetWriterSwitches(const std::string& step, bool named = false)
{
    QFile file(QDir::tempPath() + "/orvane-workbook-switches." + QString::number(getpid()));
    if (step.empty() && !named) {
        file.remove();
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((step + (named ? " unnamed-none" : "")).c_str());
}

// A table of rows x columns with texts of every kind the parameter table holds.
WorkbookTable SampleTable(int rows, int columns, const std::string& mark = "")
{
    WorkbookTable t;
    t.sheet = "TR420";
    for (int c = 0; c < columns; ++c)
        t.headings.push_back(c == 0 ? "Args" : "OUT" + std::to_string(c));
    for (int r = 0; r < rows; ++r) {
        t.rows.emplace_back();
        for (int c = 0; c < columns; ++c)
            t.rows.back().push_back(c == 0 ? "EQ" + std::to_string(r) + " 均衡" + mark
                                           : std::to_string(r * columns + c) + ".5dB \"q\", <&>");
    }
    return t;
}

// Fills a report list with the table (its headings as columns).
void FillListWith(CListCtrl& list, const WorkbookTable& t)
{
    for (size_t c = 0; c < t.headings.size(); ++c)
        list.InsertColumn(int(c), t.headings[c].c_str(), LVCFMT_LEFT, 60);
    for (size_t r = 0; r < t.rows.size(); ++r) {
        list.InsertItem(int(r), t.rows[r][0].c_str());
        for (size_t c = 1; c < t.rows[r].size(); ++c)
            list.SetItemText(int(r), int(c), t.rows[r][c].c_str());
    }
}

// The workbook at path holds the table's cells.
void ExpectWorkbookHolds(const std::string& path, const WorkbookTable& t)
{
    const WorkbookSheet sheet = ReadWorkbook(path);
    ASSERT_FALSE(sheet.cells.empty()) << path << " is not a whole workbook";
    EXPECT_EQ(sheet.name, t.sheet);
    for (size_t c = 0; c < t.headings.size(); ++c)
        EXPECT_EQ(sheet.cells.at(CellRef(0, int(c))), t.headings[c]);
    for (size_t r = 0; r < t.rows.size(); r += std::max<size_t>(1, t.rows.size() / 7))
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            EXPECT_EQ(sheet.cells.at(CellRef(int(r) + 1, int(c))), t.rows[r][c]) << CellRef(int(r) + 1, int(c));
    const std::vector<std::string>& last = t.rows.back();
    EXPECT_EQ(sheet.cells.at(CellRef(int(t.rows.size()), int(last.size()) - 1)), last.back());
}

// The writer program run on its own, as the table runs it: the table on its standard input.
class WriterRun {
public:
    // The test writer with its switches, or another writer with env in its environment.
    WriterRun(const std::string& path, const std::string& input, const std::string& pause, bool named,
              const std::string& writer = CWorkbookExport::WriterPath(), const QProcessEnvironment& env = {})
    {
        SetWriterSwitches(pause, named);
        if (!env.isEmpty())
            m_process.setProcessEnvironment(env);
        m_process.start(QString::fromStdString(writer), {QString::fromStdString(path)});
        m_started = m_process.waitForStarted(60000);
        m_process.write(input.data(), qint64(input.size()));
        m_process.waitForBytesWritten(60000);
        m_process.closeWriteChannel();
    }
    bool Started() const { return m_started; }
    // Waits for the pause; false when the writer ended or never got there.
    bool Paused()
    {
        return WaitUntil([&] { return InfoOf(pid_t(m_process.processId())).state == 'T'; }, 60000);
    }
    // Waits until the writer has ended or stopped itself; true when it stopped (it is killed then).
    bool StoppedItself()
    {
        const pid_t pid = pid_t(m_process.processId());
        bool stopped = false;
        WaitUntil([&] {
            stopped = InfoOf(pid).state == 'T';
            return stopped || m_process.state() == QProcess::NotRunning;
        }, 60000);
        if (stopped)
            Kill();
        return stopped;
    }
    void Kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(60000);
    }
    // The exit status, -1 when it did not end by itself.
    int Finish()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(60000))
            return -1;
        if (m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QProcess m_process;
    bool m_started = false;
};

class DataViewExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bChinese = 0;
        m_work = TestEnv::TempDir() + "/export-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir(QString::fromStdString(m_work)).removeRecursively();
        // The table's working folder (it makes its music folder there) apart from the folder
        // the workbooks go to, which holds only what the export leaves.
        m_out = m_work + "/out";
        QDir().mkpath(QString::fromStdString(m_out));
        SetMessageBoxHandler([this](const CString& text, UINT type, int) {
            m_messages.push_back(text);
            m_types.push_back(type);
            return (type & MB_TYPEMASK) == MB_YESNO ? m_answer : IDOK;
        });
    }
    void TearDown() override
    {
        SetWriterSwitches("");
        CFileDialog::SetHook({});
        SetMessageBoxHandler({});
        QDir(QString::fromStdString(m_work)).removeRecursively();
    }
    // Opens the table, without running it modally, with its save dialog answering path.
    void Open(CDataViewDlg& dlg, const std::string& path)
    {
        dlg.m_pData = &m_data;
        dlg.m_strWorkDir = m_work + "/work";
        ASSERT_TRUE(dlg.Create(IDD_DATAVIEW, nullptr));
        CFileDialog::SetHook([path](CFileDialog& fd) {
            fd.SetPathName(path);
            return INT_PTR(IDOK);
        });
        Pump();
    }
    static bool WaitForExport(CDataViewDlg& dlg)
    {
        return WaitUntil([&] { return !dlg.IsExporting(); }, 60000);
    }

    CKTV_Data m_data;
    std::string m_work;
    std::string m_out;
    std::vector<CString> m_messages;
    std::vector<UINT> m_types;
    int m_answer = IDYES;  // to every question
};

// The question a close during the export asks, about the workbook at path.
CString CloseQuestion(const std::string& path)
{
    return "The workbook is still being written: " + path +
           "\nThe table closes once it is written.\nStop the export and close now?";
}

}  // namespace

// The window thread is free while the workbook is written: with the writer held in the middle
// of its work (the cells in the workbook, nothing on the disk), a call posted to the window
// thread runs and a timer it arms then fires, the writer still held; let go, it finishes the
// workbook. No time is measured (the window's silence in milliseconds is bench_window_hold's).
// Should the export hold the window thread, a guard lets the writer go after a long while and
// the calls run only after the workbook was written.
TEST_F(DataViewExportTest, TheWindowThreadRunsWhileTheWriterIsHeld)
{
    const std::string path = m_out + "/held.xlsx";
    const WorkbookTable table = SampleTable(400, CDataViewDlg::kColumns);
    CDataViewDlg dlg;
    Open(dlg, path);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 200), &dlg, 900));
    FillListWith(list, table);

    // The window thread's side: what it saw of the writer when the posted call and the timer ran.
    QObject onWindowThread;
    std::atomic<pid_t> held{0};
    std::atomic<bool> calledWhileHeld{false}, timerWhileHeld{false};
    CEvent ran;
    std::thread guard([&] {
        pid_t writer = 0;
        for (int look = 0; look < 60000 / 5 && !(writer = HeldWriter()); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        held = writer;
        if (!writer)
            return;
        QMetaObject::invokeMethod(
            &onWindowThread,
            [&, writer] {
                calledWhileHeld = InfoOf(writer).state == 'T';
                QTimer::singleShot(10, &onWindowThread, [&, writer] {
                    timerWhileHeld = InfoOf(writer).state == 'T';
                    ran.SetEvent();
                });
            },
            Qt::QueuedConnection);
        CEvent* events[] = {&ran};
        if (WaitForMultipleObjects(1, events, FALSE, 60000) != WAIT_OBJECT_0)
            ::kill(writer, SIGCONT);  // the window thread did not come: the test fails, but ends
    });

    SetWriterSwitches("rows");
    const bool started = dlg.ExportListToExcel(&list, "TR420");
    const bool waited = WaitUntil([&] { return ran.IsSet(); }, 120000);
    guard.join();
    SetWriterSwitches("");
    ASSERT_TRUE(started);
    ASSERT_NE(held.load(), 0) << "the writer never reached its hold";
    ASSERT_TRUE(waited);
    EXPECT_TRUE(calledWhileHeld) << "a call posted to the window thread ran only once the workbook was written";
    EXPECT_TRUE(timerWhileHeld) << "a timer of the window thread fired only once the workbook was written";
    EXPECT_TRUE(dlg.IsExporting());

    ::kill(held, SIGCONT);
    ASSERT_TRUE(WaitForExport(dlg));
    EXPECT_TRUE(m_messages.empty());
    ExpectWorkbookHolds(path, table);
}

// While the workbook is written, Export is disabled, the pointer over the table shows the
// work going on, and a second export is refused without asking for a file. A close asked for
// meanwhile says that the table waits for the workbook and asks whether to stop the export
// (starting on No). No: the table stays until the workbook is there whole, then closes; a
// later close asks again. Yes: the export is given up at once: no writer left, nothing beside
// the chosen name (the hidden part of a writer that had one removed), an earlier workbook
// there as it was.
TEST_F(DataViewExportTest, ACloseDuringTheExportSaysItWaitsAndLetsTheUserGiveItUp)
{
    const std::string path = m_out + "/busy.xlsx";
    CDataViewDlg dlg;
    Open(dlg, path);
    int asked = 0;
    CFileDialog::SetHook([&](CFileDialog& fd) {
        ++asked;
        fd.SetPathName(path);
        return INT_PTR(IDOK);
    });
    const HCURSOR busy = LoadCursor(nullptr, IDC_APPSTARTING);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(busy, nullptr);

    // A file the program holds open (not closed at an exec): the writer gets none of them.
    const std::string held = m_work + "/held-open";
    const int heldFd = ::open(held.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(heldFd, 0);

    const struct {
        const char* name;
        std::vector<int> answers;  // to the question of each close
        bool named;                // written under its hidden name from the start
        bool earlier;              // a workbook at the chosen name already
    } cases[] = {
        {"No: waits", {IDNO}, false, false},
        {"No, then Yes", {IDNO, IDYES}, false, true},
        {"Yes at once, a hidden part written", {IDYES}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Empty(m_out);
        if (c.earlier)
            PutEarlier(path);
        m_messages.clear();
        m_types.clear();
        dlg.ShowWindow(SW_SHOW);
        SetWriterSwitches("rows", c.named);
        asked = 0;
        Click(dlg.m_btnExport);
        const pid_t writer = PausedWriter();
        SetWriterSwitches("");
        ASSERT_NE(writer, 0) << "no writer paused";
        EXPECT_EQ(OpenFilesOf(writer).count(held), 0u) << "the writer holds the program's files";
        const std::string part = WorkbookPartPath(path, long(writer));
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(part)), c.named) << part;
        EXPECT_TRUE(dlg.IsExporting());
        EXPECT_FALSE(dlg.m_btnExport.IsWindowEnabled());
        dlg.m_listData.SendMessage(WM_SETCURSOR, WPARAM(dlg.m_listData.GetSafeHwnd()),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), busy);
        EXPECT_FALSE(dlg.ExportListToExcel(&dlg.m_listData, "TR420"));
        Click(dlg.m_btnExport);
        EXPECT_EQ(asked, 1) << "a second export asked for a file";

        const size_t replaceAsked = m_messages.size();  // over an earlier workbook
        for (const int answer : c.answers) {
            m_answer = answer;
            dlg.SendMessage(WM_CLOSE);
            Pump();
        }
        m_answer = IDYES;
        const std::vector<CString> questions(m_messages.begin() + long(replaceAsked), m_messages.end());
        EXPECT_EQ(questions, std::vector<CString>(c.answers.size(), CloseQuestion(path)));
        for (size_t k = replaceAsked; k < m_types.size(); ++k)
            EXPECT_EQ(m_types[k], MB_YESNO | MB_DEFBUTTON2) << "the question starts on No";
        if (c.answers.back() == IDYES) {
            EXPECT_FALSE(dlg.IsExporting());
            EXPECT_FALSE(dlg.IsWindowVisible());
            EXPECT_EQ(InfoOf(writer).state, 0) << "the writer still runs";
            EXPECT_EQ(NamesIn(m_out), c.earlier ? std::set<std::string>{"busy.xlsx"} : std::set<std::string>{});
            if (c.earlier) {
                EXPECT_EQ(BytesOf(path), QByteArray("earlier"));
            }
        } else {
            EXPECT_TRUE(dlg.IsWindowVisible()) << "the table closed before its workbook was written";
            EXPECT_TRUE(dlg.IsExporting());
            ::kill(writer, SIGCONT);
            ASSERT_TRUE(WaitForExport(dlg));
            Pump();
            EXPECT_FALSE(dlg.IsWindowVisible()) << "the table did not close once its workbook was written";
            EXPECT_EQ(NamesIn(m_out), std::set<std::string>{"busy.xlsx"});
            EXPECT_EQ(ReadWorkbook(path).cells.at("A1"), "Args");
        }
        EXPECT_TRUE(dlg.m_btnExport.IsWindowEnabled());
        dlg.m_listData.SendMessage(WM_SETCURSOR, WPARAM(dlg.m_listData.GetSafeHwnd()),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), arrow);
        EXPECT_TRUE(MyWriters().empty()) << "a writer was left unreaped";
        EXPECT_EQ(m_messages.size(), replaceAsked + c.answers.size()) << "a failure was told";
    }
    ::close(heldFd);
}

// A writer that does not end (held here at a step of its work, as one on a disk that does not
// answer) is ended once the table's limit has passed, not before: the failure is told with the
// limit, Export is back, no writer is left and nothing beside the chosen name; an earlier
// workbook there stays as it was. One ended after it had put the workbook in place has written
// it: nothing to tell. The limit's own timer ends the first case; the others are ended by it
// at the step they are held at.
TEST_F(DataViewExportTest, AWriterThatDoesNotEndWithinItsLimitIsEndedAndTheFailureTold)
{
    const std::string path = m_out + "/late.xlsx";
    const struct {
        const char* name;
        const char* step;
        bool named;
        bool earlier;
        bool chinese;
        bool written;  // the workbook was in place before the end
    } cases[] = {
        {"timer, cells written", "rows", false, false, false, false},
        {"hidden part written", "written", true, false, true, false},
        {"over an earlier workbook, part named", "named", false, true, false, false},
        {"in place", "placed", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChinese = c.chinese;
        Empty(m_out);
        if (c.earlier)
            PutEarlier(path);
        const std::set<std::string> before = NamesIn(m_out);
        m_messages.clear();
        const bool byTimer = &c == &cases[0];
        CDataViewDlg dlg;
        dlg.m_dwExportLimitMs = byTimer ? 300 : 3600000;
        Open(dlg, path);
        SetWriterSwitches(c.step, c.named);
        QElapsedTimer clock;
        clock.start();
        Click(dlg.m_btnExport);
        pid_t writer = 0;
        if (byTimer) {
            ASSERT_TRUE(WaitUntil([&] {
                writer = writer ? writer : HeldWriter();
                return !dlg.IsExporting();
            }, 60000));
            // A lower bound only: no load makes the timer fire early.
            EXPECT_GE(clock.elapsed(), 300);
        } else {
            writer = PausedWriter();
            ASSERT_NE(writer, 0) << "no writer paused";
            dlg.SendMessage(WM_TIMER, DATAVIEW_EXPORT_LIMIT_TIMER);
        }
        SetWriterSwitches("");
        EXPECT_FALSE(dlg.IsExporting());
        EXPECT_TRUE(dlg.m_btnExport.IsWindowEnabled());
        if (writer) {
            EXPECT_EQ(InfoOf(writer).state, 0) << "the writer still runs";
        }
        EXPECT_TRUE(MyWriters().empty()) << "a writer was left unreaped";
        // Asked about the earlier workbook before the export; then the failure, if any.
        std::vector<CString> told;
        if (c.earlier)
            told.push_back("late.xlsx already exists.\nDo you want to replace it?");
        const std::string seconds = byTimer ? "1" : "3600";  // the limit, whole seconds up
        if (!c.written)
            told.push_back(c.chinese ? "导出失败: 工作簿未能在 " + seconds + " 秒内写完, 已停止写入: " + path
                                     : "Export failed: the workbook was not written within " + seconds +
                                           " s, and its writing was stopped: " + path);
        EXPECT_EQ(m_messages, told);
        if (c.written) {
            EXPECT_EQ(NamesIn(m_out), std::set<std::string>{"late.xlsx"});
            EXPECT_EQ(ReadWorkbook(path).cells.at("A1"), "Args");
        } else {
            EXPECT_EQ(NamesIn(m_out), before);
            if (c.earlier) {
                EXPECT_EQ(BytesOf(path), QByteArray("earlier"));
            }
        }
        // The limit's timer is gone with the export: nothing more is told.
        Pump();
        EXPECT_EQ(m_messages.size(), told.size());
    }
    g_bChinese = 0;
}

// The limit grows with the table, and the largest sheet's is still one a timer takes.
TEST(WorkbookExportLimit, GrowsWithTheTable)
{
    const size_t cells[] = {0, 1, size_t(CDataViewDlg::kRows) * CDataViewDlg::kColumns, 100000,
                            WorkbookTable::kMaxColumns * (WorkbookTable::kMaxRows + 1)};
    for (size_t k = 1; k < std::size(cells); ++k) {
        EXPECT_LT(CWorkbookExport::LimitMs(cells[k - 1]), CWorkbookExport::LimitMs(cells[k])) << cells[k];
        EXPECT_LE(CWorkbookExport::LimitMs(cells[k]), DWORD(INT_MAX)) << cells[k];
    }
}

// The writer that ships with the program takes no test switch: asked to stop at any step and to
// write as on a file system without unnamed files, by the switches it once read from its
// environment (a user's could hold them) and by the test writer's, it writes the workbook and
// ends by itself; neither it nor the program holds the old switches' names.
TEST_F(DataViewExportTest, TheShippedWriterTakesNoTestSwitch)
{
    const std::string shipped = ORVANE_SHIPPED_WORKBOOK_WRITER;
    ASSERT_NE(QFileInfo(QString::fromStdString(shipped)).canonicalFilePath(),
              QFileInfo(QString::fromStdString(CWorkbookExport::WriterPath())).canonicalFilePath())
        << "the tests run the shipped writer";
    const char* const oldSwitches[] = {"ORVANE_WORKBOOK_PAUSE", "ORVANE_WORKBOOK_NAMED"};
    const WorkbookTable table = SampleTable(20, 3);
    for (const char* step : {"rows", "written", "named", "placed"}) {
        SCOPED_TRACE(step);
        const std::string path = m_out + "/" + step + ".xlsx";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(oldSwitches[0], step);
        env.insert(oldSwitches[1], "1");
        for (const bool earlier : {false, true}) {
            if (earlier)
                PutEarlier(path);
            WriterRun run(path, table.Encode(), step, true, shipped, env);
            ASSERT_TRUE(run.Started());
            EXPECT_FALSE(run.StoppedItself()) << "the shipped writer stopped at the switch";
            EXPECT_EQ(run.Finish(), 0);
            ExpectWorkbookHolds(path, table);
        }
    }
    for (const std::string& program : {shipped, std::string(ORVANE_BINARY_DIR) + "/orvane"}) {
        QFile file(QString::fromStdString(program));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << program;
        const QByteArray bytes = file.readAll();
        for (const char* name : oldSwitches)
            EXPECT_FALSE(bytes.contains(name)) << program << " holds " << name;
    }
}

// A keyboard user who pressed Export finds the focus on it again once the workbook is written
// (the disabled button had to give it up); one who moved the focus meanwhile keeps it there.
TEST_F(DataViewExportTest, AfterTheExportTheFocusIsBackOnExportUnlessTheUserMovedIt)
{
    const std::string path = m_out + "/keys.xlsx";
    CDataViewDlg dlg;
    Open(dlg, path);
    dlg.GetWidget()->activateWindow();
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "the focus moved to the list meanwhile" : "the focus left alone");
        QFile::remove(QString::fromStdString(path));
        dlg.m_btnExport.SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), &dlg.m_btnExport);
        SetWriterSwitches("written");
        QTest::keyClick(dlg.m_btnExport.GetWidget(), Qt::Key_Space);
        const pid_t writer = PausedWriter();
        SetWriterSwitches("");
        ASSERT_NE(writer, 0) << "Space on Export started no export";
        EXPECT_NE(CWnd::GetFocus(), &dlg.m_btnExport);
        if (moved)
            dlg.m_listData.SetFocus();
        ::kill(writer, SIGCONT);
        ASSERT_TRUE(WaitForExport(dlg));
        EXPECT_EQ(CWnd::GetFocus(), moved ? static_cast<CWnd*>(&dlg.m_listData) : &dlg.m_btnExport);
        EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isFile());
    }
    EXPECT_TRUE(m_messages.empty());
}

// The program ends (its loop quits, the table goes) while a workbook is written: the writer is
// ended and reaped, the table's thread joined, and nothing is left beside the chosen name, nor
// at it; an earlier workbook there stays as it was.
TEST_F(DataViewExportTest, TheProgramsEndDuringAnExportLeavesNothingBehind)
{
    const std::string path = m_out + "/quit.xlsx";
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier workbook" : "a new workbook");
        m_messages.clear();
        if (earlier)
            PutEarlier(path);
        pid_t writer = 0;
        {
            CDataViewDlg dlg;
            Open(dlg, path);
            SetWriterSwitches("written");
            Click(dlg.m_btnExport);
            writer = PausedWriter();
            SetWriterSwitches("");
            ASSERT_NE(writer, 0) << "no writer paused";
        }
        EXPECT_EQ(InfoOf(writer).state, 0) << "the writer still runs";
        Pump();
        EXPECT_EQ(NamesIn(m_out), earlier ? std::set<std::string>{"quit.xlsx"} : std::set<std::string>{});
        if (earlier) {
            EXPECT_EQ(BytesOf(path), QByteArray("earlier"));
        }
        // Asked about the earlier workbook before the export; nothing said at the end.
        EXPECT_EQ(m_messages, earlier ? std::vector<CString>{"quit.xlsx already exists.\nDo you want to replace it?"}
                                      : std::vector<CString>{});
    }
}

// A writer killed at each point of its work leaves, beside the chosen name, nothing: the
// workbook is written without a name and named only whole. Over an earlier workbook, the
// moment of the rename, and on a file system without unnamed files the whole write, have a
// hidden name beside; such a part is removed by the next writer in that folder. The earlier
// workbook stays as it was until a whole one replaces it.
TEST_F(DataViewExportTest, AKilledWriterLeavesNothingBesideTheChosenName)
{
    const std::string path = m_out + "/TR420.xlsx";
    const WorkbookTable table = SampleTable(300, CDataViewDlg::kColumns);
    const std::string bytes = table.Encode();
    struct Case {
        const char* pause;  // where it is killed; "" while it reads the table
        bool named;         // written under a hidden name (no unnamed files)
        bool earlier;       // a workbook already at the chosen name
        bool partLeft;      // a hidden part is left until the next export
    } cases[] = {
        {"", false, false, false},       {"rows", false, false, false},   {"written", false, false, false},
        {"written", false, true, false}, {"named", false, true, true},    {"rows", true, false, true},
        {"written", true, true, true},   {"named", true, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("killed at '") + k.pause + "'" + (k.named ? ", named" : "") +
                     (k.earlier ? ", over an earlier workbook" : ""));
        Empty(m_out);
        if (k.earlier)
            PutEarlier(path);
        const std::set<std::string> before = NamesIn(m_out);
        if (*k.pause) {
            WriterRun run(path, bytes, k.pause, k.named);
            ASSERT_TRUE(run.Started());
            ASSERT_TRUE(run.Paused());
            run.Kill();
        } else {
            // The program ended halfway through sending the table.
            WriterRun run(path, bytes.substr(0, bytes.size() / 2), "", k.named);
            ASSERT_TRUE(run.Started());
            EXPECT_EQ(run.Finish(), 2);
        }
        std::set<std::string> after = NamesIn(m_out);
        if (k.partLeft) {
            ASSERT_EQ(after.size(), before.size() + 1);
            for (const std::string& n : after) {
                if (!before.count(n)) {
                    EXPECT_EQ(n.rfind(".TR420.xlsx.", 0), 0u) << n;
                }
            }
        } else {
            EXPECT_EQ(after, before);
        }
        if (k.earlier) {
            EXPECT_EQ(BytesOf(path), QByteArray("earlier"));
        }
        // The next export in the folder: the chosen name only, whole.
        const WorkbookTable next = SampleTable(20, 3, "next");
        WriterRun run(path, next.Encode(), "", k.named);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Finish(), 0);
        EXPECT_EQ(NamesIn(m_out), std::set<std::string>{"TR420.xlsx"});
        ExpectWorkbookHolds(path, next);
    }
}

// A writer removes only the hidden parts of writers that no longer run, whatever the case of
// the extension; a part of a writer still at work, and other hidden files, stay.
TEST_F(DataViewExportTest, AWriterRemovesOnlyThePartsOfWritersThatNoLongerRun)
{
    // A number no process has: a child that has ended and been reaped.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string g = std::to_string(gone), alive = std::to_string(getpid());
    const std::set<std::string> stay = {".a.xlsx." + alive + ".part", ".notes.txt." + g + ".part",
                                        ".a.xlsx." + g + ".part.keep", "a.xlsx." + g + ".part", ".a.xlsx.x" + g + ".part"};
    const std::set<std::string> go = {".a.xlsx." + g + ".part", ".B.XLSX." + g + ".part", ".c d.xlsx." + g + ".part"};
    for (const auto* names : {&stay, &go})
        for (const std::string& n : *names) {
            QFile file(QString::fromStdString(m_out + "/" + n));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    WriterRun run(m_out + "/new.xlsx", SampleTable(2, 2).Encode(), "", false);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Finish(), 0);
    std::set<std::string> expected = stay;
    expected.insert("new.xlsx");
    EXPECT_EQ(NamesIn(m_out), expected);
}

// The table reaches the writer whole or not at all: every cut of its bytes, a byte too many,
// and counts the bytes cannot hold are refused; a whole one comes back as it was sent.
TEST(WorkbookTableBytes, OnlyAWholeTableIsTaken)
{
    WorkbookTable sent = SampleTable(4, 3);
    sent.rows[1][2].clear();
    sent.rows[2][0] = std::string("nul\0inside", 10);
    sent.rows[3].pop_back();  // a short row gets an empty cell
    const std::string bytes = sent.Encode();
    WorkbookTable got;
    ASSERT_TRUE(WorkbookTable::Decode(bytes, &got));
    EXPECT_EQ(got.sheet, sent.sheet);
    EXPECT_EQ(got.headings, sent.headings);
    sent.rows[3].push_back("");
    EXPECT_EQ(got.rows, sent.rows);

    const WorkbookTable untouched = SampleTable(1, 1, "untouched");
    for (size_t n = 0; n < bytes.size(); ++n) {
        WorkbookTable t = untouched;
        ASSERT_FALSE(WorkbookTable::Decode(bytes.substr(0, n), &t)) << n << " of " << bytes.size() << " bytes";
        EXPECT_EQ(t.rows, untouched.rows);
    }
    EXPECT_FALSE(WorkbookTable::Decode(bytes + "x", &got));

    // Counts of columns and rows (after the first line) that the bytes cannot hold, or that no
    // sheet has.
    const size_t counts = std::string("orvane-table 1\n").size();
    auto withCounts = [&](uint32_t columns, uint32_t rows) {
        std::string b = bytes;
        for (int k = 0; k < 4; ++k) {
            b[counts + size_t(k)] = char((columns >> (8 * k)) & 0xFF);
            b[counts + 4 + size_t(k)] = char((rows >> (8 * k)) & 0xFF);
        }
        return b;
    };
    EXPECT_TRUE(WorkbookTable::Decode(withCounts(3, 4), &got));
    for (const auto& [columns, rows] : std::vector<std::pair<uint32_t, uint32_t>>{
             {3, 5}, {4, 4}, {3, 0xFFFFFFFF}, {0xFFFFFFFF, 4}, {0x10000000, 0x10}, {0, 4}, {3, 3}})
        EXPECT_FALSE(WorkbookTable::Decode(withCounts(columns, rows), &got)) << columns << " x " << rows;

    // A table without columns sends no rows, and is taken.
    WorkbookTable bare;
    bare.sheet = "TR420";
    bare.rows.resize(3);
    ASSERT_TRUE(WorkbookTable::Decode(bare.Encode(), &got));
    EXPECT_TRUE(got.headings.empty());
    EXPECT_TRUE(got.rows.empty());
}
