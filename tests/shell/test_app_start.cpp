// The application object in this process: the command-line words, the device address from the
// environment, the free link group, and a whole start-up and shut-down of the program's windows
// (main frame, child frame, view) against the emulator behind the fake HID backend.
#include "CChildFrame.h"
#include "CKRV330App.h"
#include "CKRV330Doc.h"
#include "CKRV330View.h"
#include "CMainFrame.h"
#include "CSaveData_Dlg.h"
#include "CSplashWnd.h"
#include "CWndWidget.h"
#include "DeviceEmulator.h"
#include "DisplayChange.h"
#include "EmuHidDevice.h"
#include "EventLoopWait.h"
#include "FakeHidBackend.h"
#include "GdiObjects.h"
#include "MessageBox.h"
#include "ModelUi.h"
#include "Globals.h"
#include "HidBackend.h"
#include "Resources.h"
#include "SettingsStore.h"
#include "ShellGlobals.h"
#include "ShowTimedMessage.h"
#include "Texts.h"
#include "UsbInUseList.h"
#include "WindowStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kDspMcuKey = "Software\\ZQ-ORVANE-GV1.00_GB2312.exe\\DspMcu";
// The first link reads the whole device: generous, for a loaded machine.
constexpr int kLinkWaitMs = 30000;

CRect WindowRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

CRect RegionBox(CWnd& wnd)
{
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    if (wnd.GetWindowRgn(rgn) == RGN_ERROR)
        return CRect();
    CRect box;
    rgn.GetRgnBox(&box);
    return box;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Command line, device address, link groups

namespace {
struct WordCase {
    const char* cmdLine;
    RegistrationWord word;
};
}  // namespace

TEST(AppCommandLine, RegistrationWordOnlyWhenItEndsTheLine)
{
    const WordCase cases[] = {
        {"/RegServer", RegistrationWord::RegServer},
        {"-regserver", RegistrationWord::RegServer},
        {"/REGSERVER", RegistrationWord::RegServer},
        {"/UnregServer", RegistrationWord::UnregServer},
        {"-unregSERVER", RegistrationWord::UnregServer},
        {"file.ekds /x -UnregServer", RegistrationWord::UnregServer},
        {"--RegServer", RegistrationWord::RegServer},  // the second '-' is tried too
        {"path/RegServer", RegistrationWord::RegServer},
        {"/RegServer more", RegistrationWord::None},
        {"/RegServer ", RegistrationWord::None},
        {"/RegServerX", RegistrationWord::None},
        {"/Reg Server", RegistrationWord::None},
        {"RegServer", RegistrationWord::None},
        {"/", RegistrationWord::None},
        {"", RegistrationWord::None},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(int(CKRV330App::FindRegistrationWord(c.cmdLine)), int(c.word)) << '"' << c.cmdLine << '"';
}

namespace {
struct AddressCase {
    const char* text;
    BOOL ok;
    const char* ip;
    int port;
};
}  // namespace

TEST(AppDeviceAddress, HostAndPortOrNothingChanges)
{
    const AddressCase cases[] = {
        {"127.0.0.1:8899", TRUE, "127.0.0.1", 8899},
        {"127.0.0.1:1", TRUE, "127.0.0.1", 1},
        {"127.0.0.1:65535", TRUE, "127.0.0.1", 65535},
        {"127.0.0.2:23", TRUE, "127.0.0.2", 23},
        {"127.0.0.1:0", FALSE, "", 0},
        {"127.0.0.1:65536", FALSE, "", 0},
        {"127.0.0.1:", FALSE, "", 0},
        {"127.0.0.1", FALSE, "", 0},
        {":8899", FALSE, "", 0},
        {"127.0.0.1:88a9", FALSE, "", 0},
        {"127.0.0.1:-5", FALSE, "", 0},
        {"127.0.0.1:123456", FALSE, "", 0},
        {"localhost:8899", FALSE, "", 0},
        {"127.0.0:8899", FALSE, "", 0},
        {"", FALSE, "", 0},
    };
    for (const AddressCase& c : cases) {
        CString ip = "unchanged";
        int port = -7;
        EXPECT_EQ(CKRV330App::ParseDeviceAddress(c.text, ip, port), c.ok) << c.text;
        EXPECT_EQ(ip, c.ok ? CString(c.ip) : CString("unchanged")) << c.text;
        EXPECT_EQ(port, c.ok ? c.port : -7) << c.text;
    }
}

// The environment is set before any thread runs: setenv beside another thread's getenv is a data
// race in the C library. This process gets the address of the program's windows below (nothing
// listens there) before main; a copy started by the test below gets the value under test from it.
namespace {
constexpr char kAddressCopy[] = "ORVANE_ADDRESS_COPY";
const bool g_bAddressSet = std::getenv(kAddressCopy) || setenv("ORVANE_DEVICE_ADDRESS", "127.0.0.1:1", 1) == 0;
}  // namespace

TEST(AppDeviceAddress, EnvironmentSetsTheLinkAddressOnlyWhenValid)
{
    ASSERT_TRUE(g_bAddressSet);
    if (qEnvironmentVariableIsSet(kAddressCopy)) {
        g_strDeviceIp = "127.0.0.9";  // any start value; the parse alone is under test
        g_nDevicePort = 8899;
        CKRV330App::ApplyDeviceAddressFromEnvironment();
        std::printf("address after: %s:%d\n", g_strDeviceIp.c_str(), g_nDevicePort);
        return;
    }

    struct Case {
        const char* value;  // null: not set
        const char* after;
    };
    for (const Case& c : {Case{"127.0.0.1:9123", "127.0.0.1:9123"}, Case{"nonsense", "127.0.0.9:8899"},
                          Case{"", "127.0.0.9:8899"}, Case{nullptr, "127.0.0.9:8899"}}) {
        const char* shown = c.value ? c.value : "(not set)";
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kAddressCopy, "1");
        if (c.value)
            env.insert("ORVANE_DEVICE_ADDRESS", c.value);
        else
            env.remove("ORVANE_DEVICE_ADDRESS");
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=AppDeviceAddress.EnvironmentSetsTheLinkAddressOnlyWhenValid"});
        ASSERT_TRUE(copy.waitForFinished(60000)) << shown;
        const QString said = QString::fromLocal8Bit(copy.readAll());
        EXPECT_EQ(copy.exitCode(), 0) << shown << "\n" << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("address after: %1\n").arg(QLatin1String(c.after))))
            << shown << "\n" << said.toStdString();
    }
}

