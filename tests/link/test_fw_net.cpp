// The firmware update over TCP against the emulated processor on 127.0.0.1: every step of a
// controller file and of a full file, whose processor drops the connection when it restarts
// into its loader and takes real time before it listens again (on the real comm worker, with
// real pauses), a connection lost mid-transfer and carried on after a reconnect, an end step
// that needs no answer, and the ways an update fails. Only the loopback address is ever used;
// reachability is faked.
#include "test_fw_kit.h"
#include "test_net_kit.h"

#include "AppMessages.h"
#include "CKTVCommand.h"
#include "CommWorker.h"
#include "DeviceEmulator.h"
#include "EmuLoader.h"
#include "EmuTcpServer.h"
#include "FirmwarePackets.h"
#include "FirmwareState.h"
#include "FirmwareUpdate.h"
#include "LinkGlobals.h"
#include "LinkKitWait.h"
#include "LinkState.h"
#include "ModelUi.h"
#include "StopOnlyClock.h"
#include "UsbLink.h"

#include <chrono>
#include <future>
#include <optional>

using namespace fwkit;
using namespace netkit;

namespace {

const CString kNetText = "Connected NetWork";
const CString kEraseText = "Erasing......";

// The program clock of these tests: every look at it is one millisecond later, and a sleep
// moves it on at once, so the loader entry's four seconds of sending and the pauses before a
// reconnect pass without real waiting.
class CSteppingClock : public IClock {
public:
    int64_t NowUs() override { return m_nowUs += 1000; }
    void SleepMs(int ms) override { m_nowUs += int64_t(ms) * 1000; }

private:
    std::atomic<int64_t> m_nowUs{1000000};
};

// The emulated device's clock: the program's, unless a test pins it to real time, so that the
// device's restart takes real time whatever the program's clock does.
class CDeviceClock : public IClock {
public:
    int64_t NowUs() override { return Clk().NowUs(); }
    void SleepMs(int ms) override { Clk().SleepMs(ms); }
    bool WaitForStop(int ms, CEvent& stop) override { return Clk().WaitForStop(ms, stop); }
    void PinToRealTime() { m_pinned = &SystemClock(); }

private:
    IClock& Clk() const { return m_pinned ? *m_pinned : Clock::Get(); }
    std::atomic<IClock*> m_pinned{nullptr};
};

class FirmwareNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::Set(&clock);
        g_bChinese = 0;
        g_bUpdateDone = 0;
        g_bAbortingUpdate = 0;
        emu.SetFirmwareSide(&loader);
        emu.EnableRequestLog(false);
        ASSERT_TRUE(server.Start(0));
        UseLoopbackDevice(server.GetPort());
        command.SetNotifyWnd(kView);
        update.SetNotifyWnd(kView);
        net.m_bReachable = 1;
    }
    void TearDown() override
    {
        {
            CSingleLock lock(g_csComm);
            g_pUpdateProgress = nullptr;
            g_pCurHexUpTip = nullptr;
        }
        update.EndUpdate();
        net.Close();
        server.Stop();
        emu.SetFirmwareSide(nullptr);
        command.RemoveAllSendData();
        g_bNetOpen = 0;
        g_nLinkType = 0;
        g_bUpdateDone = 0;
        g_strFirmwarePath.clear();
        for (CEvent& ev : g_hCommEvents)
            ev.ResetEvent();
        Clock::Set(nullptr);
    }

    void Start(const Bytes& file)
    {
        g_strFirmwarePath = WriteFile("net.bin", file);
        ASSERT_TRUE(update.LoadUpdateFile());
        bar = std::make_unique<RecordingProgress>(g_nUpdateProgressTotal);
        {
            CSingleLock lock(g_csComm);
            g_pUpdateProgress = bar.get();
            g_pCurHexUpTip = &tip;
        }
        // As the view starts an update: the connection is asked of its owner, and the update
        // begins once the owner tells it is open.
        net.SetNotifyWnd(kView);
        const int connected = sink.CountPosted(WM_NET_CONNECTED);
        const unsigned ticket = net.RequestConnect(CNet_Socket::CONNECT_FOR_UPDATE);
        ASSERT_NE(ticket, 0u);
        ASSERT_TRUE(sink.WaitForPosted(WM_NET_CONNECTED, connected + 1));
        ASSERT_TRUE(net.IsCurrentTicket(LPARAM(ticket)));
        update.BeginNetUpdate();
        ASSERT_EQ(g_bNetOpen, 1);
        ASSERT_EQ(g_nLinkType, 2);
    }

    // The comm worker's firmware case until the update is done or failed.
    void Run(int limit = 20000)
    {
        for (int passes = 0; passes < limit && g_bNetOpen && !g_bUpdateDone &&
                             !g_hCommEvents[COMM_EVENT_SUSPEND].IsSet();
             ++passes)
            update.NetTransactHex();
    }

    // Between the cases of a test: the fixture's loader back, the update and the link over,
    // nothing queued, no event left set.
    void EndCase()
    {
        emu.SetFirmwareSide(&loader);
        update.EndUpdate();
        net.Close();
        command.RemoveAllSendData();
        for (CEvent& ev : g_hCommEvents)
            ev.ResetEvent();
        g_bUpdateDone = 0;
        net.m_bReachable = 1;  // the watchdog's part once the device answers again
    }

    bool TipShowed(const CString& text) const
    {
        const std::vector<CString> texts = tip.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The end step is not answered: the device takes it on its own thread after the update
    // has already ended here.
    void ExpectSucceeded()
    {
        EXPECT_TRUE(PollUntil([this] { return loader.GetStepCount(0x39) == 1; }));
        EXPECT_EQ(g_bUpdateDone, 1);
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 0);
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 1);
        EXPECT_EQ(tip.Texts().back(), g_strHexDoneEn);
        EXPECT_EQ(bar->GetPos(), bar->GetUpper());
        // The processor restarts into its new firmware: it must answer a ping again before the
        // watchdog links it.
        EXPECT_EQ(net.m_bReachable.load(), 0);
    }

    void ExpectFailedOnce()
    {
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 1);
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 0);
        EXPECT_EQ(g_bUpdateDone, 0);
        EXPECT_FALSE(TipShowed(g_strHexDoneEn));
        EXPECT_EQ(loader.GetUpdateCount(), 0);
        EXPECT_TRUE(g_hCommEvents[COMM_EVENT_SUSPEND].IsSet());
        ExpectBarNeverFull(*bar);
    }

    CSteppingClock clock;
    CRecordingSink sink;
    CModelUiRecorder ui;
    CDeviceClock deviceClock;
    CDeviceEmulator emu{&deviceClock};
    CEmuLoader loader;
    CEmuTcpServer server{emu};
    CKTVCommand command;
    FakeReachability reach;
    CNet_Socket net{&reach};
    CUsbLink usb{command};
    CFirmwareUpdate update{command, usb, net};
    RecordingTip tip;
    std::unique_ptr<RecordingProgress> bar;
};

}  // namespace

