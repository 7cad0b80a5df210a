/*
 * Keeps PNG pictures in per-state slots filled by the Set*PngImages calls. At the first paint
 * (CtlColor) it settles which picture each of the 14 states shows, falling back along a fixed
 * order to the nearest earlier state that has one. DrawItem then builds the state from the
 * disabled, checked, hover, pressed and Chinese flags and draws that state's settled picture,
 * turned once if a rotate-flip code is set. Hover and leave notices drive the hover flag and
 * mirror it onto up to two linked buttons while this one is unchecked. A reloaded slot whose
 * picture a settled state still uses moves that picture aside instead of deleting it.
 */
#include "CBtnPng.h"

#include "Cursor.h"
#include "Globals.h"
#include "SkinHabits.h"

#include <algorithm>
#include <iterator>

// The button keeps its own copy of the hand cursor, which the destructor destroys.
CBtnPng::CBtnPng() { m_hCursor = LoadHandCursor(m_hCursor); }

CBtnPng::~CBtnPng()
{
    // Only the slot arrays are deleted here; pictures moved into m_replaced are freed by their
    // unique_ptrs when the vector goes.
    for (auto* p : m_pImage)
        delete p;
    for (auto* p : m_pDisabled)
        delete p;
    for (auto* p : m_pChinese)
        delete p;
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

void CBtnPng::PreSubclassWindow()
{
    // The mode is read before the style is changed, because the owner-draw type below overwrites
    // the BS_TYPEMASK bits it is derived from.
    m_nMode = ButtonModeFromStyle(GetStyle());
    // Owner-drawn in every mode; only push mode draws anything.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
}

void CBtnPng::LoadInto(CPngResourceBitmap*& slot, UINT* pId, UINT nID)
{
    if (slot && *pId == nID)
        return;  // the same picture again: the one loaded serves
    if (slot) {
        const CImage* old = slot->GetBitmap();
        // A picture still in m_pFace moves into m_replaced, so that state's pointer stays valid.
        // Any other picture is taken out of m_turned before it is deleted, so a new picture that
        // lands at the same address is still turned.
        if (old && std::find(std::begin(m_pFace), std::end(m_pFace), old) != std::end(m_pFace)) {
            // A state settled on it shows it still.
            m_replaced.emplace_back(slot);
            slot = nullptr;
        } else {
            m_turned.erase(std::remove(m_turned.begin(), m_turned.end(), old), m_turned.end());
        }
    }
    // The slot is null when its picture was moved aside, so this delete then does nothing.
    delete slot;
    slot = new CPngResourceBitmap;
    // The slot is replaced even if the load fails; TakeSizeOf and ImageOf treat a slot whose
    // GetBitmap is null as having no picture.
    slot->Load(nID, "PNG", nullptr);
    *pId = nID;
}

void CBtnPng::TakeSizeOf(const CPngResourceBitmap* pImage)
{
    const CImage* img = pImage ? pImage->GetBitmap() : nullptr;
    if (!img)
        return;  // a picture that did not load leaves the size as it was
    m_nImgWidth = img->GetWidth();
    m_nImgHeight = img->GetHeight();
    // Before the window exists, only the stored size changes. wndTop raises the button above its
    // siblings, and SWP_NOMOVE keeps its place.
    if (m_hWnd)
        SetWindowPos(&wndTop, 0, 0, m_nImgWidth, m_nImgHeight, SWP_NOMOVE);
}

void CBtnPng::SetPngImages(UINT nNormal, UINT nHover, UINT nPressed)
{
    LoadInto(m_pImage[0], &m_nImageId[0], nNormal);
    LoadInto(m_pImage[1], &m_nImageId[1], nHover);
    LoadInto(m_pImage[2], &m_nImageId[2], nPressed);
    // Only the normal unchecked picture sets the size; hover and pressed pictures of another size
    // are drawn stretched to it.
    TakeSizeOf(m_pImage[0]);
}

void CBtnPng::SetCheckedPngImages(UINT nNormal, UINT nHover, UINT nPressed)
{
    LoadInto(m_pImage[3], &m_nImageId[3], nNormal);
    LoadInto(m_pImage[4], &m_nImageId[4], nHover);
    LoadInto(m_pImage[5], &m_nImageId[5], nPressed);
}

void CBtnPng::SetDisabledPngImages(UINT nUnchecked, UINT nChecked)
{
    LoadInto(m_pDisabled[0], &m_nDisabledId[0], nUnchecked);
    LoadInto(m_pDisabled[1], &m_nDisabledId[1], nChecked);
    // Called after SetPngImages, this makes the disabled unchecked picture's size the one used.
    TakeSizeOf(m_pDisabled[0]);
}

void CBtnPng::SetChinesePngImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckedNormal, UINT nCheckedHover,
                                  UINT nCheckedPressed)
{
    const UINT ids[6] = {nNormal, nHover, nPressed, nCheckedNormal, nCheckedHover, nCheckedPressed};
    for (int i = 0; i < 6; ++i)
        LoadInto(m_pChinese[i], &m_nChineseId[i], ids[i]);
    // From now on g_bChinese counts in the state, and CtlColor settles states 7..12 at the next
    // paint.
    m_bChineseSet = TRUE;
}

