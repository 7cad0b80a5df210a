// Enter and space in the dialogs that guard the device, against the emulator: the user moves
// the focus with Tab to one of the buttons and presses Enter or space; the button with the focus
// answers, whatever the default is. The factory-reset warning, the exit question, the name box of
// a save and the delete question, each button with each key: how the dialog ends and what
// reaches the device.
#include "E2eRig.h"

#include "CDialog.h"
#include "CFileDialog.h"
#include "CInPutDlg.h"
#include "CMessageBox.h"
#include "COutputDlg.h"
#include "CProgramDlg.h"
#include "CSaveData_Dlg.h"
#include "CWndWidget.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"
#include "SpeakerTable.h"
#include "Texts.h"
#include "ShellGlobals.h"
#include "ShowTimedMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace e2e;

namespace {

enum class Guard { FactoryReset, ExitQuestion, NameBox, DeleteQuestion };

const char* GuardName(Guard g)
{
    switch (g) {
    case Guard::FactoryReset: return "factory-reset warning";
    case Guard::ExitQuestion: return "exit question";
    case Guard::NameBox: return "name box";
    case Guard::DeleteQuestion: return "delete question";
    }
    return "?";
}

// What the press led to.
enum class Outcome {
    Nothing,        // the dialog closed; nothing reached the device, the program goes on
    Sent,           // the dialog's action reached the device
    SaveAsked,      // the file dialog was asked for (cancelled here, so the program goes on)
    Exit,           // the program closed without the file dialog
};

// The window the desktop gives a key: the focused window of the modal dialog, or the dialog.
QWidget* KeyTarget()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    if (modal && (!focus || focus->window() != modal))
        return modal;
    return focus;
}

void PressKey(int key)
{
    QWidget* focus = KeyTarget();
    if (!focus)
        return;
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Space ? QStringLiteral(" ")
                                                                                               : QStringLiteral("\t");
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &down);
    if (QWidget* now = KeyTarget()) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(now, &up);
    }
}

// Once a modal dialog is up: Tab until the button with the id has the focus (buttonId 0: the
// key goes where the focus is), then the key. A dialog still up long after the key is closed and
// reported as hung.
class FocusAndPress {
public:
    FocusAndPress(int buttonId, int key)
        : m_answer([this, buttonId, key](CDialog& dlg) {
              m_hDialog = dlg.GetSafeHwnd();
              m_guard.start(15000);
              if (CWnd* focus = CWnd::GetFocus(); focus && focus->GetParent() == &dlg)
                  m_nFocusAtStart = focus->GetDlgCtrlID();
              m_bReached = buttonId == 0;
              for (int tabs = 0; tabs < 8 && !m_bReached; ++tabs) {
                  CWnd* focus = CWnd::GetFocus();
                  m_bReached = focus && focus->GetDlgCtrlID() == buttonId && focus->GetParent() == &dlg;
                  if (!m_bReached)
                      PressKey(Qt::Key_Tab);
              }
              PressKey(key);
          })
    {
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            if (m_hDialog && IsWindow(m_hDialog)) {
                m_bHung = true;
                ::PostMessage(m_hDialog, WM_CLOSE, 0, 0);
            }
        });
    }
    bool Reached() const { return m_bReached; }
    bool Hung() const { return m_bHung; }
    bool Seen() const { return m_answer.Seen(); }
    // The control id that had the focus when the dialog came up (-1: none of its controls).
    int FocusAtStart() const { return m_nFocusAtStart; }

private:
    QTimer m_guard;
    int m_nFocusAtStart = -1;
    HWND m_hDialog = nullptr;
    bool m_bReached = false;
    bool m_bHung = false;
    ModalAnswer<> m_answer;
};

void SetDeviceName(CDeviceEmulator& emu, int n, const char* name)
{
    std::vector<BYTE> img = emu.GetScene(n);
    std::memset(img.data(), 0, SCENE_NAME_SIZE);
    std::memcpy(img.data(), name, std::strlen(name));
    emu.SetScene(n, img);
}

// The device with its six scenes named "Scene 1" .. "Scene 6", linked and quiet.
bool StartWithNamedScenes(LinkRig& rig)
{
    for (int n = 1; n <= 6; ++n)
        SetDeviceName(rig.emu, n, ("Scene " + std::to_string(n)).c_str());
    rig.Start();
    return rig.WaitConnected() && rig.WaitSettled();
}

