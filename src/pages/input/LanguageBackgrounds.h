#pragma once

#include "GdiObjects.h"

#include <functional>

class CDC;
class CFont;

// A page's background in either language, with texts drawn over it where it is painted. Only
// the shown language's picture is decoded: the other one is never drawn while its page is open,
// and its Chinese texts would load the CJK font (about 3 MB) in a run that never shows Chinese.
// The texts are not written into the picture, so the picture stays the resource's decoded
// pixels, held at one byte a pixel when it has few colours: written on, it would be widened to
// 32 bits at every opening (2.8 MB, and a third of the mixer's opening).
// User-interface thread.
class CLanguageBackgrounds {
public:
    // Draws the texts of the language onto dc (its font and text colour chosen, no background).
    using Draw = std::function<void(CDC& dc, bool bChinese)>;
    // Loads both (their headers only) and starts decoding the one of the language shown now.
    void Load(UINT nEnglish, UINT nChinese, bool bChinese, CFont* pFont, COLORREF clrText, Draw draw);
    // Paints the picture of that language at the top left of pDC, then its texts over it.
    void Paint(CDC* pDC, bool bChinese);

    CBitmap m_bmpEn;
    CBitmap m_bmpCn;

private:
    CFont* m_pFont = nullptr;
    COLORREF m_clrText = 0;
    Draw m_draw;
};
