// The backgrounds of the level and delay page, the advanced setting dialog and the input page,
// read against the windows themselves in both languages: every field has its caption beside it
// where the window places it, no caption lies under a field, the panels carry their titles, the
// captions are in the window's language, and the level page's car lies under its speaker icons. (That every
// picture the windows load is there: tests/controls/test_program_pictures.cpp.)
#include "RecordingHost.h"

#include "../controls/ControlTestKit.h"

#include "AdvSetingLayout.h"
#include "CAdv_Seting.h"
#include "CInPutDlg.h"
#include "CKTV_Data.h"
#include "CLevel_Delay_Dlg.h"
#include "GdiData.h"
#include "Globals.h"
#include "LevelPageLayout.h"
#include "SpeakerTable.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Caption and title ink is light; the grounds, panels, car and frames are dark.
bool IsInk(QRgb p) { return qGray(p) > 150; }

int InkIn(const QImage& img, const CRect& box)
{
    int n = 0;
    for (int y = std::max(0, int(box.top)); y < std::min(img.height(), int(box.bottom)); ++y)
        for (int x = std::max(0, int(box.left)); x < std::min(img.width(), int(box.right)); ++x)
            n += IsInk(img.pixel(x, y)) ? 1 : 0;
    return n;
}

QImage Background(UINT id)
{
    CBitmap bmp;
    if (!bmp.LoadBitmap(id) || !bmp.GetImage())
        return QImage();
    return bmp.GetImage()->convertToFormat(QImage::Format_RGB32);
}

CRect RectIn(CWnd& parent, CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// Title: a group's title on its frame's top edge, over the group's first control.
enum class Side { Left, Above, Right, Title };

// A field and where its caption stands.
struct Captioned {
    std::string what;
    CRect field;
    Side side;
};

// The band beside a field where its caption must be.
CRect BandOf(const Captioned& c)
{
    const CRect& f = c.field;
    switch (c.side) {
    case Side::Left: return CRect(f.left - 70, f.top, f.left - 1, f.bottom);
    case Side::Above: return CRect(f.left, f.top - 20, f.right, f.top - 1);
    case Side::Title: return CRect(f.left - 14, f.top - 26, f.right, f.top - 1);
    case Side::Right: return CRect(f.right + 1, f.top, f.right + 200, f.bottom);
    }
    return CRect();
}

// Each caption's band has ink in both languages, and not the same ink; no field has ink under
// it.
void ExpectCaptions(const QImage (&back)[2], const std::vector<Captioned>& captions, const std::vector<CRect>& fields,
                    bool sameWordsInBoth = false)
{
    for (int cn = 0; cn < 2; ++cn) {
        ASSERT_FALSE(back[cn].isNull()) << cn;
        for (const Captioned& c : captions)
            EXPECT_GE(InkIn(back[cn], BandOf(c)), 8) << c.what << (cn ? " (Chinese)" : " (English)");
        for (const CRect& f : fields)
            EXPECT_EQ(InkIn(back[cn], f), 0) << "under the field at " << f.left << "," << f.top;
    }
    if (sameWordsInBoth)
        return;
    for (const Captioned& c : captions) {
        const CRect b = BandOf(c);
        EXPECT_NE(back[0].copy(b.left, b.top, b.Width(), b.Height()), back[1].copy(b.left, b.top, b.Width(), b.Height()))
            << c.what;
    }
}

class BackgroundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bChinese = 0;
        scene = std::make_unique<CKTV_Data>();
        std::copy(std::begin(kDefaultSpeakerTypes), std::end(kDefaultSpeakerTypes),
                  g_bySpeakerType + SPEAKER_CHANNEL_BASE);
        ASSERT_TRUE(stage.Make(0, 0, 1300, 700));
    }
    void TearDown() override { g_bChinese = 0; }

    std::unique_ptr<CKTV_Data> scene;
    RecordingHost host;
    CStage stage;
};

}  // namespace

