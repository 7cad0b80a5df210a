// The equaliser response graph: its plot geometry at the output page's size (grid, axis labels,
// band handles), what it paints in each mode, and the pointer: hover, press, drag, release, the
// notifications of its timer (driven by hand here, so no test waits on a clock), focus loss.
#include "../controls/ControlTestKit.h"

#include "AppMessages.h"
#include "CFStatic.h"
#include "CFilter.h"
#include "CKTV_Data.h"
#include "CKTVEQ.h"
#include "CKTV_OutData.h"
#include "CMusic_InData.h"
#include "Colours.h"
#include "Convert.h"
#include "Cursor.h"
#include "Globals.h"

#include <QDir>
#include "EventLoopWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBand1k = 17;  // band 18 sits at 1000 Hz
constexpr int kHighPass = 31;
constexpr int kLowPass = 32;

CPoint operator+(CPoint a, CPoint b) { return CPoint(a.x + b.x, a.y + b.y); }

// The values a dragged handle took at each pointer x: where the pointer comes back to, the handle
// takes the value it had there before.
struct ValuesAt {
    std::map<int, int> seen;
    void Expect(int x, int value)
    {
        if (seen.count(x)) {
            EXPECT_EQ(value, seen[x]) << "back at x " << x;
        }
        seen[x] = value;
    }
};

// ---- geometry, no window ----

TEST(EqGraphGeometry, GridOfTheOutputPagesGraph)
{
    const CRect plot = EqGraphGeometry::PlotRectOf(CRect(0, 0, 947, 215));
    EXPECT_EQ(plot, CRect(40, 10, 937, 195));
    const int expected[27] = {40,  92,  130, 158, 182, 202, 220, 235, 248, 339, 391, 429, 457, 481,
                              501, 519, 534, 547, 638, 690, 728, 756, 780, 800, 818, 833, 846};
    for (int k = 0; k < 27; ++k)
        EXPECT_EQ(EqGraphGeometry::FreqToX(EqGraphGeometry::GridFreq(k), plot.Width()), expected[k]) << k;
    // The enlarged graph: 366 pixels per decade.
    const CRect big = EqGraphGeometry::PlotRectOf(CRect(0, 0, 1150, 400));
    EXPECT_EQ(big, CRect(40, 10, 1140, 380));
    EXPECT_EQ(EqGraphGeometry::FreqToX(200, big.Width()), 40 + 366);
    EXPECT_EQ(EqGraphGeometry::FreqToX(2000, big.Width()), 40 + 732);
}

TEST(EqGraphGeometry, AxisLabels)
{
    const CRect plot(40, 10, 937, 195);  // H 185: rows every 23 pixels
    const struct {
        const char* text;
        int y;
    } levels[9] = {{"+12", 5}, {"+9", 26}, {"+6", 49}, {"+3", 72}, {"0dB", 95},
                   {"-3", 118}, {"-6", 141}, {"-9", 164}, {"-12", 185}};
    for (int k = 0; k < 9; ++k) {
        const EqGraphGeometry::Label l = EqGraphGeometry::LevelLabel(k, plot.Height());
        EXPECT_STREQ(l.pszText, levels[k].text);
        EXPECT_EQ(l.x, 6) << k;
        EXPECT_EQ(l.y, levels[k].y) << l.pszText;
    }
    const struct {
        const char* text;
        int x;
    } freqs[18] = {{"20", 30},   {"30", 84},   {"40", 122},  {"50", 150},  {"70", 194},  {"100", 238},
                   {"200", 329}, {"300", 381}, {"500", 447}, {"700", 491}, {"1K", 539},  {"2K", 630},
                   {"3K", 682},  {"4K", 720},  {"5K", 748},  {"7K", 792},  {"10K", 836}, {"20K", 922}};
    for (int k = 0; k < 18; ++k) {
        const EqGraphGeometry::Label l = EqGraphGeometry::FreqLabel(k, plot);
        EXPECT_STREQ(l.pszText, freqs[k].text);
        EXPECT_EQ(l.x, freqs[k].x) << l.pszText;
        EXPECT_EQ(l.y, 195) << l.pszText;
    }
    EXPECT_STREQ(EqGraphGeometry::LevelLabel(9, 185).pszText, "");
    EXPECT_STREQ(EqGraphGeometry::FreqLabel(-1, plot).pszText, "");
}

// Where a handle can be drawn on the output page's plot (897 x 185), and which value pixel a
// handle drawn at each pixel stands for: every pixel between the held ends its own, the end's at
// and past a held end, and for a handle grabbed where it is held, the grabbed value there; never
// running back as the pointer goes on.
TEST(EqGraphGeometry, AHandleHeldInsideThePlotStandsForItsValuesPixel)
{
    constexpr int W = 897, H = 185;
    CFilter band1, band10, highPass;
    band10.SetBandIndex(9);
    highPass.SetType(FILTER_HIGH_PASS);
    highPass.SetCurveMode(0);
    for (CFilter* f : {&band1, &band10, &highPass})
        f->SetCurveRect(CRect(0, 0, W, H));
    const struct {
        const char* what;
        const CFilter* f;
        bool down;
        int lo, hi;
    } spans[] = {
        {"band 1 across", &band1, false, 0, W - 8},
        {"band 10 across", &band10, false, 8, W - 8},
        {"band 1 down", &band1, true, 8, H - 8},
        {"high-pass across", &highPass, false, 0, W},
    };
    for (const auto& s : spans) {
        SCOPED_TRACE(s.what);
        int lo = -1, hi = -1;
        s.f->GetHandleCentreSpan(s.down, lo, hi);
        EXPECT_EQ(lo, s.lo);
        EXPECT_EQ(hi, s.hi);
    }
    const struct {
        const char* what;
        HandleDragAxis axis;
    } grabs[] = {
        {"20000 Hz, held", {8, W - 8, W, W, W - 8}},
        {"19000 Hz, held", {8, W - 8, W, W - 6, W - 8}},
        {"1000 Hz", {8, W - 8, W, 508, 508}},
        {"20 Hz, held (band 10)", {8, W - 8, W, 0, 8}},
        {"20 Hz (band 1)", {0, W - 8, W, 0, 0}},
        {"+11.5 dB, held", {8, H - 8, H, 4, 8}},
        {"-12 dB, held", {8, H - 8, H, H, H - 8}},
    };
    for (const auto& g : grabs) {
        SCOPED_TRACE(g.what);
        const HandleDragAxis& a = g.axis;
        EXPECT_EQ(a.ValuePixel(a.nGrabDrawn), a.nGrabValue);
        EXPECT_EQ(a.ValuePixel(0), 0);
        EXPECT_EQ(a.ValuePixel(a.nEnd), a.nEnd);
        int last = 0;
        for (int u = 0; u <= a.nEnd; ++u) {
            const int v = a.ValuePixel(u);
            EXPECT_GE(v, last) << u;
            if (u > a.nLo && u < a.nHi) {
                EXPECT_EQ(v, u);
            }
            last = v;
        }
    }
}

