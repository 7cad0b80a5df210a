// Menus and the program's shared drawing objects.
#include "TestWindows.h"

#include "CMenu.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "SpeakerTypeMenus.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// One leaf of the speaker-type tree: the positions from the untitled popup down, its command id
// and its texts, the names the strips' captions show.
struct SpeakerLeaf {
    // Positions from the untitled popup down to the leaf, for example {1, 0, 2}: popup item 1, its
    // sub-menu's item 0, then item 2 in that sub-menu.
    std::vector<int> path;
    UINT id;
    const char* en;
    const char* cn;
};

// The 25 leaves have consecutive command ids, 4100 through 4124, in tree order.
std::vector<SpeakerLeaf> SpeakerLeaves()
{
    return {
        {{0}, 4100, "NULL", "空"},
        {{1, 0, 0}, 4101, "FL-Tweeter", "前置左高频"},    {{1, 0, 1}, 4102, "FL-Midrange", "前置左中频"},
        {{1, 0, 2}, 4103, "FL-Woofer", "前置左低频"},     {{1, 0, 3}, 4104, "FL-M && T", "前置左中高频"},
        {{1, 0, 4}, 4105, "FL-M && WF", "前置左中低频"},  {{1, 0, 5}, 4106, "FL-Full", "前置左全频"},
        {{1, 1, 0}, 4107, "FR-Tweeter", "前置右高频"},    {{1, 1, 1}, 4108, "FR-Midrange", "前置右中频"},
        {{1, 1, 2}, 4109, "FR-Woofer", "前置右低频"},     {{1, 1, 3}, 4110, "FR-M && T", "前置右中高频"},
        {{1, 1, 4}, 4111, "FR-M && WF", "前置右中低频"},  {{1, 1, 5}, 4112, "FR-Full", "前置右全频"},
        {{2, 0, 0}, 4113, "RL-Tweeter", "后置左高频"},    {{2, 0, 1}, 4114, "RL-Woofer", "后置左低频"},
        {{2, 0, 2}, 4115, "RL-Full", "后置左全频"},       {{2, 1, 0}, 4116, "RR-Tweeter", "后置右高频"},
        {{2, 1, 1}, 4117, "RR-Woofer", "后置右低频"},     {{2, 1, 2}, 4118, "RR-Full", "后置右全频"},
        {{3, 0}, 4119, "C-Tweeter", "中置高频"},          {{3, 1}, 4120, "C-Woofer", "中置低频"},
        {{3, 2}, 4121, "C-Full", "中置全频"},             {{4, 0}, 4122, "L-Subwoofer", "左超低频"},
        {{4, 1}, 4123, "R-Subwoofer", "右超低频"},        {{4, 2}, 4124, "Subwoofer", "超低频"},
    };
}

// A sub-menu item of the tree: it has texts but no command id.
struct PopupName {
    std::vector<int> path;
    const char* en;
    const char* cn;
};

// Eight sub-menus: Front and Rear, each with Left and Right, then Center and Subwoofer.
const PopupName kPopups[] = {
    {{1}, "Front", "前置"}, {{1, 0}, "Left", "左"},  {{1, 1}, "Right", "右"}, {{2}, "Rear", "后置"},
    {{2, 0}, "Left", "左"}, {{2, 1}, "Right", "右"}, {{3}, "Center", "中置"}, {{4}, "Subwoofer", "超低"},
};

// The menu that holds the item at the path, and the item's position in it.
CMenu* Holder(CMenu& bar, const std::vector<int>& path, int* pos)
{
    // The walk starts at the bar's only popup and follows every path entry except the last as a
    // sub-menu position; the last entry is the item's position. For {0} the popup itself is
    // returned with position 0, and for {1, 0, 2} the front-left sub-menu is returned with
    // position 2. A null at any level stops the walk and is returned.
    CMenu* m = bar.GetSubMenu(0);
    for (size_t i = 0; m && i + 1 < path.size(); ++i)
        m = m->GetSubMenu(path[i]);
    *pos = path.back();
    return m;
}

