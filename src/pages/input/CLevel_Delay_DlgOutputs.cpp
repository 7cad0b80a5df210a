// The output half of the level and delay page: eight output strips for outputs 1..8, and the
// car, where every output with a speaker type sits at its position with its delay field. The
// positions of a delay group can be locked by the group's link bar: a step of one member's delay
// then steps the other members by one shown unit too.
#include "CLevel_Delay_Dlg.h"

#include "CKTV_OutData.h"
#include "Convert.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "LevelPageLayout.h"
#include "SpeakerGroups.h"
#include "SpeakerTable.h"

#include <algorithm>

namespace {

// Upper end of every gain spin and fader range, so a gain value always fits in the short that
// SetGain takes.
constexpr int kGainMax = 600;
// Upper end of the delay spins and of the clamp in StepPositionDelay, in the spin's raw steps
// whatever unit the field shows.
constexpr int kDelayMax = 960;
constexpr UINT kActiveThumb = 282;

using namespace LevelLayout;
// The LevelLayout tables must hold one place per strip and per position field, or the creation
// loops below would read past them.
static_assert(kStrips == LD_STRIPS && kPositions == LD_POSITIONS, "one control per place");

// Per speaker type 1..24: its position field, icon place (dialog units), first PNG image and
// the icon's control id (the rear types come after the centre ones in the id range).
struct TypeRow {
    int nField;
    int x, y;
    UINT nImage;
    UINT nId;
};
const TypeRow kTypes[LD_ICONS] = {
    {0, 69, 190, 7100, 6040},   {1, 69, 211, 7103, 6041},   {2, 69, 234, 7106, 6042},   {1, 69, 211, 7103, 6043},
    {1, 69, 211, 7103, 6044},   {1, 69, 211, 7103, 6045},   {3, 212, 190, 7110, 6046},  {4, 212, 211, 7113, 6047},
    {5, 212, 234, 7116, 6048},  {4, 212, 211, 7113, 6049},  {4, 212, 211, 7113, 6050},  {4, 212, 211, 7113, 6051},
    {8, 69, 264, 7100, 6055},   {9, 69, 287, 7106, 6056},   {9, 69, 287, 7106, 6057},   {10, 212, 264, 7110, 6058},
    {11, 212, 287, 7116, 6059}, {11, 212, 287, 7116, 6060}, {6, 140, 174, 7120, 6052},  {7, 137, 192, 7123, 6053},
    {7, 137, 194, 7123, 6054},  {12, 105, 327, 585, 6061},  {13, 166, 327, 588, 6062},  {14, 136, 327, 582, 6063},
};

// Link bars 6800..6811: group, pairing kind of a front group (0: any), place, first image.
struct BarRow {
    int nGroup;
    int nKind;
    int x, y;
    UINT nImage;
};
// Each front group has four bars, one per pairing kind, sharing a place except kind 3; the other
// groups have a single kind-0 bar. BarOfGroup picks the row that matches the group's present mode.
const BarRow kBars[LD_LINK_BARS] = {
    {SPKG_FRONT_LEFT, 4, 85, 199, 7340},  {SPKG_FRONT_LEFT, 1, 85, 199, 7400},
    {SPKG_FRONT_LEFT, 2, 85, 199, 7390},  {SPKG_FRONT_LEFT, 3, 85, 221, 7410},
    {SPKG_FRONT_RIGHT, 4, 199, 199, 7350}, {SPKG_FRONT_RIGHT, 1, 199, 199, 7430},
    {SPKG_FRONT_RIGHT, 2, 199, 199, 7420}, {SPKG_FRONT_RIGHT, 3, 199, 221, 7440},
    {SPKG_REAR_LEFT, 0, 85, 273, 7360},   {SPKG_REAR_RIGHT, 0, 199, 273, 7370},
    {SPKG_CENTRE, 0, 159, 181, 7330},     {SPKG_SUBWOOFER, 0, 123, 317, 7380},
};

int TypeOf(int c) { return SpeakerTypeOf(g_bySpeakerType, c); }
bool ValidType(int t) { return t >= 1 && t <= LD_ICONS; }

// Only the two front groups have a pairing mode; every other group yields 0, which matches only
// kind-0 bars.
int PairingKind(int group)
{
    if (group == SPKG_FRONT_LEFT)
        return g_SpeakerGroups.nFrontLeftMode;
    if (group == SPKG_FRONT_RIGHT)
        return g_SpeakerGroups.nFrontRightMode;
    return 0;
}

// The bar of a group that shows now (-1: none).
int BarOfGroup(int group)
{
    // Example: front left in mode 2 finds row 2 (id 6802). Front left in mode 0, or any mode
    // outside 1..4, matches none of its rows, since none has kind 0, and gives -1.
    const int kind = PairingKind(group);
    for (int b = 0; b < LD_LINK_BARS; ++b)
        if (kBars[b].nGroup == group && (kBars[b].nKind == 0 || kBars[b].nKind == kind))
            return b;
    return -1;
}

}  // namespace