TEST_F(FirmwareNetTest, ControllerFileGoesThroughEveryStep)
{
    loader.SetApplyRestartMs(-1);  // the Wi-Fi side stays up while the controller restarts
    Start(ControllerFile(1500));
    Run();
    ExpectSucceeded();
    EXPECT_EQ(loader.GetUpdateCount(), 1);
    const Bytes body = loader.GetMcuBody();
    ASSERT_GE(body.size(), 1500u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 1500), Pattern(1500, 5));
    EXPECT_EQ(server.GetAcceptCount(), 1);
    ExpectBarOfASuccess(*bar, size_t(1 + 1 + (1500 + 47) / 48 + 1));
    EXPECT_EQ(tip.Texts(), (std::vector<CString>{kNetText, g_strHexApplyEn, g_strHexDataEn, g_strHexDoneEn}));
}

// The processor drops the connection when it restarts into its loader after the apply step,
// and takes no new one until it is up again, which takes real time: nothing listens, or its
// Wi-Fi module takes each connection and closes it at once. The whole update runs on the real
// comm worker, and every pause of the program is real: the step after the apply goes out again
// over a connection the restarted device keeps, and the update ends in success, however long
// the restart takes within the update's reconnect time.
TEST_F(FirmwareNetTest, UpdateGoesOnOverANewConnectionOnceTheRestartedDeviceListens)
{
    CRealPausesClock realClock;
    Clock::Set(&realClock);
    deviceClock.PinToRealTime();
    const struct {
        int restartMs;
        bool moduleTakesConnections;  // closed at once during the restart, rather than refused
        int mcuBody;
        bool dsp;  // a full file, with the DSP part
    } cases[] = {
        {1000, false, 480, false},
        {2500, false, 480, false},
        {2500, false, 200, true},
        {2500, true, 480, false},
        {8000, true, 480, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "restart " << c.restartMs << " ms, "
                                        << (c.moduleTakesConnections ? "connections closed at once, " : "")
                                        << (c.dsp ? "full" : "controller") << " file");
        CEmuLoader caseLoader;
        caseLoader.SetApplyRestartMs(c.restartMs);
        emu.SetFirmwareSide(&caseLoader);
        server.SetAcceptWhileRestarting(c.moduleTakesConnections);
        sink.Clear();
        tip.Clear();
        const int acceptsBefore = server.GetAcceptCount();
        const int turnedAwayBefore = server.GetTurnedAwayCount();
        Start(c.dsp ? FullFile(c.mcuBody) : ControllerFile(c.mcuBody));
        HexTransactions tx(update);
        CCommWorker worker(tx);
        ASSERT_TRUE(worker.StartWorker(TRUE));
        const bool ended = PollUntil(
            [&] { return g_bUpdateDone.load() || g_hCommEvents[COMM_EVENT_SUSPEND].IsSet(); }, 60000);
        EXPECT_TRUE(worker.StopWorker(TRUE));

        EXPECT_TRUE(ended);
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 0) << "the update failed while the device restarted";
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 1);
        EXPECT_EQ(g_bUpdateDone, 1);
        EXPECT_TRUE(PollUntil([&] { return caseLoader.GetUpdateCount() == 1; }));
        const Bytes body = caseLoader.GetMcuBody();
        EXPECT_GE(body.size(), size_t(c.mcuBody));
        if (body.size() >= size_t(c.mcuBody)) {
            EXPECT_EQ(Bytes(body.begin(), body.begin() + c.mcuBody), Pattern(size_t(c.mcuBody), 5));
        }
        // The first connection, and one more the restarted device keeps: none is served while
        // it restarts.
        EXPECT_EQ(server.GetAcceptCount(), acceptsBefore + 2);
        if (c.moduleTakesConnections) {
            EXPECT_GT(server.GetTurnedAwayCount(), turnedAwayBefore) << "the restart was not met";
        }
        EXPECT_EQ(caseLoader.GetStepCount(0x36), 1);
        const size_t items = (c.dsp ? 1 + 5958 : 0) + 1 + 1 + size_t(c.mcuBody + 47) / 48 + 1;
        ExpectBarOfASuccess(*bar, items);
        if (c.dsp) {
            EXPECT_EQ(caseLoader.GetDspImage(), DspImage());
            EXPECT_EQ(caseLoader.GetStepCount(0x3B), 5958);
            EXPECT_EQ(tip.Texts(), (std::vector<CString>{kNetText, g_strHexApplyEn, kEraseText, g_strHexDataEn,
                                                         g_strHexDoneEn}));
        } else {
            EXPECT_EQ(tip.Texts(),
                      (std::vector<CString>{kNetText, g_strHexApplyEn, g_strHexDataEn, g_strHexDoneEn}));
        }

        EndCase();
    }
    server.SetAcceptWhileRestarting(false);
}

