// The components nothing in the program opens, each doing what it would do if something did:
// the file dialog kept beside the program's own (its path splitter and the walk through a
// multiple selection), the start page's two work-mode buttons, the splash window, the warning
// box and the data log window.
#include "CCaptionView.h"
#include "CFileDialogST.h"
#include "CLockDataDlg.h"
#include "CSplashWnd.h"
#include "CWarnDlg.h"
#include "CWinApp.h"
#include "Clock.h"
#include "EventLoopWait.h"
#include "Globals.h"
#include "NonRegularFiles.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A top-level window that records the commands it gets.
class CCommandSink : public CWnd {
public:
    // Each command id in the order it arrived; the test clears it before each button so one click
    // is checked alone.
    std::vector<UINT> commands;

protected:
    // Keeps only the command id from the low word of wParam, dropping the notification code in the
    // high word, and returns TRUE so the command counts as handled here.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

}  // namespace

TEST(FileDialogST, PathSplitterGivesDriveFolderNameAndExtension)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    // The extension runs from the last dot of the final name only, so "file.tar.gz" splits into
    // "file.tar" and ".gz", a dot in a folder such as "folder.d/" is ignored, and a name that
    // starts with a dot is all extension; a drive appears only for a leading letter and colon, and
    // both slash kinds end a folder.
    const Case cases[] = {
        {"C:\\Presets\\car.ekds", "C:", "\\Presets\\", "car", ".ekds"},
        {"/home/me/presets/car.ekds", "", "/home/me/presets/", "car", ".ekds"},
        {"D:/mixed\\path/file.tar.gz", "D:", "/mixed\\path/", "file.tar", ".gz"},
        {"name", "", "", "name", ""},
        {"folder/", "", "folder/", "", ""},
        {"folder.d/noext", "", "folder.d/", "noext", ""},
        {".hidden", "", "", "", ".hidden"},
        {"", "", "", "", ""},
        {"E:", "E:", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SplitPathParts p = SplitPath(c.path);
        EXPECT_EQ(p.drive, c.drive);
        EXPECT_EQ(p.dir, c.dir);
        EXPECT_EQ(p.fname, c.fname);
        EXPECT_EQ(p.ext, c.ext);
    }
    // A default name given to the constructor is split the same way, and the explorer style is on
    // although no flags were passed.
    CFileDialogST dlg(TRUE, "ekds", "C:\\Presets\\car.ekds");
    EXPECT_EQ(dlg.GetFileDir(), "C:\\Presets\\");
    EXPECT_EQ(dlg.GetFileDrive(), "C:");
    EXPECT_EQ(dlg.GetFileTitle(), "car");
    EXPECT_EQ(dlg.GetFileExt(), ".ekds");
    EXPECT_EQ(dlg.m_ofn.Flags & OFN_EXPLORER, OFN_EXPLORER);
}

