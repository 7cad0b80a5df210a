// The decoding threads: a few threads that live from the window layer's start to its end, and a
// job that the taker decodes itself when no thread has begun it.
#include "DecodeThreads.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Jobs wait here until the test opens the gate, so the test knows which jobs are under way.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int waiting = 0;
    void Pass()
    {
        std::unique_lock<std::mutex> hold(m);
        ++waiting;
        cv.notify_all();
        cv.wait(hold, [&] { return open; });
    }
    bool WaitForWaiting(int n)
    {
        std::unique_lock<std::mutex> hold(m);
        return cv.wait_for(hold, std::chrono::seconds(30), [&] { return waiting >= n; });
    }
    // The limit only ends a broken run.
    bool WaitOpen()
    {
        std::unique_lock<std::mutex> hold(m);
        return cv.wait_for(hold, std::chrono::seconds(30), [&] { return open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(m);
        open = true;
        cv.notify_all();
    }
};

// Whether a decoding thread ends the job, as a taker would find it: the limit only keeps a
// broken run from hanging.
bool EndedByAThread(const CDecodeJob& job)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!DecodeThreads::IsDone(job) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return DecodeThreads::IsDone(job);
}

QImage Picture(int n)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(QColor(n, 0, 0));
    return img;
}

// The threads the window layer started, put back whatever a test did to them.
class DecodeThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DecodeThreads::Stop();
        DecodeThreads::Start(2);
        ASSERT_EQ(DecodeThreads::Count(), 2);
    }
    void TearDown() override
    {
        DecodeThreads::Stop();
        DecodeThreads::Start();
    }
};

}  // namespace

