// The advanced setting dialog: its pointer lives exactly as long as its window, the port and
// address rules, the limiter fields in both units, the release reading, the row marks of the
// left/right link, the system bytes with the commands that carry them, the channel list fitted
// to its width and the source box naming the source in use.
#include "RecordingHost.h"

#include "../controls/ControlTestKit.h"

#include "AppMessages.h"
#include "CAdv_Seting.h"
#include "CInPutDlg.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CWindowDC.h"
#include "Globals.h"
#include "LockProbe.h"
#include "MessageBox.h"
#include "SceneImage.h"
#include "SpeakerTypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

class AdvSetingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSharedGdiObjects();
        g_bChinese = 0;
        g_bLRLink = 0;
        savedIp = g_strDeviceIp;
        savedPort = g_nDevicePort;
        g_strDeviceIp = "127.0.0.1";
        g_nDevicePort = 8899;
        scene = std::make_unique<CKTV_Data>();
        ASSERT_TRUE(stage.Make(0, 0, 900, 400));
        Open();
    }
    void Open()
    {
        dlg.reset();
        dlg = std::make_unique<CAdv_Seting>(&stage);
        dlg->m_pScene = scene.get();
        dlg->m_pView = &host;
        ASSERT_TRUE(dlg->Create(IDD_ADV_SETING, &stage));
        Pump();
    }
    void TearDown() override
    {
        dlg.reset();
        scene.reset();
        for (int i = 0; i < LINK_CHANNELS; ++i)
            g_nLinkGroup[i] = i;
        g_bLRLink = 0;
        g_bChinese = 0;
        g_nSourceSelect = savedSource;
        g_strDeviceIp = savedIp;
        g_nDevicePort = savedPort;
    }
    void Command(UINT id, WORD code = 0) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), code), 0); }
    void TypePort(const char* text)
    {
        dlg->m_editPort.SetWindowText(text);
        dlg->m_editPort.SetModify(TRUE);
        Command(IDC_ADV_PORT, EN_CHANGE);
    }
    void ClickRow(int row)
    {
        NMITEMACTIVATE nm{{dlg->m_list.GetSafeHwnd(), IDC_ADV_LIST, NM_CLICK}, row, 0};
        dlg->SendMessage(WM_NOTIFY, IDC_ADV_LIST, LPARAM(&nm));
    }

    CString savedIp;
    int savedPort = 0;
    int savedSource = g_nSourceSelect;
    std::unique_ptr<CKTV_Data> scene;
    RecordingHost host;
    CStage stage;
    std::unique_ptr<CAdv_Seting> dlg;
};

}  // namespace

TEST_F(AdvSetingTest, PointerLivesExactlyAsLongAsTheWindow)
{
    EXPECT_EQ(g_pAdvSetingDlg, dlg.get());
    dlg->DestroyWindow();
    EXPECT_EQ(g_pAdvSetingDlg, nullptr);
    // Late calls on the object itself (a scene or a Wi-Fi result arriving after the close)
    // take nothing over and register nothing again.
    const int port = dlg->GetPort();
    g_nDevicePort = port + 1;
    dlg->RefreshFromDevice();
    dlg->ShowNetAddress();
    dlg->EnableLinkControl(TRUE);
    EXPECT_EQ(dlg->GetPort(), port);
    EXPECT_EQ(g_pAdvSetingDlg, nullptr);
}

