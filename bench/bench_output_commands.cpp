// The output page's channel-wide commands on the main view, as a user gives them: a click on the
// command's button (the question answered Yes, or the prompt's OK pressed), or the scene that
// arrives from the device. Each figure runs from the handler to the last paint of the window,
// the loop having painted whatever the command changed; the counter page_paints is the number
// of paints of the output page per command (one is the aim: every area painted once).
//   reset      the page's Reset EQ, output 1 linked with output 2
//   eq_mode    the page's PEQ/GEQ switch (it resets the bands too), same link
//   all_bypass the page's Bypass All, every other time restoring
//   map_reset  the top bar's Reset Map, Default chosen in its prompt
//   lr_link    the top bar's L/R Link, left to right, every other time lifting the link
//   scene      a scene received from the device (also the end of a recall)
// No device: the view runs offline (no HID device, the network address a loopback port where
// nothing listens, reachability faked), so only the window's work is measured.
// Runs offscreen: QT_QPA_PLATFORM is set to "offscreen" unless the caller chose a platform.
#include "AppMessages.h"
#include "CAll_Link_Dlg.h"
#include "CFilter.h"
#include "CKRV330View.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CReMap_Dlg.h"
#include "CWndWidget.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "MessageBox.h"
#include "MouseKit.h"
#include "Platform.h"
#include "Reachability.h"
#include "SettingsStore.h"
#include "SpeakerTable.h"
#include "SpeakerTypeMenus.h"
#include "SpeakerTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

class Unreachable : public IReachability {
public:
    BOOL IsDeviceOnSubnet(const CString&) override { return FALSE; }
    BOOL PingDevice(const CString&, CEvent&) override { return FALSE; }
};

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_output_commands";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("ORVANE_LOOPBACK_ONLY", "1", 1);
        static std::string dir = "/tmp/orvane-bench-XXXXXX";
        if (mkdtemp(dir.data()))
            SettingsStore::SetFilePath(dir + "/bench.ini");
        PlatformPreInit();
        auto* a = new QApplication(argc, argv);
        PlatformInit();
        return a;
    }();
    return *app;
}

// Notes the paints of the view's window: when the last one ended, and how many the page had.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* page) : m_page(page) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            if (o == m_page)
                ++pagePaints;
            lastPaint = clock.nsecsElapsed();
        }
        return false;
    }
    QWidget* m_page;
    QElapsedTimer clock;
    qint64 startAt = 0;  // when the handler began (ns of clock)
    qint64 lastPaint = 0;
    int pagePaints = 0;
};

// Lets the loop paint until nothing is left to do.
void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A channel with every band in use, so that each command changes all 31 band columns.
void BusyChannel(CKTV_OutData* out, int seed)
{
    for (int i = 0; i < 31; ++i) {
        CFilter* f = out->GetFilter(i);
        f->SetFreq(30 + (i * 613 + seed * 97) % 18000, 0);
        const int g = 80 + (i * 37 + seed * 11) % 240;
        f->SetGainIndex(g == 200 ? 210 : g);
        f->SetBandwidthIndex((i * 13 + seed) % 296);
    }
}

struct ViewRig {
    Unreachable reach;
    CKTV_Data scene;
    std::unique_ptr<CKRV330View> view;
    COutputDlg* page = nullptr;

