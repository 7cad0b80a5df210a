// The parameter table: its labels, headings and the channels' texts, printing it, writing it
// into a workbook and how it looks in both languages.
#include "CDataViewDlg.h"
#include "CFileDialog.h"
#include "CKTV_Data.h"
#include "EventLoopWait.h"
#include "Globals.h"
#include "ListTestKit.h"
#include "MessageBox.h"
#include "MixSources.h"
#include "PrintDialog.h"
#include "TestEnv.h"
#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace {

class DataViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bChinese = 0;
        // A muted output 1, and a few values to find again.
        m_data.GetOutData(0)->SetGain(0);
        m_data.GetOutData(1)->SetGain(600);
        m_work = TestEnv::TempDir() + "/work-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(QString::fromStdString(m_work));
    }
    void TearDown() override
    {
        // A loading a test held ends before the next test, which gets the libraries' own.
        LetLoadingGo();
        EXPECT_TRUE(WaitForPrinting());
        CPrintDialog::SetLoader({});
        CFileDialog::SetHook({});
        CPrintDialog::SetHook({});
        SetMessageBoxHandler({});
        g_bChinese = 0;
        // The same test run again (--gtest_repeat) must not find its own files.
        QDir(QString::fromStdString(m_work)).removeRecursively();
    }
    // Opens the dialog without running it modally.
    void Open(CDataViewDlg& dlg)
    {
        dlg.m_pData = &m_data;
        dlg.m_strWorkDir = m_work;
        ASSERT_TRUE(dlg.Create(IDD_DATAVIEW, nullptr));
        Pump();
    }

    // Every print dialog from here on is answered by printing to the PDF file, counted.
    static void PrintToPdf(const std::string& pdf, int& asked)
    {
        CPrintDialog::SetHook([&pdf, &asked](CPrintDialog& pd) {
            ++asked;
            pd.SelectPdfFile(pdf);
            return INT_PTR(IDOK);
        });
    }

    // The row whose label is the text, -1 when none is.
    static int RowOf(CListCtrl& list, const CString& label)
    {
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, 0) == label)
                return r;
        return -1;
    }
    // The workbook is written off the window thread: the test waits, as the user does, until
    // the table is no longer busy with it (at once when no export started).
    static void WaitForExport(CDataViewDlg& dlg)
    {
        EXPECT_TRUE(WaitUntil([&] { return !dlg.IsExporting(); }, 60000)) << "the export never ended";
    }
    // Clicks Export and waits for its end.
    static void ClickExport(CDataViewDlg& dlg)
    {
        Click(dlg.m_btnExport);
        WaitForExport(dlg);
    }
    // Once Print has lit (as the user waits for it), clicks it and writes the PDF to the path;
    // the page count.
    static int PrintTo(CDataViewDlg& dlg, const std::string& pdf)
    {
        QFile::remove(QString::fromStdString(pdf));
        CPrintDialog::SetHook([pdf](CPrintDialog& pd) {
            pd.SelectPdfFile(pdf);
            return INT_PTR(IDOK);
        });
        EXPECT_TRUE(WaitForPrint(dlg)) << "Print never lit";
        Click(dlg.m_btnPrint);
        return PdfPages(pdf);
    }
    static bool WaitForPrint(CDataViewDlg& dlg)
    {
        return WaitUntil([&] { return dlg.m_btnPrint.IsWindowEnabled() != FALSE; }, 60000);
    }

    // Lets a loading that waits for the test (SetLoader) end.
    void LetLoadingGo()
    {
        {
            std::lock_guard<std::mutex> lock(m_loadMutex);
            m_bLoadGoes = true;
        }
        m_loadCv.notify_all();
    }

    CKTV_Data m_data;
    std::string m_work;
    std::mutex m_loadMutex;
    std::condition_variable m_loadCv;
    bool m_bLoadGoes = false;
};

std::string TrimmedWord(const std::string& text) { return text.substr(0, text.find(' ')); }

std::string Today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

