// What the test machinery puts back before every test (tests/support/ProgramState*.cpp) above
// the window layer: the shell's hooks for the timed boxes and the serial port list (with the
// message-box handler the timed hook forwarded from), the splash switch, the model's window
// hook and the link's HID backend. Each is changed as a test would leave it, then put back.
#include "CConnectDlg.h"
#include "CSplashWnd.h"
#include "HidapiBackend.h"
#include "HidBackend.h"
#include "MessageBox.h"
#include "ModelUi.h"
#include "ProgramState.h"
#include "ShowTimedMessage.h"

#include <gtest/gtest.h>

namespace {
class CountingUi : public IModelUi {
public:
    void MessageBoxOk(const CString&, int) override { ++boxes; }
    void InvalidateWindow(HWND) override {}
    int boxes = 0;
};
}  // namespace

TEST(ProgramStateRestore, PutsTheShellHooksTheModelsWindowAndTheHidBackendBack)
{
    ASSERT_FALSE(HasMessageBoxHandler());
    IHidBackend* const hid = &HidBackend::Get();
    const BOOL splashes = CSplashWnd::IsSplashEnabled();

    SetTimedMessageHook([](const CString&, int) { return IDOK; });
    ASSERT_TRUE(HasMessageBoxHandler());
    SetComPortLister([](std::vector<ComPortInfo>& list) { list.clear(); });
    CSplashWnd::EnableSplashScreen(!splashes);
    CountingUi ui;
    ModelUi::Install(&ui);
    CHidapiBackend other;
    HidBackend::Set(&other);

    ProgramState::Restore();
    EXPECT_FALSE(SetTimedMessageHook(nullptr));
    EXPECT_FALSE(HasMessageBoxHandler());
    EXPECT_FALSE(SetComPortLister(nullptr));
    EXPECT_EQ(CSplashWnd::IsSplashEnabled(), splashes);
    ModelUi::Get().MessageBoxOk("after the restore", -1);
    EXPECT_EQ(ui.boxes, 0);
    EXPECT_EQ(&HidBackend::Get(), hid);
}
