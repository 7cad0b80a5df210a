// The grid's comma-separated files and its printout.
#include "CGridCtrl.h"
#include "CImageList.h"
#include "CWinApp.h"
#include "CWindowDC.h"
#include "ListTestKit.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "PrinterDC.h"
#include "NonRegularFiles.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads the whole file in binary mode, so "\r\n" pairs, NULs and byte-order marks come back
// exactly as stored and can be compared with string literals.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode writes every byte of the string as given; the cases that build a std::string with an
// explicit length rely on this to put NULs into the file.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The grid's printing steps, opened up for the tests.
class CPrintableGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    using CGridCtrl::OnBeginPrinting;
    using CGridCtrl::OnEndPrinting;
    // m_nPageHeight is only read after OnBeginPrinting has run on a printer DC, as the print tests
    // do, and the rows-per-page figure is derived from it.
    int PageHeight() const { return m_nPageHeight; }
};

// Each test gets a 400×300 host window whose title, "Presets", later shows up in printouts, its
// own scratch folder, and every message box captured into m_messages instead of being shown.
class GridFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        ASSERT_TRUE(m_host.Make(400, 300));
        m_host.SetWindowText("Presets");
        // Naming the folder after the running test keeps files such as case.csv from one test
        // apart from another's; mkpath also creates any missing parent folders.
        m_dir = TestEnv::TempDir() + "/grid-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(QString::fromStdString(m_dir));
        // Answering IDOK at once means no box ever waits for a user; the tests then count the
        // recorded texts and search them for the file path.
        SetMessageBoxHandler([this](const CString& text, UINT, int) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    // Both hooks are cleared so the next test starts with the default behaviour; the print hook is
    // cleared here even though only GridPrintTest installs it.
    void TearDown() override
    {
        SetMessageBoxHandler({});
        CPrintDialog::SetHook({});
    }
    // A second grid on the same host is given another id (701) so the two child windows stay
    // distinct.
    void Make(CGridCtrl& grid, UINT id = 700) { ASSERT_TRUE(grid.Create(CRect(0, 0, 380, 280), &m_host, id)); }
    // Takes a snapshot of every cell, fixed ones included, row by row, so comparing two snapshots
    // checks the grid's shape as well as its texts; a grid with no rows gives an empty vector.
    static std::vector<std::vector<CString>> Texts(CGridCtrl& grid)
    {
        std::vector<std::vector<CString>> rows;
        for (int r = 0; r < grid.GetRowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                rows.back().push_back(grid.GetItemText(r, c));
        }
        return rows;
    }

    CHost m_host;
    std::string m_dir;
    std::vector<CString> m_messages;
};

