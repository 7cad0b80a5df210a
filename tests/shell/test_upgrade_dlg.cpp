// The firmware update dialog on its own (the update itself runs in the end-to-end tests): its
// texts and size in both languages, the keys it swallows, the close box, the file choice, the
// hidden COM list, and pictures of it and of the link choice for people to look at
// (<build>/screens/).
#include "CConnectDlg.h"
#include "CFileDialog.h"
#include "CUpgradeDlg.h"

#include "GdiGlobals.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Settings key under which the dialog keeps the folder of the last chosen file, as the value
// "Path"; SetUp deletes it so no test starts with a folder left by another.
const char* const kDspMcuKey = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu";

// Five rounds of up to 5 ms each, so that events posted while handling an earlier event are also
// delivered. A WM_CLOSE that turns into a posted quit command needs such a second round.
void Pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Sends the press and the release straight to the wrapped widget, whether or not it has focus, so
// the dialog sees both halves of the key.
void PressKey(CWnd& w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w.GetWidget(), &release);
}

// Pumps first so pending layout and paint events are done before the grab. The conversion to RGB32
// gives every picture the same format, so pictures of different dialogs can be compared pixel for
// pixel.
QImage Grab(CWnd& w)
{
    Pump();
    return w.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Creates the screens folder on first use. A failed save is reported with the picture's name but
// does not stop the test.
void WriteScreen(const QImage& img, const std::string& name)
{
    const QString dir = QStringLiteral(ORVANE_BINARY_DIR "/screens");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + "/" + QString::fromStdString(name) + ".png")) << name;
}

// Each test starts in English, with a known firmware path, a COM lister that returns the fixture's
// ports, and no remembered folder. TearDown undoes this.
class UpgradeDlgUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_fontArial16.GetSafeHandle())
            CreateSharedGdiObjects();
        g_bChinese = 0;
        g_strFirmwarePath = "/opt/fw/old.bin";
        // The lambda reads ports each time it is called, so a test that fills ports before Open
        // changes what the dialog lists. The lister it replaces is kept for TearDown to put back.
        previousLister = SetComPortLister([this](std::vector<ComPortInfo>& list) { list = ports; });
        SettingsStore::DeleteKey(kDspMcuKey);
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the fake lister and any file dialog hook are still
        // in place.
        dlg.reset();
        CFileDialog::SetHook({});
        SetComPortLister(previousLister);
        g_bChinese = 0;
        g_strFirmwarePath.clear();
    }
    // A second Open replaces and destroys the dialog held from an earlier one.
    void Open()
    {
        dlg = std::make_unique<CUpgradeDlg>();
        ASSERT_TRUE(dlg->Create(IDD_UPGRADE));
    }

    std::vector<ComPortInfo> ports;
    ComPortLister previousLister;
    std::unique_ptr<CUpgradeDlg> dlg;
};

}  // namespace

