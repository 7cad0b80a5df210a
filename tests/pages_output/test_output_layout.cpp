// Where the output page puts the controls of its template. The template's rows (dialog units, as
// the page's template table gives them) are read against each created control's rectangle in page
// pixels. The template is 1024 x 600 units over the 1200 x 663 page; the band rows under the
// response graph take the graph's own mapping down: the graph's template rectangle (168, 3, 759 x
// 141 units) stands at (212, 4) with 947 x 215 pixels, so a row y units down lies at 4 + (y - 3)
// x 215 / 141 pixels, between the graph and the strips. Controls that take the size of their
// picture are read at the corner the template fixes; the side buttons stand at their template
// rectangles, so that the enlarged graph of the big view leaves them clear.
#include "../controls/ControlTestKit.h"
#include "../controls/FaderLook.h"
#include "OutputPageRig.h"

#include "COutputDlg.h"
#include "Resources.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

int Px(int x) { return int(std::lround(x * 1200.0 / 1024)); }
int Py(int y) { return int(std::lround(y * 663.0 / 600)); }
// The graph: template top and height in units, page top and height in pixels.
constexpr int kGraphTopDlu = 3, kGraphDlu = 141, kGraphTopPx = 4, kGraphPx = 215;
int Band(int y) { return kGraphTopPx + int(std::lround((y - kGraphTopDlu) * double(kGraphPx) / kGraphDlu)); }

enum class Fit { Whole, Corner };

struct Row {
    UINT id;
    int x, y, cx, cy;  // dialog units
    bool band;         // a row under the graph
    Fit fit;
};

// x of band n's fields in the template.
const int kBandX[31] = {192, 217, 242, 266, 290, 315, 340, 365, 390, 414, 439, 464, 488, 512, 537, 562,
                        586, 611, 636, 661, 686, 710, 734, 759, 784, 809, 834, 858, 883, 907, 933};

// Speaker positions: button corner, delay field corner (31 x 10 units each).
const int kPositions[24][4] = {
    {60, 122, 24, 124},  {91, 122, 111, 124}, {73, 120, 69, 104},  {35, 172, 3, 176},   {35, 155, 3, 159},
    {35, 143, 3, 144},   {35, 140, 3, 145},   {34, 172, 3, 176},   {35, 151, 3, 155},   {117, 172, 132, 176},
    {117, 155, 132, 159}, {117, 143, 131, 144}, {117, 140, 132, 145}, {117, 172, 132, 176}, {117, 151, 132, 155},
    {34, 205, 2, 209},   {34, 193, 2, 194},   {117, 205, 131, 209}, {117, 193, 132, 194}, {34, 205, 2, 209},
    {117, 205, 132, 209}, {53, 230, 17, 234},  {89, 230, 118, 234}, {71, 230, 60, 243},
};  // the centre subwoofer's field under its button: beside it, it covered the right one's

std::vector<Row> TemplateRows()
{
    std::vector<Row> rows = {
        {1012, 13, 31, 69, 13, false, Fit::Corner},    {1013, 95, 31, 71, 13, false, Fit::Corner},
        {1004, 13, 59, 55, 10, false, Fit::Whole},     {1005, 95, 59, 54, 10, false, Fit::Whole},
        {1010, 13, 83, 68, 13, false, Fit::Corner},    {1011, 95, 82, 71, 13, false, Fit::Corner},
        {32775, 40, 255, 38, 14, false, Fit::Corner},  {32776, 102, 254, 50, 14, false, Fit::Corner},
        {5686, 1002, 207, 21, 14, false, Fit::Whole}, {1976, 1002, 255, 21, 14, false, Fit::Whole},
        {5687, 1002, 299, 21, 14, false, Fit::Whole},
    };
    for (UINT n = 0; n < 31; ++n) {
        const int x = kBandX[n];
        rows.push_back({5200 + n, x, 171, 22, 10, true, Fit::Whole});
        rows.push_back({4500 + n, x, 183, 22, 10, true, Fit::Whole});
        rows.push_back({5000 + n, x, 195, 22, 10, true, Fit::Whole});
        rows.push_back({5100 + n, x - 1, 208, 19, 51, true, Fit::Corner});
        rows.push_back({5320 + n, x + 3, 259, 16, 12, true, Fit::Corner});
    }
    for (UINT p = 0; p < 24; ++p) {
        rows.push_back({4600 + p, kPositions[p][0], kPositions[p][1], 8, 11, false, Fit::Corner});
        rows.push_back({10000 + p, kPositions[p][2], kPositions[p][3], 31, 10, false, Fit::Whole});
    }
    return rows;
}

