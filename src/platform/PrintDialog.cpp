#include "PrintDialog.h"

#include "FilePages.h"
#include "JoinedThread.h"
#include "Platform.h"
#include "PrinterDC.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// The print support loaded ahead (CPrintDialog::PreparePrinting). Its thread is started and
// joined on the user-interface thread, and joined only once it has said it is done, so the
// join does not wait.
struct PrintSupportAhead {
    bool started = false;  // user-interface thread
    std::mutex mutex;      // guards what follows up to the loader: the thread's end and news
    bool ended = false;
    HWND hNotify = nullptr;
    UINT nMessage = 0;
    int loaded = 0;                    // the thread's count; read once it is joined
    std::set<std::string> loadedFiles;  // the files the loading mapped; read once it is joined
    CPrintDialog::Loader loader;  // a test's work in place of the libraries'
    // User-interface thread: the files printing mapped (the loading's, and those print dialogs
    // and jobs mapped first), the dialogs that exist (a job lives inside its dialog), and the
    // files mapped before the first of them.
    std::set<std::string> printFiles;
    int dialogs = 0;
    std::set<std::string> filesBefore;
    CJoinedThread loading;  // last: joined before the rest goes
};

PrintSupportAhead& Ahead()
{
    static PrintSupportAhead ahead;
    return ahead;
}

// Loading thread: the printing libraries, and nothing the window thread may want meanwhile
// (the plugin loaders of pictures and the MIME database hold their locks while they load).
int LoadPrintSupport(const QString& folder)
{
    const QDir dir(folder);
    int loaded = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        // Loaded for the rest of the run: Qt's plugin loader finds the library there and
        // the printer made later maps nothing more.
        QLibrary library(dir.filePath(name));
        if (library.load())
            ++loaded;
    }
    return loaded;
}

CPrintDialog::Hook& TheHook()
{
    static CPrintDialog::Hook hook;
    return hook;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_pd{dwFlags, 0, 0, 1, 0xFFFF, 1, nullptr}, m_bPrintSetupOnly(bPrintSetupOnly), m_pParentWnd(pParentWnd)
{
    PrintSupportAhead& ahead = Ahead();
    if (ahead.dialogs++ == 0)
        ahead.filesBefore = MappedFiles();
}

CPrintDialog::~CPrintDialog()
{
    // The job's printer goes first: what it mapped counts as the job's.
    m_pDC.reset();
    PrintSupportAhead& ahead = Ahead();
    if (--ahead.dialogs > 0)
        return;
    for (const std::string& file : MappedFiles())
        if (!ahead.filesBefore.count(file))
            ahead.printFiles.insert(file);
    ahead.filesBefore.clear();
    LetPrintingGoSoon();
}

CPrintDialog::Hook CPrintDialog::SetHook(Hook hook)
{
    Hook old = std::move(TheHook());
    TheHook() = std::move(hook);
    return old;
}

HDC CPrintDialog::GetPrinterDC() const { return m_pDC ? m_pDC->GetSafeHdc() : nullptr; }

BOOL CPrintDialog::PreparePrinting(HWND hNotify, UINT nMessage)
{
    PrintSupportAhead& ahead = Ahead();
    if (ahead.started) {
        if (IsPrintingReady())
            return TRUE;
        std::lock_guard<std::mutex> lock(ahead.mutex);
        if (!ahead.ended) {
            ahead.hNotify = hNotify;
            ahead.nMessage = nMessage;
            return FALSE;
        }
        // It ended just now, having told whoever asked before: ready, once joined.
    } else {
        ahead.started = true;
        ahead.hNotify = hNotify;
        ahead.nMessage = nMessage;
        const QString folder = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport");
        ahead.loading.thread = std::thread([folder, load = ahead.loader, &ahead] {
            const std::set<std::string> before = MappedFiles();
            const int loaded = load ? load() : LoadPrintSupport(folder);
            std::set<std::string> mapped;
            for (const std::string& file : MappedFiles())
                if (!before.count(file))
                    mapped.insert(file);
            HWND hWnd = nullptr;
            UINT message = 0;
            {
                std::lock_guard<std::mutex> lock(ahead.mutex);
                ahead.loaded = loaded;
                ahead.loadedFiles = std::move(mapped);
                ahead.ended = true;
                hWnd = ahead.hNotify;
                message = ahead.nMessage;
            }
            if (hWnd)
                ::PostMessage(hWnd, message, 0, 0);
        });
        return FALSE;
    }
    ahead.loading.Join();
    return TRUE;
}

BOOL CPrintDialog::IsPrintingReady()
{
    PrintSupportAhead& ahead = Ahead();
    if (!ahead.loading.thread.joinable())
        return TRUE;
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        if (!ahead.ended)
            return FALSE;
    }
    // It has posted its news and is returning.
    ahead.loading.Join();
    ahead.printFiles.insert(ahead.loadedFiles.begin(), ahead.loadedFiles.end());
    ahead.loadedFiles.clear();
    return TRUE;
}

