// The comm worker's passes: which transaction each event runs for each link type, the lock
// around ordinary exchanges, the firmware case without it, and the cases that go idle.
#include "Clock.h"
#include "CommWorker.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkKitWait.h"
#include "LinkState.h"
#include "UsbLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Counts the transactions; one of them can be held inside until the test lets it go.
class FakeTransactions : public ICommTransactions {
public:
    // Each entry point counts its own call and waits if a hold is set. PauseAfterExchangeMs
    // returns pauseMs as it stands at that call, so a test chooses how long the worker pauses
    // after each exchange.
    void UsbTransact() override { Run(usb); }
    void NetTransact() override { Run(net); }
    void UsbTransactHex() override { Run(usbHex); }
    void NetTransactHex() override { Run(netHex); }
    int PauseAfterExchangeMs() override { return pauseMs; }

    // The next transaction waits inside until Release.
    void HoldNext()
    {
        // Clearing m_bInside here keeps WaitInside from returning on a flag left over from an
        // earlier hold. It turns true again only when a transaction reaches the hold after this
        // call.
        std::lock_guard<std::mutex> lk(m_mutex);
        m_bHold = true;
        m_bInside = false;
    }
    bool WaitInside()
    {
        // Waits at most 10 s of real time. False means no transaction reached the hold, so a
        // broken test fails instead of hanging.
        std::unique_lock<std::mutex> lk(m_mutex);
        return m_cv.wait_for(lk, std::chrono::seconds(10), [this] { return m_bInside; });
    }
    void Release()
    {
        {
            // m_bHold is cleared under the mutex before the notify, so the held thread's wait
            // predicate in Run cannot miss the change.
            std::lock_guard<std::mutex> lk(m_mutex);
            m_bHold = false;
        }
        m_cv.notify_all();
    }

    // These are atomic because the worker thread increments them while the test thread reads them
    // in PollUntil predicates and expectations.
    std::atomic<int> usb{0}, net{0}, usbHex{0}, netHex{0};
    std::atomic<int> pauseMs{COMM_PAUSE_MS};

private:
    void Run(std::atomic<int>& counter)
    {
        // The count goes up before the mutex is taken. A held transaction has therefore already
        // been counted by the time WaitInside returns.
        ++counter;
        std::unique_lock<std::mutex> lk(m_mutex);
        // With no hold set, the call returns at once. While the hold stands, any call parks here;
        // the worker runs one transaction at a time, so in practice that is the next one.
        if (!m_bHold)
            return;
        // The flag is set and broadcast under the lock so that WaitInside wakes. The wait that
        // follows gives up the mutex until Release clears m_bHold.
        m_bInside = true;
        m_cv.notify_all();
        m_cv.wait(lk, [this] { return !m_bHold; });
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHold = false;
    bool m_bInside = false;
};

// The program clock for the life of the guard.
struct ClockGuard {
    // The clock is installed for the whole program, and the destructor sets nullptr again, so the
    // fake never outlives the scope that declared it.
    explicit ClockGuard(IClock* clock) { Clock::Set(clock); }
    ~ClockGuard() { Clock::Set(nullptr); }
};

bool TryTakeLock()
{
    // The lock is taken only to look: a successful try unlocks at once, so the check never keeps
    // g_csComm from the worker.
    if (!g_csComm.TryLock())
        return false;
    g_csComm.Unlock();
    return true;
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetState(); }
    void TearDown() override
    {
        // Any hold is released before the stop, because a worker thread parked in Run would
        // otherwise keep StopWorker waiting.
        tx.Release();
        worker.StopWorker(TRUE);
        ResetState();
    }
    static void ResetState()
    {
        // The worker reads these globals and they outlive each test, so every test starts and ends
        // with them cleared.
        g_nLinkType = 0;
        g_bUsbOpen = 0;
        g_bNetOpen = 0;
        g_bUpdateDone = 0;
        g_bNeedFirmware = 0;
        g_bAbortingUpdate = 0;
    }

    FakeTransactions tx;
    // worker is declared after tx, so it is destroyed first and never calls a destroyed
    // FakeTransactions.
    CCommWorker worker{tx};
};