namespace {
struct GroupCase {
    std::vector<int> used;
    int expected;
};
}  // namespace

TEST(AppLinkGroups, FirstFreeGroupOrZeroWhenAllAreUsed)
{
    const GroupCase cases[] = {
        {{}, 0},
        {{0}, 1},
        {{0, 1, 2}, 3},
        {{0, 1, 3}, 2},
        {{1, 2}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 9},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
    };
    for (const GroupCase& c : cases) {
        std::fill(std::begin(g_bLinkGroupUsed), std::end(g_bLinkGroupUsed), 0);
        for (int g : c.used)
            g_bLinkGroupUsed[g] = 1;
        EXPECT_EQ(CKRV330App::GetFreeLinkGroup(), c.expected) << "groups in use: " << c.used.size();
    }
    std::fill(std::begin(g_bLinkGroupUsed), std::end(g_bLinkGroupUsed), 0);
}

// ---------------------------------------------------------------------------------------------
// Display scaling: the layout is in pixels at 96 DPI whatever the display reports

TEST(AppDisplayScale, LayoutStaysInPixelsAt96DpiOnAScaledDisplay)
{
    // In this process (and in the copies below, started as if on displays of 120, 144 and 192 DPI):
    // no scale between the program's pixels and the screen's.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->devicePixelRatio(), 1.0);
    EXPECT_EQ(screen->logicalDotsPerInch(), 96.0);
    QWidget frame;
    frame.setFixedSize(CMainFrame::FRAME_CX, CMainFrame::FRAME_CY);
    const QImage shot = frame.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1204, 699));
    if (qEnvironmentVariableIsSet("ORVANE_SCALED_COPY"))
        return;

    struct Case {
        const char* scale;
        const char* fontDpi;
    };
    for (const Case& c : {Case{"1.25", "120"}, Case{"1.5", "144"}, Case{"2", "192"}}) {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVANE_SCALED_COPY", "1");
        env.insert("QT_SCALE_FACTOR", c.scale);
        env.insert("QT_SCREEN_SCALE_FACTORS", c.scale);
        env.insert("QT_FONT_DPI", c.fontDpi);
        env.insert("QT_ENABLE_HIGHDPI_SCALING", "1");
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=AppDisplayScale.LayoutStaysInPixelsAt96DpiOnAScaledDisplay"});
        ASSERT_TRUE(copy.waitForFinished(60000)) << c.scale;
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << c.scale;
        EXPECT_EQ(copy.exitCode(), 0) << c.scale << "\n" << copy.readAll().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// The program's windows, started and ended in this process

namespace {

class AppWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STREQ(std::getenv("ORVANE_DEVICE_ADDRESS"), "127.0.0.1:1");  // set before main
        SetTimedMessageHook([this](const CString& text, int nSelector) {
            m_shown.push_back(text);
            m_selectors.push_back(nSelector);
            return m_nAnswer;
        });
        m_hid = std::make_unique<CEmuHidDevice>(m_emu);
        m_backend.AddDevice(*m_hid);
        HidBackend::Set(&m_backend);
        SettingsStore::DeleteKey("Software\\ZQ-ORVANE-GV1.00_GB2312.exe");
    }
    void TearDown() override
    {
        if (m_bStarted)
            theApp.Shutdown();
        HidBackend::Set(nullptr);
        SetTimedMessageHook({});
    }
    // The start-up with a saved language ("Chinese", "English").
    void Start(const char* language, const char* cmdLine = "")
    {
        SettingsStore::SetString(kDspMcuKey, "Language", language);
        theApp.SetCommandLine(cmdLine);
        ASSERT_TRUE(theApp.InitInstance());
        m_bStarted = true;
        m_pFrame = theApp.GetMainFrame();
        ASSERT_NE(m_pFrame, nullptr);
        ASSERT_EQ(theApp.m_pDocTemplate->GetDocumentCount(), 1);
        m_pChild = dynamic_cast<CChildFrame*>(theApp.m_pDocTemplate->GetFrame(0));
        ASSERT_NE(m_pChild, nullptr);
        m_pDoc = dynamic_cast<CKRV330Doc*>(theApp.m_pDocTemplate->GetDocument(0));
        ASSERT_NE(m_pDoc, nullptr);
    }
    // Both sides of the screen shot, visible part only (the region's box).
    void SaveScreen(const char* name)
    {
        const QImage all = m_pFrame->GetWidget()->grab().toImage();
        const CRect box = RegionBox(*m_pFrame);
        const QImage shown = all.copy(box.left, box.top, box.Width(), box.Height());
        QDir().mkpath(QStringLiteral(ORVANE_BINARY_DIR "/screens"));
        EXPECT_TRUE(shown.save(QStringLiteral(ORVANE_BINARY_DIR "/screens/") + name));
    }

    // The main window still shown, the device linked, claimed and polled, nothing told.
    void ExpectStillRunningAndLinked(CKRV330View& view)
    {
        EXPECT_EQ(AfxGetMainWnd(), m_pFrame);
        EXPECT_TRUE(m_pFrame->IsWindowVisible());
        EXPECT_TRUE(view.IsLinked());
        EXPECT_EQ(SettingsStore::ValueNames(g_pszUsbKey).size(), 1u);
        m_emu.ClearRequestLog();
        EXPECT_TRUE(WaitUntil([&] { return !m_emu.GetRequestLog().empty(); }));
        EXPECT_TRUE(m_shown.empty());
    }

    CDeviceEmulator m_emu;
    std::unique_ptr<CEmuHidDevice> m_hid;
    CFakeHidBackend m_backend;
    std::vector<CString> m_shown;
    std::vector<int> m_selectors;
    int m_nAnswer = IDOK;
    bool m_bStarted = false;
    CMainFrame* m_pFrame = nullptr;
    CChildFrame* m_pChild = nullptr;
    CKRV330Doc* m_pDoc = nullptr;
};

}  // namespace

