// The page as a whole: creation and layout, painting, the master and input sections, the
// input-source buttons, the keyboard and the language. The output strips and the car are in
// CLevel_Delay_DlgOutputs.cpp.
#include "CLevel_Delay_Dlg.h"

#include "AppMessages.h"
#include "CInPutDlg.h"
#include "CKTV_Data.h"
#include "CMusic_InData.h"
#include "CPageHost.h"
#include "CWindowDC.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "LevelPageLayout.h"
#include "SceneImage.h"

#include <algorithm>

namespace {

using namespace LevelLayout;

// Character limit for the master and input level fields, passed to LimitText on each of them.
constexpr int kFieldChars = 6;

constexpr int kMasterMax = 66;   // raw master level, 60 = 0 dB
constexpr int kInputMax = 600;   // raw input volume, 600 = 0 dB
// Second thumb picture given to the master fader and to every input fader alike.
constexpr UINT kActiveThumb = 282;
// The master fader's track: the master panel's picture (357), its groove where this page's
// margin puts the thumb, 7 pixels right of the panel's.
constexpr UINT kMasterTrack = 390;

// InitControls indexes the layout's per-input tables (kInputEditX, kInputSliderX, kInputButtonX)
// by strip up to LD_INPUTS, so the layout's count and the page's count must agree at compile time.
static_assert(kInputs == LD_INPUTS, "one input strip per place");

// Input-source button bitmaps: normal, hover, pressed, checked with the input-state flag.
constexpr UINT kInputBmpEn = 4810;
// Each strip i takes four pictures from its language base: b, b+10, b+20 and b+30 with b = base +
// i. English strip 2 uses 4812 (normal), 4822 (hover), 4832 (pressed) and 4842 (checked while the
// input-state flag is set). The English block therefore ends at 4849, just below this base.
constexpr UINT kInputBmpCn = 4850;
// Master on/off button bitmaps: normal, hover, pressed, checked normal, hover, pressed.
constexpr UINT kMasterOnEn = 4890;
// The master button takes six consecutive pictures from its base: 4890..4895 in English and
// 4900..4905 in Chinese.
constexpr UINT kMasterOnCn = 4900;

// Returns a reference so callers can clear the byte in place. The input page reads and clears the
// same byte of g_bySysParams, so both pages see one flag.
BYTE& InputStateFlag() { return g_bySysParams[2]; }
// Changes to this byte are not sent here; the handlers mark system command 5 pending on the host.
BYTE& MasterOn() { return g_bySysParams[4]; }

}  // namespace

// Both corners are scaled separately, so a control placed at x + cx starts exactly where its
// neighbour ends. An example is the master spin beside the master edit: no rounding gap or overlap
// builds up between them.
CRect LevelPageRect(int x, int y, int cx, int cy)
{
    return CRect(ScaleX(x), ScaleY(y), ScaleX(x + cx), ScaleY(y + cy));
}

// Both language backgrounds are loaded up front, so a later language switch only has to repaint.
CLevel_Delay_Dlg::CLevel_Delay_Dlg() : CDialog(IDD_LEVEL_DELAY)
{
    m_bmpBackEn.LoadBitmap(IDB_LEVEL_BACK_EN);
    m_bmpBackCn.LoadBitmap(IDB_LEVEL_BACK_CN);
    // The page's windows are made next: the background it shows decodes meanwhile.
    ShownBackground().DecodeAhead();
}

// Destroying a window that still exists runs OnDestroy, which clears g_pLevelPage before the
// object goes away.
CLevel_Delay_Dlg::~CLevel_Delay_Dlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// The call fails when the page already exists or the parent has no window yet. The page is a plain
// child window without WS_VISIBLE, and the caller shows it.
BOOL CLevel_Delay_Dlg::CreatePage(CWnd* pParent)
{
    if (GetSafeHwnd() || !pParent || !pParent->GetSafeHwnd())
        return FALSE;
    m_pParentWnd = pParent;
    const CRect rc = LevelPageRect(0, 0, kWidthDlu, kHeightDlu);
    if (!CWnd::CreateEx(0, nullptr, "", WS_CHILD, rc, pParent, IDD_LEVEL_DELAY))
        return FALSE;
    // The window is not made from a dialog template, so WM_INITDIALOG is sent by hand to run
    // OnInitDialog and build the controls.
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

// Falls back to the global host when no view was set. The result can still be null, so every
// caller checks it.
CPageHost* CLevel_Delay_Dlg::Host() const { return m_pView ? m_pView : g_pPageHost; }

BOOL CLevel_Delay_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The global is set before the controls exist. Messages the input page posts here are queued
    // and handled after initialisation completes.
    g_pLevelPage = this;
    InitControls();
    ClearMeters();
    m_editMaster.SetFocus();
    return TRUE;
}