TEST_F(DataViewTest, TableHasALabelForEveryFilledRowAndTheModelsTexts)
{
    CDataViewDlg dlg;
    Open(dlg);
    CListCtrl& list = dlg.m_listData;
    ASSERT_EQ(list.GetItemCount(), CDataViewDlg::kRows);
    ASSERT_EQ(list.GetHeaderCtrl()->GetItemCount(), CDataViewDlg::kColumns);

    CKTV_OutData* out1 = m_data.GetOutData(0);
    CKTV_OutData* out2 = m_data.GetOutData(1);
    CMIC_InData* mic = m_data.GetMicData(0);
    CMusic_InData* music6 = m_data.GetMusicData(5);
    CEffect_Data* effect = m_data.GetEffectData();
    struct Case {
        int row, col;
        CString text;
        const char* label;
    } cases[] = {
        {CDataViewDlg::kGainRow, 9, "OFF", "Gain"},  // muted gain, as the output's pages read it
        {CDataViewDlg::kGainRow, 10, out2->GetGainText(), "Gain"},
        {CDataViewDlg::kPolarityRow, 18, m_data.GetOutData(9)->GetPolarityText(), "POL"},
        {CDataViewDlg::kReleaseRow, 9, out1->GetLimitReleaseText(), "Release"},
        {0, 9, out1->GetFilter(0)->GetTypeText(), "EQ1 Type"},
        {5 * 6 + 2, 10, out2->GetFilter(5)->GetFreqText(), "EQ6 Freq"},
        {8 * 6 + 1, 1, mic->GetFilter(8)->GetGainText(), "EQ9 Gain"},
        {CDataViewDlg::kHighPassRow + 2, 1, mic->GetHighPass()->GetCrossoverSlopeText(), "HPF_Oct"},
        {CDataViewDlg::kLowPassRow + 1, 14, m_data.GetOutData(5)->GetLowPass()->GetFreqText(), "LPF_Freq"},
        {CDataViewDlg::kLevelRow, 1, mic->GetLevelText(), "Level"},
        {CDataViewDlg::kNoiseGateRow, 7, music6->GetNoiseGateText(), "Noise Gate"},
        {6 * 6 + 2, 7, music6->GetFilter(6)->GetFreqText(), "EQ7 Freq"},
        {CDataViewDlg::kEchoRow + 2, 8, effect->GetEchoBalanceText(), "Echo Balance"},
        {CDataViewDlg::kReverbRow + 1, 8, effect->GetReverbTimeText(), "Reverb Time"},
        {2 * 6 + 4, 8, effect->GetFilter(2)->GetQText(), "EQ3 Q"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(list.GetItemText(k.row, k.col), k.text) << k.row << "," << k.col;
        EXPECT_EQ(list.GetItemText(k.row, 0), k.label) << k.row;
    }
    // Bands the table does not list stay empty: output 3 lists three bands, music inputs no crossover.
    EXPECT_EQ(list.GetItemText(3 * 6, 11), "");
    EXPECT_EQ(list.GetItemText(CDataViewDlg::kHighPassRow, 2), "");
    EXPECT_EQ(list.GetItemText(CDataViewDlg::kLowPassRow, 9), "");  // only output 6 lists its low-pass

    // Every row that holds a value somewhere carries a label.
    for (int r = 0; r < CDataViewDlg::kRows; ++r) {
        bool filled = false;
        for (int c = 1; c < CDataViewDlg::kColumns; ++c)
            filled = filled || !list.GetItemText(r, c).empty();
        if (filled) {
            EXPECT_FALSE(list.GetItemText(r, 0).empty()) << "row " << r;
        }
    }

    char text[32];
    LVCOLUMN col{LVCF_TEXT | LVCF_WIDTH, 0, 0, text, int(sizeof text), 0};
    const std::pair<int, const char*> headings[] = {{0, "Args"}, {1, "CH1"},  {6, "CH6"},
                                                    {8, "CH8"},  {9, "OUT1"}, {18, "OUT10"}};
    for (const auto& [c, heading] : headings) {
        ASSERT_TRUE(list.GetColumn(c, &col));
        EXPECT_STREQ(text, heading);
    }
    EXPECT_EQ(list.GetColumnWidth(0), 110);
    EXPECT_EQ(list.GetColumnWidth(2), 90);
    EXPECT_EQ(list.GetColumnWidth(3), 80);
}

TEST_F(DataViewTest, WithoutASceneTheTableHoldsOnlyItsLabels)
{
    CDataViewDlg dlg;
    dlg.m_strWorkDir = m_work;
    ASSERT_TRUE(dlg.Create(IDD_DATAVIEW, nullptr));
    EXPECT_EQ(dlg.m_listData.GetItemCount(), CDataViewDlg::kRows);
    EXPECT_EQ(dlg.m_listData.GetItemText(0, 0), "EQ1 Type");
    EXPECT_EQ(dlg.m_listData.GetItemText(CDataViewDlg::kGainRow, 9), "");
}

TEST_F(DataViewTest, ColumnsCannotBeDraggedWider)
{
    CDataViewDlg dlg;
    Open(dlg);
    CHeaderCtrl* header = dlg.m_listData.GetHeaderCtrl();
    Drag(*header, CPoint(110, 5), CPoint(170, 5));
    EXPECT_EQ(dlg.m_listData.GetColumnWidth(0), 110);
}

TEST_F(DataViewTest, ExportWritesTheTableIntoTheWorkbookCellByCell)
{
    // What the dialog is opened with: its folder and the name in its name box.
    std::vector<std::pair<CString, CString>> proposed;
    bool save = false;
    CFileDialog::SetHook([&](CFileDialog& fd) {
        proposed.emplace_back(fd.GetInitialDir(), fd.GetPathName());
        EXPECT_FALSE(fd.IsOpenDialog());
        EXPECT_FALSE(fd.GetFlags() & OFN_FILEMUSTEXIST);  // a new name may be typed
        EXPECT_EQ(CFileDialog::QtFilter(fd.GetFilter()), "Excel(*.xlsx)");
        if (!save)
            return INT_PTR(IDCANCEL);
        // Save as proposed: the name in the folder shown.
        fd.SetPathName(fd.GetInitialDir() + "/" + fd.GetPathName());
        return INT_PTR(IDOK);
    });
    CDataViewDlg dlg;
    Open(dlg);
    const std::string path = m_work + "/MusicFile/TR420.xlsx";

    ClickExport(dlg);  // cancelled
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    save = true;
    ClickExport(dlg);
    ASSERT_EQ(proposed.size(), 2u);
    // The folder exists before the dialog shows it, and the name box holds a bare name: a path
    // there was read relative to the folder shown.
    EXPECT_EQ(proposed[0].first, m_work + "/MusicFile");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(proposed[0].first)).isDir());
    EXPECT_EQ(proposed[0].second, "TR420.xlsx");
    EXPECT_EQ(proposed[1], proposed[0]);  // the same start both times
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));

    const WorkbookSheet sheet = ReadWorkbook(path);
    EXPECT_EQ(sheet.name, "TR420");
    EXPECT_EQ(sheet.cells.at("A1"), "Args");
    EXPECT_EQ(sheet.cells.at("B1"), "CH1");
    EXPECT_EQ(sheet.cells.at("S1"), "OUT10");
    CListCtrl& list = dlg.m_listData;
    for (int r = 0; r < CDataViewDlg::kRows; ++r)
        for (int c = 0; c < CDataViewDlg::kColumns; ++c) {
            const auto it = sheet.cells.find(CellRef(r + 1, c));
            EXPECT_EQ(it == sheet.cells.end() ? CString() : it->second, list.GetItemText(r, c)) << CellRef(r + 1, c);
        }
    EXPECT_EQ(sheet.cells.at(CellRef(CDataViewDlg::kGainRow + 1, 9)), "OFF");

    // A second export replaces the file, once the user has said so.
    std::vector<CString> asked;
    SetMessageBoxHandler([&](const CString& text, UINT, int) {
        asked.push_back(text);
        return IDYES;
    });
    list.SetItemText(0, 1, "changed");
    ClickExport(dlg);
    EXPECT_EQ(asked, std::vector<CString>{"TR420.xlsx already exists.\nDo you want to replace it?"});
    EXPECT_EQ(ReadWorkbook(path).cells.at("B2"), "changed");
}

