// The pictures whose size or content their windows depend on: one table over the bitmaps, PNG
// images, cursors and icons that the code names (set-up, language and state steps of every
// window, the hidden and the dormant ones included), each one present, readable, at the size its
// window lays out where the window depends on it, and a window background a drawn picture where
// the window shows its controls on nothing else. That every picture a window asks for is there
// is checked from the loader itself, whatever this table holds: the end-to-end run records each
// id asked of the resources while its tests open the windows (tests/support/PictureWatch.cpp).
#include "Resources.h"

#include <QByteArray>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the inclusive run of ids from first to last, so Span(4946, 4949) gives the four ids 4946,
// 4947, 4948 and 4949; when last is smaller than first the list is empty.
std::vector<UINT> Span(UINT first, UINT last)
{
    std::vector<UINT> ids;
    // The test is <=, not <, so last itself is pushed; Span(1054, 1059) therefore yields six ids,
    // not five.
    for (UINT id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// Concatenates the parts in the order given and keeps duplicates: Join({{983}, Span(984, 1013),
// {1060, 1061}}) is 1 + 30 + 2 = 33 ids, 983 first.
std::vector<UINT> Join(std::initializer_list<std::vector<UINT>> parts)
{
    std::vector<UINT> ids;
    // Order is preserved, and the test walks ids in this order, so the first failing id in a row
    // is reported first.
    for (const auto& p : parts)
        ids.insert(ids.end(), p.begin(), p.end());
    return ids;
}

// One row of the table: the trace text and resource type, the ids loaded under that type, and the
// checks every id of the row shares (one size, one drawn flag).
struct Pictures {
    // Defaults leave size as QSize(), which isEmpty() reports as empty so the size check is
    // skipped, and drawn false so the colour count is skipped; only rows that pass all five
    // arguments get both checks.
    Pictures(const char* w, const char* t, std::vector<UINT> i, QSize s = QSize(), bool d = false)
        : what(w), type(t), ids(std::move(i)), size(s), drawn(d)
    {
    }
    // Only used to build the SCOPED_TRACE text, so a wrong description never fails a check.
    const char* what;
    // Passed to LoadResourceData as the resource type, and appended to the trace text after the
    // description.
    const char* type;
    // Every id here is loaded under the row's one type; a row mixing bitmaps and PNG images would
    // need two rows.
    std::vector<UINT> ids;
    QSize size;    // empty: any size
    // Checked by counting distinct colours on a grid of every second pixel, and only for images
    // that loaded.
    bool drawn;    // a background that must be more than a flat face
};

// Returns a function-local static built on the first call; C++ makes that construction happen once
// even with concurrent callers, and the reference stays valid for the whole run.
const std::vector<Pictures>& ProgramPictures()
{
    // Each row's size applies to every id in it: {285, 284} with {1204, 699} means both pictures
    // must be exactly 1204 by 699.
    static const std::vector<Pictures> table = {
        // ---- main window and its top bar ----
        {"hand cursor of the skinned controls", RT_CURSOR, {213}},
        {"the program's small icon", RT_ICON, {273}},
        {"main form backgrounds", RT_BITMAP, {285, 284}, {1204, 699}},
        {"scene and settings menu buttons", RT_BITMAP, {8701, 8710, 8702, 8711, 8720, 8730, 8721, 8731}},
        {"connect button", RT_BITMAP, {8741, 8750, 8751, 8740, 8743, 8752, 8753, 8742}},
        {"scene name face", RT_BITMAP, {718, 716}},
        {"top bar selectors", RT_BITMAP, {763, 764}},
        {"spare button", RT_BITMAP, {1046}},
        {"minimise and exit", RT_BITMAP, Span(4946, 4949)},
        {"mixer button", RT_BITMAP, Span(1022, 1025)},
        {"page tab buttons", RT_BITMAP, Join({Span(4300, 4308), Span(4310, 4318)})},
        {"EQ mode button", RT_BITMAP, Span(740, 747)},
        {"bypass-all button", RT_BITMAP, {7000, 7001, 7002, 7005, 8820, 8821, 8822, 8823}},
        {"reset-EQ button", RT_BITMAP, {7003, 7004, 359, 360}},
        {"reset-map button", RT_BITMAP, Span(1067, 1070)},
        {"L/R link button", RT_BITMAP, Span(1071, 1076)},
        {"about box picture", RT_BITMAP, {275}},
        {"strips' link-group faces, per group, Chinese", RT_BITMAP, {930, 931, 932, 934, 935, 936, 938, 939}},
        {"strips' link-group faces, per group, English", RT_BITMAP, {940, 941, 942, 944, 945, 946, 948, 949}},
        {"strips' link-group face, no group", RT_BITMAP, {890, 892}},

        // ---- output page ----
        {"output page backgrounds", RT_BITMAP, {287, 286}, {1200, 663}},
        {"output page backgrounds, big-curve view", RT_BITMAP, {1062, 1063}, {1200, 663}},
        {"band faders", RT_BITMAP, Span(610, 613)},
        {"band bypass lamps", RT_BITMAP, Span(8830, 8833)},
        {"language indicator and row-label cover", RT_BITMAP, {796, 797}},
        {"side buttons of the band rows", RT_BITMAP, Span(7040, 7059)},
        {"crossover lists", RT_BITMAP, {701, 702, 1066}},
        {"delay-unit list", RT_BITMAP, {1052, 1053}},
        {"position link", RT_BITMAP, Span(1054, 1059)},
        {"speaker positions", RT_PNG, Join({Span(7100, 7108), Span(7110, 7118), Span(7120, 7125), Span(582, 590)})},
        {"response graph watermark", RT_BITMAP, {1047}, {360, 100}},
        {"hidden output gain fader", RT_BITMAP, Span(280, 283)},
        {"hidden polarity button", RT_BITMAP, Join({Span(4350, 4355), Span(4360, 4365)})},
        {"hidden pair toggles", RT_BITMAP, Span(952, 957)},
        {"input-kind display", RT_BITMAP, Span(452, 465)},
        {"strip backgrounds", RT_BITMAP, {851, 852}, {97, 244}},
        {"strip select buttons", RT_BITMAP, Span(817, 846)},
        {"strip fader", RT_BITMAP, {281, 358}},
        {"strip on/off", RT_BITMAP, {526, 527, 528, 530}},
        {"strip speaker-type button", RT_BITMAP, {594, 595, 596, 641}},
        {"strip flag toggles", RT_BITMAP, {854, 855, 1048}},
        {"strip polarity", RT_BITMAP, {4370, 4371, 4373, 4374, 4380, 4381, 4383, 4384}},
        {"master-level panel backgrounds", RT_BITMAP, {739, 853}, {104, 216}},
        {"master-level fader track", RT_BITMAP, {357}},
        {"master-level toggle", RT_BITMAP, Span(882, 885)},
        {"master-level hidden unit list", RT_BITMAP, {848, 847}},
        {"curve-overlay strip", RT_BITMAP, Join({{983}, Span(984, 1013), {1060, 1061}})},
        {"pair routing panels", RT_BITMAP, Span(959, 981)},
        {"channel link dialog", RT_BITMAP, Join({Span(896, 911), Span(914, 929)})},
        {"delay dialog backgrounds", RT_BITMAP, {1050, 1051}},

        // ---- input page ----
        {"input page backgrounds", RT_BITMAP, {383, 389}, {1248, 652}, true},
        {"input selectors", RT_BITMAP,
         Join({Span(8100, 8105), Span(8110, 8115), Span(8120, 8125), Span(8130, 8135), Span(8140, 8145),
               Span(8150, 8155), Span(8200, 8205), Span(8210, 8215)})},
        {"second-source button", RT_BITMAP,
         Join({{722, 723}, Span(3100, 3106), Span(3110, 3116), Span(3120, 3126), Span(3130, 3136)})},
        {"AUX mode buttons", RT_BITMAP, Join({Span(679, 687), Span(4420, 4428)})},
        {"high-level one-way and two-way", RT_BITMAP, Join({Span(3140, 3145), Span(3150, 3155)})},
        {"disabled EQ buttons", RT_BITMAP, Join({Span(7010, 7013), Span(7020, 7023), {749, 751, 753, 755}})},
        {"input band faders", RT_BITMAP, Span(623, 628)},
        {"source bar", RT_PNG,
         Join({Span(654, 663), Span(667, 678), Span(688, 690), Span(700, 705), Span(710, 712), Span(4430, 4456)})},

        // ---- mixer and the small advanced settings dialog ----
        {"mixer backgrounds", RT_BITMAP, {1020, 1021}, {1120, 624}},
        {"mixer columns and pair panels", RT_BITMAP, {1016, 1027, 1038, 1031, 1019, 1029}},
        {"small advanced settings dialog", RT_BITMAP, Span(1040, 1043)},

        // ---- level and delay page ----
        {"level page backgrounds", RT_BITMAP, {523, 7030}, {1248, 652}, true},
        {"level page faders", RT_BITMAP, {282, 387, 388, 538, 539}},
        {"level page input buttons", RT_BITMAP, Join({Span(4810, 4815), Span(4820, 4825), Span(4830, 4835),
                                                      Span(4840, 4845), Span(4850, 4855), Span(4860, 4865),
                                                      Span(4870, 4875), Span(4880, 4885)})},
        {"level page master on", RT_BITMAP, Join({Span(4890, 4895), Span(4900, 4905)})},
        {"level page output on/off", RT_BITMAP, Join({Span(526, 531), {4376, 4377}})},
        {"level page polarity", RT_BITMAP, Join({Span(4370, 4375), {4378, 4379}, Span(4380, 4385), {4388, 4389}})},
        {"level page speaker-type labels", RT_BITMAP, Join({Span(4200, 4224), Span(4230, 4254)})},
        {"level page delay unit", RT_BITMAP, Join({Span(4320, 4328), Span(4330, 4338)})},
        {"level page locked delay field", RT_BITMAP, Span(800, 803)},
        {"level page centre link bar", RT_PNG, Span(7330, 7335), {17, 36}},
        {"level page front link bars of three", RT_PNG, Join({Span(7340, 7345), Span(7350, 7355), Span(7390, 7395), Span(7420, 7425)}),
         {17, 80}},
        {"level page link bars of two", RT_PNG,
         Join({Span(7360, 7365), Span(7370, 7375), Span(7400, 7405), Span(7410, 7415), Span(7430, 7435),
               Span(7440, 7445)}),
         {17, 41}},
        {"level page subwoofer link bar", RT_PNG, Span(7380, 7385), {84, 21}},

        // ---- advanced setting dialog ----
        {"advanced setting dialog backgrounds", RT_BITMAP, {788, 789}, {864, 353}, true},
        {"advanced setting EQ-curve switch", RT_BITMAP, Span(704, 707)},
        {"advanced setting apply and Wi-Fi default", RT_BITMAP, Join({Span(7200, 7207), Span(7210, 7217)})},
        {"advanced setting close", RT_BITMAP, Span(790, 795)},
        {"advanced setting source button", RT_BITMAP,
         Join({Span(3200, 3206), Span(3210, 3216), Span(3220, 3226), Span(3230, 3236)})},
    };
    // Every call after the first returns this same vector without rebuilding it.
    return table;
}

}  // namespace

// For each id of each row: load the bytes, decode them, fail on a null image, then compare the
// size if the row has one, then count colours if the row is drawn.
TEST(ProgramPictures, EveryPictureTheCodeLoadsIsThere)
{
    for (const Pictures& row : ProgramPictures()) {
        for (UINT id : row.ids) {
            // Every failure inside this iteration carries the row's description, type and id, so
            // one message names the exact picture that broke.
            SCOPED_TRACE(std::string(row.what) + ", " + row.type + " " + std::to_string(id));
            QByteArray bytes;
            // A failed load gives a default null QImage, and bytes that QImage::fromData cannot
            // decode also give a null one, so a missing and an unreadable picture land in the same
            // check below.
            const QImage img = LoadResourceData(id, row.type, bytes) ? QImage::fromData(bytes) : QImage();
            EXPECT_FALSE(img.isNull()) << "missing or unreadable";
            // The size and colour checks need pixels, so a null image goes straight to the next
            // id; its failure is already recorded by the EXPECT above, not an ASSERT, so the loop
            // keeps going.
            if (img.isNull())
                continue;
            // An empty QSize means the window lays the picture out at any size; a set size must
            // match exactly, width and height.
            if (!row.size.isEmpty()) {
                EXPECT_EQ(img.size(), row.size);
            }
            if (!row.drawn)
                continue;
            // For a 1248 by 652 background, stepping by two samples 624 × 326 = 203,424 pixels;
            // QRgb includes alpha, so equal colours with different alpha count twice.
            QSet<QRgb> colours;
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2)
                    colours.insert(img.pixel(x, y));
            // The check asks for at least 17 distinct sampled colours.
            EXPECT_GT(colours.size(), 16);  // a flat face has its fill and its border
        }
    }
}

