#include "ScreenWatch.h"

#include "StartupClock.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdlib>
#include <cstring>
#include <map>

struct CScreenWatch::Impl {
    struct WindowInfo {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    ~Impl()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }

    bool Overlaps(const WindowInfo& w, const XRectangle& r) const
    {
        return r.x < w.x + w.width && w.x < r.x + r.width && r.y < w.y + w.height && w.y < r.y + r.height;
    }

    // Takes every event that has arrived; with note false only throws them away.
    void Drain(CScreenWatch& w, bool note)
    {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (note)
                Handle(w, e, NowMs());
        }
    }

    void Handle(CScreenWatch& w, const XEvent& e, double now)
    {
        switch (e.type) {
        case CreateNotify: {
            const XCreateWindowEvent& c = e.xcreatewindow;
            if (c.parent != DefaultRootWindow(dpy) || windows.count(c.window))
                break;
            WindowInfo& info = windows[c.window];
            info.x = c.x;
            info.y = c.y;
            info.width = c.width;
            info.height = c.height;
            // Its own map and size reach the benchmark even when a window manager takes it in.
            XSelectInput(dpy, c.window, StructureNotifyMask);
            XFlush(dpy);
            break;
        }
        case ConfigureNotify: {
            auto it = windows.find(e.xconfigure.window);
            if (it != windows.end()) {
                // Relative to the root: the windows followed are the root's children.
                it->second.x = e.xconfigure.x;
                it->second.y = e.xconfigure.y;
                it->second.width = e.xconfigure.width;
                it->second.height = e.xconfigure.height;
            }
            break;
        }
        case MapNotify: {
            auto it = windows.find(e.xmap.window);
            if (!target && it != windows.end() && it->second.width >= kMinSide && it->second.height >= kMinSide) {
                target = it->first;
                w.mappedAt = now;
            }
            break;
        }
        default:
            if (e.type == damageEvent + XDamageNotify) {
                // Drawing anywhere on the screen, as a rectangle of the root window: the first
                // that meets the mapped window is its first pixel.
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
                const auto it = target ? windows.find(target) : windows.end();
                if (it != windows.end() && !w.drawnAt && Overlaps(it->second, d.area))
                    w.drawnAt = now;
            }
            break;
        }
    }

    Display* dpy = nullptr;
    int damageEvent = 0;
    Damage screenDamage = 0;  // of the root window, whose drawing includes its children's
    std::map<Window, WindowInfo> windows;  // top-level windows made since the start
    Window target = 0;                     // the window whose start is measured
};

CScreenWatch::CScreenWatch() : m_p(std::make_unique<Impl>()) {}

CScreenWatch::~CScreenWatch() = default;

bool CScreenWatch::Open()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "xcb") != 0 || !std::getenv("DISPLAY"))
        return false;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    int damageError = 0;
    if (!XDamageQueryExtension(dpy, &m_p->damageEvent, &damageError)) {
        XCloseDisplay(dpy);
        return false;
    }
    m_p->dpy = dpy;
    // A window may be gone before the benchmark asks about it: that is no reason to end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // One report of the whole screen's drawing, made before any child starts: a report asked of
    // each new window once the benchmark had seen it made missed a start whose first pixels
    // came before the benchmark ran (1 start in 6 on a loaded machine).
    m_p->screenDamage = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportRawRectangles);
    XSync(dpy, False);
    return true;
}

void CScreenWatch::BeforeStart()
{
    XSync(m_p->dpy, False);
    m_p->Drain(*this, false);
    m_p->windows.clear();
    m_p->target = 0;
    mappedAt = drawnAt = 0;
}

int CScreenWatch::Fd() const { return ConnectionNumber(m_p->dpy); }

void CScreenWatch::Take() { m_p->Drain(*this, true); }

void CScreenWatch::Finish()
{
    XSync(m_p->dpy, False);
    m_p->Drain(*this, true);
}