TEST_F(AdvSetingTest, Field2731ShowsAndStepsTheByteItEdits)
{
    // Group byte 5 and system byte 3 differ: the field always shows the group byte, whether it
    // was loaded at start or refreshed after a scene, and a step moves only that byte.
    struct Case {
        BYTE group5;
        BYTE sys3;
        const char* shown;  // value - 120 dBu
    };
    const Case cases[] = {{100, 7, "-20dBu"}, {0, 120, "-120dBu"}, {119, 0, "-1dBu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group5));
        g_bySysGroup8[5] = c.group5;
        g_bySysParams[3] = c.sys3;
        g_bySysParams[2] = 1;  // the field is enabled by the input-state flag
        for (bool refresh : {false, true}) {
            SCOPED_TRACE(refresh ? "RefreshFromDevice" : "LoadFromSystem");
            if (refresh)
                dlg->RefreshFromDevice();
            else
                dlg->LoadFromSystem();
            EXPECT_EQ(dlg->m_spinG8_5.GetPos(), c.group5);
            EXPECT_EQ(dlg->m_editG8_5.GetWindowText(), CString(c.shown));
        }
        host.commands.clear();
        dlg->m_spinG8_5.Step(1);
        EXPECT_EQ(g_bySysGroup8[5], c.group5 + 1);
        EXPECT_EQ(g_bySysParams[3], c.sys3);
        EXPECT_EQ(host.commands, (std::vector<int>{8}));
    }
    g_bySysParams[2] = 0;
}

TEST_F(AdvSetingTest, PortIsClampedAndApplyFollowsADifference)
{
    EXPECT_FALSE(dlg->m_btnApply.IsWindowEnabled());
    TypePort("70000");
    EXPECT_EQ(dlg->m_editPort.GetWindowText(), CString("65535"));
    EXPECT_EQ(dlg->GetPort(), 65535);
    EXPECT_TRUE(dlg->m_btnApply.IsWindowEnabled());

    TypePort("");
    Command(IDC_ADV_PORT, EN_KILLFOCUS);
    EXPECT_EQ(dlg->m_editPort.GetWindowText(), CString("1"));
    EXPECT_EQ(dlg->GetPort(), 1);
}

// The port is a number field like the others, by the user's own clicks and keys: a click that
// gives it the focus selects the port, so the digits typed next replace it, Apply lights up and
// applies the port typed. A digit that does not fit is told at once ("Too long."); the entry is
// refused, the port shown again is the one in use, and Apply keeps it.
TEST_F(AdvSetingTest, APortTypedAfterAClickIsTheOneApplied)
{
    ASSERT_TRUE(Activate(stage));
    CNumEdit& port = dlg->m_editPort;
    const auto centre = [](CWnd& w) {
        CRect rc;
        w.GetClientRect(&rc);
        return rc.CenterPoint();
    };
    ASSERT_EQ(port.GetWindowText(), CString("8899"));
    Click(port, centre(port));
    Pump();
    ASSERT_EQ(CWnd::GetFocus(), &port);
    int s = -1, e = -1;
    port.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);
    QTest::keyClicks(port.GetWidget(), "18931");
    EXPECT_EQ(port.GetWindowText(), CString("18931"));
    EXPECT_TRUE(dlg->m_btnApply.IsWindowEnabled());
    Click(dlg->m_btnApply, centre(dlg->m_btnApply));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_nDevicePort == 18931; }, 5000));
    EXPECT_EQ(dlg->GetPort(), 18931);
    EXPECT_FALSE(dlg->m_btnApply.IsWindowEnabled());

    Click(port, centre(port));
    Pump();
    ASSERT_EQ(CWnd::GetFocus(), &port);
    QTest::keyClicks(port.GetWidget(), "123456");
    EXPECT_EQ(port.GetWindowText(), CString("12345"));
    EXPECT_EQ(port.GetBalloonTipText().substr(0, 9), std::string("Too long."));
    Click(dlg->m_btnApply, centre(dlg->m_btnApply));
    // The refused entry keeps the user in the field: the focus comes back once the click is done
    // (the limit only ends a broken run).
    ASSERT_TRUE(QTest::qWaitFor([&] { return CWnd::GetFocus() == &port; }, 30000));
    EXPECT_EQ(g_nDevicePort, 18931);
    EXPECT_EQ(port.GetWindowText(), CString("18931"));
}