TEST_F(AppWindows, MainFrameIsCaptionlessCentredAndShowsTwoPixelsLessOnEachEdge)
{
    Start("English");
    CMainFrame& frame = *m_pFrame;
    EXPECT_EQ(AfxGetMainWnd(), &frame);
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_EQ(frame.GetStyle() & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_CHILD), 0u);
    EXPECT_EQ(frame.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
    EXPECT_TRUE(frame.GetWidget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame.GetWindowText(), g_strProductName);

    const CRect rc = WindowRect(frame);
    EXPECT_EQ(rc.Width(), 1204);
    EXPECT_EQ(rc.Height(), 699);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(rc.left, area.x() + (area.width() - 1204) / 2);
    EXPECT_EQ(rc.top, area.y() + (area.height() - 699) / 2);
    EXPECT_EQ(RegionBox(frame), CRect(2, 2, 1202, 697));  // 1200 x 695 shown
    EXPECT_EQ(frame.GetWidget()->mask().boundingRect(), QRect(2, 2, 1200, 695));
}

TEST_F(AppWindows, ChildFrameAtTheClientsCornerHoldsTheViewOnTheDocumentsScene)
{
    Start("English");
    CWnd* client = m_pFrame->GetMDIClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(m_pChild->GetParent(), client);
    EXPECT_EQ(m_pChild->GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_SYSMENU), 0u);
    EXPECT_TRUE(m_pChild->GetStyle() & WS_CHILD);
    EXPECT_TRUE(m_pChild->IsWindowVisible());
    CRect clientRc = WindowRect(*client);
    CRect childRc = WindowRect(*m_pChild);
    EXPECT_EQ(childRc.TopLeft(), clientRc.TopLeft());
    // Made at 1254 x 775, then shrunk to the form by the view's initial update.
    EXPECT_EQ(CChildFrame::FRAME_CX, 1254);
    EXPECT_EQ(CChildFrame::FRAME_CY, 775);
    EXPECT_EQ(childRc.Width(), VIEW_FORM_WIDTH);
    EXPECT_EQ(childRc.Height(), VIEW_FORM_HEIGHT);

    CKRV330View* view = m_pChild->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), m_pChild);
    EXPECT_EQ(WindowRect(*view).TopLeft(), childRc.TopLeft());
    EXPECT_EQ(view->GetDocument(), m_pDoc);
    EXPECT_EQ(view->GetSceneData(), &m_pDoc->GetSceneData());
    EXPECT_EQ(g_pMainView, view);
    // The source dialog the view holds never gets a window.
    EXPECT_EQ(view->GetHiLevelSourceDlg().GetSafeHwnd(), nullptr);
}