// ---- the control ----

bool Near(COLORREF a, COLORREF b, int tol = 20)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

int CountIn(const QImage& img, const CRect& box, COLORREF clr, int tol = 20)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            n += Near(PixelOf(img, x, y), clr, tol) ? 1 : 0;
    return n;
}

COLORREF RgbOf(ARGB c) { return RGB(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

void SavePicture(const QImage& img, const char* name)
{
    const QString path = QStringLiteral(ORVANE_BINARY_DIR "/screens");
    QDir().mkpath(path);
    EXPECT_TRUE(img.save(path + "/" + name));
}

class EqGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bOnline = 1;
        std::memset(g_bShowCurve, 0, sizeof g_bShowCurve);
        ASSERT_TRUE(stage.Make(20, 20, 960, 230));
        ASSERT_TRUE(Activate(stage));
        ASSERT_TRUE(graph.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 947, 215), &stage, IDC_EQ_GRAPH));
        Band(kBand1k)->SetFreq(1000, 0);
        graph.SetNotifyWnd(&stage);
        graph.Attach(&scene, 4);
        // The notification timer runs on the test's clock: Tick() stands for 200 ms passing.
        graph.SetTicksByCaller(TRUE);
        graph.SelectOutputChannel(2);
        graph.SetDrawMode(4);
        scene.ClearAllModified(0);
        Pump();
        stage.Forget();
    }
    void TearDown() override
    {
        g_bOnline = 0;
        g_bBigCurve = 0;
        std::memset(g_bShowCurve, 0, sizeof g_bShowCurve);
    }
    CKTV_OutData* Out(int ch) { return scene.GetOutData(ch); }
    CFilter* Band(int n, int ch = 2) { return Out(ch)->GetFilter(n); }
    void Tick()
    {
        graph.SendMessage(WM_TIMER, CFStatic::kTimerId, 0);
        Pump();
    }
    int Notices() const { return stage.Count(WM_EQ_POINT_CHANGED); }
    // The current output's crossover at hp / lp Hz, 48 dB/Oct, laid out on the plot.
    void SetCrossover(int hp, int lp)
    {
        Band(kHighPass)->SetFreq(hp, 0);
        Band(kHighPass)->SetSlope(3, 0);
        Band(kLowPass)->SetFreq(lp, 0);
        Band(kLowPass)->SetSlope(3, 0);
        Out(2)->GetEq().SetCurveRect(CRect(40, 10, 937, 195));
    }
    static CPoint Centre(const CFilter* f) { return f->m_rcHandle.CenterPoint(); }
    // Grabs what is at `at`, drags it step pixels across and back in one drag and lets go:
    // value() changes on the way out and is what it was again at the end.
    void OutAndBack(CPoint at, int step, const std::function<int()>& value)
    {
        const int start = value();
        Press(graph, at);
        DragTo(graph, CPoint(at.x + step, at.y));
        EXPECT_NE(value(), start);
        DragTo(graph, at);
        Release(graph, at);
        EXPECT_EQ(value(), start);
    }
    // A music input's bands on the third-octave grid, as a device fresh from its factory has them.
    static void SetFactoryGrid(CKTVEQ& eq)
    {
        const int grid[15] = {20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500};
        for (int i = 0; i < 15; ++i)
            eq.GetAt(i)->SetFreq(grid[i], 0);
    }

    CKTV_Data scene;
    CStage stage;
    CFStatic graph;
};

TEST_F(EqGraphTest, BindingLaysOutTheOutputPagesGraph)
{
    EXPECT_EQ(graph.GetPlotRect(), CRect(40, 10, 937, 195));
    EXPECT_EQ(graph.GetGridX()[9], 339);
    EXPECT_EQ(graph.GetGridX()[26], 846);
    EXPECT_EQ(graph.GetDrawMode(), 4);
    EXPECT_EQ(graph.GetChannelId(), 768 + 2);
    EXPECT_EQ(graph.GetCurOutput(), 2);
    EXPECT_EQ(graph.GetEq(), &Out(2)->GetEq());
    // Band 18 at 1000 Hz and 0 dB: 16 x 16 around (547, 103); at +6 dB 47 rows higher.
    EXPECT_EQ(Band(kBand1k)->m_rcHandle, CRect(539, 95, 555, 111));
    Band(kBand1k)->SetGainIndex(260);
    EXPECT_EQ(Band(kBand1k)->m_rcHandle, CRect(539, 48, 555, 64));
}

TEST_F(EqGraphTest, SelectCallsCheckTheirIndexAndDropTheHotFilter)
{
    graph.DrawGraph(5);
    EXPECT_EQ(graph.GetHotFilter(), Band(5));
    EXPECT_EQ(graph.GetHotElement(), 5);
    for (int bad : {-1, 10, 99}) {
        graph.SelectOutputChannel(bad);
        EXPECT_EQ(graph.GetCurOutput(), 2) << bad;
        EXPECT_EQ(graph.GetHotFilter(), Band(5)) << bad;
    }
    // An element past the band list selects nothing instead of reading past it.
    graph.DrawGraph(33);
    EXPECT_EQ(graph.GetSelElement(), -1);
    EXPECT_EQ(graph.GetHotFilter(), Band(5));
    graph.SelectOutputChannel(7);
    EXPECT_EQ(graph.GetHotFilter(), nullptr);
    EXPECT_EQ(graph.GetChannelId(), 768 + 7);
    graph.SelectInputChannel(3);
    EXPECT_EQ(graph.GetDrawMode(), 3);
    EXPECT_EQ(graph.GetChannelId(), 3);
    EXPECT_EQ(graph.GetCurOutput(), 7);
    EXPECT_EQ(graph.GetEq(), &scene.GetMusicData(3)->GetEq());
    graph.SelectInputChannel(6);
    EXPECT_EQ(graph.GetChannelId(), 3);
}

