/*
 * Loads a page's English and Chinese backgrounds and paints the one of the current language, then
 * lets the page's draw callback write its texts over it with the stored font and colour. The
 * device context's state is saved around the callback and restored afterwards.
 */
#include "LanguageBackgrounds.h"

#include "CDC.h"
#include "PromptLayout.h"

#include <utility>

void CLanguageBackgrounds::Load(UINT nEnglish, UINT nChinese, bool bChinese, CFont* pFont, COLORREF clrText,
                                Draw draw)
{
    m_bmpEn.LoadBitmap(nEnglish);
    m_bmpCn.LoadBitmap(nChinese);
    m_pFont = pFont;
    m_clrText = clrText;
    m_draw = std::move(draw);
    // The page's windows are made next: the picture decodes meanwhile.
    (bChinese ? m_bmpCn : m_bmpEn).DecodeAhead();
}

void CLanguageBackgrounds::Paint(CDC* pDC, bool bChinese)
{
    if (!pDC)
        return;
    DrawPanelBackground(pDC, bChinese ? m_bmpCn : m_bmpEn);
    if (!m_draw)
        return;
    const int saved = pDC->SaveDC();
    if (m_pFont)
        pDC->SelectObject(m_pFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_clrText);
    m_draw(*pDC, bChinese);
    pDC->RestoreDC(saved);
}