TEST_F(GridFileTest, SaveAndLoadRoundTripByteForByte)
{
    // Fixed cells are saved like any other cell: the expected file has four fields, with a CR LF
    // after every row, the last one included.
    CGridCtrl grid(2, 2, 1, 1);
    Make(grid);
    grid.SetItemText(0, 0, "a");
    grid.SetItemText(0, 1, "b");
    grid.SetItemText(1, 0, "c");
    grid.SetItemText(1, 1, "d");
    const std::string path = m_dir + "/ab.csv";
    ASSERT_TRUE(grid.Save(path.c_str()));
    EXPECT_EQ(ReadBytes(path), "a,b\r\nc,d\r\n");

    // The 5×5 target with two fixed rows and columns shows that Load takes its size from the file
    // and resets both fixed counts to zero.
    CGridCtrl loaded(5, 5, 2, 2);
    Make(loaded, 701);
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(Texts(loaded), Texts(grid));
    EXPECT_EQ(loaded.GetFixedRowCount(), 0);
    EXPECT_EQ(loaded.GetFixedColumnCount(), 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(loaded.GetItemFormat(r, c), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE)) << r << "," << c;
    // Every column as wide as its widest cell in the cells' font, with the margins.
    CClientDC dc(&loaded);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(loaded.GetItemFont(0, 0)));
    dc.SelectObject(&font);
    auto widest = [&](const char* a, const char* b) {
        // Example: if "c" measures 7 pixels, "a" measures 6 and the margin is 2, column 0 must be
        // 7 + 4 × 2 = 15 wide.
        return int(std::max(dc.GetTextExtent(a).cx, dc.GetTextExtent(b).cx)) + 4 * loaded.GetCellMargin();
    };
    EXPECT_EQ(loaded.GetColumnWidth(0), widest("a", "c"));
    EXPECT_EQ(loaded.GetColumnWidth(1), widest("b", "d"));

    const std::string again = m_dir + "/again.csv";
    ASSERT_TRUE(loaded.Save(again.c_str()));
    EXPECT_EQ(ReadBytes(again), ReadBytes(path));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(GridFileTest, LoadSplitsWholeLinesIntoFields)
{
    // Each field is 5000 characters, so the second line holds 5000 + 1 + 5000 = 10001 bytes before
    // its line end.
    const CString longText(5000, 'z');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<CString>> rows;
    } cases[] = {
        {"empty field in the middle", "x,,y\r\n", {{"x", "", "y"}}},
        {"surplus fields dropped", "a,b\r\nc,d,e\r\n", {{"a", "b"}, {"c", "d"}}},
        {"missing fields empty", "a,b,c\r\nd\r\n", {{"a", "b", "c"}, {"d", "", ""}}},
        {"last line without line end", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"line feeds only", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"an empty line is one empty field", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
        {"empty file", "", {}},
        {"a 5000-character line is one row", longText + "\r\n" + longText + "," + longText + "\r\n",
         {{longText}, {longText}}},
        {"texts kept as they are", "\"q\" ,  sp \r\n", {{"\"q\" ", "  sp "}}},
    };
    // The same path is rewritten for each case, and each case loads into a fresh 3×3 grid. The
    // file alone then decides the shape: the first line sets the column count and each line makes
    // one row. For example, "a,b,c\r\nd\r\n" gives 2 rows by 3 columns.
    for (const Case& k : cases) {
        const std::string path = m_dir + "/case.csv";
        WriteBytes(path, k.bytes);
        CGridCtrl grid(3, 3, 1, 1);
        Make(grid);
        ASSERT_TRUE(grid.Load(path.c_str())) << k.name;
        EXPECT_EQ(Texts(grid), k.rows) << k.name;
        // Destroying the window frees id 700 for the next iteration's grid.
        grid.DestroyWindow();
    }
}

TEST_F(GridFileTest, BadTextFilesAreCleanedOrRefusedWhole)
{
    using Rows = std::vector<std::vector<CString>>;
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        Rows rows;  // what the grid holds afterwards
    };
    const Rows kept = {{"kept", "x"}};
    // Lengths are counted so that the NULs stay in the strings: "ab\0cd,e\r\nf,g\r\n" is 15 bytes,
    // and the two-byte text is a 2-byte mark plus 5 characters of 2 bytes each, 12 in all.
    const Case cases[] = {
        {"a leading byte-order mark is dropped", "\xEF\xBB\xBF" "a,b\r\nc,d\r\n", true,
         {{"a", "b"}, {"c", "d"}}},
        {"only a byte-order mark", "\xEF\xBB\xBF", true, {}},
        {"a mark inside a text is the text's own", "a,\xEF\xBB\xBF" "b\r\n", true, {{"a", "\xEF\xBB\xBF" "b"}}},
        {"a NUL inside a field", std::string("ab\0cd,e\r\nf,g\r\n", 15), false, kept},
        {"a NUL at the very end", std::string("a,b\r\n\0", 6), false, kept},
        {"a two-byte Unicode text", std::string("\xFF\xFE" "a\0,\0b\0\r\0\n\0", 12), false, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir + "/bad.csv";
        WriteBytes(path, c.bytes);
        CGridCtrl grid(1, 2);
        Make(grid);
        grid.SetItemText(0, 0, "kept");
        grid.SetItemText(0, 1, "x");
        m_messages.clear();
        // A refused file leaves the earlier "kept","x" row untouched, while an accepted one
        // replaces it completely. The only-mark file, for example, leaves zero rows.
        EXPECT_EQ(grid.Load(path.c_str()), c.loads ? TRUE : FALSE);
        EXPECT_EQ(Texts(grid), c.rows);
        if (c.loads) {
            EXPECT_TRUE(m_messages.empty());
        } else {
            // A refusal gives exactly one message, and that message names both the file and the
            // NUL that caused it.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_NE(m_messages[0].find(path), CString::npos);
            EXPECT_NE(m_messages[0].find("NUL"), CString::npos);
        }
        grid.DestroyWindow();
    }
    // What was loaded without its mark is saved without one.
    const std::string path = m_dir + "/bom.csv";
    // The same path is loaded and then overwritten, so the second read sees only what Save wrote.
    WriteBytes(path, "\xEF\xBB\xBF" "a,b\r\n");
    CGridCtrl grid(1, 1);
    Make(grid);
    ASSERT_TRUE(grid.Load(path.c_str()));
    ASSERT_TRUE(grid.Save(path.c_str()));
    EXPECT_EQ(ReadBytes(path), "a,b\r\n");
}

