// The main view's commands against the emulator: the scene menu's device items greyed while
// nothing is linked, the factory reset with and without a link, every answer of the exit
// question, minimise, dragging the caption-less window by its background, the two source
// selectors (what they send, and what they show after a reconnect), the language switch
// with every text it changes, kept across a restart, the Wi-Fi factory default's result by link
// type and outcome, and the (hidden) mode and page buttons.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CAdv_Seting.h"
#include "CNet_Socket.h"
#include "SpeakerTypes.h"
#include "SpeakerTable.h"
#include "CButton.h"
#include "CDialog.h"
#include "CDisplayDlg.h"
#include "CDropListBox.h"
#include "CDropWnd.h"
#include "CFileDialog.h"
#include "CSaveData_Dlg.h"
#include "GdiData.h"
#include "CWndWidget.h"
#include "CXPButton.h"
#include "ControlGlobals.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "SceneImage.h"
#include "SettingsStore.h"
#include "ShellGlobals.h"
#include "ShowTimedMessage.h"
#include "TestEnv.h"
#include "UsbInUseList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace e2e;

namespace {

void PressKeyIn(CDialog& dlg, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dlg.GetWidget(), &press);
}

void ClickItem(CDialog& dlg, int nID)
{
    if (CWnd* b = dlg.GetDlgItem(nID))
        b->SendMessage(BM_CLICK);
}

void Command(CKRV330View& view, UINT id, bool button = true)
{
    CWnd* control = view.GetDlgItem(int(id));
    view.SendMessage(WM_COMMAND, MAKEWPARAM(id, button ? BN_CLICKED : 0),
                     LPARAM(control && button ? control->GetSafeHwnd() : nullptr));
}

struct MenuEntry {
    std::string text;
    bool enabled;
};

// Opens a popup menu through its button, reads its entries and closes it with Esc.
std::vector<MenuEntry> ReadMenu(CKRV330View& view, UINT button)
{
    std::vector<MenuEntry> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries.push_back({a->text().toStdString(), a->isEnabled()});
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &esc);
        menu->close();
    });
    Command(view, button);
    PumpFor(20);
    return entries;
}

std::vector<std::string> SelectorEntries(CComBoxBtn& box)
{
    std::vector<std::string> out;
    CDropListBox& list = box.GetDropWnd()->GetListBox();
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        out.push_back(text);
    }
    return out;
}

bool HasFrame(const std::vector<Frame>& log, const Frame& f) { return std::find(log.begin(), log.end(), f) != log.end(); }

}  // namespace

TEST(ViewCommands, SceneMenuGreysTheDeviceItemsWhileNotLinked)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Usb);
        if (!linked)
            rig.hid->Unplug();
        rig.Start();
        if (linked) {
            ASSERT_TRUE(rig.WaitConnected());
        } else {
            PumpFor(50);
        }
        const std::vector<MenuEntry> menu = ReadMenu(*rig.view, IDC_SCENE_MENU);
        ASSERT_EQ(menu.size(), 7u);
        const std::string texts[] = {"Load     Machine Preset(&E)", "Save As Machine Preset(&I)",
                                     "Delete   Machine Preset(&D)", "Load     PC Presets File(&O)",
                                     "Save As PC Presets File(&S)", "Load     All Presets", "Save     All Presets"};
        const bool needsDevice[] = {true, true, true, false, false, true, true};
        for (size_t i = 0; i < menu.size(); ++i) {
            EXPECT_EQ(menu[i].text, texts[i]);
            EXPECT_EQ(menu[i].enabled, !needsDevice[i] || linked) << texts[i];
        }
    }
}

TEST(ViewCommands, FactoryResetQueuesItsFrameOnlyWhenLinkedAndSaysSoOtherwise)
{
    struct Case {
        bool linked;
        bool ok;  // the warning's answer
        bool sent;
        bool notice;
    };
    const Case cases[] = {{false, true, false, true}, {true, true, true, false}, {true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "linked " << c.linked << " ok " << c.ok);
        g_bChinese = 0;
        LinkRig rig(LinkRig::Door::Usb);
        if (!c.linked)
            rig.hid->Unplug();
        rig.Start();
        if (c.linked) {
            ASSERT_TRUE(rig.WaitConnected());
        }
        rig.messages.Clear();
        const Frame reset = CommandFrame(SYS_FACTORY_RESET);
        // OK is a deliberate click (the warning opens on Quit); Esc declines.
        ModalAnswer<> answer([&](CDialog& dlg) {
            if (c.ok)
                dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
            else
                PressKeyIn(dlg, Qt::Key_Escape);
        });
        Command(*rig.view, ID_FACTORY_RESET, false);
        EXPECT_TRUE(answer.Seen());
        EXPECT_EQ(answer.Caption(), "Warning!");
        if (c.sent) {
            EXPECT_TRUE(PumpUntil([&] { return HasFrame(rig.emu.GetRequestLog(), reset); }));
        } else {
            PumpFor(100);
        }
        EXPECT_EQ(HasFrame(rig.emu.GetRequestLog(), reset), c.sent);
        if (!c.linked) {
            EXPECT_EQ(rig.QueuedCount(), 0);
        }
        const std::vector<ShownMessage> shown = rig.messages.Shown();
        if (c.notice) {
            EXPECT_EQ(shown, std::vector<ShownMessage>({{"No connection can be opened", 2000}}));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// The device restarts after a factory reset, as the warning says: the link goes quietly, and
// when the device is back the view links it again and reads it whole by itself, so the window
// shows the device's factory values (here its blank start) with no click and no box.
TEST(ViewCommands, FactoryResetRestartsTheDeviceAndTheViewReadsItAgainWithoutAClick)
{
    for (LinkRig::Door door : {LinkRig::Door::Usb, LinkRig::Door::Tcp}) {
        SCOPED_TRACE(door == LinkRig::Door::Usb ? "USB" : "network");
        g_bChinese = 0;
        LinkRig rig(door);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        const std::vector<BYTE> factory = CDeviceEmulator().GetScene(0);  // the emulator's start
        const int outputLevel = BlockOffset(BLOCK_OUTPUT, 4) + OUT_REC_LEVEL * RECORD_SIZE;
        const short factoryGain = short(factory[size_t(outputLevel) + 2] | factory[size_t(outputLevel) + 3] << 8);
        ASSERT_NE(rig.scene->GetOutData(4)->GetGain(), factoryGain);

        ModalAnswer<> answer([&](CDialog& dlg) { dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK); });
        Command(*rig.view, ID_FACTORY_RESET, false);
        ASSERT_TRUE(answer.Seen());
        const Frame reset = CommandFrame(SYS_FACTORY_RESET);
        // Back, linked and read again; then the device's image and the window's agree.
        auto readAgain = [&] {
            const std::vector<Frame> log = rig.emu.GetRequestLog();
            const auto at = std::find(log.begin(), log.end(), reset);
            return at != log.end() &&
                   std::find(at, log.end(), ExpectedConnectRequests()[1]) != log.end();  // a version read after it
        };
        ASSERT_TRUE(PumpUntil([&] {
            return readAgain() && rig.view->IsLinked() && g_bOnline && !g_bTransferBusy &&
                   rig.scene->GetOutData(4)->GetGain() == factoryGain;
        }));
        EXPECT_EQ(rig.emu.GetScene(0), factory);
        {
            CSingleLock lock(g_csComm);
            EXPECT_EQ(std::memcmp(g_Scene + BlockOffset(BLOCK_OUTPUT, 0), factory.data() + BlockOffset(BLOCK_OUTPUT, 0),
                                  size_t(OUTPUT_CHANNELS * OUTPUT_BLOCK_SIZE)),
                      0);
        }
        // The new link began with the identify pair: nothing else reached the restarted device
        // before it.
        const std::vector<Frame> log = rig.emu.GetRequestLog();
        const auto after = std::find(log.begin(), log.end(), reset) + 1;
        const auto firstOther = std::find_if(after, log.end(), [](const Frame& f) { return f != PollFrame(); });
        ASSERT_NE(firstOther, log.end());
        EXPECT_EQ(ToHex(*firstOther), ToHex(ExpectedConnectRequests()[0]));
        EXPECT_TRUE(rig.messages.Shown().empty());
        if (rig.server) {
            EXPECT_EQ(rig.server->GetAcceptCount(), 2);
        }
    }
}

// The exit question: Cancel keeps the program running; No ends the link once and closes;
// Yes saves the scene to a file first and then closes, and when that save does not happen
// (its file dialog cancelled) the program keeps running as if the exit had been cancelled.
TEST(ViewCommands, ExitQuestionEndsTheLinkOnceOnlyWhenNothingIsLost)
{
    const std::string saved = TestEnv::TempDir() + "/exit-save.ekds";
    const struct {
        const char* name;
        int answer;
        const char* file;  // what the file dialog answers: a path, or null for Cancel
        int fileDialogs;
        bool exits;
    } cases[] = {
        {"Cancel", IDCANCEL, nullptr, 0, false},
        {"Yes, the save dialog cancelled", IDYES, nullptr, 1, false},
        {"Yes, saved", IDYES, saved.c_str(), 1, true},
        {"No", IDNO, nullptr, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChinese = 0;
        std::remove(saved.c_str());
        LinkRig rig(LinkRig::Door::Usb);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        const CString path = g_strUsbPath;
        ASSERT_FALSE(rig.view->IsUsbPathFree(path)) << "the running program claims its device";
        ModalAnswer<> answer([&](CDialog& dlg) {
            if (c.answer == IDNO)
                ClickItem(dlg, 2790);
            else if (c.answer == IDYES)
                PressKeyIn(dlg, Qt::Key_Return);
            else
                PressKeyIn(dlg, Qt::Key_Escape);
        });
        int fileDialogs = 0;
        const CFileDialog::Hook oldHook = CFileDialog::SetHook([&](CFileDialog& dlg) {
            ++fileDialogs;
            if (!c.file)
                return INT_PTR(IDCANCEL);
            dlg.SetPathName(c.file);
            return INT_PTR(IDOK);
        });
        Command(*rig.view, IDC_EXIT);
        CFileDialog::SetHook(oldHook);
        EXPECT_TRUE(answer.Seen());
        EXPECT_EQ(fileDialogs, c.fileDialogs);
        EXPECT_EQ(QFile::exists(QString::fromStdString(saved)), c.file != nullptr);
        if (!c.exits) {
            EXPECT_TRUE(rig.view->GetSafeHwnd());
            EXPECT_FALSE(rig.view->IsExitDone());
            EXPECT_TRUE(rig.view->IsLinked());
            EXPECT_TRUE(rig.view->GetCommWorker().IsThreadRunning());
            EXPECT_NE(g_pDisplayDlg, nullptr);
            EXPECT_FALSE(rig.view->IsUsbPathFree(path));
            const size_t before = rig.emu.GetRequestLog().size();
            EXPECT_TRUE(PumpUntil([&] { return rig.emu.GetRequestLog().size() > before + 2; }))
                << "the worker keeps polling";
            continue;
        }
        EXPECT_FALSE(rig.view->GetSafeHwnd()) << "the window closed";
        EXPECT_TRUE(rig.view->IsExitDone());
        EXPECT_FALSE(rig.view->GetCommWorker().IsThreadRunning());
        EXPECT_EQ(g_pDisplayDlg, nullptr);
        EXPECT_EQ(g_pProgress, nullptr);
        EXPECT_TRUE(rig.view->IsUsbPathFree(path)) << "the claim is released";
        // Another copy claims the device now: the view going must not take that claim away.
        CUsbInUseList other;
        other.Claim(path);
        rig.view.reset();
        CUsbInUseList probe;
        EXPECT_FALSE(probe.IsFree(path)) << "the other copy's claim went with the view";
    }
    std::remove(saved.c_str());
}

TEST(ViewCommands, MinimiseMinimisesAndDraggingTheBackgroundMovesTheWindow)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.hid->Unplug();
    rig.Start();
    CKRV330View& view = *rig.view;
    QWidget* w = view.GetWidget();
    w->move(100, 80);
    w->show();
    PumpFor(20);

    // A press on a bare spot of the top bar, a move, a release: the window follows the pointer.
    const QPoint grab(1125, 18);
    const QPoint start = w->pos();
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    EXPECT_TRUE(view.IsDragging());
    // The pointer moves 40 right and 25 down on the screen; the window has not moved yet, so
    // the point in its client area is grab + (40, 25).
    send(QEvent::MouseMove, grab + QPoint(40, 25), Qt::LeftButton);
    EXPECT_EQ(w->pos(), start + QPoint(40, 25));
    send(QEvent::MouseMove, grab + QPoint(-30, 5), Qt::LeftButton);  // after it moved: 70 left, 20 up
    EXPECT_EQ(w->pos(), start + QPoint(10, 30));
    send(QEvent::MouseButtonRelease, grab + QPoint(-30, 5), Qt::NoButton);
    EXPECT_FALSE(view.IsDragging());
    send(QEvent::MouseMove, grab + QPoint(50, 50), Qt::NoButton);
    EXPECT_EQ(w->pos(), start + QPoint(10, 30)) << "no drag after the release";

    Command(view, IDC_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return (w->windowState() & Qt::WindowMinimized) != 0; }));
}

