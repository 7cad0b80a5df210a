#include "ScreenWatch.h"

#include "StartupClock.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Set by the error handler: a read of a window that went (or was unmapped) fails with an error.
bool g_bXError = false;

}  // namespace

long long FramePixelsApart(const CScreenFrame& a, const CScreenFrame& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    long long n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += ((a.pixels[i] ^ b.pixels[i]) & 0xFFFFFFu) != 0;
    return n;
}

struct CScreenWatch::Impl {
    struct WindowInfo {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    ~Impl()
    {
        DropShm();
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

    // The root's child that holds the window (a window manager's frame may).
    Window TopOf(Window win)
    {
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            if (!XQueryTree(dpy, win, &root, &parent, &children, &n))
                return win;
            if (children)
                XFree(children);
            if (parent == root || !parent)
                return win;
            win = parent;
        }
    }

    // The target's place on the screen and in the root's child that holds it (a window manager
    // may have put it into a frame of its own), and that child's pixmap.
    void PlaceTarget()
    {
        auto it = windows.find(target);
        XWindowAttributes a{};
        Window child = 0;
        if (it == windows.end() || !XGetWindowAttributes(dpy, target, &a) ||
            !XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), 0, 0, &it->second.x, &it->second.y, &child))
            return;
        it->second.width = a.width;
        it->second.height = a.height;
        top = TopOf(target);
        if (!XTranslateCoordinates(dpy, target, top, 0, 0, &inTop.x, &inTop.y, &child))
            inTop.x = inTop.y = 0;
        NamePixmap();
    }

    // The pixmap the server draws the top window into (automatic redirection) before copying
    // it onto the screen, named again for its present size: it keeps the last picture once the
    // window has gone.
    void NamePixmap()
    {
        if (!composite || !top)
            return;
        g_bXError = false;
        const Pixmap named = XCompositeNameWindowPixmap(dpy, top);
        XSync(dpy, False);
        if (g_bXError)
            return;
        if (pixmap)
            XFreePixmap(dpy, pixmap);
        pixmap = named;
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
        case ConfigureNotify:
        case ReparentNotify: {
            const Window win = e.type == ConfigureNotify ? e.xconfigure.window : e.xreparent.window;
            auto it = windows.find(win);
            if (it == windows.end())
                break;
            if (win == target) {
                PlaceTarget();
                break;
            }
            // Relative to the root: the windows followed are the root's children.
            if (e.type == ConfigureNotify) {
                it->second.x = e.xconfigure.x;
                it->second.y = e.xconfigure.y;
                it->second.width = e.xconfigure.width;
                it->second.height = e.xconfigure.height;
            }
            break;
        }
        case UnmapNotify:
        case DestroyNotify: {
            const Window win = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
            if (target && (win == target || win == top))
                gone = true;
            break;
        }
        case MapNotify: {
            auto it = windows.find(e.xmap.window);
            if (!target && it != windows.end() && it->second.width >= kMinSide && it->second.height >= kMinSide) {
                target = it->first;
                w.mappedAt = now;
                PlaceTarget();
            }
            break;
        }
        default:
            if (e.type == damageEvent + XDamageNotify) {
                // Drawing anywhere on the screen, as a rectangle of the root window: the first
                // that meets the mapped window is its first pixel.
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
                const auto it = target ? windows.find(target) : windows.end();
                if (it != windows.end() && Overlaps(it->second, d.area)) {
                    if (!w.drawnAt)
                        w.drawnAt = now;
                    drawnSinceRead = true;
                    lastDrawnAt = now;
                }
            }
            break;
        }
    }

    void DropShm()
    {
        if (shmImage) {
            XShmDetach(dpy, &shmInfo);
            XDestroyImage(shmImage);
            shmdt(shmInfo.shmaddr);
            shmImage = nullptr;
        }
    }

    // The shared image for a read of the screen of width x height, made again when the size
    // changed. Null when the server cannot share memory with the benchmark.
    XImage* ShmImage(int width, int height)
    {
        if (!useShm)
            return nullptr;
        if (shmImage && shmImage->width == width && shmImage->height == height)
            return shmImage;
        DropShm();
        const int screen = DefaultScreen(dpy);
        shmImage = XShmCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap,
                                   nullptr, &shmInfo, unsigned(width), unsigned(height));
        if (!shmImage)
            return nullptr;
        shmInfo.shmid = shmget(IPC_PRIVATE, size_t(shmImage->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
        if (shmInfo.shmid < 0) {
            XDestroyImage(shmImage);
            shmImage = nullptr;
            return nullptr;
        }
        shmInfo.shmaddr = shmImage->data = static_cast<char*>(shmat(shmInfo.shmid, nullptr, 0));
        shmInfo.readOnly = False;
        XShmAttach(dpy, &shmInfo);
        XSync(dpy, False);
        shmctl(shmInfo.shmid, IPC_RMID, nullptr);  // gone once both have let go
        return shmImage;
    }

    // Reads what the screen shows of the target now (once it has gone: the last picture its
    // pixmap holds) into a new frame; false when it cannot be read.
    bool Read(CScreenWatch& w, bool fromPixmap)
    {
        const auto it = windows.find(target);
        if (it == windows.end() || it->second.width <= 0 || it->second.height <= 0 || (fromPixmap && !pixmap))
            return false;
        const int width = it->second.width, height = it->second.height;
        g_bXError = false;
        XImage* img = nullptr;
        bool owned = false;
        if (fromPixmap) {
            img = XGetImage(dpy, pixmap, inTop.x, inTop.y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
            owned = img != nullptr;
        } else if ((img = ShmImage(width, height))) {
            if (!XShmGetImage(dpy, DefaultRootWindow(dpy), img, it->second.x, it->second.y, AllPlanes) || g_bXError)
                img = nullptr;
        } else {
            img = XGetImage(dpy, DefaultRootWindow(dpy), it->second.x, it->second.y, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
            owned = img != nullptr;
        }
        if (!img || g_bXError || img->bits_per_pixel != 32) {
            if (owned)
                XDestroyImage(img);
            return false;
        }
        CScreenFrame frame;
        // The pixels were on the screen by the report of the last drawing read; drawing reported
        // while they were read may be in them too, on the screen by now.
        frame.at = QLength(dpy) ? NowMs() : lastDrawnAt;
        if (!fromPixmap) {
            // A window that went before the read left the screen's background there instead.
            Drain(w, true);
            if (gone) {
                if (owned)
                    XDestroyImage(img);
                return false;
            }
        }
        frame.width = width;
        frame.height = height;
        frame.pixels.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(&frame.pixels[size_t(y) * size_t(width)], img->data + size_t(y) * size_t(img->bytes_per_line),
                        size_t(width) * 4);
        if (owned)
            XDestroyImage(img);
        if (w.frames.size() >= kMaxFrames)
            w.frames.erase(w.frames.begin() + kMaxFrames / 2);  // the first and the latest ones stay
        w.frames.push_back(std::move(frame));
        return true;
    }

    // Takes the news and reads the window whenever drawing met it since the last read, until
    // no news is left (news that came during a read waits in the queue, not on the socket).
    void TakeAndRead(CScreenWatch& w)
    {
        for (;;) {
            Drain(w, true);
            if (!drawnSinceRead)
                return;
            drawnSinceRead = false;
            w.lastRead = !gone && Read(w, false);
            unread = !w.lastRead;
        }
    }

    Display* dpy = nullptr;
    int damageEvent = 0;
    Damage screenDamage = 0;  // of the root window, whose drawing includes its children's
    std::map<Window, WindowInfo> windows;  // top-level windows made since the start
    Window target = 0;                     // the window whose start is measured
    Window top = 0;                        // the root's child that holds it
    struct {
        int x = 0;
        int y = 0;
    } inTop;  // where the target lies in top
    bool drawnSinceRead = false;
    bool unread = false;  // the last drawing could not be read from the screen
    bool gone = false;    // the target was unmapped or destroyed
    double lastDrawnAt = 0;  // the last report of drawing that met the target
    bool useShm = false;
    XShmSegmentInfo shmInfo{};
    XImage* shmImage = nullptr;
    bool composite = false;  // the server draws top-level windows off the screen first
    Pixmap pixmap = 0;       // top's, named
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
    m_p->useShm = XShmQueryExtension(dpy);
    // A window may be gone before the benchmark asks about it: that is no reason to end.
    XSetErrorHandler([](Display*, XErrorEvent*) {
        g_bXError = true;
        return 0;
    });
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // One report of the whole screen's drawing, made before any child starts: a report asked of
    // each new window once the benchmark had seen it made missed a start whose first pixels
    // came before the benchmark ran (1 start in 6 on a loaded machine).
    m_p->screenDamage = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportRawRectangles);
    // Every top-level window drawn into a pixmap of its own, which the server copies onto the
    // screen at once (a copy per drawing, for every program alike): a named pixmap still holds
    // the window's last picture when a child that ends at once has taken the window with it.
    int compositeEvent = 0, compositeError = 0;
    m_p->composite = XCompositeQueryExtension(dpy, &compositeEvent, &compositeError);
    if (m_p->composite)
        XCompositeRedirectSubwindows(dpy, DefaultRootWindow(dpy), CompositeRedirectAutomatic);
    XSync(dpy, False);
    return true;
}

void CScreenWatch::BeforeStart()
{
    XSync(m_p->dpy, False);
    m_p->Drain(*this, false);
    m_p->windows.clear();
    m_p->target = m_p->top = 0;
    m_p->inTop.x = m_p->inTop.y = 0;
    m_p->drawnSinceRead = m_p->unread = m_p->gone = false;
    m_p->lastDrawnAt = 0;
    if (m_p->pixmap)
        XFreePixmap(m_p->dpy, m_p->pixmap);
    m_p->pixmap = 0;
    mappedAt = drawnAt = 0;
    frames.clear();
    lastRead = false;
}

int CScreenWatch::Fd() const { return ConnectionNumber(m_p->dpy); }

void CScreenWatch::Take() { m_p->TakeAndRead(*this); }

void CScreenWatch::Finish()
{
    XSync(m_p->dpy, False);
    m_p->Drain(*this, true);
    // The child has ended and its window with it: drawing not read yet is in the pixmap the
    // window was drawn into.
    if (m_p->drawnSinceRead || m_p->unread)
        lastRead = m_p->Read(*this, true);
    m_p->drawnSinceRead = m_p->unread = false;
}