CRect Expected(const Row& r)
{
    if (r.band)
        return CRect(Px(r.x), Band(r.y), Px(r.x + r.cx), Band(r.y + r.cy));
    return CRect(Px(r.x), Py(r.y), Px(r.x + r.cx), Py(r.y + r.cy));
}

class OutputLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Make(nullptr)); }
    void TearDown() override { rig.Release(); }
    CRect RectOf(UINT id)
    {
        CWnd* w = rig.page->GetDlgItem(id);
        EXPECT_NE(w, nullptr) << id;
        if (!w)
            return CRect();
        CRect rc;
        w->GetWindowRect(&rc);
        rig.page->ScreenToClient(&rc);
        return rc;
    }

    OutputPageRig rig;
};

TEST_F(OutputLayoutTest, EveryControlStandsWhereTheTemplatePutsIt)
{
    // The graph the band rows are measured from stands where its mapping says.
    EXPECT_EQ(RectOf(4000), CRect(212, kGraphTopPx, 212 + 947, kGraphTopPx + kGraphPx));
    for (const Row& row : TemplateRows()) {
        const CRect want = Expected(row);
        const CRect got = RectOf(row.id);
        switch (row.fit) {
        case Fit::Whole: EXPECT_EQ(got, want) << row.id; break;
        case Fit::Corner: EXPECT_EQ(got.TopLeft(), want.TopLeft()) << row.id; break;
        }
    }
    // Band numbers: from x 188 to 929 over the fields, y 155, 20 to 29 units wide, 8 high.
    for (UINT n = 0; n < 31; ++n) {
        const CRect got = RectOf(5280 + n);
        EXPECT_EQ(got.left, Px(kBandX[n] - 4)) << n;
        EXPECT_EQ(got.top, Band(155)) << n;
        EXPECT_EQ(got.bottom, Band(163)) << n;
        EXPECT_GE(got.Width(), Px(20)) << n;
        EXPECT_LE(got.Width(), Px(29)) << n;
    }
    EXPECT_EQ(RectOf(5280).left, Px(188));
    EXPECT_EQ(RectOf(5280 + 30).left, Px(929));
}

TEST_F(OutputLayoutTest, VisibleControlsStayOnThePageClearOfTheGraphAndTheStrips)
{
    CRect graph, strip;
    rig.page->m_graph.GetWindowRect(&graph);
    rig.page->ScreenToClient(&graph);
    rig.page->m_strip[9].GetWindowRect(&strip);
    rig.page->ScreenToClient(&strip);
    for (const Row& row : TemplateRows()) {
        const CRect rc = RectOf(row.id);
        EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= OUTPUT_PAGE_WIDTH && rc.bottom <= OUTPUT_PAGE_HEIGHT)
            << row.id << " leaves the page";
        const bool onGraph = rc.left < graph.right && graph.left < rc.right && rc.top < graph.bottom &&
                             graph.top < rc.bottom;
        EXPECT_FALSE(onGraph) << row.id << " lies on the graph";
        EXPECT_LE(rc.bottom, strip.top) << row.id << " reaches into the strips";
    }
}