TEST_F(WorkerTest, EachCaseRunsTheTransactionOfItsLink)
{
    struct Case {
        const char* name;
        BOOL firmware;
        int linkType;
        int usbOpen, netOpen;
        int usb, net, usbHex, netHex;  // 1: ran, 0: never ran
    };
    const Case cases[] = {
        {"send, USB", FALSE, 1, 1, 0, 1, 0, 0, 0},
        {"send, USB flag down: the USB loop looks itself", FALSE, 1, 0, 0, 1, 0, 0, 0},
        {"send, network up", FALSE, 2, 0, 1, 0, 1, 0, 0},
        {"send, network down", FALSE, 2, 1, 0, 0, 0, 0, 0},
        {"send, no link", FALSE, 0, 1, 1, 0, 0, 0, 0},
        {"send, serial", FALSE, 3, 1, 1, 0, 0, 0, 0},
        {"firmware, USB up", TRUE, 1, 1, 0, 0, 0, 1, 0},
        {"firmware, USB down", TRUE, 1, 0, 1, 0, 0, 0, 0},
        {"firmware, network up", TRUE, 2, 0, 1, 0, 0, 0, 1},
        {"firmware, network down", TRUE, 2, 1, 0, 0, 0, 0, 0},
        {"firmware, no link", TRUE, 0, 1, 1, 0, 0, 0, 0},
    };
    CFakeClock clock;  // every pass sleeps at least 5 ms on it: its time counts the passes
    ClockGuard installed(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh fake and worker, so no counts carry over from the previous case.
        FakeTransactions fake;
        CCommWorker w(fake);
        g_nLinkType = c.linkType;
        g_bUsbOpen = c.usbOpen;
        g_bNetOpen = c.netOpen;
        const int64_t start = clock.NowUs();
        ASSERT_TRUE(w.StartWorker(c.firmware));

        // Twenty passes of the slowest kind (a 50 ms idle pause and the 5 ms pause).
        const bool ran = PollUntil([&] {
            // A case that never runs a transaction can end only on fake time, which advances as
            // the worker pauses. A case whose transaction runs ends on the count instead.
            return fake.usb + fake.net + fake.usbHex + fake.netHex >= 20 || clock.NowUs() - start >= 20 * 55000;
        });
        ASSERT_TRUE(ran);
        ASSERT_TRUE(w.StopWorker(TRUE));

        // Only whether each counter moved is compared, not how far, because the number of passes
        // depends on thread timing.
        EXPECT_EQ(fake.usb > 0, c.usb == 1);
        EXPECT_EQ(fake.net > 0, c.net == 1);
        EXPECT_EQ(fake.usbHex > 0, c.usbHex == 1);
        EXPECT_EQ(fake.netHex > 0, c.netHex == 1);
    }
}

