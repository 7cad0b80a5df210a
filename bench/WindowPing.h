// The window thread's answers as an X client sees them from outside: every 10 ms a
// _NET_WM_PING is sent to the program's top-level window, as a window manager sends it to learn
// whether a window still answers; Qt's X plugin answers it on the window thread, in its event
// handling, by sending it back to the root window. Each ping's send and answer times are kept
// (StartupClock.h's clock, which the program's process shares), on a thread of their own.
// The X headers stay in WindowPing.cpp: their macros clash with Qt's names.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CWindowPing {
public:
    struct Ping {
        double sent = 0;
        double answered = 0;  // 0: no answer (yet)
    };

    CWindowPing();
    ~CWindowPing();

    // Starts pinging window on display; false (and why in Error()) when the display cannot be
    // opened.
    bool Start(const std::string& display, unsigned long window);
    // Stops pinging; the pings are all in afterwards.
    void Stop();
    const std::vector<Ping>& Pings() const;
    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};
