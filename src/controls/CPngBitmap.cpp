#include "CPngBitmap.h"

#include "Cursor.h"
#include "Resources.h"

#include <QByteArray>

CPngBitmap::~CPngBitmap() { Empty(); }

void CPngBitmap::Empty()
{
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

BOOL CPngResourceBitmap::Load(UINT nID, LPCTSTR lpType, HINSTANCE hModule)
{
    Empty();
    if (hModule && hModule != AfxGetResourceHandle())
        return FALSE;
    // The resource's bytes as they lie in the program: the decoder only reads them.
    QByteArray bytes;
    if (!LoadResourceData(nID, lpType, bytes) || bytes.isEmpty())
        return FALSE;
    auto* img = new CImage;
    if (!img->LoadFromMemory(bytes.constData(), size_t(bytes.size())) || img->GetLastStatus() != CImage::Ok) {
        delete img;
        return FALSE;
    }
    m_pBitmap = img;
    return TRUE;
}
