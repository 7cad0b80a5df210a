// What a person does with the program through a tuning session, done inside the program's own
// process (a benchmark's child) on its window thread: every window the user can open, each
// opened the way the user opens it (a form button, or its menu popped up and the item taken
// with the keyboard) and closed again, the language switch, preset recalls through the preset
// dialog, Save All and Load All of the six scenes, the parameter table's print to a PDF file
// and its export to a workbook, and the waits for the link. Each step checks that it really
// happened (the window of the expected class was shown, the read came back, the file was
// written) and says what failed otherwise.
#pragma once

#include "CDataViewDlg.h"
#include "CDialog.h"
#include "CFileDialog.h"
#include "CKRV330App.h"
#include "CKRV330View.h"
#include "CProgramDlg.h"
#include "CWndWidget.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Platform.h"
#include "PrintDialog.h"
#include "ShellGlobals.h"
#include "StartupClock.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tour {

// The process's resident memory and its anonymous part, in MB (10^6 bytes).
inline void Resident(double* rss, double* anon)
{
    std::ifstream f("/proc/self/smaps_rollup");
    std::string key;
    double kb = 0;
    *rss = *anon = 0;
    while (f >> key) {
        if (key == "Rss:" && f >> kb)
            *rss = kb * 1024 / 1e6;
        else if (key == "Anonymous:" && f >> kb)
            *anon = kb * 1024 / 1e6;
        f.ignore(1 << 10, '\n');
    }
}

// The port the benchmark's emulator listens on: ORVANE_BENCH_PORT (on a shared machine, a port
// of one's own), else 0, a free one the emulator takes itself.
inline int BenchPort()
{
    const char* given = std::getenv("ORVANE_BENCH_PORT");
    const int port = given ? std::atoi(given) : 0;
    return port > 0 && port < 65536 ? port : 0;
}

