// The level and delay page driven by real keys and clicks (xdotool) on a virtual X server, on
// the view and its link against the device emulator: a value typed into the master, an input,
// a position and a gain field and ended with Enter or Tab is taken, reaches the device, and the
// focus goes on to the next visible field. The test runs itself again under xvfb-run (Qt on
// xcb) and drives the page there; the page as the keys left it is kept in
// <build>/screens/level_page_keys.png and the frames the device got are printed.
#include "E2eRig.h"

#include "CKTV_OutData.h"
#include "CLevel_Delay_Dlg.h"
#include "CMusic_InData.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "SceneImage.h"
#include "SpeakerGroups.h"
#include "SpeakerTable.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace e2e;

// The run under the virtual X server is started from a process with threads, which the thread
// sanitizer does not follow across the fork: its build has no such test (a suite that only
// skipped would fail); the plain and address-sanitizer builds run it.
#if !defined(__SANITIZE_THREAD__)

namespace {

constexpr char kChild[] = "ORVANE_LEVEL_KEYS_CHILD";

// xdotool key names of the characters typed.
QStringList KeysOf(const char* text)
{
    QStringList keys;
    for (const char* p = text; *p; ++p)
        keys << (*p == '-' ? QStringLiteral("minus") : *p == '.' ? QStringLiteral("period") : QString(QChar(*p)));
    return keys;
}

bool Xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("xdotool"), args);
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

// The little-endian 16-bit value v among the frame's payload bytes.
bool CarriesWord(const Frame& f, int v)
{
    for (size_t i = 14; i + 1 < f.size() - 2; ++i)
        if (f[i] == BYTE(v & 0xFF) && f[i + 1] == BYTE(v >> 8))
            return true;
    return false;
}

bool StartsWith(const Frame& f, const std::string& hex)
{
    const std::string text = ToHex(f);
    return text.compare(0, hex.size(), hex) == 0;
}

// In the child: the page on its own top-level window over the connected view.
void DriveThePage()
{
    // The shared fonts, as the program's start makes them.
    if (!g_fontArial16.GetSafeHandle())
        CreateSharedGdiObjects();
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    // All six inputs shown; positions 6000..6005, 6009, 6011, 6012 and 6013 on the car.
    g_bySysGroup8[2] = 3;
    g_nInputKind = 0;
    const int types[10] = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
    for (int c = 0; c < 10; ++c)
        SpeakerTypeOf(g_bySpeakerType, c) = BYTE(types[c]);
    BuildSpeakerGroups();

    CWnd stage;
    ASSERT_TRUE(stage.CreateEx(0, nullptr, "Level and delay", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1248, 652), nullptr, 0));
    CLevel_Delay_Dlg page;
    page.m_pView = rig.view.get();
    page.m_pScene = rig.scene.get();
    ASSERT_TRUE(page.CreatePage(&stage));
    page.ShowWindow(SW_SHOW);
    page.ApplyChannelMode();
    page.RefreshFromModel();
    PumpFor(300);
    ASSERT_TRUE(rig.WaitSettled());
    rig.emu.ClearRequestLog();

    struct Step {
        CNumEdit* field;
        bool click;  // the pointer picks the field; otherwise the focus is there already
        const char* typed;
        const char* key;
        CNumEdit* next;
        std::function<int()> stored;
        int expected;
    };
    const Step steps[] = {
        {&page.m_editMaster, true, "-20", "Return", &page.m_editInput[0], [] { return int(g_wMasterLevel); }, 40},
        {&page.m_editInput[0], false, "-20", "Tab", &page.m_editInput[1],
         [&] { return rig.scene->GetMusicData(0)->GetVolume(); }, 400},
        {&page.m_editPos[5], true, "2", "Return", &page.m_editPos[9], [] { return g_pOutChannel[5]->GetDelay(); }, 96},
        {&page.m_editGain[2], true, "-10", "Return", &page.m_editGain[3], [] { return g_pOutChannel[2]->GetGain(); }, 500},
        {&page.m_editGain[7], true, "-30", "Tab", &page.m_editMaster, [] { return g_pOutChannel[7]->GetGain(); }, 300},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.field->GetDlgCtrlID());
        if (s.click) {
            CRect rc;
            s.field->GetWindowRect(&rc);
            const CPoint c = rc.CenterPoint();
            ASSERT_TRUE(Xdotool({"mousemove", QString::number(c.x), QString::number(c.y), "click", "1"}));
        }
        ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == s.field; }));
        ASSERT_TRUE(Xdotool(QStringList{"key", "--delay", "40", "ctrl+a"} + KeysOf(s.typed) + QStringList{s.key}));
        ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == s.next && s.stored() == s.expected; }))
            << "focus " << (CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0) << ", value " << s.stored();
    }

    // What the device got: the master with command 5, the input's volume record, the level
    // records of outputs 6 (delay), 3 and 8 (gains).
    ASSERT_TRUE(rig.WaitSettled());
    const std::vector<Frame> sent = rig.RequestsWithoutPolls();
    for (const Frame& f : sent)
        std::printf("FRAME %s\n", ToHex(f).c_str());
    struct Expect {
        const char* head;
        int word;
    };
    for (const Expect& e : {Expect{"91 91 91 EE A1 01 00 09 05", 40}, Expect{"91 91 91 EE A1 01 00 03 00 1F", 400},
                            Expect{"91 91 91 EE A1 01 00 04 05 1F", 96}, Expect{"91 91 91 EE A1 01 00 04 02 1F", 500},
                            Expect{"91 91 91 EE A1 01 00 04 07 1F", 300}}) {
        SCOPED_TRACE(e.head);
        bool found = false;
        for (const Frame& f : sent)
            found = found || (StartsWith(f, e.head) && CarriesWord(f, e.word));
        EXPECT_TRUE(found);
    }

    QDir().mkpath(ORVANE_BINARY_DIR "/screens");
    stage.GetWidget()->grab().save(ORVANE_BINARY_DIR "/screens/level_page_keys.png");
}

}  // namespace

TEST(LevelPageByKeys, EnterAndTabCommitEachFieldAndMoveToTheNextVisibleOne)
{
    if (std::getenv(kChild)) {
        DriveThePage();
        return;
    }
    for (const char* tool : {"xvfb-run", "xdotool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(kChild, "1");
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStandardPaths::findExecutable("xvfb-run"),
              {"-a", "-s", "-screen 0 1400x800x24", QCoreApplication::applicationFilePath(),
               "--gtest_filter=LevelPageByKeys.EnterAndTabCommitEachFieldAndMoveToTheNextVisibleOne"});
    ASSERT_TRUE(run.waitForFinished(240000)) << "the run under the virtual X server did not end";
    const QByteArray out = run.readAll();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << "the test did not run under the virtual X server";
}

#endif  // !__SANITIZE_THREAD__