TEST_F(AppWindows, SplashPermissionComesFromTheCommandLine)
{
    struct Case {
        const char* cmdLine;
        BOOL allowed;
    };
    const Case cases[] = {{"", TRUE},           {"/Embedding", FALSE}, {"-automation", FALSE},
                          {"x.ekds /EMBEDDING", FALSE}, {"/Embedded", TRUE}, {"Embedding", TRUE}};
    const BOOL before = CSplashWnd::IsSplashEnabled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        CSplashWnd::EnableSplashScreen(!c.allowed);
        Start("English", c.cmdLine);
        EXPECT_EQ(CSplashWnd::IsSplashEnabled(), c.allowed);
        EXPECT_EQ(CSplashWnd::Current(), nullptr) << "no splash window is ever shown";
        m_bStarted = false;
        theApp.Shutdown();
    }
    CSplashWnd::EnableSplashScreen(before);  // the permission is the process's, not this test's
}

TEST_F(AppWindows, RestoringSetsTheTitleAgainAndADisplayChangeMovesAndResizes)
{
    Start("English");
    CMainFrame& frame = *m_pFrame;
    frame.SetWindowText("something else");
    frame.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(frame.GetWindowText(), "something else");
    frame.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(frame.GetWindowText(), g_strProductName);

    frame.ShowWindow(SW_HIDE);
    BroadcastDisplayChange();
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_EQ(WindowRect(frame), CRect(0, 0, 1254, 706));
    EXPECT_EQ(RegionBox(frame), CRect(2, 2, 1252, 704));
}