void CLevel_Delay_Dlg::OnDestroy()
{
    // Only this page's own pointer: the input page never holds ours after we are gone.
    if (g_pLevelPage == this)
        g_pLevelPage = nullptr;
    CDialog::OnDestroy();
}

void CLevel_Delay_Dlg::InitControls()
{
    // The link picture starts hidden; RefreshFromModel shows it while g_bLRLink is set.
    m_picLR.Create("", WS_CHILD | SS_BITMAP, LevelPageRect(355, 134, 20, 7), this, IDC_LD_LR_PICTURE);
    m_picLR.ShowWindow(SW_HIDE);

    // Master.
    m_editMaster.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, LevelPageRect(kMasterEdit.x, kMasterEdit.y, kMasterEdit.cx, kMasterEdit.cy), this,
                        IDC_LD_MASTER_EDIT);
    m_editMaster.SetFont(&g_fontArial14);
    // The spin is created without WS_VISIBLE. It holds the position and range, while the edit and
    // fader are what the user sees.
    m_spinMaster.Create(WS_CHILD, LevelPageRect(kMasterEdit.x + kMasterEdit.cx, kMasterEdit.y, 8, kMasterEdit.cy), this,
                        IDC_LD_MASTER_SPIN);
    m_spinMaster.SetBuddy(&m_editMaster);
    m_editMaster.SetScale(1.0);
    // Offset 60 at scale 1 matches the master's raw 60 = 0 dB. The spin and fader must both use
    // the range 0..kMasterMax.
    m_editMaster.SetOffset(60.0);
    m_editMaster.SetType(25, "");
    m_spinMaster.SetRange(0, kMasterMax);
    m_editMaster.LimitText(kFieldChars);
    m_editMaster.SetBuddySlider(&m_sliderMaster);
    m_btnMasterOn.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, LevelPageRect(kMasterOn.x, kMasterOn.y, kMasterOn.cx, kMasterOn.cy), this, IDC_LD_MASTER_ON);
    m_btnMasterOn.SetMoveNotify(TRUE);
    m_sliderMaster.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, LevelPageRect(kMasterSlider.x, kMasterSlider.y, kMasterSlider.cx, kMasterSlider.cy), this,
                          IDC_LD_MASTER_SLIDER);
    m_sliderMaster.SetBitmapChannel(kMasterTrack, kMasterTrack);
    m_sliderMaster.SetBitmapThumb(358, kActiveThumb, TRUE, SLIDER_KEY_FROM_PIXEL);
    m_sliderMaster.SetRange(0, kMasterMax);
    // The bottom margin set here is replaced by KeepFieldClear below, which starts from 2 and adds
    // any overlap.
    m_sliderMaster.SetMargin(38, 0, 1, 2);
    m_sliderMaster.SetBuddy(&m_editMaster);
    m_sliderMaster.SetMoveNotify(TRUE);
    // This call must follow the creation of both the fader and the field, because it reads both
    // window rectangles.
    KeepFieldClear(m_sliderMaster, m_editMaster, 2);

    // Inputs.
    for (int i = 0; i < LD_INPUTS; ++i) {
        m_editInput[i].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, LevelPageRect(kInputEditX[i], kInputEditY, 42, 10), this,
                              IDC_LD_INPUT_EDIT + i);
        m_editInput[i].SetFont(&g_fontArial14);
        m_spinInput[i].Create(WS_CHILD, LevelPageRect(kInputEditX[i] + 42, kInputEditY, 8, 10), this, IDC_LD_INPUT_SPIN + i);
        m_spinInput[i].SetBuddy(&m_editInput[i]);
        m_editInput[i].SetScale(0.1);
        // Scale 0.1 and offset 60 put the stated 0 dB at raw 600, since 600 × 0.1 = 60, the
        // offset.
        m_editInput[i].SetOffset(60.0);
        m_editInput[i].SetType(NUMTYPE_LEVEL_OFF0, "");
        m_spinInput[i].SetRange(0, kInputMax);
        m_editInput[i].LimitText(kFieldChars);
        m_editInput[i].SetBuddySlider(&m_sliderInput[i]);

        m_sliderInput[i].Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP,
                                LevelPageRect(kInputSliderX[i], kInputSliderY, 10, 10), this, IDC_LD_INPUT_SLIDER + i);
        m_sliderInput[i].SetBitmapChannel(388, 388);
        m_sliderInput[i].SetBitmapThumb(387, kActiveThumb, TRUE, SLIDER_KEY_FROM_PIXEL);
        m_sliderInput[i].SetRange(0, kInputMax);
        m_sliderInput[i].SetMargin(38, 0, 1, 2);
        m_sliderInput[i].SetBuddy(&m_editInput[i]);
        m_sliderInput[i].SetMoveNotify(TRUE);
        KeepFieldClear(m_sliderInput[i], m_editInput[i], 2);

        // The last strip's button is wider (63 units against 42); MoveInputStrip keeps each
        // button's own width.
        const int cx = i == LD_INPUTS - 1 ? 63 : 42;
        m_btnInput[i].Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, LevelPageRect(kInputButtonX[i], kInputButtonY, cx, 10), this,
                             IDC_LD_INPUT_BUTTON + i);
        const UINT b = kInputBmpEn + UINT(i);
        // The English pictures here are only a start. UpdateLanguage, called at the end of
        // InitControls, sets the language's base and the flag-dependent checked picture.
        m_btnInput[i].SetBitmaps(b, b + 10, b + 20, b + 20, b + 20, b + 20);
        m_btnInput[i].SetMoveNotify(TRUE);
    }
    // The slots the strips move between, as the template lays them out.
    for (int i = 0; i < LD_INPUTS; ++i) {
        m_sliderInput[i].GetWindowRect(&m_rcSlotSlider[i]);
        ScreenToClient(&m_rcSlotSlider[i]);
        m_editInput[i].GetWindowRect(&m_rcSlotEdit[i]);
        ScreenToClient(&m_rcSlotEdit[i]);
        m_btnInput[i].GetWindowRect(&m_rcSlotButton[i]);
        ScreenToClient(&m_rcSlotButton[i]);
    }

    // Output controls must exist before UpdateLanguage, which touches the gain and position fields
    // and the strip and unit images.
    InitOutputControls();
    UpdateLanguage();
}

void CLevel_Delay_Dlg::KeepFieldClear(CBitmapSlider& fader, CNumEdit& field, int nMarginBottom)
{
    // A fader picture taller than the room above its level field would cover the field: the
    // field stays on top, and the thumb's travel ends above it.
    CRect rcFader, rcField;
    fader.GetWindowRect(&rcFader);
    field.GetWindowRect(&rcField);
    // Example: a fader bottom at 120 and a field top at 112 give an overlap of 8. If the two also
    // share columns, the margin becomes 2 + 8 = 10.
    const int overlap = rcFader.bottom - rcField.top;
    if (overlap > 0 && rcField.left < rcFader.right && rcFader.left < rcField.right)
        nMarginBottom += overlap;
    fader.SetMarginBottom(nMarginBottom);
    // The field is raised above the fader so that the fader picture never paints over it.
    field.BringWindowToTop();
}

// These handlers are empty so that the default dialog handling of Enter and Esc never ends this
// child page.
void CLevel_Delay_Dlg::OnOK() {}
void CLevel_Delay_Dlg::OnCancel() {}

// Nothing is erased; OnPaint blits the background bitmap instead.
BOOL CLevel_Delay_Dlg::OnEraseBkgnd(CDC*) { return TRUE; }

CBitmap& CLevel_Delay_Dlg::ShownBackground() { return g_bChinese ? m_bmpBackCn : m_bmpBackEn; }

void CLevel_Delay_Dlg::OnPaint()
{
    CPaintDC dc(this);
    CBitmap& back = ShownBackground();
    BITMAP bm{};
    if (!m_bmpBackEn.GetSafeHandle() || !back.GetSafeHandle())
        return;
    // The blit size comes from the English bitmap even when the Chinese one is shown, so both
    // pictures are assumed to share one size. If either handle is missing, nothing is painted.
    m_bmpBackEn.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&back);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// ---- refresh ------------------------------------------------------------------------------

void CLevel_Delay_Dlg::RefreshFromModel()
{
    if (!GetSafeHwnd())
        return;
    m_spinMaster.ShowPos(g_wMasterLevel);
    m_sliderMaster.ShowValue(g_wMasterLevel);
    m_btnMasterOn.SetCheck(MasterOn() != 0);
    m_picLR.ShowWindow(g_bLRLink ? SW_SHOW : SW_HIDE);

    for (int i = 0; i < LD_INPUTS; ++i) {
        // When no scene or music data is available, the strip shows raw 0.
        const CMusic_InData* in = m_pScene ? m_pScene->GetMusicData(i) : nullptr;
        const int v = in ? in->GetVolume() : 0;
        m_spinInput[i].ShowPos(v);
        m_sliderInput[i].ShowValue(v);
        m_spinInput[i].EnableWindow(TRUE);
        m_sliderInput[i].Enable(TRUE);
    }
    // The strips an AUX mode hides are hidden again after the loop above re-enabled all of them.
    ApplyInputKind();
    // Clears the selection before the outputs refresh against it.
    m_nSelected = -1;
    RefreshOutputs();
}

// ---- master -------------------------------------------------------------------------------

void CLevel_Delay_Dlg::OnMasterLevel(int v, BOOL bFromSlider)
{
    v = std::clamp(v, 0, kMasterMax);
    // An unchanged value stores and marks nothing, but the selection is still refreshed.
    if (v != g_wMasterLevel) {
        g_wMasterLevel = WORD(v);
        // Raising the level of a switched-off master means the user wants to hear it.
        if (MasterOn() == 0) {
            MasterOn() = 1;
            m_btnMasterOn.SetCheck(TRUE);
        }
        // Only the other control of the pair is updated. A slider change moves the spin, an edit
        // change moves the slider, and neither echoes back to its source.
        if (bFromSlider)
            m_spinMaster.SetPos(v);
        else
            m_sliderMaster.SetValue(v);
        // Command 5 carries both the master level and the on byte. It is flagged pending on the
        // host rather than sent from here.
        if (CPageHost* host = Host())
            host->SetSysCmd5Pending(TRUE);
    }
    RefreshSelection(-1);
}

void CLevel_Delay_Dlg::OnMasterLevelEdit() { OnMasterLevel(m_spinMaster.GetPos(), FALSE); }

void CLevel_Delay_Dlg::OnMasterOnButton()
{
    // The new state is the opposite of the current check, so each click toggles the byte between 0
    // and 1.
    const BOOL on = !m_btnMasterOn.GetCheck();
    MasterOn() = BYTE(on ? 1 : 0);
    if (CPageHost* host = Host())
        host->SetSysCmd5Pending(TRUE);
    m_btnMasterOn.SetCheck(on);
    RefreshSelection(-1);
}

// ---- inputs -------------------------------------------------------------------------------

void CLevel_Delay_Dlg::OnInputLevelEdit(int i)
{
    if (i < 0 || i >= LD_INPUTS)
        return;
    // The slider follows the edit even without scene data, but the volume is stored only when the
    // data exists and the value differs.
    CMusic_InData* in = m_pScene ? m_pScene->GetMusicData(i) : nullptr;
    const int v = m_spinInput[i].GetPos();
    if (in && v != in->GetVolume())
        in->SetVolume(v);
    m_sliderInput[i].SetValue(v);
    RefreshSelection(-1);
}

void CLevel_Delay_Dlg::OnInputSlider(int i)
{
    if (i < 0 || i >= LD_INPUTS)
        return;
    CMusic_InData* in = m_pScene ? m_pScene->GetMusicData(i) : nullptr;
    const int v = m_sliderInput[i].GetValue();
    // The spin is moved only when the volume actually changed, so an unchanged drag writes
    // nothing.
    if (in && v != in->GetVolume()) {
        in->SetVolume(v);
        m_spinInput[i].SetPos(v);
    }
    RefreshSelection(-1);
}

void CLevel_Delay_Dlg::OnSliderMessage(UINT nID, BOOL bMoved)
{
    if (nID == IDC_LD_MASTER_SLIDER) {
        OnMasterLevel(m_sliderMaster.GetValue(), TRUE);
        // Moving notifications update values live. Only the final moved notice sends the focus to
        // the strip's field, so the arrow keys continue from there.
        if (bMoved)
            m_editMaster.SetFocus();
    } else if (nID >= IDC_LD_INPUT_SLIDER && nID < IDC_LD_INPUT_SLIDER + LD_INPUTS) {
        const int i = int(nID - IDC_LD_INPUT_SLIDER);
        OnInputSlider(i);
        if (bMoved)
            m_editInput[i].SetFocus();
    } else if (nID >= IDC_LD_GAIN_SLIDER && nID < IDC_LD_GAIN_SLIDER + LD_STRIPS) {
        const int s = int(nID - IDC_LD_GAIN_SLIDER);
        OnOutputSlider(s);
        if (bMoved)
            m_editGain[s].SetFocus();
    }
}

void CLevel_Delay_Dlg::ShowInputStrip(int i, BOOL bShow)
{
    const int cmd = bShow ? SW_SHOW : SW_HIDE;
    m_sliderInput[i].ShowWindow(cmd);
    m_editInput[i].ShowWindow(cmd);
    m_btnInput[i].ShowWindow(cmd);
}

void CLevel_Delay_Dlg::MoveInputStrip(int i, int nSlot)
{
    m_sliderInput[i].MoveWindow(&m_rcSlotSlider[nSlot]);
    m_editInput[i].MoveWindow(&m_rcSlotEdit[nSlot]);
    // Button widths differ by strip (the last is wider): keep the strip's own width.
    CRect rc;
    m_btnInput[i].GetWindowRect(&rc);
    const CRect slot = m_rcSlotButton[nSlot];
    m_btnInput[i].MoveWindow(slot.left, slot.top, rc.Width(), rc.Height());
}

void CLevel_Delay_Dlg::LayOutInputStrips()
{
    // Bit 1 of the mode shows strip 0 and bit 0 shows strip 2. Mode 1, for example, hides strip 0
    // and fills the slots from 0 with strips 1, 2, 3 and onward. Mode 0 leaves out both strips,
    // and strip 3 takes slot 1.
    const int mode = g_bySysGroup8[2];
    if (mode < 0 || mode > 3)
        return;
    const BOOL first = mode >= 2;   // strip 1 (S/PDIF)
    const BOOL third = mode & 1;    // strip 3 (Phone)
    ShowInputStrip(0, first);
    ShowInputStrip(2, third);
    // Shown strips take consecutive slots from the left. A hidden strip 0 or 2 keeps its old
    // position, and later strips are still moved even when an AUX mode hides them.
    int slot = 0;
    if (first)
        MoveInputStrip(0, slot++);
    for (int i = 1; i < LD_INPUTS; ++i) {
        if (i == 2 && !third)
            continue;
        MoveInputStrip(i, slot++);
    }
}

void CLevel_Delay_Dlg::ApplyInputKind()
{
    switch (g_nInputKind) {
    // Kind 0 shows both of the last two strips, kind 1 hides strip 5, and kind 2 hides strips 4
    // and 5. Other values leave the strips as they are.
    case 0: ShowInputStrip(4, TRUE); ShowInputStrip(5, TRUE); break;
    case 1: ShowInputStrip(4, TRUE); ShowInputStrip(5, FALSE); break;
    case 2: ShowInputStrip(4, FALSE); ShowInputStrip(5, FALSE); break;
    default: break;
    }
}

void CLevel_Delay_Dlg::ApplyChannelMode()
{
    if (!GetSafeHwnd())
        return;
    LayOutInputStrips();
    UpdateInputButtons();
    CheckShownInput();
}

void CLevel_Delay_Dlg::UpdateInputButtons()
{
    const UINT base = g_bChinese ? kInputBmpCn : kInputBmpEn;
    for (int i = 0; i < LD_INPUTS; ++i) {
        const UINT b = base + UINT(i);
        // While the input-state flag is set, the checked button uses b + 30; otherwise checked
        // looks the same as pressed (b + 20).
        const UINT checked = InputStateFlag() ? b + 30 : b + 20;
        m_btnInput[i].SetBitmaps(b, b + 10, b + 20, checked, checked, checked);
        m_btnInput[i].Invalidate(FALSE);
    }
}

