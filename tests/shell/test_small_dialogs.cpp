// The shell's small dialogs: their texts in both languages, the answer of every way out of the
// exit question and the factory-reset warning, the versions of the About box, and the help
// link, whose click must reach the desktop opener (replaced here, so nothing ever opens).
#include "CHelpDlg.h"
#include "CHiLevelSourceDlg.h"
#include "CINIT.h"
#include "CSaveData_Dlg.h"
#include "CVersionDlg.h"
#include "Cursor.h"
#include "DialogUnits.h"
#include "FirmwareState.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "KeyStroke.h"
#include "LinkGlobals.h"
#include "LockProbe.h"
#include "WinApi.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the action once the dialog's modal loop is up; a dialog still up after a generous
// limit is closed with Esc and reported as hung.
INT_PTR RunModal(CDialog& dlg, const std::function<void()>& action, bool* pHung = nullptr)
{
    // acted keeps the action to one run, though the poll keeps firing until DoModal returns.
    bool acted = false;
    QTimer poll;
    // The action waits until the dialog has a window and is the active modal widget, that is,
    // until DoModal's loop is running; input sent earlier would reach no loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acted || !dlg.GetSafeHwnd() || QApplication::activeModalWidget() != dlg.GetWidget())
            return;
        acted = true;
        action();
    });
    poll.start(10);
    bool hung = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The guard marks a hang and sends WM_CLOSE, so a dialog that ignores the action still returns
    // from DoModal and the test does not block.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        hung = true;
        if (dlg.GetSafeHwnd())
            dlg.SendMessage(WM_CLOSE);
    });
    guard.start(15000);
    // DoModal runs its own event loop, and both timers fire inside it.
    const INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(acted) << "the dialog never came up";
    // With pHung given, the caller judges the hang itself; without it any hang fails the test.
    if (pHung)
        *pHung = hung;
    else
        EXPECT_FALSE(hung) << "the dialog did not end by itself";
    return result;
}

// BM_CLICK makes the button click itself, as a user's click would.
void Click(CButton& button) { button.SendMessage(BM_CLICK); }

// Sends a press and then a release at (4, 4) inside the widget, both delivered at once by
// sendEvent, with the global point mapped from the local one.
void LeftClick(CWnd& wnd)
{
    QWidget* w = wnd.GetWidget();
    const QPointF local(4, 4);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The release carries NoButton as the buttons still held, since the left button has just come
    // up.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// The close box of the window manager.
void CloseBox(CDialog& dlg) { dlg.GetWidget()->close(); }

// The ways a dialog can be ended; which control each ButtonN stands for is set by each test's
// switch.
enum class Way { Button1, Button2, Button3, Enter, Esc, CloseBox };

const char* WayName(Way w)
{
    switch (w) {
    case Way::Button1:
        return "first button";
    case Way::Button2:
        return "second button";
    case Way::Button3:
        return "third button";
    case Way::Enter:
        return "Enter";
    case Way::Esc:
        return "Esc";
    case Way::CloseBox:
        return "close box";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared GDI objects are made once, while the Arial 16 font still has no handle.
        if (!g_fontArial16.GetSafeHandle())
            CreateSharedGdiObjects();
        std::memset(g_szDeviceVersion, 0, sizeof(g_szDeviceVersion));
    }
    // Language, updating flag and device version are globals, reset here so no test inherits
    // another's values.
    void TearDown() override
    {
        g_bChinese = 0;
        g_bUpdating = 0;
        std::memset(g_szDeviceVersion, 0, sizeof(g_szDeviceVersion));
    }
};

}  // namespace