TEST(ViewCommands, SelectorChoicesAreSentAndTheCaptionFollowsTheDeviceAfterAReconnect)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    CKRV330View& view = *rig.view;
    constexpr int kSourceOffset = 83;  // input source in the system block
    constexpr int kAudioOffset = 116 + 4;
    struct Case {
        UINT notify;
        int entry;
        int value;
    };
    const Case cases[] = {
        {NOTIFY_INPUT_TYPE, 1, 2}, {NOTIFY_INPUT_TYPE, 2, 0}, {NOTIFY_INPUT_TYPE, 0, 1},
        {NOTIFY_AUDIO_SOURCE, 3, 255}, {NOTIFY_AUDIO_SOURCE, 1, 2}, {NOTIFY_AUDIO_SOURCE, 2, 0},
        {NOTIFY_AUDIO_SOURCE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "notify " << c.notify << " entry " << c.entry);
        view.PostMessage(WM_DROPLIST_SELCHANGE, WPARAM(c.notify), LPARAM(c.entry));
        const int offset = c.notify == NOTIFY_INPUT_TYPE ? kSourceOffset : kAudioOffset;
        EXPECT_TRUE(PumpUntil([&] { return rig.emu.GetSystemBlock()[size_t(offset)] == c.value; }))
            << "the device holds " << int(rig.emu.GetSystemBlock()[size_t(offset)]);
        CComBoxBtn& box = c.notify == NOTIFY_INPUT_TYPE ? view.GetInputTypeSelector() : view.GetAudioSourceSelector();
        // A state poll answered just before the choice reached the device may show the old value
        // for a moment; the view follows the device's next answer.
        PumpUntil([&] {
            return (c.notify == NOTIFY_INPUT_TYPE ? g_byInputSource : g_bySysGroup8[4]) == c.value &&
                   box.GetCurSel() == c.entry;
        });
        EXPECT_EQ(c.notify == NOTIFY_INPUT_TYPE ? g_byInputSource : g_bySysGroup8[4], c.value);
        EXPECT_EQ(box.GetCurSel(), c.entry);
        EXPECT_EQ(g_bSourceMatch, g_bySysGroup8[4] == g_byInputSource ? 1 : 0);
    }
    // The device is left on Bluetooth / S/PDIF; the program forgets, disconnects and connects
    // again: both captions show what the device holds.
    view.PostMessage(WM_DROPLIST_SELCHANGE, WPARAM(NOTIFY_INPUT_TYPE), 1);
    view.PostMessage(WM_DROPLIST_SELCHANGE, WPARAM(NOTIFY_AUDIO_SOURCE), 2);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<BYTE> sys = rig.emu.GetSystemBlock();
        return sys[kSourceOffset] == 2 && sys[kAudioOffset] == 0;
    }));
    Command(view, IDC_CONNECT);
    ASSERT_TRUE(PumpUntil([&] { return !view.IsLinked(); }));
    {
        CSingleLock lock(g_csComm);
        g_byInputSource = 1;
        g_bySysGroup8[4] = 255;
    }
    view.SetInputSource(1, FALSE);
    EXPECT_EQ(view.GetInputTypeSelector().GetWindowText(), "Line");
    rig.emu.ClearRequestLog();
    // Changed while unlinked: the connect first offers to save them; NO lets the device's in.
    ModalAnswer<CSaveData_Dlg> keepNothing([](CSaveData_Dlg& dlg) { ClickItem(dlg, IDC_SAVEDATA_NO); });
    Command(view, IDC_CONNECT);
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_TRUE(keepNothing.Seen());
    EXPECT_EQ(view.GetInputTypeSelector().GetWindowText(), "Bluetooth");
    EXPECT_EQ(view.GetAudioSourceSelector().GetWindowText(), "SPDIF");
}

