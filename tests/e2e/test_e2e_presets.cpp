// The device preset dialog against the emulator over TCP: recalling a stored scene by double
// click and by the grid's menu sends exactly the recall frames and the device's live scene
// becomes that scene; save-as writes the new name to the device and the list shows it; delete
// asks first, and "No" keeps (and shows again) the name the Delete key emptied.
#include "E2eRig.h"

#include "CProgramDlg.h"
#include "CDisplayDlg.h"
#include "CFilter.h"
#include "DesktopTest.h"
#include "CMusic_InData.h"
#include "Globals.h"
#include "LockProbe.h"
#include "SceneImage.h"
#include "ShellGlobals.h"
#include "ShowTimedMessage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

using namespace e2e;

namespace {

// Input as the desktop delivers it (this test program has no QTest).
void Mouse(QWidget* w, QEvent::Type type, QPoint pt, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pt), w->mapToGlobal(QPointF(pt)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &up);
}
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text)
        Key(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

std::string NameOf(const std::vector<BYTE>& scene) { return std::string(reinterpret_cast<const char*>(scene.data())); }

// The low byte of band 3's frequency of music input 5.
const size_t kInputMark = size_t(MUSIC_BLOCK_OFFSET + 4 * MUSIC_BLOCK_SIZE + 3 * RECORD_SIZE);

void SetDeviceName(CDeviceEmulator& emu, int n, const char* name)
{
    std::vector<BYTE> img = emu.GetScene(n);
    std::memset(img.data(), 0, SCENE_NAME_SIZE);
    std::memcpy(img.data(), name, std::strlen(name));
    img[BlockOffset(BLOCK_OUTPUT, 2) + OUT_REC_LEVEL * RECORD_SIZE + 2] = BYTE(0x40 + n);  // marks the scene
    img[kInputMark] = BYTE(0x40 + n);  // and its music input 5
    emu.SetScene(n, img);
}

// The 16-byte name write of scene (0 live, 1..6 stored) with that text, zero padded.
Frame NameFrame(int scene, const std::string& name)
{
    char fields[48];
    std::snprintf(fields, sizeof fields, "A1 01 %02X 09 00 00 00 00 10 00", scene);
    std::string hex = fields;
    for (size_t i = 0; i < SCENE_NAME_SIZE; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, " %02X", i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
        hex += b;
    }
    return DeviceFrame(hex);
}

// The device's scene in use, in its system block.
constexpr size_t kCurSceneByte = offsetof(SystemBlock, byCurScene);

// Sub-command 52: the scene in use.
Frame SceneSelectFrame(int scene)
{
    char fields[48];
    std::snprintf(fields, sizeof fields, "A1 01 00 09 34 00 00 00 01 00 %02X", scene);
    return DeviceFrame(fields);
}

// A recall, all of it: the outputs muted, the six music-input and ten output blocks of the
// scene read, the live name (now the scene's) written, the outputs on again.
std::vector<Frame> RecallFrames(int scene)
{
    auto master = [](int on) {
        return DeviceFrame(std::string("A1 01 00 09 05 00 00 00 08 00 3C 00 00 00 00 00 ") + (on ? "01" : "00") +
                           " 00");
    };
    std::vector<Frame> f = {master(0)};
    for (int ch = 0; ch < 6; ++ch) {
        char fields[80];
        std::snprintf(fields, sizeof fields, "A2 01 %02X 03 %02X 00 00 00 08 00 00 00 00 00 00 00 00 00", scene, ch);
        f.push_back(DeviceFrame(fields));
    }
    for (int ch = 0; ch < 10; ++ch) {
        char fields[80];
        std::snprintf(fields, sizeof fields, "A2 01 %02X 04 %02X 00 00 00 08 00 00 00 00 00 00 00 00 00", scene, ch);
        f.push_back(DeviceFrame(fields));
    }
    f.push_back(NameFrame(0, "Scene " + std::to_string(scene)));
    f.push_back(master(1));
    return f;
}

struct PresetRig {
    LinkRig rig{LinkRig::Door::Tcp};
    CProgramDlg dlg;
    std::vector<std::pair<CString, int>> boxes;
    int answer = IDYES;

    explicit PresetRig(int mode)
    {
        for (int n = 1; n <= 6; ++n)
            SetDeviceName(rig.emu, n, ("Scene " + std::to_string(n)).c_str());
        rig.Start();
        connected = rig.WaitConnected();
        SetTimedMessageHook([this](const CString& text, int selector) {
            boxes.push_back({text, selector});
            return answer;
        });
        dlg.m_pView = rig.view.get();
        dlg.m_nMode = mode;
        dlg.Create(IDD_PROGRAM);
        dlg.ShowWindow(SW_SHOW);
        QWidget* top = dlg.GetWidget();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        active = PumpUntil([top] { return top->isActiveWindow(); }, 5000);
        rig.emu.ClearRequestLog();
    }
    ~PresetRig() { SetTimedMessageHook({}); }

    QPoint At(int row, int col)
    {
        CRect rc;
        dlg.m_Grid.GetCellBounds(row, col, &rc);
        return QPoint(rc.left + 4, rc.top + 4);
    }
    void DoubleClick(int row, int col)
    {
        QWidget* w = dlg.m_Grid.GetWidget();
        const QPoint pt = At(row, col);
        Mouse(w, QEvent::MouseButtonPress, pt, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, pt, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonDblClick, pt, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, pt, Qt::LeftButton);
    }
    // Right-clicks the cell and picks the menu item at that position.
    void MenuPick(int row, int item)
    {
        QTimer::singleShot(0, [item] {
            if (QWidget* shown = QApplication::activePopupWidget()) {
                for (int i = 0; i <= item; ++i)
                    Key(shown, Qt::Key_Down);
                Key(shown, Qt::Key_Return);
            }
        });
        Mouse(dlg.m_Grid.GetWidget(), QEvent::MouseButtonPress, At(row, 1), Qt::RightButton);
        Mouse(dlg.m_Grid.GetWidget(), QEvent::MouseButtonRelease, At(row, 1), Qt::RightButton);
    }
    // Waits for the requests and the end of the batch.
    std::vector<Frame> WaitRequests(size_t n) { return WaitRequestsOf(rig, n); }
    bool connected = false;
    bool active = false;

    static std::vector<Frame> WaitRequestsOf(LinkRig& rig, size_t n)
    {
        PumpUntil([&] { return rig.RequestsWithoutPolls().size() >= n && !g_bTransferBusy; });
        PumpFor(200);
        return rig.RequestsWithoutPolls();
    }
};

void ExpectRecallOf(LinkRig& rig, int scene)
{
    const std::vector<Frame> want = RecallFrames(scene);
    ASSERT_EQ(want.size(), 19u);
    const std::vector<Frame> got = PresetRig::WaitRequestsOf(rig, want.size());
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(ToHex(got[i]), ToHex(want[i])) << "request " << i;
    ASSERT_TRUE(PumpUntil([&] { return g_bOnline != 0; }));
    EXPECT_EQ(NameOf(rig.emu.GetScene(0)), "Scene " + std::to_string(scene));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_Scene)), "Scene " + std::to_string(scene));
    EXPECT_EQ(g_Scene[BlockOffset(BLOCK_OUTPUT, 2) + OUT_REC_LEVEL * RECORD_SIZE + 2], BYTE(0x40 + scene));
    // The input page's model holds the recalled scene's input bands too.
    EXPECT_EQ(g_Scene[kInputMark], BYTE(0x40 + scene));
    EXPECT_EQ(rig.scene->GetMusicData(4)->GetFilter(3)->GetFreq() & 0xFF, 0x40 + scene);
    EXPECT_EQ(g_byCurScene, scene);
}
void ExpectRecallOf(PresetRig& p, int scene) { ExpectRecallOf(p.rig, scene); }

}  // namespace