TEST_F(DataViewTest, ExportProposesTheDocumentsFolderWhereTheMusicFolderCannotBeMade)
{
    // A file stands where the working folder should be.
    const std::string file = m_work + "/not-a-folder";
    QFile blocker(QString::fromStdString(file));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CString folder;
    CFileDialog::SetHook([&](CFileDialog& fd) {
        folder = fd.GetInitialDir();
        return INT_PTR(IDCANCEL);
    });
    CDataViewDlg dlg;
    Open(dlg);
    dlg.m_strWorkDir = file;
    ClickExport(dlg);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(folder, (QFileInfo(docs).isDir() ? docs : QDir::homePath()).toStdString());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
}

TEST_F(DataViewTest, ExportKeepsQuotesAndCommasAndNamesEveryColumn)
{
    const std::string path = m_work + "/odd/deeper/odd.xlsx";
    QDir().mkpath(QString::fromStdString(m_work + "/odd/deeper"));
    CFileDialog::SetHook([&](CFileDialog& fd) {
        fd.SetPathName(path);
        return INT_PTR(IDOK);
    });
    CDataViewDlg dlg;
    Open(dlg);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 100, 100), &dlg, 900));
    const CString longHeading(150, 'h');
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 50);
    list.InsertColumn(1, "", LVCFMT_LEFT, 50);
    list.InsertColumn(2, longHeading.c_str(), LVCFMT_LEFT, 50);
    const char* texts[] = {"it's", "a \"quoted\", text", "x,,y", "<&>", "均衡1"};
    for (int r = 0; r < 5; ++r) {
        list.InsertItem(r, texts[r]);
        list.SetItemText(r, 1, texts[4 - r]);
    }
    ASSERT_TRUE(dlg.ExportListToExcel(&list, "TR420"));
    WaitForExport(dlg);
    // The workbook library (and what it brings) is loaded by the process that writes the file
    // only, and does not stay with the program.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libxlsxwriter"));
    const WorkbookSheet sheet = ReadWorkbook(path);
    EXPECT_EQ(sheet.cells.at("A1"), "Name");
    EXPECT_EQ(sheet.cells.at("B1"), "Column2");
    EXPECT_EQ(sheet.cells.at("C1"), CString(99, 'h'));
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(sheet.cells.at(CellRef(r + 1, 0)), texts[r]);
        EXPECT_EQ(sheet.cells.at(CellRef(r + 1, 1)), texts[4 - r]);
    }

    // An empty list exports nothing and asks nothing.
    CListCtrl empty;
    ASSERT_TRUE(empty.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 100, 100), &dlg, 901));
    empty.InsertColumn(0, "Name", LVCFMT_LEFT, 50);
    QFile::remove(QString::fromStdString(path));
    EXPECT_FALSE(dlg.ExportListToExcel(&empty, "TR420"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// What the user types in the name box: the workbook always ends in .xlsx and opens; a folder
// that is not there is named in a message and not made.
TEST_F(DataViewTest, ExportEndsTheNameInXlsxAndRefusesAFolderThatIsNotThere)
{
    const std::string music = m_work + "/MusicFile";
    struct Case {
        const char* typed;
        std::string file;     // what is written, empty for none
        std::string message;  // what the user is told, empty for nothing
    };
    const Case cases[] = {
        {"tune 2026.12.13", music + "/tune 2026.12.13.xlsx", ""},
        {"plain", music + "/plain.xlsx", ""},
        {"upper.XLSX", music + "/upper.XLSX", ""},
        {"old.xls", music + "/old.xls.xlsx", ""},
        {"nosuch/x", "", "Export failed, no such folder: " + music + "/nosuch"},
        {"nosuch/deeper/tune 2026.12.13", "", "Export failed, no such folder: " + music + "/nosuch/deeper"},
    };
    CDataViewDlg dlg;
    Open(dlg);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        CFileDialog::SetHook([&](CFileDialog& fd) {
            fd.SetPathName(fd.GetInitialDir() + "/" + k.typed);
            return INT_PTR(IDOK);
        });
        std::vector<CString> messages;
        SetMessageBoxHandler([&](const CString& text, UINT, int) {
            messages.push_back(text);
            return IDOK;
        });
        ClickExport(dlg);
        if (k.file.empty()) {
            EXPECT_EQ(messages, std::vector<CString>({k.message}));
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(music + "/nosuch")));
            continue;
        }
        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(QFileInfo(QString::fromStdString(k.file)).isFile());
        EXPECT_EQ(ReadWorkbook(k.file).cells.at("A1"), "Args");
    }
    // Nothing was written under the typed name alone.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(music + "/tune 2026.12.13")));
}