// A device that never comes back from its restart, whether nothing listens or its module keeps
// closing every connection: the update fails once, when the reconnect time is over, and not
// before; no block reaches a loader (the start record may, over the connection the device was
// closing just then).
TEST_F(FirmwareNetTest, ADeviceThatNeverComesBackFailsTheUpdateOnceItsTimeIsOver)
{
    CRealPausesClock realClock;
    Clock::Set(&realClock);
    deviceClock.PinToRealTime();
    for (const bool moduleTakesConnections : {false, true}) {
        SCOPED_TRACE(moduleTakesConnections ? "connections closed at once" : "refused");
        CEmuLoader caseLoader;
        caseLoader.SetApplyRestartMs(600000);
        emu.SetFirmwareSide(&caseLoader);
        server.SetAcceptWhileRestarting(moduleTakesConnections);
        sink.Clear();
        g_hCommEvents[COMM_EVENT_SUSPEND].ResetEvent();
        const int turnedAwayBefore = server.GetTurnedAwayCount();
        Start(ControllerFile(480));
        HexTransactions tx(update);
        CCommWorker worker(tx);
        // Counted from before the device can go: however late this thread sees it gone, the
        // program's wait starts after this.
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(worker.StartWorker(TRUE));
        ASSERT_TRUE(PollUntil([&] { return caseLoader.GetStepCount(0x36) == 1; }, kWaitMs));
        const bool ended = PollUntil([&] { return g_hCommEvents[COMM_EVENT_SUSPEND].IsSet(); }, 60000);
        const auto waitedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        EXPECT_TRUE(worker.StopWorker(TRUE));

        EXPECT_TRUE(ended);
        // A lower bound only: the update must not give up while a restart may still end.
        EXPECT_GE(waitedMs, NET_RESTART_WAIT_S * 1000 - NET_RESTART_LOOK_MS);
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 1);
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 0);
        EXPECT_EQ(caseLoader.GetStepCount(0x38), 0);
        EXPECT_EQ(caseLoader.GetUpdateCount(), 0);
        if (moduleTakesConnections) {
            EXPECT_GT(server.GetTurnedAwayCount(), turnedAwayBefore + 5);
        }
        EndCase();
        // The next case meets a device that is up again.
        server.Stop();
        ASSERT_TRUE(server.Start(0));
        UseLoopbackDevice(server.GetPort());
    }
    server.SetAcceptWhileRestarting(false);
}