// Strip s gets ids base + s, icon t gets its table id, bar b gets 6800 + b and position k gets
// 6000 + k, 6020 + k and 5800 + k.
void CLevel_Delay_Dlg::InitOutputControls()
{
    for (int s = 0; s < LD_STRIPS; ++s) {
        m_editGain[s].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, LevelPageRect(kStripEditX[s], kStripEditY, kStripWidth, 10), this,
                             IDC_LD_GAIN_EDIT + s);
        m_editGain[s].SetFont(&g_fontArial14);
        m_spinGain[s].Create(WS_CHILD, LevelPageRect(kStripEditX[s] + kStripWidth, kStripEditY, 8, 10), this, IDC_LD_GAIN_SPIN + s);
        m_spinGain[s].SetBuddy(&m_editGain[s]);
        m_editGain[s].SetScale(0.1);
        m_editGain[s].SetOffset(60.0);
        m_editGain[s].SetType(NUMTYPE_LEVEL_OFF0, "");
        // Spin and fader share the range 0..kGainMax, so a value passes between them unchanged.
        m_spinGain[s].SetRange(0, kGainMax);
        m_editGain[s].LimitText(6);
        m_editGain[s].SetBuddySlider(&m_sliderGain[s]);

        m_sliderGain[s].Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, LevelPageRect(kStripSliderX[s], kStripSliderY, 10, 10),
                               this, IDC_LD_GAIN_SLIDER + s);
        m_sliderGain[s].SetBitmapChannel(539, 539);
        m_sliderGain[s].SetBitmapThumb(538, kActiveThumb, TRUE, SLIDER_KEY_FROM_PIXEL);
        m_sliderGain[s].SetRange(0, kGainMax);
        m_sliderGain[s].SetMargin(35, 4, 1, 4);
        m_sliderGain[s].SetBuddy(&m_editGain[s]);
        m_sliderGain[s].SetMoveNotify(TRUE);

        m_btnOn[s].Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, LevelPageRect(kStripButtonX[s], kStripOnY, kStripWidth, 14), this,
                          IDC_LD_ON + s);
        m_btnOn[s].SetBitmaps(529, 530, 531, 526, 527, 528);
        m_btnOn[s].SetDisabledBitmaps(4376, 4377);
        // Mouse moves over the on/off and polarity buttons reach OnCtrlMouseMove, which selects
        // that strip.
        m_btnOn[s].SetMoveNotify(TRUE);
        m_btnPolarity[s].Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, LevelPageRect(kStripButtonX[s], kStripPolarityY, kStripWidth, 14), this,
                                IDC_LD_POLARITY + s);
        m_btnPolarity[s].SetMoveNotify(TRUE);
        // The cover is created hidden and disabled; ApplyStripAvailability shows it only over
        // strips whose output has type 0.
        m_btnCover[s].Create("", WS_CHILD | BS_PUSHBUTTON | WS_DISABLED, LevelPageRect(kStripEditX[s], kStripCoverY, kStripWidth, 14), this,
                             IDC_LD_COVER + s);
        m_btnCover[s].SetDisabledBitmaps(4200, 4200);
        // The label stays disabled, so it only ever draws the disabled bitmaps UpdateStripImages
        // picks for the output's type.
        m_btnTypeLabel[s].Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_DISABLED,
                                 LevelPageRect(kStripEditX[s], kStripLabelY, kStripWidth, 14), this, IDC_LD_TYPE_LABEL + s);
        m_lamp[s].Create("", WS_CHILD | WS_VISIBLE, LevelPageRect(kStripLampX[s], kStripLampY, kStripWidth, 8), this, IDC_LD_LAMP + s);
        m_lamp[s].CalcLayout();
    }

    for (int t = 0; t < LD_ICONS; ++t) {
        const TypeRow& r = kTypes[t];
        // Icons start hidden; ShowSpeakerPosition shows only the types in use. Each type uses
        // three consecutive images, and the third also serves every checked state.
        m_btnIcon[t].Create("", WS_CHILD | BS_PUSHBUTTON, LevelPageRect(r.x, r.y, 12, 12), this, r.nId);
        m_btnIcon[t].SetPngImages(r.nImage, r.nImage + 1, r.nImage + 2);
        m_btnIcon[t].SetCheckedPngImages(r.nImage + 2, r.nImage + 2, r.nImage + 2);
        m_btnIcon[t].SetMoveNotify(TRUE);
    }
    for (int b = 0; b < LD_LINK_BARS; ++b) {
        const BarRow& r = kBars[b];
        // Bars start hidden; ShowLinkBars shows at most one per group. Images +3..+5 draw the
        // checked (locked) state.
        m_btnLinkBar[b].Create("", WS_CHILD | BS_PUSHBUTTON, LevelPageRect(r.x, r.y, 8, 8), this, IDC_LD_LINK_BAR + b);
        m_btnLinkBar[b].SetPngImages(r.nImage, r.nImage + 1, r.nImage + 2);
        m_btnLinkBar[b].SetCheckedPngImages(r.nImage + 3, r.nImage + 4, r.nImage + 5);
    }

    // Position fields start hidden and unbound; RefreshOutputs binds each one that an output's
    // type uses.
    for (int k = 0; k < LD_POSITIONS; ++k) {
        const Point p = kPosField[k];
        m_editPos[k].Create(WS_CHILD | WS_TABSTOP, LevelPageRect(p.x, p.y, kPosFieldWidth, kPosFieldHeight), this,
                            IDC_LD_POS_EDIT + k);
        m_editPos[k].SetFont(&g_fontArial14);
        m_editPos[k].CreateSpinButton(IDC_LD_POS_UPDOWN + k);
        m_editPos[k].GetSpinButton().SetBitmaps(800, 801, 802, 803);
        m_spinPos[k].Create(WS_CHILD, LevelPageRect(p.x + kPosFieldWidth, p.y, 8, kPosFieldHeight), this, IDC_LD_POS_SPIN + k);
        m_editPos[k].SetSpinTarget(k, &m_spinPos[k]);
        m_spinPos[k].AttachDelayField(&m_editPos[k], kDelayMax);
        // The stored unit 1..3 (ms, cm, inch) becomes field type 0..2; the clamp makes a bad
        // stored unit 0 show ms and 5 show inch.
        m_editPos[k].SetType(std::clamp(g_nDelayUnit, 1, 3) - 1, "");
        m_editPos[k].LimitText(10);
        m_editPos[k].SetValue(0);
        // Tag -1 marks a field bound to no output; OnPositionDelayEdit and OnDelaySpinStep ignore
        // such a field.
        m_spinPos[k].SetTag(-1);
    }

    // Buttons in the order ms, cm, inch, so button u stands for unit u + 1; UpdateUnitImages gives
    // them their images.
    for (int u = 0; u < 3; ++u)
        m_btnUnit[u].Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, LevelPageRect(kUnitPlace[u].x, kUnitPlace[u].y, 50, 9),
                            this, IDC_LD_UNIT_MS + u);
}