TEST(E2ePresets, RecallByDoubleClick)
{
    PresetRig p(0);
    ASSERT_TRUE(p.connected);
    ASSERT_TRUE(p.active);
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(3, 1), "Scene 3");
    p.DoubleClick(3, 1);
    ExpectRecallOf(p, 3);
}

TEST(E2ePresets, RecallByMenuInDeleteMode)
{
    PresetRig p(2);
    ASSERT_TRUE(p.connected);
    p.MenuPick(3, 0);  // Load, offered in every mode
    ExpectRecallOf(p, 3);
}

TEST(E2ePresets, SaveAsWritesTheNewName)
{
    PresetRig p(1);
    ASSERT_TRUE(p.connected);
    // Types the name into the name box once it is up (it runs modally inside the flow).
    QTimer typer;
    typer.setInterval(20);
    QObject::connect(&typer, &QTimer::timeout, [&typer] {
        QWidget* field = QApplication::focusWidget();
        if (!field || field->window()->windowTitle() != "Please enter the preset name")
            return;
        typer.stop();
        Key(field, Qt::Key_A, Qt::ControlModifier);
        Type(field, "Highway");
        Key(field, Qt::Key_Return, Qt::NoModifier, "\r");
    });
    typer.start();
    p.MenuPick(2, 1);  // Save As on row 2
    ASSERT_TRUE(PumpUntil([&] { return NameOf(p.rig.emu.GetScene(2)) == "Highway"; }));
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(2, 1), "Highway");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_StoredScenes[1])), "Highway");
    EXPECT_TRUE(p.boxes.empty());
    // The live input bands went into the device's scene 2 with its outputs.
    ASSERT_TRUE(PumpUntil([] { return !g_bTransferBusy; }));
    const std::vector<BYTE> saved = p.rig.emu.GetScene(2);
    EXPECT_NE(saved[kInputMark], BYTE(0x42));
    CSingleLock lock(g_csComm);
    for (int ch = 0; ch < MUSIC_CHANNELS; ++ch)
        EXPECT_EQ(std::memcmp(saved.data() + BlockOffset(BLOCK_MUSIC, ch), g_Scene + BlockOffset(BLOCK_MUSIC, ch),
                              MUSIC_BLOCK_SIZE),
                  0)
            << "music input " << ch + 1;
}