TEST_F(SmallDialogsTest, ExitQuestionAnswersEveryWayOut)
{
    // ending is what DoModal returns; answer is the m_nResult the caller reads afterwards.
    struct Case {
        Way way;
        INT_PTR ending;
        int answer;
    };
    // The second button ends with IDCANCEL yet answers IDNO, so only m_nResult tells No from
    // Cancel.
    const Case cases[] = {
        {Way::Button1, IDOK, IDYES},        {Way::Button2, IDCANCEL, IDNO},  {Way::Button3, IDCANCEL, IDCANCEL},
        {Way::Enter, IDOK, IDYES},          {Way::Esc, IDCANCEL, IDCANCEL},  {Way::CloseBox, IDCANCEL, IDCANCEL},
    };
    for (int lang : {0, 1}) {
        g_bChinese = lang;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << WayName(c.way) << " chinese " << lang);
            CSaveData_Dlg dlg;
            int resultWhileUp = 0;
            const INT_PTR ending = RunModal(dlg, [&] {
                resultWhileUp = dlg.m_nResult;
                switch (c.way) {
                case Way::Button1:
                    Click(dlg.m_btnYes);
                    break;
                case Way::Button2:
                    Click(dlg.m_btnNo);
                    break;
                case Way::Button3:
                    Click(dlg.m_btnCancel);
                    break;
                case Way::Enter:
                    PressKeyInFocusWindow(VK_RETURN);
                    break;
                case Way::Esc:
                    PressKeyInFocusWindow(VK_ESCAPE);
                    break;
                case Way::CloseBox:
                    CloseBox(dlg);
                    break;
                }
            });
            // While the question is up, before any answer, m_nResult already holds 1.
            EXPECT_EQ(resultWhileUp, 1);
            EXPECT_EQ(ending, c.ending);
            EXPECT_EQ(dlg.m_nResult, c.answer);
        }
    }
}

// The exit button leaves only on IDYES or IDNO. A question that could not run (its window
// already stands) or whose window went away under it (the program ending) is no answer; the view
// driven through such a question stays linked (AppWindows.ExitQuestionWhoseWindowGoesKeepsTheProgramLinked).
TEST_F(SmallDialogsTest, ExitQuestionNeverRunIsNoAnswer)
{
    {
        CSaveData_Dlg dlg;
        // Create makes the window as a modeless dialog first, so the DoModal that follows has a
        // window already standing and returns -1.
        ASSERT_TRUE(dlg.Create(IDD_SAVEDATA));
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_NE(dlg.m_nResult, IDYES);
        EXPECT_NE(dlg.m_nResult, IDNO);
        // The window made by Create has to be destroyed here; DoModal never owned it.
        dlg.DestroyWindow();
    }
    CSaveData_Dlg dlg;
    // Destroying the window from inside the modal loop also ends DoModal with -1.
    const INT_PTR ending = RunModal(dlg, [&] { dlg.DestroyWindow(); });
    EXPECT_EQ(ending, -1);
    EXPECT_NE(dlg.m_nResult, IDYES);
    EXPECT_NE(dlg.m_nResult, IDNO);
}

TEST_F(SmallDialogsTest, FactoryResetWarningEndsWithOkOnlyWhenConfirmed)
{
    struct Case {
        Way way;
        bool focusOnOk;  // the user moved the focus to OK first
        INT_PTR ending;
    };
    // Enter alone gives IDCANCEL because the focus starts on Quit; only with the focus moved to OK
    // does Enter confirm.
    const Case cases[] = {{Way::Button1, false, IDOK},  {Way::Button2, false, IDCANCEL}, {Way::Enter, false, IDCANCEL},
                          {Way::Enter, true, IDOK},     {Way::Esc, false, IDCANCEL},     {Way::CloseBox, false, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << WayName(c.way) << (c.focusOnOk ? " on OK" : ""));
        CINIT dlg;
        const INT_PTR ending = RunModal(dlg, [&] {
            switch (c.way) {
            case Way::Button1:
                Click(dlg.m_btnOK);
                break;
            case Way::Button2:
                Click(dlg.m_btnCancel);
                break;
            case Way::Enter:
                // Enter presses the focused button: Quit where the warning opens (the reset
                // wipes the device), OK once the user has moved there.
                if (c.focusOnOk)
                    dlg.m_btnOK.SetFocus();
                PressKeyInFocusWindow(VK_RETURN);
                break;
            case Way::Esc:
                PressKeyInFocusWindow(VK_ESCAPE);
                break;
            // Covers CloseBox; no case here uses Button3.
            default:
                CloseBox(dlg);
                break;
            }
        });
        EXPECT_EQ(ending, c.ending);
    }
}

TEST_F(SmallDialogsTest, AboutBoxQuitsWithOkAndItsHelpButtonDoesNothing)
{
    // Whether Help ended the modal run shows only once the loop has had its turn: the box must
    // still be the modal window then, and only Quit ends it.
    CVersionDlg dlg;
    bool upAfterHelp = false;
    const INT_PTR ending = RunModal(dlg, [&] {
        Click(dlg.m_btnHelp);
        // The zero-delay shot runs once the loop has handled what the Help click posted; with the
        // widget as context it is dropped if the widget is already gone.
        QTimer::singleShot(0, dlg.GetWidget(), [&] {
            upAfterHelp = QApplication::activeModalWidget() == dlg.GetWidget();
            // Quit is clicked from inside the loop, and it ends the box with IDOK.
            Click(dlg.m_btnQuit);
        });
    });
    EXPECT_TRUE(upAfterHelp) << "Help ended the box";
    EXPECT_EQ(ending, IDOK);
}