namespace {
// Calls seen for every event of one type a widget gets, while it lives.
class EventSpy : public QObject {
public:
    EventSpy(QWidget* w, QEvent::Type type, std::function<void()> seen) : m_type(type), m_seen(std::move(seen))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// The window system's copy of the window, not a fresh rendering; null when it has none yet.
QImage StoreImage(QWidget* top)
{
    const QImage* store = StoreImageOf(top);
    return store ? *store : QImage();
}
}  // namespace

TEST_F(AppWindows, TheFramesBackgroundIsFilledOnlyWhereTheViewLeavesSomeOfIt)
{
    Start("English");
    QWidget* top = m_pFrame->GetWidget();
    QWidget* view = m_pChild->GetView()->GetWidget();
    // The view covers the whole frame: what the window shows is the view's own drawing.
    EXPECT_TRUE(top->testAttribute(Qt::WA_OpaquePaintEvent));
    // The view reaches beyond the frame; the frame shows its top-left part, inside the region.
    const CRect box = RegionBox(*m_pFrame);
    const QRect shown(box.left, box.top, box.Width(), box.Height());
    const QImage drawn = view->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), shown.size());
    EXPECT_TRUE(WaitUntil([&] {
        const QImage store = StoreImage(top);
        return store.size() == top->size() && store.copy(shown).convertToFormat(QImage::Format_RGB32) == drawn;
    }));

    // Larger than the view after a display change: the strip beside the view is the frame's
    // background again, at every repaint.
    BroadcastDisplayChange();
    EXPECT_FALSE(top->testAttribute(Qt::WA_OpaquePaintEvent));
    const QRgb background = top->palette().color(QPalette::Window).rgb();
    EXPECT_TRUE(WaitUntil([&] {
        const QImage image = StoreImage(top);
        return image.width() == 1254 && image.pixel(1230, 300) == background && image.pixel(1240, 650) == background;
    }));
}

TEST_F(AppWindows, TheWindowIsShownBeforeItsControlsAreMadeAndItsFirstFrameIsWhole)
{
    // When the main window was shown and first painted, and what the start had made by each;
    // once that first paint is done, the window's surface inside the region, and the view's
    // whole drawing then. Taken as the event that painted ends, before any other: the link,
    // however far it has come meanwhile, changes the controls only in events of its own.
    class Watch : public QObject {
    public:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            CMainFrame* frame = theApp.GetMainFrame();
            QWidget* top = frame ? frame->GetWidget() : nullptr;
            if (top && !painted && !delivering && (o == top || o == top->windowHandle()) &&
                (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Expose)) {
                // Delivered here, so that what it painted is looked at before the next event.
                delivering = true;
                QCoreApplication::sendEvent(o, e);
                delivering = false;
                if (painted) {
                    tookInEvent = true;
                    TakeFirstFrame(*frame);
                }
                return true;
            }
            if (!top || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != top)
                return false;
            const bool controls = g_pMainView && g_pMainView->GetDlgItem(int(IDC_EXIT));
            if (e->type() == QEvent::Show && o == top && !shown) {
                shown = true;
                viewAtShow = g_pMainView != nullptr;
                controlsAtShow = controls;
            }
            if (e->type() == QEvent::Paint && !painted) {
                painted = true;
                paintedInStart = !startDone;
                controlsAtPaint = controls;
                if (!delivering)
                    QTimer::singleShot(0, [this, frame] { TakeFirstFrame(*frame); });
            }
            return false;
        }
        void TakeFirstFrame(CMainFrame& frame)
        {
            if (!whole.isNull())
                return;
            const CRect box = RegionBox(frame);
            const QRect inside(box.left, box.top, box.Width(), box.Height());
            first = StoreImage(frame.GetWidget()).copy(inside).convertToFormat(QImage::Format_RGB32);
            QWidget* view = g_pMainView ? g_pMainView->GetWidget() : nullptr;
            if (view)
                whole = view->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
        }
        bool delivering = false, tookInEvent = false;
        bool startDone = false, shown = false, viewAtShow = false, controlsAtShow = false;
        bool painted = false, paintedInStart = false, controlsAtPaint = false;
        QImage first, whole;
    } watch;
    qApp->installEventFilter(&watch);
    Start("English");
    watch.startDone = true;
    // Shown once the view was there, before its controls; nothing painted meanwhile.
    EXPECT_TRUE(watch.shown);
    EXPECT_TRUE(watch.viewAtShow);
    EXPECT_FALSE(watch.controlsAtShow);
    EXPECT_FALSE(watch.painted) << "a frame was painted before the controls were made";
    ASSERT_TRUE(WaitUntil([&] { return !watch.whole.isNull(); }));
    qApp->removeEventFilter(&watch);
    EXPECT_FALSE(watch.paintedInStart);
    EXPECT_TRUE(watch.controlsAtPaint);

    // That first frame is the whole window, its controls drawn, not the skin alone.
    QWidget* view = m_pChild->GetView()->GetWidget();
    QImage skin(view->size(), QImage::Format_RGB32);
    view->render(&skin, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const CRect box = RegionBox(*m_pFrame);
    EXPECT_NE(watch.whole, skin.copy(box.left, box.top, box.Width(), box.Height()));
    EXPECT_EQ(watch.first, watch.whole);
    EXPECT_TRUE(watch.tookInEvent) << "the first frame came in no update or expose event";
}