// A second export under a name already used asks before it replaces the file, whatever the
// name (a dotted one gets its ".xlsx" before the question): No leaves the earlier workbook as
// it was, Yes replaces it.
TEST_F(DataViewTest, AnExportOverAnEarlierOneAsksFirst)
{
    const std::string music = m_work + "/MusicFile";
    CDataViewDlg dlg;
    Open(dlg);
    for (const char* typed : {"tune 2026.12.13", "a.b", "plain", "upper.XLSX"}) {
        SCOPED_TRACE(typed);
        const CString typedPath = dlg.GetExportFolder() + "/" + typed;
        const CString file = CDataViewDlg::WithWorkbookExt(typedPath);
        QFile::remove(QString::fromStdString(file));
        CFileDialog::SetHook([&](CFileDialog& fd) {
            fd.SetPathName(typedPath);
            return INT_PTR(IDOK);
        });
        std::vector<CString> messages;
        int answer = IDNO;
        SetMessageBoxHandler([&](const CString& text, UINT, int) {
            messages.push_back(text);
            return answer;
        });
        // The first time nothing is there: nothing to ask.
        ClickExport(dlg);
        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(QFileInfo(QString::fromStdString(file)).isFile());
        // The earlier workbook marked, to tell it from a new one.
        {
            QFile mark(QString::fromStdString(file));
            ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
            mark.write("earlier");
        }
        const CString name = QFileInfo(QString::fromStdString(file)).fileName().toStdString();
        const std::vector<CString> question = {name + " already exists.\nDo you want to replace it?"};
        ClickExport(dlg);
        EXPECT_EQ(messages, question);
        QFile kept(QString::fromStdString(file));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("earlier")) << "No replaced the earlier workbook";
        kept.close();
        messages.clear();
        answer = IDYES;
        ClickExport(dlg);
        EXPECT_EQ(messages, question);
        EXPECT_EQ(ReadWorkbook(file).cells.at("A1"), "Args");
    }
}

