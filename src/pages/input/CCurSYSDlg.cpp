/*
 * Shows and edits the limiter and compressor settings of the scene's eight outputs, plus the noise
 * gate of music input 1. Each output gets a group box, a curve graph and one edit-and-spin pair
 * per field; every field comes from the kFields table, which fixes its control ids, display type,
 * scale, offset and range. OnInitDialog creates the controls, sets them up from the table, loads
 * the scene's values and then disables the compressor fields. OnCommand maps a field's id back to
 * its field and channel and hands it to OnFieldChanged. OnFieldChanged writes the output and
 * reshows the linked channels. The opener must set m_pScene before the window is made for any
 * value to load.
 */
#include "CCurSYSDlg.h"

#include "CKTV_Data.h"
#include "CDC.h"
#include "CKTV_OutData.h"
#include "CMusic_InData.h"
#include "DialogUnits.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "NumDisplayTypes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Converts this template's dialog units to pixels with the metrics of Arial 8 pt (80 is in tenths
// of a point); built once, on first use.
const CDialogFontUnits& Units()
{
    static const CDialogFontUnits units(80, "Arial");  // template 108: Arial 8 pt
    return units;
}

constexpr int kWidthDlu = 730;
constexpr int kHeightDlu = 271;
constexpr int kRowStepDlu = 118;   // second row of channels
// Top of the noise-gate spin range; its field shows the value through offset 120.
constexpr int kNoiseMax = 100;
// Carved off each field's rectangle for its spin, so edit and spin together fill the laid-out
// width.
constexpr int kSpinWidth = 9;   // pixels, at the right edge of each field
constexpr COLORREF kBack = RGB(46, 49, 56);
constexpr COLORREF kLabel = RGB(214, 216, 220);
constexpr int kLabelSize = 15;  // pixels; the row labels go smaller where a word would run under a frame

// One entry per field, in field order: edit id base, spin id base, display type, unit, scale,
// offset, spin minimum and maximum. A control's id is its base plus the channel 0..7.
const SysFieldInfo kFields[SYS_FIELDS] = {
    {5620, 5650, 24, "", 0.1, 30.0, 0, LIMIT_LEVEL_MAX},
    {5630, 5660, NUMTYPE_ATTACK, "", 1.0, 0.0, 0, LIMIT_ATTACK_MAX},
    {5700, 5710, 6, "ms", 1.0, 0.0, RELEASE_MS_MIN, RELEASE_MS_MAX},
    {9500, 9540, 24, "", 0.1, 30.0, 0, COMP_LEVEL_MAX},
    {9510, 9550, NUMTYPE_RATIO, "", 1.0, 0.0, COMP_RATIO_MIN, COMP_RATIO_MAX},
    {9520, 9560, NUMTYPE_ATTACK, "", 1.0, 0.0, 0, LIMIT_ATTACK_MAX},
    {9530, 9570, 6, "ms", 1.0, 0.0, RELEASE_MS_MIN, RELEASE_MS_MAX},
};

// Where a field family sits: x of columns 0..3 and y of the first row, dialog units.
const int kLimitX[4] = {42, 213, 385, 557};
const int kCompX[4] = {158, 329, 501, 674};
// Indexed by field: the three limiter fields use rows 48, 100 and 126, leaving 74 free; the
// compressor fields use all four rows.
const int kFieldY[SYS_FIELDS] = {48, 100, 126, 48, 74, 100, 126};
const int kGroupX[4] = {39, 210, 382, 554};
const int kGraphX[4] = {88, 259, 431, 603};

// Relies on the limiter fields coming first in the field order, as kFields lists them.
bool IsLimiterField(int f) { return f <= SYS_LIMIT_RELEASE; }
// Fields whose change moves the channel's curve.
bool MovesCurve(int f) { return f == SYS_LIMIT_LEVEL || f == SYS_COMP_LEVEL || f == SYS_COMP_RATIO; }

// Field f of channel n: its column is n % 4, and channels 4..7 sit one row step lower. For
// example, field 4 (ratio) of channel 5 has x = kCompX[1] = 329, y = 74 + 118 = 192 and width 44.
CRect FieldRect(int f, int n)
{
    const int c = n % 4;
    const int x = IsLimiterField(f) ? kLimitX[c] : kCompX[c];
    const int y = kFieldY[f] + (n / 4) * kRowStepDlu;
    // Only a limiter field of the last channel is narrowed to 40.
    const int cx = (IsLimiterField(f) && n == 7) ? 40 : 44;
    return Units().Rect(x, y, cx, 12);
}