TEST_F(BackgroundsTest, LevelPageCaptionsEveryFieldAndCarriesTheCar)
{
    CLevel_Delay_Dlg page;
    page.m_pScene = scene.get();
    page.m_pView = &host;
    ASSERT_TRUE(page.CreatePage(&stage));
    const QImage back[2] = {Background(IDB_LEVEL_BACK_EN), Background(IDB_LEVEL_BACK_CN)};
    ASSERT_EQ(back[0].size(), QSize(LevelLayout::kBackWidth, LevelLayout::kBackHeight));

    // Each output strip's row of fields named at the left of the first strip; the speaker groups
    // over their columns of delay fields; the centre and subwoofer fields at their left; the
    // delay unit over its buttons.
    const auto at = [&page](CWnd& w) { return RectIn(page, w); };
    const std::vector<Captioned> captions = {
        {"gain", at(page.m_editGain[0]), Side::Left},
        {"on/off", at(page.m_btnOn[0]), Side::Left},
        {"polarity", at(page.m_btnPolarity[0]), Side::Left},
        {"speaker type", at(page.m_btnTypeLabel[0]), Side::Left},
        {"level lamp", at(page.m_lamp[0]), Side::Left},
        {"front left", at(page.m_editPos[0]), Side::Above},
        {"front right", at(page.m_editPos[3]), Side::Above},
        {"rear left", at(page.m_editPos[8]), Side::Above},
        {"rear right", at(page.m_editPos[10]), Side::Above},
        {"centre", at(page.m_editPos[6]), Side::Left},
        {"subwoofers", at(page.m_editPos[12]), Side::Left},
        {"delay unit", at(page.m_btnUnit[0]), Side::Above},
    };
    std::vector<CRect> fields = {at(page.m_editMaster)};
    for (CNumEdit& e : page.m_editInput)
        fields.push_back(at(e));
    for (CNumEdit& e : page.m_editGain)
        fields.push_back(at(e));
    for (CNumEdit& e : page.m_editPos)
        fields.push_back(at(e));
    ExpectCaptions(back, captions, fields);

    // CH1..CH8 over the strips' faders, the same words in both pictures.
    std::vector<Captioned> strips;
    for (int s = 0; s < LD_STRIPS; ++s)
        strips.push_back({"CH" + std::to_string(s + 1), at(page.m_sliderGain[s]), Side::Above});
    ExpectCaptions(back, strips, {}, true);

    // The four panels' titles on their top edges: master and inputs along the top, delay and
    // outputs below them.
    for (int cn = 0; cn < 2; ++cn) {
        const CRect master = at(page.m_editMaster);
        EXPECT_GE(InkIn(back[cn], CRect(master.left - 30, 0, master.right, 20)), 8) << cn;
        const CRect input = at(page.m_btnInput[0]);
        EXPECT_GE(InkIn(back[cn], CRect(input.left - 14, 0, input.left + 120, 20)), 8) << cn;
        EXPECT_GE(InkIn(back[cn], CRect(8, 212, 120, 232)), 8) << cn;
        const CRect strip = at(page.m_editGain[0]);
        EXPECT_GE(InkIn(back[cn], CRect(strip.left - 52, 212, strip.left + 60, 232)), 8) << cn;
    }

    // The car: drawn over most of its rectangle, and every speaker icon on it (an icon may hang
    // over the body's edge by half its size, as a door speaker does).
    const LevelLayout::Pixels car = LevelLayout::kCarPixels;
    const CRect carRect(car.x, car.y, car.x + car.cx, car.y + car.cy);
    for (int cn = 0; cn < 2; ++cn) {
        int drawn = 0;
        const QRgb ground = back[cn].pixel(4, 300);  // the delay panel's own fill, left of the fields
        for (int y = carRect.top; y < carRect.bottom; ++y)
            for (int x = carRect.left; x < carRect.right; ++x)
                drawn += back[cn].pixel(x, y) != ground ? 1 : 0;
        EXPECT_GT(drawn, carRect.Width() * carRect.Height() / 2) << cn;
    }
    CRect onCar = carRect;
    onCar.InflateRect(8, 8);
    for (CBtnPng& icon : page.m_btnIcon)
        EXPECT_TRUE(onCar.PtInRect(at(icon).CenterPoint())) << icon.GetDlgCtrlID();
    page.DestroyWindow();
}