TEST_F(AppWindows, TheWindowsIconComesOnceItsFirstFrameIsOnTheScreenOrAtOnceWhenMinimised)
{
    // Icon 273 as the resources hold it.
    QByteArray bytes;
    ASSERT_TRUE(LoadResourceData(273, RT_ICON, bytes));
    const QImage resource = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(resource.isNull());
    const auto shownIcon = [this] {
        return m_pFrame->GetWidget()->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };

    Start("English");
    QWidget* top = m_pFrame->GetWidget();
    bool painted = false;
    EventSpy spy(top, QEvent::Paint, [&] { painted = true; });
    EXPECT_EQ(m_pFrame->GetIcon(FALSE), nullptr) << "before the first frame";
    ASSERT_TRUE(WaitUntil([&] { return m_pFrame->GetIcon(FALSE) != nullptr; }));
    EXPECT_TRUE(painted);
    EXPECT_EQ(shownIcon(), resource);
    m_bStarted = false;
    theApp.Shutdown();

    // Shown minimised, the window paints nothing until it is restored: the icon does not wait.
    const int show = theApp.m_nCmdShow;
    theApp.m_nCmdShow = SW_SHOWMINIMIZED;
    Start("English");
    theApp.m_nCmdShow = show;
    EXPECT_NE(m_pFrame->GetIcon(FALSE), nullptr);
    EXPECT_EQ(shownIcon(), resource);
}

TEST_F(AppWindows, ShutDownReleasesTheUsbClaimAndEveryWindow)
{
    Start("English");
    CKRV330View* view = m_pChild->GetView();
    ASSERT_TRUE(WaitUntil([&] { return view->IsLinked() != 0; }, kLinkWaitMs));
    const std::vector<std::string> claimed = SettingsStore::ValueNames(g_pszUsbKey);
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0], m_hid->GetPath());

    m_bStarted = false;
    EXPECT_EQ(theApp.Shutdown(), 0);
    EXPECT_TRUE(SettingsStore::KeyExists(g_pszUsbKey));
    EXPECT_TRUE(SettingsStore::ValueNames(g_pszUsbKey).empty());
    EXPECT_EQ(g_pMainView, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    EXPECT_EQ(theApp.GetDocTemplateCount(), 0);
}

