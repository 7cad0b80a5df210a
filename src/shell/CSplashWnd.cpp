/*
 * Shows one borderless popup window holding a picture read from a file, centred, until its timer
 * runs out or the application's message filter passes a key or mouse-button press to
 * PreTranslateAppMessage. The picture is read as raw bytes, decoded by Qt into 32-bit pixels and
 * copied into the window's bitmap. The window is sized to that bitmap. c_bShowSplashWnd must be
 * TRUE before ShowSplashScreen creates anything, and c_pSplashWnd points at the one live window.
 * The window deletes its own object when it is destroyed.
 */
#include "CSplashWnd.h"

#include "CWinApp.h"
#include "BitmapPaint.h"
#include "CWindowDC.h"
#include "RegularFile.h"

#include <QImage>

#include <vector>

// Starts FALSE, so ShowSplashScreen refuses until something sets it.
BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
// Non-null blocks a second ShowSplashScreen and lets PreTranslateAppMessage hide the live splash.
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

namespace {

// No splash picture is anywhere near this; a larger file is not read.
constexpr size_t kSplashFileLimit = size_t(64) << 20;
// OnTimer hides the window only for this id and passes any other id to CWnd::OnTimer.
constexpr UINT_PTR kSplashTimer = 1;
}  // namespace

CSplashWnd::~CSplashWnd()
{
    // An object deleted after a failed LoadFile or CreateEx was never registered, so the live
    // splash keeps its pointer.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

BOOL CSplashWnd::LoadFile(LPCTSTR lpszFileName)
{
    // Read as bytes first: a pipe or a device named here must not hold the window up.
    std::vector<BYTE> bytes;
    if (!ReadRegularFile(lpszFileName, bytes, kSplashFileLimit))
        return FALSE;
    // RGB32 gives four bytes per pixel, which matches the one-plane, 32-bit bitmap made below;
    // bytes that do not decode give a null image.
    const QImage image =
        QImage::fromData(bytes.data(), int(bytes.size())).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    // The old bitmap goes only after the new picture decoded, so ChangeBitmap with a bad file
    // keeps the current picture.
    m_bitmap.DeleteObject();
    return m_bitmap.CreateBitmap(image.width(), image.height(), 1, 32, image.constBits());
}

BOOL CSplashWnd::ShowSplashScreen(UINT nTimeMs, LPCTSTR lpszFileName, CWnd* pParentWnd)
{
    if (nTimeMs == 0 || !c_bShowSplashWnd || c_pSplashWnd || !lpszFileName || !*lpszFileName)
        return FALSE;
    // The object is on the heap because PostNcDestroy deletes it once a window exists; before
    // that, each failure path deletes it here.
    auto* splash = new CSplashWnd;
    if (!splash->LoadFile(lpszFileName)) {
        delete splash;
        return FALSE;
    }
    const CSize size = splash->m_bitmap.GetSize();
    // A 400×300 picture gives a 400×300 popup.
    if (!splash->CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), pParentWnd, 0)) {
        delete splash;
        return FALSE;
    }
    // The splash is registered only once its window exists.
    c_pSplashWnd = splash;
    splash->CenterWindow();
    splash->UpdateWindow();
    splash->SetTimer(kSplashTimer, nTimeMs);
    return TRUE;
}

BOOL CSplashWnd::ChangeBitmap(LPCTSTR lpszFileName)
{
    if (!LoadFile(lpszFileName))
        return FALSE;
    // FALSE skips erasing, since the bitmap paints over the whole area.
    Invalidate(FALSE);
    return TRUE;
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (!c_pSplashWnd || !pMsg)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        c_pSplashWnd->HideSplashScreen();
        // TRUE consumes the key or click, so it does not reach the window beneath.
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::HideSplashScreen()
{
    // Destroying the window reaches PostNcDestroy, which deletes this object; nothing after this
    // line touches members.
    DestroyWindow();
    if (CWnd* main = AfxGetMainWnd())
        main->UpdateWindow();
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    PaintBitmapAtOrigin(dc, m_bitmap);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSplashTimer)
        HideSplashScreen();
    else
        CWnd::OnTimer(nIDEvent);
}

void CSplashWnd::PostNcDestroy() { delete this; }
