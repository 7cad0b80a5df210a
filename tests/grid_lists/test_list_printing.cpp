// Printing a report list: the job's page loop, pagination, page ranges, the ruled table with its
// header and footer on PDF pages, and jobs that have nothing to print.
#include "CListCtrlPrint.h"
#include "ListTestKit.h"
#include "PrintDialog.h"
#include "PrinterDC.h"
#include "TestEnv.h"

#include "CFileDialog.h"
#include "CListCtrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

namespace {

// Each test gets a 400 by 300 host holding a report list, a PDF path of its own that is deleted
// before the test runs, and a print dialog hook. The hook counts dialogs, can cancel, can set a
// page range, and otherwise sends the job to that PDF.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        ASSERT_TRUE(WaitForPrinting());
        ASSERT_TRUE(m_host.Make(400, 300));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &m_host, 600));
        // The file is named after the running test, so PdfWritten and PdfPages only ever see what
        // this test's job wrote.
        m_pdf = TestEnv::TempDir() + "/list-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
        QFile::remove(QString::fromStdString(m_pdf));
        // The print dialog answers "print to this file" (and a page range when asked).
        CPrintDialog::SetHook([this](CPrintDialog& dlg) {
            // The count lets a case tell a job that refused before asking apart from one whose
            // dialog was cancelled.
            ++m_dialogs;
            if (m_cancel)
                return INT_PTR(IDCANCEL);
            // A zero m_from means no range. Otherwise PD_PAGENUMS is set with the pair as given,
            // so a range such as 2 to 40 reaches the job unclamped.
            if (m_from) {
                dlg.m_pd.Flags |= PD_PAGENUMS;
                dlg.m_pd.nFromPage = WORD(m_from);
                dlg.m_pd.nToPage = WORD(m_to);
            }
            dlg.SelectPdfFile(m_pdf);
            return INT_PTR(IDOK);
        });
    }
    // The hook captures this, so it is cleared before the fixture goes away.
    void TearDown() override { CPrintDialog::SetHook({}); }

public:
    // Columns are named Col0, Col1 and so on in insertion order; the comma expression advances c
    // after each insert.
    void Columns(std::initializer_list<std::pair<int, int>> widthAndFormat)
    {
        int c = 0;
        for (const auto& [width, fmt] : widthAndFormat)
            m_list.InsertColumn(c, ("Col" + std::to_string(c)).c_str(), fmt, width), ++c;
    }
    // Row names count from 1 (row1 is index 0), so the last row of n prints as "row" followed by
    // n. Column 1 gets "mid" only where that column exists.
    void Rows(int n)
    {
        for (int r = 0; r < n; ++r) {
            m_list.InsertItem(r, ("row" + std::to_string(r + 1)).c_str());
            m_list.SetItemText(r, 1, "mid");
        }
    }
    // Runs the job's preparation and page set-up on a page of the size (the printer's when
    // empty); the printer context, or null when the job would print nothing.
    CDC* Begin(CListCtrlPrint& job, CPrintInfo& info, CSize page = CSize(0, 0))
    {
        // m_pList must be set before OnPreparePrinting. A false result there means the job has
        // nothing to print, and Begin then returns null without touching the printer context.
        job.m_pList = &m_list;
        if (!job.OnPreparePrinting(&info))
            return nullptr;
        CDC* dc = CDC::FromHandle(info.m_pPD->GetPrinterDC());
        // A zero width takes the printer's full HORZRES by VERTRES area as the page.
        if (page.cx == 0)
            page = CSize(GetDeviceCaps(dc->GetSafeHdc(), HORZRES), GetDeviceCaps(dc->GetSafeHdc(), VERTRES));
        // OnBeginPrinting lays the job out on m_rectDraw, so a small size here, such as 300 by
        // 120, shrinks what fits on a page.
        info.m_rectDraw.SetRect(0, 0, page.cx, page.cy);
        job.OnBeginPrinting(dc, &info);
        return dc;
    }
    // The rows one page holds, as the job works it out for this paper.
    int RowsPerPage()
    {
        // The header, footer and page format match Print's, so the count is taken with the same
        // bands that Print's pages carry.
        CListCtrlPrint job;
        job.m_strHeader = "Header";
        job.m_strFooter = "Footer";
        job.m_strPageFormat = "Page %d of %d";
        CPrintInfo info;
        // EXPECT rather than ASSERT, since this function returns a value; a null context is
        // recorded as a failure.
        EXPECT_NE(Begin(job, info), nullptr);
        return job.m_nRowsPerPage;
    }
    void Print()
    {
        // Runs the whole OnFilePrint path, dialog included, which the hook answers.
        CListCtrlPrint job;
        job.m_pList = &m_list;
        job.m_strHeader = "Header";
        job.m_strFooter = "Footer";
        job.m_strPageFormat = "Page %d of %d";
        job.OnFilePrint();
    }
    bool PdfWritten() const { return QFile::exists(QString::fromStdString(m_pdf)); }

    CHost m_host;
    CListCtrl m_list;

