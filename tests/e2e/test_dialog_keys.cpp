// Enter and space in the dialogs that guard the device, against the emulator: the user moves
// the focus with Tab to one of the buttons and presses Enter or space; the button with the focus
// answers, whatever the default is. The factory-reset warning, the exit question, the name box of
// a save and the delete question, each button with each key: how the dialog ends and what
// reaches the device.
#include "E2eRig.h"

#include "CDialog.h"
#include "CFileDialog.h"
#include "CMessageBox.h"
#include "CProgramDlg.h"
#include "CSaveData_Dlg.h"
#include "CWndWidget.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"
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

// Once a modal dialog is up: Tab until the button with the id has the focus, then the key. A
// dialog still up long after the key is closed and reported as hung.
class FocusAndPress {
public:
    FocusAndPress(int buttonId, int key)
        : m_answer([this, buttonId, key](CDialog& dlg) {
              m_hDialog = dlg.GetSafeHwnd();
              m_guard.start(15000);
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

private:
    QTimer m_guard;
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
            for (int n = 1; n <= 6; ++n)
                SetDeviceName(rig.emu, n, ("Scene " + std::to_string(n)).c_str());
            rig.Start();
            ASSERT_TRUE(rig.WaitConnected());
            ASSERT_TRUE(rig.WaitSettled());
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
