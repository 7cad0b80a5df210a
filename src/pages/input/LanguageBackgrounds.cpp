#include "LanguageBackgrounds.h"

#include <utility>

void CLanguageBackgrounds::Load(UINT nEnglish, UINT nChinese, bool bChinese, Draw draw)
{
    m_bmpEn.LoadBitmap(nEnglish);
    m_bmpCn.LoadBitmap(nChinese);
    m_draw = std::move(draw);
    m_bDrawn[0] = m_bDrawn[1] = false;
    // The page's windows are made next: the picture decodes meanwhile.
    (bChinese ? m_bmpCn : m_bmpEn).DecodeAhead();
}

CBitmap& CLanguageBackgrounds::Shown(bool bChinese)
{
    const int lang = bChinese ? 1 : 0;
    CBitmap& back = lang ? m_bmpCn : m_bmpEn;
    if (!m_bDrawn[lang]) {
        if (m_draw)
            m_draw(back, lang != 0);
        m_bDrawn[lang] = true;
    }
    return back;
}