TEST(ViewCommands, LanguageItemFlipsEveryTextAndTheChoiceSurvivesARestart)
{
    g_bChinese = 1;
    g_strLanguage.clear();
    SettingsStore::DeleteKey(g_pszDspMcuKey);
    const QString dir = QString(ORVANE_BINARY_DIR) + "/screens";
    QDir().mkpath(dir);
    struct Language {
        int chinese;
        std::vector<std::string> scene;
        std::vector<std::string> settings;
        std::vector<std::string> sources;
        const char* custom;
        const char* png;
    };
    const Language cn{1,
                      {"加载     机器预置场景(&E)", "另存为  机器预置场景(&I)", "删除     机器预置场景(&D)",
                       "加载     电脑上场景文件(&O)", "另存为  电脑上场景文件(&S)", "加载     机器所有场景",
                       "保存     机器所有场景"},
                      {"English", "固件更新", "高级", "输入", "系统", "电平与延时", "设备地址", "参数值显示", "恢复出厂设置",
                       "帮助(&F)", "关于(&A)..."},
                      {"线路", "蓝牙", "数字", "关闭"},
                      "自定义",
                      "/commands_language_cn.png"};
    const bool chineseSystem = QLocale::system().language() == QLocale::Chinese;
    const Language en{0,
                      {"Load     Machine Preset(&E)", "Save As Machine Preset(&I)", "Delete   Machine Preset(&D)",
                       "Load     PC Presets File(&O)", "Save As PC Presets File(&S)", "Load     All Presets",
                       "Save     All Presets"},
                      {chineseSystem ? "中文" : "Chinese", "Firmware Update", "Advanced", "Input", "System", "Level and Delay",
                       "Device Address", "Parameter Report", "Factory Reset",
                       "Help(&F)", "About(&A)"},
                      {"Line", "Bluetooth", "SPDIF", "OFF"},
                      "Custom",
                      "/commands_language_en.png"};
    QImage barOf[2];
    LinkRig rig(LinkRig::Door::Usb);
    {
        g_bChinese = 1;  // the language the program starts in, with nothing saved
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        CKRV330View& view = *rig.view;
        // The live scene is the custom one: its name shows in the language.
        g_byCurScene = 0;
        view.SendMessage(WM_SCENE_NAME_CHANGED);
        for (const Language* lang : {&en, &cn, &en}) {
            SCOPED_TRACE(lang->chinese ? "to Chinese" : "to English");
            Command(view, ID_LANGUAGE, false);
            EXPECT_EQ(g_bChinese, lang->chinese);
            // The large pictures the repaint draws in the new language are being decoded on
            // threads of their own when the command returns: the window thread only takes them.
            for (CBitmap* back : {&view.ShownBackground(), &view.GetOutputPage().ShownBackground()}) {
                const BitmapData* d = BitmapOf(back->GetSafeHandle());
                ASSERT_NE(d, nullptr);
                EXPECT_TRUE(d->IsDecodingAhead());
            }
            EXPECT_EQ(g_strLanguage, lang->chinese ? "Chinese" : "English");
            // Saved a moment after the switch, once the window has repainted.
            EXPECT_TRUE(
                PumpUntil([] { return SettingsStore::GetString(g_pszDspMcuKey, "Language") == g_strLanguage; }));
            // The output page follows: its strips' speaker-type captions are in the language.
            CString caption;
            view.GetOutputPage().m_strip[0].m_btnSpeakerType.GetWindowText(caption);
            EXPECT_EQ(caption, GetSpeakerTypeName(SpeakerTypeOf(g_bySpeakerType, 0), lang->chinese));
            std::vector<std::string> texts;
            for (const MenuEntry& e : ReadMenu(view, IDC_SCENE_MENU))
                texts.push_back(e.text);
            EXPECT_EQ(texts, lang->scene);
            texts.clear();
            for (const MenuEntry& e : ReadMenu(view, IDC_SETTINGS_MENU))
                texts.push_back(e.text);
            EXPECT_EQ(texts, lang->settings);
            EXPECT_EQ(SelectorEntries(view.GetAudioSourceSelector()), lang->sources);
            EXPECT_EQ(SelectorEntries(view.GetInputTypeSelector()),
                      std::vector<std::string>(lang->sources.begin(), lang->sources.begin() + 3));
            EXPECT_EQ(view.GetSceneNameButton().GetWindowText(), lang->custom);
            EXPECT_EQ(view.GetLinkIndicator().GetWindowText(), lang->chinese ? "已连接设备" : "Connected device");
            view.RedrawWindow();
            const QImage shot = view.GetWidget()->grab().toImage();
            shot.save(dir + lang->png);
            barOf[lang->chinese] = shot.copy(0, 0, 1200, 36);
        }
    }
    // The command bar's pictures and captions differ between the languages.
    EXPECT_NE(barOf[0], barOf[1]);

    // A restart: the saved choice wins over the language the program starts in.
    rig.view.reset();
    g_bChinese = 1;
    g_strLanguage.clear();
    rig.hid->Unplug();
    rig.Start();
    EXPECT_EQ(g_bChinese, 0);
    EXPECT_EQ(SelectorEntries(rig.view->GetAudioSourceSelector()), en.sources);
}