struct LabelPlace {
    UINT nID;
    const char* text;
    int y;
};
const LabelPlace kRowLabels[8] = {
    {5600, "Level", 47}, {9136, "Ratio", 74}, {5601, "At.Time", 100}, {5602, "Re.Time", 126},
    {5603, "Level", 167}, {9137, "Ratio", 191}, {5604, "At.Time", 217}, {5605, "Re.Time", 244},
};

}  // namespace

// An index outside 0..SYS_FIELDS-1 is clamped, so it returns the first or last entry rather than
// reading past the table.
const SysFieldInfo& GetSysFieldInfo(int nField) { return kFields[std::clamp(nField, 0, SYS_FIELDS - 1)]; }

int GetSysFieldValue(const CKTV_OutData& out, int nField)
{
    switch (nField) {
    case SYS_LIMIT_LEVEL: return out.GetLimitThreshold();
    case SYS_LIMIT_ATTACK: return out.GetLimitAttack();
    // Releases are stored as a code and shown in milliseconds; OnFieldChanged converts back with
    // ReleaseMsToCode.
    case SYS_LIMIT_RELEASE: return ReleaseCodeToMs(out.GetLimitRelease());
    case SYS_COMP_LEVEL: return out.GetCompThreshold();
    case SYS_COMP_RATIO: return out.GetCompRatio();
    case SYS_COMP_ATTACK: return out.GetCompAttack();
    case SYS_COMP_RELEASE: return ReleaseCodeToMs(out.GetCompRelease());
    default: return 0;
    }
}

CCurSYSDlg::CCurSYSDlg(CWnd* pParent) : CDialog(IDD_SYSTEM, pParent)
{
    // Registers the template's name and size in dialog units before the window is made; the brush
    // is the face returned by OnCtlColor.
    Units().RegisterTemplate(IDD_SYSTEM, "System", kWidthDlu, kHeightDlu);
    m_brushBack.CreateSolidBrush(kBack);
}

void CCurSYSDlg::CreateControls()
{
    CFont* font = &g_fontArial14;
    for (int n = 0; n < SYS_CHANNELS; ++n) {
        const int c = n % 4;
        const int y = 35 + (n / 4) * kRowStepDlu;
        char title[40];
        // The doubled ampersand shows one literal "&" in the group box's title instead of
        // underlining the next letter.
        std::snprintf(title, sizeof title, "CH%d  Limiter && Compression", n + 1);
        m_group[n].Create(title, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, Units().Rect(kGroupX[c], y, c == 3 ? 168 : 166, 108),
                          this, IDC_SYS_GROUP + n);
        m_group[n].SetFont(font);
        m_graph[n].Create("", WS_CHILD | WS_VISIBLE, Units().Rect(kGraphX[c], 49 + (n / 4) * kRowStepDlu, 67, 90), this,
                          IDC_SYS_GRAPH + n);
        for (int f = 0; f < SYS_FIELDS; ++f) {
            const CRect rc = FieldRect(f, n);
            CRect editRc = rc;
            // The edit keeps the left part of the field rectangle, and the spin takes the last
            // kSpinWidth pixels at the same top and bottom.
            editRc.right -= kSpinWidth;
            m_edit[f][n].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER, editRc, this, kFields[f].nEditBase + n);
            m_edit[f][n].SetFont(font);
            m_spin[f][n].Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_ALIGNRIGHT,
                                CRect(editRc.right, rc.top, rc.right, rc.bottom), this, kFields[f].nSpinBase + n);
        }
    }
    for (int i = 0; i < 8; ++i) {
        m_labelRow[i].Create(kRowLabels[i].text, WS_CHILD | WS_VISIBLE, Units().Rect(8, kRowLabels[i].y, 28, 12), this,
                             kRowLabels[i].nID);
    }
    m_labelSource.Create("Source", WS_CHILD | WS_VISIBLE, Units().Rect(42, 7, 40, 10), this, 2061);
    m_labelNoise.Create("NoiseGate", WS_CHILD | WS_VISIBLE, Units().Rect(130, 2, 50, 10), this, 2062);
    m_comboSource.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, Units().Rect(39, 18, 48, 60), this, IDC_SYS_SOURCE);
    m_comboSource.SetFont(font);
    m_editNoise.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER, Units().Rect(127, 13, 40, 12), this,
                       IDC_SYS_NOISE_EDIT);
    m_editNoise.SetFont(font);
    m_spinNoise.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_ALIGNRIGHT, Units().Rect(167, 13, 8, 12), this,
                       IDC_SYS_NOISE_SPIN);
    // The hidden families stand in their channel's box; nothing shows them.
    for (int n = 0; n < SYS_COMBO_CHANNELS; ++n) {
        const int c = n % 4;
        const int y = 74 + (n / 4) * kRowStepDlu;
        m_comboAttackFactor[n].Create(WS_CHILD | CBS_DROPDOWNLIST, Units().Rect(kLimitX[c], y, 44, 60), this,
                                      IDC_SYS_ATTACK_FACTOR + n);
        for (const char* item : {"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32"})
            m_comboAttackFactor[n].AddString(item);
        m_comboInputSelect[n].Create(WS_CHILD | CBS_DROPDOWNLIST, Units().Rect(kLimitX[c], y, 44, 48), this,
                                     IDC_SYS_INPUT_SELECT + n);
        for (const char* item : {"L", "R", "L+R"})
            m_comboInputSelect[n].AddString(item);
    }
}