// The exit button's question whose window goes away under it (the program's windows being torn
// down) is no answer: the program neither saves nor closes, and its device stays linked, still
// claimed and still polled.
TEST_F(AppWindows, ExitQuestionWhoseWindowGoesKeepsTheProgramLinked)
{
    Start("English");
    CKRV330View* view = m_pChild->GetView();
    ASSERT_TRUE(WaitUntil([&] { return view->IsLinked() != 0; }, kLinkWaitMs));
    CWnd* exitButton = view->GetDlgItem(int(IDC_EXIT));
    ASSERT_NE(exitButton, nullptr);

    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
        auto* question = w ? dynamic_cast<CSaveData_Dlg*>(w->Owner()) : nullptr;
        if (!question || asked)
            return;
        asked = true;
        question->DestroyWindow();
    });
    poll.start(10);
    exitButton->SendMessage(BM_CLICK);
    ASSERT_TRUE(WaitUntil([&] { return asked && !QApplication::activeModalWidget(); }, kLinkWaitMs));
    poll.stop();

    ExpectStillRunningAndLinked(*view);
}

// Closing the main window from the desktop (its close box, Alt+F4, a task bar: a close event
// on the frame's window) asks the exit question first; Cancel keeps the program open, linked,
// its device claimed and polled, and asks nothing else.
TEST_F(AppWindows, DesktopCloseOfTheMainWindowAsksTheExitQuestionAndCancelKeepsItRunning)
{
    Start("English");
    CKRV330View* view = m_pChild->GetView();
    ASSERT_TRUE(WaitUntil([&] { return view->IsLinked() != 0; }, kLinkWaitMs));

    int asked = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
        auto* question = w ? dynamic_cast<CSaveData_Dlg*>(w->Owner()) : nullptr;
        if (!question)
            return;
        ++asked;
        question->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    poll.start(10);
    // What the window manager's close request becomes in the window system.
    EXPECT_FALSE(m_pFrame->GetWidget()->close());
    poll.stop();

    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(m_pFrame->GetSafeHwnd());
    EXPECT_TRUE(view->GetSafeHwnd());
    EXPECT_FALSE(view->IsExitDone());
    ExpectStillRunningAndLinked(*view);

    // While a transfer holds the view (its close button cannot be pressed either), a close
    // from the desktop neither asks nor closes.
    view->EnableWindow(FALSE);
    poll.start(10);
    EXPECT_FALSE(m_pFrame->GetWidget()->close());
    poll.stop();
    view->EnableWindow(TRUE);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(m_pFrame->GetSafeHwnd());
    EXPECT_FALSE(view->IsExitDone());
}

TEST_F(AppWindows, StartsInTheSavedLanguageAndShowsItsMainWindow)
{
    struct Case {
        const char* language;
        int chinese;
        const char* file;
    };
    for (const Case& c : {Case{"Chinese", 1, "main_cn.png"}, Case{"English", 0, "main_en.png"}}) {
        Start(c.language);
        EXPECT_EQ(g_bChinese, c.chinese) << c.language;
        CKRV330View* view = m_pChild->GetView();
        EXPECT_TRUE(WaitUntil([&] { return view->IsLinked() != 0; }, kLinkWaitMs)) << c.language;
        QCoreApplication::processEvents();
        SaveScreen(c.file);
        m_bStarted = false;
        theApp.Shutdown();
    }
}

TEST_F(AppWindows, EveryMessageBoxGoesToTheProgramsDialogWhileItRuns)
{
    int beforeCalls = 0;
    const MessageBoxHandler outer = SetMessageBoxHandler([&](const CString&, UINT, int) {
        ++beforeCalls;
        return IDCANCEL;
    });
    Start("English");
    m_shown.clear();
    m_selectors.clear();
    m_nAnswer = IDNO;
    EXPECT_EQ(AfxMessageBox("Keep it?", MB_YESNO, -3), IDNO);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "Keep it?");
    EXPECT_EQ(m_selectors[0], -3);
    EXPECT_EQ(beforeCalls, 0);
    // The model's own boxes (a name too long for its field) take the same road.
    ModelUi::Get().MessageBoxOk("Char len error!", -3);
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1], "Char len error!");
    EXPECT_EQ(m_selectors[1], -3);

    m_bStarted = false;
    theApp.Shutdown();
    // The handler from before the start is back once the program has ended.
    EXPECT_EQ(AfxMessageBox("After the end", MB_YESNO, -3), IDCANCEL);
    EXPECT_EQ(beforeCalls, 1);
    EXPECT_EQ(m_shown.size(), 2u);
    SetMessageBoxHandler(outer);
}