// Runs the event loop for ms milliseconds.
inline void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds (checked every 10 ms) or ms milliseconds have passed;
// whether it came to hold.
inline bool WaitFor(const std::function<bool()>& done, int ms)
{
    const double giveUp = NowMs() + ms;
    while (!done() && NowMs() < giveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline CKRV330View* View() { return dynamic_cast<CKRV330View*>(g_pViewWnd); }

// Linked, identified and read, and no read under way: what a person sees as a usable window.
inline bool LinkedAndRead()
{
    CKRV330View* view = View();
    return view && view->IsLinked() && g_bOnline && !view->IsDeviceReadRunning();
}

// The link's state as LinkedAndRead sees it, for a failure's message.
inline std::string LinkState()
{
    CKRV330View* view = View();
    if (!view)
        return "no main view";
    return std::string("linked ") + (view->IsLinked() ? "yes" : "no") + ", online " + (g_bOnline ? "yes" : "no") +
           ", read running " + (view->IsDeviceReadRunning() ? "yes" : "no");
}

// Starts the program in this process as main() does (the QApplication made by the caller)
// and waits until it has linked the device and read it, in English. The error says what did
// not happen.
inline std::string StartLinked()
{
    if (!theApp.InitInstance())
        return "the program did not start";
    if (!WaitFor(LinkedAndRead, 30000))
        return "the device was not linked and read within 30 s (" + LinkState() + ")";
    if (g_bChinese)
        return "the program started in Chinese";
    return {};
}

// Tells the benchmark which step did not happen and why, and ends the child.
[[noreturn]] inline void ChildFail(const std::string& step, const std::string& why)
{
    std::printf("fail %s: %s\n", step.c_str(), why.c_str());
    std::fflush(stdout);
    std::_Exit(4);
}

// Tells the benchmark the child is through and shuts the program down normally.
inline int EndChild()
{
    std::printf("done\n");
    std::fflush(stdout);
    theApp.Shutdown();
    PlatformShutdown();
    return 0;
}

// The class name of an object, as written in the source.
inline std::string ClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}

// The class of a top-level window: its program window's class, or Qt's for Qt's own dialogs.
inline std::string WindowClass(QWidget* w)
{
    if (auto* ww = dynamic_cast<CWndWidget*>(w); ww && ww->Owner())
        return ClassName(typeid(*ww->Owner()));
    return w->metaObject()->className();
}

inline std::set<QWidget*> ShownTopLevels()
{
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

// A window the user opens: how, and the class of what opens. A menu item is taken from the
// menu its form button pops up. A window opened from a button of another (innerButton) is
// the one the step is about: the other is opened first, and both are closed afterwards.
struct Window {
    const char* name;
    UINT button;          // the form button clicked
    UINT menuItem;        // 0, or the item taken from the popup the button opened
    const char* classes;  // the classes that may open, separated by '|'
    UINT innerButton = 0;               // 0, or the button clicked in the window that opened
    const char* innerClasses = nullptr;  // the classes that button may open
};

// Every window a person can open from the main window, the popups of the two menu buttons
// included.
inline const std::vector<Window>& EveryWindow()
{
    static const std::vector<Window> windows = {
        {"settings_menu", IDC_SETTINGS_MENU, 0, "QMenu"},
        {"scene_menu", IDC_SCENE_MENU, 0, "QMenu"},
        {"input_page", IDC_INPUT_DIALOG, 0, "CInPutDlg"},
        {"mixer", IDC_MIXER, 0, "CMixInPutCom"},
        {"system", IDC_SYSTEM, 0, "CCurSYSDlg"},
        {"level_delay", IDC_SETTINGS_MENU, ID_LEVEL_DELAY, "CLevelDelayWnd"},
        {"device_address", IDC_SETTINGS_MENU, ID_DEVICE_ADDRESS, "CAdv_Seting"},
        {"parameter_table", IDC_SETTINGS_MENU, ID_PARAMETER_TABLE, "CDataViewDlg"},
        {"advanced", IDC_SETTINGS_MENU, ID_ADVANCED, "CInputNoise"},
        {"firmware_update", IDC_SETTINGS_MENU, ID_FIRMWARE_UPDATE, "CUpgradeDlg"},
        {"factory_reset", IDC_SETTINGS_MENU, ID_FACTORY_RESET, "CINIT"},
        {"help", IDC_SETTINGS_MENU, ID_HELP, "CHelpDlg"},
        {"about", IDC_SETTINGS_MENU, ID_ABOUT, "CVersionDlg"},
        {"load_preset", IDC_SCENE_MENU, ID_LOAD_DEVICE_SCENE, "CProgramDlg"},
        {"save_preset", IDC_SCENE_MENU, ID_SAVE_DEVICE_SCENE, "CProgramDlg"},
        {"delete_preset", IDC_SCENE_MENU, ID_DELETE_DEVICE_SCENE, "CProgramDlg"},
        {"preset_name", IDC_SCENE_MENU, ID_SAVE_DEVICE_SCENE, "CProgramDlg", IDC_PROGRAM_ACTION, "CSaveDlg"},
        {"delete_question", IDC_SCENE_MENU, ID_DELETE_DEVICE_SCENE, "CProgramDlg", IDC_PROGRAM_ACTION,
         "CMessageBox|CMsgBox"},
        {"table_print_dialog", IDC_SETTINGS_MENU, ID_PARAMETER_TABLE, "CDataViewDlg", IDC_DATAVIEW_PRINT,
         "QPrintDialog"},
        {"table_export_dialog", IDC_SETTINGS_MENU, ID_PARAMETER_TABLE, "CDataViewDlg", IDC_DATAVIEW_EXPORT,
         "QFileDialog"},
        {"load_scene_file", IDC_SCENE_MENU, ID_LOAD_SCENE_FILE, "QFileDialog"},
        {"save_scene_file", IDC_SCENE_MENU, ID_SAVE_SCENE_FILE, "QFileDialog"},
        {"load_all_file", IDC_SCENE_MENU, ID_LOAD_ALL_SCENES_FILE, "QFileDialog"},
        {"save_all_file", IDC_SCENE_MENU, ID_SAVE_ALL_SCENES_FILE, "QFileDialog"},
        {"reset_map", IDC_RESET_MAP, 0, "CReMap_Dlg"},
        {"link_left_right", IDC_LINK_LR, 0, "CAll_Link_Dlg|CMessageBox|CMsgBox"},
        {"exit_question", IDC_EXIT, 0, "CSaveData_Dlg"},
    };
    return windows;
}

inline bool IsOneOf(const std::string& cls, const std::string& classes)
{
    size_t from = 0;
    for (;;) {
        const size_t bar = classes.find('|', from);
        if (classes.compare(from, bar == std::string::npos ? std::string::npos : bar - from, cls) == 0)
            return true;
        if (bar == std::string::npos)
            return false;
        from = bar + 1;
    }
}

// Closes a window the way its Cancel or close box does (nothing is chosen, nothing changes).
inline void CloseWindow(QWidget* w)
{
    if (auto* ww = dynamic_cast<CWndWidget*>(w); ww && ww->Owner()) {
        ww->Owner()->SendMessage(WM_CLOSE);
        return;
    }
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
        return;
    }
    w->close();
}

// Takes the item whose command is id from a shown popup, with the keyboard as a person would
// (the item made current, then Return). False when the popup has no such item.
inline bool TakeMenuItem(QMenu* menu, UINT id)
{
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toUInt() == id && a->isEnabled()) {
            menu->setActiveAction(a);
            QApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            QApplication::postEvent(menu, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
            return true;
        }
    return false;
}

// One opening of a window: what the user clicks, until the window is on the screen (shown,
// painted and the event loop idle again once), then onShown(window) runs (by default the window
// is closed as its close box would). The times are those of the click and of the window being
// on the screen. error says what did not happen.
struct Opening {
    bool ok = false;
    std::string shownClass;
    std::string error;
    double clickedAt = 0;
    double shownAt = 0;
};

// Clicks button of owner (with menuItem, taken from the popup the click opens) and waits for
// a window of one of classes; see Opening.
inline Opening OpenFrom(CWnd* owner, UINT button, UINT menuItem, const char* classes,
                        const std::function<void(QWidget*)>& onShown)
{
    Opening result;
    const std::set<QWidget*> before = ShownTopLevels();
    bool menuTaken = false;
    bool done = false;
    QWidget* found = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done)
            return;
        for (QWidget* w : ShownTopLevels()) {
            if (before.count(w))
                continue;
            auto* menu = qobject_cast<QMenu*>(w);
            if (menu && menuItem && !menuTaken) {
                if (!TakeMenuItem(menu, menuItem)) {
                    result.error = "the popup has no enabled item " + std::to_string(menuItem);
                    done = true;
                    menu->close();
                    return;
                }
                menuTaken = true;
                return;
            }
            if (menu && menuItem)
                continue;  // the popup closing after its item was taken
            if (found != w) {
                // Seen for the first time: it is on the screen once this timer runs again, the
                // loop having painted it meanwhile.
                found = w;
                return;
            }
            done = true;
            result.shownAt = NowMs();
            result.shownClass = WindowClass(w);
            if (!IsOneOf(result.shownClass, classes)) {
                result.error = "opened a " + result.shownClass + ", not a " + classes;
                CloseWindow(w);
                return;
            }
            result.ok = true;
            if (onShown)
                onShown(w);
            else
                CloseWindow(w);
            return;
        }
    });
    poll.start(10);
    result.clickedAt = NowMs();
    // A modal window runs its own loop in here, where the timer above finds and closes it.
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(button), BN_CLICKED), 0);
    WaitFor([&] { return done; }, 15000);
    poll.stop();
    if (!done)
        result.error = "nothing opened within 15 s";
    // Whatever it opened has gone again before the next step.
    if (!WaitFor([&] { return ShownTopLevels() == before; }, 5000) && result.ok) {
        result.ok = false;
        result.error = "the " + result.shownClass + " did not close";
    }
    return result;
}