BOOL CCurSYSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Controls are made only after the base class has created the window, since each one needs
    // this dialog as its parent.
    CreateControls();
    // One size for the row labels, the largest at which every one fits left of the frames.
    int rowSize = kLabelSize;
    // Takes the smallest fitting size of all row labels, so every label gets the same size and
    // even the longest fits.
    for (const CFontStatic& label : m_labelRow)
        rowSize = std::min(rowSize, label.FittingFontSize(kLabelSize));
    for (CFontStatic& label : m_labelRow) {
        label.SetFontSize(rowSize);
        label.SetAlignLeft(TRUE);
        label.SetTextColor(kLabel);
    }
    m_labelSource.SetFontSize(kLabelSize);
    m_labelSource.SetTextColor(kLabel);
    m_labelNoise.SetFontSize(kLabelSize);
    m_labelNoise.SetTextColor(kLabel);
    SetWindowText(g_bChinese ? "系统" : "System");

    for (const char* item : {"Main", "AUX", "High", "Bluetooth"})
        m_comboSource.AddString(item);
    // The noise gate here belongs to music input 1, the main input; the selector only says so.
    m_comboSource.SetCurSel(0);
    m_comboSource.EnableWindow(FALSE);

    // Buddy before range: the spin then shows its clamped position in the noise field.
    m_spinNoise.SetBuddy(&m_editNoise);
    m_spinNoise.SetRange(0, kNoiseMax);
    m_editNoise.SetScale(1.0);
    m_editNoise.SetOffset(120.0);
    m_editNoise.SetType(NUMTYPE_LEVEL_OFF0, "");
    m_editNoise.LimitText(8);
    // Setup comes before LoadChannels, because ShowPos relies on the buddies, scales and ranges
    // being set. Disabling the compressor fields comes last, once they show their loaded values.
    SetupControls();
    LoadChannels();
    ShowCompressorNotStored();
    return TRUE;
}

const char* CCurSYSDlg::CompressorTip(BOOL bChinese)
{
    return bChinese ? "处理器不保存压缩器设置：这些数值不会发送到设备，也不会存入文件。"
                    : "The processor does not store the compressor: these values are not sent to the device "
                      "and not saved in files.";
}

// Runs once, from OnInitDialog: it creates the tooltip control, then disables every compressor
// edit and spin and attaches the same tip to each. The loop relies on the compressor fields being
// consecutive from SYS_COMP_LEVEL to SYS_COMP_RELEASE.
void CCurSYSDlg::ShowCompressorNotStored()
{
    m_tipCompressor.Create(this);
    const char* tip = CompressorTip(g_bChinese);
    for (int f = SYS_COMP_LEVEL; f <= SYS_COMP_RELEASE; ++f) {
        for (int n = 0; n < SYS_CHANNELS; ++n) {
            m_edit[f][n].EnableWindow(FALSE);
            m_spin[f][n].EnableWindow(FALSE);
            m_tipCompressor.AddTool(&m_edit[f][n], tip);
            m_tipCompressor.AddTool(&m_spin[f][n], tip);
        }
    }
}

