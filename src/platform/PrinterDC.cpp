/*
 * Wraps a QPrinter as a device context that prints at 96 units per inch and keeps a scratch
 * surface of the printable size whenever no page is open. Calls must come in order: StartDoc, then
 * StartPage and EndPage pairs, then EndDoc or AbortDoc. The first StartPage begins the painter on
 * the printer, and later pages call newPage. Ending or aborting ends the painter and returns to
 * the scratch surface. The free functions find the context from its handle and forward to it.
 */
#include "PrinterDC.h"

#include "Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>

namespace {

// Set as the printer's resolution and used for paintRectPixels, so device units match: a printable
// width of 8 inches gives HORZRES 768.
constexpr int kPrintDpi = 96;

}  // namespace

CPrinterDC::CPrinterDC(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer))
{
    m_bPrinting = TRUE;
    // Without a printer, GetDeviceCaps falls back to CDC's values for the scratch size.
    if (m_printer)
        m_printer->setResolution(kPrintDpi);
    // Measuring before the first page happens on a page-sized scratch picture.
    AttachScratch(CSize(GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)));
}

CPrinterDC::~CPrinterDC()
{
    // Destroying the context inside a document aborts it, so a PDF cut short is removed.
    if (m_bInDoc)
        AbortDoc();
    // The pages' pictures and the printer's buffers were freed: the heap gives them back.
    ReturnFreeMemorySoon();
}

CPrinterDC* CPrinterDC::FromHandle(HDC hDC) { return dynamic_cast<CPrinterDC*>(CDC::FromHandle(hDC)); }

int CPrinterDC::GetDeviceCaps(int nIndex) const
{
    if (!m_printer)
        return CDC::GetDeviceCaps(nIndex);
    // The millimetre sizes are truncated by int(), so 203.9 mm reports 203.
    const QRectF mm = m_printer->pageLayout().paintRect(QPageLayout::Millimeter);
    switch (nIndex) {
    case HORZRES: return m_printer->pageLayout().paintRectPixels(kPrintDpi).width();
    case VERTRES: return m_printer->pageLayout().paintRectPixels(kPrintDpi).height();
    case HORZSIZE: return int(mm.width());
    case VERTSIZE: return int(mm.height());
    case LOGPIXELSX:
    case LOGPIXELSY: return kPrintDpi;
    default: return CDC::GetDeviceCaps(nIndex);
    }
}

int CPrinterDC::StartDoc(const DOCINFO* pDocInfo)
{
    // A second StartDoc while a document is open fails and leaves the open document as it is.
    if (!m_printer || m_bInDoc)
        return SP_ERROR;
    if (pDocInfo && pDocInfo->lpszDocName)
        m_printer->setDocName(QString::fromUtf8(pDocInfo->lpszDocName));
    // Only a non-empty output name switches to PDF; a null or empty name keeps the printer.
    if (pDocInfo && pDocInfo->lpszOutput && *pDocInfo->lpszOutput) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(QString::fromUtf8(pDocInfo->lpszOutput));
    }
    m_bInDoc = true;
    // The count is reset only here, so after EndDoc GetPageCount still reports the document just
    // ended.
    m_nPages = 0;
    return 1;
}

int CPrinterDC::StartPage()
{
    if (!m_bInDoc || m_bInPage)
        return SP_ERROR;
    // The document opens with its first page, so a job without pages leaves no file behind.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        // If begin fails, the painter is dropped but the document stays open, so the next
        // StartPage tries begin again.
        if (!m_painter->begin(m_printer.get())) {
            m_painter.reset();
            return SP_ERROR;
        }
    } else if (!m_printer->newPage()) {
        return SP_ERROR;
    }
    m_bInPage = true;
    ++m_nPages;
    // This runs after m_bInPage is set because ResetMapping only maps the page while a page is
    // open.
    AttachPage();
    return 1;
}

void CPrinterDC::AttachPage()
{
    const QRect page(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
    AttachPainter(m_painter.get(), page);
    m_bPrinting = TRUE;
    ResetMapping();
}

int CPrinterDC::EndPage()
{
    if (!m_bInPage)
        return SP_ERROR;
    // Only the flag is cleared; the page's output is finished by the next StartPage's newPage or
    // by EndDoc's end.
    m_bInPage = false;
    return 1;
}

int CPrinterDC::EndDoc()
{
    if (!m_bInDoc)
        return SP_ERROR;
    m_bInDoc = false;
    m_bInPage = false;
    bool ok = true;
    // With no page started there is no painter, so EndDoc ends nothing and returns 1.
    if (m_painter) {
        ok = m_painter->end();
        m_painter.reset();
    }
    // Back on the scratch page, text can still be measured after the document ends.
    AttachScratch(CSize(GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)));
    return ok ? 1 : SP_ERROR;
}