TEST_F(WorkerTest, SendEventRepeatsExchangesWithoutHoldingTheLockAroundThem)
{
    // Both transports take g_csComm themselves around all but their wait for the reply, so the
    // worker does not hold it there: an edit in the window never waits for the device.
    struct Case {
        int linkType;
        bool workerHoldsLock;
    };
    // Neither link type expects the worker to hold the lock. The USB case leaves g_bUsbOpen at 0,
    // which the first test shows still runs UsbTransact.
    for (const Case& c : {Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(c.linkType);
        g_nLinkType = c.linkType;
        g_bNetOpen = c.linkType == 2 ? 1 : 0;
        // count refers to the counter of the transaction this link type runs, so before and the
        // later poll track the same counter.
        std::atomic<int>& count = c.linkType == 2 ? tx.net : tx.usb;
        const int before = count;
        tx.HoldNext();
        ASSERT_TRUE(worker.StartWorker(FALSE));
        ASSERT_TRUE(tx.WaitInside());
        // The test thread tries g_csComm while the fake sits inside the held transaction. Success
        // means the worker entered the transaction without holding it.
        EXPECT_EQ(!TryTakeLock(), c.workerHoldsLock);

        tx.Release();
        EXPECT_TRUE(PollUntil([&] { return count >= before + 5; }))
            << "the send event stays set: exchange follows exchange";
        EXPECT_TRUE(PollUntil(TryTakeLock)) << "the lock is free between two exchanges";
        EXPECT_TRUE(g_hCommEvents[COMM_EVENT_SEND].IsSet());
        EXPECT_EQ(tx.usbHex, 0);
        EXPECT_TRUE(worker.StopWorker(TRUE));
    }
}

// One pause a pass, as long as the exchange asks (longer after an idle poll): the worker wakes
// for the reply and after the pause, never for a pass that only queues.
TEST_F(WorkerTest, EachExchangeIsFollowedByOnePauseOfTheLengthItAsks)
{
    CFakeClock clock;
    ClockGuard installed(&clock);
    // Runs once with the ordinary pause and once with the longer pause asked after an idle poll.
    for (const int pause : {COMM_PAUSE_MS, COMM_POLL_PAUSE_MS}) {
        SCOPED_TRACE(pause);
        FakeTransactions fake;
        fake.pauseMs = pause;
        CCommWorker w(fake);
        g_nLinkType = 2;
        g_bNetOpen = 1;
        const int64_t start = clock.NowUs();
        // The fake clock's pause count is compared, over the run, with the number of exchanges to
        // check that there is one pause per pass.
        const int64_t pauses = clock.Pauses();
        ASSERT_TRUE(w.StartWorker(FALSE));
        ASSERT_TRUE(PollUntil([&] { return fake.net >= 20; }));
        ASSERT_TRUE(w.StopWorker(TRUE));
        // The stop may come between the last exchange and its pause.
        const int64_t paused = clock.Pauses() - pauses;
        const int64_t passes = fake.net.load();
        EXPECT_TRUE(paused == passes || paused == passes - 1)
            << "one pause a pass: " << paused << " pauses, " << passes << " passes";
        // The expectation holds only if nothing but these pauses advances the fake clock. For
        // example, twenty pauses at a 5 ms request come to 100000 µs.
        EXPECT_EQ(clock.NowUs() - start, paused * pause * 1000) << "each pause as long as asked";
    }
}

TEST_F(WorkerTest, FirmwareExchangesRunWithoutTheLockUntilTheUpdateIsDone)
{
    g_nLinkType = 1;
    g_bUsbOpen = 1;
    tx.HoldNext();
    ASSERT_TRUE(worker.StartWorker(TRUE));
    ASSERT_TRUE(tx.WaitInside());
    // The held transaction here is UsbTransactHex, since USB is open and the firmware case was
    // started.
    EXPECT_TRUE(TryTakeLock()) << "firmware exchanges take no lock";

    tx.Release();
    ASSERT_TRUE(PollUntil([&] { return tx.usbHex >= 3; }));
    // Setting g_bUpdateDone is the end step. The worker is expected to clear the firmware event
    // itself while its thread keeps running.
    g_bUpdateDone = 1;
    EXPECT_TRUE(PollUntil([] { return !g_hCommEvents[COMM_EVENT_FIRMWARE].IsSet(); }));
    // The count is taken after the event has cleared. An unchanged count after the stop means
    // nothing ran in between.
    const int done = tx.usbHex;
    EXPECT_EQ(worker.IsThreadRunning(), 1);
    EXPECT_TRUE(worker.StopWorker(TRUE));
    EXPECT_EQ(tx.usbHex, done) << "no firmware exchange after the end step";
    EXPECT_EQ(tx.usb, 0);
}

TEST_F(WorkerTest, BlockedSendCaseGoesIdle)
{
    struct Case {
        const char* name;
        std::atomic<int>* flag;
    };
    // Each case sets one flag that blocks sending over USB. The flag is lowered again at the end
    // of the loop body, so the next case starts with only its own flag set.
    const Case cases[] = {{"device needs firmware", &g_bNeedFirmware}, {"update being abandoned", &g_bAbortingUpdate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_nLinkType = 1;
        *c.flag = 1;
        ASSERT_TRUE(worker.StartWorker(FALSE));
        // The worker should reset the send event itself without calling UsbTransact, and still end
        // with COMM_EXIT_CODE once stopped.
        EXPECT_TRUE(PollUntil([] { return !g_hCommEvents[COMM_EVENT_SEND].IsSet(); }));
        EXPECT_TRUE(worker.StopWorker(TRUE));
        EXPECT_EQ(tx.usb, 0);
        EXPECT_EQ(worker.GetExitCode(), COMM_EXIT_CODE);
        *c.flag = 0;
    }
}

TEST_F(WorkerTest, CreatedSuspendedWorkerRunsOnlyOnceResumed)
{
    g_nLinkType = 1;
    // A created thread reports running but not awake until ResumeCommThread is called.
    ASSERT_TRUE(worker.CreateCommThread());
    EXPECT_TRUE(worker.HasThread());
    EXPECT_EQ(worker.IsThreadRunning(), 1);
    EXPECT_EQ(worker.IsThreadAwake(), 0);
    g_hCommEvents[COMM_EVENT_SEND].SetEvent();
    // A 30 ms real sleep gives a worker that is wrongly awake time to act on the set send event; a
    // zero count shows it did not.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(tx.usb, 0) << "a suspended worker runs nothing";

    worker.ResumeCommThread();
    EXPECT_TRUE(PollUntil([&] { return tx.usb > 0; }));
    EXPECT_EQ(worker.IsThreadAwake(), 1);
    // StartWorker on a worker that is already running returns false and leaves that worker as it
    // is.
    EXPECT_FALSE(worker.StartWorker(FALSE)) << "a running worker is kept as it is";
}

TEST_F(WorkerTest, SuspendEventHoldsTheWorkerUntilResumed)
{
    g_nLinkType = 1;
    ASSERT_TRUE(worker.StartWorker(FALSE));
    ASSERT_TRUE(PollUntil([&] { return tx.usb > 0; }));

    g_hCommEvents[COMM_EVENT_SUSPEND].SetEvent();
    // The count is sampled only after the worker reports itself asleep, so a pass still in
    // progress cannot change it afterwards.
    ASSERT_TRUE(PollUntil([&] { return worker.IsThreadAwake() == 0; }));
    const int held = tx.usb;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(tx.usb, held);

    // The suspend event stays set while the worker sleeps, so it is cleared before the worker is
    // woken.
    g_hCommEvents[COMM_EVENT_SUSPEND].ResetEvent();
    worker.ResumeCommThread();
    EXPECT_TRUE(PollUntil([&] { return tx.usb > held; }));
    EXPECT_EQ(worker.IsThreadRunning(), 1);
}

}  // namespace