// Ports the field cannot keep, each typed after a click and applied by a click on Apply, as a
// user tries them one after another. An entry below 1 turns into 1 as the press on Apply takes
// the focus; with 1 already in use nothing differs any more, and Apply greyed under that press
// would never hear its release: the click is taken instead, and Apply then greys. Afterwards
// nothing holds the pointer, Apply shows its hover face when the pointer is on it again, and a
// click on a row and on Close do what they do.
TEST_F(AdvSetingTest, PortsItCannotKeepAppliedOneAfterAnotherLeaveTheWindowAnswering)
{
    ASSERT_TRUE(Activate(stage));
    CNumEdit& port = dlg->m_editPort;
    CBitButton& apply = dlg->m_btnApply;
    const auto centre = [](CWnd& w) {
        CRect rc;
        w.GetClientRect(&rc);
        return rc.CenterPoint();
    };
    const struct {
        const char* typed;  // after the port's text was selected and deleted
        int stored;
    } entries[] = {{"70000", 65535}, {"0", 1}, {"abc", 1}, {"", 1}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.typed);
        Click(port, centre(port));
        Pump();
        ASSERT_EQ(CWnd::GetFocus(), &port);
        QTest::keyClick(port.GetWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(port.GetWidget(), Qt::Key_Backspace);
        QTest::keyClicks(port.GetWidget(), e.typed);
        ASSERT_TRUE(apply.IsWindowEnabled());
        MoveTo(apply, centre(apply));
        Click(apply, centre(apply));
        Pump();
        EXPECT_EQ(g_nDevicePort, e.stored);
        EXPECT_EQ(port.GetWindowText(), CString(std::to_string(e.stored)));
        EXPECT_FALSE(apply.IsWindowEnabled());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    // A port to apply lights Apply again; under the pointer it shows its hover face, not the
    // pressed one a press it never finished would have left.
    Click(port, centre(port));
    Pump();
    QTest::keyClicks(port.GetWidget(), "42");
    ASSERT_TRUE(apply.IsWindowEnabled());
    MoveTo(apply, centre(apply));
    ASSERT_TRUE(apply.GetHover());
    EXPECT_EQ(apply.ChooseFace(0).bitmap, 7201u);

    CRect row;
    ASSERT_TRUE(dlg->m_list.GetItemRect(3, &row, LVIR_BOUNDS));
    Click(dlg->m_list, row.CenterPoint());
    Pump();
    EXPECT_EQ(dlg->GetCurRow(), 3);
    Click(dlg->m_btnClose, centre(dlg->m_btnClose));
    Pump();
    EXPECT_FALSE(dlg->IsWindowVisible());
}

// The network watchdog reads the address and port on its own thread under the lock: Apply must
// change them only while it holds it.
TEST_F(AdvSetingTest, ApplyChangesTheAddressUnderTheLock)
{
    g_strDeviceIp = "127.0.0.1";
    g_nDevicePort = 8899;
    dlg->m_ipAddress.SetAddress("127.0.0.2");
    TypePort("18931");
    {
        LockProbe probe(g_csComm, &g_nDevicePort, sizeof g_nDevicePort);
        Command(IDC_ADV_APPLY);
        probe.Returned();
        EXPECT_TRUE(probe.Waited());
        EXPECT_FALSE(probe.WroteWhileHeld());
    }
    EXPECT_EQ(g_strDeviceIp, CString("127.0.0.2"));
    EXPECT_EQ(g_nDevicePort, 18931);
}

TEST_F(AdvSetingTest, ApplyStoresAValidAddressAndRefusesAnythingElse)
{
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored;
    };
    const Case cases[] = {
        {"127.0.0.2", true, "127.0.0.2"},
        {"127.000.0.9", true, "127.0.0.9"},
        {"127.0.0", false, nullptr},
        {"127.0.0.256", false, nullptr},
        {"a.b.c.d", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g_strDeviceIp = "127.0.0.1";
        g_nDevicePort = 8899;
        int boxes = 0;
        MessageBoxHandler previous = SetMessageBoxHandler([&](const CString&, UINT, int) {
            ++boxes;
            return IDOK;
        });
        dlg->m_ipAddress.SetAddress(c.typed);
        TypePort("18931");
        Command(IDC_ADV_APPLY);
        if (c.accepted) {
            EXPECT_EQ(g_strDeviceIp, CString(c.stored));
            EXPECT_EQ(g_nDevicePort, 18931);
            EXPECT_EQ(boxes, 0);
        } else {
            EXPECT_EQ(g_strDeviceIp, CString("127.0.0.1"));
            EXPECT_EQ(g_nDevicePort, 8899);
            EXPECT_EQ(boxes, 1);
        }
        SetMessageBoxHandler(previous);
    }
}

TEST_F(AdvSetingTest, ThresholdShowsInBothUnitsAndStoresFromEither)
{
    struct Case {
        int code;
        const char* dbu;
        const char* vpp;
    };
    for (const Case& c : {Case{0, "-30.0dBu", "0.070Vpp"}, Case{420, "OFF", "OFF"}}) {
        SCOPED_TRACE(c.code);
        g_pOutChannel[0]->SetLimitThreshold(short(c.code));
        dlg->SelectRow(1);
        dlg->SelectRow(0);
        EXPECT_EQ(dlg->m_editThreshold.GetWindowText(), CString(c.dbu));
        EXPECT_EQ(dlg->m_editVpp.GetWindowText(), CString(c.vpp));
    }
    dlg->m_spinVpp.SetPos(300);
    Command(IDC_ADV_VPP_SPIN);
    EXPECT_EQ(g_pOutChannel[0]->GetLimitThreshold(), 300);
    EXPECT_EQ(dlg->m_spinThreshold.GetPos(), 300);
}

// Every value a field can hold is shown whole in the field's own font, between the margins its
// text keeps from the edges: the thresholds read "-30.0dBu" and "1.237Vpp" at their widest, which
// ran past the right edge of their 52-pixel fields.
TEST_F(AdvSetingTest, EveryFieldShowsEachOfItsValuesWholeInItsOwnFont)
{
    const struct {
        const char* what;
        CNumEdit& edit;
        CNumSpin& spin;
    } fields[] = {
        {"2731", dlg->m_editG8_5, dlg->m_spinG8_5},          {"2791", dlg->m_editG8_6, dlg->m_spinG8_6},
        {"2792", dlg->m_editG8_7, dlg->m_spinG8_7},          {"2734", dlg->m_editSys0, dlg->m_spinSys0},
        {"2765", dlg->m_editSys1, dlg->m_spinSys1},          {"attack", dlg->m_editAttack, dlg->m_spinAttack},
        {"release", dlg->m_editRelease, dlg->m_spinRelease}, {"threshold", dlg->m_editThreshold, dlg->m_spinThreshold},
        {"volts", dlg->m_editVpp, dlg->m_spinVpp},
    };
    constexpr int kEdgeRoom = 4;  // the edit's text margin on both sides
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        CRect client;
        f.edit.GetClientRect(&client);
        ASSERT_NE(f.edit.GetFont(), nullptr);
        dc.SelectObject(f.edit.GetFont());
        int lo = 0, hi = 0;
        f.spin.GetRange32(lo, hi);
        ASSERT_LT(lo, hi);
        int widest = 0;
        CString widestText;
        for (int v = lo; v <= hi; ++v) {
            f.spin.SetPos(v);
            const CString text = f.edit.GetWindowText();
            const int width = dc.GetTextExtent(text).cx;
            if (width > widest)
                widest = width, widestText = text;
        }
        EXPECT_LE(widest + kEdgeRoom, client.Width()) << widestText;
    }
}

