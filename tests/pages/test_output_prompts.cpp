// The left/right link, speaker-map reset and channel pair prompts: their texts in each language,
// their layout, and what every way of ending them leaves for the caller to read.
#include "PromptTestKit.h"

#include "../controls/ControlTestKit.h"

#include "CAll_Link_Dlg.h"
#include "CCH_Link_Dlg.h"
#include "CReMap_Dlg.h"
#include "DialogUnits.h"
#include "Globals.h"
#include "KeyStroke.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests three prompt dialogs: the left/right link prompt, the output-map reset prompt and the
// channel pair prompt. Each dialog reads the global language flag when it is created, so the tests
// set g_bChinese before Create and compare every text against both languages. A layout test
// converts each dialog's size from dialog units with the base units of 9-point Arial, then checks
// that every control lies inside the client area and overlaps no other control. The ending tests
// open each prompt through RunModal and end it with one action from Act, driven by Do. They then
// read the returned code and the member the caller uses: m_nDirection, m_nResult or m_nApply. This
// fixture starts and ends each test in English, so a case that switches g_bChinese cannot change
// the texts of a later test.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bChinese = 0;
    }
    void TearDown() override { g_bChinese = 0; }
};

// The six ways a prompt can be ended. DefaultButton applies only to the map prompt, whose third
// button is passed to Do as def.
enum class Act { OkButton, CancelButton, DefaultButton, Enter, Esc, CloseBox };

// Enter and Esc go to whichever window holds the focus, so their result depends on where the
// dialog put the focus. CloseBox posts WM_CLOSE rather than sending it, so the modal loop handles
// it after Do returns.
void Do(CDialog& dlg, Act act, CButton* ok, CButton* cancel, CButton* def = nullptr)
{
    switch (act) {
    case Act::OkButton: Click(*ok, CentreOf(*ok)); break;
    case Act::CancelButton: Click(*cancel, CentreOf(*cancel)); break;
    case Act::DefaultButton: Click(*def, CentreOf(*def)); break;
    case Act::Enter: PressKeyInFocusWindow(VK_RETURN); break;
    case Act::Esc: PressKeyInFocusWindow(VK_ESCAPE); break;
    case Act::CloseBox: dlg.PostMessage(WM_CLOSE, 0, 0); break;
    }
}

// Gives the window text as a std::string, so EXPECT_EQ compares the characters with the string
// literals and not the pointers.
std::string Text(const CWnd& w) { return w.GetWindowText(); }

// The comparisons are strict, so two rectangles that only share an edge do not count as
// overlapping. For example, a.right == b.left == 50 gives false.
bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Apart from the texts, this checks that each control ID resolves to the member that the test
// reads.
TEST_F(PromptTest, LinkPromptTextsFollowTheLanguage)
{
    struct Case {
        int chinese;
        const char* title;
        const char* prompt;
        const char* left;
        const char* right;
        const char* ok;
        const char* cancel;
    };
    // The English strings must match exactly, including the trailing space after "Copy from right
    // to left" and the embedded line break.
    const Case cases[] = {
        {0, "Prompting", "Need to synchronize the data transfer, \nplease select sync mode", "Copy from left to right",
         "Copy from right to left ", "OK", "Cancel"},
        {1, "提示", "联调前需要同步左右通道的数据,\n请选择同步方式", "从左复制到右", "从右复制到左", "确定", "取消"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chinese);
        g_bChinese = c.chinese;
        CAll_Link_Dlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_ALL_LINK));
        EXPECT_EQ(Text(dlg), c.title);
        EXPECT_EQ(Text(dlg.m_stPrompt), c.prompt);
        EXPECT_EQ(Text(dlg.m_radioLeftToRight), c.left);
        EXPECT_EQ(Text(dlg.m_radioRightToLeft), c.right);
        EXPECT_EQ(Text(dlg.m_btnOK), c.ok);
        EXPECT_EQ(Text(dlg.m_btnCancel), c.cancel);
        EXPECT_EQ(dlg.GetDlgItem(IDC_ALL_LINK_PROMPT), &dlg.m_stPrompt);
        EXPECT_EQ(dlg.GetDlgItem(IDC_ALL_LINK_LEFT_TO_RIGHT), &dlg.m_radioLeftToRight);
        EXPECT_EQ(dlg.GetDlgItem(IDC_ALL_LINK_RIGHT_TO_LEFT), &dlg.m_radioRightToLeft);
        dlg.DestroyWindow();
    }
}