// Waits, the loop running, until the button of owner is enabled, as a person waits to click it
// (the table's Print lights once the print support has loaded); whether it came to be.
inline bool WaitForButton(CWnd* owner, UINT button)
{
    return WaitFor(
        [&] {
            CWnd* b = owner->GetDlgItem(int(button));
            return b && b->IsWindowEnabled();
        },
        15000);
}

inline Opening Open(const Window& win, const std::function<void(QWidget*)>& onShown = {})
{
    CKRV330View* view = View();
    if (!view) {
        Opening none;
        none.error = "no main view";
        return none;
    }
    if (!win.innerButton)
        return OpenFrom(view, win.button, win.menuItem, win.classes, onShown);
    Opening inner;
    Opening outer = OpenFrom(view, win.button, win.menuItem, win.classes, [&](QWidget* w) {
        auto* ww = dynamic_cast<CWndWidget*>(w);
        if (!ww || !ww->Owner())
            inner.error = "the " + WindowClass(w) + " has no buttons of the program";
        else if (!WaitForButton(ww->Owner(), win.innerButton))
            inner.error = "its button " + std::to_string(win.innerButton) + " did not light within 15 s";
        else
            inner = OpenFrom(ww->Owner(), win.innerButton, 0, win.innerClasses, onShown);
        CloseWindow(w);
    });
    if (!outer.ok)
        return outer;
    if (!inner.ok)
        inner.error = "in the " + outer.shownClass + ": " + inner.error;
    return inner;
}