TEST_F(AdvSetingTest, ReleaseIsShownAsCodePlusFiftyMilliseconds)
{
    g_pOutChannel[2]->SetLimitRelease(100);
    ClickRow(2);
    EXPECT_EQ(dlg->GetCurRow(), 2);
    EXPECT_EQ(dlg->m_editRelease.GetWindowText(), CString("150ms"));
    dlg->m_spinRelease.SetPos(100);
    Command(IDC_ADV_RELEASE_EDIT);
    EXPECT_EQ(g_pOutChannel[2]->GetLimitRelease(), 50);
}

TEST_F(AdvSetingTest, LinkMarksShowOnlyWhileTheLeftRightLinkIsOn)
{
    g_nLinkGroup[3] = 2;  // outputs 3 and 4 linked
    ClickRow(2);
    EXPECT_EQ(dlg->m_list.GetItemText(2, 2), CString("Edit"));
    EXPECT_EQ(dlg->m_list.GetItemText(3, 3), CString(""));
    g_bLRLink = 1;
    ClickRow(0);
    ClickRow(2);
    EXPECT_EQ(dlg->m_list.GetItemText(3, 2), CString("Edit"));
    EXPECT_EQ(dlg->m_list.GetItemText(3, 3), CString("Link"));
    ClickRow(5);
    EXPECT_EQ(dlg->m_list.GetItemText(3, 3), CString(""));
    EXPECT_EQ(dlg->m_list.GetItemText(2, 2), CString(""));
}

