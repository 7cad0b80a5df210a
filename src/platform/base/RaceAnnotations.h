// Tells ThreadSanitizer about an ordering between threads that it cannot see because it is made
// inside an uninstrumented library (a message posted through Qt's event queue, whose lock Qt
// takes without any call the sanitizer watches). Outside a ThreadSanitizer build both are empty.
//
// RACE_RELEASE(p) on the sending thread before the hand-over, RACE_ACQUIRE(p) on the receiving
// thread after it, with the same address p: everything written before the release is then
// known to happen before everything read after the acquire.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define ORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORVANE_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define RACE_RELEASE(p) __tsan_release(static_cast<void*>(p))
#define RACE_ACQUIRE(p) __tsan_acquire(static_cast<void*>(p))
#else
#define RACE_RELEASE(p) static_cast<void>(p)
#define RACE_ACQUIRE(p) static_cast<void>(p)
#endif