TEST_F(BackgroundsTest, DeviceAddressDialogCaptionsEveryField)
{
    CAdv_Seting dlg(&stage);
    dlg.m_pScene = scene.get();
    dlg.m_pView = &host;
    ASSERT_TRUE(dlg.Create(IDD_ADV_SETING, &stage));
    const QImage back[2] = {Background(IDB_ADV_BACK_EN), Background(IDB_ADV_BACK_CN)};
    ASSERT_EQ(back[0].size(), QSize(AdvLayout::kBackWidth, AdvLayout::kBackHeight));
    const auto at = [&dlg](CWnd& w) { return RectIn(dlg, w); };
    const std::vector<Captioned> captions = {
        {"source button", at(dlg.m_btnSource), Side::Left},
        {"2731", at(dlg.m_editG8_5), Side::Left},
        {"2791", at(dlg.m_editG8_6), Side::Left},
        {"2792", at(dlg.m_editG8_7), Side::Left},
        {"2734", at(dlg.m_editSys0), Side::Left},
        {"2765", at(dlg.m_editSys1), Side::Left},
        {"address", at(dlg.m_ipAddress), Side::Left},
        {"port", at(dlg.m_editPort), Side::Left},
        {"attack", at(dlg.m_editAttack), Side::Above},
        {"release", at(dlg.m_editRelease), Side::Above},
        {"threshold", at(dlg.m_editThreshold), Side::Above},
        {"threshold in volts", at(dlg.m_editVpp), Side::Above},
        {"EQ-curve switch", at(dlg.m_btnEqLines), Side::Right},
        {"source box", at(dlg.m_cmbSource), Side::Left},
    };
    std::vector<CRect> fields;
    for (CWnd* w : {static_cast<CWnd*>(&dlg.m_editG8_5), static_cast<CWnd*>(&dlg.m_editG8_6),
                    static_cast<CWnd*>(&dlg.m_editG8_7), static_cast<CWnd*>(&dlg.m_editSys0),
                    static_cast<CWnd*>(&dlg.m_editSys1), static_cast<CWnd*>(&dlg.m_ipAddress),
                    static_cast<CWnd*>(&dlg.m_editPort), static_cast<CWnd*>(&dlg.m_editAttack),
                    static_cast<CWnd*>(&dlg.m_editRelease), static_cast<CWnd*>(&dlg.m_editThreshold),
                    static_cast<CWnd*>(&dlg.m_editVpp), static_cast<CWnd*>(&dlg.m_list)})
        fields.push_back(at(*w));
    ExpectCaptions(back, captions, fields);
    // The panels' titles: the limiter over its list and curve, the network over its fields.
    for (int cn = 0; cn < 2; ++cn) {
        const CRect list = at(dlg.m_list);
        EXPECT_GE(InkIn(back[cn], CRect(list.left - 8, 4, list.left + 100, list.top - 1)), 8) << cn;
        const CRect address = at(dlg.m_ipAddress);
        EXPECT_GE(InkIn(back[cn], CRect(8, address.top - 26, 120, address.top - 4)), 8) << cn;
        // The left panels' titles keep clear rows above the first caption under them ("Input
        // Noise" ran into "Threshold").
        for (CWnd* first : {static_cast<CWnd*>(&dlg.m_editG8_5), static_cast<CWnd*>(&dlg.m_editSys0),
                            static_cast<CWnd*>(&dlg.m_ipAddress)}) {
            const CRect f = at(*first);
            EXPECT_EQ(InkIn(back[cn], CRect(8, f.top - 3, f.left, f.top)), 0) << cn << ": above " << f.top;
        }
    }
    dlg.DestroyWindow();
}