// The big view enlarges the graph over the band rows: no control that shows then lies on it
// (the side buttons included), and the band rows come back with the normal view.
TEST_F(OutputLayoutTest, InTheBigViewNoControlCoversTheGraph)
{
    COutputDlg& page = *rig.page;
    auto covering = [&] {
        CRect graph;
        page.m_graph.GetWindowRect(&graph);
        page.ScreenToClient(&graph);
        std::vector<UINT> ids;
        for (QObject* o : page.GetWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !w->isVisible() || w == page.m_graph.GetWidget())
                continue;
            const QRect r = w->geometry();
            if (r.left() < graph.right && graph.left < r.right() + 1 && r.top() < graph.bottom &&
                graph.top < r.bottom() + 1)
                ids.push_back(UINT(r.left()) << 16 | UINT(r.top()));
        }
        return ids;
    };
    page.ToggleBigCurve();
    Pump();
    CRect graph;
    page.m_graph.GetWindowRect(&graph);
    EXPECT_GT(graph.Width(), 1100);
    EXPECT_EQ(covering(), std::vector<UINT>{}) << "controls at (x << 16 | y) lie on the big graph";
    EXPECT_TRUE(page.m_btnResetEq.IsWindowVisible());
    page.ToggleBigCurve();
    Pump();
    EXPECT_EQ(covering(), std::vector<UINT>{});
    EXPECT_TRUE(page.m_editBandGain[30].IsWindowVisible());
}

// The big view paints its own background in either language, which frames the enlarged graph on
// every side the page shows around it (the left, the bottom, and the right under the overlay
// strip), on the page's plain ground (a missing picture left one flat colour).
TEST_F(OutputLayoutTest, TheBigViewsBackgroundFramesTheEnlargedGraph)
{
    COutputDlg& page = *rig.page;
    page.ToggleBigCurve();
    Pump();
    CRect graph;
    page.m_graph.GetWindowRect(&graph);
    page.ScreenToClient(&graph);
    for (int cn : {0, 1}) {
        g_bChinese = cn;
        page.Invalidate(TRUE);
        Pump();
        const QImage shot = GrabOf(page);
        const QRgb ground = shot.pixel(108, 420);  // between the master panel and the first strip
        const QPoint ring[] = {{graph.left - 2, graph.CenterPoint().y},
                               {graph.CenterPoint().x, graph.bottom + 1},
                               {graph.right + 1, graph.bottom - 20}};
        for (const QPoint& p : ring)
            EXPECT_NE(shot.pixel(p), ground) << (cn ? "Chinese" : "English") << " at " << p.x() << "," << p.y();
    }
    g_bChinese = 0;
    page.ToggleBigCurve();
    Pump();
}

TEST_F(OutputLayoutTest, SpeakerPositionButtonsStandOnTheCarOfBothBackgrounds)
{
    // The page's plain ground, far from the car and from every control's own drawing.
    for (UINT id : {287u, 286u}) {
        QByteArray bytes;
        ASSERT_TRUE(LoadResourceData(id, RT_BITMAP, bytes)) << id;
        const QImage back = QImage::fromData(bytes);
        ASSERT_EQ(back.size(), QSize(OUTPUT_PAGE_WIDTH, OUTPUT_PAGE_HEIGHT)) << id;
        const QRgb ground = back.pixel(600, 350);
        for (UINT p = 0; p < 24; ++p) {
            const CRect rc = RectOf(4600 + p);
            // Beside the button's picture, on the car's body, not the plain ground.
            const QPoint onCar(rc.CenterPoint().x < 97 ? rc.right + 2 : rc.left - 3, rc.CenterPoint().y);
            EXPECT_NE(back.pixel(onCar), ground) << id << " position " << p;
        }
        // The column between the crossover lists and the car, and the space under it, stay plain.
        EXPECT_EQ(back.pixel(100, 112), ground) << id;
        EXPECT_EQ(back.pixel(100, 300), ground) << id;
    }
}

}  // namespace

// Every fader the page shows, the ten strips' and the master level's, at the bottom, the middle
// and the top of its range (-60, -30 and 0 dB on a strip): the thumb stands on the groove of its
// track, whole, without its key colour, its corners showing the track.
TEST_F(OutputLayoutTest, EveryFaderThumbStandsWholeOnItsTrack)
{
    std::vector<fader_look::Fader> faders;
    for (int i = 0; i < OUTPUT_STRIPS; ++i)
        faders.push_back({"strip " + std::to_string(i + 1), &rig.page->m_strip[i].m_sliderGain, 281, 358, 0});
    faders.push_back({"master level", &rig.page->m_dlgGain.m_sliderLevel, 357, 358, 0});
    fader_look::ExpectThumbsStandWholeOnTracks(faders);
}
