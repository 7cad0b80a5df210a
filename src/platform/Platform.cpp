#include "Platform.h"

#include "DecodeThreads.h"
#include "DisplayChange.h"
#include "FilePages.h"
#include "FreshPixels.h"
#include "GdiData.h"
#include "JoinedThread.h"
#include "QtMessageSink.h"
#include "SessionBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmapCache>
#include <QTimer>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {
std::unique_ptr<CQtMessageSink> g_pSink;  // user-interface thread
std::unique_ptr<QTranslator> g_pQtChinese;  // installed while Qt's texts are Chinese; UI thread

// Work of the start is done on threads of its own (the three below) while the window thread
// makes the QApplication and the windows.

// The font configuration (its files and the font caches): the first font the program makes
// needs it, long before the first paint, and reading it on the way there held the first frame
// back. Joined once the QApplication is there.
CJoinedThread& FontConfigAhead()
{
    static CJoinedThread reading;
    return reading;
}

// The heap the start's objects land in, faulted in ahead (below). Nothing waits for it.
CJoinedThread& HeapAhead()
{
    static CJoinedThread touching;
    return touching;
}

// The connection to the session bus: the window layer's first widget that changes state asks for
// the accessibility bridge, which connects to the bus and waits for the answer (with no session
// bus, for a bus daemon to be started and to fail). Made here beside the start, that wait is
// over, or shorter, when the window thread comes to it. Nothing waits for it. (Where no bus can be
// reached, PlatformPreInit has told libdbus so: the connection fails at once.)
CJoinedThread& SessionBusAhead()
{
    static CJoinedThread connecting;
    return connecting;
}

// The start makes its few thousand objects (windows, controls, their drawing objects) in about
// 5 MiB of fresh heap, and a few buffers of several MiB (the window's backing store, decoded
// skins) come and go. Touched 4 KiB at a time that memory cost over a thousand page faults, more
// than making the objects did, and each big buffer mapped on its own came back as fresh pages
// every time. So, by glibc's documented settings (mallopt(3)):
// - M_MMAP_THRESHOLD 10 MiB: blocks below it come from the heap, so a big buffer freed is reused
//   rather than unmapped and faulted in again;
// - M_TRIM_THRESHOLD 20 MiB: up to that much free memory at the heap's top stays with the
//   process rather than going back to the system. The memory this keeps: a transient buffer of
//   a few MiB stays resident after its free (an 8 MiB one: ~9.6 MB resident, against ~1.4 MB
//   with the defaults), for the whole run.
// Then the heap grows by 10 MiB at once (one block, freed at once: it stays as the heap's free
// top), and the first 4 MiB of the 2 MiB-aligned stretch inside it, where the start's objects
// land, are offered for 2 MiB pages (madvise MADV_HUGEPAGE), so they cost a fault per 2 MiB.
// Beyond that the heap keeps small pages: a 2 MiB page that a few later objects fault in stays
// resident for the whole run. Should the system refuse the pages, the thresholds hold all the
// same.
// The first kStartHeap of the block, what the start fills by its first frame, is then faulted in
// on a thread of its own (MADV_POPULATE_WRITE, one call) while the QApplication is made: the
// window thread met it a page at a time otherwise, a fault each (one call for 6 MiB costs about
// what 100 faults do on a virtual machine). The same pages the start touches anyway, so nothing
// more stays resident; where the system cannot do it, the faults come as before.
// Set once the settings below took: the heap is glibc's, and malloc_trim gives back what it
// keeps. Written before any other thread starts.
bool g_bHeapTuned = false;

void PrepareHeapForTheStart()
{
    constexpr size_t kBlock = size_t(10) << 20;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    constexpr size_t kStartHeap = size_t(6) << 20;
    if (mallopt(M_MMAP_THRESHOLD, int(kBlock)) == 0 || mallopt(M_TRIM_THRESHOLD, int(2 * kBlock)) == 0)
        return;  // another allocator: nothing of this holds
    g_bHeapTuned = true;
    // Every thread that allocates would get a heap of its own (up to eight per core), each
    // keeping its own free memory: the program's few threads (the device link, picture decoding,
    // the font configuration) allocate little and seldom, and share the main heap. A heap beside
    // it would keep the top it freed (below the trim threshold, which malloc_trim does not give
    // back there): the decoding threads' pictures of every page opened, 2 MB by a session's end.
    (void)mallopt(M_ARENA_MAX, 1);
    void* block = malloc(kBlock - 4096);
    if (!block)
        return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = std::min((start + kBlock - 4096) & ~(kHugePage - 1), first + 2 * kHugePage);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    free(block);
    // The heap's free top now, which the trim threshold keeps mapped.
    HeapAhead().thread = std::thread([start] { MapPagesIn(reinterpret_cast<const void*>(start), kStartHeap); });
}

}  // namespace

void PlatformPreInit()
{
    SayWhenNoSessionBus();  // before the first thread: it sets a variable of the environment
    static const bool heapPrepared = (PrepareHeapForTheStart(), true);  // once per process
    (void)heapPrepared;
    // The program's layout is in device pixels at 96 DPI: no scale factor of any kind.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    setenv("QT_FONT_DPI", "96", 1);
    // Qt's own event loop, not GLib's: GLib's wakes the loop with a write to its descriptor for
    // every event posted (each of the start's few hundred windows posts one as it is made), Qt's
    // once until the loop runs. Nothing here needs GLib's loop: the file dialogs are Qt's own.
    setenv("QT_NO_GLIB", "1", 1);
    // Child windows draw into their top-level window's surface, over their parent's pixels.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_NativeWindows, false);
    if (!FontConfigAhead().thread.joinable())
        FontConfigAhead().thread = std::thread([] { FcInit(); });
}