TEST(ViewCommands, WifiFactoryDefaultResultByLinkTypeAndOutcome)
{
    struct Case {
        LinkRig::Door door;
        int ok;
        const char* message;
        bool factoryAddress;  // the address and port went back to the module's factory ones
        bool linked;          // the link is still open afterwards
        bool popupStays;      // the transfer popup goes on to announce the end by itself
    };
    const Case cases[] = {
        {LinkRig::Door::Usb, 1, "Load WIFI factory default success", true, true, true},
        {LinkRig::Door::Usb, 0, "Load WIFI factory default failure", false, true, false},
        {LinkRig::Door::Tcp, 1, "Connection failure!", true, false, false},
        {LinkRig::Door::Tcp, 0, "Connection failure!", true, false, false},
    };
    g_bChinese = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.door == LinkRig::Door::Usb ? "USB" : "network") << " ok " << c.ok);
        LinkRig rig(c.door);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        ASSERT_TRUE(rig.WaitSettled());
        const CString ip = g_strDeviceIp;
        const int port = g_nDevicePort;
        CAdv_Seting adv(rig.view.get());
        adv.m_pScene = rig.scene.get();
        ASSERT_TRUE(adv.Create(IDD_ADV_SETING, rig.view.get()));
        // The reset under way: busy, and the popup in its factory form.
        g_bTransferBusy = 1;
        g_pDisplayDlg->SetFactoryMode();
        g_pDisplayDlg->ShowProgress(1);
        rig.messages.Clear();

        rig.view->SendMessage(WM_WIFI_OP_RESULT, 0, c.ok);
        const CString ipAfter = g_strDeviceIp;
        const int portAfter = g_nDevicePort;
        const CString shownIp = adv.m_ipAddress.GetAddress();
        const CString shownPort = adv.m_editPort.GetWindowText();
        // Back to the emulator before anything could look at the factory address (the watchdog
        // reads it on its own thread, under the lock).
        {
            CSingleLock lock(g_csComm);
            g_strDeviceIp = ip;
            g_nDevicePort = port;
        }

        EXPECT_EQ(g_bTransferBusy.load(), 0);
        EXPECT_EQ(rig.messages.Shown(), std::vector<ShownMessage>({{c.message, TIMED_PROMPT}}));
        EXPECT_EQ(ipAfter, c.factoryAddress ? CString("10.10.100.254") : ip);
        EXPECT_EQ(portAfter, c.factoryAddress ? 8899 : port);
        EXPECT_EQ(shownIp, c.factoryAddress ? CString("10.10.100.254") : ip);
        EXPECT_EQ(shownPort, std::to_string(c.factoryAddress ? 8899 : port));
        EXPECT_EQ(rig.view->IsLinked() != 0, c.linked);
        if (c.door == LinkRig::Door::Tcp) {
            EXPECT_EQ(rig.view->GetNetSocket()->m_bReachable, 0);
        }
        EXPECT_EQ(g_pDisplayDlg->IsWindowVisible() != 0, c.popupStays);
        if (c.popupStays) {
            EXPECT_TRUE(PumpUntil([] { return !g_pDisplayDlg->IsWindowVisible(); }));
        }
        adv.DestroyWindow();
    }
}

