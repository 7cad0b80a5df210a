// The three windows the settings menu offers beside the input page and the system dialog, on
// the running view against the emulator: the level and delay page in a window of its own, the
// advanced setting dialog with the device's address, and the parameter table. Each opens over
// the view on the live scene; what it edits reaches the device; what the view learns while it
// is open reaches it; and it leaves nothing registered behind.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CAdv_Seting.h"
#include "CDataViewDlg.h"
#include "CFileDialog.h"
#include "CKTV_OutData.h"
#include "CLevelDelayWnd.h"
#include "CSLamp.h"
#include "CWndWidget.h"
#include "Globals.h"
#include "PrintDialog.h"
#include "SceneImage.h"
#include "ShellGlobals.h"
#include "SpeakerTable.h"
#include "Sync.h"
#include "TestEnv.h"
#include "WorkbookReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The shown top-level window of class W, or null.
template <class W>
W* ShownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ww = dynamic_cast<CWndWidget*>(w); ww && w->isVisible())
            if (auto* owner = dynamic_cast<W*>(ww->Owner()))
                return owner;
    return nullptr;
}

// Runs open (one of the view's modal openers); once a window of class W shows, act runs on it
// inside the modal loop and the window is closed as its close box does. True when act ran.
template <class W>
bool RunModal(const std::function<void()>& open, const std::function<void(W&)>& act)
{
    bool ran = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        W* w = ShownWindow<W>();
        if (!w)
            return;
        watcher.stop();
        ran = true;
        act(*w);
        w->SendMessage(WM_CLOSE);
    });
    watcher.start();
    open();
    watcher.stop();
    return ran;
}

void CommandTo(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }

// Bytes of output ch's record in a scene image.
const BYTE* OutputRecord(const std::vector<BYTE>& image, int ch, int record)
{
    return image.data() + BlockOffset(BLOCK_OUTPUT, ch) + record * RECORD_SIZE;
}

int Word(const BYTE* p) { return p[0] | (p[1] << 8); }

}  // namespace

// Each entry, in both languages, opens its window modally over the view on the live scene and
// the view's entry points; once the window is closed nothing points at it any more.
TEST(SettingsWindows, MenuEntriesOpenTheirWindowsOnTheLiveSceneInBothLanguages)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    CKRV330View* view = rig.view.get();
    struct Case {
        int chinese;
        int entry;          // position in the popup
        const char* text;   // its text
        const char* title;  // the window it opens
        std::function<bool()> bound;
    };
    const auto levelBound = [&] {
        CLevelDelayWnd* wnd = CLevelDelayWnd::GetOpen();
        return wnd && wnd->GetPage().m_pScene == rig.scene.get() && wnd->GetPage().m_pView == view &&
               g_pLevelPage == &wnd->GetPage();
    };
    const auto addressBound = [&] {
        return g_pAdvSetingDlg && g_pAdvSetingDlg->m_pView == view && g_pAdvSetingDlg->m_pScene == rig.scene.get() &&
               g_pAdvSetingDlg->GetPort() == g_nDevicePort;
    };
    const auto tableBound = [&] {
        CDataViewDlg* dlg = ShownWindow<CDataViewDlg>();
        return dlg && dlg->m_pData == rig.scene.get() && dlg->m_listData.GetItemCount() == CDataViewDlg::kRows &&
               dlg->m_listData.GetItemText(CDataViewDlg::kGainRow, CDataViewDlg::kFirstOutputColumn + 3) ==
                   rig.scene->GetOutData(3)->GetGainText();
    };
    const Case cases[] = {
        {0, 5, "Level and Delay", "Level and Delay", levelBound},
        {0, 6, "Device Address", "Advanced Setting", addressBound},
        {0, 7, "Parameter Report", "Report", tableBound},
        {1, 5, "电平与延时", "电平与延时", levelBound},
        {1, 6, "设备地址", "高级", addressBound},
        {1, 7, "参数值显示", "参数值显示", tableBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_bChinese = c.chinese;
        view->SwitchLanguage(FALSE);
        std::string chosen;
        bool seen = false, bound = false, modal = false;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || !shown->isVisible())
                return;
            seen = shown->windowTitle() == QString::fromUtf8(c.title);
            modal = shown->windowModality() == Qt::ApplicationModal;
            bound = c.bound();
            shown->close();
        });
        ChooseSettingsEntry(*view, c.entry, [&](const std::string& text) {
            chosen = text;
            watcher.start();
        });
        ASSERT_TRUE(PumpUntil([&] { return chosen.size() && !QApplication::activeModalWidget(); }));
        PumpFor(100);
        watcher.stop();
        EXPECT_EQ(chosen, c.text);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(modal);
        EXPECT_TRUE(bound);
        EXPECT_EQ(CLevelDelayWnd::GetOpen(), nullptr);
        EXPECT_EQ(g_pLevelPage, nullptr);
        EXPECT_EQ(g_pAdvSetingDlg, nullptr);
        // The view's calls after the window went find nothing to call.
        view->SendMessage(WM_SCENE_RECEIVED, 0, 0);
        view->SwitchLanguage(FALSE);
    }
    g_bChinese = 0;
    view->SwitchLanguage(FALSE);
}