    ViewRig()
    {
        App();
        if (!g_fontArial16.GetSafeHandle())
            CreateSharedGdiObjects();
        RegisterMenuResources();
        g_strDeviceIp = "127.0.0.1";
        g_nDevicePort = 0;  // no connect is ever accepted
        g_bChinese = 0;
        SetMessageBoxHandler([](const CString&, UINT, int) { return IDYES; });
        view = std::make_unique<CKRV330View>();
        view->SetReachability(&reach);
        view->SetSceneData(&scene);
        view->CreateView(nullptr, CRect(0, 0, VIEW_FORM_WIDTH, VIEW_FORM_HEIGHT));
        view->OnInitialUpdate();
        view->ShowWindow(SW_SHOW);
        page = &view->GetOutputPage();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~ViewRig()
    {
        view.reset();
        SetMessageBoxHandler({});
    }
    void Busy()
    {
        for (int ch = 0; ch < 10; ++ch)
            BusyChannel(scene.GetOutData(ch), ch);
        for (int i = 0; i < 10; ++i)
            g_nLinkGroup[i] = i;
        g_nLinkGroup[1] = g_nLinkGroup[0];
        // The device's usual map: left/right pairs on outputs 1..8, subwoofers on 9 and 10.
        ResetSpeakerTypes();
        const BYTE types[10] = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
        for (int ch = 0; ch < 10; ++ch)
            SpeakerTypeOf(g_bySpeakerType, ch) = types[ch];
        ApplyChannelSpeakerTypes();
        g_nCurOutput = 0;
        page->UpdateChannelView();
        Settle();
    }
};

// Answers the next modal dialog of class T: the time starts when its button is pressed.
template <class T>
class ModalAnswer {
public:
    ModalAnswer(PaintWatch& watch, std::function<void(T&)> press)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, &watch, press] {
            auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
            T* dlg = w ? dynamic_cast<T*>(w->Owner()) : nullptr;
            if (!dlg)
                return;
            watch.startAt = watch.clock.nsecsElapsed();
            press(*dlg);
        });
        m_poll.start(1);
    }

private:
    QTimer m_poll;
};

// Runs one command per iteration: prepare (untimed), then act.
void RunCommand(benchmark::State& state, ViewRig& rig, const std::function<void(int)>& prepare,
                const std::function<void(PaintWatch&)>& act)
{
    PaintWatch watch(rig.page->GetWidget());
    int n = 0;
    double totalPagePaints = 0;
    for (auto _ : state) {
        if (prepare)
            prepare(n);
        Settle();
        watch.pagePaints = 0;
        watch.startAt = 0;
        watch.lastPaint = 0;
        watch.clock.start();
        act(watch);
        Settle();
        state.SetIterationTime(double(std::max<qint64>(watch.lastPaint - watch.startAt, 0)) / 1e9);
        totalPagePaints += watch.pagePaints;
        ++n;
    }
    state.counters["page_paints"] = totalPagePaints / double(n > 0 ? n : 1);
}

void BM_Reset(benchmark::State& state)
{
    ViewRig rig;
    RunCommand(state, rig, [&](int) { rig.Busy(); }, [&](PaintWatch&) { mouse::ClickCentre(rig.page->m_btnResetEq); });
}
BENCHMARK(BM_Reset)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EqMode(benchmark::State& state)
{
    ViewRig rig;
    RunCommand(state, rig, [&](int) { rig.Busy(); }, [&](PaintWatch&) { mouse::ClickCentre(rig.page->m_btnEqMode); });
}
BENCHMARK(BM_EqMode)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AllBypass(benchmark::State& state)
{
    ViewRig rig;
    rig.Busy();
    RunCommand(state, rig, nullptr, [&](PaintWatch&) { mouse::ClickCentre(rig.page->m_btnAllBypass); });
}
BENCHMARK(BM_AllBypass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MapReset(benchmark::State& state)
{
    ViewRig rig;
    rig.Busy();
    CWnd* button = rig.view->GetDlgItem(int(IDC_RESET_MAP));
    RunCommand(state, rig, nullptr, [&](PaintWatch& watch) {
        ModalAnswer<CReMap_Dlg> answer(watch, [](CReMap_Dlg& dlg) {
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_REMAP_DEFAULT), BN_CLICKED), 0);
        });
        mouse::ClickCentre(*button);
    });
}
BENCHMARK(BM_MapReset)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LeftRightLink(benchmark::State& state)
{
    ViewRig rig;
    rig.Busy();
    RunCommand(state, rig, nullptr, [&](PaintWatch& watch) {
        ModalAnswer<CAll_Link_Dlg> answer(watch, [](CAll_Link_Dlg& dlg) {
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        mouse::ClickCentre(rig.view->GetLinkLRButton());
    });
}
BENCHMARK(BM_LeftRightLink)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Scene(benchmark::State& state)
{
    ViewRig rig;
    RunCommand(state, rig,
               [&](int n) {
                   for (int ch = 0; ch < 10; ++ch)
                       BusyChannel(rig.scene.GetOutData(ch), ch + n % 2);
                   rig.scene.PackAll();
               },
               [&](PaintWatch&) { rig.view->PostMessage(WM_SCENE_RECEIVED, 0, 0); });
}
BENCHMARK(BM_Scene)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