TEST_F(UpgradeDlgUnitTest, TextsAndSizeFollowTheLanguageAndTheLinkChoiceStaysHidden)
{
    struct Case {
        int chinese;
        const char* title;
        std::vector<std::pair<UINT, const char*>> texts;
    };
    // The expected title and item texts for each language. The three link choices read the same in
    // both languages.
    const Case cases[] = {
        {0, "Device Firmware Update",
         {{IDC_UPGRADE_UPDATE, "Update"}, {IDC_UPGRADE_QUIT, "Quit"}, {IDC_UPGRADE_BROWSE, "Browse file"},
          {IDC_UPGRADE_FILE_GROUP, "Update File"}, {IDC_UPGRADE_LINK_GROUP, "Communication interface"},
          {IDC_UPGRADE_FILE_LABEL, "Hex File"}, {IDC_UPGRADE_LINK_LABEL, "Communication interface"},
          {IDC_UPGRADE_RADIO_USB, "USB"}, {IDC_UPGRADE_RADIO_WIFI, "WIFI"}, {IDC_UPGRADE_RADIO_COM, "COM"}}},
        {1, "设备固件更新",
         {{IDC_UPGRADE_UPDATE, "更新"}, {IDC_UPGRADE_QUIT, "退出"}, {IDC_UPGRADE_BROWSE, "浏览文件"},
          {IDC_UPGRADE_FILE_GROUP, "Hex文件"}, {IDC_UPGRADE_LINK_GROUP, "通信接口"},
          {IDC_UPGRADE_FILE_LABEL, "Hex文件"}, {IDC_UPGRADE_LINK_LABEL, "通信接口"},
          {IDC_UPGRADE_RADIO_USB, "USB"}, {IDC_UPGRADE_RADIO_WIFI, "WIFI"}, {IDC_UPGRADE_RADIO_COM, "COM"}}},
    };
    for (const Case& c : cases) {
        g_bChinese = c.chinese;
        Open();
        EXPECT_EQ(dlg->GetWindowText(), c.title);
        for (const auto& t : c.texts) {
            ASSERT_NE(dlg->GetDlgItem(int(t.first)), nullptr) << t.first;
            EXPECT_EQ(dlg->GetDlgItem(int(t.first))->GetWindowText(), t.second) << t.first;
        }
        CRect rc;
        dlg->GetWindowRect(&rc);
        // The outer size is the same fixed constant in both languages.
        EXPECT_EQ(rc.Width(), UPGRADE_DLG_WIDTH);
        EXPECT_EQ(rc.Height(), UPGRADE_DLG_HEIGHT);
        for (UINT shown : {IDC_UPGRADE_PATH, IDC_UPGRADE_BROWSE, IDC_UPGRADE_TIP, IDC_UPGRADE_PROGRESS,
                           IDC_UPGRADE_UPDATE, IDC_UPGRADE_QUIT, IDC_UPGRADE_FILE_GROUP})
            EXPECT_TRUE(dlg->GetDlgItem(int(shown))->IsWindowVisible()) << shown;
        for (UINT hidden : {IDC_UPGRADE_LINK_GROUP, IDC_UPGRADE_FILE_LABEL, IDC_UPGRADE_LINK_LABEL,
                            IDC_UPGRADE_RADIO_USB, IDC_UPGRADE_RADIO_WIFI, IDC_UPGRADE_RADIO_COM,
                            IDC_UPGRADE_COM_LIST})
            EXPECT_FALSE(dlg->GetDlgItem(int(hidden))->IsWindowVisible()) << hidden;
        EXPECT_EQ(dlg->GetPathText(), "/opt/fw/old.bin");
        EXPECT_EQ(dlg->GetStatusText(), "");
        // The status line must be a CTransparentStatic; otherwise the cast yields null and the
        // colour check is skipped.
        auto* tip = dynamic_cast<CTransparentStatic*>(dlg->GetDlgItem(IDC_UPGRADE_TIP));
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetTextColor(), RGB(255, 0, 0));  // the status line is red
        // While the dialog lives, the global progress pointer refers to its bar.
        EXPECT_EQ(g_pUpdateProgress != nullptr, true);
        dlg.reset();
        // The bar and the line are gone, and so are the link's pointers to them.
        EXPECT_EQ(g_pUpdateProgress, nullptr);
        EXPECT_EQ(g_pCurHexUpTip, nullptr);
    }
}

TEST_F(UpgradeDlgUnitTest, EnterAndEscapeDoNothingAndTheCloseBoxQuits)
{
    Open();
    // Each key goes both to the path field and to the dialog itself; neither hides the dialog.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        PressKey(*dlg->GetDlgItem(IDC_UPGRADE_PATH), key);
        PressKey(*dlg, key);
        Pump();
        EXPECT_TRUE(dlg->IsWindowVisible()) << key;
    }
    // SendMessage returns with the dialog still shown. Only the Pump that follows delivers the
    // quit and hides it, and the poll thread has stopped by then.
    dlg->SendMessage(WM_CLOSE);
    EXPECT_TRUE(dlg->IsWindowVisible());  // the quit comes as a posted command
    Pump();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_FALSE(dlg->GetPollThread()->IsThreadRunning());
}

