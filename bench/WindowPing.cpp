#include "WindowPing.h"

#include "StartupClock.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
constexpr double kIntervalMs = 10;

// The window goes when the program ends: a ping sent to it then is no reason to end this
// process, as Xlib's own handler would.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

struct CWindowPing::Impl {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::vector<Ping> pings;
    std::string error;

    void Run(Display* dpy, Window target)
    {
        const Window root = DefaultRootWindow(dpy);
        const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
        // The answer goes to the root window, to the clients that select its structure events
        // (Qt's X plugin sends it with that mask; a window manager's substructure selection is
        // the other way it is delivered).
        XSelectInput(dpy, root, StructureNotifyMask | SubstructureNotifyMask);
        XSync(dpy, False);
        double next = NowMs();
        // Answers are matched by the number each ping carries (data.l[3], which the answer
        // keeps); the timestamp is left CurrentTime, so the program takes no time from it.
        while (!stop) {
            const double now = NowMs();
            if (now >= next) {
                XEvent ev{};
                ev.xclient.type = ClientMessage;
                ev.xclient.window = target;
                ev.xclient.message_type = protocols;
                ev.xclient.format = 32;
                ev.xclient.data.l[0] = long(ping);
                ev.xclient.data.l[1] = CurrentTime;
                ev.xclient.data.l[2] = long(target);
                ev.xclient.data.l[3] = long(pings.size()) + 1;
                pings.push_back({NowMs(), 0});
                XSendEvent(dpy, target, False, NoEventMask, &ev);
                XFlush(dpy);
                next += kIntervalMs;
                if (next < now)
                    next = now + kIntervalMs;  // late (a loaded machine): no burst to catch up
            }
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            const int wait = int(std::max(0.0, next - NowMs())) + 1;
            if (!XPending(dpy))
                poll(&fd, 1, wait);
            while (XPending(dpy)) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type != ClientMessage || ev.xclient.message_type != protocols ||
                    Atom(ev.xclient.data.l[0]) != ping || Window(ev.xclient.data.l[2]) != target)
                    continue;
                const long n = ev.xclient.data.l[3];
                if (n >= 1 && size_t(n) <= pings.size() && pings[size_t(n) - 1].answered == 0)
                    pings[size_t(n) - 1].answered = NowMs();
            }
        }
    }
};

CWindowPing::CWindowPing() : m_p(std::make_unique<Impl>()) {}

CWindowPing::~CWindowPing() { Stop(); }

bool CWindowPing::Start(const std::string& display, unsigned long window)
{
    XSetErrorHandler(IgnoreError);
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        m_p->error = "cannot open the X display " + display;
        return false;
    }
    m_p->thread = std::thread([this, dpy, window] {
        m_p->Run(dpy, Window(window));
        XCloseDisplay(dpy);
    });
    return true;
}

void CWindowPing::Stop()
{
    m_p->stop = true;
    if (m_p->thread.joinable())
        m_p->thread.join();
}

const std::vector<CWindowPing::Ping>& CWindowPing::Pings() const { return m_p->pings; }

const std::string& CWindowPing::Error() const { return m_p->error; }