TEST(E2ePresets, ChineseNameShowsInTheTopBarAfterTheSaveAndAfterAReconnect)
{
    PresetRig p(1);
    ASSERT_TRUE(p.connected);
    const QString name = QString::fromUtf8("高速公路");
    const std::string gbk = "\xB8\xDF\xCB\xD9\xB9\xAB\xC2\xB7";
    // Typed into the name box as an input method delivers it.
    QTimer typer;
    typer.setInterval(20);
    QObject::connect(&typer, &QTimer::timeout, [&] {
        QWidget* field = QApplication::focusWidget();
        if (!field || field->window()->windowTitle() != "Please enter the preset name")
            return;
        typer.stop();
        Key(field, Qt::Key_A, Qt::ControlModifier);
        Key(field, Qt::Key_Delete);
        QInputMethodEvent typed;
        typed.setCommitString(name);
        QCoreApplication::sendEvent(field, &typed);
        Key(field, Qt::Key_Return, Qt::NoModifier, "\r");
    });
    typer.start();
    p.MenuPick(2, 1);
    ASSERT_TRUE(PumpUntil([&] { return NameOf(p.rig.emu.GetScene(2)) == gbk; }));
    ASSERT_TRUE(p.rig.WaitSettled());
    // The device holds GBK bytes; the list and the top bar show the text they stand for.
    EXPECT_EQ(NameOf(p.rig.emu.GetScene(0)), gbk);
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(2, 1), name.toStdString());
    EXPECT_EQ(p.rig.view->GetSceneNameButton().GetWindowText(), name.toStdString());
    EXPECT_EQ(p.rig.view->GetSceneNameEdit().GetWindowText(), name.toStdString());

    // The link closes and opens again: the name arrives from the device.
    p.dlg.DestroyWindow();
    p.rig.view->CloseLink();
    EXPECT_EQ(p.rig.view->GetSceneNameButton().GetWindowText(), "");
    ASSERT_TRUE(p.rig.view->ConnectNet());
    ASSERT_TRUE(p.rig.WaitConnected());
    EXPECT_EQ(g_byCurScene, 2);
    EXPECT_EQ(p.rig.view->GetSceneNameButton().GetWindowText(), name.toStdString());
}