// A workbook that cannot be written ends with the message naming its path, and no file: where
// a folder of the path is a file, where a folder stands at the file's name, in a place no file
// can be made, and over an earlier export in a folder the user cannot write to (which is
// left as it was).
TEST_F(DataViewTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    // A file where a folder of the path should be, and a folder where the file should be.
    QFile blocker(QString::fromStdString(m_work + "/plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir().mkpath(QString::fromStdString(m_work + "/taken.xlsx/inside"));
    // An earlier export in a folder that is then made read-only.
    const std::string locked = m_work + "/locked";
    QDir().mkpath(QString::fromStdString(locked));
    {
        QFile keep(QString::fromStdString(locked + "/keep.xlsx"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("earlier");
    }
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // Root writes into a read-only folder all the same: those two cases cannot fail for it (the
    // folder at the file's name is the same fault for every user).
    const bool lockedHolds = ::access(locked.c_str(), W_OK) != 0;
    const CString replace = " already exists.\nDo you want to replace it?";
    struct Case {
        std::string path;
        std::vector<CString> messages;
        bool existed;
        bool starts;  // the writing starts (and fails when it ends)
    } cases[] = {
        {m_work + "/plain-file/a.xlsx", {"Export failed, no such folder: " + m_work + "/plain-file"}, false, false},
        {m_work + "/taken.xlsx", {"taken.xlsx" + replace, "Export failed: " + m_work + "/taken.xlsx"}, true, true},
        {"/proc/orvane-export.xlsx", {"Export failed: /proc/orvane-export.xlsx"}, false, true},
        {locked + "/keep.xlsx", {"keep.xlsx" + replace, "Export failed: " + locked + "/keep.xlsx"}, true, true},
        {locked + "/new.xlsx", {"Export failed: " + locked + "/new.xlsx"}, false, true},
    };
    CDataViewDlg dlg;
    Open(dlg);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        if (k.path.rfind(locked, 0) == 0 && !lockedHolds)
            continue;
        CFileDialog::SetHook([&](CFileDialog& fd) {
            fd.SetPathName(k.path);
            return INT_PTR(IDOK);
        });
        std::vector<CString> messages;
        SetMessageBoxHandler([&](const CString& text, UINT type, int) {
            messages.push_back(text);
            return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
        });
        EXPECT_EQ(dlg.ExportListToExcel(&dlg.m_listData, "TR420"), k.starts);
        WaitForExport(dlg);
        EXPECT_EQ(messages, k.messages);
        if (!k.existed) {
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(k.path)));
        }
    }
    // The earlier export is as it was, and nothing else is in the folder.
    ::chmod(locked.c_str(), 0755);
    QFile keep(QString::fromStdString(locked + "/keep.xlsx"));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(QString::fromStdString(locked)).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(DataViewTest, TableReadsTheSceneAsTheLevelAndMixerPagesShowIt)
{
    m_data.GetMusicData(0)->SetVolume(500);  // -10.0 dB on the level page
    m_data.GetMusicData(1)->SetVolume(0);    // off there
    m_data.GetMusicData(2)->SetVolume(600);
    m_data.GetOutData(1)->SetOn(0);
    m_data.GetMicData(0)->SetVolume(0);  // the microphone on the inputs' scale: off
    m_data.GetEffectData()->SetReverbParam4(35);
    CKTV_OutData& out3 = *m_data.GetOutData(2);
    SetMixRowLevel(out3, 1, 37);
    SetMixRowLevel(out3, 2, 200);  // a device byte past the range reads as the mixer shows it
    SetMixRowLevel(out3, 9, 64);
    SetMixRowLevel(out3, 12, 0);
    // OUT2's high-pass at 6 dB/Oct: no class, as its page greys it out; OUT4's at the first class.
    m_data.GetOutData(1)->GetHighPass()->SetSlope(0, FALSE);
    m_data.GetOutData(3)->GetHighPass()->SetFilterClass(0, FALSE);
    m_data.GetOutData(3)->GetHighPass()->SetSlope(1, FALSE);
    m_data.GetOutData(4)->GetHighPass()->SetSlope(FILTER_SLOPE_OFF, FALSE);
    struct Case {
        const char* labelEn;
        const char* labelCn;
        int col;
        const char* textEn;
        const char* textCn;
    } cases[] = {
        {"Gain", "增益", 2, "-10.0dB", "-10.0dB"},
        {"Gain", "增益", 3, "OFF", "关闭"},
        {"Gain", "增益", 4, "0.0dB", "0.0dB"},
        {"Gain", "增益", 1, "OFF", "关闭"},
        // The effect block's values stand under their own labels, none on the gain row.
        {"Gain", "增益", 8, "", ""},
        {"Reverb 4", "混响4", 8, "35%", "35%"},
        {"On/Off", "开  关", 9, "On", "开"},
        {"On/Off", "开  关", 10, "OFF", "关闭"},
        // An output at gain 0 reads OFF as on its pages.
        {"Gain", "增益", 9, "OFF", "关闭"},
        {"Gain", "增益", 10, "0.0dB", "0.0dB"},
        {"HPF_Oct", "低切斜率", 10, "6dB/Oct", "6dB/Oct"},
        {"HPF_Type", "低切类型", 10, "NULL", "空"},
        {"HPF_Oct", "低切斜率", 12, "12dB/Oct", "12dB/Oct"},
        {"HPF_Type", "低切类型", 12, "Link_Ril", "宁克-锐"},
        {"HPF_Oct", "低切斜率", 13, "OFF", "关闭"},
        {"Echo Balance", "回声平衡", 8, "R_80%", "右_80%"},
        // The mixer's own names of its rows.
        {"Mix LINE 1", "混音 线路 1", 11, "37", "37"},
        {"Mix LINE 2", "混音 线路 2", 11, "100", "100"},
        {"Mix LINE 3", "混音 线路 3", 11, "100", "100"},
        {"Mix BT-L", "混音 蓝牙左", 11, "64", "64"},
        {"Mix SPDIF-R", "混音 数字右", 11, "0", "0"},
    };
    for (int chinese : {0, 1}) {
        g_bChinese = chinese;
        CDataViewDlg dlg;
        Open(dlg);
        CListCtrl& list = dlg.m_listData;
        for (const Case& k : cases) {
            const int row = RowOf(list, chinese ? k.labelCn : k.labelEn);
            ASSERT_GE(row, 0) << (chinese ? k.labelCn : k.labelEn);
            EXPECT_EQ(list.GetItemText(row, k.col), chinese ? k.textCn : k.textEn)
                << (chinese ? k.labelCn : k.labelEn) << " col " << k.col;
        }
        // Every mixer row of every output, in the mixer's order.
        const int first = RowOf(list, chinese ? "混音 线路 1" : "Mix LINE 1");
        for (int m = 1; m <= MIX_SOURCE_ROWS; ++m)
            EXPECT_EQ(list.GetItemText(first + m - 1, 0),
                      CString(chinese ? "混音 " : "Mix ") + GetMixSourceName(m, chinese != 0));
        // Labels that named what the rows did not show are gone.
        for (const char* gone : {"IN L", "IN R", "IN 3", "Mute", "输入左", "输入右", "输入3", "静  音"})
            EXPECT_EQ(RowOf(list, gone), -1) << gone;
    }
}

// The print support (Qt's plugin and the printing system's libraries) loads on a thread of its
// own once the table is open, so that Print does not load it on the window thread; Print lights
// once it is in, and the print then writes its pages.
TEST_F(DataViewTest, OpeningTheTableLoadsThePrintSupportAheadOfItsPrint)
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/printsupport");
    const int libraries = int(plugins.entryList({"*.so"}, QDir::Files).size());
    if (libraries == 0)
        GTEST_SKIP() << "Qt has no print support plugin in " << plugins.path().toStdString();
    CDataViewDlg dlg;
    Open(dlg);
    ASSERT_TRUE(WaitForPrint(dlg));
    EXPECT_EQ(CPrintDialog::PreparedLibraries(), libraries);
    EXPECT_GE(PrintTo(dlg, m_work + "/ahead.pdf"), 1);
}

// While the print support loads, the window thread waits for nothing: Print is unlit, a print
// asked for anyway (the command sent to the table, the dialog run) shows no dialog and prints
// nothing, and the loading's end lights Print, which then prints. The loading here is held by
// the test; a dialog that waited for it would have let it go only at its bound and asked.
TEST_F(DataViewTest, PrintIsUnlitAndWaitsForNothingWhileThePrintSupportLoads)
{
    CPrintDialog::SetLoader([this] {
        std::unique_lock<std::mutex> lock(m_loadMutex);
        m_loadCv.wait_for(lock, std::chrono::seconds(30), [this] { return m_bLoadGoes; });
        return 7;
    });
    int asked = 0;
    const std::string pdf = m_work + "/early.pdf";
    PrintToPdf(pdf, asked);
    CDataViewDlg dlg;
    Open(dlg);
    EXPECT_FALSE(dlg.m_btnPrint.IsWindowEnabled());
    EXPECT_FALSE(CPrintDialog::IsPrintingReady());
    dlg.SendMessage(WM_COMMAND, IDC_DATAVIEW_PRINT, 0);
    CPrintDialog direct(FALSE);
    EXPECT_EQ(direct.DoModal(), IDCANCEL);
    EXPECT_EQ(direct.GetPrinterDC(), nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
    EXPECT_FALSE(dlg.m_btnPrint.IsWindowEnabled());

    LetLoadingGo();
    ASSERT_TRUE(WaitForPrint(dlg));
    EXPECT_EQ(CPrintDialog::PreparedLibraries(), 7);
    Click(dlg.m_btnPrint);
    EXPECT_EQ(asked, 1);
    EXPECT_GE(PdfPages(pdf), 1);
}

// A print lets the window's events in while it makes its pages: a second Print that comes then
// (a second click) does nothing, and Print prints again once the first print is over.
TEST_F(DataViewTest, APrintAskedForDuringAPrintDoesNothing)
{
    CDataViewDlg dlg;
    Open(dlg);
    ASSERT_TRUE(WaitForPrint(dlg));
    int asked = 0;
    const std::string pdf = m_work + "/once.pdf";
    PrintToPdf(pdf, asked);
    dlg.PostMessage(WM_COMMAND, IDC_DATAVIEW_PRINT, 0);
    Click(dlg.m_btnPrint);
    EXPECT_EQ(asked, 1);
    EXPECT_GE(PdfPages(pdf), 1);
    Pump();
    EXPECT_EQ(asked, 1) << "the second Print was taken while the first printed, and dropped";
    Click(dlg.m_btnPrint);
    EXPECT_EQ(asked, 2);
}

TEST_F(DataViewTest, PrintoutNamesTheSceneAndNumbersItsPagesInTheProgramsLanguage)
{
    struct Case {
        int chinese;
        const char* scene;
        const char* sceneLine;
        const char* dateWord;
        const char* pageWord;  // the footer's first word
        const char* pageFormat;
        const char* title;
    } cases[] = {
        {0, "My Car", "Scene: My Car", "Date: ", "Page", "Page %d of %d", "My Car"},
        {1, "My Car", "场景：My Car", "日期：", "第", "第 %d 页，共 %d 页", "My Car"},
        {0, "", nullptr, "Date: ", "Page", "Page %d of %d", "Report"},
        {1, "", nullptr, "日期：", "第", "第 %d 页，共 %d 页", "参数值显示"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chinese ? "Chinese " : "English ") + k.scene);
        g_bChinese = k.chinese;
        CDataViewDlg dlg;
        Open(dlg);
        dlg.m_strSceneName = k.scene;
        const std::string pdf = m_work + "/named.pdf";
        const std::string before = Today();
        const int pages = PrintTo(dlg, pdf);
        const std::string after = Today();
        ASSERT_GE(pages, 1);
        EXPECT_EQ(PdfInfo(pdf, "Title"), k.title);
        for (int p = 1; p <= pages; ++p) {
            const std::string text = PdfText(pdf, p);
            if (k.sceneLine) {
                EXPECT_NE(text.find(k.sceneLine), std::string::npos) << "page " << p << ":\n" << text;
            }
            EXPECT_TRUE(text.find(k.dateWord + before) != std::string::npos ||
                        text.find(k.dateWord + after) != std::string::npos)
                << "page " << p << ":\n" << text;
            char footer[64];
            std::snprintf(footer, sizeof footer, k.pageFormat, p, pages);
            EXPECT_NE(text.find(footer), std::string::npos) << "page " << p << ":\n" << text;
            for (const char* placeholder : {"report of the", "Multiline", "vesk", "senza"})
                EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;

            // The page number stands under the table, the scene above it.
            const std::string png = PdfPageToPng(pdf, p, m_work + "/named-page", 144);
            ASSERT_FALSE(png.empty());
            const PrintedTable table = FindTable(QImage(QString::fromStdString(png)), 2.0);
            ASSERT_GT(table.bottom, table.top);
            int footerWords = 0;
            int headerWords = 0;
            std::string outside;
            for (const PdfWord& w : PdfWords(pdf, p)) {
                const double mid = (w.yMin + w.yMax) / 2;
                footerWords += w.text == k.pageWord && mid > table.bottom ? 1 : 0;
                headerWords += w.text.rfind(TrimmedWord(k.dateWord), 0) == 0 && mid < table.top ? 1 : 0;
                if (mid < table.top || mid > table.bottom)
                    outside += w.text + "@" + std::to_string(int(w.yMin)) + " ";
            }
            EXPECT_EQ(footerWords, 1) << "page " << p << ", table " << table.top << ".." << table.bottom << ": " << outside;
            EXPECT_GE(headerWords, 1) << "page " << p << ", table " << table.top << ".." << table.bottom << ": " << outside;
        }
    }
}

// Every text of the table printed whole inside its cell, and found in the document as written.
TEST_F(DataViewTest, PrintedTableShowsEveryTextWholeOnPagesThatAllHoldRows)
{
    // The widest texts the table can hold, where the narrow columns are.
    CKTV_OutData* out1 = m_data.GetOutData(0);
    out1->SetLimitThreshold(250);  // -5.0dBu
    out1->SetGain(720);            // 12.0dB
    m_data.GetOutData(5)->GetLowPass()->SetFreq(20000, FALSE);
    m_data.GetOutData(2)->GetHighPass()->SetFilterClass(1, FALSE);  // Butter_W
    m_data.GetOutData(3)->GetHighPass()->SetFilterClass(0, FALSE);  // Link_Ril
    m_data.GetMusicData(0)->SetVolume(500);
    m_data.GetMusicData(3)->SetVolume(1);  // -59.9dB
    m_data.GetOutData(1)->GetHighPass()->SetSlope(0, FALSE);  // 6 dB/Oct, no class
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_bChinese = chinese;
        CDataViewDlg dlg;
        Open(dlg);
        CListCtrl& list = dlg.m_listData;
        const std::string pdf = m_work + "/whole-" + std::to_string(chinese) + ".pdf";
        const int pages = PrintTo(dlg, pdf);
        ASSERT_GE(pages, 1);

        // Every text of the table is in the document as written, so a search finds it: no
        // ligature stands for letters ("On/Off" is found as "Off").
        std::string printed;
        for (int p = 1; p <= pages; ++p)
            printed += PdfText(pdf, p) + "\n";
        for (const char* ligature : {"\xEF\xAC\x80", "\xEF\xAC\x81", "\xEF\xAC\x82", "\xEF\xAC\x83", "\xEF\xAC\x84"})
            EXPECT_EQ(printed.find(ligature), std::string::npos) << "a ligature U+FB0x in the printout";
        if (!chinese) {
            EXPECT_NE(printed.find("On/Off"), std::string::npos);
        }
        for (int r = 0; r < list.GetItemCount(); ++r)
            for (int c = 0; c < CDataViewDlg::kColumns; ++c) {
                // The document's text runs blanks together and has none around a cell's.
                std::string text = list.GetItemText(r, c);
                text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                           text.end());
                text.erase(0, text.find_first_not_of(' '));
                text.erase(text.find_last_not_of(' ') + 1);
                EXPECT_NE(printed.find(text), std::string::npos) << "row " << r << " column " << c << ": " << text;
            }

        // The last row that holds a text is printed, on the last page.
        int lastFilled = 0;
        for (int r = 0; r < list.GetItemCount(); ++r)
            for (int c = 0; c < CDataViewDlg::kColumns; ++c)
                if (!list.GetItemText(r, c).empty())
                    lastFilled = r;
        const std::string lastLabel = list.GetItemText(lastFilled, 0);
        EXPECT_NE(PdfText(pdf, pages).find(lastLabel), std::string::npos) << lastLabel;

        std::string seen;
        for (int p = 1; p <= pages; ++p) {
            SCOPED_TRACE("page " + std::to_string(p));
            const std::string png = PdfPageToPng(
                pdf, p, ScreensDir() + "/dataview-print-" + (chinese ? "cn" : "en") + "-page" + std::to_string(p), 144);
            ASSERT_FALSE(png.empty());
            const QImage page(QString::fromStdString(png));
            EXPECT_GT(page.width(), page.height());  // nineteen columns want a landscape page
            const PrintedTable table = FindTable(page, 2.0);
            ASSERT_EQ(table.rules.size(), size_t(CDataViewDlg::kColumns) + 1);
            const std::vector<PdfWord> words = PdfWords(pdf, p);
            const std::vector<std::string> cut = WordsOutsideTheirCells(words, table, 1.5);
            EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first: " << cut.front();
            // No page without rows: its label column holds more than the heading.
            int labels = 0;
            for (const PdfWord& w : words) {
                const double mid = (w.xMin + w.xMax) / 2;
                labels += mid > table.rules[0] && mid < table.rules[1] && w.yMin > table.top ? 1 : 0;
                seen += w.text + " ";
            }
            EXPECT_GT(labels, 1);
        }
        for (const char* text : {"-5.0dBu", "12.0dB", "20000Hz", "-10.0dB", "-59.9dB", chinese ? "宁克-锐" : "Link_Ril",
                                 chinese ? "巴特沃斯" : "Butter_W", "6dB/Oct", chinese ? "空" : "NULL"})
            EXPECT_NE(seen.find(text), std::string::npos) << text;
    }
}