TEST_F(EqGraphTest, PaintsTheOutputPlotWithHotBandAndOverlay)
{
    Band(kBand1k)->SetGainIndex(260);  // +6 dB at 1000 Hz
    Band(7, 4)->SetFreq(100, 0);
    Band(7, 4)->SetGainIndex(140);  // output 5: -6 dB at 100 Hz
    g_bShowCurve[4] = 1;
    g_bShowCurve[2] = 1;  // the shown channel's own flag draws nothing grey
    graph.DrawGraph(kBand1k);
    Pump();
    const QImage img = GrabOf(graph).convertToFormat(QImage::Format_RGB32);
    SavePicture(img, "eq_graph_output.png");

    const COLORREF back = RGB(56, 55, 55), grid = RGB(90, 89, 89), hot = RGB(39, 36, 36);
    EXPECT_TRUE(Near(PixelOf(img, 33, 60), back, 4));     // left margin
    EXPECT_TRUE(Near(PixelOf(img, 339, 180), grid, 4));    // the 200 Hz grid line
    EXPECT_TRUE(Near(PixelOf(img, 700, 79), grid, 4));     // the +3 dB row
    EXPECT_TRUE(Near(PixelOf(img, 570, 90), hot, 4));      // under the hot band's peak
    EXPECT_TRUE(Near(PixelOf(img, 300, 90), back, 4));     // plot away from it
    // The watermark's grey letters lie in its 360 x 100 box at (310, 51) and nowhere else.
    const COLORREF ink = RGB(83, 83, 83);
    EXPECT_GT(CountIn(img, CRect(310, 51, 670, 151), ink, 3), 300);
    EXPECT_EQ(CountIn(img, CRect(680, 112, 900, 151), ink, 3), 0);  // below the curves, beside it
    // The shown curve peaks at +6 dB over 1000 Hz; the overlay dips to -6 dB over 100 Hz.
    EXPECT_GT(CountIn(img, CRect(540, 50, 556, 62), RgbOf(g_clrGraphCurve), 40), 6);
    EXPECT_GT(CountIn(img, CRect(240, 145, 258, 156), RgbOf(g_clrGraphGrey), 5), 6);
    EXPECT_EQ(CountIn(img, CRect(240, 60, 258, 90), RgbOf(g_clrGraphGrey), 5), 0);
    // The hot band's number is red, the others white; its label text red.
    EXPECT_GT(CountIn(img, CRect(539, 48, 555, 64), RGB(255, 0, 0), 60), 3);
    EXPECT_GT(CountIn(img, Band(3)->m_rcHandle, RGB(255, 255, 255), 30), 3);
    EXPECT_GT(CountIn(img, Band(kBand1k)->m_rcLabel, RGB(255, 0, 0), 60), 10);
    // Bandwidth handles of a free PEQ band: red frames.
    const CRect bw = Band(kBand1k)->m_rcBwLeft;
    EXPECT_TRUE(Near(PixelOf(img, bw.left, bw.top + 3), RGB(255, 0, 0), 30));
}

TEST_F(EqGraphTest, EmptyModeAndCrossoverHighlight)
{
    graph.SetDrawMode(0);
    Pump();
    QImage img = GrabOf(graph).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Near(PixelOf(img, 40, 100), RGB(255, 255, 255), 4));  // white frame
    EXPECT_TRUE(Near(PixelOf(img, 300, 100), RGB(0, 0, 0), 4));       // black plot
    EXPECT_TRUE(Near(PixelOf(img, 300, 10 + 185 * 3 / 12), RGB(90, 89, 89), 4));  // rows at twelfths
    EXPECT_TRUE(Near(PixelOf(img, 33, 60), RGB(56, 55, 55), 4));

    // The high-pass filter hot: no bandwidth handles, its "H" red.
    graph.SetDrawMode(4);
    CFilter* hp = Band(kHighPass);
    hp->SetFreq(200, 0);
    Out(2)->GetEq().SetCurveRect(CRect(40, 10, 937, 195));
    graph.DrawGraph(kHighPass);
    Pump();
    img = GrabOf(graph).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(graph.GetHotFilter(), hp);
    EXPECT_GT(CountIn(img, hp->m_rcHandle, RGB(255, 0, 0), 60), 3);
    const CRect bw = hp->m_rcBwLeft;
    if (!bw.IsRectEmpty()) {
        EXPECT_FALSE(Near(PixelOf(img, bw.left, bw.top + 3), RGB(255, 0, 0), 30));
    }
}

// A hot crossover's response falls far below the plot. Its filled shape stays inside the plot:
// the frequency labels under it keep their pixels, and nothing of it is left there when only
// the plot is redrawn for the next hot filter.
TEST_F(EqGraphTest, HotShapeStaysInsideThePlot)
{
    for (int element : {kHighPass, kLowPass}) {
        SCOPED_TRACE(element);
        Band(kHighPass)->SetFreq(2000, 0);
        Band(kLowPass)->SetFreq(200, 0);
        graph.SelectOutputChannel(2);  // nothing hot
        Pump();
        const QImage cold = GrabOf(graph).convertToFormat(QImage::Format_RGB32);
        graph.DrawGraph(element);
        Pump();
        const QImage hot = GrabOf(graph).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(graph.GetHotFilter(), Band(element));
        const CRect plot = graph.GetPlotRect();
        int changedOutside = 0, changedInside = 0;
        for (int y = 0; y < hot.height(); ++y)
            for (int x = 0; x < hot.width(); ++x) {
                const bool differs = hot.pixel(x, y) != cold.pixel(x, y);
                (plot.PtInRect(CPoint(x, y)) ? changedInside : changedOutside) += differs ? 1 : 0;
            }
        EXPECT_EQ(changedOutside, 0);
        EXPECT_GT(changedInside, 1000);  // the shape itself is drawn
    }
}

// ---- pointer ----