TEST(E2ePresets, DeleteAsksAndNoKeepsTheName)
{
    PresetRig p(0);
    ASSERT_TRUE(p.connected);
    p.dlg.m_Grid.SetFocusCell(4, 1);
    p.answer = IDNO;
    Key(p.dlg.m_Grid.GetWidget(), Qt::Key_Delete);
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].first, "Are you delete No.4 preset?");
    EXPECT_EQ(p.boxes[0].second, -3);
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(4, 1), "Scene 4");  // shown again after "No"
    PumpFor(300);
    EXPECT_EQ(NameOf(p.rig.emu.GetScene(4)), "Scene 4");

    p.answer = IDYES;
    p.dlg.m_Grid.SetFocusCell(4, 1);
    Key(p.dlg.m_Grid.GetWidget(), Qt::Key_Delete);
    ASSERT_EQ(p.boxes.size(), 2u);
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(4, 1), "");
    ASSERT_TRUE(PumpUntil([&] { return NameOf(p.rig.emu.GetScene(4)).empty(); }));
    EXPECT_EQ(g_StoredScenes[3][0], 0);
}

TEST(E2ePresets, DeletingTheSceneInUseDeselectsItAndAnyOtherOnlyLosesItsName)
{
    struct Case {
        const char* name;
        std::function<void(PresetRig&)> makeInUse;  // leaves a device scene in use
        int inUse;
        int deleted;
        bool deselect;
    };
    const auto saveAs = [](int n) {
        return [n](PresetRig& p) {
            p.dlg.m_nScene = n;
            p.dlg.m_strName = "Saved " + std::to_string(n);
            ASSERT_TRUE(p.dlg.SaveName());
        };
    };
    const auto recall = [](int n) { return [n](PresetRig& p) { p.dlg.LoadScene(n); }; };
    const Case cases[] = {
        {"saved to 2, 2 deleted", saveAs(2), 2, 2, true},
        {"saved to 2, 4 deleted", saveAs(2), 2, 4, false},
        {"recalled 3, 3 deleted", recall(3), 3, 3, true},
        {"recalled 3, 5 deleted", recall(3), 3, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRig p(2);
        ASSERT_TRUE(p.connected);
        c.makeInUse(p);
        ASSERT_TRUE(p.rig.WaitSettled());
        // The view still knows which scene is in use once the transfer and its aftermath are over.
        EXPECT_EQ(g_byCurScene, c.inUse);
        EXPECT_EQ(p.rig.emu.GetSystemBlock()[kCurSceneByte], c.inUse);
        p.rig.emu.ClearRequestLog();
        p.dlg.DeleteScene(c.deleted);
        ASSERT_TRUE(p.rig.WaitSettled());
        std::vector<std::string> want = {ToHex(NameFrame(c.deleted, ""))};
        if (c.deselect)
            want.push_back(ToHex(SceneSelectFrame(0)));
        std::vector<std::string> got;
        for (const Frame& f : p.rig.RequestsWithoutPolls())
            got.push_back(ToHex(f));
        EXPECT_EQ(got, want);
        EXPECT_EQ(g_byCurScene, c.deselect ? 0 : c.inUse);
        EXPECT_EQ(p.rig.emu.GetSystemBlock()[kCurSceneByte], c.deselect ? 0 : c.inUse);
        EXPECT_TRUE(NameOf(p.rig.emu.GetScene(c.deleted)).empty());
    }
}

TEST(E2ePresets, DeleteWhileOutOfStepAsksAndChangesNothing)
{
    PresetRig p(2);
    ASSERT_TRUE(p.connected);
    ASSERT_TRUE(p.rig.WaitSettled());
    p.rig.emu.ClearRequestLog();
    g_bOnline = 0;
    p.dlg.m_Grid.SetFocusCell(4, 1);
    Key(p.dlg.m_Grid.GetWidget(), Qt::Key_Delete);
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].first, "Are you delete No.4 preset?");
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(4, 1), "Scene 4");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_StoredScenes[3])), "Scene 4");
    g_bOnline = 1;
    ASSERT_TRUE(p.rig.WaitSettled());
    EXPECT_TRUE(p.rig.RequestsWithoutPolls().empty());
    EXPECT_EQ(NameOf(p.rig.emu.GetScene(4)), "Scene 4");
}