TEST(FileDialogST, MultipleSelectionWalksFolderPlusEachName)
{
    struct Case {
        const char* name;
        DWORD flags;
        std::string field;
        std::vector<std::string> paths;
    };
    using namespace std::string_literals;
    // The fields are std::string literals so their embedded NULs survive. In explorer style the
    // first entry is the folder and each later name is joined to it with a slash, which is not
    // doubled when the folder already ends in one; a field holding a single entry walks as that
    // whole path.
    const Case cases[] = {
        {"explorer, two names", OFN_ALLOWMULTISELECT, "/p/q\0a.ekds\0b.ekds\0\0"s, {"/p/q/a.ekds", "/p/q/b.ekds"}},
        {"explorer, folder ends in a slash", OFN_ALLOWMULTISELECT, "/p/\0a.ekds\0\0"s, {"/p/a.ekds"}},
        {"explorer, one path", OFN_ALLOWMULTISELECT, "/p/q/a.ekds\0\0"s, {"/p/q/a.ekds"}},
        {"single selection", 0, "/p/q/a.ekds\0"s, {"/p/q/a.ekds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileDialogST dlg(TRUE, "ekds", nullptr, c.flags);
        dlg.SetFileField(c.field);
        std::vector<std::string> walked;
        size_t pos = dlg.GetStartPosition();
        // The cap of ten entries ends the loop even if the position never returns to 0, so a
        // broken walk fails the comparison instead of hanging the test.
        while (pos != 0 && walked.size() < 10)
            walked.push_back(dlg.GetNextPathName(pos));
        EXPECT_EQ(walked, c.paths);
    }
    // Without the explorer style the names are separated by blanks.
    CFileDialogST old(TRUE, "ekds", nullptr, OFN_ALLOWMULTISELECT);
    // Clearing the explorer flag switches the separator from NULs to blanks, with the folder still
    // first.
    old.m_ofn.Flags &= ~OFN_EXPLORER;
    old.SetFileField("/p a.ekds b.ekds");
    std::vector<std::string> walked;
    size_t pos = old.GetStartPosition();
    while (pos != 0 && walked.size() < 10)
        walked.push_back(old.GetNextPathName(pos));
    EXPECT_EQ(walked, std::vector<std::string>({"/p/a.ekds", "/p/b.ekds"}));
    // An empty field gives no walk at all.
    CFileDialogST empty;
    EXPECT_EQ(empty.GetStartPosition(), 0u);
}

TEST(CaptionView, EachButtonAsksTheMainWindowForItsWorkMode)
{
    CCommandSink main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 500), nullptr, 0));
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    CWnd* savedMain = app->m_pMainWnd;
    // The page sends its commands to the application's main window, so the sink stands in for it
    // here and the saved window is put back afterwards.
    app->m_pMainWnd = &main;
    CCaptionView page;
    ASSERT_TRUE(page.CreatePage(&main));
    const struct {
        CButton* button;
        UINT command;
    } cases[] = {{&page.m_btnMode1, ID_WORK_MODE1}, {&page.m_btnMode2, ID_WORK_MODE2}};
    for (const auto& c : cases) {
        main.commands.clear();
        // BM_CLICK makes the button report a click to its parent chain just as a real press would.
        c.button->SendMessage(BM_CLICK);
        EXPECT_EQ(main.commands, std::vector<UINT>{c.command});
    }
    app->m_pMainWnd = savedMain;
}

TEST(SplashWnd, ShowsAPictureFileForItsTimeAndAnyPressHidesIt)
{
    // Whatever an earlier test left: no splash up, and the permission set here case by case.
    if (CSplashWnd* left = CSplashWnd::Current())
        left->HideSplashScreen();
    ASSERT_EQ(CSplashWnd::Current(), nullptr);
    const std::string dir = TestEnv::TempDir() + "/splash";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string picture = dir + "/splash.png";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    const std::string notPicture = dir + "/notes.txt";
    std::ofstream(notPicture) << "not a picture";
    // Four paths that are not regular files; each must be refused, and the guard reports whether
    // the show call blocked on it.
    const std::vector<specialfiles::Special> specials = specialfiles::MakeSpecials(dir, "splash");
    ASSERT_EQ(specials.size(), 4u);

    // Refusals: showing turned off, a time of zero, an empty path and a file that is not an image.
    CSplashWnd::EnableSplashScreen(FALSE);
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, picture.c_str()));
    CSplashWnd::EnableSplashScreen(TRUE);
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(0, picture.c_str()));
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, ""));
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, notPicture.c_str()));
    for (const specialfiles::Special& sp : specials) {
        specialfiles::WaitGuard guard(specials[0].path);
        EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, sp.path.c_str())) << sp.kind;
        EXPECT_FALSE(guard.Hung()) << sp.kind;
    }
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    // A full minute of display keeps the splash's own timer out of the way while the key handling
    // is checked.
    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(60000, picture.c_str()));
    CSplashWnd* shown = CSplashWnd::Current();
    ASSERT_NE(shown, nullptr);
    CRect rc;
    shown->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(30, 20));
    // A second show while one is up is refused and leaves the first in place.
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(60000, picture.c_str())) << "one at a time";
    MSG move{};
    move.message = WM_MOUSEMOVE;
    // A mouse move passes through and leaves the splash up; a key press is consumed and hides it
    // at once.
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&move));
    EXPECT_EQ(CSplashWnd::Current(), shown);
    MSG key{};
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    // Its time over, it goes by itself.
    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(1, picture.c_str()));
    EXPECT_TRUE(WaitUntil([] { return CSplashWnd::Current() == nullptr; }));
    // Turned back off so later tests start with no splash allowed.
    CSplashWnd::EnableSplashScreen(FALSE);
}