void CPrintDialog::LetPrintingGoSoon()
{
    PrintSupportAhead& ahead = Ahead();
    if (ahead.dialogs > 0)
        return;  // printing again: its end lets it go
    if (IsPrintingReady()) {
        GiveBackFilePagesSoon(ahead.printFiles);
        return;
    }
    // A loading still under way brings its files in later: looked at again then.
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(kReturnFreeMemoryDelayMs, app, [] { LetPrintingGoSoon(); });
}

CPrintDialog::Loader CPrintDialog::SetLoader(Loader loader)
{
    PrintSupportAhead& ahead = Ahead();
    Loader old = std::move(ahead.loader);
    ahead.loader = std::move(loader);
    if (IsPrintingReady()) {
        ahead.started = false;
        ahead.ended = false;
        ahead.loaded = 0;
    }
    return old;
}

int CPrintDialog::PreparedLibraries()
{
    if (!IsPrintingReady())
        return 0;
    return Ahead().loaded;
}

void CPrintDialog::SelectPdfFile(const CString& path)
{
    if (!IsPrintingReady())
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromUtf8(path.c_str()));
    m_strFileName = path;
    m_pd.Flags |= PD_PRINTTOFILE;
    m_pDC = std::make_unique<CPrinterDC>(std::move(printer));
    m_pd.hDC = m_pDC->GetSafeHdc();
}

INT_PTR CPrintDialog::DoModal()
{
    m_pDC.reset();
    m_pd.hDC = nullptr;
    m_pd.Flags &= ~PD_PRINTTOFILE;
    m_strFileName.clear();
    if (!IsPrintingReady())
        return IDCANCEL;
    if (TheHook()) {
        const INT_PTR result = TheHook()(*this);
        return result == IDOK && m_pDC ? IDOK : IDCANCEL;
    }

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dlg(printer.get(), m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr);
    // Printing to a PDF file is always on offer: a machine without a printer can still print.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
    if (!(m_pd.Flags & PD_NOPAGENUMS) && !m_bPrintSetupOnly)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(m_pd.Flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    dlg.setOptions(options);
    if (m_pd.nMinPage <= m_pd.nMaxPage)
        dlg.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    if (dlg.exec() != QDialog::Accepted)
        return IDCANCEL;

    if (dlg.printRange() == QAbstractPrintDialog::PageRange && printer->fromPage() > 0) {
        m_pd.Flags = (m_pd.Flags & ~PD_SELECTION) | PD_PAGENUMS;
        m_pd.nFromPage = WORD(printer->fromPage());
        m_pd.nToPage = WORD(printer->toPage());
    } else {
        m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    }
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        m_pd.Flags |= PD_PRINTTOFILE;
        m_strFileName = printer->outputFileName().toStdString();
    }
    m_pDC = std::make_unique<CPrinterDC>(std::move(printer));
    m_pd.hDC = m_pDC->GetSafeHdc();
    return IDOK;
}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }
