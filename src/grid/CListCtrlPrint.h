// Prints the rows of a report list as a ruled table: on every page a header (a page-number text
// at the right, a free text at the left), a row of column headings, the page's share of the
// rows and a footer. Rows after the last one holding any text are not printed.
//
// The table spans the width between the margins. Every cell shows its whole text: the columns
// keep the proportions they have on screen as long as each is as wide as its widest text in
// the list font; a column that would be narrower gets that width and the others share the rest.
// A table too wide for a portrait page turns the page to landscape, and one too wide for the
// page as it is gets a smaller list font, down to m_nMinListPoints.
//
// The owner sets m_pList, m_strHeader, m_strFooter and m_strPageFormat (with two %d: page and
// page count; the footer may hold them too), calls OnFilePrint once and destroys the object.
#pragma once

#include "CPrinterJob.h"
#include "GdiObjects.h"

#include <vector>

class CListCtrl;

class CListCtrlPrint : public CPrinterJob {
public:
    CListCtrlPrint();
    ~CListCtrlPrint() override;

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    bool OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview = false) override;

    // Moves the rectangle's edges inwards by the margins.
    void ApplyMargins(CDC* pDC, CRect& rc) const;
    // Each draws its band at the rectangle's top (the footer: at its top, moving the bottom up)
    // and moves that edge past it; with bCalc it only measures. Returns the band's size.
    CSize PrintPageHeader(CDC* pDC, CRect& rc, int nPage, int nPageCount, BOOL bCalc);
    CSize PrintColumnHeadings(CDC* pDC, CRect& rc, BOOL bCalc);
    CSize PrintPageFooter(CDC* pDC, CRect& rc, int nPage, int nPageCount, BOOL bCalc);
    // The page-number text: the first two %d of the format become page and page count.
    CString PageText(int nPage, int nPageCount) const;
    static CString FormatPageText(const CString& strFormat, int nPage, int nPageCount);
    // Column edges (count + 1, from 0 to nTotal) for the screen widths: proportional to them
    // where that leaves every column at least its need, else the needy columns get their need
    // and the others share what is left in proportion. When the needs alone pass nTotal they
    // are scaled down (the texts cannot all fit).
    static std::vector<int> FitColumns(const std::vector<int>& screen, const std::vector<int>& need, int nTotal);

    // Room a cell's text keeps from each edge of its cell, in device units.
    static constexpr int kTextInset = 2;

    CRect m_rcMargin;  // left, top, right, bottom, in millimetres
    CFont m_fontList;
    CFont m_fontHeader;
    CFont m_fontFooter;
    int m_nRowHeight;
    std::vector<int> m_pColLeft;     // column count + 1 edges from the table's left edge
    std::vector<int> m_pColFormat;   // header format of every column (HDF_*)
    std::vector<CString> m_pColText; // heading of every column
    int m_nRowsPerPage;
    int m_nCols;
    int m_nItems;
    CListCtrl* m_pList;  // not owned
    CString m_strHeader;
    CString m_strFooter;
    CString m_strPageFormat;
    CString m_strHeaderFace;
    CString m_strFooterFace;
    CString m_strListFace;
    int m_nHeaderPoints;
    int m_nFooterPoints;
    int m_nListPoints;
    int m_nMinListPoints;  // the smallest list font a wide table may get
    int m_nListTenths;     // the list font's size in this job, tenths of a point
    int m_nFooterHeight;

private:
    // The width each column needs for its heading and its printed texts in the list font
    // (0 for a column of no width on screen).
    std::vector<int> MeasureColumns(CDC* pDC);
    void CreateListFont(CDC* pDC, int nTenths);
};