TEST_F(PromptTest, MapPromptTextsFollowTheLanguage)
{
    struct Case {
        int chinese;
        const char* title;
        const char* prompt;
        const char* ok;
        const char* def;
        const char* cancel;
    };
    const Case cases[] = {
        {0, "Prompting", "The output map emptied or restore default", "Emptied", "Default", "Cancel"},
        {1, "提示", "输出配置清空或恢复默认", "清空", "默认", "取消"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chinese);
        g_bChinese = c.chinese;
        CReMap_Dlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_REMAP));
        EXPECT_EQ(Text(dlg), c.title);
        EXPECT_EQ(Text(dlg.m_stPrompt), c.prompt);
        EXPECT_EQ(Text(dlg.m_btnOK), c.ok);
        EXPECT_EQ(Text(dlg.m_btnDefault), c.def);
        EXPECT_EQ(Text(dlg.m_btnCancel), c.cancel);
        EXPECT_EQ(dlg.GetDlgItem(IDC_REMAP_DEFAULT), &dlg.m_btnDefault);
        EXPECT_EQ(dlg.GetDlgItem(IDC_REMAP_PROMPT), &dlg.m_stPrompt);
        dlg.DestroyWindow();
    }
}

// Pairs 0 to 2 produce "CH(2p+1)" and "CH(2p+2)"; for example, pair 1 names CH3 and CH4. Pair 3
// and pair -1 both keep the template's "Link" title and empty radios. Only the first radio of pair
// 0 has no trailing space.
TEST_F(PromptTest, PairPromptNamesThePairInEnglishWhateverTheLanguage)
{
    struct Case {
        int pair;
        const char* title;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {0, "Linking of CH1 and CH2 channel", "CH1 be applied?", "CH2 be applied? "},
        {1, "Linking of CH3 and CH4 channel", "CH3 be applied? ", "CH4 be applied? "},
        {2, "Linking of CH5 and CH6 channel", "CH5 be applied? ", "CH6 be applied? "},
        {3, "Link", "", ""},
        {-1, "Link", "", ""},
    };
    for (int chinese : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "pair " << c.pair << " chinese " << chinese);
            g_bChinese = chinese;
            CCH_Link_Dlg dlg;
            dlg.m_nPair = c.pair;
            ASSERT_TRUE(dlg.Create(IDD_CH_LINK));
            EXPECT_EQ(Text(dlg), c.title);
            EXPECT_EQ(Text(dlg.m_radioFirst), c.first);
            EXPECT_EQ(Text(dlg.m_radioSecond), c.second);
            EXPECT_EQ(Text(dlg.m_stPrompt), "Which channel data should be applied? ");
            EXPECT_EQ(Text(dlg.m_btnOK), "OK");
            EXPECT_EQ(Text(dlg.m_btnCancel), "Cancel");
            dlg.DestroyWindow();
        }
}

// A dialog whose m_nPair is never set shows the same template texts as an out-of-range pair.
TEST_F(PromptTest, PairPromptLeftUnsetKeepsTheTemplateTexts)
{
    CCH_Link_Dlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CH_LINK));
    EXPECT_EQ(Text(dlg), "Link");
    EXPECT_EQ(Text(dlg.m_radioFirst), "");
    dlg.DestroyWindow();
}