TEST_F(AdvSetingTest, SystemBytesAreStoredAndTheirCommandsAskedFor)
{
    host.commands.clear();
    dlg->m_spinG8_6.SetPos(90);
    Command(IDC_ADV_G8_6_EDIT);
    EXPECT_EQ(g_bySysGroup8[6], 90);
    EXPECT_EQ(host.commands, (std::vector<int>{8}));

    dlg->m_spinSys1.SetPos(70);
    Command(IDC_ADV_SYS1_SPIN);
    EXPECT_EQ(g_bySysParams[1], 70);
    EXPECT_EQ(g_bySysParams[5], 70);
    EXPECT_EQ(host.nSys5Pending, 1);
    Command(IDC_ADV_SYS1_SPIN);  // unchanged: nothing more
    EXPECT_EQ(host.nSys5Pending, 1);

    Command(IDC_ADV_WIFI_DEFAULT);
    EXPECT_EQ(host.commands.back(), 65);
}

// The channel list shows its eight rows and four columns side by side across its width in either
// language: no scrolling sideways (a horizontal scroll bar hid CH8), and every heading and every
// text a column can hold (any speaker type's name, "Edit", "Link") as wide as it is in the list's
// font.
TEST_F(AdvSetingTest, ChannelListShowsEveryRowAndColumnWhole)
{
    for (int cn : {0, 1}) {
        SCOPED_TRACE(cn ? "Chinese" : "English");
        g_bChinese = cn;
        g_bLRLink = 1;
        Open();
        CListCtrlCl& list = dlg->m_list;
        CRect client;
        list.GetClientRect(&client);
        // The eight rows fill the list under its header, no ninth row begun below them.
        EXPECT_EQ(list.GetCountPerPage(), ADV_ROWS);
        CRect header;
        list.GetHeaderCtrl()->GetClientRect(&header);
        EXPECT_EQ(client.Height() - header.Height(), ADV_ROWS * 18);
        int total = 0;
        for (int c = 0; c < ADV_COLUMNS; ++c)
            total += list.GetColumnWidth(c);
        EXPECT_EQ(total, client.Width());  // side by side, no strip left over
        list.Scroll(CSize(100, 0));
        EXPECT_EQ(list.GetScrollX(), 0);

        CClientDC dc(&list);
        CFont* old = dc.SelectObject(list.GetListFont());
        const auto fits = [&](int c, const CString& text) {
            EXPECT_LT(int(dc.GetTextExtent(text).cx), list.GetColumnWidth(c)) << "column " << c << ": " << text;
        };
        for (int c = 0; c < ADV_COLUMNS; ++c)
            fits(c, list.m_wndHeader.m_HChar[size_t(c)]);
        for (int r = 0; r < ADV_ROWS; ++r)
            fits(0, list.GetItemText(r, 0));
        for (int t = 0; t < SPEAKER_TYPE_COUNT; ++t)
            fits(1, GetSpeakerTypeName(t, cn));
        fits(2, cn ? "编辑" : "Edit");
        fits(3, cn ? "联调" : "Link");
        dc.SelectObject(old);
    }
}

// The box beside the close button names the source in use, in the source menu's words, and
// follows a choice from the menu (it was an empty white box).
TEST_F(AdvSetingTest, SourceBoxNamesTheSourceInUse)
{
    const char* const names[2][SOURCE_ENTRIES] = {
        {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"},
        {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"},
    };
    for (int cn : {0, 1}) {
        g_bChinese = cn;
        g_nSourceSelect = 2;
        Open();
        for (int k : {2, 0, 6, 1}) {
            SCOPED_TRACE(names[cn][k]);
            if (k != g_nSourceSelect)
                Command(ID_SOURCE_FIRST + UINT(k));  // chosen from the source menu
            ASSERT_EQ(g_nSourceSelect, k);
            ASSERT_EQ(dlg->m_cmbSource.GetCurSel(), k);
            CString shown;
            dlg->m_cmbSource.GetLBText(k, shown);
            EXPECT_EQ(shown, CString(names[cn][k]));
        }
    }
    // And it is drawn: dark letters in the white field left of the arrow.
    Pump();
    const QImage img = GrabOf(dlg->m_cmbSource).convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() - 20; ++x)
            ink += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 10);
}

