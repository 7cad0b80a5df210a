// What the test machinery puts back before every test (tests/support/ProgramState*.cpp), for the
// window layer: the swallowed press, the keys noted down, the capture, the hooks that stand in
// for the desktop's boxes, file dialogs and opener, the resource watcher, and the system colours. Each is changed as a
// test would leave it, then put back.
#include "CFileDialog.h"
#include "CWnd.h"
#include "CWndWidget.h"
#include "KeyMap.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "Resources.h"
#include "WinApi.h"

#include <gtest/gtest.h>

TEST(ProgramStateRestore, PutsTheWindowLayersInputHooksAndColoursBack)
{
    ASSERT_FALSE(HasMessageBoxHandler());
    const COLORREF window = GetSysColor(COLOR_WINDOW);

    g_bSwallowPressRest = true;
    NoteKeyEvent(VK_RETURN, true, Qt::NoModifier);
    NoteKeyEvent('A', true, Qt::ShiftModifier);
    SetMessageBoxHandler([](const CString&, UINT, int) { return IDOK; });
    int hooked = 0;
    CFileDialog::SetHook([&hooked](CFileDialog&) { return INT_PTR(++hooked); });
    SetShellOpener([](const CString&, const CString&) { return true; });
    WatchResources([](UINT, const char*) {});
    const int index = COLOR_WINDOW;
    const COLORREF red = RGB(255, 0, 0);
    SetSysColors(1, &index, &red);

    ProgramState::Restore();
    EXPECT_FALSE(g_bSwallowPressRest);
    EXPECT_FALSE(KeyNotedDown(VK_RETURN));
    EXPECT_FALSE(KeyNotedDown('A'));
    EXPECT_FALSE(KeyNotedDown(VK_SHIFT));
    EXPECT_FALSE(HasMessageBoxHandler());
    EXPECT_FALSE(CFileDialog::SetHook(nullptr));
    EXPECT_FALSE(SetShellOpener(nullptr));
    EXPECT_FALSE(WatchResources(nullptr));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), window);
}