TEST_F(EqGraphTest, PointerShapeTellsWhatADragWouldMove)
{
    struct Case {
        const char* what;
        bool locked;  // graphic-EQ band: gain only
        std::function<CPoint()> at;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"free band", false, [this] { return Centre(Band(kBand1k)); }, Qt::SizeAllCursor},
        {"locked band", true, [this] { return Centre(Band(kBand1k)); }, Qt::SizeVerCursor},
        {"bandwidth handle", false,
         [this] { return Band(kBand1k)->m_rcBwRight.CenterPoint(); }, Qt::SizeHorCursor},
        {"high-pass", false, [this] { return Centre(Out(2)->GetEq().GetHighPass()); },
         Qt::SizeHorCursor},
        {"empty plot", false, [] { return CPoint(900, 20); }, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Band(kBand1k)->SetFreqLock(c.locked);
        MoveTo(graph, CPoint(900, 20));
        // A band's bandwidth handles are laid out once it is hot.
        MoveTo(graph, Centre(Band(kBand1k)));
        MoveTo(graph, c.at());
        graph.SendMessage(WM_SETCURSOR, WPARAM(graph.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(QCursorOf(GetCursor()).shape(), c.shape);
    }
}

TEST_F(EqGraphTest, DragScriptNotifiesOncePerTickAndOnceAfterRelease)
{
    CFilter* f = Band(kBand1k);
    const CPoint c = Centre(f);
    MoveTo(graph, c);
    EXPECT_TRUE(graph.IsHot());
    EXPECT_EQ(graph.GetHotFilter(), f);
    EXPECT_EQ(graph.GetHotElement(), kBand1k);
    Tick();
    EXPECT_EQ(Notices(), 0);  // hovering changes nothing

    Press(graph, c);
    EXPECT_TRUE(f->m_bHandleDrag);
    EXPECT_FALSE(graph.IsMouseReleased());
    // Three moves within one tick: one notice.
    DragTo(graph, c + CPoint(20, -10));
    DragTo(graph, c + CPoint(40, -30));
    DragTo(graph, c + CPoint(60, -47));
    EXPECT_TRUE(graph.IsPendingNotify());
    Tick();
    ASSERT_EQ(Notices(), 1);
    EXPECT_EQ(stage.All(WM_EQ_POINT_CHANGED)[0].wParam, WPARAM(kBand1k));
    EXPECT_EQ(stage.All(WM_EQ_POINT_CHANGED)[0].lParam, LPARAM(768 + 2));
    Tick();
    EXPECT_EQ(Notices(), 1);  // nothing changed since

    Release(graph, c + CPoint(60, -47));
    EXPECT_TRUE(graph.IsMouseReleased());
    EXPECT_FALSE(f->m_bHandleDrag);
    Tick();
    EXPECT_EQ(Notices(), 2);
    // The receiver's answer ends the posting.
    graph.ClearMouseReleased();
    Tick();
    EXPECT_EQ(Notices(), 2);

    // The handle's centre went to x 607, row 56 of the graph (row 46 of the plot): the hertz
    // drawn there.
    EXPECT_EQ(Centre(f), CPoint(607, 56));
    EXPECT_EQ(f->GetFreq(), XToDrawnFreq(607 - 40, 897));
    EXPECT_DOUBLE_EQ(f->GetGain(), YToDb(46, 185));
    EXPECT_DOUBLE_EQ(f->GetGain(), 6.0);
    EXPECT_FALSE(f->IsBypassed());
    EXPECT_NE(f->GetModified(), 0);
}

// On its own clock the graph ticks only while it has something to tell: not while idle, from
// the first move of a drag until the receiver has taken the release.
TEST_F(EqGraphTest, TheNotifyTimerRunsOnlyWhileThereIsSomethingToTell)
{
    graph.SetTicksByCaller(FALSE);
    EXPECT_FALSE(graph.IsNotifyTimerOn()) << "an idle graph wakes nobody";
    CFilter* f = Band(kBand1k);
    const CPoint c = Centre(f);
    MoveTo(graph, c);
    EXPECT_FALSE(graph.IsNotifyTimerOn()) << "hovering has nothing to tell";
    Press(graph, c);
    DragTo(graph, c + CPoint(30, -20));
    EXPECT_TRUE(graph.IsNotifyTimerOn());
    ASSERT_TRUE(WaitUntil([&] { return Notices() == 1; }));
    Release(graph, c + CPoint(30, -20));
    ASSERT_TRUE(WaitUntil([&] { return Notices() >= 2; }));
    EXPECT_TRUE(graph.IsNotifyTimerOn()) << "told again until the receiver takes the release";
    graph.ClearMouseReleased();
    ASSERT_TRUE(WaitUntil([&] { return !graph.IsNotifyTimerOn(); }));
    const int told = Notices();
    Tick();
    EXPECT_EQ(Notices(), told);
}

// A band moved sideways keeps its gain: flat (with a 185-pixel plot no row reads back as
// 0.0 dB; the 0 dB row must), boosted, and at either end of the range, where the handle is held
// inside the plot a few rows off the gain's own row. The model is never let go with the row's
// gain in it, which the comm worker could send: whenever the band's slider is told (as every
// screen follower, once the model is let go), the model holds the gain kept.
TEST_F(EqGraphTest, ABandDraggedSidewaysKeepsItsGain)
{
    CFilter* f = Band(kBand1k);
    struct Slider : ILinkedSlider {
        CFilter* band = nullptr;
        std::vector<int> seen;  // the band's gain index in the model whenever the slider is told
        int last = -1;
        void SetFreqValue(int) override {}
        void SetValue(int nPos) override
        {
            seen.push_back(band->GetGainIndex());
            last = nPos;
        }
    } slider;
    slider.band = f;
    const struct {
        int gain;
        int dx;
        CPoint grab;  // from the handle's centre
    } rows[] = {
        {200, -30, {3, 2}}, {200, 25, {3, 2}}, {200, 90, {3, 2}},
        {320, -50, {0, 0}}, {80, -50, {-4, 3}}, {237, -50, {0, 0}},  // +12, -12, +3.7 dB
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("gain index " + std::to_string(r.gain) + ", " + std::to_string(r.dx) + " px");
        f->ResetBand(1000);
        f->SetGainIndex(r.gain);
        Out(2)->GetEq().SetCurveRect(CRect(40, 10, 937, 195));
        f->SetLinkedCtrl(&slider);
        slider.seen.clear();
        const CPoint c = Centre(f) + r.grab;
        MoveTo(graph, c);
        Press(graph, c);
        DragTo(graph, c + CPoint(r.dx, 0));
        Release(graph, c + CPoint(r.dx, 0));
        EXPECT_EQ(f->GetGainIndex(), r.gain);
        EXPECT_EQ(f->IsBypassed(), r.gain == 200);
        EXPECT_DOUBLE_EQ(f->GetGain(), r.gain * 0.1 - 20);
        EXPECT_NE(f->GetFreq(), 1000);
        EXPECT_EQ(Centre(f).y, c.y - r.grab.y);
        EXPECT_FALSE(slider.seen.empty());
        EXPECT_EQ(slider.seen, std::vector<int>(slider.seen.size(), r.gain));
        EXPECT_EQ(slider.last, r.gain);
        f->SetLinkedCtrl(nullptr);
    }
    // One row down it does change.
    f->SetGainIndex(237);
    MoveTo(graph, Centre(f));
    Press(graph, Centre(f));
    DragTo(graph, Centre(f) + CPoint(0, 8));
    Release(graph, Centre(f));
    EXPECT_LT(f->GetGainIndex(), 237);
}

TEST_F(EqGraphTest, ClicksWithoutMovesNotifyTheLastHotElement)
{
    // Empty plot before anything was hot: element 0.
    Click(graph, CPoint(300, 30));
    Tick();
    ASSERT_EQ(Notices(), 1);
    EXPECT_EQ(stage.All(WM_EQ_POINT_CHANGED)[0].wParam, WPARAM(0));
    graph.ClearMouseReleased();
    // A click on a handle: that element, and the band is unchanged.
    CFilter* f = Band(9);
    const int hz = f->GetFreq();
    MoveTo(graph, Centre(f));
    Click(graph, Centre(f));
    Tick();
    ASSERT_EQ(Notices(), 2);
    EXPECT_EQ(stage.All(WM_EQ_POINT_CHANGED)[1].wParam, WPARAM(9));
    EXPECT_EQ(f->GetFreq(), hz);
    EXPECT_TRUE(f->IsBypassed());
    // Without a notify window nothing is posted, the drag still works.
    graph.SetNotifyWnd(nullptr);
    graph.ClearMouseReleased();
    MoveTo(graph, Centre(f));
    Press(graph, Centre(f));
    DragTo(graph, Centre(f) + CPoint(0, -40));
    Release(graph, Centre(f));
    Tick();
    EXPECT_EQ(Notices(), 2);
    EXPECT_FALSE(f->IsBypassed());
}

TEST_F(EqGraphTest, CrossoverHandlesStopAtTheirPartner)
{
    CFilter* hp = Band(kHighPass);
    CFilter* lp = Band(kLowPass);
    SetCrossover(100, 2000);
    const CPoint c = Centre(hp);
    MoveTo(graph, c);
    ASSERT_EQ(graph.GetHotFilter(), hp);
    Press(graph, c);
    DragTo(graph, CPoint(EqGraphGeometry::FreqToX(8000, 897), c.y));
    Release(graph, CPoint(EqGraphGeometry::FreqToX(8000, 897), c.y));
    EXPECT_EQ(hp->GetFreq(), 2000);
    // Leaving an idle crossover handle drops it.
    MoveTo(graph, Centre(hp));
    EXPECT_EQ(graph.GetHotFilter(), hp);
    MoveTo(graph, CPoint(200, 30));
    EXPECT_EQ(graph.GetHotFilter(), nullptr);
    EXPECT_FALSE(graph.IsHot());
    // The low-pass dragged below the high-pass stops at it.
    hp->SetFreq(300, 0);
    Out(2)->GetEq().SetCurveRect(CRect(40, 10, 937, 195));
    MoveTo(graph, Centre(lp));
    ASSERT_EQ(graph.GetHotFilter(), lp);
    Press(graph, Centre(lp));
    DragTo(graph, CPoint(EqGraphGeometry::FreqToX(40, 897), Centre(lp).y));
    Release(graph, CPoint(EqGraphGeometry::FreqToX(40, 897), Centre(lp).y));
    EXPECT_EQ(lp->GetFreq(), 300);
    EXPECT_FALSE(graph.IsHot());
}

// A high-pass dragged right in small steps and on past the plot's right edge stays at its
// low-pass whatever speaker type built it (a tweeter's slot 11 included): no step may carry it
// above, which would silence the output.
TEST_F(EqGraphTest, HighPassDraggedPastThePlotsEdgeNeverPassesTheLowPass)
{
    const struct {
        const char* what;
        int slot;
    } kinds[] = {{"tweeter", 11}, {"outputs 1, 2, 4, 5", 10}, {"outputs 3, 6 to 10", 9}, {"other types", 12}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        CFilter* hp = Band(kHighPass);
        CFilter* lp = Band(kLowPass);
        hp->SetSlotIndex(k.slot);
        SetCrossover(3000, 9000);
        const CPoint c = Centre(hp);
        MoveTo(graph, c);
        ASSERT_EQ(graph.GetHotFilter(), hp);
        Press(graph, c);
        int highest = 0;
        for (int x = c.x; x <= 947 + 300; x += 10) {
            DragTo(graph, CPoint(x, c.y));
            highest = std::max(highest, hp->GetFreq());
        }
        Release(graph, CPoint(947 + 300, c.y));
        EXPECT_EQ(highest, 9000);
        EXPECT_EQ(hp->GetFreq(), 9000);
        EXPECT_EQ(lp->GetFreq(), 9000);
    }
}

// A crossover handle let go over itself can be grabbed again at once: the pointer never left
// it, and the size cursor it shows promises a drag.
TEST_F(EqGraphTest, ACrossoverReleasedOverItsHandleIsGrabbedAgainAtOnce)
{
    CFilter* hp = Band(kHighPass);
    SetCrossover(100, 9000);
    CPoint c = Centre(hp);
    MoveTo(graph, c);
    Press(graph, c);
    DragTo(graph, CPoint(c.x + 60, c.y));
    Release(graph, CPoint(c.x + 60, c.y));
    const int first = hp->GetFreq();
    ASSERT_GT(first, 100);
    c = Centre(hp);
    MoveTo(graph, CPoint(c.x + 1, c.y));
    EXPECT_TRUE(graph.IsHot());
    Press(graph, CPoint(c.x + 1, c.y));
    DragTo(graph, CPoint(c.x + 61, c.y));
    Release(graph, CPoint(c.x + 61, c.y));
    EXPECT_GT(hp->GetFreq(), first);
}

// A press on a crossover handle grabs it, whatever happened since the pointer last moved: the
// handle was just let go under the pointer (pressed again ten times where it was released), the
// page highlighted another element meanwhile (a band's field was edited), or the pointer has not
// moved over the graph at all since it was shown.
TEST_F(EqGraphTest, APressOnACrossoverHandleAlwaysGrabsIt)
{
    const struct {
        const char* what;
        std::function<void(CPoint)> before;  // just before each press, the pointer at rest
        int presses;
    } cases[] = {
        {"released and pressed again, no move between", [](CPoint) {}, 10},
        {"another element highlighted meanwhile", [&](CPoint) {
             graph.DrawGraph(kBand1k);
             Pump();
         }, 3},
        {"no move since the graph was shown", [&](CPoint) {
             graph.SelectOutputChannel(2);
             Pump();
         }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int kind : {kHighPass, kLowPass}) {
            SetCrossover(100, 9000);
            CFilter* f = Band(kind);
            const int away = kind == kHighPass ? 20 : -20;
            // A drag first: the handle is let go under the pointer.
            CPoint at = Centre(f);
            MoveTo(graph, at);
            Press(graph, at);
            DragTo(graph, CPoint(at.x + away, at.y));
            at = CPoint(at.x + away, at.y);
            Release(graph, at);
            ASSERT_TRUE(f->m_rcHandle.PtInRect(at));
            for (int n = 0; n < c.presses; ++n) {
                SCOPED_TRACE("press " + std::to_string(n + 1));
                c.before(at);
                Press(graph, at);
                EXPECT_TRUE(f->m_bHandleDrag);
                EXPECT_EQ(graph.GetHotFilter(), f);
                Release(graph, at);
            }
            // And the last grab moves it.
            const int before = f->GetFreq();
            c.before(at);
            Press(graph, at);
            DragTo(graph, CPoint(at.x + away, at.y));
            Release(graph, CPoint(at.x + away, at.y));
            EXPECT_TRUE(kind == kHighPass ? f->GetFreq() > before : f->GetFreq() < before) << f->GetFreq();
        }
    }
}

// Tuning by the mouse: a handle dragged to and fro, each press where the last drag let go, on the
// output page's graph and the input page's. A frequency is whole hertz, drawn at the pixel it
// falls in; a drag that read it from the pointer's pixel each time took the hertz below, drawn a
// pixel or more short of the pointer, and lost that at every grab until the handle slid from under
// the pointer and a press there grabbed nothing. Every press grabs the handle, a grab with no move
// changes nothing, the handle is drawn where the pointer put it (low down, where one hertz spans
// several pixels, at the nearest hertz), and where the pointer comes back to, the handle has the
// frequency it had there before.
TEST_F(EqGraphTest, AHandleTunedToAndFroStaysUnderThePointer)
{
    const struct {
        const char* what;
        bool input;   // the input page's graph (music input 1)
        int element;  // index in the band list
        int hz;
        int slack;    // pixels the drawn handle may stand off the pointer: half a hertz's span
        int step;     // pixels each drag goes, right and left in turn
        int gain;     // a band's gain index (200: flat)
    } rows[] = {
        {"high-pass at 25 Hz", false, kHighPass, 25, 3, 13, 200},
        {"high-pass at 100 Hz", false, kHighPass, 100, 1, 13, 200},
        {"high-pass at 700 Hz", false, kHighPass, 700, 1, 13, 200},
        {"high-pass at 9000 Hz", false, kHighPass, 9000, 1, 13, 200},
        {"low-pass at 25 Hz", false, kLowPass, 25, 3, 13, 200},
        {"low-pass at 100 Hz", false, kLowPass, 100, 1, 13, 200},
        {"low-pass at 700 Hz", false, kLowPass, 700, 1, 13, 200},
        {"low-pass at 9000 Hz", false, kLowPass, 9000, 1, 13, 200},
        {"band 5 at 50 Hz", false, 4, 50, 1, 13, 200},
        {"band 5 at 50 Hz, 11 pixels", false, 4, 50, 1, 11, 200},
        {"band 6 at 63 Hz, 17 pixels", false, 5, 63, 1, 17, 200},
        {"band 20 at 1600 Hz", false, 19, 1600, 1, 13, 200},
        {"band 26 at 6300 Hz, boosted", false, 25, 6300, 1, 13, 245},
        {"input page: band 5 at 50 Hz", true, 4, 50, 1, 13, 200},
        {"input page: band 15 at 1600 Hz, cut", true, 14, 1600, 1, 13, 150},
        // At the plot's ends: a band's handle is held half a handle inside (from the tenth band
        // on at the left end too), a crossover's hangs half over the end.
        {"band 1 at 20 Hz", false, 0, 20, 3, 13, 200},
        {"band 10 at 20 Hz", false, 9, 20, 3, 13, 200},
        {"band 10 at 20 Hz, boosted", false, 9, 20, 3, 40, 290},
        {"band 31 at 20000 Hz", false, 30, 20000, 1, -13, 200},
        {"band 31 at 20000 Hz, 40 pixels", false, 30, 20000, 1, -40, 200},
        {"band 31 at 20000 Hz, cut", false, 30, 20000, 1, -7, 110},
        {"high-pass at 20 Hz", false, kHighPass, 20, 3, 13, 200},
        {"high-pass at 20000 Hz", false, kHighPass, 20000, 1, -13, 200},
        {"low-pass at 20000 Hz", false, kLowPass, 20000, 1, -13, 200},
        {"input page: band 1 at 20 Hz", true, 0, 20, 3, 13, 200},
        {"input page: band 15 at 20000 Hz", true, 14, 20000, 1, -40, 200},
    };
    // One row; a press that grabs nothing ends the row, not the table.
    const auto tune = [&](const auto& r) {
        CFilter* f = nullptr;
        if (r.input) {
            scene.SetMusicCurveRect(40, 10, 937, 195);
            graph.SelectInputChannel(0);
            SetFactoryGrid(scene.GetMusicData(0)->GetEq());
            f = scene.GetMusicData(0)->GetEq().GetAt(r.element);
            f->SetFreq(r.hz, 0);
            f->SetGainIndex(r.gain);
        } else {
            graph.SelectOutputChannel(2);
            if (r.element == kHighPass)
                SetCrossover(r.hz, 20000);
            else if (r.element == kLowPass)
                SetCrossover(20, r.hz);
            f = Band(r.element);
            f->SetFreq(r.hz, 0);
            if (r.element != kHighPass && r.element != kLowPass)
                f->SetGainIndex(r.gain);
        }
        f->SetModified(0);
        const int gain = f->GetGainIndex();
        CPoint at = Centre(f);
        MoveTo(graph, at);
        ASSERT_EQ(graph.GetHotFilter(), f);
        // Grabbed and let go with no move, or a move to where it was pressed: nothing changes.
        Press(graph, at);
        ASSERT_TRUE(f->m_bHandleDrag);
        DragTo(graph, at);
        Release(graph, at);
        EXPECT_EQ(f->GetFreq(), r.hz);
        EXPECT_EQ(f->GetGainIndex(), gain);
        EXPECT_EQ(f->GetModified(), 0);
        EXPECT_EQ(Centre(f).x, at.x);
        // Out and back within one drag: the value it was grabbed with, drawn where it was.
        OutAndBack(at, r.step, [&] { return f->GetFreq(); });
        EXPECT_EQ(f->GetGainIndex(), gain);
        EXPECT_EQ(Centre(f), at);
        ValuesAt freqAt;  // the frequency the handle took at each pointer x
        // At either end the handle drawn where it was grabbed stands for the end again, however
        // the pointer came back to it.
        if (r.hz == 20 || r.hz == 20000)
            freqAt.Expect(at.x, r.hz);
        for (int n = 0; n < 20; ++n) {
            SCOPED_TRACE("grab " + std::to_string(n + 1));
            Press(graph, at);
            ASSERT_TRUE(f->m_bHandleDrag);
            ASSERT_EQ(graph.GetHotFilter(), f);
            const CPoint to(at.x + (n % 2 == 0 ? r.step : -r.step), at.y);
            DragTo(graph, to);
            Release(graph, to);
            at = to;
            EXPECT_LE(std::abs(Centre(f).x - at.x), r.slack) << f->GetFreq() << " Hz drawn at " << Centre(f).x;
            EXPECT_EQ(Centre(f).y, at.y);
            EXPECT_EQ(f->GetGainIndex(), gain);
            freqAt.Expect(at.x, f->GetFreq());
        }
        EXPECT_EQ(freqAt.seen.size(), 2u);
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        tune(r);
    }
}

// A band's handle is held inside the plot: half a handle in from its top, bottom and right end
// (and its left end from the tenth band on), while its value's own pixel lies further out. The
// drawn handle stands for the end's value (+12 dB, -12 dB, 20 Hz, 20000 Hz): a handle dragged to
// where it is held there takes it, and one grabbed there keeps its value however the pointer runs
// on past it. A drag read from the pixel the handle was pushed in to gave a band at +12 dB less
// gain for a pointer moving up, and a band dragged against an end stopped short of it.
TEST_F(EqGraphTest, AHandleHeldInsideThePlotStandsForTheEndsValue)
{
    const struct {
        const char* what;
        int element;
        int hz, gain;  // where the band starts (gain index, 200: flat)
        CPoint by;     // the drag, from the handle's centre
        int toHz, toGain;
    } rows[] = {
        {"+12 dB, up", kBand1k, 1000, 320, CPoint(0, -5), 1000, 320},
        {"+11.5 dB, held at the top, up", kBand1k, 1000, 315, CPoint(0, -8), 1000, 320},
        {"+6 dB, up to where it is held", kBand1k, 1000, 260, CPoint(0, -38), 1000, 320},
        {"-12 dB, down", kBand1k, 1000, 80, CPoint(0, 5), 1000, 80},
        {"-6 dB, down to where it is held", kBand1k, 1000, 140, CPoint(0, 38), 1000, 80},
        {"band 31 at 20000 Hz, right", 30, 20000, 200, CPoint(5, 0), 20000, 200},
        {"band 26 at 10000 Hz, right to where it is held", 25, 10000, 200, CPoint(83, 0), 20000, 200},
        {"band 10 at 20 Hz, left", 9, 20, 200, CPoint(-5, 0), 20, 200},
        {"band 10 at 40 Hz, left to where it is held", 9, 40, 200, CPoint(-82, 0), 20, 200},
        {"band 1 at 20000 Hz, +12 dB, up and right", 0, 20000, 320, CPoint(6, -6), 20000, 320},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CFilter* f = Band(r.element);
        const int hz = f->GetFreq(), gain = f->GetGainIndex();
        f->SetFreq(r.hz, 0);
        f->SetGainIndex(r.gain);
        const CPoint at = Centre(f);
        MoveTo(graph, at);
        ASSERT_EQ(graph.GetHotFilter(), f);
        Press(graph, at);
        ASSERT_TRUE(f->m_bHandleDrag);
        const CPoint to = at + r.by;
        DragTo(graph, to);
        Release(graph, to);
        EXPECT_EQ(f->GetFreq(), r.toHz);
        EXPECT_EQ(f->GetGainIndex(), r.toGain);
        EXPECT_TRUE(f->m_rcHandle.PtInRect(to)) << "the handle left the pointer";
        // Back where it was grabbed, in one drag: the value it had.
        Press(graph, to);
        DragTo(graph, at);
        DragTo(graph, to);
        Release(graph, to);
        EXPECT_EQ(f->GetFreq(), r.toHz);
        EXPECT_EQ(f->GetGainIndex(), r.toGain);
        f->SetFreq(hz, 0);
        f->SetGainIndex(gain);
    }
}

// Tuning a band's width by the mouse: a bandwidth handle grabbed off its centre and dragged to
// and fro, each press where the last drag let go, on the output page's graph, its big graph and
// the input page's. The handle stands 10 pixels outside the band's edge; a drag that read the
// pointer as the edge itself jumped the handle 10 pixels and more from under the pointer at the
// first move, and no press there grabbed it again. Every press grabs the handle, a grab with no
// move changes nothing and a move back to where it was pressed gives back the bandwidth it had,
// the handle stays at the offset it was grabbed at, and where the pointer comes back to, the band
// has the bandwidth it had there before.
TEST_F(EqGraphTest, ABandwidthHandleTunedToAndFroStaysUnderThePointer)
{
    const CSize kOutput(947, 215), kBig(1150, 400), kInput(1019, 220);
    const struct {
        const char* what;
        CSize size;   // of the graph
        bool input;   // the input page's graph (music input 1)
        int element;  // index in the band list
        int hz;
        int gain;     // gain index (200: flat)
        int bw;       // bandwidth index (52: 0.57 octave)
        bool upper;   // the right handle, else the left
        int grab;     // pixels right of the handle's centre the pointer grabs it
        int step;     // pixels the first drag goes; then back and forth
    } rows[] = {
        {"band 5 at 50 Hz, right", kOutput, false, 4, 50, 200, 52, true, 2, 13},
        {"band 5 at 50 Hz, left", kOutput, false, 4, 50, 200, 52, false, -2, -13},
        {"band 20 at 1600 Hz, right", kOutput, false, 19, 1600, 200, 52, true, 3, 13},
        {"band 20 at 1600 Hz, left", kOutput, false, 19, 1600, 200, 52, false, -3, -13},
        {"band 20 at 1600 Hz, cut, right", kOutput, false, 19, 1600, 150, 52, true, -1, 11},
        {"band 20 at 1600 Hz, cut, left", kOutput, false, 19, 1600, 150, 52, false, 1, -11},
        {"band 26 at 6300 Hz, boosted, right", kOutput, false, 25, 6300, 260, 52, true, 0, 13},
        {"band 18 at 1000 Hz, narrow, right", kOutput, false, 17, 1000, 200, 3, true, 0, 9},
        {"band 18 at 1000 Hz, narrow, left", kOutput, false, 17, 1000, 200, 3, false, 0, -9},
        {"band 12 at 250 Hz, wide, right", kOutput, false, 11, 250, 200, 250, true, -2, -13},
        {"band 12 at 250 Hz, wide, left", kOutput, false, 11, 250, 200, 250, false, 2, 13},
        {"band 1 at 20 Hz, left, its edge below 20 Hz", kOutput, false, 0, 20, 200, 52, false, 1, 13},
        {"band 1 at 20 Hz, right, where a hertz spans 6 pixels", kOutput, false, 0, 20, 200, 52, true, 0, 13},
        {"band 30 at 16000 Hz, narrow, right", kOutput, false, 29, 16000, 200, 20, true, 0, 13},
        {"band 31 at 20000 Hz, left", kOutput, false, 30, 20000, 200, 52, false, 1, 13},
        {"band 31 at 20000 Hz, narrow, left", kOutput, false, 30, 20000, 200, 3, false, -2, -13},
        {"band 31 at 20000 Hz, cut, left", kOutput, false, 30, 20000, 110, 52, false, 0, -13},
        {"band 1 at 20 Hz, cut, left", kOutput, false, 0, 20, 110, 52, false, 0, 13},
        {"band 10 at 20 Hz, right", kOutput, false, 9, 20, 200, 52, true, 0, -13},
        {"band 29 at 12500 Hz, right, its edge near 20 kHz", kOutput, false, 28, 12500, 200, 120, true, 0, -13},
        {"input page: band 1 at 20 Hz, left", kInput, true, 0, 20, 200, 52, false, 0, 13},
        {"input page: band 15 at 20000 Hz, left", kInput, true, 14, 20000, 200, 52, false, 0, -13},
        {"big graph: band 20 at 1600 Hz, right", kBig, false, 19, 1600, 200, 52, true, 2, 13},
        {"big graph: band 5 at 50 Hz, left", kBig, false, 4, 50, 200, 52, false, -2, -13},
        {"input page: band 5 at 50 Hz, right", kInput, true, 4, 50, 200, 52, true, 2, 13},
        {"input page: band 15 at 1600 Hz, cut, left", kInput, true, 14, 1600, 150, 52, false, -1, -13},
    };
    // One row; a press that grabs nothing ends the row, not the table.
    const auto tune = [&](const auto& r) {
        graph.MoveWindow(0, 0, r.size.cx, r.size.cy, TRUE);
        graph.Attach(&scene, r.input ? 3 : 4);
        CKTVEQ& eq = r.input ? scene.GetMusicData(0)->GetEq() : Out(2)->GetEq();
        if (r.input) {
            graph.SelectInputChannel(0);
            SetFactoryGrid(eq);
        } else {
            graph.SelectOutputChannel(2);
        }
        CFilter* f = eq.GetAt(r.element);
        f->SetFreq(r.hz, 0);
        f->SetGainIndex(r.gain);
        f->SetBandwidthIndex(r.bw);
        f->SetModified(0);
        const CRect& handle = r.upper ? f->m_rcBwRight : f->m_rcBwLeft;
        const BOOL& dragged = r.upper ? f->m_bRightEdgeDrag : f->m_bLeftEdgeDrag;
        // The band hot (its bandwidth handles shown), then the pointer on the handle.
        MoveTo(graph, Centre(f));
        ASSERT_EQ(graph.GetHotFilter(), f);
        CPoint at(handle.CenterPoint().x + r.grab, handle.CenterPoint().y);
        MoveTo(graph, at);
        ASSERT_TRUE(handle.PtInRect(at));
        // Grabbed and let go with no move, or a move to where it was pressed: nothing changes,
        // nothing is stamped and the page has no change to copy.
        Press(graph, at);
        ASSERT_TRUE(dragged);
        DragTo(graph, at);
        Release(graph, at);
        EXPECT_EQ(f->GetBandwidthIndex(), r.bw);
        EXPECT_EQ(f->GetModified(), 0);
        EXPECT_FALSE(graph.m_bPointMoved);
        EXPECT_EQ(handle.CenterPoint().x + r.grab, at.x);
        // Moved away and back within one drag: the bandwidth it had.
        OutAndBack(at, r.step, [&] { return f->GetBandwidthIndex(); });
        EXPECT_EQ(handle.CenterPoint().x + r.grab, at.x);
        ValuesAt bwAt;  // the bandwidth the band took at each pointer x
        for (int n = 0; n < 20; ++n) {
            SCOPED_TRACE("grab " + std::to_string(n + 1));
            Press(graph, at);
            ASSERT_TRUE(dragged);
            ASSERT_EQ(graph.GetHotFilter(), f);
            // A pixel at a time, as a mouse reports a slow move.
            const int step = n % 2 == 0 ? r.step : -r.step;
            for (int k = 1; k <= std::abs(step); ++k)
                DragTo(graph, CPoint(at.x + (step > 0 ? k : -k), at.y));
            at.x += step;
            Release(graph, at);
            EXPECT_EQ(handle.CenterPoint().x + r.grab, at.x) << "bandwidth " << f->GetBandwidthIndex();
            EXPECT_EQ(handle.CenterPoint().y, at.y);
            EXPECT_EQ(f->GetFreq(), r.hz);
            EXPECT_EQ(f->GetGainIndex(), r.gain);
            EXPECT_GT(f->GetBandwidthIndex(), 0);
            EXPECT_LT(f->GetBandwidthIndex(), 295);
            bwAt.Expect(at.x, f->GetBandwidthIndex());
        }
        EXPECT_EQ(bwAt.seen.size(), 2u);
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        tune(r);
    }
}

// A band's edge below 20 Hz or above 20 kHz puts its bandwidth handle beside the plot, in the
// margin: what the screen shows there follows the drag (the handle where it is, none where it
// was), as it does over the plot, and is gone when another band becomes hot. Each drag step
// redrew the plot alone, and the handle stayed drawn where it had been grabbed.
TEST_F(EqGraphTest, ABandwidthHandleBesideThePlotIsShownWhereItIs)
{
    CFilter* f = Band(0);
    f->SetFreq(20, 0);
    f->SetBandwidthIndex(52);
    MoveTo(graph, Centre(f));
    ASSERT_EQ(graph.GetHotFilter(), f);
    Pump();
    const COLORREF red = RGB(255, 0, 0);
    const auto framed = [&](const QImage& img, const CRect& rc) {
        return Near(PixelOf(img, rc.left, rc.top + 3), red, 30) && Near(PixelOf(img, rc.right - 1, rc.top + 3), red, 30);
    };
    const CRect grabbed = f->m_rcBwLeft;
    ASSERT_LT(grabbed.right, graph.GetPlotRect().left) << "the handle is not beside the plot";
    EXPECT_TRUE(framed(ShownPictureOf(graph), grabbed));
    const CPoint at = grabbed.CenterPoint();
    MoveTo(graph, at);
    Press(graph, at);
    ASSERT_TRUE(f->m_bLeftEdgeDrag);
    for (int k = 1; k <= 12; ++k)
        DragTo(graph, CPoint(at.x + k, at.y));
    Pump();
    const CRect moved = f->m_rcBwLeft;
    ASSERT_EQ(moved.CenterPoint().x, at.x + 12);
    QImage shown = ShownPictureOf(graph);
    EXPECT_TRUE(framed(shown, moved));
    EXPECT_FALSE(framed(shown, grabbed)) << "the handle is still shown where it was grabbed";
    Release(graph, CPoint(at.x + 12, at.y));
    // Another band hot: no handle of band 1 is left beside the plot.
    MoveTo(graph, Centre(Band(kBand1k)));
    ASSERT_EQ(graph.GetHotFilter(), Band(kBand1k));
    Pump();
    EXPECT_FALSE(framed(ShownPictureOf(graph), moved));
}

TEST_F(EqGraphTest, LockedBandMovesInGainOnlyAndMusicModePicksBandsOneToFifteen)
{
    CFilter* f = Band(kBand1k);
    f->SetFreqLock(TRUE);
    MoveTo(graph, Centre(f));
    Press(graph, Centre(f));
    DragTo(graph, Centre(f) + CPoint(80, -30));
    Release(graph, Centre(f));
    EXPECT_EQ(f->GetFreq(), 1000);
    EXPECT_GT(f->GetGain(), 3.0);

    scene.SetMusicCurveRect(40, 10, 937, 195);
    graph.SelectInputChannel(0);
    CKTVEQ& eq = scene.GetMusicData(0)->GetEq();
    MoveTo(graph, Centre(eq.GetAt(20)));
    EXPECT_NE(graph.GetHotFilter(), eq.GetAt(20));
    MoveTo(graph, Centre(eq.GetAt(14)));
    EXPECT_EQ(graph.GetHotFilter(), eq.GetAt(14));
    MoveTo(graph, Centre(eq.GetHighPass()));
    EXPECT_NE(graph.GetHotFilter(), eq.GetHighPass());
}

TEST_F(EqGraphTest, FocusLossAndWheel)
{
    CFilter* f = Band(4);
    const int hz = f->GetFreq();
    Press(graph, CPoint(300, 30));
    Release(graph, CPoint(300, 30));
    Wheel(graph, 120);
    EXPECT_EQ(f->GetFreq(), hz);
    stage.SetFocus();
    Pump();
    EXPECT_EQ(stage.Count(WM_EQ_GRAPH_KILLFOCUS), 1);
}

}  // namespace

TEST_F(EqGraphTest, GreyingThePageDuringADragLetsTheHandleGo)
{
    // The page is greyed mid-drag (the connect begins): the drag ends there, and once the page
    // is back a move without a held button moves no band.
    CFilter* f = Band(kBand1k);
    const CPoint c = Centre(f);
    MoveTo(graph, c);
    Press(graph, c);
    ASSERT_TRUE(f->m_bHandleDrag);
    DragTo(graph, c + CPoint(20, -10));
    const int freq = f->GetFreq();
    const double gain = f->GetGain();
    stage.EnableWindow(FALSE);
    EXPECT_FALSE(f->m_bHandleDrag);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    stage.EnableWindow(TRUE);
    MoveTo(graph, c + CPoint(80, -40));
    EXPECT_EQ(f->GetFreq(), freq);
    EXPECT_DOUBLE_EQ(f->GetGain(), gain);
}
