// The top bar's input selector shows the input in use, whichever input it is and whoever chose
// it: the inputs its list holds by their entry, the AUX inputs by their names, in both languages;
// the input page and the level page move it as they change the input.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CInPutDlg.h"
#include "CLevelDelayWnd.h"
#include "Globals.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace e2e;

namespace {

class TopBarInput : public ::testing::Test {
protected:
    TopBarInput() : rig(LinkRig::Door::Usb)
    {
        rig.hid->Unplug();
        rig.Start();
        PumpFor(50);
    }
    ~TopBarInput() override { g_bChinese = 0; }
    CKRV330View& view() { return *rig.view; }
    CString Face() { return view().GetInputTypeSelector().GetWindowText(); }

    LinkRig rig;
};

// The face for input 0..5, English then Chinese.
const char* const kFace[2][6] = {
    {"SPDIF", "Line", "Bluetooth", "AUX1", "AUX2", "AUX3"},
    {"数字", "线路", "蓝牙", "AUX1", "AUX2", "AUX3"},
};

}  // namespace

// Every input in use, shown in one language and then carried over by a language switch.
TEST_F(TopBarInput, FaceNamesEveryInputInBothLanguages)
{
    for (int chinese : {0, 1}) {
        for (int kind = 0; kind < 6; ++kind) {
            SCOPED_TRACE("input " + std::to_string(kind) + (chinese ? " Chinese" : " English"));
            g_bChinese = chinese;
            view().SwitchLanguage(FALSE);
            g_byInputSource = BYTE(kind);
            view().SetInputSource(kind, FALSE);
            EXPECT_EQ(Face(), kFace[chinese][kind]);
            view().SwitchLanguage(TRUE);
            EXPECT_EQ(Face(), kFace[1 - chinese][kind]) << "after the language switch";
        }
    }
}

// With an AUX input on the face, picking the entry it showed before is a change: it reaches the
// view, which makes that input the one in use.
TEST_F(TopBarInput, PickAfterAnAuxFaceTakesTheEntryShownBefore)
{
    g_bChinese = 0;
    view().SwitchLanguage(FALSE);
    view().SetInputSource(0, TRUE);
    ASSERT_EQ(Face(), "SPDIF");
    view().SetInputSource(3, TRUE);
    ASSERT_EQ(Face(), "AUX1");
    ASSERT_EQ(view().GetInputTypeSelector().GetCurSel(), -1);
    const int spdif = CKRV330View::InputTypeEntry(0);
    view().GetInputTypeSelector().SendMessage(WM_DROPLIST_SELCHANGE, WPARAM(spdif), 0);
    EXPECT_TRUE(PumpUntil([] { return g_byInputSource == 0; }));
    EXPECT_EQ(Face(), "SPDIF");
}

// The input page's selectors, its connector bar and its AUX mode, and the level page's input
// buttons, each move the face at once, while the page is open beside the top bar.
TEST_F(TopBarInput, InputAndLevelPagesMoveTheFace)
{
    g_bChinese = 0;
    view().SwitchLanguage(FALSE);
    view().SetInputSource(0, TRUE);
    {
        CInPutDlg page;
        page.m_pView = &view();
        page.AttachScene(rig.scene.get());
        ASSERT_TRUE(page.Create(IDD_INPUT_PAGE));
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + 1, BN_CLICKED), 0);  // Hi.Level
        EXPECT_EQ(Face(), "Line");
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + 3, BN_CLICKED), 0);  // AUX1
        EXPECT_EQ(Face(), "AUX1");
        page.SendMessage(WM_INPUT_SOURCE_SELECTED, 0, 5);  // the AUX3 connector
        EXPECT_EQ(Face(), "AUX3");
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_KIND + 2, BN_CLICKED), 0);  // 6 CH: AUX1 only
        EXPECT_EQ(g_byInputSource, 3);
        EXPECT_EQ(Face(), "AUX1");
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_SELECTOR + 2, BN_CLICKED), 0);  // Phone
        EXPECT_EQ(Face(), "Bluetooth");
        page.DestroyWindow();
    }
    CLevelDelayWnd level(&view(), rig.scene.get(), &view());
    ASSERT_TRUE(level.Create(IDD_LEVEL_DELAY_WINDOW, &view()));
    for (int i : {4, 0, 1}) {
        SCOPED_TRACE("level page input " + std::to_string(i));
        level.GetPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LD_INPUT_BUTTON + UINT(i), BN_CLICKED), 0);
        EXPECT_EQ(g_byInputSource, i);
        EXPECT_EQ(Face(), kFace[0][i]);
    }
    level.DestroyWindow();
}
