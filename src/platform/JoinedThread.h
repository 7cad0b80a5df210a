// Work done on a thread beside the window thread, joined where its result is needed or, at the
// latest, when its holder goes (a function's static: when the program ends).
#pragma once

#include <thread>

struct CJoinedThread {
    std::thread thread;

    ~CJoinedThread() { Join(); }
    void Join()
    {
        if (thread.joinable())
            thread.join();
    }
};