// Output 3's level, a position delay and a polarity set on the level page reach the device as
// that output's level record; an on/off click takes the output's link partner with it; after
// the window closes the output page shows the same values, in the unit the page chose.
TEST(SettingsWindows, LevelPageEditsReachTheDeviceAndTheOutputPageShowsThemAfter)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    g_nDelayUnit = 1;
    {
        CSingleLock lock(g_csComm);  // the change scanner reads the groups on the comm worker
        g_nLinkGroup[5] = g_nLinkGroup[4];  // outputs 5 and 6 linked
    }
    const int onBefore = rig.scene->GetOutData(4)->GetOn();
    rig.emu.ClearRequestLog();

    int field = -1;
    ASSERT_TRUE(RunModal<CLevelDelayWnd>([&] { rig.view->OnOpenLevelDelay(); }, [&](CLevelDelayWnd& wnd) {
        CLevel_Delay_Dlg& page = wnd.GetPage();
        page.m_spinGain[2].SetPos(500);  // -10.0 dB
        CommandTo(page, IDC_LD_GAIN_EDIT + 2);
        CommandTo(page, IDC_LD_POLARITY + 2);
        field = page.GetPosition(2).nField;
        ASSERT_GE(field, 0);
        page.m_spinPos[field].SetPos(96);  // 2 ms
        CommandTo(page, IDC_LD_POS_EDIT + UINT(field));
        CommandTo(page, IDC_LD_ON + 4);
        EXPECT_EQ(page.m_btnOn[5].GetCheck(), !onBefore);
        CommandTo(page, IDC_LD_UNIT_CM);
        ASSERT_TRUE(rig.WaitSettled());
    }));

    const std::vector<BYTE> live = rig.emu.GetScene(0);
    const BYTE* level = OutputRecord(live, 2, OUT_REC_LEVEL);
    EXPECT_EQ(level[0], 1);  // a gain set switches the output on
    EXPECT_EQ(level[1], 1);  // inverted
    EXPECT_EQ(Word(level + 2), 500);
    EXPECT_EQ(Word(level + 4), 96);
    for (int ch : {4, 5})
        EXPECT_EQ(OutputRecord(live, ch, OUT_REC_LEVEL)[0], !onBefore) << "output " << ch + 1;
    // The level records went out through the change scanner, one frame each.
    int levelFrames = 0;
    for (const Frame& f : rig.RequestsWithoutPolls())
        levelFrames += f.size() == 24 && f[4] == 0xA1 && f[7] == 4 && f[9] == OUT_REC_LEVEL;
    EXPECT_GE(levelFrames, 3);

    COutputDlg& out = rig.view->GetOutputPage();
    EXPECT_EQ(out.m_strip[2].m_editGain.GetWindowText(), "-10.0dB");
    EXPECT_EQ(out.m_strip[2].GetPolarity(), 1);
    EXPECT_EQ(out.m_strip[4].m_btnOn.GetCheck(), !onBefore);
    EXPECT_EQ(out.m_strip[5].m_btnOn.GetCheck(), !onBefore);
    EXPECT_EQ(g_nDelayUnit, 2);
    EXPECT_EQ(out.m_btnDelayUnit.GetCurSel(), 1);
    // 2 ms at the fields' temperature (25 °C), in centimetres as the level page showed it.
    const int p = COutputDlg::SpeakerTypeToPosition(SpeakerTypeOf(g_bySpeakerType, 2));
    ASSERT_GE(p, 0);
    ASSERT_LT(p, SPEAKER_POSITIONS);
    EXPECT_EQ(out.m_editPosDelay[p].GetWindowText(), "69");
    g_nDelayUnit = 1;
    CSingleLock lock(g_csComm);
    g_nLinkGroup[5] = 5;
}