int CPrinterDC::AbortDoc()
{
    if (!m_bInDoc)
        return SP_ERROR;
    m_bInDoc = false;
    m_bInPage = false;
    if (m_painter) {
        // Only a printer job is aborted; a PDF has its painter ended and the file deleted.
        const bool toFile = m_printer->outputFormat() == QPrinter::PdfFormat;
        if (!toFile)
            m_printer->abort();
        m_painter->end();
        m_painter.reset();
        // A cut-short file is no document: it goes.
        if (toFile && !m_printer->outputFileName().isEmpty())
            QFile::remove(m_printer->outputFileName());
    }
    AttachScratch(CSize(GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)));
    return 1;
}

int CPrinterDC::SetAbortProc(ABORTPROC lpfn)
{
    m_pfnAbort = lpfn;
    return 1;
}

BOOL CPrinterDC::ResetDC(const DEVMODE* pDevMode)
{
    if (!m_printer || m_bInPage)
        return FALSE;
    // Orientation is the only setting applied; other dmFields bits are ignored.
    if (pDevMode && (pDevMode->dmFields & DM_ORIENTATION))
        m_printer->setPageOrientation(pDevMode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
    // Before the first page the measuring surface takes the new page size; a started
    // document gets it with its next page.
    if (!m_painter)
        AttachScratch(CSize(GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)));
    return TRUE;
}

void CPrinterDC::SetWindowViewportExt(CSize sizeWindow, CSize sizeViewport)
{
    m_sizeWindow = sizeWindow;
    m_sizeViewport = sizeViewport;
    // Outside a page the extents are only stored, and the next page starts at 1:1. Inside a page,
    // a window of 1000x1000 on a viewport of 500x500 draws at half size. Non-positive extents
    // change nothing.
    if (QPainter* p = m_bInPage ? m_painter.get() : nullptr) {
        if (sizeWindow.cx > 0 && sizeWindow.cy > 0 && sizeViewport.cx > 0 && sizeViewport.cy > 0) {
            p->setViewport(0, 0, sizeViewport.cx, sizeViewport.cy);
            p->setWindow(0, 0, sizeWindow.cx, sizeWindow.cy);
        }
    }
}

void CPrinterDC::ResetMapping()
{
    if (QPainter* p = m_painter.get(); p && m_bInPage) {
        const QRect page(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
        p->setViewport(page);
        p->setWindow(page);
    }
}

int StartDoc(HDC hDC, const DOCINFO* pDocInfo)
{
    // FromHandle casts dynamically, so a handle that is not a printer gives null and SP_ERROR.
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc ? dc->StartDoc(pDocInfo) : SP_ERROR;
}

int StartPage(HDC hDC)
{
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc ? dc->StartPage() : SP_ERROR;
}

int EndPage(HDC hDC)
{
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc ? dc->EndPage() : SP_ERROR;
}

int EndDoc(HDC hDC)
{
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc ? dc->EndDoc() : SP_ERROR;
}

int AbortDoc(HDC hDC)
{
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc ? dc->AbortDoc() : SP_ERROR;
}

int SetAbortProc(HDC hDC, ABORTPROC lpfn)
{
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc ? dc->SetAbortProc(lpfn) : SP_ERROR;
}

HDC ResetDC(HDC hDC, const DEVMODE* pDevMode)
{
    CPrinterDC* dc = CPrinterDC::FromHandle(hDC);
    return dc && dc->ResetDC(pDevMode) ? hDC : nullptr;
}

int GetDeviceCaps(HDC hDC, int nIndex)
{
    // The printer's own capabilities are tried first; a handle that is neither kind gives 0.
    if (CPrinterDC* printer = CPrinterDC::FromHandle(hDC))
        return printer->GetDeviceCaps(nIndex);
    CDC* dc = CDC::FromHandle(hDC);
    return dc ? dc->GetDeviceCaps(nIndex) : 0;
}

BOOL PrintAbortProc(HDC, int)
{
    // processEvents may start shutdown, so closingDown is checked again after it.
    if (QCoreApplication::closingDown() || !QCoreApplication::instance())
        return FALSE;
    QCoreApplication::processEvents();
    return QCoreApplication::closingDown() ? FALSE : TRUE;
}