protected:
    std::string m_pdf;
    int m_dialogs = 0;

public:
    // Public so that the cases' set-up lambdas, which take a PrintTest&, can cancel the dialog.
    bool m_cancel = false;

protected:
    int m_from = 0;
    int m_to = 0;
};

TEST_F(PrintTest, PagesFollowTheRowsPerPage)
{
    Columns({{100, LVCFMT_LEFT}, {100, LVCFMT_CENTER}});
    Rows(1);
    // The count is measured with a single row and then cleared. Above 5, the cases below are all
    // different sizes.
    const int perPage = RowsPerPage();
    ASSERT_GT(perPage, 5);
    m_list.DeleteAllItems();

    struct Case {
        int rows;
        int pages;
    } cases[] = {
        {1, 1},                  // fewer rows than a page: one page
        {perPage, 1},            // exact fill: no extra page
        {perPage + 1, 2},
        {2 * perPage, 2},
        {2 * perPage + 1, 3},
    };
    // Pages are rows divided by perPage, rounded up; with perPage 40, 81 rows make 3 pages.
    for (const Case& k : cases) {
        m_list.DeleteAllItems();
        Rows(k.rows);
        QFile::remove(QString::fromStdString(m_pdf));
        Print();
        EXPECT_EQ(PdfPages(m_pdf), k.pages) << k.rows << " rows";
        // The last page must carry both the final page number and the last row's name, so no row
        // spills past it.
        const std::string last = PdfText(m_pdf, k.pages);
        EXPECT_NE(last.find("Page " + std::to_string(k.pages) + " of " + std::to_string(k.pages)), std::string::npos)
            << k.rows << " rows";
        EXPECT_NE(last.find("row" + std::to_string(k.rows)), std::string::npos) << k.rows << " rows";
    }
}

// The window's events go on during a job, not only between its pages: one that came while the
// job measured its texts is handled before the first page is drawn (and, as ever, one that came
// while a page was drawn before the next page is).
TEST_F(PrintTest, TheWindowsEventsGoOnBeforeEachPageIsDrawn)
{
    Columns({{100, LVCFMT_LEFT}, {100, LVCFMT_CENTER}});
    Rows(1);
    const int perPage = RowsPerPage();
    m_list.DeleteAllItems();
    Rows(2 * perPage + 1);
    // Posts one queued event after measuring and one after each page. Each page records how many
    // posted events were still waiting when its drawing began.
    struct Job : CListCtrlPrint {
        int posted = 0;
        int handled = 0;
        std::vector<int> unhandledAtPage;  // events still waiting as each page began to be drawn
        void Post()
        {
            ++posted;
            // A queued call runs only when the event loop processes events, never inside Post
            // itself.
            QMetaObject::invokeMethod(qApp, [this] { ++handled; }, Qt::QueuedConnection);
        }
        void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
        {
            CListCtrlPrint::OnBeginPrinting(pDC, pInfo);
            Post();
        }
        void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
        {
            unhandledAtPage.push_back(posted - handled);
            CListCtrlPrint::OnPrint(pDC, pInfo);
            Post();
        }
    } job;
    job.m_pList = &m_list;
    job.m_strHeader = "Header";
    job.m_strFooter = "Footer";
    job.m_strPageFormat = "Page %d of %d";
    job.OnFilePrint();
    EXPECT_EQ(PdfPages(m_pdf), 3);
    // Three pages, each begun with nothing waiting, so the loop ran between measuring and page 1
    // and between each pair of pages.
    EXPECT_EQ(job.unhandledAtPage, std::vector<int>({0, 0, 0}));
}