void ExpectSpeakerTree(CMenu& bar, bool chinese)
{
    // The bar has a single untitled item that holds the whole tree.
    ASSERT_EQ(bar.GetMenuItemCount(), 1);
    CString title;
    bar.GetMenuString(0, title, MF_BYPOSITION);
    EXPECT_EQ(title, "");
    CMenu* top = bar.GetSubMenu(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetMenuItemCount(), 5);
    EXPECT_EQ(top->GetSubMenu(1)->GetMenuItemCount(), 2);
    EXPECT_EQ(top->GetSubMenu(2)->GetMenuItemCount(), 2);
    EXPECT_EQ(top->GetSubMenu(3)->GetMenuItemCount(), 3);
    EXPECT_EQ(top->GetSubMenu(4)->GetMenuItemCount(), 3);
    for (const PopupName& p : kPopups) {
        int pos = 0;
        CMenu* m = Holder(bar, p.path, &pos);
        ASSERT_NE(m, nullptr);
        // An item that opens a sub-menu has no command id and reports 0xFFFFFFFF.
        EXPECT_EQ(m->GetMenuItemID(pos), 0xFFFFFFFFu);
        CString text;
        m->GetMenuString(UINT(pos), text, MF_BYPOSITION);
        EXPECT_EQ(text, chinese ? p.cn : p.en);
    }
    const auto leaves = SpeakerLeaves();
    EXPECT_EQ(leaves.size(), 25u);
    for (const SpeakerLeaf& leaf : leaves) {
        int pos = 0;
        CMenu* m = Holder(bar, leaf.path, &pos);
        ASSERT_NE(m, nullptr) << leaf.id;
        EXPECT_EQ(m->GetMenuItemID(pos), leaf.id);
        CString text;
        // Looked up by command from the bar, so the search goes down through the sub-menus and
        // each id has to resolve to its own leaf.
        bar.GetMenuString(leaf.id, text, MF_BYCOMMAND);
        EXPECT_EQ(text, chinese ? leaf.cn : leaf.en) << leaf.id;
    }
}

}  // namespace

TEST(SpeakerTypeMenu, BothLanguagesHaveTheSameTreeIdsAndTheirTexts)
{
    // The templates are registered first, so that LoadMenu can find these ids.
    RegisterMenuResources();
    CMenu cn, en;
    ASSERT_TRUE(cn.LoadMenu(IDR_MENU_SPEAKER_TYPE_CN));
    ASSERT_TRUE(en.LoadMenu(IDR_MENU_SPEAKER_TYPE_EN));
    {
        SCOPED_TRACE("Chinese 106");
        ExpectSpeakerTree(cn, true);
    }
    {
        SCOPED_TRACE("English 107");
        ExpectSpeakerTree(en, false);
    }
}

TEST(SpeakerTypeMenu, StartsChineseAndEachLanguageChangeLeavesExactlyOneMenu)
{
    // g_bChinese is shared global state, so it is saved here and restored at the end. The shared
    // menu is destroyed before counting, so the new menus can be counted from a base that does not
    // include it.
    const int saved = g_bChinese;
    g_bChinese = 0;
    g_menuSpeakerType.DestroyMenu();
    const int before = CMenu::LiveMenuCount();
    // This builds the speaker menu from template 106 even though g_bChinese is 0 here.
    CreateSharedGdiObjects();
    CString text;
    g_menuSpeakerType.GetMenuString(4100, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "空");  // menu 106 at start, whatever the language
    const int one = CMenu::LiveMenuCount();
    EXPECT_EQ(one - before, 10);  // bar, popup, front, rear (each with left and right), center, sub

    g_bChinese = 0;
    // Each reload picks its template by g_bChinese. The live count is unchanged after two reloads,
    // which shows each reload destroys the menus it replaces.
    ReloadSpeakerTypeMenu();
    g_menuSpeakerType.GetMenuString(4100, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "NULL");
    g_bChinese = 1;
    ReloadSpeakerTypeMenu();
    g_menuSpeakerType.GetMenuString(4124, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "超低频");
    EXPECT_EQ(CMenu::LiveMenuCount(), one);
    g_bChinese = saved;
}

struct FontCase {
    CFont* font;
    const char* face;
    int height;
    int weight;
};

TEST(SharedGdiObjects, FontsAndBrushAreMadeAsTheProgramNamesThem)
{
    CreateSharedGdiObjects();
    const FontCase fonts[] = {
        {&g_fontArial16, "Arial", 16, 400},      {&g_fontArial108, "Arial", 108, 400},
        {&g_fontArial14, "Arial", 14, 400},      {&g_fontArial12, "Arial", 12, 400},
        {&g_fontListSimSun16, "宋体", 16, 400},  {&g_fontListArial16, "Arial", 16, 400},
        {&g_fontArialHeavy16, "Arial", 16, 1200},
    };
    for (const FontCase& c : fonts) {
        LOGFONT lf{};
        ASSERT_TRUE(c.font->GetLogFont(&lf)) << c.face;
        EXPECT_STREQ(lf.lfFaceName, c.face);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS);
        EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
    }
    LOGBRUSH lb{};
    ASSERT_TRUE(g_brushDlgBack.GetLogBrush(&lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(227, 228, 238));
}

