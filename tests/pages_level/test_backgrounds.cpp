// The pictures of the level and delay page and of the advanced setting dialog: every picture the
// two windows load is among the program's resources, their backgrounds are drawn pictures, and,
// read against the windows themselves in both languages, every field has its caption beside it
// where the window places it, no caption lies under a field, the panels carry their titles, the
// captions are in the window's language, and the level page's car lies under its speaker icons.
#include "RecordingHost.h"

#include "../controls/ControlTestKit.h"

#include "AdvSetingLayout.h"
#include "CAdv_Seting.h"
#include "CKTV_Data.h"
#include "CLevel_Delay_Dlg.h"
#include "Globals.h"
#include "LevelPageLayout.h"
#include "Resources.h"
#include "SpeakerTable.h"

#include <gtest/gtest.h>

#include <QImage>

#include <QSet>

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

enum class Side { Left, Above, Right };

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

// Every picture the two windows' code names, gathered from their set-up and language steps: the
// bitmaps and PNG images are in the resources at the size the window lays out for them, and a
// background is a drawn picture, not a flat face (the level page and the address dialog showed
// their controls on a bare ground).
TEST(WindowPictures, EveryPictureTheWindowsLoadIsThere)
{
    struct Pictures {
        const char* what;
        const char* type;
        UINT first, last;  // ids first..last
        QSize size;        // empty: any size
        bool background;
    };
    const Pictures kTable[] = {
        {"level page background, English", RT_BITMAP, IDB_LEVEL_BACK_EN, IDB_LEVEL_BACK_EN, {1248, 652}, true},
        {"level page background, Chinese", RT_BITMAP, IDB_LEVEL_BACK_CN, IDB_LEVEL_BACK_CN, {1248, 652}, true},
        {"address dialog background, English", RT_BITMAP, IDB_ADV_BACK_EN, IDB_ADV_BACK_EN, {864, 353}, true},
        {"address dialog background, Chinese", RT_BITMAP, IDB_ADV_BACK_CN, IDB_ADV_BACK_CN, {864, 353}, true},
        {"master fader track", RT_BITMAP, 357, 358, {}, false},
        {"lit thumb", RT_BITMAP, 282, 282, {}, false},
        {"input fader", RT_BITMAP, 387, 388, {}, false},
        {"output fader", RT_BITMAP, 538, 539, {}, false},
        {"input buttons, English", RT_BITMAP, 4810, 4815, {}, false},
        {"input buttons hover", RT_BITMAP, 4820, 4825, {}, false},
        {"input buttons pressed", RT_BITMAP, 4830, 4835, {}, false},
        {"input buttons with the input-state flag", RT_BITMAP, 4840, 4845, {}, false},
        {"input buttons, Chinese", RT_BITMAP, 4850, 4855, {}, false},
        {"input buttons hover, Chinese", RT_BITMAP, 4860, 4865, {}, false},
        {"input buttons pressed, Chinese", RT_BITMAP, 4870, 4875, {}, false},
        {"input buttons with the flag, Chinese", RT_BITMAP, 4880, 4885, {}, false},
        {"master on, English", RT_BITMAP, 4890, 4895, {}, false},
        {"master on, Chinese", RT_BITMAP, 4900, 4905, {}, false},
        {"output on/off", RT_BITMAP, 526, 531, {}, false},
        {"output on/off disabled", RT_BITMAP, 4376, 4377, {}, false},
        {"polarity, English", RT_BITMAP, 4370, 4375, {}, false},
        {"polarity disabled, English", RT_BITMAP, 4378, 4379, {}, false},
        {"polarity, Chinese", RT_BITMAP, 4380, 4385, {}, false},
        {"polarity disabled, Chinese", RT_BITMAP, 4388, 4389, {}, false},
        {"speaker-type labels, English", RT_BITMAP, 4200, 4224, {}, false},
        {"speaker-type labels, Chinese", RT_BITMAP, 4230, 4254, {}, false},
        {"delay unit, English", RT_BITMAP, 4320, 4328, {}, false},
        {"delay unit, Chinese", RT_BITMAP, 4330, 4338, {}, false},
        {"locked delay field arrows", RT_BITMAP, 800, 803, {}, false},
        {"speaker icons", RT_PNG, 7100, 7108, {}, false},
        {"speaker icons, right", RT_PNG, 7110, 7118, {}, false},
        {"speaker icons, centre", RT_PNG, 7120, 7125, {}, false},
        {"subwoofer icons", RT_PNG, 582, 590, {}, false},
        {"centre link bar", RT_PNG, 7330, 7335, {17, 36}, false},
        {"front left link bar of three", RT_PNG, 7340, 7345, {17, 80}, false},
        {"front right link bar of three", RT_PNG, 7350, 7355, {17, 80}, false},
        {"rear left link bar", RT_PNG, 7360, 7365, {17, 41}, false},
        {"rear right link bar", RT_PNG, 7370, 7375, {17, 41}, false},
        {"subwoofer link bar", RT_PNG, 7380, 7385, {84, 21}, false},
        {"front left link bar, tweeter and woofer", RT_PNG, 7390, 7395, {17, 80}, false},
        {"front left link bars of two", RT_PNG, 7400, 7405, {17, 41}, false},
        {"front left link bar without tweeter", RT_PNG, 7410, 7415, {17, 41}, false},
        {"front right link bar, tweeter and woofer", RT_PNG, 7420, 7425, {17, 80}, false},
        {"front right link bars of two", RT_PNG, 7430, 7435, {17, 41}, false},
        {"front right link bar without tweeter", RT_PNG, 7440, 7445, {17, 41}, false},
        {"EQ-curve switch", RT_BITMAP, 704, 707, {}, false},
        {"apply", RT_BITMAP, 7200, 7207, {}, false},
        {"Wi-Fi default", RT_BITMAP, 7210, 7217, {}, false},
        {"close", RT_BITMAP, 790, 795, {}, false},
        {"source button, Chinese", RT_BITMAP, 3200, 3206, {}, false},
        {"source button hover, Chinese", RT_BITMAP, 3210, 3216, {}, false},
        {"source button, English", RT_BITMAP, 3220, 3226, {}, false},
        {"source button hover, English", RT_BITMAP, 3230, 3236, {}, false},
    };
    for (const Pictures& row : kTable) {
        for (UINT id = row.first; id <= row.last; ++id) {
            SCOPED_TRACE(std::string(row.what) + " " + std::to_string(id));
            QByteArray bytes;
            ASSERT_TRUE(LoadResourceData(id, row.type, bytes));
            const QImage img = QImage::fromData(bytes);
            ASSERT_FALSE(img.isNull());
            if (!row.size.isEmpty()) {
                EXPECT_EQ(img.size(), row.size);
            }
            if (!row.background)
                continue;
            QSet<QRgb> colours;
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2)
                    colours.insert(img.pixel(x, y));
            EXPECT_GT(colours.size(), 16);  // a flat face has its fill and its border
        }
    }
}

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
    }
    dlg.DestroyWindow();
}