// Enter and Esc belong to the page's fields: neither closes the window, its close box does.
TEST(SettingsWindows, EnterAndEscLeaveTheLevelWindowOpen)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        bool pressed = false, stillOpen = false, looked = false;
        QTimer::singleShot(300, [&] {
            if (CLevelDelayWnd* wnd = CLevelDelayWnd::GetOpen()) {
                CNumEdit& field = wnd->GetPage().m_editGain[2];
                field.SetFocus();
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(field.GetWidget(), &press);
                pressed = true;
            }
        });
        QTimer::singleShot(900, [&] {
            CLevelDelayWnd* wnd = CLevelDelayWnd::GetOpen();
            stillOpen = wnd != nullptr;
            if (wnd)
                wnd->SendMessage(WM_CLOSE);
            looked = true;
        });
        rig.view->OnOpenLevelDelay();
        // A window closed by the key leaves the second timer still to run.
        ASSERT_TRUE(PumpUntil([&] { return looked; }));
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(CLevelDelayWnd::GetOpen(), nullptr);
    }
}

// While the window is open it follows the view: a recalled scene and a language switch show on
// the page at once. Its output lamps stay dark all along: nothing reads the device's levels and
// the view runs no level timer, so the levels are never set (a lamp that was never cleared would
// show all its segments lit).
TEST(SettingsWindows, OpenLevelPageFollowsARecallAndTheLanguageWithItsLampsDark)
{
    constexpr int kNeverSet = -1;  // no level the view could set
    std::fill(std::begin(g_nMeterLevel), std::end(g_nMeterLevel), kNeverSet);
    LinkRig rig(LinkRig::Door::Usb);
    // Stored scene 2: output 3 at -20 dB, inverted.
    std::vector<BYTE> stored = rig.emu.GetScene(0);
    BYTE* level = stored.data() + BlockOffset(BLOCK_OUTPUT, 2) + OUT_REC_LEVEL * RECORD_SIZE;
    level[0] = 1;
    level[1] = 1;
    level[2] = 400 & 0xFF;
    level[3] = 400 >> 8;
    ASSERT_TRUE(rig.emu.SetScene(2, stored));
    g_bChinese = 0;
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    ASSERT_NE(rig.scene->GetOutData(2)->GetGain(), 400);

    ASSERT_TRUE(RunModal<CLevelDelayWnd>([&] { rig.view->OnOpenLevelDelay(); }, [&](CLevelDelayWnd& wnd) {
        CLevel_Delay_Dlg& page = wnd.GetPage();
        EXPECT_EQ(page.m_spinGain[2].GetPos(), rig.scene->GetOutData(2)->GetGain());
        rig.view->RecallScene(2);
        EXPECT_TRUE(PumpUntil([&] { return page.m_spinGain[2].GetPos() == 400; }));
        EXPECT_EQ(page.m_editGain[2].GetWindowText(), "-20.0dB");
        EXPECT_TRUE(page.m_btnPolarity[2].GetCheck());

        // Output 1 muted: its field reads OFF, in the language switched to.
        rig.scene->GetOutData(0)->SetGain(0);
        rig.view->SwitchLanguage(TRUE);
        EXPECT_EQ(wnd.GetWindowText(), "电平与延时");
        EXPECT_EQ(page.m_editGain[0].GetWindowText(), "关闭");
        rig.view->SwitchLanguage(TRUE);
        EXPECT_EQ(wnd.GetWindowText(), "Level and Delay");
        EXPECT_EQ(page.m_editGain[0].GetWindowText(), "OFF");

        // Linked with the window open for a while: long enough for any meter refresh to come.
        PumpFor(1500);
        for (int s = 0; s < LD_STRIPS; ++s)
            for (int k = 0; k < CSLamp::kSegments; ++k)
                EXPECT_FALSE(page.m_lamp[s].IsLit(k)) << "strip " << s << " segment " << k;
        EXPECT_TRUE(rig.view->IsLinked());
    }));
    for (int level : g_nMeterLevel)
        EXPECT_EQ(level, kNeverSet);
    std::fill(std::begin(g_nMeterLevel), std::end(g_nMeterLevel), 0);
    g_bChinese = 0;
    rig.view->SwitchLanguage(FALSE);
}