TEST(E2ePresets, SceneNameWritesOfTheDialogWaitForTheLock)
{
    struct Case {
        const char* name;
        std::function<BYTE*()> bytes;  // the name field the flow writes
        std::function<void(PresetRig&)> flow;
    };
    const Case cases[] = {
        {"save as", [] { return g_StoredScenes[1] + SCENE_NAME_OFFSET; },
         [](PresetRig& p) {
             p.dlg.m_nScene = 2;
             p.dlg.m_strName = "Locked";
             p.dlg.SaveName();
         }},
        {"delete", [] { return g_StoredScenes[3] + SCENE_NAME_OFFSET; }, [](PresetRig& p) { p.dlg.DeleteScene(4); }},
        {"load", [] { return g_Scene + SCENE_NAME_OFFSET; }, [](PresetRig& p) { p.dlg.LoadScene(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRig p(1);
        ASSERT_TRUE(p.connected);
        ASSERT_TRUE(p.rig.WaitSettled());
        {
            LockProbe probe(g_csComm, c.bytes(), SCENE_NAME_SIZE);
            c.flow(p);
            probe.Returned();
            EXPECT_FALSE(probe.WroteWhileHeld());
            EXPECT_TRUE(probe.Waited());
        }
        ASSERT_TRUE(p.rig.WaitSettled());
    }
}

TEST(E2ePresets, SaveAsWithoutALinkRenamesNothingAndSendsNothing)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.hid->Unplug();
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "Scene " + std::to_string(n);
        std::memcpy(g_StoredScenes[n - 1], name.c_str(), name.size() + 1);
    }
    rig.Start();
    PumpFor(50);
    ASSERT_FALSE(rig.view->IsLinked());
    std::memcpy(g_Scene, "Live", 5);
    for (int linkType : {0, 1}) {
        SCOPED_TRACE(linkType);
        g_nLinkType = linkType;
        rig.messages.Clear();
        CProgramDlg dlg;
        dlg.m_pView = rig.view.get();
        dlg.m_nMode = 1;
        ASSERT_TRUE(dlg.Create(IDD_PROGRAM));
        dlg.m_nScene = 3;
        dlg.m_strName = "Fresh";
        EXPECT_FALSE(dlg.SaveName());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_StoredScenes[2])), "Scene 3");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_Scene)), "Live");
        EXPECT_EQ(dlg.m_Grid.GetItemText(3, 1), "Scene 3");
        EXPECT_EQ(rig.QueuedCount(), 0);
        EXPECT_FALSE(g_bTransferBusy);
        // The missing link is reported for the link type the program last had.
        const std::vector<ShownMessage> none;
        if (linkType == 1)
            EXPECT_EQ(rig.messages.Shown().size(), 1u);
        else
            EXPECT_EQ(rig.messages.Shown(), none);
        dlg.DestroyWindow();
    }
    g_nLinkType = 0;
}