// Each control is compared only with the controls already pushed into rects, which still covers
// every pair exactly once.
TEST_F(PromptTest, ControlsLieInsideTheirDialogWithoutOverlapping)
{
    CAll_Link_Dlg link;
    CReMap_Dlg remap;
    CCH_Link_Dlg pair;
    struct Case {
        const char* name;
        CDialog* dlg;
        UINT id;
        CSize dlu;
        std::vector<CWnd*> controls;
    };
    const Case cases[] = {
        {"link", &link, IDD_ALL_LINK, CSize(183, 78),
         {&link.m_stPrompt, &link.m_radioLeftToRight, &link.m_radioRightToLeft, &link.m_btnOK, &link.m_btnCancel}},
        {"remap", &remap, IDD_REMAP, CSize(183, 78),
         {&remap.m_stPrompt, &remap.m_btnOK, &remap.m_btnDefault, &remap.m_btnCancel}},
        {"pair", &pair, IDD_CH_LINK, CSize(166, 96),
         {&pair.m_stPrompt, &pair.m_radioFirst, &pair.m_radioSecond, &pair.m_btnOK, &pair.m_btnCancel}},
    };
    CFont arial9;
    arial9.CreatePointFont(90, "Arial");
    // If the base units came out as zero, every size would convert to zero pixels and the size
    // checks would prove nothing, so this guards against it first.
    const CSize base = GetDialogBaseUnits(&arial9);
    ASSERT_GT(base.cx, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.dlg->Create(c.id));
        CRect client;
        c.dlg->GetClientRect(&client);
        EXPECT_EQ(client.Width(), DialogUnitsToPixelsX(c.dlu.cx, base));
        EXPECT_EQ(client.Height(), DialogUnitsToPixelsY(c.dlu.cy, base));
        std::vector<CRect> rects;
        for (CWnd* w : c.controls) {
            CRect rc;
            w->GetWindowRect(&rc);
            c.dlg->ScreenToClient(&rc);
            EXPECT_FALSE(rc.IsRectEmpty());
            // On failure the message names the control by its text.
            EXPECT_TRUE(rc.left >= client.left && rc.top >= client.top && rc.right <= client.right &&
                        rc.bottom <= client.bottom)
                << Text(*w);
            for (const CRect& other : rects)
                EXPECT_FALSE(Overlap(rc, other)) << Text(*w);
            rects.push_back(rc);
        }
        c.dlg->DestroyWindow();
    }
}

