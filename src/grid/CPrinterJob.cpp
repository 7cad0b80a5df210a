/*
 * Runs a print job without a view. OnFilePrint calls OnPreparePrinting, which shows the dialog,
 * and asks for a file name when printing to a file has none. It then calls OnBeginPrinting and
 * starts the document on the dialog's printer DC. For each page in the chosen range it runs
 * OnPrepareDC, StartPage, OnPrint and EndPage, and it ends with EndDoc or AbortDoc. Once
 * OnBeginPrinting has run, OnEndPrinting follows on every path. The virtual steps do nothing here.
 */
#include "CPrinterJob.h"

#include "CFileDialog.h"
#include "PrinterDC.h"

#include <algorithm>

CPrinterJob::CPrinterJob() : m_strTitle("senza nome") {}

CPrinterJob::~CPrinterJob() = default;

void CPrinterJob::OnPrint(CDC*, CPrintInfo*) {}
void CPrinterJob::OnEndPrinting(CDC*, CPrintInfo*) {}
void CPrinterJob::OnBeginPrinting(CDC*, CPrintInfo*) {}

bool CPrinterJob::OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview)
{
    // A preview skips the dialog and always goes on.
    return bPrintPreview ? true : DoPreparePrinting(pInfo);
}

bool CPrinterJob::DoPreparePrinting(CPrintInfo* pInfo)
{
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    // The dialog needs a maximum page no smaller than the minimum.
    if (pd.nMinPage > pd.nMaxPage)
        pd.nMaxPage = pd.nMinPage;
    pd.nFromPage = WORD(pInfo->GetMinPage());
    pd.nToPage = WORD(pInfo->GetMaxPage());
    if (pInfo->m_pPD->DoModal() != IDOK)
        return false;
    return pInfo->m_pPD->GetPrinterDC() != nullptr;
}

void CPrinterJob::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // A maximum of 0xFFFF stands for an unknown page count, so only page 1 is printed.
    if (pInfo->GetMaxPage() == 0xFFFF)
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
    else
        pInfo->m_bContinuePrinting = TRUE;
}

void CPrinterJob::SetPrintableRect(CDC* pDC, CPrintInfo* pInfo)
{
    const HDC hDC = pDC->GetSafeHdc();
    pInfo->m_rectDraw.SetRect(0, 0, GetDeviceCaps(hDC, HORZRES), GetDeviceCaps(hDC, VERTRES));
    // The page's device pixels become the DC's logical units.
    pDC->DPtoLP(&pInfo->m_rectDraw);
}

void CPrinterJob::OnFilePrint()
{
    CPrintInfo info;
    if (!info.m_pPD)
        return;
    if (!OnPreparePrinting(&info))
        return;

    // The print dialog may leave printing to a file without a name: ask for one.
    CString output = info.m_pPD->GetFileName();
    if (info.m_pPD->PrintToFile() && output.empty()) {
        CFileDialog dlg(FALSE, "pdf", "Output.pdf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", nullptr);
        if (dlg.DoModal() != IDOK)
            return;
        output = dlg.GetPathName();
    }
    // A null output name sends the job to the printer rather than to a file.
    DOCINFO docInfo{int(sizeof(DOCINFO)), m_strTitle.c_str(), output.empty() ? nullptr : output.c_str(), nullptr, 0};

    const HDC hDC = info.m_pPD->GetPrinterDC();
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC)
        return;
    pDC->m_bPrinting = TRUE;
    SetPrintableRect(pDC, &info);

    OnBeginPrinting(pDC, &info);
    SetAbortProc(hDC, PrintAbortProc);
    // The window's events go on between the job's longer steps, not only between pages: the
    // measuring of every text, each page's drawing, and the page before it written out (which
    // starting a page does) each take a while.
    if (!PrintAbortProc(hDC, 0) || StartDoc(hDC, &docInfo) == SP_ERROR) {
        OnEndPrinting(pDC, &info);
        return;
    }

    const UINT minPage = info.GetMinPage();
    // Example: with pages 1 to 3, a requested range of 0 to 5 becomes 1 to 3.
    const UINT maxPage = std::max(minPage, info.GetMaxPage());
    const UINT lastPage = std::clamp(info.GetToPage(), minPage, maxPage);
    const UINT firstPage = std::clamp(info.GetFromPage(), minPage, maxPage);
    // A From page after the To page prints the range backwards. With an unknown count, OnPrepareDC
    // stops the loop after page 1.
    const int step = lastPage >= firstPage ? 1 : -1;
    const UINT endMark = lastPage == 0xFFFF ? 0xFFFF : UINT(int(lastPage) + step);

    bool error = false;
    for (info.m_nCurPage = firstPage; info.m_nCurPage != endMark; info.m_nCurPage = UINT(int(info.m_nCurPage) + step)) {
        OnPrepareDC(pDC, &info);
        if (!info.m_bContinuePrinting)
            break;
        SetPrintableRect(pDC, &info);
        if (StartPage(hDC) < 0 || !PrintAbortProc(hDC, 0)) {
            error = true;
            break;
        }
        OnPrepareDC(pDC, &info);
        // The DC's state is saved around each page so that settings made while drawing one page do
        // not carry into the next.
        const int saved = pDC->SaveDC();
        OnPrint(pDC, &info);
        if (EndPage(hDC) < 0 || !PrintAbortProc(hDC, 0)) {
            error = true;
            break;
        }
        pDC->RestoreDC(saved);
    }

    // A failed page or a cancel discards the spooled document instead of finishing it.
    if (error)
        AbortDoc(hDC);
    else
        EndDoc(hDC);
    OnEndPrinting(pDC, &info);
}