void CCurSYSDlg::SetupControls()
{
    for (int n = 0; n < SYS_CHANNELS; ++n) {
        for (int f = 0; f < SYS_FIELDS; ++f) {
            const SysFieldInfo& info = kFields[f];
            m_spin[f][n].SetBuddy(&m_edit[f][n]);
            m_edit[f][n].SetType(info.nType, info.pszUnit);
            m_edit[f][n].SetScale(info.dScale);
            m_edit[f][n].SetOffset(info.dOffset);
            // Each spin's range comes from the table, so a device value outside it shows clamped;
            // OnFieldChanged's comparison accounts for that.
            m_spin[f][n].SetRange(info.nMin, info.nMax);
        }
        m_graph[n].InitPlotArea();
        m_graph[n].SetMode(CCOM_EXT_LIMStatic::kModeLimiter);
    }
}

void CCurSYSDlg::ShowValue(int nField, int n, int v) { m_spin[nField][n].ShowPos(v); }

void CCurSYSDlg::LoadChannels()
{
    // Without a scene, nothing loads: the fields keep their initial positions and the graphs stay
    // unattached.
    if (!m_pScene)
        return;
    m_pMusic = m_pScene->GetMusicData(0);
    if (m_pMusic)
        m_spinNoise.ShowPos(m_pMusic->GetNoiseGate());
    for (int n = 0; n < SYS_CHANNELS; ++n) {
        const CKTV_OutData* out = m_pScene->GetOutData(n);
        if (!out)
            continue;
        for (int f = 0; f < SYS_FIELDS; ++f)
            ShowValue(f, n, GetSysFieldValue(*out, f));
        // Only channels whose output exists get a graph tied to the scene; the others keep their
        // values and have no curve.
        m_graph[n].AttachScene(m_pScene);
        m_graph[n].SelectChannel(n);
    }
}

// Stores the value of field nField of channel n into that channel's output, then reshows the field
// on every linked channel. It does nothing when there is no scene or output, or when the value
// equals the one shown.
void CCurSYSDlg::OnFieldChanged(int nField, int n)
{
    CKTV_OutData* out = m_pScene ? m_pScene->GetOutData(n) : nullptr;
    if (!out)
        return;
    m_pOut = out;
    int v = m_spin[nField][n].GetPos();
    // A click in a field sends its value notice too: a value equal to the one shown (a device
    // value out of range shows clamped) is not stored.
    if (v == m_spin[nField][n].ShownValueOf(GetSysFieldValue(*out, nField)))
        return;
    switch (nField) {
    case SYS_LIMIT_LEVEL:
        // Keeps the limiter threshold at or above the compressor threshold. For example, if the
        // compressor sits at 200 and 180 is picked, 200 is stored and shown instead.
        if (v < out->GetCompThreshold()) {
            v = out->GetCompThreshold();
            ShowValue(nField, n, v);
        }
        out->SetLimitThreshold(short(v));
        break;
    case SYS_LIMIT_ATTACK: out->SetLimitAttack(short(v)); break;
    case SYS_LIMIT_RELEASE: out->SetLimitRelease(short(ReleaseMsToCode(v))); break;
    case SYS_COMP_LEVEL:
        // The mirror rule: the compressor threshold never goes above the limiter threshold.
        if (v > out->GetLimitThreshold()) {
            v = out->GetLimitThreshold();
            ShowValue(nField, n, v);
        }
        out->SetCompThreshold(v);
        break;
    case SYS_COMP_RATIO: out->SetCompRatio(v); break;
    case SYS_COMP_ATTACK: out->SetCompAttack(v); break;
    case SYS_COMP_RELEASE: out->SetCompRelease(ReleaseMsToCode(v)); break;
    default: return;
    }
    // Only the two thresholds and the ratio move the curve, so only they redraw the graph.
    if (MovesCurve(nField))
        m_graph[n].UpdateCurve();
    RefreshGroup(nField, n);
}

