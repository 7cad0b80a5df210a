#include "DecodeThreads.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// One picture to decode. Its state and result are guarded by the threads' lock.
class CDecodeJob {
public:
    explicit CDecodeJob(std::function<QImage()> decode) : m_decode(std::move(decode)) {}

    enum class State { Queued, Running, Done, Taken };
    std::function<QImage()> m_decode;
    State m_state = State::Queued;
    QImage m_image;
};

namespace {

struct Threads {
    std::mutex lock;                              // guards everything below and every job's state
    std::condition_variable work;                 // a job was queued, or the threads are to end
    std::condition_variable done;                 // a job a taker waits for has ended
    std::deque<std::shared_ptr<CDecodeJob>> queue;  // not begun yet, oldest first
    std::vector<std::thread> threads;
    int running = 0;  // jobs a thread is decoding
    bool stopping = false;
};

// Made once and never freed: a thread may still be ending while static objects go.
Threads& TheThreads()
{
    static auto* threads = new Threads;
    return *threads;
}

void RunThread(Threads& t)
{
    pthread_setname_np(pthread_self(), "orvane-decode");  // told apart in a profile or a debugger
    std::unique_lock<std::mutex> hold(t.lock);
    for (;;) {
        t.work.wait(hold, [&] { return t.stopping || !t.queue.empty(); });
        if (t.stopping)
            return;
        const std::shared_ptr<CDecodeJob> job = t.queue.front();
        t.queue.pop_front();
        job->m_state = CDecodeJob::State::Running;
        ++t.running;
        hold.unlock();
        QImage image = job->m_decode();
        hold.lock();
        --t.running;
        job->m_image = std::move(image);
        job->m_decode = nullptr;
        job->m_state = CDecodeJob::State::Done;
        t.done.notify_all();
    }
}

}  // namespace

namespace DecodeThreads {

void Start(int nThreads)
{
    Threads& t = TheThreads();
    std::lock_guard<std::mutex> hold(t.lock);
    if (!t.threads.empty())
        return;
    nThreads = std::clamp(nThreads, 1, kMaxDecodeThreads);
    t.stopping = false;
    for (int i = 0; i < nThreads; ++i) {
        try {
            t.threads.emplace_back(RunThread, std::ref(t));
        } catch (const std::system_error& e) {
            // Fewer threads, or none: the takers decode what is not begun.
            std::fprintf(stderr, "decoding thread not started: %s\n", e.what());
            break;
        }
    }
}

void Stop()
{
    Threads& t = TheThreads();
    std::vector<std::thread> ending;
    {
        std::lock_guard<std::mutex> hold(t.lock);
        t.stopping = true;
        ending.swap(t.threads);
    }
    t.work.notify_all();
    for (std::thread& th : ending)
        th.join();
}

int Count()
{
    Threads& t = TheThreads();
    std::lock_guard<std::mutex> hold(t.lock);
    return int(t.threads.size());
}

std::shared_ptr<CDecodeJob> Queue(std::function<QImage()> decode, bool bFirst)
{
    Threads& t = TheThreads();
    auto job = std::make_shared<CDecodeJob>(std::move(decode));
    {
        std::lock_guard<std::mutex> hold(t.lock);
        if (t.threads.empty())
            return nullptr;
        if (bFirst)
            t.queue.push_front(job);
        else
            t.queue.push_back(job);
    }
    t.work.notify_one();
    return job;
}

QImage Take(CDecodeJob& job)
{
    Threads& t = TheThreads();
    std::unique_lock<std::mutex> hold(t.lock);
    switch (job.m_state) {
    case CDecodeJob::State::Queued: {
        // Nobody has begun it: decoded here rather than after the jobs ahead of it.
        t.queue.erase(std::remove_if(t.queue.begin(), t.queue.end(),
                                     [&](const std::shared_ptr<CDecodeJob>& j) { return j.get() == &job; }),
                      t.queue.end());
        job.m_state = CDecodeJob::State::Running;
        std::function<QImage()> decode = std::move(job.m_decode);
        hold.unlock();
        QImage image = decode ? decode() : QImage();
        hold.lock();
        job.m_image = std::move(image);
        job.m_state = CDecodeJob::State::Taken;
        t.done.notify_all();
        return job.m_image;
    }
    case CDecodeJob::State::Running:
        t.done.wait(hold, [&] {
            return job.m_state == CDecodeJob::State::Done || job.m_state == CDecodeJob::State::Taken;
        });
        job.m_state = CDecodeJob::State::Taken;
        return job.m_image;
    case CDecodeJob::State::Done:
    case CDecodeJob::State::Taken:
        job.m_state = CDecodeJob::State::Taken;
        return job.m_image;
    }
    return QImage();
}

bool Busy()
{
    Threads& t = TheThreads();
    std::lock_guard<std::mutex> hold(t.lock);
    return !t.threads.empty() && (t.running > 0 || !t.queue.empty());
}

bool IsDone(const CDecodeJob& job)
{
    Threads& t = TheThreads();
    std::lock_guard<std::mutex> hold(t.lock);
    return job.m_state == CDecodeJob::State::Done || job.m_state == CDecodeJob::State::Taken;
}

}  // namespace DecodeThreads