void CLevel_Delay_Dlg::CheckShownInput()
{
    // Only the button of the shown input is checked. A shown input outside 0..LD_INPUTS-1 leaves
    // every button unchecked.
    for (int i = 0; i < LD_INPUTS; ++i)
        m_btnInput[i].SetCheck(i == g_nShownInput);
}

void CLevel_Delay_Dlg::ClearInputStateFlag()
{
    if (!InputStateFlag())
        return;
    // Unlike the master, the flag's command 5 goes out at once, and only when the flag was set.
    InputStateFlag() = 0;
    if (CPageHost* host = Host())
        host->SendCommand(5, 0);
    UpdateInputButtons();
}

void CLevel_Delay_Dlg::OnInputButton(int i)
{
    // The message is posted before the flag is cleared, so it carries the old flag. The input
    // page's handler, on a set flag, unchecks its source button and reapplies its EQ enable.
    if (g_pInputPage && g_pInputPage->GetSafeHwnd())
        g_pInputPage->PostMessage(WM_INPUT_STATE_CHANGED, WPARAM(InputStateFlag()), LPARAM(g_nShownInput));
    ClearInputStateFlag();
    // Pressing the input already shown sends nothing, but the flag is still cleared above.
    if (i != g_nShownInput) {
        // The same choice as on the input page, with the same second-source rule and records.
        ChooseInput(Host(), i);
        CheckShownInput();
    }
    RefreshSelection(-1);
}

void CLevel_Delay_Dlg::OnSelectInputChannel(int nInput)
{
    // Only a message naming the input already shown re-checks the buttons; any other value is
    // ignored here.
    if (nInput == g_nShownInput)
        CheckShownInput();
}

void CLevel_Delay_Dlg::OnInputStateChanged(int nFlag, int nInput)
{
    // The message carries the sender's flag; the pictures are redrawn only when it differs from
    // the byte now held.
    if (nFlag != InputStateFlag())
        UpdateInputButtons();
    if (nInput != g_nShownInput)
        CheckShownInput();
}

// ---- messages -----------------------------------------------------------------------------

BOOL CLevel_Delay_Dlg::OnCommand(WPARAM wParam, LPARAM)
{
    // Value notices and clicks carry code 0; the edits' own change notices are not values.
    if (HIWORD(wParam) != 0)
        return FALSE;
    const UINT id = LOWORD(wParam);
    // Tests a half-open range, base up to base + n - 1, for each group of control ids.
    auto in = [id](UINT base, int n) { return id >= base && id < base + UINT(n); };
    if (id == IDC_LD_MASTER_EDIT || id == IDC_LD_MASTER_SPIN)
        OnMasterLevelEdit();
    else if (id == IDC_LD_MASTER_ON)
        OnMasterOnButton();
    else if (in(IDC_LD_INPUT_EDIT, LD_INPUTS))
        OnInputLevelEdit(int(id - IDC_LD_INPUT_EDIT));
    else if (in(IDC_LD_INPUT_SPIN, LD_INPUTS))
        OnInputLevelEdit(int(id - IDC_LD_INPUT_SPIN));
    else if (in(IDC_LD_INPUT_BUTTON, LD_INPUTS))
        OnInputButton(int(id - IDC_LD_INPUT_BUTTON));
    else if (in(IDC_LD_GAIN_EDIT, LD_STRIPS))
        OnOutputGainEdit(int(id - IDC_LD_GAIN_EDIT));
    else if (in(IDC_LD_GAIN_SPIN, LD_STRIPS))
        OnOutputGainEdit(int(id - IDC_LD_GAIN_SPIN));
    else if (in(IDC_LD_ON, LD_STRIPS))
        OnOutputOnButton(int(id - IDC_LD_ON));
    else if (in(IDC_LD_POLARITY, LD_STRIPS))
        OnPolarityButton(int(id - IDC_LD_POLARITY));
    else if (in(IDC_LD_POS_EDIT, LD_POSITIONS))
        OnPositionDelayEdit(int(id - IDC_LD_POS_EDIT));
    else if (in(IDC_LD_POS_SPIN, LD_POSITIONS))
        OnPositionDelayEdit(int(id - IDC_LD_POS_SPIN));
    else if (IconIndexOf(id) >= 0)
        OnSpeakerIcon(IconIndexOf(id));
    else if (in(IDC_LD_LINK_BAR, LD_LINK_BARS))
        OnLinkBar(int(id - IDC_LD_LINK_BAR));
    else if (in(IDC_LD_UNIT_MS, 3))
        OnDelayUnitButton(int(id - IDC_LD_UNIT_MS) + 1);
    else
        return FALSE;
    return TRUE;
}