// The keyboard alone: the dialog opens with the focus in the list on scene 1; Down, Down,
// Ctrl+Tab (the grid keeps Tab for its cells), space recalls scene 3, and Enter and Esc on the
// way close nothing.
TEST(E2ePresets, KeysChooseASceneAndLoadIt)
{
    LinkRig rig(LinkRig::Door::Tcp);
    for (int n = 1; n <= 6; ++n)
        SetDeviceName(rig.emu, n, ("Scene " + std::to_string(n)).c_str());
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    rig.emu.ClearRequestLog();
    bool gridFocused = false, onButton = false, stillOpen = false;
    CCellPos atOpen, afterArrows;
    CWnd* focusAfterLoad = nullptr;
    CWnd* loadButton = nullptr;
    ModalAnswer<CProgramDlg> user([&](CProgramDlg& dlg) {
        loadButton = &dlg.m_btnAction;
        gridFocused = CWnd::GetFocus() == &dlg.m_Grid;
        atOpen = dlg.m_Grid.GetFocusCell();
        // Each key to the window that has the focus when it is pressed, as the desktop does.
        const auto press = [](int key, const QString& text = QString()) { Key(QApplication::focusWidget(), key, Qt::NoModifier, text); };
        press(Qt::Key_Down);
        press(Qt::Key_Return, "\r");
        press(Qt::Key_Down);
        press(Qt::Key_Escape, "\x1b");
        afterArrows = dlg.m_Grid.GetFocusCell();
        Key(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier, "\t");
        onButton = CWnd::GetFocus() == &dlg.m_btnAction;
        stillOpen = dlg.IsWindowVisible() != FALSE;
        press(Qt::Key_Space, " ");
        PumpUntil([&] { return rig.RequestsWithoutPolls().size() >= 19 && !g_bTransferBusy; });
        // The transfer popup held the dialog disabled meanwhile: the keys go on from the button.
        PumpUntil([&] { return dlg.IsWindowEnabled() != FALSE; });
        focusAfterLoad = CWnd::GetFocus();
        dlg.PostMessage(WM_CLOSE);
    });
    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_LOAD_DEVICE_SCENE, 0), 0);
    ASSERT_TRUE(user.Seen());
    EXPECT_TRUE(gridFocused);
    EXPECT_EQ(atOpen, CCellPos(1, 1));
    EXPECT_EQ(afterArrows, CCellPos(3, 1));
    EXPECT_TRUE(onButton);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focusAfterLoad, loadButton);
    ExpectRecallOf(rig, 3);
}

// In the grid Tab moves to the next cell and Shift+Tab back, the focus staying in the grid (at
// the first cell Shift+Tab stays there); Ctrl+Tab leaves it for the buttons, where Tab and
// Shift+Tab walk the two buttons and the grid in screen order, round.
TEST(E2ePresets, TabWalksTheGridsCellsAndCtrlTabTheButtons)
{
    PresetRig p(1);
    ASSERT_TRUE(p.connected);
    p.dlg.m_Grid.SetFocus();
    ASSERT_EQ(p.dlg.m_Grid.GetFocusCell(), CCellPos(1, 1));
    const auto tab = [](Qt::KeyboardModifiers mods) {
        Key(QApplication::focusWidget(), mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods, "\t");
    };
    const struct {
        Qt::KeyboardModifiers mods;
        CWnd* focus;
        CCellPos cell;  // the grid's focus cell after the key
    } walk[] = {
        {Qt::NoModifier, &p.dlg.m_Grid, CCellPos(2, 1)},
        {Qt::NoModifier, &p.dlg.m_Grid, CCellPos(3, 1)},
        {Qt::ShiftModifier, &p.dlg.m_Grid, CCellPos(2, 1)},
        {Qt::ShiftModifier, &p.dlg.m_Grid, CCellPos(1, 1)},
        {Qt::ShiftModifier, &p.dlg.m_Grid, CCellPos(1, 1)},
        {Qt::ControlModifier, &p.dlg.m_btnAction, CCellPos(1, 1)},
        {Qt::NoModifier, &p.dlg.m_btnCancel, CCellPos(1, 1)},
        {Qt::NoModifier, &p.dlg.m_Grid, CCellPos(1, 1)},
        {Qt::ControlModifier | Qt::ShiftModifier, &p.dlg.m_btnCancel, CCellPos(1, 1)},
        {Qt::ShiftModifier, &p.dlg.m_btnAction, CCellPos(1, 1)},
        {Qt::ShiftModifier, &p.dlg.m_Grid, CCellPos(1, 1)},
    };
    for (const auto& w : walk) {
        tab(w.mods);
        EXPECT_EQ(CWnd::GetFocus(), w.focus);
        EXPECT_EQ(p.dlg.m_Grid.GetFocusCell(), w.cell);
    }
    EXPECT_TRUE(p.rig.RequestsWithoutPolls().empty());
}