// The address and port applied in the advanced setting dialog opened from the view are the ones
// the next network connect uses: Disconnect and Connect link to a second emulator. The
// dialog's limiter fields reach the device as the output's limiter record.
TEST(SettingsWindows, AddressAppliedInTheDialogIsWhereTheNextConnectGoes)
{
    LinkRig rig(LinkRig::Door::Tcp);
    CDeviceEmulator second;
    CEmuTcpServer secondServer(second);
    ASSERT_TRUE(secondServer.Start(0));
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_TRUE(rig.WaitSettled());
    rig.emu.ClearRequestLog();

    ASSERT_TRUE(RunModal<CAdv_Seting>([&] { rig.view->OnOpenDeviceAddress(); }, [&](CAdv_Seting& dlg) {
        // Output 2's limiter: threshold, attack and release as typed.
        dlg.SelectRow(1);
        dlg.m_spinThreshold.SetPos(200);
        CommandTo(dlg, IDC_ADV_THRESH_EDIT);
        dlg.m_spinAttack.SetPos(20);
        CommandTo(dlg, IDC_ADV_ATTACK_EDIT);
        ASSERT_TRUE(rig.WaitSettled());

        dlg.m_ipAddress.SetAddress("127.0.0.1");
        dlg.m_editPort.SetWindowText(std::to_string(secondServer.GetPort()));
        dlg.m_editPort.SetModify(TRUE);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ADV_PORT), EN_CHANGE), 0);
        CommandTo(dlg, IDC_ADV_APPLY);
    }));
    EXPECT_EQ(g_nDevicePort, secondServer.GetPort());
    const std::vector<BYTE> live = rig.emu.GetScene(0);  // a copy: the record points into it
    const BYTE* limit = OutputRecord(live, 1, OUT_REC_LIMIT);
    EXPECT_EQ(Word(limit), 200);
    EXPECT_EQ(Word(limit + 2), 20);
    EXPECT_EQ(Word(limit + 4), rig.scene->GetOutData(1)->GetLimitRelease());

    CWnd* connect = rig.view->GetDlgItem(IDC_CONNECT);
    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), LPARAM(connect->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }));
    const size_t firstLog = rig.emu.GetRequestCount();
    if (!rig.view->IsLinked())
        rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), LPARAM(connect->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntil([&] { return rig.view->IsLinked() && g_bOnline; }));
    // The handshake went to the second emulator, nothing more to the first.
    const std::vector<Frame> log = second.GetRequestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), DeviceFrame("A2 01 00 09 CC 00 00 00 08 00 00*8"));
    EXPECT_EQ(rig.emu.GetRequestCount(), firstLog);
    EXPECT_EQ(rig.reach.foreignAddresses.load(), 0);
    rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), LPARAM(connect->GetSafeHwnd()));
    PumpUntil([&] { return !rig.view->IsLinked(); });
    secondServer.Stop();
}

