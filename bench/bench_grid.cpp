// Cost of the grid: one full paint of a 1000 x 20 grid scrolled to its middle (only the cells in
// view are drawn), sorting 10 000 rows by text, and pasting a long text of short lines into the
// preset list's 7 x 2 grid (the lines past the grid are read and passed over; the cost should
// grow with the text's length: twice the lines, about twice the time).
#include "CGridCtrl.h"
#include "OleData.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

class CBenchHost : public CWnd {};

// A grid window of rows x cols (one fixed row and column) on a host window of its own.
struct BenchGrid {
    QApplication& app = App();  // before the windows
    CBenchHost host;
    CGridCtrl grid;
    BenchGrid(int rows, int cols, int cx, int cy) : grid(rows, cols, 1, 1)
    {
        host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, cx + 20, cy + 20), nullptr, 0);
        grid.Create(CRect(0, 0, cx, cy), &host, 1);
    }
};

void BM_PaintScrolledGrid(benchmark::State& state)
{
    BenchGrid bench(1000, 20, 800, 600);
    CGridCtrl& grid = bench.grid;
    for (int r = 0; r < 1000; ++r) {
        grid.SetRowHeight(r, 20);
        for (int c = 0; c < 20; ++c)
            grid.SetItemText(r, c, (std::to_string(r) + "," + std::to_string(c)).c_str());
    }
    for (int c = 0; c < 20; ++c)
        grid.SetColumnWidth(c, 60);
    grid.SetItemFormat(1, 1, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    grid.UpdateScrollBars();
    grid.SetScrollPosition(SB_VERT, 500 * 20);
    grid.SetScrollPosition(SB_HORZ, 5 * 60);
    grid.SetSelectedRange(510, 8, 512, 10);
    grid.SetFocusCell(511, 9);

    QImage img(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        CDC dc;
        dc.AttachPainter(&p, QRect(0, 0, 800, 600));
        grid.DrawGrid(&dc);
        benchmark::DoNotOptimize(img.constBits());
    }
    const CCellBlock vis = grid.GetVisibleRange();
    state.counters["cells_drawn"] = double((vis.maxRow - vis.minRow + 1) * (vis.maxCol - vis.minCol + 1));
}
BENCHMARK(BM_PaintScrolledGrid)->Unit(benchmark::kMillisecond);

void BM_SortTenThousandRows(benchmark::State& state)
{
    App();
    CGridCtrl grid(10001, 2, 1, 1);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> letter('A', 'z');
    std::vector<std::string> texts(10000);
    for (auto& t : texts)
        for (int i = 0; i < 8; ++i)
            t.push_back(char(letter(rng)));
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < 10000; ++r)
            grid.SetItemText(r + 1, 1, texts[size_t(r)].c_str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(grid.SortByText(1, TRUE));
    }
}
BENCHMARK(BM_SortTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_PasteLines(benchmark::State& state)
{
    BenchGrid bench(7, 2, 300, 180);
    CGridCtrl& grid = bench.grid;
    const int lines = int(state.range(0));
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i % 6 + 1) + "\tScene " + std::to_string(i) + "\n";
    QMimeData mime;
    mime.setText(QString::fromStdString(text));
    COleDataObject data;
    data.Attach(&mime);
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.PasteCellsText(CCellPos(1, 0), &data));
    state.counters["lines"] = lines;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PasteLines)->Arg(100000)->Arg(200000)->Arg(400000)->Arg(800000)->Unit(benchmark::kMillisecond);

}  // namespace