LRESULT CLevel_Delay_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED:
        // Both slider notices share one handler; only the moved notice asks it to move the focus.
        OnSliderMessage(UINT(wParam), message == WM_SLIDER_MOVED);
        return 0;
    case WM_NUMEDIT_KEYDOWN:
        OnKeyStep(UINT(wParam), UINT(lParam));
        return 0;
    case WM_NUMEDIT_SUBJECT:
        // A position field shows the delay of the output its spin names.
        if (wParam >= IDC_LD_POS_EDIT && wParam < IDC_LD_POS_EDIT + LD_POSITIONS)
            return LRESULT(m_spinPos[wParam - IDC_LD_POS_EDIT].GetTag()) + 2;
        return 0;
    case WM_SELECT_INPUT_CHANNEL:
        OnSelectInputChannel(int(lParam));
        return 0;
    case WM_INPUT_STATE_CHANGED:
        OnInputStateChanged(int(wParam), int(lParam));
        return 0;
    case WM_CTRL_MOUSEMOVE:
        OnCtrlMouseMove(UINT(lParam));
        return 0;
    case WM_DELAY_SPIN_STEP:
        OnDelaySpinStep(UINT(wParam), int(lParam));
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// ---- keyboard -----------------------------------------------------------------------------

namespace {

// Walk order: index 0 is the master, 1..6 the input fields, 7..21 the position fields, and 22
// onward the gain fields. For example, k = 9 gives IDC_LD_POS_EDIT + 2 and k = 22 the first gain
// field.
UINT FocusId(int k)
{
    if (k == 0)
        return IDC_LD_MASTER_EDIT;
    if (k <= 6)
        return IDC_LD_INPUT_EDIT + UINT(k - 1);
    if (k <= 21)
        return IDC_LD_POS_EDIT + UINT(k - 7);
    return IDC_LD_GAIN_EDIT + UINT(k - 22);
}

}  // namespace

int CLevel_Delay_Dlg::FocusIndexOf(UINT nID)
{
    // An id outside the walk maps to 0, so stepping from an unknown control behaves as if stepping
    // from the master field.
    for (int k = 0; k < LD_FOCUS_FIELDS; ++k)
        if (FocusId(k) == nID)
            return k;
    return 0;
}

CNumEdit* CLevel_Delay_Dlg::FieldAt(int k)
{
    if (k == 0)
        return &m_editMaster;
    if (k <= 6)
        return &m_editInput[k - 1];
    if (k <= 21)
        return &m_editPos[k - 7];
    return &m_editGain[k - 22];
}

void CLevel_Delay_Dlg::FocusField(int k, UINT nFrom)
{
    // The field the keys leave decides whether they may (an entry it cannot take stays); the
    // walk reaches the page posted, and once the user has gone elsewhere it moves nothing.
    if (CNumEdit::MoveFocus(GetDlgItem(int(nFrom)), FieldAt(k)))
        OnFieldFocused(FocusId(k));
}

void CLevel_Delay_Dlg::FocusPreviousField(UINT nID)
{
    const int k = FocusIndexOf(nID);
    if (k > 0) {
        // Hidden fields are skipped. If no earlier field is visible, the focus stays where it is
        // instead of wrapping.
        for (int j = k - 1; j >= 0; --j)
            if (FieldAt(j)->IsWindowVisible()) {
                FocusField(j, nID);
                return;
            }
        return;
    }
    // From the master field, or from an unknown control, the walk wraps to the last visible field.
    for (int j = LD_FOCUS_FIELDS - 1; j >= 0; --j)
        if (FieldAt(j)->IsWindowVisible()) {
            FocusField(j, nID);
            return;
        }
}