void CLevel_Delay_Dlg::UpdateStripImages()
{
    // The six state images are consecutive from the language base, and the disabled pair sits at
    // +8 and +9.
    const UINT pol = g_bChinese ? 4380 : 4370;
    for (int s = 0; s < LD_STRIPS; ++s) {
        m_btnPolarity[s].SetBitmaps(pol, pol + 1, pol + 2, pol + 3, pol + 4, pol + 5);
        m_btnPolarity[s].SetDisabledBitmaps(pol + 8, pol + 9);
        m_btnPolarity[s].Invalidate(FALSE);
        const int t = TypeOf(s);
        // Label image is the base plus the type; a type outside 0..24 falls back to base + 0, the
        // type-0 image, which in English is also the cover's.
        const UINT label = (g_bChinese ? 4230u : 4200u) + UINT(t >= 0 && t <= 24 ? t : 0);
        m_btnTypeLabel[s].SetDisabledBitmaps(label, label);
        m_btnTypeLabel[s].Invalidate(FALSE);
    }
}

void CLevel_Delay_Dlg::UpdateUnitImages()
{
    const UINT base = g_bChinese ? 4330 : 4320;
    for (int u = 0; u < 3; ++u) {
        // Button u uses three images from base + 3u; the states past the third reuse the third.
        const UINT b = base + UINT(3 * u);
        m_btnUnit[u].SetBitmaps(b, b + 1, b + 2, b + 2, b + 2, b + 2);
        m_btnUnit[u].Invalidate(FALSE);
    }
}

