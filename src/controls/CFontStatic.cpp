/*
 * A text label with no background of its own: each change repaints the parent's area under it, and
 * the label then paints its window text in Arial at the stored size and colour, aligned left,
 * right or centre. StartBlink starts a timer whose ticks swap the text between two fixed colours
 * until StopBlink restores the plain colour. SetNumberFormat stores the offset and the suffix that
 * ShowNumber uses. FittingFontSize measures the text at shrinking sizes to find one that fits the
 * width.
 */
#include "CFontStatic.h"

#include "CDC.h"
#include "CWindowDC.h"
#include "Globals.h"
#include "ModelUi.h"
#include "SkinHabits.h"

// SS_NOTIFY makes the static control notify its parent of clicks.
void CFontStatic::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void CFontStatic::RepaintParentArea() { ::RepaintParentArea(this); }

void CFontStatic::SetFontStatic(const CString&, int nSize, COLORREF clrText, DWORD dwStyle)
{
    m_nFontSize = nSize;
    // When the colour is unchanged, only the size is stored: the style flags and the alignment
    // stay as they were and nothing is repainted.
    if (clrText == m_clrText)
        return;
    m_clrText = clrText;
    if (dwStyle & FS_NORMAL)
        m_bNormal = false;
    if (dwStyle & FS_BOLD)
        m_bBold = true;
    if (dwStyle & FS_ITALIC)
        m_bItalic = true;
    if (dwStyle & FS_UNDERLINED)
        m_bUnderlined = true;
    if (dwStyle & FS_STRIKETHROUGH)
        m_bStrikethrough = true;
    m_bCenter = m_bLeft = m_bRight = false;
    // Centre wins over right, and right over left; for example FS_RIGHT with FS_LEFT aligns right,
    // and no alignment flag centres.
    if (dwStyle & FS_CENTER)
        m_bCenter = true;
    else if (dwStyle & FS_RIGHT)
        m_bRight = true;
    else if (dwStyle & FS_LEFT)
        m_bLeft = true;
    else
        m_bCenter = true;
    RepaintParentArea();
}

void CFontStatic::SetTextColor(COLORREF clr)
{
    m_clrText = clr;
    PaintNow();
    RepaintParentArea();
}

void CFontStatic::SetText(const CString& strText)
{
    SetWindowText(strText);
    RepaintParentArea();
}

void CFontStatic::SetBackColor(COLORREF clr)
{
    m_clrBack = clr;
    // Once a back colour is set, the background is filled on every paint.
    m_bFillBackground = true;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFontStatic::SetFontSize(int nSize)
{
    m_nFontSize = nSize;
    RepaintParentArea();
}

void CFontStatic::SetNumberFormat(int nFirst, int nSecond, int nOffset, const CString& strSuffix)
{
    m_nNumFirst = nFirst;
    m_nNumSecond = nSecond;
    m_nNumOffset = nOffset;
    m_strNumSuffix = strSuffix;
}

// Example: an offset of 1 and a suffix of "%" show 5 as "4%".
void CFontStatic::ShowNumber(int n) { SetText(std::to_string(n - m_nNumOffset) + m_strNumSuffix); }

void CFontStatic::StartBlink()
{
    m_bBlink = TRUE;
    m_nBlinkPhase = 0;
    SetTimer(FONTSTATIC_BLINK_TIMER, FONTSTATIC_BLINK_PERIOD_MS);
}

void CFontStatic::StopBlink()
{
    m_bBlink = FALSE;
    // The phase is reset so that the repaint uses m_clrText.
    m_nBlinkPhase = 0;
    KillTimer(FONTSTATIC_BLINK_TIMER);
    PaintNow();
}

void CFontStatic::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != FONTSTATIC_BLINK_TIMER) {
        Default();
        return;
    }
    // The phase flips between 0 and 1 on each tick, and CurrentTextColor reads it.
    m_nBlinkPhase = m_nBlinkPhase ? 0 : 1;
    PaintNow();
}

void CFontStatic::PaintNow()
{
    // The label has no background of its own: the parent repaints under it, then it paints.
    if (!m_hWnd)
        return;
    RepaintParentArea();
    // UpdateWindow makes the parent's pending paint happen now instead of at its next WM_PAINT.
    if (CWnd* parent = GetParent())
        parent->UpdateWindow();
}

COLORREF CFontStatic::CurrentTextColor() const
{
    if (m_bBlink)
        return m_nBlinkPhase ? FONTSTATIC_BLINK_LIGHT : FONTSTATIC_BLINK_RED;
    return m_clrText;
}

HBRUSH CFontStatic::CtlColor(CDC* pDC, UINT)
{
    if (pDC)
        pDC->SetBkMode(TRANSPARENT);
    // A transparent mode with the null brush leaves what the parent drew under the text.
    return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CFontStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    Paint(&dc, rc);
}

namespace {
BOOL CreateLabelFont(CFont& font, int nSize)
{
    return font.CreateFont(nSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "Arial");
}
}  // namespace

int CFontStatic::TextWidthAt(int nSize) const
{
    CFont font;
    if (!CreateLabelFont(font, nSize))
        return 0;
    CDC dc;
    // A memory DC compatible with the screen measures the current window text.
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    const int width = int(dc.GetTextExtent(GetWindowText()).cx);
    dc.SelectObject(old);
    return width;
}

int CFontStatic::FittingFontSize(int nLargest) const
{
    CRect rc;
    GetClientRect(&rc);
    int size = nLargest;
    // The search stops at size 8 even if the text is still too wide. Example: a width of 100 with
    // text 120 wide at 16 and 98 at 13 returns 13. A size whose font cannot be made measures 0 and
    // ends the search.
    while (size > 8 && TextWidthAt(size) > rc.Width())
        --size;
    return size;
}

void CFontStatic::Paint(CDC* pDC, const CRect& rc)
{
    const CString text = GetWindowText();
    pDC->SetTextColor(CurrentTextColor());
    pDC->SetBkMode(TRANSPARENT);
    if (m_bFillBackground)
        pDC->FillSolidRect(rc, m_clrBack);
    CFont font;
    // If the font cannot be made, the background may already be filled, but no text is drawn.
    if (!CreateLabelFont(font, m_nFontSize)) {
        ModelUi::Get().MessageBoxOk(g_bChinese ? "字体不能创建!" : "Font could not be created!", g_bChinese ? -2 : -3);
        return;
    }
    CFont* old = pDC->SelectObject(&font);
    const UINT align = m_bLeft ? DT_LEFT : m_bRight ? DT_RIGHT : DT_CENTER;
    CRect r = rc;
    // DT_VCENTER takes effect only together with DT_SINGLELINE; DT_NOCLIP lets long text run past
    // the client rectangle.
    pDC->DrawText(text, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    pDC->SelectObject(old);
}
