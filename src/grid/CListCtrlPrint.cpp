/*
 * Prints a report list as a ruled table fitted to the page width. OnPreparePrinting reads the
 * column count, screen widths, formats and headings from the list's header and finds the last row
 * holding text. OnBeginPrinting creates the fonts, measures what each column needs, may turn the
 * page to landscape and shrink the list font, then FitColumns turns the screen widths into page
 * edges. It also derives the row height and the rows per page from a measuring pass over the three
 * bands. OnPrint then draws the current page's header, headings, rows and footer. m_pColLeft holds
 * widths after preparing and edges after beginning, so this order of calls is required.
 */
#include "CListCtrlPrint.h"

#include "CListCtrl.h"
#include "PrinterDC.h"

#include <algorithm>

namespace {

// A size in hundredths of a millimetre, in device units.
int HiMetricToDevice(int nHiMetric, int nDpi) { return int((long long)nHiMetric * nDpi / 2540); }

// Line ends as the drawing wants them: CR LF and a lone CR become LF.
CString PlainLines(const CString& text)
{
    CString out;
    // Example: "a\r\nb\rc" becomes "a\nb\nc", and a lone LF is copied unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skipping the LF that follows a CR turns CR LF into one line break rather than two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Centre is tested before right; any format with neither bit draws left-aligned.
UINT AlignFlags(int nFormat)
{
    if (nFormat & HDF_CENTER)
        return DT_CENTER;
    if (nFormat & HDF_RIGHT)
        return DT_RIGHT;
    return DT_LEFT;
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

}  // namespace

// Margins of 10 mm on each side; header, footer and list fonts of 12, 6 and 8 points, and the list
// font may shrink no further than 5 points.
CListCtrlPrint::CListCtrlPrint()
    : m_rcMargin(10, 10, 10, 10),
      m_nRowHeight(0),
      m_nRowsPerPage(1),
      m_nCols(0),
      m_nItems(0),
      m_pList(nullptr),
      m_strHeaderFace("Arial"),
      m_strFooterFace("Times New Roman"),
      m_strListFace("Arial"),
      m_nHeaderPoints(12),
      m_nFooterPoints(6),
      m_nListPoints(8),
      m_nMinListPoints(5),
      m_nListTenths(80),
      m_nFooterHeight(0)
{
}

CListCtrlPrint::~CListCtrlPrint() = default;

// Nothing is released here; the fonts live until the object is destroyed.
void CListCtrlPrint::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CListCtrlPrint::OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview)
{
    // The minimum page is set before any early return, so the page bounds are valid even when the
    // job is refused.
    pInfo->SetMinPage(1);
    if (!m_pList || m_pList->GetItemCount() <= 0)
        return false;
    // The header is taken as the list's child with id 0; without it nothing can be laid out, so
    // the job ends.
    auto* header = dynamic_cast<CHeaderCtrl*>(m_pList->GetDlgItem(0));
    if (!header)
        return false;
    m_nCols = header->GetItemCount();
    if (m_nCols <= 0)
        return false;
    // Empty rows at the end would only print empty ruled pages.
    m_nItems = 0;
    // Scans upwards and stops at the first row with text in any column. Example: with 10 rows
    // where rows 7 to 9 are empty and row 6 has text, m_nItems becomes 7.
    for (int row = m_pList->GetItemCount() - 1; row >= 0 && m_nItems == 0; --row)
        for (int c = 0; c < m_nCols; ++c)
            if (!m_pList->GetItemText(row, c).empty()) {
                m_nItems = row + 1;
                break;
            }
    if (m_nItems == 0)
        return false;

    // Slot 0 stays 0; slots 1..n hold each column's screen width, not an edge, until
    // OnBeginPrinting replaces the vector with the fitted edges.
    m_pColLeft.assign(size_t(m_nCols) + 1, 0);
    m_pColFormat.assign(size_t(m_nCols), 0);
    m_pColText.assign(size_t(m_nCols), CString());
    int total = 0;
    for (int i = 0; i < m_nCols; ++i) {
        char text[128] = {};
        HDITEM item{HDI_WIDTH | HDI_FORMAT | HDI_TEXT, 0, text, int(sizeof text), 0};
        // A column whose header item cannot be read keeps width 0, format 0 and an empty heading,
        // so it prints as a hidden column.
        if (!header->GetItem(i, &item))
            continue;
        m_pColLeft[size_t(i) + 1] = item.cxy;
        m_pColFormat[size_t(i)] = item.fmt;
        m_pColText[size_t(i)] = text;
        total += item.cxy;
    }
    // A table without width has nothing to spread over the page.
    if (total <= 0)
        return false;
    // The base class shows the print dialog, unless this is a preview.
    return CPrinterJob::OnPreparePrinting(pInfo, bPrintPreview);
}

void CListCtrlPrint::ApplyMargins(CDC* pDC, CRect& rc) const
{
    const HDC hDC = pDC->GetSafeHdc();
    const int dpiX = GetDeviceCaps(hDC, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(hDC, LOGPIXELSY);
    // Millimetres times 100 give hundredths of a millimetre. Example: a 10 mm margin at 600 dpi is
    // 1000 * 600 / 2540 = 236 device units.
    rc.left += HiMetricToDevice(m_rcMargin.left * 100, dpiX);
    rc.top += HiMetricToDevice(m_rcMargin.top * 100, dpiY);
    rc.right -= HiMetricToDevice(m_rcMargin.right * 100, dpiX);
    rc.bottom -= HiMetricToDevice(m_rcMargin.bottom * 100, dpiY);
}

void CListCtrlPrint::CreateListFont(CDC* pDC, int nTenths)
{
    m_nListTenths = nTenths;
    // The old font is deleted first so that CreatePointFont can fill the same object again when
    // the size steps down.
    m_fontList.DeleteObject();
    m_fontList.CreatePointFont(nTenths, m_strListFace.c_str(), pDC);
}

std::vector<int> CListCtrlPrint::MeasureColumns(CDC* pDC)
{
    // What is drawn on paper may come out a unit wider than the screen measure says.
    constexpr int kSlack = 2;
    std::vector<int> need(size_t(m_nCols), 0);
    CFont* old = pDC->SelectObject(&m_fontList);
    for (int c = 0; c < m_nCols; ++c) {
        // A column of zero screen width needs 0, so FitColumns gives it 0 and it stays hidden.
        if (m_pColLeft[size_t(c) + 1] <= 0)
            continue;  // a column hidden on screen stays hidden
        int widest = pDC->GetTextExtent(m_pColText[size_t(c)]).cx;
        for (int row = 0; row < m_nItems; ++row)
            widest = std::max(widest, pDC->GetTextExtent(m_pList->GetItemText(row, c)).cx);
        // Example: a widest text of 100 units needs 100 + 2 * 2 + 2 = 106.
        need[size_t(c)] = widest + 2 * kTextInset + kSlack;
    }
    if (old)
        pDC->SelectObject(old);
    return need;
}

// Example: screen {100, 100, 50}, need {30, 150, 20}, nTotal 300. The first pass gives 120, 120,
// 60, and column 1 falls short of 150, so it is fixed. The second pass shares 300 - 150 = 150 over
// screen widths of 150: 100 and 50, both enough. The edges become 0, 100, 250, 300.
std::vector<int> CListCtrlPrint::FitColumns(const std::vector<int>& screen, const std::vector<int>& need, int nTotal)
{
    const size_t n = screen.size();
    std::vector<double> width(n, 0.0);
    std::vector<bool> fixed(n, false);
    long long needSum = 0;
    for (size_t c = 0; c < n; ++c)
        needSum += need[c];
    if (needSum > nTotal) {
        // No layout shows every text whole: the needs shrink alike.
        for (size_t c = 0; c < n; ++c)
            width[c] = needSum > 0 ? double(need[c]) * nTotal / double(needSum) : 0.0;
    } else {
        // Columns whose share would clip their text take their need; the others share the
        // rest by their screen widths, until no share falls short.
        for (bool changed = true; changed;) {
            // Each pass that changes anything fixes at least one more column, so the loop ends
            // after at most n + 1 passes. Because the needs sum to no more than nTotal, free never
            // drops below zero.
            changed = false;
            double free = nTotal;
            double screenFree = 0;
            for (size_t c = 0; c < n; ++c) {
                if (fixed[c])
                    free -= need[c];
                else
                    screenFree += std::max(0, screen[c]);
            }
            for (size_t c = 0; c < n; ++c) {
                if (fixed[c])
                    continue;
                // When only hidden columns are left, screenFree is 0 and they get width 0.
                width[c] = screenFree > 0 ? free * std::max(0, screen[c]) / screenFree : 0.0;
                if (width[c] < need[c]) {
                    fixed[c] = true;
                    changed = true;
                }
            }
        }
        // Fixed columns take exactly their need rather than their last proportional share.
        for (size_t c = 0; c < n; ++c)
            if (fixed[c])
                width[c] = need[c];
    }
    // Edges from the running sum, cut to whole units: a whole-unit need is never cut.
    std::vector<int> edges(n + 1, 0);
    double sum = 0;
    for (size_t c = 0; c < n; ++c) {
        sum += width[c];
        // Cutting the running sum, not each width, keeps every edge within one unit of its exact
        // place. The 1e-9 keeps a sum such as 299.9999999 from becoming 299, and min keeps the
        // last edge at nTotal.
        edges[c + 1] = std::min(nTotal, int(sum + 1e-9));
    }
    return edges;
}

void CListCtrlPrint::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_fontHeader.DeleteObject();
    m_fontFooter.DeleteObject();
    // The fonts are created against the printer DC, so their point sizes map to printer units.
    m_fontHeader.CreatePointFont(m_nHeaderPoints * 10, m_strHeaderFace.c_str(), pDC);
    m_fontFooter.CreatePointFont(m_nFooterPoints * 10, m_strFooterFace.c_str(), pDC);
    CreateListFont(pDC, m_nListPoints * 10);

    // The screen widths must be copied out before m_pColLeft is replaced by edges further down.
    std::vector<int> screen(static_cast<size_t>(m_nCols));
    for (int i = 0; i < m_nCols; ++i)
        screen[size_t(i)] = m_pColLeft[size_t(i) + 1];
    CRect page = pInfo->m_rectDraw;
    ApplyMargins(pDC, page);
    std::vector<int> need = MeasureColumns(pDC);
    auto needed = [&] {
        long long sum = 0;
        for (int w : need)
            sum += w;
        return sum;
    };
    // A wide table turns a portrait page, then takes a smaller font until it fits.
    if (needed() > page.Width() && page.Width() < page.Height()) {
        const DEVMODE landscape{DM_ORIENTATION, DMORIENT_LANDSCAPE};
        // Only when the reset succeeds are the printable rectangle and the page between the
        // margins taken again.
        if (ResetDC(pDC->GetSafeHdc(), &landscape)) {
            SetPrintableRect(pDC, pInfo);
            page = pInfo->m_rectDraw;
            ApplyMargins(pDC, page);
        }
    }
    // Steps down by half a point. Example: from 8 points it tries 7.5, 7, ... down to 5, and stops
    // as soon as the needs fit. A table still too wide at 5 points is scaled down by FitColumns.
    for (int tenths = m_nListPoints * 10 - 5; needed() > page.Width() && tenths >= m_nMinListPoints * 10;
         tenths -= 5) {
        CreateListFont(pDC, tenths);
        need = MeasureColumns(pDC);
    }
    m_pColLeft = FitColumns(screen, need, page.Width());

    CFont* old = pDC->SelectObject(&m_fontList);
    // Four units of room around the text's height.
    m_nRowHeight = pDC->GetTextExtent(CString("X")).cy + 4;
    if (old)
        pDC->SelectObject(old);

    // The measuring pass works on a copy: the header and headings move its top down, the footer
    // moves its bottom up, and what is left is the room for rows.
    CRect rest = page;
    PrintColumnHeadings(pDC, rest, TRUE);
    PrintPageHeader(pDC, rest, 0, 0, TRUE);
    m_nFooterHeight = PrintPageFooter(pDC, rest, 0, 0, TRUE).cy + 2;

    // At least one row per page, however small the paper.
    m_nRowsPerPage = std::max(1, rest.Height() / (m_nRowHeight + 1) - 1);
    // Rounds up. Example: 70 rows at 31 per page make 2 full pages plus 1, so 3 pages.
    const int pages = m_nItems / m_nRowsPerPage + (m_nItems % m_nRowsPerPage ? 1 : 0);
    pInfo->SetMaxPage(UINT(std::max(1, pages)));
}

void CListCtrlPrint::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CRect rc = pInfo->m_rectDraw;
    ApplyMargins(pDC, rc);
    pDC->SetBkMode(TRANSPARENT);
    // The page is kept because rc's top moves down through the header and headings, while the
    // footer is placed from the page's bottom using the height measured in OnBeginPrinting.
    const CRect page = rc;