// While the program waits for a restarting device to listen again (seconds), quitting stops
// the worker at once: the wait ends because of the stop, with no lost link reported and no new
// connection. The program's pauses here last until their stop, so only the stop can end the
// wait, however slow the machine.
TEST_F(FirmwareNetTest, StopWhileWaitingForTheRestartedDeviceEndsTheWaitAtOnce)
{
    // Running fast (a millisecond a look), so the loader entry's seconds of sending pass at once.
    class CFastStopOnlyClock : public CStopOnlyClock {
    public:
        int64_t NowUs() override { return SystemClock().NowUs() + (m_skewUs += 1000); }

    private:
        std::atomic<int64_t> m_skewUs{0};
    } stopOnly;
    Clock::Set(&stopOnly);
    deviceClock.PinToRealTime();
    loader.SetApplyRestartMs(60000);  // not back while the test runs
    const int closedBefore = server.GetClosedCount();
    Start(ControllerFile(480));
    HexTransactions tx(update);
    CCommWorker worker(tx);
    ASSERT_TRUE(worker.StartWorker(TRUE));
    // The device has closed the connection and the worker waits for it to listen again.
    ASSERT_TRUE(PollUntil([&] { return server.GetClosedCount() > closedBefore && stopOnly.IsPausing(); }, kWaitMs));

    auto stopped = std::async(std::launch::async, [&worker] { return worker.StopWorker(TRUE); });
    const bool ended = stopped.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the stop had to wait for the device";
    if (!ended)
        stopOnly.Release();  // a broken stop ends instead of hanging
    EXPECT_TRUE(stopped.get());
    EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 0);
    EXPECT_EQ(server.GetAcceptCount(), 1);
    EXPECT_EQ(loader.GetStepCount(0x38), 0);
    EXPECT_EQ(g_bUpdateDone, 0);
}