void CBtnPng::SetCheck(BOOL bCheck)
{
    if (bCheck == m_bChecked)
        return;
    m_bChecked = bCheck;
    // bCheck is FALSE here, so unchecking clears the mirrored hover look on the linked buttons.
    if (!m_bChecked)
        PassHoverToLinked(bCheck);
    Invalidate(FALSE);
}

void CBtnPng::SetHover(BOOL bHover)
{
    m_bHover = bHover;
    Invalidate(FALSE);
}

void CBtnPng::Refresh() { Invalidate(TRUE); }

void CBtnPng::SetLinkedButtons(CBtnPng* pFirst, CBtnPng* pSecond)
{
    m_pLinked[0] = pFirst;
    m_pLinked[1] = pSecond;
}

void CBtnPng::PassHoverToLinked(BOOL bHover)
{
    // A checked button never drives its linked buttons' hover look.
    if (m_bChecked)
        return;
    for (CBtnPng* b : m_pLinked)
        if (b)
            b->SetHover(bHover);
}

BOOL CBtnPng::ShowWindow(int nCmdShow)
{
    if (nCmdShow == SW_HIDE)
        m_pLinked[0] = m_pLinked[1] = nullptr;
    Invalidate(FALSE);
    return CButton::ShowWindow(nCmdShow);
}

int CBtnPng::PickContext(bool disabled, bool checked, bool hover, bool pressed, bool chinese)
{
    // The disabled states ignore hover, pressed and the Chinese set. For example, checked, hovered
    // and pressed gives 4 + 2 = 6, or 12 with the Chinese set; pressed without hover stays 1 or 4.
    if (disabled)
        return checked ? 14 : 13;
    int n = checked ? 4 : 1;
    if (hover)
        n += pressed ? 2 : 1;
    return chinese ? n + 6 : n;
}

int CBtnPng::CurrentContext() const
{
    return PickContext(m_hWnd && !IsWindowEnabled(), m_bChecked, m_bHover, m_bPressed, m_bChineseSet && g_bChinese);
}

CImage* CBtnPng::ImageOf(int nContext) const
{
    const CPngResourceBitmap* p = nullptr;
    if (nContext >= 1 && nContext <= 6)
        p = m_pImage[nContext - 1];
    else if (nContext >= 7 && nContext <= 12)
        p = m_pChinese[nContext - 7];
    else if (nContext == 13 || nContext == 14)
        p = m_pDisabled[nContext - 13];
    return p ? p->GetBitmap() : nullptr;
}

int CBtnPng::FaceSource(int nContext) const
{
    // The order the pictures stand in: a state without a picture shows the one before it.
    static constexpr int kOrder[] = {1, 2, 3, 4, 5, 6, 13, 14, 7, 8, 9, 10, 11, 12};
    // The walk goes back through kOrder until a state with a picture is found. For example, state
    // 5 (checked hover) with no checked set tries 5 and 4, then returns 3 if the unchecked pressed
    // picture exists. State 7 falls back through 14 and 13 before the plain set.
    const int* at = std::find(std::begin(kOrder), std::end(kOrder), nContext);
    if (at == std::end(kOrder))
        return 0;
    for (;; --at) {
        if (ImageOf(*at))
            return *at;
        if (at == std::begin(kOrder))
            return 0;  // no picture before it: the parent's pixels alone
    }
}