// The direction is taken from the radios at the moment of the click. So the Cancel case still
// reports 1: cancelling does not roll back a click that already changed m_nDirection.
TEST_F(PromptTest, LinkPromptEndingsGiveTheCallerItsChoice)
{
    struct Case {
        const char* name;
        bool pickRight;  // click the second radio first
        Act act;
        INT_PTR result;
        int direction;
    };
    const Case cases[] = {
        {"confirmed at once", false, Act::OkButton, IDOK, 0},
        {"right to left, OK", true, Act::OkButton, IDOK, 1},
        // Enter presses Cancel, the default: linking overwrites one side of every pair.
        {"Enter", false, Act::Enter, IDCANCEL, 0},
        {"right to left, Enter", true, Act::Enter, IDCANCEL, 1},
        {"Cancel", true, Act::CancelButton, IDCANCEL, 1},
        {"Esc", false, Act::Esc, IDCANCEL, 0},
        {"close box", false, Act::CloseBox, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAll_Link_Dlg dlg;
        // The direction starts at 0 (left to right) before the dialog exists.
        EXPECT_EQ(dlg.m_nDirection, 0);
        bool firstChecked = false;
        int directionAfterClick = -1;
        CWnd* focusAtStart = nullptr;
        // The lambda runs while the modal loop is active. run.hung must be false, meaning the
        // chosen ending actually closed the dialog.
        const ModalRun run = RunModal(dlg, [&] {
            focusAtStart = CWnd::GetFocus();
            firstChecked = dlg.m_radioLeftToRight.GetCheck() == BST_CHECKED;
            if (c.pickRight) {
                Click(dlg.m_radioRightToLeft, CentreOf(dlg.m_radioRightToLeft));
                directionAfterClick = dlg.m_nDirection;
            }
            Do(dlg, c.act, &dlg.m_btnOK, &dlg.m_btnCancel);
        });
        EXPECT_FALSE(run.hung);
        EXPECT_TRUE(firstChecked);
        // The prompt opens with the focus on Cancel, which is why the Enter cases return IDCANCEL.
        EXPECT_EQ(focusAtStart, &dlg.m_btnCancel);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(dlg.m_nDirection, c.direction);
        if (c.pickRight) {
            EXPECT_EQ(directionAfterClick, 1);  // taken from the radios at the click, not at OK
        }
    }
}

// The keyboard alone: from Cancel, where the prompt opens, Tab reaches the radio that holds the
// direction, the arrows choose the other one, Tab goes on to OK and Enter confirms.
TEST_F(PromptTest, LinkPromptDirectionIsChosenByKeys)
{
    struct Case {
        int start;  // the direction the prompt opens with
        Qt::Key arrow;
        int direction;
    };
    // Up and Down both switch between the two radios in either direction, and Right also moves
    // from the first radio to the second.
    const Case cases[] = {
        {0, Qt::Key_Down, 1}, {0, Qt::Key_Up, 1}, {1, Qt::Key_Down, 0}, {1, Qt::Key_Up, 0}, {0, Qt::Key_Right, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << ", key " << c.arrow);
        CAll_Link_Dlg dlg;
        dlg.m_nDirection = c.start;
        CWnd* onTab = nullptr;
        CWnd* onArrow = nullptr;
        CWnd* onSecondTab = nullptr;
        int directionAfterArrow = -1;
        const ModalRun run = RunModal(dlg, [&] {
            PressKeyInFocusWindow(VK_TAB);
            // The queued events are processed so that the focus change from Tab has happened
            // before GetFocus is read.
            QCoreApplication::processEvents();
            onTab = CWnd::GetFocus();
            // The arrow key goes to the widget that holds the Qt focus, which the preceding Tab
            // placed on the radio holding the direction.
            QTest::keyClick(QApplication::focusWidget(), c.arrow);
            onArrow = CWnd::GetFocus();
            directionAfterArrow = dlg.m_nDirection;
            PressKeyInFocusWindow(VK_TAB);
            QCoreApplication::processEvents();
            onSecondTab = CWnd::GetFocus();
            PressKeyInFocusWindow(VK_RETURN);
        });
        CWnd* startRadio = c.start == 0 ? static_cast<CWnd*>(&dlg.m_radioLeftToRight) : &dlg.m_radioRightToLeft;
        CWnd* chosenRadio = c.direction == 0 ? static_cast<CWnd*>(&dlg.m_radioLeftToRight) : &dlg.m_radioRightToLeft;
        EXPECT_FALSE(run.hung);
        EXPECT_EQ(onTab, startRadio);
        EXPECT_EQ(onArrow, chosenRadio);
        EXPECT_EQ(directionAfterArrow, c.direction);  // taken at the arrow, as at a click
        EXPECT_EQ(onSecondTab, &dlg.m_btnOK);
        EXPECT_EQ(run.result, IDOK);
        EXPECT_EQ(dlg.m_nDirection, c.direction);
    }
}

// A preset direction of 1 must show the second radio checked and the first unchecked. The three
// clicks then end on the left radio, so OK returns 0.
TEST_F(PromptTest, LinkPromptShowsAndReturnsAPresetDirection)
{
    CAll_Link_Dlg dlg;
    dlg.m_nDirection = 1;
    bool secondChecked = false, firstChecked = true;
    const ModalRun run = RunModal(dlg, [&] {
        secondChecked = dlg.m_radioRightToLeft.GetCheck() == BST_CHECKED;
        firstChecked = dlg.m_radioLeftToRight.GetCheck() == BST_CHECKED;
        Click(dlg.m_radioLeftToRight, CentreOf(dlg.m_radioLeftToRight));
        Click(dlg.m_radioRightToLeft, CentreOf(dlg.m_radioRightToLeft));
        Click(dlg.m_radioLeftToRight, CentreOf(dlg.m_radioLeftToRight));
        Click(dlg.m_btnOK, CentreOf(dlg.m_btnOK));
    });
    EXPECT_FALSE(run.hung);
    EXPECT_TRUE(secondChecked);
    EXPECT_FALSE(firstChecked);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(dlg.m_nDirection, 0);
}

// Runs in both languages. m_nResult reads REMAP_NOTHING while the prompt is open. OK gives
// REMAP_EMPTY, and Default also returns IDOK but with REMAP_DEFAULT. Enter, Cancel, Esc and the
// close box all leave REMAP_NOTHING.
TEST_F(PromptTest, MapPromptEndingsGiveTheCallerItsChoice)
{
    struct Case {
        const char* name;
        Act act;
        INT_PTR result;
        int choice;
    };
    const Case cases[] = {
        {"Emptied", Act::OkButton, IDOK, REMAP_EMPTY},
        {"Enter", Act::Enter, IDCANCEL, REMAP_NOTHING},  // the focus and the default start on Cancel
        {"Default", Act::DefaultButton, IDOK, REMAP_DEFAULT},
        {"Cancel", Act::CancelButton, IDCANCEL, REMAP_NOTHING},
        {"Esc", Act::Esc, IDCANCEL, REMAP_NOTHING},
        {"close box", Act::CloseBox, IDCANCEL, REMAP_NOTHING},
    };
    for (int chinese : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " chinese " << chinese);
            g_bChinese = chinese;
            CReMap_Dlg dlg;
            EXPECT_EQ(dlg.m_nResult, REMAP_NOTHING);
            int resultWhileOpen = -1;
            CWnd* focusAtStart = nullptr;
            const ModalRun run = RunModal(dlg, [&] {
                resultWhileOpen = dlg.m_nResult;
                focusAtStart = CWnd::GetFocus();
                Do(dlg, c.act, &dlg.m_btnOK, &dlg.m_btnCancel, &dlg.m_btnDefault);
            });
            EXPECT_FALSE(run.hung);
            EXPECT_EQ(resultWhileOpen, REMAP_NOTHING);
            EXPECT_EQ(focusAtStart, &dlg.m_btnCancel);
            EXPECT_EQ(run.result, c.result);
            EXPECT_EQ(dlg.m_nResult, c.choice);
        }
}