// ---- refresh ------------------------------------------------------------------------------

void CLevel_Delay_Dlg::RefreshOutputs()
{
    for (int s = 0; s < LD_STRIPS; ++s) {
        const CKTV_OutData* out = g_pOutChannel[s];
        // A null channel shows as gain 0, off and normal polarity.
        const int gain = out ? out->GetGain() : 0;
        m_spinGain[s].ShowPos(gain);
        m_sliderGain[s].ShowValue(gain);
        // The strips are all shown here, and ApplyStripAvailability then hides those of type 0, so
        // the two steps must stay in this order.
        m_editGain[s].ShowWindow(SW_SHOW);
        m_sliderGain[s].ShowWindow(SW_SHOW);
        m_btnOn[s].ShowWindow(SW_SHOW);
        m_btnPolarity[s].ShowWindow(SW_SHOW);
        m_btnOn[s].SetCheck(out && out->GetOn());
        m_btnPolarity[s].SetCheck(out && out->GetPolarity());
    }
    UpdateStripImages();
    ApplyStripAvailability();

    // Every field is hidden, made writable and unbound first, because ShowLinkBars only ever sets
    // locks and never clears them.
    for (int k = 0; k < LD_POSITIONS; ++k) {
        m_editPos[k].ShowWindow(SW_HIDE);
        m_editPos[k].SetReadOnly(FALSE);
        m_spinPos[k].SetTag(-1);
    }
    for (CBtnPng& icon : m_btnIcon) {
        icon.ShowWindow(SW_HIDE);
        icon.SetCheck(FALSE);
    }
    // Outputs 0..9 are placed, not only the eight with strips, and a placed output's field shows
    // its delay from the model.
    for (int c = 0; c < 10; ++c) {
        m_pos[c] = LevelPosition();
        ShowSpeakerPosition(TypeOf(c), c);
        if (m_pos[c].nField >= 0 && g_pOutChannel[c])
            m_spinPos[m_pos[c].nField].ShowPos(g_pOutChannel[c]->GetDelay());
    }
    ShowLinkBars();
    // Rechecks the unit button and rewrites every field's text in the current unit.
    SetDelayUnit(g_nDelayUnit);
}

void CLevel_Delay_Dlg::ApplyStripAvailability()
{
    for (int s = 0; s < LD_STRIPS; ++s) {
        // Only type 0 hides a strip; any other type, even one outside 1..24, keeps it shown.
        const BOOL none = TypeOf(s) == 0;
        const int cmd = none ? SW_HIDE : SW_SHOW;
        m_editGain[s].ShowWindow(cmd);
        m_sliderGain[s].ShowWindow(cmd);
        m_btnOn[s].ShowWindow(cmd);
        m_btnPolarity[s].ShowWindow(cmd);
        m_lamp[s].ShowWindow(cmd);
        m_btnCover[s].ShowWindow(none ? SW_SHOW : SW_HIDE);
    }
}

void CLevel_Delay_Dlg::ShowSpeakerPosition(int nType, int c)
{
    // An invalid type or output leaves m_pos[c] at its reset value of -1, -1.
    if (!ValidType(nType) || c < 0 || c >= 10)
        return;
    const TypeRow& r = kTypes[nType - 1];
    // When two outputs have types sharing a field, the later call's output owns the field's tag,
    // while both m_pos records point to that field.
    m_spinPos[r.nField].SetTag(c);
    m_editPos[r.nField].ShowWindow(SW_SHOW);
    m_btnIcon[nType - 1].ShowWindow(SW_SHOW);
    m_pos[c].nField = r.nField;
    m_pos[c].nIcon = nType - 1;
}