TEST(E2ePresets, EnterAndEscapeDoNotCloseTheDialog)
{
    PresetRig p(0);
    ASSERT_TRUE(p.connected);
    p.dlg.m_Grid.SetFocus();
    Key(p.dlg.m_Grid.GetWidget(), Qt::Key_Return, Qt::NoModifier, "\r");
    Key(p.dlg.m_Grid.GetWidget(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    PumpFor(100);
    EXPECT_TRUE(p.dlg.IsWindowVisible());
    EXPECT_TRUE(p.rig.RequestsWithoutPolls().empty());
}

// With a real pointer and keyboard on an X display:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb ORVANE_LOOPBACK_ONLY=1 tests/e2e/test_e2e --gtest_filter='E2ePresets.Desktop*'
TEST(E2ePresets, DesktopDoubleClickLoadsAndMenuDeletes)
{
    ORVANE_NEEDS_DESKTOP();
    PresetRig p(0);
    ASSERT_TRUE(p.connected);
    ASSERT_TRUE(p.active);
    QWidget* grid = p.dlg.m_Grid.GetWidget();
    // The clicks go where the user sees the rows.
    ASSERT_TRUE(WaitPlaced(grid));
    auto screenAt = [&](int row) {
        const QPoint g = grid->mapToGlobal(p.At(row, 1) + QPoint(30, 4));
        return QStringList{"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())};
    };
    ASSERT_TRUE(XDoTool(screenAt(3)));
    ASSERT_TRUE(XDoTool({"click", "--repeat", "2", "--delay", "60", "1"}));
    ExpectRecallOf(p, 3);

    // Right button on row 5, then Delete from the menu with the keyboard; the question is
    // answered "Yes".
    p.rig.emu.ClearRequestLog();
    ASSERT_TRUE(XDoTool(screenAt(5)));
    // One run of the tool: the menu's own loop holds ours until it closes.
    ASSERT_TRUE(XDoTool({"click", "3", "sleep", "0.5", "key", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return NameOf(p.rig.emu.GetScene(5)).empty(); }));
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].first, "Are you delete No.5 preset?");
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(5, 1), "");
    // The arrows work again after the menu.
    p.dlg.m_Grid.SetFocusCell(2, 1);
    ASSERT_TRUE(XDoTool({"key", "Down"}));
    EXPECT_TRUE(PumpUntil([&] { return p.dlg.m_Grid.GetFocusCell() == CCellPos(3, 1); }, 5000));
}

TEST(E2ePresets, SceneMenuItemsOpenTheDialogInTheirMode)
{
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    const struct {
        UINT id;
        int mode;
    } items[] = {{ID_LOAD_DEVICE_SCENE, 0}, {ID_SAVE_DEVICE_SCENE, 1}, {ID_DELETE_DEVICE_SCENE, 2}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.id);
        int mode = -1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* open = dynamic_cast<CProgramDlg*>(g_pProgramDlg);
            if (open && open->IsWindowVisible() && mode < 0) {
                mode = open->m_nMode;
                open->PostMessage(WM_CLOSE);
            }
        });
        poll.start(20);
        QTimer guard;  // a dialog that never showed must not hang the test
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto* open = dynamic_cast<CDialog*>(g_pProgramDlg))
                open->EndDialog(IDCANCEL);
        });
        guard.start(15000);
        rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(item.id), 0), 0);
        EXPECT_EQ(mode, item.mode);
        EXPECT_EQ(g_pProgramDlg, nullptr);
    }
}

// The dialog left open across a lost link and the relink to a device that holds other names
// lists the linked device's names once its read is done.
TEST(E2ePresets, AnOpenDialogListsTheNamesOfTheDeviceLinkedAfterALoss)
{
    PresetRig p(0);
    ASSERT_TRUE(p.connected);
    ASSERT_EQ(p.dlg.m_Grid.GetItemText(4, 1), "Scene 4");
    LeaveTheNetwork(p.rig);
    ASSERT_TRUE(PumpUntil([&] { return !p.rig.view->IsLinked(); }, 20000));
    // Another device, or this one restarted with other names.
    SetDeviceName(p.rig.emu, 4, "Golf 3way");
    SetDeviceName(p.rig.emu, 1, "");
    ComeBack(p.rig);
    ASSERT_TRUE(PumpUntil([&] { return p.rig.view->IsLinked() && g_bOnline && !p.rig.view->IsDeviceReadRunning(); },
                          20000));
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(4, 1), "Golf 3way");
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(1, 1), "");
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(3, 1), "Scene 3");
    EXPECT_EQ(p.dlg.m_Grid.GetItemText(4, 0), "4");
}