TEST_F(SmallDialogsTest, DeviceVersionIsShownWithTheProgramsPrefix)
{
    struct Case {
        const char* raw;  // up to 12 bytes as the version reply leaves them
        const char* shown;
    };
    // The expected texts drop leading and trailing blanks, keep the last six characters and prefix
    // them with MPVORN-: "MPEK-QK1.0 " trims to "MPEK-QK1.0", whose last six are "-QK1.0", giving
    // "MPVORN--QK1.0".
    const Case cases[] = {
        {"", ""},
        {"MPEK-QK1.00", "MPVORN-QK1.00"},
        {"  QK1.00   ", "MPVORN-QK1.00"},
        {"MPEK-QK1.0 ", "MPVORN--QK1.0"},
        {"AB", "MPVORN-AB"},                      // shorter than the tail: all of it
        {"ABCDEFGHIJKL", "MPVORN-FGHIJK"},        // no terminator: the 12th byte is not text
        {"       ", ""},                           // blanks only: nothing to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        // The field is zero-filled and memcpy copies at most 12 bytes, so a 12-character raw value
        // leaves it with no terminator.
        char field[12] = {};
        std::memcpy(field, c.raw, std::min<size_t>(std::strlen(c.raw), sizeof(field)));
        EXPECT_EQ(CVersionDlg::DeviceVersionText(field), c.shown);
    }
}