// The centre woofer's icon on the car (7123..7125, normal, hover, pressed) is a woofer's like
// the front ones' (7106..7108): it read "M", as a midrange does.
TEST(ProgramPictures, CentreWooferIconReadsAsEveryWoofer)
{
    // k walks three consecutive ids of each set in step, so 7123 is compared with 7106 and 7103,
    // then 7124 with 7107 and 7104, and so on.
    for (UINT k = 0; k < 3; ++k) {
        QByteArray centre;
        QByteArray front;
        QByteArray midrange;
        // ASSERT rather than EXPECT: a missing picture stops the test here, before fromData runs
        // on empty bytes.
        ASSERT_TRUE(LoadResourceData(7123 + k, RT_PNG, centre));
        ASSERT_TRUE(LoadResourceData(7106 + k, RT_PNG, front));
        ASSERT_TRUE(LoadResourceData(7103 + k, RT_PNG, midrange));
        // QImage equality compares size, format and every pixel, so the two pictures must decode
        // to the same image, not merely look alike.
        const QImage c = QImage::fromData(centre);
        // The id is streamed into the failure message because the three iterations share one
        // trace-less body.
        EXPECT_EQ(c, QImage::fromData(front)) << 7123 + k;
        // The second check makes sure the centre set differs from the 7103 set, so a copy of that
        // set fails even if the front set changed.
        EXPECT_NE(c, QImage::fromData(midrange)) << 7123 + k;
    }
}