TEST_F(BackgroundsTest, InputPageTitlesItsGroupsAndLabelsTheBandRows)
{
    CInPutDlg page;
    page.m_pView = &host;
    page.AttachScene(scene.get());
    ASSERT_TRUE(page.Create(IDD_INPUT_PAGE, &stage));
    const QImage back[2] = {Background(IDB_INPUT_BACK_EN), Background(IDB_INPUT_BACK_CN)};
    ASSERT_EQ(back[0].size(), QSize(INPUT_PAGE_WIDTH, INPUT_PAGE_HEIGHT));
    const auto at = [&page](CWnd& w) { return RectIn(page, w); };

    // The left column's groups named over their first buttons; the band rows at the left of
    // band 0, the bypass lamps' row among them.
    const std::vector<Captioned> captions = {
        {"Input Select", page.GetSelectorRect(0), Side::Title},
        {"Mixer", at(page.GetSourceButton()), Side::Title},
        {"Hi.Level Mode", at(page.GetOneWayButton()), Side::Title},
        {"AUX Mode", at(page.GetKindButton(0)), Side::Title},
        {"band number", at(page.GetLabel(0)), Side::Left},
        {"frequency", at(page.GetFreqEdit(0)), Side::Left},
        {"Q", at(page.GetQEdit(0)), Side::Left},
        {"gain", at(page.GetGainEdit(0)), Side::Left},
        {"lamp", at(page.GetLamp(0)), Side::Left},
    };
    std::vector<CRect> fields = {at(page.GetSourceButton()), at(page.GetOneWayButton()), at(page.GetTwoWayButton())};
    for (int k = 0; k < INPUT_MUSIC_CODES; ++k)
        fields.push_back(page.GetSelectorRect(k));
    for (int k = 0; k < 3; ++k)
        fields.push_back(at(page.GetKindButton(k)));
    for (int n = 0; n < INPUT_LIVE_BANDS; ++n)
        for (CWnd* w : {static_cast<CWnd*>(&page.GetFreqEdit(n)), static_cast<CWnd*>(&page.GetQEdit(n)),
                        static_cast<CWnd*>(&page.GetGainEdit(n)), static_cast<CWnd*>(&page.GetLamp(n))})
            fields.push_back(at(*w));
    ExpectCaptions(back, captions, fields);
    page.DestroyWindow();
}

// A window's large background is decoded on a thread of its own while the window makes its
// controls, in the language shown; the first paint takes it. The other language's is left alone.
TEST_F(BackgroundsTest, EachPagesBackgroundDecodesAheadWhileThePageIsMade)
{
    const auto state = [](CBitmap& bmp) {
        const BitmapData* d = BitmapOf(bmp.GetSafeHandle());
        return !d ? "none" : d->IsDecodingAhead() ? "decoding ahead" : d->IsDecoded() ? "decoded" : "encoded";
    };
    for (int chinese : {0, 1}) {
        g_bChinese = chinese;
        CLevel_Delay_Dlg level;
        level.m_pScene = scene.get();
        level.m_pView = &host;
        CInPutDlg input;
        input.m_pView = &host;
        input.AttachScene(scene.get());
        CAdv_Seting address(&stage);
        address.m_pScene = scene.get();
        address.m_pView = &host;
        ASSERT_TRUE(level.CreatePage(&stage));
        ASSERT_TRUE(input.Create(IDD_INPUT_PAGE, &stage));
        ASSERT_TRUE(address.Create(IDD_ADV_SETING, &stage));
        struct Page {
            const char* name;
            CWnd& wnd;
            std::function<CBitmap&()> shown;
        } pages[] = {{"level", level, [&]() -> CBitmap& { return level.ShownBackground(); }},
                     {"input", input, [&]() -> CBitmap& { return input.ShownBackground(); }},
                     {"address", address, [&]() -> CBitmap& { return address.ShownBackground(); }}};
        for (Page& p : pages) {
            EXPECT_STREQ(state(p.shown()), "decoding ahead") << p.name << chinese;
            (void)p.wnd.GetWidget()->grab();
            EXPECT_STREQ(state(p.shown()), "decoded") << p.name << chinese;
        }
        g_bChinese = !chinese;  // the other language's picture: never asked for
        for (Page& p : pages)
            EXPECT_STREQ(state(p.shown()), "encoded") << p.name << chinese;
        g_bChinese = chinese;
        for (CWnd* w : {static_cast<CWnd*>(&level), static_cast<CWnd*>(&input), static_cast<CWnd*>(&address)})
            w->DestroyWindow();
    }
}
