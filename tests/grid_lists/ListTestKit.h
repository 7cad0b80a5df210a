// Windows, pixels and document tools shared by the list, printing and table tests.
#pragma once

#include "CWnd.h"
#include "EventLoopWait.h"
#include "GdiGlobals.h"
#include "PrintDialog.h"
#include "WinApi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

inline void EnsureSharedGdiObjects()
{
    if (!g_fontArial16.GetSafeHandle())
        CreateSharedGdiObjects();
}

inline void Pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A top-level window the controls under test stand in.
class CHost : public CWnd {
public:
    BOOL Make(int cx, int cy)
    {
        return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, 0);
    }
};

inline void SendMouse(CWnd& wnd, QEvent::Type type, CPoint pt, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget* w = wnd.GetWidget();
    const QPointF local(pt.x, pt.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Presses at from, drags to to and releases there, all in wnd's client coordinates.
inline void Drag(CWnd& wnd, CPoint from, CPoint to)
{
    SendMouse(wnd, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(wnd, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(wnd, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A left click in the middle of the window, as the pointer gives it.
inline void Click(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    SendMouse(wnd, QEvent::MouseButtonPress, rc.CenterPoint(), Qt::LeftButton, Qt::LeftButton);
    SendMouse(wnd, QEvent::MouseButtonRelease, rc.CenterPoint(), Qt::LeftButton, Qt::NoButton);
}

// Waits, as a print does not, until no loading of the print support runs (a parameter table an
// earlier test opened starts one): until then a print prints nothing. Whether it came to be.
inline bool WaitForPrinting()
{
    return WaitUntil([] { return CPrintDialog::IsPrintingReady() != FALSE; }, 60000);
}

inline QImage Grab(CWnd& wnd)
{
    Pump();
    return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline COLORREF PixelAt(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Pixels of the rectangle that are close to the colour (text is smoothed at its edges).
inline int CountNear(const QImage& img, const CRect& rc, COLORREF cr, int tolerance = 40)
{
    int n = 0;
    for (int y = std::max(0, rc.top); y < std::min(img.height(), rc.bottom); ++y)
        for (int x = std::max(0, rc.left); x < std::min(img.width(), rc.right); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - GetRValue(cr)) <= tolerance && std::abs(qGreen(p) - GetGValue(cr)) <= tolerance &&
                std::abs(qBlue(p) - GetBValue(cr)) <= tolerance)
                ++n;
        }
    return n;
}

// Runs a tool of the machine and returns what it printed; empty when it failed.
inline std::string RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::string();
    return p.readAllStandardOutput().toStdString();
}

// A field of pdfinfo's answer ("Title", "Pages", ...), empty when it has none.
inline std::string PdfInfo(const std::string& path, const std::string& field)
{
    const std::string info = RunTool("pdfinfo", {QString::fromStdString(path)});
    const size_t at = info.find(field + ":");
    if (at == std::string::npos)
        return std::string();
    size_t start = info.find_first_not_of(' ', at + field.size() + 1);
    const size_t end = info.find('\n', at);
    return start == std::string::npos || start > end ? std::string() : info.substr(start, end - start);
}

// The page count of a PDF file, -1 when it is no readable PDF.
inline int PdfPages(const std::string& path)
{
    const std::string pages = PdfInfo(path, "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

// The text of one page (1-based) of a PDF, in reading order, each run of blanks as one blank.
inline std::string PdfText(const std::string& path, int page)
{
    const std::string raw = RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                                  QString::number(page), QString::fromStdString(path), "-"});
    std::string text;
    for (char c : raw)
        if (!(c == ' ' && !text.empty() && text.back() == ' '))
            text += c;
    return text;
}

// One word of a PDF page as pdftotext places it, in points from the page's top-left corner.
struct PdfWord {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of one page (1-based) of a PDF, in reading order; empty when unreadable.
inline std::vector<PdfWord> PdfWords(const std::string& path, int page)
{
    const std::string html = RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                                   QString::fromStdString(path), "-"});
    std::vector<PdfWord> words;
    for (size_t at = html.find("<word"); at != std::string::npos; at = html.find("<word", at + 1)) {
        const size_t close = html.find('>', at);
        const size_t end = html.find("</word>", close);
        if (close == std::string::npos || end == std::string::npos)
            break;
        const std::string tag = html.substr(at, close - at);
        auto attr = [&](const char* name) {
            const size_t a = tag.find(std::string(name) + "=\"");
            return a == std::string::npos ? -1.0 : std::stod(tag.substr(a + std::strlen(name) + 2));
        };
        words.push_back({html.substr(close + 1, end - close - 1), attr("xMin"), attr("yMin"), attr("xMax"),
                         attr("yMax")});
    }
    return words;
}

// Where a word stands on a page (1-based) of a PDF, in points from the page's top-left corner:
// its left and right edges; (-1, -1) when the page has no such word.
inline std::pair<double, double> PdfWordSpan(const std::string& path, int page, const std::string& word)
{
    for (const PdfWord& w : PdfWords(path, page))
        if (w.text == word)
            return {w.xMin, w.xMax};
    return {-1, -1};
}

// The width of the first page of a PDF in points, -1 when unreadable.
inline double PdfPageWidth(const std::string& path)
{
    const std::string html = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(path), "-"});
    const size_t at = html.find("<page width=\"");
    return at == std::string::npos ? -1.0 : std::stod(html.substr(at + 13));
}

// Renders one page of a PDF to a PNG at the resolution; the PNG's path, empty on failure.
inline std::string PdfPageToPng(const std::string& pdf, int page, const std::string& pngBase, int dpi = 72)
{
    RunTool("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                         "-singlefile", QString::fromStdString(pdf), QString::fromStdString(pngBase)});
    const std::string png = pngBase + ".png";
    return QFile::exists(QString::fromStdString(png)) ? png : std::string();
}

// The ruled table on a rendered page (pxPerPt pixels per point): the x of its vertical rules
// and its top and bottom, in points. A rule is a pixel column dark over nearly the whole table,
// which no column of text is (its glyphs leave the gaps between lines).
struct PrintedTable {
    std::vector<double> rules;
    double top = 0;
    double bottom = 0;
};

inline PrintedTable FindTable(const QImage& page, double pxPerPt)
{
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    std::vector<int> count(size_t(page.width()), 0);
    int most = 0;
    for (int x = 0; x < page.width(); ++x) {
        for (int y = 0; y < page.height(); ++y)
            count[size_t(x)] += dark(x, y) ? 1 : 0;
        most = std::max(most, count[size_t(x)]);
    }
    PrintedTable table;
    for (int x = 0; x < page.width();) {
        if (most == 0 || count[size_t(x)] < most * 8 / 10) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 < page.width() && count[size_t(end) + 1] >= most * 8 / 10)
            ++end;
        if (table.rules.empty()) {
            int y0 = 0, y1 = page.height() - 1;
            while (y0 < y1 && !dark(x, y0))
                ++y0;
            while (y1 > y0 && !dark(x, y1))
                --y1;
            table.top = y0 / pxPerPt;
            table.bottom = (y1 + 1) / pxPerPt;
        }
        table.rules.push_back((x + end + 1) / 2.0 / pxPerPt);
        x = end + 1;
    }
    return table;
}

// The words inside the table that do not stand whole in their cell: the cell around a word's
// centre, less the room its text keeps from each rule (insetPt), with tolerancePt for the
// rules' own width. Each offender as "text [xMin, xMax] in [left, right]".
inline std::vector<std::string> WordsOutsideTheirCells(const std::vector<PdfWord>& words, const PrintedTable& table,
                                                       double insetPt, double tolerancePt = 0.4)
{
    std::vector<std::string> out;
    for (const PdfWord& w : words) {
        const double mid = (w.xMin + w.xMax) / 2;
        if (w.yMin < table.top || w.yMax > table.bottom)
            continue;
        size_t c = 1;
        while (c < table.rules.size() && table.rules[c] <= mid)
            ++c;
        const bool inside = c < table.rules.size() && table.rules[c - 1] <= mid;
        const double left = inside ? table.rules[c - 1] + insetPt - tolerancePt : 0;
        const double right = inside ? table.rules[c] - insetPt + tolerancePt : 0;
        if (!inside || w.xMin < left || w.xMax > right)
            out.push_back(w.text + " [" + std::to_string(w.xMin) + ", " + std::to_string(w.xMax) + "] in [" +
                          std::to_string(left) + ", " + std::to_string(right) + "]");
    }
    return out;
}

// build*/screens: where the tests leave the pictures people look at.
inline std::string ScreensDir()
{
    const std::string dir = std::string(ORVANE_BINARY_DIR) + "/screens";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}