// Every job runs on one of the same few threads, however many pictures are decoded and however
// far apart: no thread is made (or ended) for a picture.
TEST_F(DecodeThreadsTest, EveryJobRunsOnTheSameFewThreads)
{
    std::mutex m;
    std::set<std::thread::id> seen;
    std::atomic<int> atOnce{0}, mostAtOnce{0};
    for (int round = 0; round < 3; ++round) {
        std::vector<std::shared_ptr<CDecodeJob>> jobs;
        std::atomic<int> ran{0};
        for (int i = 0; i < 20; ++i)
            jobs.push_back(DecodeThreads::Queue([&, i] {
                {
                    std::lock_guard<std::mutex> hold(m);
                    seen.insert(std::this_thread::get_id());
                    mostAtOnce = std::max(mostAtOnce.load(), ++atOnce);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --atOnce;
                ++ran;
                return Picture(i);
            }));
        // Left to the threads: each is taken once a thread has ended it.
        for (int i = 0; i < 20; ++i) {
            ASSERT_NE(jobs[size_t(i)], nullptr);
            ASSERT_TRUE(EndedByAThread(*jobs[size_t(i)])) << i;
            EXPECT_EQ(DecodeThreads::Take(*jobs[size_t(i)]), Picture(i)) << i;
        }
        EXPECT_EQ(ran.load(), 20);
    }
    EXPECT_LE(seen.size(), 2u);
    EXPECT_LE(mostAtOnce.load(), 2);
    EXPECT_EQ(seen.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(DecodeThreads::Count(), 2);
}

// With every thread busy, a picture asked for is decoded by the one who asks, at once: the window
// thread does not wait for the jobs queued before it. One a thread works on is waited for.
TEST_F(DecodeThreadsTest, AJobNobodyHasBegunIsDecodedByItsTakerAndARunningOneIsWaitedFor)
{
    Gate gate;
    std::vector<std::shared_ptr<CDecodeJob>> busy;
    for (int i = 0; i < 2; ++i)
        busy.push_back(DecodeThreads::Queue([&gate, i] {
            gate.Pass();
            return Picture(100 + i);
        }));
    ASSERT_TRUE(gate.WaitForWaiting(2));
    // The busy jobs end only when the gate opens: once the job below has been taken, or, should
    // its taker wait for them, when the limit that ends that wait runs out.
    std::atomic<bool> opened{false};
    Gate taken;
    std::thread opener([&] {
        taken.WaitOpen();
        opened = true;
        gate.Open();
    });
    std::thread::id decodedOn;
    bool openedThen = true;
    int decodings = 0;
    const auto queued = DecodeThreads::Queue([&] {
        decodedOn = std::this_thread::get_id();
        openedThen = opened;
        ++decodings;
        return Picture(7);
    });
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(DecodeThreads::IsDone(*queued));
    EXPECT_EQ(DecodeThreads::Take(*queued), Picture(7));
    taken.Open();
    EXPECT_EQ(decodedOn, std::this_thread::get_id());
    EXPECT_FALSE(openedThen);  // decoded while both threads were still busy
    // Every taker of the job gets that picture, decoded once.
    const QImage again = DecodeThreads::Take(*queued);
    EXPECT_EQ(again, Picture(7));
    EXPECT_EQ(decodings, 1);
    EXPECT_TRUE(DecodeThreads::IsDone(*queued));

    EXPECT_EQ(DecodeThreads::Take(*busy[0]), Picture(100));
    EXPECT_TRUE(opened);
    EXPECT_EQ(DecodeThreads::Take(*busy[1]), Picture(101));
    opener.join();
}

// The end lets the jobs under way end and leaves the others to their takers; afterwards nothing
// is queued, and a new start takes jobs again.
TEST_F(DecodeThreadsTest, StopEndsTheThreadsAndLeavesWhatNobodyBeganToItsTaker)
{
    Gate gate;
    const auto running = DecodeThreads::Queue([&gate] {
        gate.Pass();
        return Picture(1);
    });
    ASSERT_TRUE(gate.WaitForWaiting(1));
    const auto second = DecodeThreads::Queue([&gate] {
        gate.Pass();
        return Picture(2);
    });
    ASSERT_TRUE(gate.WaitForWaiting(2));
    // Both threads are busy now: this one waits in the queue.
    const auto waiting = DecodeThreads::Queue([] { return Picture(3); });
    std::thread stopper([] { DecodeThreads::Stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.Open();
    stopper.join();
    EXPECT_EQ(DecodeThreads::Count(), 0);
    EXPECT_TRUE(DecodeThreads::IsDone(*running));
    EXPECT_EQ(DecodeThreads::Take(*running), Picture(1));
    EXPECT_EQ(DecodeThreads::Take(*second), Picture(2));
    EXPECT_EQ(DecodeThreads::Take(*waiting), Picture(3));
    EXPECT_EQ(DecodeThreads::Queue([] { return Picture(4); }), nullptr);
    DecodeThreads::Start(1);
    DecodeThreads::Start(3);  // running already: nothing
    EXPECT_EQ(DecodeThreads::Count(), 1);
    const auto again = DecodeThreads::Queue([] { return Picture(5); });
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DecodeThreads::Take(*again), Picture(5));
}

// A job queued first is begun before the ones already waiting.
TEST_F(DecodeThreadsTest, AJobQueuedFirstGoesAheadOfThoseWaiting)
{
    DecodeThreads::Stop();
    DecodeThreads::Start(1);  // one thread: the jobs run one after the other, in queue order
    Gate gate;
    const auto busy = DecodeThreads::Queue([&gate] {
        gate.Pass();
        return Picture(100);
    });
    ASSERT_TRUE(gate.WaitForWaiting(1));
    std::mutex m;
    std::vector<int> order;
    const auto job = [&](int n) {
        return [&, n] {
            std::lock_guard<std::mutex> hold(m);
            order.push_back(n);
            return Picture(n);
        };
    };
    const auto small1 = DecodeThreads::Queue(job(1));
    const auto small2 = DecodeThreads::Queue(job(2));
    const auto large = DecodeThreads::Queue(job(3), true);
    gate.Open();
    for (const auto& j : {busy, small1, small2, large}) {
        ASSERT_TRUE(EndedByAThread(*j));
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

// What a decoding thread frees goes back to the system with the rest of the program's free
// memory. A heap of the decoding threads' own kept its freed top for the whole run (the button
// faces of every page opened, about 2 MB at the end of a session). Both threads decode at once,
// so that whichever heap each of them was given is used.
TEST_F(DecodeThreadsTest, MemoryADecodingFreedGoesBackWithTheProgramsFreeMemory)
{
    if (!ReturnFreeMemory())
        GTEST_SKIP() << "another allocator than glibc's: its heaps are its own";
    constexpr size_t kBlock = size_t(1) << 20;
    constexpr int kBlocks = 8;  // both jobs' together under the trim threshold: a free trims nothing
    const size_t before = mallinfo2().arena;
    Gate gate;
    const auto decode = [&gate] {
        gate.Pass();
        std::vector<char*> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
            if (blocks.back())
                std::memset(blocks.back(), i, kBlock);
        }
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            std::free(*it);
        return Picture(1);
    };
    const auto first = DecodeThreads::Queue(decode);
    const auto second = DecodeThreads::Queue(decode);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(gate.WaitForWaiting(2)) << "both threads took a job";
    gate.Open();
    for (const auto& j : {first, second}) {
        ASSERT_TRUE(EndedByAThread(*j));
    }
    ASSERT_TRUE(ReturnFreeMemory());
    const size_t after = mallinfo2().arena;
    EXPECT_LT(after, before + 4 * kBlock) << "the heaps held " << (after - before) / kBlock
                                          << " MiB more after the decodings' memory was freed";
}
