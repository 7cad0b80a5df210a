// The threads that decode pictures ahead of their first use (CBitmap::DecodeAhead): a window
// that is about to paint a large picture hands its decoding to them and goes on making itself.
//
// They live from Start (PlatformInit) to Stop (PlatformShutdown), and sleep while there is
// nothing to decode. One by default: several, decoding beside the window thread while it made the
// start's windows, slowed it more than their decoding side by side gained, most of all on a busy
// machine, and a page's opening came no sooner with them. Threads that lived only for one picture
// each ended while the program ran on; those live as long as the window layer.
//
// A job nobody has begun yet is decoded by whoever takes its picture first: the window thread
// never waits for a job to reach the head of the queue, only for one a thread is working on.
// Without the threads (not started, or stopped) every job waits for its taker.
#pragma once

#include <QImage>

#include <functional>
#include <memory>

constexpr int kMaxDecodeThreads = 4;

class CDecodeJob;

namespace DecodeThreads {
// Starts nThreads threads (1 to kMaxDecodeThreads); nothing when they run already.
// User-interface thread.
void Start(int nThreads = 1);
// Lets the running jobs end, then ends the threads; queued jobs stay for their takers.
void Stop();
// The number of threads running.
int Count();
// Queues decode (run on a decoding thread, or by the taker); null when the threads do not run.
// A job queued first goes ahead of those waiting (a window's background, which its first paint
// needs before the faces of its buttons).
std::shared_ptr<CDecodeJob> Queue(std::function<QImage()> decode, bool bFirst = false);
// The job's picture: decoded here when no thread has begun it, waited for when one has. Every
// taker of one job gets the same picture (the bitmaps of one resource share one decoding).
QImage Take(CDecodeJob& job);
// Whether the threads have a job to begin or one under way (false without the threads): a
// window holding its paint until its pictures are decoded polls it.
bool Busy();
// Whether the job has ended (its picture is there to take).
bool IsDone(const CDecodeJob& job);
}  // namespace DecodeThreads
