#pragma once

#include "GdiObjects.h"

#include <functional>

// A page's background in either language, its texts drawn into it (draw(bmp, bChinese)) when it
// is first shown. Only the shown language's picture is decoded and written on: the other one is
// never drawn while its page is open, and its Chinese texts would load the CJK font (about 3 MB)
// in a run that never shows Chinese. User-interface thread.
class CLanguageBackgrounds {
public:
    using Draw = std::function<void(CBitmap& bmp, bool bChinese)>;
    // Loads both (their headers only) and starts decoding the one of the language shown now.
    void Load(UINT nEnglish, UINT nChinese, bool bChinese, Draw draw);
    // The picture of that language, with its texts.
    CBitmap& Shown(bool bChinese);

    CBitmap m_bmpEn;
    CBitmap m_bmpCn;

private:
    Draw m_draw;
    bool m_bDrawn[2] = {false, false};  // English, Chinese
};