void PlatformInit()
{
    // Only where Qt's window system has the accessibility bridge that would connect anyway.
    if (!SessionBusAhead().thread.joinable() && !g_pSink && QGuiApplication::platformName() == QLatin1String("xcb"))
        SessionBusAhead().thread = std::thread([] { (void)QDBusConnection::sessionBus(); });
    FontConfigAhead().Join();
    if (g_pSink)
        return;
    // The program ends when its main window says so (PostQuitMessage), not when Qt thinks the
    // last window has closed.
    QApplication::setQuitOnLastWindowClosed(false);
    g_pSink = std::make_unique<CQtMessageSink>();
    MessageSink::Install(g_pSink.get());
    WatchDisplayChanges();
    DecodeThreads::Start();
}

namespace {

// Back to English, the fonts made so far go, the Chinese one with its glyphs among them (3.5 MB
// of its file stayed resident for the rest of the run). Not inside the switch: its repaint draws
// with the English fonts still made, and freeing them all is an event of its own a moment later
// (what a later paint draws is then made again as it needs it). Cancelled by a switch back to
// Chinese before then. User-interface thread.
QTimer* FontsGoTimer()
{
    static QTimer* timer = nullptr;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kFontsGoDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] { QFont::cleanup(); });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { timer = nullptr; });
    }
    return timer;
}

}  // namespace

bool SetQtTextsChinese(bool bChinese)
{
    LetLargeResourcePicturesGo();
    ReturnFreeMemorySoon();
    QTimer* fontsGo = FontsGoTimer();
    if (!bChinese) {
        if (fontsGo)
            fontsGo->start();
        else
            QFont::cleanup();
        if (g_pQtChinese)
            QCoreApplication::removeTranslator(g_pQtChinese.get());
        g_pQtChinese.reset();
        return true;
    }
    if (fontsGo)
        fontsGo->stop();
    if (g_pQtChinese)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // "qt" gathers the catalogues of every Qt module (qtbase holds the dialogs' texts).
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qt", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    g_pQtChinese = std::move(translator);
    return true;
}

// The settings above keep up to 20 MiB of freed heap resident for the whole run, and a freed
// block below the heap's top is never given back by them at all: a closed dialog's windows,
// a print, a change of language free megabytes each. Once such a job is over, what the heap
// holds free goes back to the system (free pages inside the heap too). Later in the event loop,
// not at once: the caller's own objects (a dialog on its stack) are freed after it returns, and
// the repaint that follows a close frees its buffers too. One pass for a burst of such jobs.
void ReturnFreeMemorySoon()
{
    static QTimer* timer = nullptr;  // user-interface thread
    if (!timer) {
        if (!QCoreApplication::instance())
            return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { ReturnFreeMemory(); });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { timer = nullptr; });
    }
    timer->start(kReturnFreeMemoryDelayMs);
}

namespace {

// The files whose pages a closed window leaves resident: Qt's widgets, painting and core
// libraries and the program's own file (its code and pictures). A file dialog, a print dialog,
// the parameter table or a menu runs megabytes of their code that the main window never runs;
// they stayed resident for the rest of the run (3.5 MB of Qt's code by a session's end). Once
// a window has closed, the pages of these files that were not resident at the first return (a
// moment after the start set its language, before any other window: what the main window
// runs) go. They stay in the system's file cache, and the next window that runs them brings
// them back from there, a fault for a few pages; the main window's own pages stay.
std::set<std::string> WindowCodeFiles()
{
    static const char* const kLibraries[] = {"libQt6Widgets.so", "libQt6Gui.so", "libQt6Core.so"};
    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string program = selfLength > 0 ? std::string(self, size_t(selfLength)) : std::string();
    std::set<std::string> files;
    for (const std::string& path : MappedFiles()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const bool library = std::any_of(std::begin(kLibraries), std::end(kLibraries),
                                         [&](const char* lib) { return name.rfind(lib, 0) == 0; });
        if (library || path == program)
            files.insert(path);
    }
    return files;
}

std::shared_ptr<const CFilePagesMark>& MainWindowPages()
{
    static std::shared_ptr<const CFilePagesMark> mark;  // user-interface thread
    return mark;
}

}  // namespace

void MarkMainWindowPages() { MainWindowPages() = MarkResidentFilePages(WindowCodeFiles()); }

bool ReturnFreeMemory()
{
    // The pictures Qt's own windows cached (a closed dialog's icons and frames) go too: the
    // program draws from pictures of its own, and what a window shows again is drawn again.
    QPixmapCache::clear();
    if (!MainWindowPages())
        MarkMainWindowPages();
    else
        // The mark in force as each page is looked at: a give-back under way keeps what a later
        // mark holds.
        GiveBackFilePagesSoon(WindowCodeFiles(),
                              [](uintptr_t page) { return MainWindowPages() && MainWindowPages()->Holds(page); });
    if (!g_bHeapTuned)
        return false;
    malloc_trim(0);
    return true;
}

void PlatformShutdown()
{
    SessionBusAhead().Join();  // before the QApplication goes
    SetQtTextsChinese(false);
    if (!g_pSink)
        return;
    DecodeThreads::Stop();
    MessageSink::Install(nullptr);
    g_pSink.reset();
}