void CLevel_Delay_Dlg::ShowLinkBars()
{
    for (int g = 0; g < SPEAKER_GROUP_COUNT; ++g) {
        // Flag below 0: the group shows no bar and cannot lock. Flag 0: the group is unlocked.
        // Flag 1: the group is locked and its members' fields are read-only.
        const int flag = *GetSpeakerGroupLink(g_SpeakerGroups, g);
        const int shown = flag >= 0 ? BarOfGroup(g) : -1;
        for (int b = 0; b < LD_LINK_BARS; ++b) {
            if (kBars[b].nGroup != g)
                continue;
            // Every bar of the group is hidden except the one for the present mode, and only that
            // bar carries the check.
            m_btnLinkBar[b].ShowWindow(b == shown ? SW_SHOW : SW_HIDE);
            if (b == shown)
                m_btnLinkBar[b].SetCheck(flag == 1);
        }
        if (flag == 1)
            SetGroupDelayLock(GetSpeakerGroupMembers(g_SpeakerGroups, g), 1);
    }
}

void CLevel_Delay_Dlg::SetGroupDelayLock(const int* pMembers, int bLocked)
{
    // The member list has SPEAKER_CHANNELS entries; negative entries and members without a shown
    // field are skipped.
    for (int i = 0; i < SPEAKER_CHANNELS; ++i) {
        const int c = pMembers[i];
        if (c < 0 || c >= 10 || m_pos[c].nField < 0)
            continue;
        m_editPos[m_pos[c].nField].SetReadOnly(bLocked ? TRUE : FALSE);
    }
}

void CLevel_Delay_Dlg::OnLinkBar(int nBar)
{
    const int g = kBars[nBar].nGroup;
    int* flag = GetSpeakerGroupLink(g_SpeakerGroups, g);
    if (*flag < 0)
        return;  // a hidden bar of a group with fewer than two members
    *flag = *flag == 1 ? 0 : 1;
    SetGroupDelayLock(GetSpeakerGroupMembers(g_SpeakerGroups, g), *flag);
    const int shown = BarOfGroup(g);
    if (shown >= 0)
        m_btnLinkBar[shown].SetCheck(*flag == 1);
    // Clears the selection marks without selecting a channel.
    RefreshSelection(-1);
}

// ---- gain, on/off, polarity ---------------------------------------------------------------

void CLevel_Delay_Dlg::OnOutputGain(int s, int v, BOOL bFromSlider)
{
    CKTV_OutData* out = g_pOutChannel[s];
    bool changed = false;
    bool switchedOn = false;
    if (out) {
        // The gain and the switching on are one edit: the scanner must never send an output
        // that is off with its new gain first, so the device gets one level record. The
        // controls are drawn once the model is let go.
        const CModelEdit edit;
        // An unchanged value leaves model and controls alone, but the partners are still redrawn
        // and the output still selected.
        changed = v != out->GetGain();
        if (changed) {
            out->SetGain(short(v));
            switchedOn = !out->GetOn();
            if (switchedOn)
                out->SetOn(1);
        }
    }
    if (changed) {
        // Only the control that did not start the edit needs the new value; the source already
        // shows v.
        if (bFromSlider)
            m_spinGain[s].SetPos(v);
        else
            m_sliderGain[s].SetValue(v);
        if (switchedOn)
            m_btnOn[s].SetCheck(TRUE);
    }
    // Partners' gains are not changed here, only redrawn from the model and marked.
    RefreshGainGroup(s);
    SelectChannel(s);
}

void CLevel_Delay_Dlg::OnOutputGainEdit(int s) { OnOutputGain(s, m_spinGain[s].GetPos(), FALSE); }

void CLevel_Delay_Dlg::OnOutputSlider(int s) { OnOutputGain(s, m_sliderGain[s].GetValue(), TRUE); }

void CLevel_Delay_Dlg::RefreshGainGroup(int c)
{
    for (int i = 0; i < 10; ++i) {
        if (!IsLinkedOutput(c, i) || !g_pOutChannel[i])
            continue;
        // Outputs 8 and 9 have no strip, so only their icon gets marked.
        if (i < LD_STRIPS) {
            m_spinGain[i].ShowPos(g_pOutChannel[i]->GetGain());
            m_sliderGain[i].ShowValue(g_pOutChannel[i]->GetGain());
        }
        MarkChannel(i, TRUE);
    }
}