void CBtnPng::SettleFaces(int first, int last)
{
    for (int n = first; n <= last; ++n) {
        if (m_bSettled[n])
            continue;
        m_pFace[n] = ImageOf(FaceSource(n));
        m_bSettled[n] = true;
    }
}

CImage* CBtnPng::Face(int nContext)
{
    if (nContext <= 0 || nContext >= kContexts)
        return nullptr;
    // A state not yet settled is looked up afresh at each call, so it follows later loads until
    // CtlColor settles it.
    CImage* img = m_bSettled[nContext] ? m_pFace[nContext] : ImageOf(FaceSource(nContext));
    // m_turned makes sure a picture is turned only once, not again at every paint.
    if (img && m_nRotateFlip && std::find(m_turned.begin(), m_turned.end(), img) == m_turned.end()) {
        // Turned once, in its own pixels (the resource's shared ones stay as they are).
        img->RotateFlip(m_nRotateFlip);
        m_turned.push_back(img);
    }
    return img;
}

HBRUSH CBtnPng::CtlColor(CDC* pDC, UINT)
{
    if (!pDC || !m_hWnd)
        return nullptr;
    // The size is taken from the client rectangle only while no picture has supplied one.
    if (m_nImgWidth <= 0 || m_nImgHeight <= 0) {
        // No picture has given a size: drawn at the button's own.
        CRect rc;
        GetClientRect(&rc);
        m_nImgWidth = rc.Width();
        m_nImgHeight = rc.Height();
    }
    // Which picture each state shows is settled at the first paint; the Chinese states at the
    // first paint after their set was given.
    if (!m_bPainted) {
        SettleFaces(1, 6);
        SettleFaces(13, 14);
        m_bPainted = TRUE;
    }
    if (m_bChineseSet)
        SettleFaces(7, 12);
    // The first state shown is plain normal, or Chinese normal when that set exists.
    if (m_nCurrent == 0)
        m_nCurrent = m_bChineseSet ? 7 : 1;
    return nullptr;
}

void CBtnPng::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_nMode != BTN_MODE_PUSH)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const bool disabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;
    // The disabled bit comes from the draw request rather than IsWindowEnabled.
    m_nCurrent = PickContext(disabled, m_bChecked, m_bHover, m_bPressed, m_bChineseSet && g_bChinese);
    // The paint has drawn the parent's pixels under the button (it draws no background of its
    // own): the picture goes over them.
    if (CImage* face = pDC ? Face(m_nCurrent) : nullptr)
        pDC->DrawImage(face, 0, 0, m_nImgWidth, m_nImgHeight);
}

BOOL CBtnPng::OnEraseBkgnd(CDC*) { return TRUE; }

void CBtnPng::OnMouseMove(UINT nFlags, CPoint point)
{
    // Asks for both leave and hover notices on each move; OnMouseHover sets the hover flag, not
    // this handler.
    TrackMouse(this, TME_LEAVE | TME_HOVER, 1);
    if (m_bMoveNotify)
        SendMoveNotice(this, m_ptLast, point, nFlags);
    Default();
}

void CBtnPng::OnMouseHover(UINT, CPoint)
{
    // The repaint and the linked buttons' hover happen only on the first hover notice, not on
    // repeats.
    if (!m_bHover) {
        Invalidate(TRUE);
        PassHoverToLinked(TRUE);
    }
    m_bHover = TRUE;
}

void CBtnPng::OnMouseLeave()
{
    m_bHover = FALSE;
    Invalidate(TRUE);
    PassHoverToLinked(FALSE);
}

void CBtnPng::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = TRUE;
    Invalidate(TRUE);
    // Default lets the base button run its own press handling after the pressed look is set.
    Default();
}

void CBtnPng::OnLButtonUp(UINT, CPoint)
{
    m_bPressed = FALSE;
    Default();
}

BOOL CBtnPng::OnSetCursor(CWnd*, UINT, UINT) { return SetHandOrArrowCursor(m_hCursor, m_bUseHandCursor); }