std::string DeviceName(CDeviceEmulator& emu, int n)
{
    const std::vector<BYTE> img = emu.GetScene(n);
    return std::string(reinterpret_cast<const char*>(img.data()));
}

// The device's scene in use, in its system block.
constexpr size_t kCurSceneByte = offsetof(SystemBlock, byCurScene);

}  // namespace

TEST(DialogKeys, TheFocusedButtonAnswersEnterAndSpace)
{
    struct Case {
        Guard guard;
        int button;
        Outcome outcome;
    };
    const Case cases[] = {
        {Guard::FactoryReset, IDOK, Outcome::Sent},
        {Guard::FactoryReset, IDCANCEL, Outcome::Nothing},  // "Quit"
        {Guard::ExitQuestion, IDOK, Outcome::SaveAsked},  // "YES"
        {Guard::ExitQuestion, IDC_SAVEDATA_NO, Outcome::Exit},
        {Guard::ExitQuestion, IDCANCEL, Outcome::Nothing},
        {Guard::NameBox, IDOK, Outcome::Sent},
        {Guard::NameBox, IDCANCEL, Outcome::Nothing},
        {Guard::DeleteQuestion, IDOK, Outcome::Sent},  // "YES"
        {Guard::DeleteQuestion, IDCANCEL, Outcome::Nothing},  // "NO"
    };
    g_bChinese = 0;
    for (const Case& c : cases) {
        for (int key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(testing::Message() << GuardName(c.guard) << ", button " << c.button << ", "
                                            << (key == Qt::Key_Return ? "Enter" : "space"));
            LinkRig rig(LinkRig::Door::Usb);
            ASSERT_TRUE(StartWithNamedScenes(rig));
            rig.emu.ClearRequestLog();

            int fileDialogs = 0;
            const CFileDialog::Hook oldHook = CFileDialog::SetHook([&](CFileDialog&) {
                ++fileDialogs;
                return INT_PTR(IDCANCEL);
            });
            // The delete question runs as the real yes/no box.
            SetTimedMessageHook([](const CString& text, int selector) {
                CMessageBox box(text, MB_YESNO, g_strProductName, selector);
                box.CDialog::DoModal();
                return int(box.m_nResult);
            });
            std::unique_ptr<CProgramDlg> presets;
            if (c.guard == Guard::NameBox || c.guard == Guard::DeleteQuestion) {
                presets = std::make_unique<CProgramDlg>();
                presets->m_pView = rig.view.get();
                presets->m_nMode = c.guard == Guard::NameBox ? 1 : 2;
                ASSERT_TRUE(presets->Create(IDD_PROGRAM));
                presets->ShowWindow(SW_SHOW);
                presets->m_Grid.SetFocusCell(c.guard == Guard::NameBox ? 2 : 3, 1);
            }

            FocusAndPress user(c.button, key);
            switch (c.guard) {
            case Guard::FactoryReset:
                rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FACTORY_RESET, 0), 0);
                break;
            case Guard::ExitQuestion:
                rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXIT, BN_CLICKED), 0);
                break;
            case Guard::NameBox:
            case Guard::DeleteQuestion:
                presets->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRAM_ACTION, BN_CLICKED), 0);
                break;
            }
            EXPECT_TRUE(user.Reached()) << "Tab never reached the button";
            EXPECT_FALSE(user.Hung()) << "the key did not end the dialog";
            CFileDialog::SetHook(oldHook);
            SetTimedMessageHook({});

            const bool exited = c.outcome == Outcome::Exit;
            EXPECT_EQ(rig.view->GetSafeHwnd() == nullptr, exited);
            EXPECT_EQ(fileDialogs, c.outcome == Outcome::SaveAsked ? 1 : 0);
            if (exited) {
                presets.reset();
                continue;
            }
            if (c.outcome == Outcome::Sent) {
                switch (c.guard) {
                case Guard::FactoryReset: {
                    const Frame reset = CommandFrame(SYS_FACTORY_RESET);
                    EXPECT_TRUE(PumpUntil([&] {
                        for (const Frame& f : rig.emu.GetRequestLog())
                            if (f == reset)
                                return true;
                        return false;
                    }));
                    break;
                }
                case Guard::NameBox:
                    EXPECT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[kCurSceneByte] == 2; }))
                        << "the live settings stored as scene 2, now the scene in use";
                    break;
                default:
                    EXPECT_TRUE(PumpUntil([&] { return DeviceName(rig.emu, 3).empty(); }));
                    break;
                }
            } else {
                ASSERT_TRUE(rig.WaitSettled());
                EXPECT_TRUE(rig.RequestsWithoutPolls().empty());
                EXPECT_EQ(DeviceName(rig.emu, 3), "Scene 3");
            }
            if (presets)
                presets->DestroyWindow();
        }
    }
}