TEST_F(DataViewTest, PictureInBothLanguages)
{
    struct Case {
        int chinese;
        const char* file;
        const char* caption;
        const char* label;
        const char* firstHeading;
    } cases[] = {{0, "dataview-en.png", "Report", "EQ1 Type", "Args"},
                 {1, "dataview-cn.png", "参数值显示", "均衡1类型", "参数"}};
    for (const Case& k : cases) {
        g_bChinese = k.chinese;
        CDataViewDlg dlg;
        Open(dlg);
        EXPECT_EQ(dlg.GetWindowText(), k.caption);
        EXPECT_EQ(dlg.m_listData.GetItemText(0, 0), k.label);
        EXPECT_EQ(dlg.m_btnPrint.GetWindowText(), k.chinese ? "打印" : "Print");
        EXPECT_EQ(dlg.m_btnExport.GetWindowText(), k.chinese ? "导出Excel" : "Export Excel");
        char text[32];
        LVCOLUMN col{LVCF_TEXT, 0, 0, text, int(sizeof text), 0};
        ASSERT_TRUE(dlg.m_listData.GetColumn(0, &col));
        EXPECT_STREQ(text, k.firstHeading);
        const QImage img = Grab(dlg);
        ASSERT_TRUE(img.save(QString::fromStdString(ScreensDir() + "/" + k.file)));
        // The list's background colour shows below the header.
        CRect list;
        dlg.m_listData.GetWindowRect(&list);
        dlg.ScreenToClient(&list);
        EXPECT_GT(CountNear(img, list, RGB(247, 247, 255), 0), 1000);
    }
}

}  // namespace