TEST_F(GridFileTest, ACommaInsideATextSplitsItOnLoading)
{
    CGridCtrl grid(1, 2);
    Make(grid);
    grid.SetItemText(0, 0, "1,5");
    grid.SetItemText(0, 1, "x");
    const std::string path = m_dir + "/comma.csv";
    // Save writes texts unquoted, so "1,5" reads back as two fields and the grid grows from 2 to 3
    // columns.
    ASSERT_TRUE(grid.Save(path.c_str()));
    ASSERT_TRUE(grid.Load(path.c_str()));
    EXPECT_EQ(Texts(grid), (std::vector<std::vector<CString>>{{"1", "5", "x"}}));
}

TEST_F(GridFileTest, FilesThatCannotBeOpenedAreReportedAndChangeNothing)
{
    CGridCtrl grid(1, 1);
    Make(grid);
    grid.SetItemText(0, 0, "kept");
    const std::string missing = m_dir + "/no-such-file.csv";
    const std::string badFolder = m_dir + "/no-such-folder/out.csv";
    EXPECT_FALSE(grid.Load(missing.c_str()));
    EXPECT_FALSE(grid.Save(badFolder.c_str()));
    // Each failure gives one message, in call order, naming its own path; neither the failed Load
    // nor the failed Save touches the cell.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_NE(m_messages[0].find(missing), CString::npos);
    EXPECT_NE(m_messages[1].find(badFolder), CString::npos);
    EXPECT_EQ(grid.GetItemText(0, 0), "kept");
}

TEST_F(GridFileTest, FilesThatAreNotRegularAreRefusedAtOnceAndChangeNothing)
{
    CGridCtrl grid(1, 1);
    Make(grid);
    grid.SetItemText(0, 0, "kept");
    // Four non-regular files with a .csv name are made in the test's folder; each must be refused
    // with one message naming it, and the cell must stay unchanged.
    const std::vector<specialfiles::Special> specials = specialfiles::MakeSpecials(m_dir, "csv");
    ASSERT_EQ(specials.size(), 4u);
    for (const specialfiles::Special& sp : specials) {
        SCOPED_TRACE(sp.kind);
        m_messages.clear();
        {
            // The pipe has no writer: an ordinary open would wait for one for ever.
            specialfiles::WaitGuard guard(specials[0].path);
            EXPECT_FALSE(grid.Load(sp.path.c_str()));
            EXPECT_FALSE(guard.Hung()) << "the load waited on the file";
        }
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find(sp.path), CString::npos);
        EXPECT_EQ(Texts(grid), (std::vector<std::vector<CString>>{{"kept"}}));
    }
}

class GridPrintTest : public GridFileTest {
protected:
    // Printing must be available before anything else runs. After that, every print dialog is
    // pointed at a PDF in the test's folder and confirmed, so Print runs with no user.
    void SetUp() override
    {
        GridFileTest::SetUp();
        ASSERT_TRUE(WaitForPrinting());
        m_pdf = m_dir + "/grid.pdf";
        CPrintDialog::SetHook([this](CPrintDialog& dlg) {
            dlg.SelectPdfFile(m_pdf);
            return INT_PTR(IDOK);
        });
    }
    // A preset list: one fixed heading row and nRows rows of height nHeight.
    void Fill(CGridCtrl& grid, int nRows, int nHeight)
    {
        Make(grid);
        // One extra row is added for the headings. Three columns of 90 pixels make 270, which fits
        // the 380-wide grid. The "State" column stays empty in the body rows.
        grid.SetRowCount(nRows + 1);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        const char* headings[] = {"No.", "Name", "State"};
        for (int c = 0; c < 3; ++c) {
            grid.SetItemText(0, c, headings[c]);
            grid.SetColumnWidth(c, 90);
        }
        for (int r = 1; r <= nRows; ++r) {
            grid.SetItemText(r, 0, std::to_string(r).c_str());
            grid.SetItemText(r, 1, ("Scene " + std::to_string(r)).c_str());
            grid.SetRowHeight(r, nHeight);
        }
    }
    std::string m_pdf;
};