TEST_F(SmallDialogsTest, AboutBoxShowsBothVersionsAndLeavesFirmwareMode)
{
    struct Case {
        int chinese;
        const char* device;
        const char* deviceLine;
        const char* softwareLine;
    };
    const Case cases[] = {
        {0, "MPEK-QK1.00", "Device version MPVORN-QK1.00", "Software version VORN-QK1.01"},
        {1, "MPEK-QK1.00", "设备版本 MPVORN-QK1.00", "软件版本 VORN-QK1.01"},
        {0, "", "Device version ", "Software version VORN-QK1.01"},
        {1, "", "设备版本 ", "软件版本 VORN-QK1.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " chinese " << c.chinese);
        g_bChinese = c.chinese;
        // The whole buffer is cleared first so a shorter version leaves no bytes of the previous
        // case behind.
        std::memset(g_szDeviceVersion, 0, sizeof(g_szDeviceVersion));
        std::memcpy(g_szDeviceVersion, c.device, std::strlen(c.device));
        // Set to 1 so the test can see that opening the box clears it.
        g_bUpdating = 1;
        CVersionDlg dlg;
        CString device, software, caption;
        RunModal(dlg, [&] {
            device = dlg.GetDlgItem(IDC_VERSION_DEVICE)->GetWindowText();
            software = dlg.GetDlgItem(IDC_VERSION_SOFTWARE)->GetWindowText();
            caption = dlg.GetWindowText();
            PressKeyInFocusWindow(VK_ESCAPE);
        });
        EXPECT_EQ(device, c.deviceLine);
        EXPECT_EQ(software, c.softwareLine);
        EXPECT_EQ(caption, c.chinese ? "关于" : "About");
        EXPECT_EQ(g_bUpdating.load(), 0);
    }
}

TEST_F(SmallDialogsTest, AboutBoxReadsTheDeviceVersionUnderTheLock)
{
    // The reply engine stores the version on the worker: the box must not read it half-written.
    std::memcpy(g_szDeviceVersion, "MPEK-QK1.00", 11);
    CVersionDlg dlg;
    {
        // The probe's callback writes a newer version; seeing that version in the box, with
        // Waited() true, shows the box read it only after waiting on g_csComm.
        LockProbe probe(g_csComm, nullptr, 0, [] { std::memcpy(g_szDeviceVersion, "MPEK-QK1.23", 11); });
        ASSERT_TRUE(dlg.Create(IDD_VERSION));
        // Returned is called once Create is back, before Waited is checked.
        probe.Returned();
        EXPECT_TRUE(probe.Waited());
    }
    EXPECT_EQ(dlg.GetDlgItem(IDC_VERSION_DEVICE)->GetWindowText(), "Device version MPVORN-QK1.23");
    dlg.DestroyWindow();
}

TEST_F(SmallDialogsTest, TextsFollowTheLanguage)
{
    // Control id (0: the caption) and its text, English then Chinese.
    struct Text {
        int id;
        const char* en;
        const char* cn;
    };
    struct DialogCase {
        const char* name;
        // Each call makes a new dialog, owned by the unique_ptr below.
        std::function<CDialog*()> make;
        std::vector<Text> texts;
    };
    const DialogCase dialogs[] = {
        {"about",
         [] { return new CVersionDlg; },
         {{0, "About", "关于"}, {IDC_VERSION_QUIT, "Quit", "退出"}, {IDC_VERSION_HELP, "Help", "帮助"},
          {IDC_VERSION_SOFTWARE, "Software version VORN-QK1.01", "软件版本 VORN-QK1.01"},
          {IDC_VERSION_LINE, "", ""}}},
        {"help",
         [] { return new CHelpDlg; },
         {{0, "Help", "帮助"},
          {IDC_HELP_HINT,
           "Please go to Vorns official website - commercial customization - car audio to download related "
           "files by model.",
           "请进入沃恩官网-商用定制-汽车音响\n按型号下载相关文件。"},
          {IDC_HELP_LINK, HELP_SITE_TEXT, HELP_SITE_TEXT}}},
        {"factory reset",
         [] { return new CINIT; },
         {{0, "Warning!", "恢复出厂设置"},
          {IDC_INIT_TITLE, "Warning! ", "警告!"},
          {IDC_INIT_MESSAGE, "   This operation will restore factory Settings", "   该操作将引起设备重启并恢复到出厂时的状态"},
          {IDOK, "OK", "确定"},
          {IDCANCEL, "Quit", "取消"}}},
        {"exit question",
         [] { return new CSaveData_Dlg; },
         {{0, "Prompting", "提示"},
          {IDC_SAVEDATA_QUESTION, "Whether to save the current Presets file?", "是否保存当前场景文件?"},
          {IDOK, "YES", "是"},
          {IDC_SAVEDATA_NO, "NO", "否"},
          {IDCANCEL, "Cancel", "取消"}}},
    };
    for (const DialogCase& d : dialogs) {
        for (int lang : {0, 1}) {
            SCOPED_TRACE(testing::Message() << d.name << " chinese " << lang);
            g_bChinese = lang;
            std::unique_ptr<CDialog> dlg(d.make());
            std::vector<CString> seen;
            RunModal(*dlg, [&] {
                for (const Text& t : d.texts) {
                    // Id 0 reads the dialog's caption; a missing control yields "<no control>", so
                    // it fails the comparison instead of crashing on a null pointer.
                    CWnd* w = t.id ? dlg->GetDlgItem(t.id) : dlg.get();
                    seen.push_back(w ? w->GetWindowText() : CString("<no control>"));
                }
                PressKeyInFocusWindow(VK_ESCAPE);
            });
            // Asserted first so the loop below never indexes past either vector.
            ASSERT_EQ(seen.size(), d.texts.size());
            for (size_t i = 0; i < seen.size(); ++i)
                EXPECT_EQ(seen[i], lang ? d.texts[i].cn : d.texts[i].en) << "control " << d.texts[i].id;
        }
    }
}

TEST_F(SmallDialogsTest, AboutBoxShowsOnlyItsTemplatesVisibleControls)
{
    struct Case {
        UINT id;
        bool visible;
    };
    const Case cases[] = {{IDC_VERSION_PICTURE, true}, {IDC_VERSION_LINE, true},  {IDC_VERSION_DEVICE, true},
                          {IDC_VERSION_SOFTWARE, true}, {IDC_VERSION_NOTICE, true}, {IDC_VERSION_LINK, false},
                          {IDC_VERSION_QUIT, true},    {IDC_VERSION_HELP, false}};
    CVersionDlg dlg;
    std::vector<int> visible;
    RunModal(dlg, [&] {
        for (const Case& c : cases) {
            CWnd* w = dlg.GetDlgItem(int(c.id));
            // -1 marks a control that is missing, kept apart from 0 for one that exists but is
            // hidden.
            visible.push_back(w ? int(w->IsWindowVisible() != FALSE) : -1);
        }
        PressKeyInFocusWindow(VK_ESCAPE);
    });
    ASSERT_EQ(visible.size(), std::size(cases));
    for (size_t i = 0; i < visible.size(); ++i)
        EXPECT_EQ(visible[i], int(cases[i].visible)) << "control " << cases[i].id;
}

TEST_F(SmallDialogsTest, HelpLinkClickGoesToTheOpenerAndTheHintDoesNot)
{
    std::vector<std::pair<CString, CString>> opened;
    // The opener only records the verb and the file, so nothing opens; the previous opener is put
    // back after the run so later tests get it.
    const ShellOpener previous = SetShellOpener([&](const CString& verb, const CString& file) {
        opened.emplace_back(verb, file);
        return true;
    });
    CHelpDlg dlg;
    // Starts at 99, so if the action never runs the check for zero still fails.
    size_t afterHint = 99;
    RunModal(dlg, [&] {
        LeftClick(dlg.m_stHint);
        afterHint = opened.size();
        LeftClick(dlg.m_stLink);
        PressKeyInFocusWindow(VK_ESCAPE);
    });
    SetShellOpener(previous);
    EXPECT_EQ(afterHint, 0u);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "open");
    EXPECT_EQ(opened[0].second, HELP_SITE_URL);
}