// The table opened from the view shows the live scene as the output page left it; Export writes
// a workbook whose cells are the table's, and Print writes a PDF of it.
TEST(SettingsWindows, ParameterTableShowsTheLiveSceneAndExportsAndPrintsIt)
{
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    // Output 3, band 2 raised on the output page.
    COutputDlg& out = rig.view->GetOutputPage();
    out.SendMessage(WM_STRIP_SELECT, 2, 0);
    out.m_spinBandGain[1].SetPos(260);
    CommandTo(out, IDC_BAND_GAIN_EDIT + 1);
    const CString gain = rig.scene->GetOutData(2)->GetFilter(1)->GetGainText();
    ASSERT_EQ(gain, "6.0dB");
    rig.scene->GetOutData(2)->SetDelay(120);  // 2.5 ms, as the level page would set it
    rig.view->SetSceneNameFromTitle("Car 7");

    const std::string work = TestEnv::TempDir() + "/settings-table";
    QDir(QString::fromStdString(work)).removeRecursively();
    const std::string xlsx = work + "/car.xlsx";
    const std::string pdf = work + "/car.pdf";
    QDir().mkpath(QString::fromStdString(work));
    // The program's working folder, where the export proposes its music folder.
    g_szWorkDir = work;
    CString proposed;
    CFileDialog::SetHook([&](CFileDialog& fd) {
        proposed = fd.GetInitialDir() + "/" + fd.GetPathName();
        fd.SetPathName(xlsx);
        return INT_PTR(IDOK);
    });
    CPrintDialog::SetHook([&](CPrintDialog& pd) {
        pd.SelectPdfFile(pdf);
        return INT_PTR(IDOK);
    });
    std::vector<std::vector<CString>> table;
    ASSERT_TRUE(RunModal<CDataViewDlg>([&] { rig.view->OnOpenParameterTable(); }, [&](CDataViewDlg& dlg) {
        CListCtrl& list = dlg.m_listData;
        const int col = CDataViewDlg::kFirstOutputColumn + 2;
        EXPECT_EQ(list.GetItemText(CDataViewDlg::kBandRows + 1, col), gain);
        EXPECT_EQ(list.GetItemText(CDataViewDlg::kDelayRow, col), "2.500ms");
        for (int r = 0; r < list.GetItemCount(); ++r) {
            table.emplace_back();
            for (int c = 0; c < CDataViewDlg::kColumns; ++c)
                table.back().push_back(list.GetItemText(r, c));
        }
        CommandTo(dlg, IDC_DATAVIEW_EXPORT);
        // Print lights once the print support has loaded.
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_btnPrint.IsWindowEnabled() != FALSE; }, 60000));
        CommandTo(dlg, IDC_DATAVIEW_PRINT);
    }));
    CFileDialog::SetHook({});
    CPrintDialog::SetHook({});

    ASSERT_EQ(int(table.size()), CDataViewDlg::kRows);
    EXPECT_EQ(proposed, work + "/MusicFile/TR420.xlsx");
    const WorkbookSheet sheet = ReadWorkbook(xlsx);
    ASSERT_FALSE(sheet.cells.empty());
    EXPECT_EQ(sheet.cells.at("L1"), "OUT3");
    for (int r = 0; r < CDataViewDlg::kRows; ++r)
        for (int c = 0; c < CDataViewDlg::kColumns; ++c) {
            const auto it = sheet.cells.find(CellRef(r + 1, c));
            EXPECT_EQ(it == sheet.cells.end() ? CString() : it->second, table[size_t(r)][size_t(c)])
                << CellRef(r + 1, c);
        }

    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    EXPECT_NE(printed.find("OUT3"), std::string::npos);
    EXPECT_NE(printed.find("EQ2 Gain"), std::string::npos);
    EXPECT_NE(printed.find("6.0dB"), std::string::npos);
    // The printout is the scene the view names.
    EXPECT_NE(printed.find("Scene: Car 7"), std::string::npos);
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_NE(info.readAllStandardOutput().toStdString().find("Car 7"), std::string::npos);
}
