// The PNG button: an owner-drawn push button whose pictures are PNG images with alpha, so the
// parent's background shows through them. Each paint draws the picture of the current state
// over the parent's pixels under the button, which the same paint has just drawn: no copy of the
// background and no composed picture is kept per button (a page of a few dozen such buttons
// opened without grabbing or filling fresh memory for each), and the decoded pictures are
// shared with every button showing the same resource.
//
// Pictures: unchecked and checked sets of three (normal, hover, pressed), a disabled pair, and a
// second set of six shown while g_bChinese is set. A state without a picture shows the nearest
// picture before it (the order is unchecked, checked, disabled, then Chinese), or the parent's
// pixels alone when there is none. The checked state is the button's own flag, set by the page.
// Hover comes with the hover notice (the pointer resting on the button), not the first move.
// Two linked buttons may mirror the hover look while the button is unchecked.
//
// Give each set once, before the first paint: which picture each state shows is settled then,
// and pictures given later are not shown (a Chinese set given later is shown from the next paint
// on). Giving a set's ids again changes nothing. Ids are PNG resources.
// User-interface thread.
#pragma once

#include "CButton.h"
#include "CDC.h"
#include "CPngBitmap.h"

#include <memory>
#include <vector>

class CBtnPng : public CButton {
public:
    // The states: 1..6 unchecked / checked normal, hover, pressed; 7..12 the same of the Chinese
    // set; 13, 14 disabled unchecked / checked.
    static constexpr int kContexts = 15;

    CBtnPng();
    ~CBtnPng() override;

    // The button takes the size of the normal picture (kept when it does not load) and rises to
    // the top of its siblings.
    void SetPngImages(UINT nNormal, UINT nHover, UINT nPressed);
    void SetCheckedPngImages(UINT nNormal, UINT nHover, UINT nPressed);
    // The size then follows the disabled unchecked picture.
    void SetDisabledPngImages(UINT nUnchecked, UINT nChecked);
    void SetChinesePngImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckedNormal, UINT nCheckedHover,
                             UINT nCheckedPressed);
    // Turn applied to each picture before it is composed (CImage::RotateFlip codes).
    void SetRotateFlip(int nType) { m_nRotateFlip = nType; }
    // Nothing when unchanged.
    void SetCheck(BOOL bCheck);
    BOOL GetCheck() const { return m_bChecked; }
    void SetHover(BOOL bHover);
    BOOL GetHover() const { return m_bHover; }
    void Refresh();
    void SetLinkedButtons(CBtnPng* pFirst, CBtnPng* pSecond);
    void SetTag(int nTag) { m_nTag = nTag; }
    int GetTag() const { return m_nTag; }
    void SetMoveNotify(BOOL bOn) { m_bMoveNotify = bOn; }
    // Hiding (SW_HIDE) forgets the linked buttons for good.
    virtual BOOL ShowWindow(int nCmdShow);

    // The state (1..14) whose picture shows for these flags.
    static int PickContext(bool disabled, bool checked, bool hover, bool pressed, bool chinese);
    // The one the button shows now (g_bChinese counts only once a Chinese set was given).
    int CurrentContext() const;
    // The size the pictures are drawn at.
    CSize GetImageSize() const { return CSize(m_nImgWidth, m_nImgHeight); }
    int GetMode() const { return m_nMode; }

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseHover(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    // Loads picture nID into the slot (its id kept in *pId), unless the slot holds it already; a
    // picture a settled state still shows is kept aside rather than deleted.
    void LoadInto(CPngResourceBitmap*& slot, UINT* pId, UINT nID);
    void TakeSizeOf(const CPngResourceBitmap* pImage);
    void PassHoverToLinked(BOOL bHover);
    CImage* ImageOf(int nContext) const;
    // The state whose picture a state shows (itself when it has one); 0 for none.
    int FaceSource(int nContext) const;
    // Settles the picture of the states first..last (the pictures given by now).
    void SettleFaces(int first, int last);
    // The picture the state shows, turned as asked; null for the parent's pixels alone.
    CImage* Face(int nContext);

    CPngResourceBitmap* m_pImage[6] = {};     // unchecked n, h, p, checked n, h, p
    CPngResourceBitmap* m_pDisabled[2] = {};  // unchecked, checked
    CPngResourceBitmap* m_pChinese[6] = {};
    UINT m_nImageId[6] = {};
    UINT m_nDisabledId[2] = {};
    UINT m_nChineseId[6] = {};
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bChecked = FALSE;
    int m_nMode = 0;
    HCURSOR m_hCursor = nullptr;  // owned copy
    BOOL m_bUseHandCursor = TRUE;
    // The picture each state shows, settled at the first paint (the Chinese states at the first
    // paint after their set was given); not owned: the slots' pictures, or the ones kept aside.
    CImage* m_pFace[kContexts] = {};
    bool m_bSettled[kContexts] = {};
    // Pictures replaced after a state had settled on them, kept while the button lives.
    std::vector<std::unique_ptr<CPngResourceBitmap>> m_replaced;
    std::vector<const CImage*> m_turned;  // pictures turned by m_nRotateFlip already
    BOOL m_bPainted = FALSE;
    BOOL m_bChineseSet = FALSE;
    int m_nCurrent = 0;
    int m_nImgWidth = 0;
    int m_nImgHeight = 0;
    int m_nRotateFlip = 0;
    BOOL m_bMoveNotify = FALSE;
    CPoint m_ptLast;
    int m_nTag = -1;
    CBtnPng* m_pLinked[2] = {nullptr, nullptr};
};
