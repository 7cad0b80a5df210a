#include "Platform.h"

#include "DisplayChange.h"
#include "QtMessageSink.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {
std::unique_ptr<CQtMessageSink> g_pSink;  // user-interface thread
std::unique_ptr<QTranslator> g_pQtChinese;  // installed while Qt's texts are Chinese; UI thread

// The font configuration (its files and the font caches) is read on a thread of its own while
// the QApplication is made: the first font the program makes needs it, long before the first
// paint, and reading it on the way there held the first frame back. Joined once the
// QApplication is there, or at the latest when the program ends.
struct FontConfigReading {
    std::thread thread;
    ~FontConfigReading() { Join(); }
    void Join()
    {
        if (thread.joinable())
            thread.join();
    }
};
FontConfigReading& FontConfigAhead()
{
    static FontConfigReading reading;
    return reading;
}

// The start makes its few thousand objects (windows, controls, their drawing objects) in about
// 5 MiB of fresh heap. Touched 4 KiB at a time that memory cost over a thousand page faults, more
// than making the objects did. So before anything is made, the heap grows by a block whose
// inside may be given in 2 MiB pages: a block of that size, mapped on its own and given back,
// raises the allocator's threshold for mapping blocks on their own to its size (glibc adapts it
// so to the blocks a program frees), so the next one comes from the heap. Its pages are not
// touched; given back, it is where the next objects are made, from its first 2 MiB boundary on:
// the stretch before that stays taken for good (it is never touched, so it costs no memory).
// Returns that stretch; null when the heap could not be prepared so (nothing is lost then).
void* GrowHeapForTheStart()
{
    constexpr size_t kBlock = size_t(10) << 20;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    void* volatile probe = malloc(kBlock);  // volatile: the compiler may not drop the pair
    free(probe);
    void* block = malloc(kBlock - 4096);
    if (!block)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + kBlock - 4096) & ~(kHugePage - 1);
    const bool advised = end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
    free(block);
    if (!advised || first - start <= 64)
        return nullptr;
    void* lead = malloc(first - start - 64);
    if (reinterpret_cast<uintptr_t>(lead) != start) {  // not the block's start: holds nothing back
        free(lead);
        return nullptr;
    }
    return lead;
}

}  // namespace

void PlatformPreInit()
{
    // Once per process; volatile, or the compiler may drop the block it holds, unused as it is.
    static void* volatile heapLead = GrowHeapForTheStart();
    (void)heapLead;
    // The program's layout is in device pixels at 96 DPI: no scale factor of any kind.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    setenv("QT_FONT_DPI", "96", 1);
    // Child windows draw into their top-level window's surface, over their parent's pixels.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_NativeWindows, false);
    if (!FontConfigAhead().thread.joinable())
        FontConfigAhead().thread = std::thread([] { FcInit(); });
}

void PlatformInit()
{
    FontConfigAhead().Join();
    if (g_pSink)
        return;
    // The program ends when its main window says so (PostQuitMessage), not when Qt thinks the
    // last window has closed.
    QApplication::setQuitOnLastWindowClosed(false);
    g_pSink = std::make_unique<CQtMessageSink>();
    MessageSink::Install(g_pSink.get());
    WatchDisplayChanges();
}

bool SetQtTextsChinese(bool bChinese)
{
    if (!bChinese) {
        if (g_pQtChinese)
            QCoreApplication::removeTranslator(g_pQtChinese.get());
        g_pQtChinese.reset();
        return true;
    }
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

void PlatformShutdown()
{
    SetQtTextsChinese(false);
    if (!g_pSink)
        return;
    MessageSink::Install(nullptr);
    g_pSink.reset();
}