    PrintPageHeader(pDC, rc, int(pInfo->m_nCurPage), int(pInfo->GetMaxPage()), FALSE);
    PrintColumnHeadings(pDC, rc, FALSE);

    CFont* old = pDC->SelectObject(&m_fontList);
    const int first = (int(pInfo->m_nCurPage) - 1) * m_nRowsPerPage;
    const int last = int(pInfo->m_nCurPage) * m_nRowsPerPage;
    int y = rc.top;
    for (int row = first; row < last; ++row) {
        for (int c = 0; c < m_nCols; ++c) {
            const CRect cell(rc.left + m_pColLeft[size_t(c)], y, rc.left + m_pColLeft[size_t(c) + 1], y + m_nRowHeight);
            // Rows past m_nItems on the last page get no text but are still ruled, so every page's
            // table has the same height.
            if (row < m_nItems) {
                CRect text = cell;
                text.DeflateRect(kTextInset, 0);
                pDC->DrawText(m_pList->GetItemText(row, c), &text,
                              AlignFlags(m_pColFormat[size_t(c)]) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            // Each cell draws its left and top rules; the last column adds the right rule, and the
            // line after the loop closes the bottom.
            Line(pDC, cell.left, cell.top, cell.left, cell.bottom);
            Line(pDC, cell.left, cell.top, cell.right, cell.top);
            if (c == m_nCols - 1)
                Line(pDC, cell.right, cell.top, cell.right, cell.bottom);
        }
        y += m_nRowHeight + 1;
    }
    Line(pDC, rc.left, y, rc.right, y);
    if (old)
        pDC->SelectObject(old);

    CRect footer(page.left, page.bottom - m_nFooterHeight, page.right, page.bottom);
    PrintPageFooter(pDC, footer, int(pInfo->m_nCurPage), int(pInfo->GetMaxPage()), FALSE);
}

CString CListCtrlPrint::PageText(int nPage, int nPageCount) const
{
    return FormatPageText(m_strPageFormat, nPage, nPageCount);
}

// Example: "Page %d of %d (100%%)" for page 2 of 5 gives "Page 2 of 5 (100%)". A third %d, any
// other % pair and a trailing % are copied as they stand.
CString CListCtrlPrint::FormatPageText(const CString& strFormat, int nPage, int nPageCount)
{
    // The format is the owner's text, so it is never handed to printf: only %d and %% count.
    CString out;
    int used = 0;
    for (size_t i = 0; i < strFormat.size(); ++i) {
        const char ch = strFormat[i];
        if (ch == '%' && i + 1 < strFormat.size()) {
            const char next = strFormat[i + 1];
            if (next == 'd' && used < 2) {
                out += std::to_string(used++ == 0 ? nPage : nPageCount);
                ++i;
                continue;
            }
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

CSize CListCtrlPrint::PrintPageHeader(CDC* pDC, CRect& rc, int nPage, int nPageCount, BOOL bCalc)
{
    CFont* old = pDC->SelectObject(&m_fontHeader);
    int numberWidth = 0;
    int height = 0;
    if (!m_strPageFormat.empty()) {
        const CString text = PlainLines(PageText(nPage, nPageCount));
        CRect r = rc;
        // DT_CALCRECT only resizes r to the wrapped text; nothing is drawn.
        pDC->DrawText(text, &r, DT_CALCRECT | DT_WORDBREAK | DT_RIGHT | DT_NOPREFIX);
        numberWidth = r.Width();
        height = r.Height();
        if (!bCalc) {
            CRect at(rc.right - numberWidth, rc.top, rc.right, rc.top + height);
            pDC->DrawText(text, &at, DT_WORDBREAK | DT_RIGHT | DT_NOPREFIX);
        }
    }
    if (!m_strHeader.empty()) {
        const CString text = PlainLines(m_strHeader);
        // The free header text wraps within the width left of the page-number text, and the band
        // takes the taller of the two.
        CRect r(rc.left, rc.top, rc.right - numberWidth, rc.bottom);
        pDC->DrawText(text, &r, DT_CALCRECT | DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
        height = std::max(height, r.Height());
        if (!bCalc) {
            CRect at(rc.left, rc.top, rc.right - numberWidth, rc.top + r.Height());
            pDC->DrawText(text, &at, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
        }
    }
    if (old)
        pDC->SelectObject(old);
    rc.top += height;
    return CSize(rc.Width(), height);
}

CSize CListCtrlPrint::PrintColumnHeadings(CDC* pDC, CRect& rc, BOOL bCalc)
{
    // When only measuring, the headings band is just the row height, so nothing is selected or
    // drawn.
    if (!bCalc) {
        CFont* old = pDC->SelectObject(&m_fontList);
        pDC->Rectangle(rc.left, rc.top, rc.right, rc.top + m_nRowHeight);
        for (int c = 0; c < m_nCols; ++c) {
            const CRect cell(rc.left + m_pColLeft[size_t(c)], rc.top, rc.left + m_pColLeft[size_t(c) + 1],
                             rc.top + m_nRowHeight);
            pDC->Rectangle(&cell);
            CRect text = cell;
            text.DeflateRect(kTextInset, 0);
            pDC->DrawText(m_pColText[size_t(c)], &text,
                          AlignFlags(m_pColFormat[size_t(c)]) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            Line(pDC, cell.left, cell.top, cell.left, cell.bottom);
            Line(pDC, cell.left, cell.top, cell.right, cell.top);
        }
        if (old)
            pDC->SelectObject(old);
    }
    rc.top += m_nRowHeight;
    return CSize(rc.Width(), m_nRowHeight);
}

CSize CListCtrlPrint::PrintPageFooter(CDC* pDC, CRect& rc, int nPage, int nPageCount, BOOL bCalc)
{
    // Without footer text the band is empty and the rectangle is left as it is.
    if (m_strFooter.empty())
        return CSize(rc.Width(), 0);
    CFont* old = pDC->SelectObject(&m_fontFooter);
    const CString text = PlainLines(FormatPageText(m_strFooter, nPage, nPageCount));
    CRect r = rc;
    pDC->DrawText(text, &r, DT_CALCRECT | DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
    if (!bCalc) {
        CRect at(rc.left, rc.top, rc.right, rc.top + r.Height());
        pDC->DrawText(text, &at, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
    }
    if (old)
        pDC->SelectObject(old);
    // Moving the bottom up keeps the footer's room out of the row area in the measuring pass.
    rc.bottom -= r.Height();
    return CSize(rc.Width(), r.Height());
}