// A connection that goes in the middle of the blocks was not closed by the restart into the
// loader (that comes only after the apply step): the device behind a new connection may be
// running its ordinary firmware, so no step goes out again and the update fails at once.
TEST_F(FirmwareNetTest, ConnectionLostMidTransferEndsTheUpdateWithNoStepAfterIt)
{
    const struct {
        const char* name;
        CEmuLoader::EFault fault;
    } cases[] = {
        {"block unanswered", CEmuLoader::EFault::DropLink},
        {"block answered, then the connection gone", CEmuLoader::EFault::AnswerThenDropLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEmuLoader caseLoader;
        emu.SetFirmwareSide(&caseLoader);
        caseLoader.SetApplyRestartMs(-1);
        caseLoader.AddFault(0x38, 5, c.fault);
        sink.Clear();
        g_hCommEvents[COMM_EVENT_SUSPEND].ResetEvent();
        const int accepted = server.GetAcceptCount();
        Start(ControllerFile(960));
        Run();
        EXPECT_EQ(caseLoader.GetStepCount(0x38), 5) << "no block after the one the connection took with it";
        EXPECT_EQ(caseLoader.GetStepCount(0x39), 0);
        EXPECT_EQ(server.GetAcceptCount(), accepted + 1) << "no new connection";
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 1);
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 0);
        EXPECT_TRUE(g_hCommEvents[COMM_EVENT_SUSPEND].IsSet());
        ExpectBarNeverFull(*bar);
        EndCase();
    }
}

// Whatever the device does with the end step, the update is over once the step went out
// whole: a processor that starts its new firmware cannot answer.
TEST_F(FirmwareNetTest, EndStepSucceedsOnceSentWhateverTheDeviceDoesWithIt)
{
    const struct {
        const char* name;
        std::optional<CEmuLoader::EFault> fault;
        int updates;  // what the loader made of it
    } cases[] = {
        {"answered", std::nullopt, 1},
        {"silent", CEmuLoader::EFault::Silent, 0},
        {"rejected", CEmuLoader::EFault::Reject, 0},
        {"connection closed", CEmuLoader::EFault::DropLink, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEmuLoader caseLoader;
        emu.SetFirmwareSide(&caseLoader);
        caseLoader.SetApplyRestartMs(-1);
        if (c.fault)
            caseLoader.AddFault(0x39, 1, *c.fault);
        sink.Clear();
        Start(ControllerFile(500));
        Run();
        EXPECT_TRUE(PollUntil([&] { return caseLoader.GetStepCount(0x39) == 1; }));
        EXPECT_EQ(g_bUpdateDone, 1);
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 0);
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 1);
        EXPECT_EQ(tip.Texts().back(), g_strHexDoneEn);
        EXPECT_EQ(bar->GetPos(), bar->GetUpper());
        EXPECT_EQ(caseLoader.GetUpdateCount(), c.updates);
        EndCase();
    }
}

namespace {

struct NetFailCase {
    const char* name;
    BYTE step;
    std::vector<int> nths;
    CEmuLoader::EFault fault;
};

}  // namespace

class FirmwareNetFailTest : public FirmwareNetTest, public ::testing::WithParamInterface<NetFailCase> {};

TEST_P(FirmwareNetFailTest, EndsInOneLinkLostAndNeverInSuccess)
{
    const NetFailCase& c = GetParam();
    loader.SetApplyRestartMs(-1);
    for (int nth : c.nths)
        loader.AddFault(c.step, nth, c.fault);
    Start(ControllerFile(500));
    Run();
    ExpectFailedOnce();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FirmwareNetFailTest,
    ::testing::Values(NetFailCase{"RejectedDataBlock", 0x38, {3}, CEmuLoader::EFault::Reject},
                      NetFailCase{"ConnectionLostTwice", 0x38, {2, 3}, CEmuLoader::EFault::DropLink}),
    [](const ::testing::TestParamInfo<NetFailCase>& info) { return info.param.name; });