TEST(Menus, ItemsSubMenusAndTheirOwnership)
{
    // The inner block lets popup's destructor run before the final count is compared with the
    // starting one.
    const int before = CMenu::LiveMenuCount();
    {
        CMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, 10, "One");
        popup.AppendMenu(MF_SEPARATOR);
        CMenu sub;
        sub.CreatePopupMenu();
        sub.AppendMenu(MF_STRING, 20, "Inner");
        // Detach leaves sub's object empty, so its destructor does not destroy the menu and popup
        // now holds it; the live count is therefore up by two, for popup and the detached
        // sub-menu.
        ASSERT_TRUE(popup.AppendMenu(MF_POPUP, UINT_PTR(sub.Detach()), "Sub"));
        EXPECT_EQ(popup.GetMenuItemCount(), 3);
        EXPECT_EQ(popup.GetMenuItemID(0), 10u);
        // A separator has id 0 and a sub-menu item reports 0xFFFFFFFF.
        EXPECT_EQ(popup.GetMenuItemID(1), 0u);
        EXPECT_EQ(popup.GetMenuItemID(2), 0xFFFFFFFFu);
        EXPECT_EQ(popup.GetSubMenu(2)->GetMenuItemID(0), 20u);

        // Check and enable act by command id, so id 20 is found inside the sub-menu. Each returns
        // the item's previous state, and an unknown id returns 0xFFFFFFFF.
        EXPECT_EQ(popup.CheckMenuItem(20, MF_CHECKED), MF_UNCHECKED);
        EXPECT_EQ(popup.GetMenuState(20, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
        EXPECT_EQ(popup.EnableMenuItem(10, MF_GRAYED), MF_ENABLED);
        EXPECT_EQ(popup.GetMenuState(10, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
        EXPECT_EQ(popup.CheckMenuItem(999, MF_CHECKED), 0xFFFFFFFFu);

        EXPECT_EQ(CMenu::LiveMenuCount(), before + 2);
        // Deleting the sub-menu's item destroys the sub-menu, dropping the live count by one.
        EXPECT_TRUE(popup.DeleteMenu(2, MF_BYPOSITION));  // the sub-menu goes with its item
        EXPECT_EQ(CMenu::LiveMenuCount(), before + 1);
        EXPECT_FALSE(CMenu().LoadMenu(65000));  // no such template
    }
    EXPECT_EQ(CMenu::LiveMenuCount(), before);
}

TEST(Menus, TrackPopupMenuReturnsTheChosenCommand)
{
    CRecordingWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING | MF_GRAYED, 31, "Grayed");
    popup.AppendMenu(MF_STRING, 32, "Second");
    // TrackPopupMenu does not return until a choice is made, so the keys are queued with a
    // zero-delay timer that runs inside its loop on the shown popup; a missing popup just leaves
    // the lambda. With TPM_RETURNCMD the chosen id is returned.
    QTimer::singleShot(0, [] {
        QWidget* shown = QApplication::activePopupWidget();
        if (!shown)
            return;
        QTest::keyClick(shown, Qt::Key_Down);  // the grayed item is skipped
        QTest::keyClick(shown, Qt::Key_Return);
    });
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 32);

    // Escape closes the popup without a choice, so the result is 0.
    QTimer::singleShot(0, [] {
        if (QWidget* shown = QApplication::activePopupWidget())
            QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);

    QTimer::singleShot(0, [] {
        QWidget* shown = QApplication::activePopupWidget();
        if (!shown)
            return;
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    // Without TPM_RETURNCMD the call returns nonzero and the choice reaches the owner as
    // WM_COMMAND with the id in the low word; WaitUntil allows that message to come through the
    // event loop.
    EXPECT_TRUE(popup.TrackPopupMenu(0, 10, 10, &owner));
    ASSERT_TRUE(WaitUntil([&] { return owner.Last(WM_COMMAND) != nullptr; }));
    EXPECT_EQ(LOWORD(owner.Last(WM_COMMAND)->wParam), 32);
}