void CLevel_Delay_Dlg::OnOutputOnButton(int s)
{
    // The new state inverts what the button shows, not the model; the button flips even when the
    // output is null.
    const BOOL on = !m_btnOn[s].GetCheck();
    if (CKTV_OutData* out = g_pOutChannel[s])
        out->SetOn(on ? 1 : 0);
    m_btnOn[s].SetCheck(on);
    RefreshSelection(s);
}

void CLevel_Delay_Dlg::CopyOnToGroup(int c, BOOL bNoMark)
{
    if (c < 0 || c >= 10 || !g_pOutChannel[c])
        return;
    // The partners take output c's own state, not whatever the page last set elsewhere.
    const int on = g_pOutChannel[c]->GetOn();
    for (int i = 0; i < 10; ++i) {
        if (!IsLinkedOutput(c, i) || !g_pOutChannel[i])
            continue;
        // For outputs 8 and 9 only the model changes and the icon is marked.
        g_pOutChannel[i]->SetOn(on);
        if (i < LD_STRIPS)
            m_btnOn[i].SetCheck(on != 0);
        if (!bNoMark)
            MarkChannel(i, TRUE);
    }
}

void CLevel_Delay_Dlg::OnPolarityButton(int s)
{
    const BOOL inverted = !m_btnPolarity[s].GetCheck();
    if (CKTV_OutData* out = g_pOutChannel[s])
        out->SetPolarity(inverted ? 1 : 0);
    m_btnPolarity[s].SetCheck(inverted);
    RefreshSelection(s);
}

// ---- delays -------------------------------------------------------------------------------

void CLevel_Delay_Dlg::OnPositionDelayEdit(int k)
{
    // The tag maps the field back to its output; an unbound field does nothing.
    const int c = m_spinPos[k].GetTag();
    if (c < 0 || c >= 10 || !g_pOutChannel[c])
        return;
    const int v = m_spinPos[k].GetPos();
    // Written only when different, so an unchanged value stamps no record for the change scanner.
    if (v != g_pOutChannel[c]->GetDelay())
        g_pOutChannel[c]->SetDelay(short(v));
    RefreshSelection(c);
}

// Spreads one spin step to the other members of a locked group; output c itself is stepped by its
// own spin, so it is skipped.
void CLevel_Delay_Dlg::OnDelaySpinStep(UINT nSpinID, int nStep)
{
    if (nSpinID < IDC_LD_POS_SPIN || nSpinID >= IDC_LD_POS_SPIN + LD_POSITIONS)
        return;
    const int c = m_spinPos[nSpinID - IDC_LD_POS_SPIN].GetTag();
    if (c < 0 || c >= 10)
        return;
    // A type without a group gives -1, and then nothing is spread.
    const int g = GetSpeakerGroupOfType(TypeOf(c));
    if (g < 0 || *GetSpeakerGroupLink(g_SpeakerGroups, g) != 1)
        return;
    const int* members = GetSpeakerGroupMembers(g_SpeakerGroups, g);
    for (int i = 0; i < SPEAKER_CHANNELS; ++i) {
        const int d = members[i];
        if (d >= 0 && d < 10 && d != c)
            StepPositionDelay(d, nStep);
    }
}

// Partner d steps by nStep in the unit its field shows: raw steps for ms, the Convert helpers for
// cm and inch.
void CLevel_Delay_Dlg::StepPositionDelay(int d, int nStep)
{
    const int k = m_pos[d].nField;
    CKTV_OutData* out = g_pOutChannel[d];
    if (k < 0 || !out)
        return;
    int v = m_spinPos[k].GetPos();
    switch (m_editPos[k].GetType()) {
    case NUMTYPE_DELAY_MS: v += nStep; break;
    case NUMTYPE_DELAY_CM: v = StepDelayByCm(v, nStep); break;
    case NUMTYPE_DELAY_INCH: v = StepDelayByInch(v, nStep); break;
    // A field of any other type leaves the delay as it is.
    default: return;
    }
    // Example in ms: raw 955 + 10 clamps to 960; at 0, a step of -1 stays 0 and is written only if
    // the model holds something else.
    v = std::clamp(v, 0, kDelayMax);
    if (v != out->GetDelay()) {
        out->SetDelay(short(v));
        m_spinPos[k].SetPos(v);
    }
}