// Reads each value back from the output rather than copying the edited value, so every channel
// that IsLinkedOutput pairs with n shows what its own output now holds. Requires m_pScene;
// OnFieldChanged reaches this only after getting an output from it.
void CCurSYSDlg::RefreshGroup(int nField, int n)
{
    for (int i = 0; i < SYS_CHANNELS; ++i) {
        if (!IsLinkedOutput(i, n))
            continue;
        const CKTV_OutData* out = m_pScene->GetOutData(i);
        if (!out)
            continue;
        ShowValue(nField, i, GetSysFieldValue(*out, nField));
        if (MovesCurve(nField))
            m_graph[i].UpdateCurve();
    }
}

void CCurSYSDlg::OnNoiseGate()
{
    // The music data is fetched again on every edit rather than trusting the copy kept from
    // LoadChannels.
    m_pMusic = m_pScene ? m_pScene->GetMusicData(0) : nullptr;
    // A click in the field sends its value notice too: only a value other than the one shown
    // is stored.
    const int v = m_spinNoise.GetPos();
    if (m_pMusic && v != m_spinNoise.ShownValueOf(m_pMusic->GetNoiseGate()))
        m_pMusic->SetNoiseGate(BYTE(v));
}

// Choice 0 ("L") mutes the right input, 1 ("R") mutes the left, and 2 ("L+R") mutes neither. A
// channel outside the combo family, a missing output or no selection changes nothing.
void CCurSYSDlg::OnInputSelect(int n)
{
    if (n < 0 || n >= SYS_COMBO_CHANNELS)
        return;
    CKTV_OutData* out = m_pScene ? m_pScene->GetOutData(n) : nullptr;
    const int choice = m_comboInputSelect[n].GetCurSel();
    if (!out || choice < 0 || choice > 2)
        return;
    m_pOut = out;
    out->SetInLeftMute(choice == 1 ? 1 : 0);
    out->SetInRightMute(choice == 0 ? 1 : 0);
}

BOOL CCurSYSDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Selection changes in the two hidden combo families are handled before the code-0 filter
    // below, since their notice code is CBN_SELCHANGE.
    if (HIWORD(wParam) == CBN_SELCHANGE) {
        if (id >= IDC_SYS_ATTACK_FACTOR && id < IDC_SYS_ATTACK_FACTOR + SYS_COMBO_CHANNELS) {
            OnFieldChanged(SYS_LIMIT_RELEASE, int(id - IDC_SYS_ATTACK_FACTOR));
            return TRUE;
        }
        if (id >= IDC_SYS_INPUT_SELECT && id < IDC_SYS_INPUT_SELECT + SYS_COMBO_CHANNELS) {
            OnInputSelect(int(id - IDC_SYS_INPUT_SELECT));
            return TRUE;
        }
    }
    // The fields' own notices (EN_CHANGE, focus) go on to the fields, which learn from them
    // that text was typed; only the value notice (code 0) of a field or its spin is an edit.
    if (HIWORD(wParam) != 0)
        return CDialog::OnCommand(wParam, lParam);
    if (id == IDC_SYS_NOISE_EDIT || id == IDC_SYS_NOISE_SPIN) {
        OnNoiseGate();
        return TRUE;
    }
    for (int f = 0; f < SYS_FIELDS; ++f) {
        const SysFieldInfo& info = kFields[f];
        // Each field owns two id ranges of SYS_CHANNELS ids, one for edits and one for spins; the
        // offset into the range that matches is the channel.
        const bool edit = id >= info.nEditBase && id < info.nEditBase + SYS_CHANNELS;
        const bool spin = id >= info.nSpinBase && id < info.nSpinBase + SYS_CHANNELS;
        if (edit || spin) {
            OnFieldChanged(f, int(id - (edit ? info.nEditBase : info.nSpinBase)));
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Dialog, static and button backgrounds get the dark brush and light text. Edits and every other
// kind keep the base class colours.
HBRUSH CCurSYSDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // A dark face under the program's white field texts.
    if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN) {
        pDC->SetTextColor(kLabel);
        pDC->SetBkColor(kBack);
        pDC->SetBkMode(TRANSPARENT);
        return HBRUSH(m_brushBack.GetSafeHandle());
    }
    return hbr;
}

BOOL CCurSYSDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter commits the field being typed in, Esc abandons it (the field has put its value back
    // by now); neither closes the dialog.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // Focus moves to the dialog itself, so the field loses focus and commits or drops its
        // text. Returning FALSE without calling the base class skips dialog-message handling, so
        // Enter and Esc never reach the default OK and Cancel.
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
