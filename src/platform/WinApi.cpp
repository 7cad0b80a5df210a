/*
 * Implements the window-system services over Qt. Colours come from a fixed classic table unless
 * SetSysColors recorded an override in a process-wide map. Key and pointer state combine the keys
 * noted down by the key map with Qt's modifier and button state, and screen queries read the
 * primary screen. ShellExecute goes through a replaceable opener and falls back to the desktop's
 * handler; locale names map to numbers through a small table.
 */
#include "WinApi.h"

#include "KeyMap.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaObject>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <map>
#include <cctype>
#include <utility>


namespace {
// One map for the process, made on first use; entries are only added or overwritten, so a changed
// colour stays until it is changed again.
std::map<int, COLORREF>& ChangedSysColors()
{
    static std::map<int, COLORREF> changed;  // user-interface thread
    return changed;
}
}  // namespace

BOOL SetSysColors(int cElements, const int* lpaElements, const COLORREF* lpaRgbValues)
{
    // A negative count, or null arrays when there are elements to read, fails without changing
    // anything; a zero count succeeds even with null arrays.
    if (cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues)))
        return FALSE;
    for (int i = 0; i < cElements; ++i)
        ChangedSysColors()[lpaElements[i]] = lpaRgbValues[i];
    return TRUE;
}

COLORREF GetSysColor(int nIndex)
{
    // Overrides win over the table below, including for indexes the table does not list.
    const auto it = ChangedSysColors().find(nIndex);
    if (it != ChangedSysColors().end())
        return it->second;
    switch (nIndex) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(0, 0, 0);
    }
}

short GetKeyState(int nVirtKey)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Starts from the keys noted as down; for the modifiers Qt's modifier state is added to it,
    // while for mouse buttons Qt's button state replaces it.
    bool down = KeyNotedDown(UINT(nVirtKey));
    switch (UINT(nVirtKey)) {
    case VK_SHIFT: down = down || (mods & Qt::ShiftModifier); break;
    case VK_CONTROL: down = down || (mods & Qt::ControlModifier); break;
    case VK_MENU: down = down || (mods & Qt::AltModifier); break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default: break;
    }
    // Only bit 15 is ever reported, so a key that is down reads as a negative short and every
    // other key as 0.
    return down ? short(0x8000) : short(0);
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    const QPoint p = QCursor::pos();
    *lpPoint = CPoint(p.x(), p.y());
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Without a primary screen there is nowhere to move the pointer, so the call fails before
    // touching Qt's cursor.
    if (!QGuiApplication::primaryScreen())
        return FALSE;
    QCursor::setPos(x, y);
    return TRUE;
}

// Before a QCoreApplication exists nothing is queued and the call does nothing.
void PostQuitMessage(int nExitCode)
{
    // Queued, so the handler that asks for the end finishes first.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [nExitCode] { QCoreApplication::exit(nExitCode); }, Qt::QueuedConnection);
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT)
{
    // Only the work-area query is answered; uiParam and fWinIni are ignored.
    if (uiAction != SPI_GETWORKAREA || !pvParam)
        return FALSE;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FALSE;
    // The available geometry leaves out panels and docks; it is turned into edges one past the
    // last pixel: left 0 and width 1920 give right 1920.
    const QRect a = screen->availableGeometry();
    *static_cast<RECT*>(pvParam) = CRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height());
    return TRUE;
}

int GetSystemMetrics(int nIndex)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (nIndex) {
    // Screen sizes are 0 without a primary screen, as is any index not listed.
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;  // the classic width at 96 DPI
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
    }
}

BOOL MessageBeep(UINT)
{
    QApplication::beep();
    return TRUE;
}

namespace {

ShellOpener& Opener()
{
    static ShellOpener opener;  // user-interface thread
    return opener;
}

bool DesktopOpen(const CString& verb, const CString& file)
{
    // Only the open verb, or no verb, is handled; any other verb reports failure.
    if (!verb.empty() && verb != "open")
        return false;
    const QString platform = QGuiApplication::platformName();
    // Headless Qt platforms have no desktop handler, so nothing is opened there.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    // fromUserInput accepts both a local path and an address; a result that is not a valid URL
    // counts as a failure.
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(file));
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR, LPCTSTR, int)
{
    const CString verb = lpOperation ? lpOperation : "";
    const CString file = lpFile ? lpFile : "";
    // A set opener takes over completely; the desktop is used only when none is set.
    const bool opened = Opener() ? Opener()(verb, file) : DesktopOpen(verb, file);
    // Values of 32 and below are error codes; 2 is "file not found".
    return reinterpret_cast<HINSTANCE>(uintptr_t(opened ? 42 : 2));
}

// exchange installs the new opener and hands back the old one, so a test can put it back
// afterwards.
ShellOpener SetShellOpener(ShellOpener opener) { return std::exchange(Opener(), std::move(opener)); }

LCID LcidFromLocaleName(const CString& name)
{
    // language_COUNTRY, with '-' accepted for '_', any ".codeset" or "@modifier" dropped.
    CString key = name.substr(0, name.find_first_of(".@"));
    // Example: "de-DE.UTF-8" is cut to "de-DE", then becomes "de_de" after the replacement and
    // lowering, and matches 0x0407.
    std::replace(key.begin(), key.end(), '-', '_');
    // Passing the byte as unsigned char keeps tolower's argument in range for bytes above 127.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const struct {
        const char* name;
        LCID lcid;
    } kTable[] = {
        {"zh_cn", 0x0804}, {"zh_tw", 0x0404}, {"zh_hk", 0x0C04}, {"zh_sg", 0x1004}, {"zh_mo", 0x1404},
        {"en_us", 0x0409}, {"en_gb", 0x0809}, {"en_au", 0x0C09}, {"en_ca", 0x1009}, {"de_de", 0x0407},
        {"de_at", 0x0C07}, {"de_ch", 0x0807}, {"fr_fr", 0x040C}, {"es_es", 0x0C0A}, {"it_it", 0x0410},
        {"ja_jp", 0x0411}, {"ko_kr", 0x0412}, {"ru_ru", 0x0419}, {"pt_br", 0x0416}, {"nl_nl", 0x0413},
    };
    // Linear search of the fixed table; a language alone, such as "en", matches no entry.
    for (const auto& entry : kTable)
        if (key == entry.name)
            return entry.lcid;
    return LOCALE_UNKNOWN;
}

// Qt's system locale name has the language_COUNTRY form, so it goes through the same table.
LCID GetSystemDefaultLCID() { return LcidFromLocaleName(QLocale::system().name().toStdString()); }