TEST(WarnDlg, ShowsItsTextAndQuitsInTheLanguage)
{
    const int saved = g_bChinese;
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_bChinese = chinese;
        CWarnDlg dlg;
        dlg.m_strWarnText = "Disk full";
        ASSERT_TRUE(dlg.Create(IDD_WARN));
        EXPECT_EQ(dlg.m_stText.GetWindowText(), "Disk full");
        EXPECT_EQ(dlg.m_btnOK.GetWindowText(), chinese ? "退出" : "Quit");
        // The caption stays the same in both languages.
        EXPECT_EQ(dlg.GetWindowText(), "KRV330 Software");
        dlg.ShowWindow(SW_SHOW);
        dlg.m_btnOK.SendMessage(BM_CLICK);
        EXPECT_FALSE(dlg.IsWindowVisible()) << "OK ends it";
        dlg.DestroyWindow();
    }
    g_bChinese = saved;
}

TEST(LockDataDlg, LogsKeepTheirLastLineInViewAndClearEmptiesBoth)
{
    // The stamped read line below reports a delay in seconds, so the counter frequency is set here
    // when nothing has set it yet.
    if (g_liPerfFreq <= 0) {
        int64_t freq = 0;
        QueryPerformanceFrequency(&freq);
        g_liPerfFreq = freq;
    }
    CLockDataDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LOCK_DATA));
    dlg.ShowLog();
    EXPECT_TRUE(dlg.IsWindowVisible());
    for (int i = 0; i < 40; ++i)
        dlg.AppendWrite("A1 01 " + std::to_string(i), FALSE, TRUE);
    const int lines = dlg.m_editWrite.GetLineCount();
    // Every appended line ends with a line break, so forty lines leave a forty-first empty line
    // after the last break.
    EXPECT_EQ(lines, 41);
    const int first = dlg.m_editWrite.GetFirstVisibleLine();
    EXPECT_GT(first, 20) << "the newest lines are in view";
    dlg.AppendWrite("A1 01 40", FALSE, TRUE);
    // With the view already at the bottom, one more line scrolls it down by exactly one.
    EXPECT_EQ(dlg.m_editWrite.GetFirstVisibleLine(), first + 1);
    // A stamped line on the read side: the time since the new send stamp, then the line end.
    dlg.AppendRead("51 00", TRUE, TRUE);
    const CString read = dlg.m_editRead.GetWindowText();
    // rfind with a start of 0 is a starts-with check on the stamped line.
    EXPECT_EQ(read.rfind("51 00 (延时(秒)=", 0), 0u) << read;
    EXPECT_EQ(read.substr(read.size() - 3), ")\r\n");
    EXPECT_EQ(dlg.m_editRead.GetFirstVisibleLine(), 0) << "two lines fit";
    // The clear button is pressed through WM_COMMAND with BN_CLICKED, as the button itself would
    // send it.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOG_CLEAR, BN_CLICKED), 0);
    EXPECT_EQ(dlg.m_editWrite.GetWindowText(), "");
    EXPECT_EQ(dlg.m_editRead.GetWindowText(), "");
    EXPECT_EQ(dlg.m_editWrite.GetFirstVisibleLine(), 0);
    dlg.DestroyWindow();
}