void CLevel_Delay_Dlg::SetDelayUnit(int nUnit)
{
    // An out-of-range unit is ignored and leaves the buttons unchanged.
    if (nUnit < 1 || nUnit > 3)
        return;
    // A bad stored unit has no button to uncheck.
    if (g_nDelayUnit >= 1 && g_nDelayUnit <= 3)
        m_btnUnit[g_nDelayUnit - 1].SetCheck(FALSE);
    g_nDelayUnit = nUnit;
    m_btnUnit[nUnit - 1].SetCheck(TRUE);
    // All fifteen fields are retyped, hidden ones too, so a field shown later already uses the
    // unit.
    for (CNumEdit& e : m_editPos) {
        e.SetType(nUnit - 1, "");
        e.UpdateText();
    }
}

void CLevel_Delay_Dlg::OnDelayUnitButton(int nUnit)
{
    // Pressing the unit already chosen does nothing, not even clearing the marks.
    if (nUnit == g_nDelayUnit)
        return;
    SetDelayUnit(nUnit);
    RefreshSelection(-1);
}

// ---- selection marks ----------------------------------------------------------------------

void CLevel_Delay_Dlg::MarkChannel(int c, BOOL bMark)
{
    // An output without a valid type has no icon, so nothing is marked.
    if (c < 0 || c >= 10)
        return;
    const int t = TypeOf(c);
    if (ValidType(t))
        m_btnIcon[t - 1].SetCheck(bMark);
}

void CLevel_Delay_Dlg::RefreshSelection(int c)
{
    // The old selection and its partners lose their marks. With c < 0 only that happens and
    // m_nSelected keeps the old channel; only c itself is marked, not its partners.
    if (m_nSelected >= 0) {
        MarkChannel(m_nSelected, FALSE);
        for (int i = 0; i < 10; ++i)
            if (IsLinkedOutput(m_nSelected, i))
                MarkChannel(i, FALSE);
    }
    if (c >= 0 && c < 10) {
        m_nSelected = c;
        MarkChannel(c, TRUE);
    }
}

void CLevel_Delay_Dlg::SelectChannel(int c)
{
    // Skips the redraw when c is already selected.
    if (c != m_nSelected)
        RefreshSelection(c);
}

int CLevel_Delay_Dlg::IconIndexOf(UINT nID)
{
    for (int t = 0; t < LD_ICONS; ++t)
        if (kTypes[t].nId == nID)
            return t;
    return -1;
}

// Every output placed with this icon gets selected and its field focused, so the last one wins.
// The selection follows the field's tag, which can be another output when two types share a field.
void CLevel_Delay_Dlg::OnSpeakerIcon(int nIcon)
{
    for (int c = 0; c < 10; ++c) {
        if (m_pos[c].nIcon != nIcon || m_pos[c].nField < 0)
            continue;
        const int k = m_pos[c].nField;
        RefreshSelection(m_spinPos[k].GetTag());
        m_editPos[k].SetFocus();
    }
}

void CLevel_Delay_Dlg::OnCtrlMouseMove(UINT nID)
{
    // Only the on/off and polarity ids do anything: the strip is selected and its button takes the
    // focus.
    if (nID >= IDC_LD_ON && nID < IDC_LD_ON + LD_STRIPS) {
        RefreshSelection(int(nID - IDC_LD_ON));
        m_btnOn[nID - IDC_LD_ON].SetFocus();
    } else if (nID >= IDC_LD_POLARITY && nID < IDC_LD_POLARITY + LD_STRIPS) {
        RefreshSelection(int(nID - IDC_LD_POLARITY));
        m_btnPolarity[nID - IDC_LD_POLARITY].SetFocus();
    }
}

void CLevel_Delay_Dlg::UpdateMeters()
{
    // The cast keeps only the low eight bits of each meter value.
    for (int s = 0; s < LD_STRIPS; ++s)
        m_lamp[s].SetLevel(BYTE(g_nMeterLevel[s]));
}

void CLevel_Delay_Dlg::ClearMeters()
{
    for (CSLamp& lamp : m_lamp)
        lamp.Clear();
}