TEST_F(PrintTest, EmptyRowsAtTheEndPrintNoPage)
{
    Columns({{100, LVCFMT_LEFT}, {100, LVCFMT_CENTER}});
    Rows(1);
    const int perPage = RowsPerPage();
    struct Case {
        int filled;  // rows with text, the rest of 3 pages' worth empty
        int pages;
    } cases[] = {{1, 1}, {perPage, 1}, {perPage + 1, 2}};
    for (const Case& k : cases) {
        m_list.DeleteAllItems();
        // Three pages' worth of rows, with every row from index filled onward blanked, so the tail
        // of the table is empty.
        Rows(3 * perPage);
        for (int r = k.filled; r < 3 * perPage; ++r) {
            m_list.SetItemText(r, 0, "");
            m_list.SetItemText(r, 1, "");
        }
        // An empty row between filled ones is still a row of the table.
        if (k.filled > 2)
            m_list.SetItemText(1, 0, ""), m_list.SetItemText(1, 1, "");
        QFile::remove(QString::fromStdString(m_pdf));
        Print();
        EXPECT_EQ(PdfPages(m_pdf), k.pages) << k.filled << " filled";
        // The last filled row, at index filled − 1, is named "row" followed by filled, and must be
        // on the last page.
        EXPECT_NE(PdfText(m_pdf, k.pages).find("row" + std::to_string(k.filled)), std::string::npos);
    }
}

TEST_F(PrintTest, ColumnsAreAsWideAsTheirTextsAndShareTheRestByTheirScreenWidths)
{
    struct Case {
        const char* name;
        std::vector<int> screen, need;
        int total;
        std::vector<int> edges;
    } cases[] = {
        {"every share fits: screen proportions", {50, 150}, {10, 10}, 200, {0, 50, 200}},
        {"a share too small takes its need", {100, 100}, {150, 10}, 200, {0, 150, 200}},
        {"the others share the rest", {100, 100, 200}, {150, 10, 10}, 350, {0, 150, 216, 350}},
        {"taking a need can push another below its own", {100, 100, 100}, {120, 95, 10}, 300, {0, 120, 215, 300}},
        {"needs past the page shrink alike", {100, 100}, {150, 100}, 200, {0, 120, 200}},
        {"a column hidden on screen stays hidden", {0, 100}, {0, 10}, 100, {0, 0, 100}},
    };
    // Edges run from 0 to total. For "the others share the rest", column 0 takes its need of 150,
    // and the remaining 200 splits 100:200 into 66 and 133, giving edges 150, 216 and 350. For
    // "push another below", the shares of 100 become 120, then 90 and 90; column 1 needs 95, which
    // leaves 85, giving 120, 215 and 300. Needs of 250 on 200 scale by 0.8, giving 120 and 80.
    for (const Case& k : cases)
        EXPECT_EQ(CListCtrlPrint::FitColumns(k.screen, k.need, k.total), k.edges) << k.name;
}

TEST_F(PrintTest, AWideTableTurnsThePageAndTakesASmallerFontUntilEveryTextIsWhole)
{
    struct Case {
        int columns;
        const char* text;
        bool landscape;
        bool smaller;
    } cases[] = {
        {3, "-5.0dBu", false, false},
        {16, "Butter_W", true, false},
        {26, "12dB/Oct", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns) + " columns");
        m_list.DeleteAllItems();
        while (m_list.DeleteColumn(0)) {
        }
        // Narrow on screen: the widths there would clip every text.
        for (int c = 0; c < k.columns; ++c)
            m_list.InsertColumn(c, ("C" + std::to_string(c)).c_str(), LVCFMT_CENTER, 20);
        for (int r = 0; r < 4; ++r) {
            m_list.InsertItem(r, k.text);
            for (int c = 1; c < k.columns; ++c)
                m_list.SetItemText(r, c, k.text);
        }
        CListCtrlPrint job;
        CPrintInfo info;
        ASSERT_NE(Begin(job, info), nullptr);
        // Only the 26-column case expects m_nListTenths below ten times m_nListPoints, that is, a
        // reduced list font.
        EXPECT_EQ(job.m_nListTenths < job.m_nListPoints * 10, k.smaller) << job.m_nListTenths;

        QFile::remove(QString::fromStdString(m_pdf));
        Print();
        ASSERT_EQ(PdfPages(m_pdf), 1);
        const std::string png = PdfPageToPng(m_pdf, 1, ScreensDir() + "/list-wide-" + std::to_string(k.columns), 144);
        ASSERT_FALSE(png.empty());
        const QImage page(QString::fromStdString(png));
        EXPECT_EQ(page.width() > page.height(), k.landscape);
        const PrintedTable table = FindTable(page, 2.0);
        // One vertical rule per column edge, both outer edges included.
        ASSERT_EQ(table.rules.size(), size_t(k.columns) + 1);
        const std::vector<PdfWord> words = PdfWords(m_pdf, 1);
        // Each of the 4 rows prints its text once per column, each as one whole word.
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == k.text; }),
                  4 * k.columns);
        // No word may stray more than 1.5 units past the cell whose rules bound it.
        const std::vector<std::string> cut = WordsOutsideTheirCells(words, table, 1.5);
        EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first: " << cut.front();
    }
}