TEST(ViewCommands, ModeButtonsSendTheModeBlockOnlyForANewModeAndPageButtonsSwitchPages)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    CKRV330View& view = *rig.view;
    auto modeButton = [&](int n) { return dynamic_cast<CXPButton*>(view.GetDlgItem(int(IDC_MODE_FIRST) + n)); };
    for (int n = 0; n < 4; ++n)
        ASSERT_NE(modeButton(n), nullptr) << n;

    struct ModeCase {
        int current;
        int pressed;
        bool sends;
    };
    for (const ModeCase& c : {ModeCase{2, 2, false}, ModeCase{1, 2, true}, ModeCase{0, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.current << ", button " << c.pressed);
        {
            CSingleLock lock(g_csComm);
            g_byModeIndex = BYTE(c.current);
        }
        modeButton(c.current)->SetCheck(TRUE);
        rig.emu.ClearRequestLog();
        Command(view, IDC_MODE_FIRST + UINT(c.pressed));
        ASSERT_TRUE(rig.WaitSettled());
        const std::vector<Frame> sent = rig.RequestsWithoutPolls();
        EXPECT_EQ(g_byModeIndex, c.sends ? c.pressed : c.current);
        EXPECT_EQ(modeButton(c.current)->GetCheck() != 0, !c.sends);
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].size(), 98u);
            EXPECT_EQ(sent[0], CommandFrame(SYS_MODE_BLOCK));
            EXPECT_EQ(sent[0][8], SYS_MODE_BLOCK);
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }

    COutputDlg& page = view.GetOutputPage();
    ASSERT_EQ(g_nCurPage, 1);
    Command(view, IDC_PAGE_OUTPUT);  // shown already: nothing changes
    EXPECT_EQ(g_nCurPage, 1);
    EXPECT_TRUE(page.GetStyle() & WS_VISIBLE);
    Command(view, IDC_PAGE_THIRD);
    EXPECT_EQ(g_nCurPage, 2);
    EXPECT_FALSE(page.GetStyle() & WS_VISIBLE);
    Command(view, IDC_PAGE_OUTPUT);
    EXPECT_EQ(g_nCurPage, 1);
    EXPECT_TRUE(page.GetStyle() & WS_VISIBLE);
    // The page's own request for the third page is always carried out.
    view.SendMessage(WM_SHOW_THIRD_PAGE);
    EXPECT_EQ(g_nCurPage, 2);
    EXPECT_FALSE(page.GetStyle() & WS_VISIBLE);
    view.ShowPage(1, TRUE);
}
