/*
 * Owns at most one decoded picture; Load drops the old one first, so a failed load leaves none.
 */
#include "CPngBitmap.h"

#include "Cursor.h"
#include "Resources.h"

CPngBitmap::~CPngBitmap() { Empty(); }

void CPngBitmap::Empty()
{
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

BOOL CPngResourceBitmap::Load(UINT nID, LPCTSTR lpType, HINSTANCE hModule)
{
    Empty();
    // A module other than the current resource module is refused.
    if (hModule && hModule != AfxGetResourceHandle())
        return FALSE;
    auto* img = new CImage;
    if (!img->LoadFromResource(nID, lpType) || img->GetLastStatus() != CImage::Ok) {
        delete img;
        return FALSE;
    }
    m_pBitmap = img;
    return TRUE;
}