// Every question whose first answer destroys device settings or a stored scene comes up with the
// focus and the default on its harmless answer: Enter there sends nothing and changes nothing.
TEST(DialogKeys, EnterOnAQuestionThatDestroysSettingsChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(LinkRig&)> ask;
    };
    const auto pageCommand = [](UINT id) {
        return [id](LinkRig& rig) {
            rig.view->GetOutputPage().SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0);
        };
    };
    const auto inputCommand = [](UINT id) {
        return [id](LinkRig& rig) {
            CInPutDlg page;
            page.m_pView = rig.view.get();
            page.AttachScene(rig.scene.get());
            ASSERT_TRUE(page.Create(IDD_INPUT_PAGE));
            page.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0);
            page.DestroyWindow();
        };
    };
    const Case cases[] = {
        {"factory reset", [](LinkRig& rig) { rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FACTORY_RESET, 0), 0); }},
        {"speaker map reset", [](LinkRig& rig) { rig.view->GetOutputPage().OnResetMap(); }},
        {"left/right link", [](LinkRig& rig) { rig.view->OnLinkLRButton(); }},
        {"delete a stored scene",
         [](LinkRig& rig) {
             CProgramDlg presets;
             presets.m_pView = rig.view.get();
             presets.m_nMode = 2;
             ASSERT_TRUE(presets.Create(IDD_PROGRAM));
             presets.m_Grid.SetFocusCell(3, 1);
             presets.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRAM_ACTION, BN_CLICKED), 0);
             presets.DestroyWindow();
         }},
        {"output EQ reset", pageCommand(IDC_PAGE_RESET_EQ)},
        {"output PEQ/GEQ switch", pageCommand(IDC_PAGE_EQ_MODE)},
        {"input EQ reset", inputCommand(IDC_IN_RESET)},
        {"input PEQ/GEQ switch", inputCommand(IDC_IN_EQ_MODE)},
    };
    g_bChinese = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig(LinkRig::Door::Usb);
        ASSERT_TRUE(StartWithNamedScenes(rig));
        std::vector<std::vector<BYTE>> device;
        for (int n = 0; n <= 6; ++n)
            device.push_back(rig.emu.GetScene(n));
        const std::vector<BYTE> types(g_bySpeakerType + SPEAKER_CHANNEL_BASE,
                                      g_bySpeakerType + SPEAKER_CHANNEL_BASE + 10);
        rig.emu.ClearRequestLog();

        // The program's own box, with the buttons its caller asked for.
        const MessageBoxHandler old = SetMessageBoxHandler([](const CString& text, UINT type, int selector) {
            CMessageBox box(text, type, g_strProductName, selector);
            box.CDialog::DoModal();
            return int(box.m_nResult);
        });
        FocusAndPress user(0, Qt::Key_Return);
        c.ask(rig);
        SetMessageBoxHandler(old);
        ASSERT_TRUE(user.Seen()) << "no question came up";
        EXPECT_FALSE(user.Hung()) << "Enter did not end the question";
        EXPECT_EQ(user.FocusAtStart(), IDCANCEL);

        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_TRUE(rig.RequestsWithoutPolls().empty());
        for (int n = 0; n <= 6; ++n)
            EXPECT_EQ(rig.emu.GetScene(n), device[size_t(n)]) << "device scene " << n;
        EXPECT_EQ(std::vector<BYTE>(g_bySpeakerType + SPEAKER_CHANNEL_BASE, g_bySpeakerType + SPEAKER_CHANNEL_BASE + 10),
                  types);
        EXPECT_EQ(g_bLRLink, 0);
        EXPECT_EQ(g_bAssignFlag, 0);
    }
}