TEST_F(SmallDialogsTest, HelpLinkHoverTurnsOnOverTheLinkAndOffOutsideIt)
{
    CHelpDlg dlg;
    std::vector<int> hover;
    bool handCursor = false;
    RunModal(dlg, [&] {
        hover.push_back(dlg.m_bHover);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // The pointer over the link: the link leaves the cursor to its parent.
        dlg.m_stLink.SendMessage(WM_SETCURSOR, WPARAM(dlg.m_stLink.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        hover.push_back(dlg.m_bHover);
        // The cursor counts as the hand once it is set and differs from the arrow set just before.
        handCursor = GetCursor() != nullptr && GetCursor() != LoadCursor(nullptr, IDC_ARROW);
        // Inside the link's rectangle the dialog keeps the hover.
        CRect rc;
        dlg.m_stLink.GetWindowRect(&rc);
        // WM_MOUSEMOVE takes client coordinates, so the link's screen rectangle is moved into the
        // dialog's client space first.
        dlg.ScreenToClient(&rc);
        dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
        hover.push_back(dlg.m_bHover);
        // The point (2, 2) lies outside the link, so the hover is expected to go off.
        dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        hover.push_back(dlg.m_bHover);
        PressKeyInFocusWindow(VK_ESCAPE);
    });
    // Off at first, on over the link, still on inside its rectangle, off outside it.
    EXPECT_EQ(hover, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_TRUE(handCursor);
}

TEST_F(SmallDialogsTest, UnshownSourceDialogHoldsNoWindowAndKeysDoNotEndIt)
{
    CWnd owner;
    // A visible 600 by 400 popup to own the dialog.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    CHiLevelSourceDlg dlg(&owner);
    // Constructing the dialog makes no window and loads none of its bitmaps.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    for (const CBitmap& bmp : dlg.m_bmpSource)
        EXPECT_EQ(bmp.GetSafeHandle(), nullptr);
    // Were its window ever made, it would have template 1030's size, 187 x 96 units of Arial
    // 9 pt, and Enter and Esc, pressed in it as the user would, would not end it.
    ASSERT_TRUE(dlg.Create(IDD_HILEVEL_SOURCE, &owner));
    // 90 is tenths of a point, so this measures dialog units in Arial 9 pt.
    const CDialogFontUnits units(90, "Arial");
    CRect rc;
    dlg.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), DialogUnitsToPixelsX(187, units.Base()));
    EXPECT_EQ(rc.Height(), DialogUnitsToPixelsY(96, units.Base()));
    // A real font gives more than one pixel a unit, so the width must exceed 187.
    EXPECT_GT(rc.Width(), 187);  // measured in a real font, not 1 pixel a unit
    dlg.ShowWindow(SW_SHOW);
    // The owner is made the active window so the keys below reach the focus inside it.
    owner.GetWidget()->activateWindow();
    QApplication::setActiveWindow(owner.GetWidget());
    for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
        dlg.SetFocus();
        ASSERT_TRUE(PressKeyInFocusWindow(vk));
        bool delivered = false;
        // The zero-delay shot runs only after the events already posted, so waiting for it drains
        // what the key press posted; one more pass catches what those events posted in turn.
        QTimer::singleShot(0, [&] { delivered = true; });
        while (!delivered)
            QApplication::processEvents();
        QApplication::processEvents();
        // Neither Enter nor Esc may hide the dialog or take the focus from it.
        EXPECT_TRUE(dlg.IsWindowVisible()) << vk;
        EXPECT_EQ(QApplication::focusWidget(), dlg.GetWidget()) << vk;
    }
}