// Enter on a button the user moved to presses it, as space does; anywhere else it does nothing.
TEST_F(UpgradeDlgUnitTest, EnterPressesTheFocusedButtonOnly)
{
    // The expected outcome of Enter for each focus.
    enum class After { Nothing, FileDialog, Closed };
    struct Case {
        UINT focus;  // 0: the dialog itself
        After after;
    };
    const Case cases[] = {
        {IDC_UPGRADE_PATH, After::Nothing},
        {0, After::Nothing},
        {IDC_UPGRADE_BROWSE, After::FileDialog},
        {IDC_UPGRADE_QUIT, After::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        Open();
        int fileDialogs = 0;
        // The hook stands in for the real file dialog. It counts calls and answers IDCANCEL so the
        // path stays as it was. The previous hook is restored before the checks.
        const CFileDialog::Hook old = CFileDialog::SetHook([&](CFileDialog&) {
            ++fileDialogs;
            return INT_PTR(IDCANCEL);
        });
        CWnd* target = c.focus ? dlg->GetDlgItem(int(c.focus)) : dlg.get();
        target->SetFocus();
        PressKey(*target, Qt::Key_Return);
        Pump();
        CFileDialog::SetHook(old);
        EXPECT_EQ(fileDialogs, c.after == After::FileDialog ? 1 : 0);
        // IsWindowVisible returns a BOOL, so it is compared with FALSE rather than used as a bool.
        EXPECT_EQ(dlg->IsWindowVisible() != FALSE, c.after != After::Closed);
        dlg.reset();
    }
}

TEST_F(UpgradeDlgUnitTest, RunModallyOnlyTheCloseBoxEndsIt)
{
    CUpgradeDlg modal;
    bool visibleAfterKeys = false;
    // The zero-delay timer fires inside DoModal's own loop. The keys pressed there leave the
    // dialog open, and only the posted WM_CLOSE ends it, with IDCANCEL.
    QTimer::singleShot(0, [&] {
        PressKey(modal, Qt::Key_Escape);
        PressKey(modal, Qt::Key_Return);
        visibleAfterKeys = modal.IsWindowVisible() != FALSE;
        modal.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_TRUE(visibleAfterKeys);
    // After DoModal the window is destroyed and both globals are cleared again.
    EXPECT_FALSE(modal.GetSafeHwnd());
    EXPECT_EQ(g_pUpdateProgress, nullptr);
    EXPECT_EQ(g_pCurHexUpTip, nullptr);
}

TEST_F(UpgradeDlgUnitTest, StatusTextsFromAnyThreadArriveInTheirOrder)
{
    Open();
    // Both texts are set from another thread while it holds g_csComm. They appear only once Pump
    // delivers them, and "second" remaining shows they arrive in the order they were set.
    std::thread worker([] {
        CSingleLock lock(g_csComm);
        g_pCurHexUpTip->SetText("first");
        g_pCurHexUpTip->SetText("second");
    });
    worker.join();
    Pump();
    EXPECT_EQ(dlg->GetStatusText(), "second");
}

TEST_F(UpgradeDlgUnitTest, BrowseTakesOnlyABinFileAndRemembersItsFolder)
{
    SettingsStore::SetString(kDspMcuKey, "Path", "/opt/fw");
    struct Case {
        INT_PTR answer;
        const char* chosen;
        BOOL result;
        const char* field;
        const char* folder;
    };
    // The cases run in order on one dialog and share the stored folder. The cancel and the
    // upper-case ".BIN" leave the field and "/opt/fw" as they were. The first accepted file moves
    // the folder to "/data/new", and the next case starts there and moves it to "/data/two".
    const Case cases[] = {
        {IDCANCEL, "", FALSE, "/opt/fw/old.bin", "/opt/fw"},
        {IDOK, "/data/new/fw.BIN", FALSE, "/opt/fw/old.bin", "/opt/fw"},  // the extension is case-sensitive
        {IDOK, "/data/new/fw.bin", TRUE, "/data/new/fw.bin", "/data/new"},
        {IDOK, "/data/two/fw.bin", TRUE, "/data/two/fw.bin", "/data/two"},
    };
    Open();
    for (const Case& c : cases) {
        CString startedIn;
        // Checks how the dialog sets up the file dialog, and records where it starts so this can
        // be compared with the folder stored before the call.
        CFileDialog::SetHook([&](CFileDialog& fd) {
            EXPECT_TRUE(fd.IsOpenDialog());
            EXPECT_EQ(fd.GetDefExt(), "bin");
            EXPECT_EQ(fd.GetFilter(), ".bin|*.bin||");
            EXPECT_TRUE(fd.GetFlags() & OFN_FILEMUSTEXIST);
            startedIn = fd.GetInitialDir();
            if (c.answer == IDOK)
                fd.SetPathName(c.chosen);
            return c.answer;
        });
        const CString folderBefore = SettingsStore::GetString(kDspMcuKey, "Path");
        EXPECT_EQ(dlg->ChooseUpdateFile(), c.result) << c.chosen;
        EXPECT_EQ(startedIn, folderBefore) << c.chosen;
        EXPECT_EQ(dlg->GetPathText(), c.field) << c.chosen;
        EXPECT_EQ(SettingsStore::GetString(kDspMcuKey, "Path"), c.folder) << c.chosen;
    }
}

// QtFilter turns pipe-separated name and pattern pairs into Qt's ";;" list. Each name is followed
// by its patterns in parentheses, with ';' turned into spaces, unless the name already ends in
// them.
TEST(FileDialogTest, FilterAndDefaultExtensionInQtTerms)
{
    const std::pair<const char*, const char*> filters[] = {
        {".bin|*.bin||", ".bin (*.bin)"},
        {"Scene|*.ekds|All|*.ekds;*.ekda||", "Scene (*.ekds);;All (*.ekds *.ekda)"},
        // A name that shows its patterns already is not given them twice.
        {"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", "PDF Files (*.pdf);;All Files (*.*)"},
        {"Excel(*.xlsx)|*.xlsx||", "Excel(*.xlsx)"},
        {"", ""},
    };
    for (const auto& f : filters)
        EXPECT_EQ(CFileDialog::QtFilter(f.first), f.second) << f.first;
    // The default extension is added only when the last path component has no dot. "/a.b/fw" gets
    // ".bin" because its only dot is in the folder name.
    const std::pair<const char*, const char*> paths[] = {
        {"/a/fw", "/a/fw.bin"}, {"/a/fw.hex", "/a/fw.hex"}, {"/a.b/fw", "/a.b/fw.bin"}, {"", ""}};
    for (const auto& p : paths)
        EXPECT_EQ(CFileDialog::WithDefaultExt(p.first, "bin"), p.second) << p.first;
    CFileDialog dlg(TRUE);
    // GetFileExt takes the text after the last dot only, so "fw.tar.bin" yields "bin".
    dlg.SetPathName("/data/new/fw.tar.bin");
    EXPECT_EQ(dlg.GetFileName(), "fw.tar.bin");
    EXPECT_EQ(dlg.GetFileExt(), "bin");
    EXPECT_EQ(dlg.GetFolderPath(), "/data/new");
}

TEST_F(UpgradeDlgUnitTest, TheHiddenComListShowsThePortsOrNull)
{
    // With no ports the list still holds a single entry, "NULL". In both cases entry 0 is
    // selected.
    for (bool any : {false, true}) {
        ports.clear();
        if (any) {
            ComPortInfo p;
            p.strPortName = p.strFriendlyName = "ttyUSB0";
            ports.push_back(p);
        }
        Open();
        CString first;
        ASSERT_EQ(dlg->GetComList().GetCount(), 1);
        dlg->GetComList().GetLBText(0, first);
        EXPECT_EQ(first, any ? "ttyUSB0" : "NULL");
        EXPECT_EQ(dlg->GetComList().GetCurSel(), 0);
    }
}

TEST_F(UpgradeDlgUnitTest, PicturesOfTheUpdateAndLinkDialogs)
{
    std::vector<QImage> shots;
    for (int lang = 0; lang < 2; ++lang) {
        g_bChinese = lang;
        Open();
        // Progress 13 of 40 and a status text make the bar and the red line visible in the
        // picture.
        dlg->GetProgress().SetRange(0, 40);
        dlg->GetProgress().SetPos(13);
        g_pCurHexUpTip->SetText(lang ? "数据传输中 请勿中断" : "Programming Do not interrupt");
        const QImage img = Grab(*dlg);
        EXPECT_EQ(img.width(), UPGRADE_DLG_WIDTH);
        EXPECT_EQ(img.height(), UPGRADE_DLG_HEIGHT);
        WriteScreen(img, std::string("upgrade_dlg_") + (lang ? "cn" : "en"));
        shots.push_back(img);
        dlg.reset();

        ports.clear();
        ComPortInfo p;
        p.strPortName = p.strFriendlyName = "ttyUSB0";
        p.bUsbDevice = TRUE;
        ports.push_back(p);
        // One USB port and link type 3 set up the link choice for its picture. The type is reset
        // afterwards so later tests do not inherit it.
        g_nLinkType = 3;
        CConnectDlg link;
        ASSERT_TRUE(link.Create(IDD_CONNECT));
        const QImage linkImg = Grab(link);
        WriteScreen(linkImg, std::string("connect_dlg_") + (lang ? "cn" : "en"));
        shots.push_back(linkImg);
        g_nLinkType = 0;
    }
    // The languages differ on screen.
    EXPECT_NE(shots[0], shots[2]);
    EXPECT_NE(shots[1], shots[3]);
}