// The connection goes before the end step has gone out, and the device does not come back: the
// update has failed, whether the last block was left unanswered or answered just before.
TEST_F(FirmwareNetTest, ConnectionGoneBeforeTheEndStepIsAFailure)
{
    constexpr int kLastBlock = (500 + 47) / 48;
    const struct {
        const char* name;
        CEmuLoader::EFault fault;
    } cases[] = {
        {"last block unanswered", CEmuLoader::EFault::DropLink},
        {"last block answered", CEmuLoader::EFault::AnswerThenDropLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEmuLoader caseLoader;
        emu.SetFirmwareSide(&caseLoader);
        caseLoader.SetApplyRestartMs(-1);
        caseLoader.AddFault(0x38, kLastBlock, c.fault);
        sink.Clear();
        g_hCommEvents[COMM_EVENT_SUSPEND].ResetEvent();
        const int closedBefore = server.GetClosedCount();
        Start(ControllerFile(500));
        reach.answers = 0;  // gone for good: no new connection
        while (caseLoader.GetStepCount(0x38) < kLastBlock && g_bNetOpen && !g_hCommEvents[COMM_EVENT_SUSPEND].IsSet())
            update.NetTransactHex();
        // The device has closed its end before the program writes the end step.
        ASSERT_TRUE(server.WaitForClosedCount(closedBefore + 1, kWaitMs));
        Run();

        EXPECT_EQ(caseLoader.GetStepCount(0x39), 0);
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 1);
        EXPECT_EQ(sink.CountPosted(WM_UPDATE_STEP_DONE), 0);
        EXPECT_EQ(g_bUpdateDone, 0);
        EXPECT_FALSE(TipShowed(g_strHexDoneEn));
        ExpectBarNeverFull(*bar);
        EndCase();
        reach.answers = 1;
    }
}

// The processor goes silent for seconds at three steps: it restarts into its loader (apply),
// erases its DSP image (up to 50 s), and writes a DSP block. Quitting meanwhile stops the real
// worker at once: the wait for the answer ends because of the stop, not because its time ran
// out (no new connection, no lost link, the step not written again). The limit is no timing
// target (a stop takes some 50 ms): it is half the step's own wait (10 s or more), which a stop
// that waits for the answer cannot meet, and no load brings a stop near.
TEST_F(FirmwareNetTest, StopDuringTheSilentEraseEndsTheWaitAtOnce)
{
    for (const BYTE step : {BYTE(FW_STEP_APPLY), BYTE(FW_STEP_DSP_REQUEST), BYTE(FW_STEP_DSP_DATA)}) {
        SCOPED_TRACE(testing::Message() << "step 0x" << std::hex << int(step));
        const int stopLimitMs = HexStepRecvTimeoutMs(step) / 2;
        CEmuLoader stepLoader;
        stepLoader.SetApplyRestartMs(-1);
        stepLoader.AddFault(step, 1, CEmuLoader::EFault::Silent);
        emu.SetFirmwareSide(&stepLoader);
        sink.Clear();
        const int acceptsBefore = server.GetAcceptCount();
        Start(FullFile(200));
        HexTransactions tx(update);
        CCommWorker worker(tx);
        ASSERT_TRUE(worker.StartWorker(TRUE));
        ASSERT_TRUE(PollUntil([&] { return stepLoader.GetStepCount(step) == 1; }, kWaitMs));

        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(worker.StopWorker(TRUE));
        const auto stopMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        RecordProperty("stop_ms_" + std::to_string(int(step)), int(stopMs));

        EXPECT_LT(stopMs, stopLimitMs) << "the stop had to wait for the step's time-out";
        EXPECT_EQ(sink.CountPosted(WM_LINK_LOST), 0);
        EXPECT_EQ(server.GetAcceptCount(), acceptsBefore + 1);
        EXPECT_EQ(stepLoader.GetStepCount(step), 1);
        EXPECT_EQ(g_bUpdateDone, 0);

        EndCase();
    }
}