// Tab walks every control of the window in screen order, round, skipping what is greyed;
// Shift+Tab walks back. The channel list reached so takes Up and Down as row clicks.
TEST_F(AdvSetingTest, TabWalksEveryControlInScreenOrder)
{
    ASSERT_TRUE(Activate(stage));
    dlg->ShowWindow(SW_SHOW);
    g_bySysParams[2] = 1;  // field 2731 enabled
    dlg->RefreshFromDevice();
    dlg->EnableLinkControl(TRUE);  // Wi-Fi Reset enabled
    Pump();
    // Apply stays greyed until the address or the port differ: Tab passes it by.
    ASSERT_FALSE(dlg->GetDlgItem(IDC_ADV_APPLY)->IsWindowEnabled());
    const std::vector<UINT> walk = {IDC_ADV_SOURCE,     IDC_ADV_G8_5_EDIT,   IDC_ADV_G8_6_EDIT,
                                    IDC_ADV_G8_7_EDIT,  IDC_ADV_SYS0_EDIT,   IDC_ADV_SYS1_EDIT,
                                    IDC_ADV_ADDRESS,    IDC_ADV_PORT,        IDC_ADV_WIFI_DEFAULT,
                                    IDC_ADV_LIST,       IDC_ADV_ATTACK_EDIT, IDC_ADV_RELEASE_EDIT,
                                    IDC_ADV_THRESH_EDIT, IDC_ADV_VPP_EDIT,   IDCANCEL,
                                    IDC_ADV_EQ_LINES,   IDC_ADV_COMBO,       IDC_ADV_SOURCE};
    // The control (or the window inside it) that has the focus, by id.
    const auto focused = [&]() -> UINT {
        for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
            if (w->GetParent() == dlg.get())
                return UINT(w->GetDlgCtrlID());
        return 0;
    };
    dlg->SetFocus();  // where Esc leaves it: Tab starts at the first control
    for (UINT want : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Pump();
        EXPECT_EQ(focused(), want);
    }
    for (size_t i = walk.size() - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        Pump();
        EXPECT_EQ(focused(), walk[i - 1]);
    }

    // In the list: Down and Up move the current row, as clicks on the rows do.
    dlg->m_list.SetFocus();
    ASSERT_EQ(dlg->GetCurRow(), 0);
    QTest::keyClick(dlg->m_list.GetWidget(), Qt::Key_Down);
    QTest::keyClick(dlg->m_list.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(dlg->GetCurRow(), 2);
    QTest::keyClick(dlg->m_list.GetWidget(), Qt::Key_Up);
    EXPECT_EQ(dlg->GetCurRow(), 1);
    EXPECT_EQ(dlg->m_spinAttack.GetPos(), scene->GetOutData(1)->GetLimitAttack());
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_list);
    g_bySysParams[2] = 0;
}

TEST_F(AdvSetingTest, ScreensInBothLanguages)
{
    QDir().mkpath(ORVANE_BINARY_DIR "/screens");
    g_pOutChannel[0]->SetLimitThreshold(300);
    dlg->SelectRow(0);
    Pump();
    GrabOf(*dlg).save(ORVANE_BINARY_DIR "/screens/adv_seting_en.png");
    dlg.reset();
    g_bChinese = 1;
    dlg = std::make_unique<CAdv_Seting>(&stage);
    dlg->m_pScene = scene.get();
    dlg->m_pView = &host;
    ASSERT_TRUE(dlg->Create(IDD_ADV_SETING, &stage));
    Pump();
    const QImage img = GrabOf(*dlg);
    EXPECT_GT(img.width(), 800);
    img.save(ORVANE_BINARY_DIR "/screens/adv_seting_cn.png");
    g_bChinese = 0;
}