TEST_F(GridPrintTest, PresetGridPrintsOnePageWithHeaderHeadingsAndFooter)
{
    // The application object lives on the stack for the whole test, so its title is in place when
    // Print runs.
    CWinApp app("Tuner");  // the program's title heads every page
    CGridCtrl grid;
    Fill(grid, 6, 20);
    grid.Print();
    // Six rows of 20 plus the heading row must fit on a single page.
    ASSERT_EQ(PdfPages(m_pdf), 1);
    const std::string text = PdfText(m_pdf, 1);
    for (const char* expected : {"Tuner", "Page 1 of 1", "Presets", "No.", "Name", "Scene 1", "Scene 6"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    ASSERT_FALSE(PdfPageToPng(m_pdf, 1, ScreensDir() + "/grid-print-page1", 72).empty());
}

TEST_F(GridPrintTest, PagesHoldWholeRowsUpToThePageHeight)
{
    CPrintableGrid probe;
    Fill(probe, 1, 20);
    CPrintDialog dlg(FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CDC* dc = CDC::FromHandle(dlg.GetPrinterDC());
    // The drawing rectangle is the printer's full printable area in device units. OnBeginPrinting
    // works out the page count into the info's maximum page, and OnEndPrinting is paired with it
    // before the count is read.
    auto pages = [&](CPrintableGrid& grid) {
        CPrintInfo info;
        info.m_rectDraw.SetRect(0, 0, GetDeviceCaps(dc->GetSafeHdc(), HORZRES), GetDeviceCaps(dc->GetSafeHdc(), VERTRES));
        grid.OnBeginPrinting(dc, &info);
        grid.OnEndPrinting(dc, &info);
        return int(info.GetMaxPage());
    };
    pages(probe);
    // Integer division counts only whole rows: a page height of 700 gives 35, and the cases then
    // expect 1→1, 35→1, 36→2, 70→2 and 71→3 pages. Requiring more than 2 keeps the five cases
    // distinct.
    const int perPage = probe.PageHeight() / 20;
    ASSERT_GT(perPage, 2);
    probe.DestroyWindow();

    struct Case {
        int rows;
        int pages;
    } cases[] = {{1, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}, {2 * perPage + 1, 3}};
    for (const Case& k : cases) {
        CPrintableGrid grid;
        Fill(grid, k.rows, 20);
        EXPECT_EQ(pages(grid), k.pages) << k.rows << " rows";
    }
    // The printout agrees.
    CGridCtrl grid;
    Fill(grid, perPage + 1, 20);
    grid.Print();
    ASSERT_EQ(PdfPages(m_pdf), 2);
    EXPECT_NE(PdfText(m_pdf, 2).find("Page 2 of 2"), std::string::npos);
    EXPECT_NE(PdfText(m_pdf, 2).find("Scene " + std::to_string(perPage + 1)), std::string::npos);
    EXPECT_EQ(PdfText(m_pdf, 1).find("Scene " + std::to_string(perPage + 1)), std::string::npos);
}

TEST_F(GridPrintTest, ARowTallerThanAPagePrintsAloneOnItsPage)
{
    CPrintableGrid grid;
    Fill(grid, 2, 20);
    CPrintDialog dlg(FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CDC* dc = CDC::FromHandle(dlg.GetPrinterDC());
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, GetDeviceCaps(dc->GetSafeHdc(), HORZRES), GetDeviceCaps(dc->GetSafeHdc(), VERTRES));
    // Begin and end printing run here only to learn PageHeight, so that row 1 can be made 50 units
    // taller than a page before the real Print.
    grid.OnBeginPrinting(dc, &info);
    grid.OnEndPrinting(dc, &info);
    grid.SetRowHeight(1, grid.PageHeight() + 50);

    grid.Print();
    ASSERT_EQ(PdfPages(m_pdf), 2);
    EXPECT_NE(PdfText(m_pdf, 1).find("Scene 1"), std::string::npos);
    EXPECT_EQ(PdfText(m_pdf, 1).find("Scene 2"), std::string::npos);
    EXPECT_NE(PdfText(m_pdf, 2).find("Scene 2"), std::string::npos);
}

// A grid that prints its own page header and footer and makes its own drag picture.
class COwnPagesGrid : public CGridCtrl {
public:
    // Counts PrintHeader calls; after a one-page print the test expects exactly 1.
    int m_nHeaders = 0;
    // Returns a new 5×5 list with no image added and the caller owning it (the test wraps it in a
    // unique_ptr). The hot spot is always (2,2), whatever the focus cell.
    CImageList* CreateDragImage(CPoint* pHotSpot) override
    {
        auto* pList = new CImageList;
        pList->Create(5, 5, ILC_MASK, 1, 1);
        *pHotSpot = CPoint(2, 2);
        return pList;
    }

protected:
    // Overriding this replaces the default header, so neither the program title nor "Page 1 of 1"
    // may appear in the printout.
    void PrintHeader(CDC* pDC, CPrintInfo* pInfo) override
    {
        ++m_nHeaders;
        CRect rc = pInfo->m_rectDraw;
        pDC->DrawText("Own header", &rc, DT_LEFT | DT_SINGLELINE);
    }
    void PrintFooter(CDC* pDC, CPrintInfo* pInfo) override
    {
        CRect rc = pInfo->m_rectDraw;
        pDC->DrawText("Own footer", &rc, DT_LEFT | DT_SINGLELINE);
    }
};

TEST_F(GridPrintTest, ADerivedGridPrintsItsOwnHeaderAndFooterAndDragPicture)
{
    CWinApp app("Tuner");
    COwnPagesGrid grid;
    Fill(grid, 6, 20);
    grid.Print();
    ASSERT_EQ(PdfPages(m_pdf), 1);
    const std::string text = PdfText(m_pdf, 1);
    for (const char* expected : {"Own header", "Own footer", "No.", "Scene 6"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    for (const char* unexpected : {"Tuner", "Page 1 of 1"})
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << "\n" << text;
    EXPECT_EQ(grid.m_nHeaders, 1);

    // Calling through a CGridCtrl reference checks that the override is reached by virtual
    // dispatch.
    CGridCtrl& asGrid = grid;
    asGrid.SetFocusCell(1, 1);
    CPoint hot;
    std::unique_ptr<CImageList> picture(asGrid.CreateDragImage(&hot));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImageSize(), CSize(5, 5));
    EXPECT_EQ(hot, CPoint(2, 2));
}

TEST_F(GridPrintTest, AGridWithoutBodyRowsPrintsNoPage)
{
    CGridCtrl grid;
    // Only the heading row exists, so Print must not create a PDF at all.
    Fill(grid, 0, 20);
    grid.Print();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_pdf)));
}

TEST_F(GridFileTest, DragImageIsThePictureOfTheFocusCell)
{
    CGridCtrl grid(3, 3, 1, 1);
    Make(grid);
    grid.SetCellBackColour(RGB(255, 255, 255));
    grid.SetCellTextColour(RGB(0, 0, 0));
    grid.SetItemText(1, 1, "WWWW");
    grid.SetColumnWidth(1, 60);
    grid.SetRowHeight(1, 24);
    CPoint hot(-1, -1);
    // With no focus cell no picture is made, and the hot spot is left as it was.
    EXPECT_EQ(grid.CreateDragImage(&hot), nullptr);  // no focus cell
    EXPECT_EQ(hot, CPoint(-1, -1));

    grid.SetFocusCell(1, 1);
    CRect cell;
    ASSERT_TRUE(grid.GetCellBounds(1, 1, &cell));
    std::unique_ptr<CImageList> image(grid.CreateDragImage(&hot));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageCount(), 1);
    EXPECT_EQ(image->GetImageSize(), CSize(cell.Width(), cell.Height()));
    // The hot spot is the cell's bottom-right corner, its width and height measured from the
    // picture's origin.
    EXPECT_EQ(hot, CPoint(cell.Width(), cell.Height()));
    // The cell's background is the mask: transparent; the text stays.
    const QImage* pic = image->GetImage(0);
    ASSERT_NE(pic, nullptr);
    int transparent = 0, ink = 0;
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) {
            const QRgb p = pic->pixel(x, y);
            if (qAlpha(p) == 0)
                ++transparent;
            else if (qGray(p) < 100)
                ++ink;
        }
    // The white background, which is masked out, must cover more than half of the picture, and at
    // least 11 dark pixels (gray below 100) must remain from the black "WWWW".
    EXPECT_GT(transparent, pic->width() * pic->height() / 2);
    EXPECT_GT(ink, 10);
}

}  // namespace
