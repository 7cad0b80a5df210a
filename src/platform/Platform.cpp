#include "Platform.h"

#include "DisplayChange.h"
#include "QtMessageSink.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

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
}  // namespace

void PlatformPreInit()
{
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
