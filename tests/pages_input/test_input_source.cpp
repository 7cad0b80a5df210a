// The second source: the availability tables behind menu 173, the forced OFF, the source
// button's images; and the source bar's marks.
#include "InputPageRig.h"

#include "MenuTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace input_test;

namespace {

// The availability tables: entries S/PDIF, Hi.Level, Phone, AUX1, AUX2, AUX3, OFF.
const int kV0[6][7] = {{0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
                       {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1}};
const int kV1[5][7] = {{0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1},
                       {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1}};
const int kV2[4][7] = {{0, 1, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1},
                       {1, 0, 0, 0, 0, 0, 1}};

const int* Row(int kind, int row)
{
    if (kind == 0 && row < 6)
        return kV0[row];
    if (kind == 1 && row < 5)
        return kV1[row];
    if (kind == 2 && row < 4)
        return kV2[row];
    return nullptr;
}

}  // namespace

TEST_F(InputPageTest, SourceStateFollowsTheAvailabilityTables)
{
    for (int kind = 0; kind < 3; ++kind) {
        for (int row = 0; row < 6; ++row) {
            const int* allowed = Row(kind, row);
            for (int entry = 0; entry < SOURCE_ENTRIES; ++entry) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " row " << row << " entry " << entry);
                // Start from a known mask, row 0 of mode 0.
                g_SourceRules.SelectSourceRow(0, 0);
                const std::vector<int> before(g_SourceRules.nCurMask, g_SourceRules.nCurMask + SOURCE_ENTRIES);
                g_nSourceSelect = entry;
                // The device holds that second source; the AUX entries, which it has no code
                // for, stand beside a byte that names no entry.
                const int code = SecondSourceCode(entry);
                g_bySysGroup8[4] = BYTE(code >= 0 ? code : 0x7F);
                g_nInputKind = kind;
                g_nShownInput = row;
                page->UpdateSourceState();
                const int* mask = allowed ? allowed : before.data();
                for (int i = 0; i < SOURCE_ENTRIES; ++i)
                    EXPECT_EQ(g_SourceRules.nCurMask[i], mask[i]) << i;
                EXPECT_EQ(g_nSourceSelect, mask[entry] ? entry : SOURCE_OFF);
            }
        }
    }
}

TEST_F(InputPageTest, MenuOffersOnlyTheAllowedEntries)
{
    g_nInputKind = 0;
    g_nShownInput = 1;
    page->UpdateSourceState();
    CMenu* popup = page->PrepareSourceMenu();
    ASSERT_NE(popup, nullptr);
    // AUX1 would go with Hi.Level, but the device keeps no AUX entry as a second source.
    const bool enabled[SOURCE_ENTRIES] = {true, false, true, false, false, false, true};
    const char* texts[SOURCE_ENTRIES] = {"S/PDIF", "Hi.Level", "Phone", "  AUX1", "  AUX2", "  AUX3", "OFF"};
    for (int i = 0; i < SOURCE_ENTRIES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->GetMenuItemID(i), ID_SOURCE_FIRST + UINT(i));
        EXPECT_EQ((popup->GetMenuState(UINT(i), MF_BYPOSITION) & MF_DISABLED) == 0, enabled[i]);
        CString text;
        popup->GetMenuString(UINT(i), text, MF_BYPOSITION);
        EXPECT_EQ(text, texts[i]);
    }
    g_bChinese = 1;
    popup = page->PrepareSourceMenu();
    CString text;
    popup->GetMenuString(6, text, MF_BYPOSITION);
    EXPECT_EQ(text, "关闭");
    popup->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "高电平");
}

// The choice goes where the device keeps it: byte 4 of the system group, command 8, once per
// change; an entry the device has no code for changes nothing.
TEST_F(InputPageTest, ChoosingASourceSendsItWhereTheDeviceKeepsIt)
{
    struct Choice {
        int entry;
        int select;            // g_nSourceSelect afterwards
        int device;            // g_bySysGroup8[4] afterwards
        std::vector<int> sent;
    };
    const Choice choices[] = {
        {2, 2, 2, {8}}, {2, 2, 2, {}}, {0, 0, 0, {8}}, {3, 0, 0, {}}, {5, 0, 0, {}}, {1, 1, 1, {8}}, {6, 6, 255, {8}},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.entry);
        host->commands.clear();
        page->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SOURCE_FIRST + UINT(c.entry), 0), 0);
        EXPECT_EQ(g_nSourceSelect, c.select);
        EXPECT_EQ(g_bySysGroup8[4], c.device);
        EXPECT_EQ(host->commands, c.sent);
    }
    // Phone shown in AUX mode 0 does not go with Phone as second source: it falls back to OFF,
    // on the device too.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SOURCE_FIRST + 2, 0), 0);
    host->commands.clear();
    Click(IDC_IN_SELECTOR + 2);
    EXPECT_EQ(g_nSourceSelect, SOURCE_OFF);
    EXPECT_EQ(g_bySysGroup8[4], 255);
    EXPECT_NE(std::find(host->commands.begin(), host->commands.end(), 8), host->commands.end());
    // The device's byte is the choice the page shows, where the shown input allows it.
    Click(IDC_IN_SELECTOR + 1);
    g_bySysGroup8[4] = 0;
    page->UpdateSourceButton();
    EXPECT_EQ(g_nSourceSelect, 0);
}

TEST(InputSourceBar, MarksAndReleases)
{
    struct Row {
        int shown, kind;
        UINT marked, released;
    };
    const Row rows[] = {
        {0, 0, IDC_SRC_SPDIF, IDC_SRC_SPDIF},       {1, 1, IDC_SRC_HILEVEL, IDC_SRC_HILEVEL},
        {2, 2, IDC_SRC_PHONE, IDC_SRC_PHONE},       {3, 0, IDC_SRC_PAIR1, IDC_SRC_PAIR1},
        {3, 1, IDC_SRC_QUAD, IDC_SRC_QUAD},         {3, 2, IDC_SRC_SIX, IDC_SRC_SIX},
        {4, 0, IDC_SRC_PAIR2, IDC_SRC_PAIR2},       {4, 1, IDC_SRC_QUAD_PAIR, IDC_SRC_QUAD_PAIR},
        {4, 2, IDC_SRC_SIX, IDC_SRC_SIX_SPARE},     {5, 0, IDC_SRC_PAIR3, IDC_SRC_PAIR3},
        {5, 1, IDC_SRC_QUAD, IDC_SRC_QUAD_SPARE},   {5, 2, 0, 0},
        {6, 0, 0, IDC_SRC_PAIR1},                   {6, 1, 0, 0},
        {7, 0, 0, 0},                               {3, 3, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.shown << " kind " << r.kind);
        EXPECT_EQ(CInMode_Dlg::MarkedButton(r.shown, r.kind), r.marked);
        EXPECT_EQ(CInMode_Dlg::ReleasedButton(r.shown, r.kind), r.released);
    }
}