void CLevel_Delay_Dlg::FocusNextField(UINT nID)
{
    const int k = FocusIndexOf(nID);
    // Hidden fields are skipped. Past the last visible field, the walk wraps to the master, which
    // is not checked for visibility.
    if (k < LD_FOCUS_FIELDS - 1)
        for (int j = k + 1; j < LD_FOCUS_FIELDS; ++j)
            if (FieldAt(j)->IsWindowVisible()) {
                FocusField(j, nID);
                return;
            }
    FocusField(0, nID);
}

void CLevel_Delay_Dlg::OnKeyStep(UINT nID, UINT nKey)
{
    if (nKey == VK_LEFT)
        FocusPreviousField(nID);
    else if (nKey == VK_RIGHT)
        FocusNextField(nID);
}

void CLevel_Delay_Dlg::OnFieldFocused(UINT nID)
{
    // A gain field selects and marks its output channel. A position field refreshes the selection
    // for the output its spin is tagged with.
    if (nID >= IDC_LD_GAIN_EDIT && nID < IDC_LD_GAIN_EDIT + LD_STRIPS) {
        const int s = int(nID - IDC_LD_GAIN_EDIT);
        RefreshGainGroup(s);
        SelectChannel(s);
        MarkChannel(s, TRUE);
    } else if (nID >= IDC_LD_POS_EDIT && nID < IDC_LD_POS_EDIT + LD_POSITIONS) {
        RefreshSelection(m_spinPos[nID - IDC_LD_POS_EDIT].GetTag());
    } else {
        RefreshSelection(-1);
    }
}

void CLevel_Delay_Dlg::EnsureFieldFocus()
{
    CWnd* focus = GetFocus();
    // Any edit that already has the focus keeps it; only a focus elsewhere returns to the master
    // field.
    if (focus && dynamic_cast<CEdit*>(focus))
        return;
    m_editMaster.SetFocus();
    RefreshSelection(-1);
}

BOOL CLevel_Delay_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    // After Esc the page itself holds the focus: Tab or an arrow brings the keyboard back to the
    // fields, at the first one (the master level).
    const WPARAM key = pMsg->wParam;
    if ((key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) &&
        pMsg->hwnd == m_hWnd) {
        EnsureFieldFocus();
        return TRUE;
    }
    switch (pMsg->wParam) {
    // Enter is turned into a Tab posted to the focused window, which returns here and walks to the
    // next field.
    case VK_RETURN:
        // Enter walks like Tab: the field commits and the next one takes the focus.
        if (CWnd* focus = GetFocus())
            focus->PostMessage(WM_KEYDOWN, VK_TAB, 0);
        return TRUE;
    // The step is posted for the field that had the key. Returning FALSE without calling the base
    // class dispatches the Tab to that field and keeps the dialog manager's own Tab navigation
    // out.
    case VK_TAB:
        // From the field the key was pressed in (Enter's Tab arrives posted, perhaps after a
        // click elsewhere).
        if (CWnd* field = CWnd::FromHandle(pMsg->hwnd); field && dynamic_cast<CEdit*>(field))
            PostMessage(WM_NUMEDIT_KEYDOWN, WPARAM(field->GetDlgCtrlID()), VK_RIGHT);
        return FALSE;
    case VK_ESCAPE:
        // The page itself takes the focus, and the walk keys above bring it back to the master
        // field.
        SetFocus();
        return FALSE;
    default:
        return CDialog::PreTranslateMessage(pMsg);
    }
}

// ---- language -----------------------------------------------------------------------------

void CLevel_Delay_Dlg::UpdateLanguage()
{
    if (!GetSafeHwnd())
        return;
    m_editMaster.UpdateOffText();
    for (CNumEdit& e : m_editInput)
        e.UpdateOffText();
    UpdateInputButtons();
    // The master button's six pictures are swapped to the language's base; see the base constants
    // above.
    const UINT m = g_bChinese ? kMasterOnCn : kMasterOnEn;
    m_btnMasterOn.SetBitmaps(m, m + 1, m + 2, m + 3, m + 4, m + 5);
    m_btnMasterOn.Invalidate(FALSE);
    UpdateStripImages();
    UpdateUnitImages();
    for (CNumEdit& e : m_editGain)
        e.UpdateOffText();
    for (CNumEdit& e : m_editPos)
        e.UpdateOffText();
    // Repaints the page so that OnPaint blits the background of the new language.
    Invalidate(FALSE);
}