TEST_F(PromptTest, PairPromptEndingsGiveTheAppliedChannel)
{
    struct Case {
        const char* name;
        bool pickSecond;
        Act act;
        INT_PTR result;
        int apply;
    };
    // Unlike the link prompt, Enter after picking the second radio returns IDOK here. There is no
    // Esc case.
    const Case cases[] = {
        {"first at once", false, Act::OkButton, IDOK, 0},
        {"second, OK", true, Act::OkButton, IDOK, 1},
        {"second, Enter", true, Act::Enter, IDOK, 1},
        {"Cancel", false, Act::CancelButton, IDCANCEL, 0},
        {"close box", false, Act::CloseBox, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCH_Link_Dlg dlg;
        dlg.m_nPair = 1;
        bool firstChecked = false;
        const ModalRun run = RunModal(dlg, [&] {
            firstChecked = dlg.m_radioFirst.GetCheck() == BST_CHECKED;
            if (c.pickSecond)
                Click(dlg.m_radioSecond, CentreOf(dlg.m_radioSecond));
            Do(dlg, c.act, &dlg.m_btnOK, &dlg.m_btnCancel);
        });
        EXPECT_FALSE(run.hung);
        EXPECT_TRUE(firstChecked);
        EXPECT_EQ(run.result, c.result);
        // After Cancel or the close box m_nApply is 0, the same value as the first radio, which
        // every case finds checked at the start.
        EXPECT_EQ(dlg.m_nApply, c.apply);
    }
}