TEST_F(PrintTest, APageRangeIsKeptWithinTheDocument)
{
    Columns({{100, LVCFMT_LEFT}, {100, LVCFMT_LEFT}});
    Rows(1);
    const int perPage = RowsPerPage();
    m_list.DeleteAllItems();
    // Three full pages of rows. The requested range 2 to 40 must come out as pages 2 and 3, and
    // the footer total stays 3.
    Rows(3 * perPage);  // three pages
    struct Case {
        int from, to;
        int pages;
        int firstShown;
    } cases[] = {{2, 3, 2, 2}, {2, 40, 2, 2}, {3, 3, 1, 3}};
    for (const Case& k : cases) {
        m_from = k.from;
        m_to = k.to;
        QFile::remove(QString::fromStdString(m_pdf));
        Print();
        EXPECT_EQ(PdfPages(m_pdf), k.pages) << k.from << "-" << k.to;
        EXPECT_NE(PdfText(m_pdf, 1).find("Page " + std::to_string(k.firstShown) + " of 3"), std::string::npos)
            << k.from << "-" << k.to;
    }
}

TEST_F(PrintTest, NothingToPrintWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(PrintTest&)> setUp;
        bool asksDialog;
    } cases[] = {
        {"no rows", [](PrintTest& t) { t.Columns({{100, LVCFMT_LEFT}}); }, false},
        {"no columns", [](PrintTest& t) { t.Rows(3); }, false},
        {"zero-width columns", [](PrintTest& t) { t.Columns({{0, LVCFMT_LEFT}, {0, LVCFMT_LEFT}}), t.Rows(3); }, false},
        {"only empty rows",
         [](PrintTest& t) {
             t.Columns({{100, LVCFMT_LEFT}, {100, LVCFMT_LEFT}});
             for (int r = 0; r < 3; ++r)
                 t.m_list.InsertItem(r, "");
         },
         false},
        {"dialog cancelled",
         [](PrintTest& t) {
             t.Columns({{100, LVCFMT_LEFT}});
             t.Rows(3);
             t.m_cancel = true;
         },
         true},
    };
    // Each case starts from an empty list with no columns, DeleteColumn(0) repeating until it
    // fails, and with the flag and counter reset.
    for (const Case& k : cases) {
        m_list.DeleteAllItems();
        while (m_list.DeleteColumn(0)) {
        }
        m_cancel = false;
        m_dialogs = 0;
        // Only the cancelled case has something to print, so only it should reach the dialog;
        // every other case must be refused before any dialog is asked for.
        k.setUp(*this);
        Print();
        EXPECT_FALSE(PdfWritten()) << k.name;
        EXPECT_EQ(m_dialogs, k.asksDialog ? 1 : 0) << k.name;
    }
    // Without a list at all.
    CListCtrlPrint job;
    job.OnFilePrint();
    EXPECT_FALSE(PdfWritten());
}