inline const Window& WindowNamed(const char* name)
{
    for (const Window& w : EveryWindow())
        if (std::string(w.name) == name)
            return w;
    std::fprintf(stderr, "no window named %s\n", name);
    std::abort();
}

// The settings menu's language command (the menu itself is left out, so that only the switch is
// timed). True when the language is now Chinese if chinese, English otherwise.
inline bool SwitchLanguage(bool chinese)
{
    CKRV330View* view = View();
    if (!view)
        return false;
    view->SendMessage(WM_COMMAND, ID_LANGUAGE, 0);
    return (g_bChinese != 0) == chinese;
}

// Recalls of presets from the preset dialog (opened once from the scene menu, as a person
// keeps it open while comparing): each row picked and Load clicked; each recall waits for the
// device's read to come back. after(n) runs after the nth recall, the dialog still open. The
// error names the recall that did not come back.
inline std::string RecallPresets(int count, const std::function<void(int)>& after)
{
    std::string error;
    const Opening open = Open(WindowNamed("load_preset"), [&](QWidget* w) {
        auto* dlg = dynamic_cast<CProgramDlg*>(dynamic_cast<CWndWidget*>(w)->Owner());
        for (int n = 1; n <= count && error.empty(); ++n) {
            const int row = 1 + (n - 1) % 6;
            dlg->m_Grid.SetFocusCell(row, 1);
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_PROGRAM_ACTION), BN_CLICKED), 0);
            // The recall queues the read before Load returns; the answers come later.
            if (!View()->IsDeviceReadRunning()) {
                error = "Load of recall " + std::to_string(n) + " started no read (" + LinkState() + ")";
                break;
            }
            if (!WaitFor(LinkedAndRead, 30000) || g_byCurScene != row)
                error = "recall " + std::to_string(n) + " (preset " + std::to_string(row) +
                        ") was not read back from the device (" + LinkState() + ")";
            else if (after)
                after(n);
        }
        CloseWindow(w);
    });
    if (!open.ok)
        return "the preset dialog: " + open.error;
    return error;
}

// Opens the parameter table from the settings menu, runs fn(table) while it is shown and
// closes it; the error (fn's, or the opening's) says what did not happen.
inline std::string InParameterTable(const std::function<std::string(CDataViewDlg*)>& fn)
{
    std::string error;
    const Opening open = Open(WindowNamed("parameter_table"), [&](QWidget* w) {
        error = fn(dynamic_cast<CDataViewDlg*>(dynamic_cast<CWndWidget*>(w)->Owner()));
        CloseWindow(w);
    });
    if (!open.ok)
        return "the parameter table: " + open.error;
    return error;
}

inline long FileSize(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? long(f.tellg()) : -1;
}