TEST_F(PrintTest, ADocumentWithoutPagesOrCutShortLeavesNoFile)
{
    // Calls the print calls directly on the dialog's printer context, with no job involved.
    CPrintDialog dlg(FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const HDC hDC = dlg.GetPrinterDC();
    DOCINFO doc{int(sizeof(DOCINFO)), "none", nullptr, nullptr, 0};
    // A document ended without any page writes no file.
    ASSERT_GT(StartDoc(hDC, &doc), 0);
    EXPECT_GT(EndDoc(hDC), 0);
    EXPECT_FALSE(PdfWritten());

    ASSERT_GT(StartDoc(hDC, &doc), 0);
    ASSERT_GT(StartPage(hDC), 0);
    // StartPage while a page is open fails. AbortDoc then drops the half-made document, and no
    // file appears.
    EXPECT_EQ(StartPage(hDC), SP_ERROR);  // a page is open
    EXPECT_GT(AbortDoc(hDC), 0);
    EXPECT_FALSE(PdfWritten());

    // The calls refuse a context that is no printer.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    EXPECT_EQ(StartDoc(memory.GetSafeHdc(), &doc), SP_ERROR);
    // A memory context reports 96 units per inch, while the printer reports a HORZRES wider than
    // 500.
    EXPECT_EQ(GetDeviceCaps(memory.GetSafeHdc(), LOGPIXELSX), 96);
    EXPECT_GT(GetDeviceCaps(hDC, HORZRES), 500);
}

TEST_F(PrintTest, PageHeaderAndFooterBandsMeasureTheirTexts)
{
    Columns({{100, LVCFMT_LEFT}});
    Rows(2);
    CListCtrlPrint job;
    CPrintInfo info;
    CDC* dc = Begin(job, info, CSize(700, 1000));
    ASSERT_NE(dc, nullptr);

    // Empty texts take no room: the headings start at the top margin.
    CRect rc(0, 0, 700, 1000);
    job.ApplyMargins(dc, rc);
    const int top = rc.top;
    // 10 mm at 96 units per inch is 37.8, which is truncated to 37.
    EXPECT_EQ(top, 37);  // 10 mm at 96 units per inch
    // With empty texts the header band is 0 high and rc.top stays at the margin.
    EXPECT_EQ(job.PrintPageHeader(dc, rc, 1, 2, TRUE).cy, 0);
    EXPECT_EQ(rc.top, top);
    EXPECT_EQ(job.PrintPageFooter(dc, rc, 1, 2, TRUE).cy, 0);

    job.m_strHeader = "one\r\ntwo\r\n";
    job.m_strPageFormat = "Page %d of %d";
    const int twoLines = job.PrintPageHeader(dc, rc, 1, 2, TRUE).cy;
    job.m_strHeader = "one";
    CRect again(0, 0, 700, 1000);
    const int oneLine = job.PrintPageHeader(dc, again, 1, 2, TRUE).cy;
    EXPECT_GT(twoLines, oneLine);
    // PrintPageHeader moves rc.top down by the height of the band it measured, here two lines.
    EXPECT_EQ(rc.top, top + twoLines);

    // The page format is the owner's text: only two %d are filled, nothing else is read.
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {{"Page %d of %d", "Page 2 of 5"}, {"%d/%d %d", "2/5 %d"}, {"%s %d%%", "%s 2%"}, {"", ""}};
    for (const Case& k : cases) {
        job.m_strPageFormat = k.format;
        EXPECT_EQ(job.PageText(2, 5), k.text) << k.format;
    }
}

TEST_F(PrintTest, APageTooSmallForARowStillPrintsOneRowPerPage)
{
    Columns({{100, LVCFMT_LEFT}});
    Rows(3);
    CListCtrlPrint job;
    job.m_strHeader = "Header";
    job.m_strFooter = "Footer";
    job.m_strPageFormat = "Page %d of %d";
    CPrintInfo info;
    // A 120-unit page cannot hold the header, footer and a row, yet the job still puts one row per
    // page: 3 rows make 3 pages.
    ASSERT_NE(Begin(job, info, CSize(300, 120)), nullptr);
    EXPECT_EQ(job.m_nRowsPerPage, 1);
    EXPECT_EQ(info.GetMaxPage(), 3u);
}

TEST_F(PrintTest, RuledTableFillsTheWidthBetweenTheMarginsOnThePage)
{
    // Widths 50, 150 on screen: the same proportions on paper.
    Columns({{50, LVCFMT_LEFT}, {150, LVCFMT_CENTER}});
    Rows(4);
    CListCtrlPrint job;
    CPrintInfo info;
    ASSERT_NE(Begin(job, info, CSize(800, 1000)), nullptr);
    ASSERT_EQ(job.m_pColLeft.size(), 3u);
    // 800 less a 37-unit margin on each side is 726; screen widths of 50:150 put the inner edge at
    // 726 / 4 = 181.
    const int width = 800 - 2 * 37;
    EXPECT_EQ(job.m_pColLeft[0], 0);
    EXPECT_EQ(job.m_pColLeft[1], width / 4);
    EXPECT_EQ(job.m_pColLeft[2], width);
    EXPECT_EQ(info.GetMaxPage(), 1u);

    QFile::remove(QString::fromStdString(m_pdf));
    Print();
    ASSERT_EQ(PdfPages(m_pdf), 1);
    const std::string png = PdfPageToPng(m_pdf, 1, ScreensDir() + "/list-print-page1", 96);
    ASSERT_FALSE(png.empty());
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    // Every band of the page is ruled, the empty ones below the last row included: three
    // vertical rules (left, column edge, right) across most pixel rows of the table, and a
    // horizontal rule per band.
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    int threeRules = 0;
    // Across 40 pixel rows starting a quarter of the way down the page, this counts the left edges
    // of dark runs; at least 30 of those rows must show exactly three.
    for (int y = page.height() / 4; y < page.height() / 4 + 40; ++y) {
        int verticals = 0;
        for (int x = 1; x < page.width(); ++x)
            if (dark(x, y) && !dark(x - 1, y))
                ++verticals;
        if (verticals == 3)
            ++threeRules;
    }
    EXPECT_GE(threeRules, 30);
    int rules = 0;
    const int x = page.width() / 2 - 40;
    // A pixel column inside the second column counts the top edges of horizontal rules. Empty
    // bands are ruled too, so there are at least as many as rows per page.
    for (int y = 1; y < page.height(); ++y)
        if (dark(x, y) && !dark(x, y - 1))
            ++rules;
    EXPECT_GE(rules, job.m_nRowsPerPage);
}

TEST_F(PrintTest, PrintingToAFileNotYetNamedAsksForItsName)
{
    Columns({{100, LVCFMT_LEFT}});
    Rows(2);
    // An empty PDF path makes the job ask for a file name.
    CPrintDialog::SetHook([](CPrintDialog& dlg) {
        dlg.SelectPdfFile("");
        return INT_PTR(IDOK);
    });
    struct Case {
        bool choose;
    } cases[] = {{false}, {true}};
    for (const Case& k : cases) {
        std::vector<CString> proposed;
        CFileDialog::SetHook([&](CFileDialog& fd) {
            proposed.push_back(fd.GetPathName());
            // Cancelling the name dialog must write nothing; choosing m_pdf must write the file.
            if (!k.choose)
                return INT_PTR(IDCANCEL);
            fd.SetPathName(m_pdf);
            return INT_PTR(IDOK);
        });
        Print();
        CFileDialog::SetHook({});
        ASSERT_EQ(proposed.size(), 1u);
        EXPECT_EQ(proposed[0], "Output.pdf");
        EXPECT_EQ(PdfWritten(), k.choose);
    }
    // Only the second case wrote the file, as one page for two rows.
    EXPECT_EQ(PdfPages(m_pdf), 1);
}

TEST_F(PrintTest, ColumnsPrintAlignedByTheirHeaderFormat)
{
    // Three equal columns: left, centred, right; each row's words sit where the format says.
    m_list.InsertColumn(0, "West", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, "Middle", LVCFMT_CENTER, 100);
    m_list.InsertColumn(2, "East", LVCFMT_RIGHT, 100);
    m_list.InsertItem(0, "left");
    m_list.SetItemText(0, 1, "centre");
    m_list.SetItemText(0, 2, "right");
    Print();
    ASSERT_EQ(PdfPages(m_pdf), 1);
    // The table spans the printable width less 10 mm a side (in points, 0.75 per unit; the
    // printable area stands centred on the page).
    CPrintDialog dlg(FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Device units to points at 0.75 each, which is 72 / 96.
    const double printable = GetDeviceCaps(dlg.GetPrinterDC(), HORZRES) * 0.75;
    const double pageWidth = PdfPageWidth(m_pdf);
    ASSERT_GT(pageWidth, printable);
    // The printable area sits centred on the paper, so the table's left edge is half the
    // difference in widths plus 10 mm, about 28.35 points.
    const double margin = (pageWidth - printable) / 2 + 10 / 25.4 * 72;
    struct Case {
        const char* word;
        int column;
        int align;  // 0 left, 1 centre, 2 right
    } cases[] = {{"West", 0, 0}, {"left", 0, 0}, {"Middle", 1, 1}, {"centre", 1, 1}, {"East", 2, 2}, {"right", 2, 2}};
    // The three equal columns share the printable width less the two 10 mm margins.
    const double column = (printable - 2 * 10 / 25.4 * 72) / 3;
    for (const Case& k : cases) {
        const auto [x0, x1] = PdfWordSpan(m_pdf, 1, k.word);
        ASSERT_GE(x0, 0) << k.word;
        const double left = margin + k.column * column;
        switch (k.align) {
        // Left text starts about 1.5 points inside its cell, right text ends about 1.5 points
        // before the cell's edge, and centred text sits on the cell's middle, each within 2.5
        // points.
        case 0: EXPECT_NEAR(x0, left + 1.5, 2.5) << k.word; break;
        case 1: EXPECT_NEAR((x0 + x1) / 2, left + column / 2, 2.5) << k.word; break;
        default: EXPECT_NEAR(x1, left + column - 1.5, 2.5) << k.word; break;
        }
    }
}

}  // namespace