inline std::string FirstBytes(const std::string& path, size_t n)
{
    std::ifstream f(path, std::ios::binary);
    std::string bytes(n, '\0');
    f.read(&bytes[0], std::streamsize(n));
    return f ? bytes : std::string();
}

// The table's Print, to a PDF file at path, as a person picks the PDF printer and a file in the
// print dialog.
inline std::string PrintTable(CDataViewDlg* dlg, const std::string& path)
{
    std::remove(path.c_str());
    if (!WaitForButton(dlg, IDC_DATAVIEW_PRINT))
        return "Print did not light within 15 s";
    bool asked = false;
    CPrintDialog::SetHook([&](CPrintDialog& pd) {
        asked = true;
        pd.SelectPdfFile(path.c_str());
        return INT_PTR(IDOK);
    });
    dlg->SendMessage(WM_COMMAND, IDC_DATAVIEW_PRINT, 0);
    CPrintDialog::SetHook({});
    if (!asked)
        return "the print dialog was not shown";
    if (FirstBytes(path, 5) != "%PDF-")
        return "no PDF file was written at " + path;
    return {};
}

// A scene menu command that chooses a file (path, as a person picks it in the file dialog) and
// talks to the device; done() tells when the work it started is over. A message box shown on
// the way (a file error, values fitted) fails the step with its text.
inline std::string FileCommand(UINT command, const std::string& path, const std::function<bool()>& done)
{
    bool asked = false;
    CFileDialog::SetHook([&](CFileDialog& fd) {
        asked = true;
        fd.SetPathName(path);
        return INT_PTR(IDOK);
    });
    std::string told;
    MessageBoxHandler program = SetMessageBoxHandler([&](const CString& text, UINT, int) {
        told = text;
        return IDOK;
    });
    View()->SendMessage(WM_COMMAND, command, 0);
    CFileDialog::SetHook({});
    const bool over = WaitFor([&] { return !told.empty() || done(); }, 60000);
    SetMessageBoxHandler(program);
    if (!asked)
        return "the file dialog was not shown";
    if (!told.empty())
        return "a message box said: " + told;
    if (!over)
        return "the device's transfer did not end within 60 s (" + LinkState() + ")";
    return {};
}

// Save All: the device's six scenes read and written into the file at path (.ekda).
inline std::string SaveAllScenes(const std::string& path)
{
    std::remove(path.c_str());
    const std::string error = FileCommand(ID_SAVE_ALL_SCENES_FILE, path, [&] {
        return FileSize(path) > 0 && g_bTransferBusy == 0 && LinkedAndRead();
    });
    if (!error.empty())
        return error;
    // Six scene images and the tag at the least.
    return FileSize(path) > 6 * 4984 ? std::string() : "no whole file was written at " + path;
}

// Load All: the file at path read and its six scenes written to the device, the transfer
// over (its popup gone).
inline std::string LoadAllScenes(const std::string& path)
{
    bool started = false;
    return FileCommand(ID_LOAD_ALL_SCENES_FILE, path, [&] {
        started = started || g_bTransferBusy != 0;
        return started && g_bTransferBusy == 0 && LinkedAndRead();
    });
}

// The table's Export, to a workbook at path.
inline std::string ExportTable(CDataViewDlg* dlg, const std::string& path)
{
    std::remove(path.c_str());
    bool asked = false;
    CFileDialog::SetHook([&](CFileDialog& fd) {
        asked = true;
        fd.SetPathName(path);
        return INT_PTR(IDOK);
    });
    dlg->SendMessage(WM_COMMAND, IDC_DATAVIEW_EXPORT, 0);
    CFileDialog::SetHook({});
    if (!asked)
        return "the export's file dialog was not shown";
    // The workbook is written off the window thread: the table gives Export back once it is done.
    if (!WaitFor([&] { return dlg->m_btnExport.IsWindowEnabled() != FALSE; }, 30000))
        return "the export did not end within 30 s";
    // A workbook is a zip archive.
    if (FirstBytes(path, 2) != "PK" || FileSize(path) < 1000)
        return "no workbook was written at " + path;
    return {};
}

}  // namespace tour
