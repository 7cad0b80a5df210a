#include "CRouteMixCom.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CMixInPutCom.h"
#include "CPageHost.h"
#include "CWindowDC.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "PromptLayout.h"

#include <algorithm>

namespace {

// Rows top to bottom, as the model orders the sources.
const MixRowInfo kRows[MIX_COLUMN_ROWS] = {
    {2818, 2848, 2849}, {2819, 2850, 2851}, {2820, 2852, 2853}, {2821, 2854, 2855},
    {2822, 2856, 2857}, {2823, 2858, 2859}, {2824, 2860, 2861}, {2825, 2862, 2863},
    {2826, 2864, 2865}, {2827, 2866, 2867}, {2828, 2868, 2870}, {2829, 2869, 2871},
};

// The twelve rows share the column's height as equal cells (570 / 12 pixels), each with its
// level field at the left and its fader beside it, in the order of template 1015's rows.
constexpr double kCellHeight = double(MIX_COLUMN_HEIGHT) / MIX_COLUMN_ROWS;
constexpr int kFieldLeft = 3;
constexpr int kFieldWidth = 32;
constexpr int kFieldHeight = 16;
constexpr int kSliderLeft = 37;

int CellTop(int nRow) { return int(kCellHeight * (nRow - 1) + 0.5); }

constexpr COLORREF kFieldBox = RGB(24, 26, 30);  // the dark box under each level field
constexpr COLORREF kCellLine = RGB(64, 70, 80);  // between two row cells
constexpr int kMarginLeft = 6;
constexpr int kMarginRight = 6;
constexpr int kMarginBottom = 2;

bool ValidRow(int nRow) { return nRow >= 1 && nRow <= MIX_COLUMN_ROWS; }

// The row (1..12) whose control of the given kind has id nID; 0 for none.
int RowOfEdit(UINT nID)
{
    for (int r = 0; r < MIX_COLUMN_ROWS; ++r)
        if (kRows[r].nEditID == nID)
            return r + 1;
    return 0;
}
int RowOfSpin(UINT nID)
{
    for (int r = 0; r < MIX_COLUMN_ROWS; ++r)
        if (kRows[r].nSpinID == nID)
            return r + 1;
    return 0;
}
int RowOfSlider(UINT nID)
{
    for (int r = 0; r < MIX_COLUMN_ROWS; ++r)
        if (kRows[r].nSliderID == nID)
            return r + 1;
    return 0;
}

// The dark box of every level field and the lines between the cells, over the background: the
// ten columns share the background's decoded pixels.
void DrawFieldBoxes(CDC& dc)
{
    for (int r = 1; r <= MIX_COLUMN_ROWS; ++r) {
        CRect box = MixRowFieldRect(r);
        box.InflateRect(2, 2);
        dc.FillSolidRect(box, kFieldBox);
        if (r > 1)
            dc.FillSolidRect(4, CellTop(r), MIX_COLUMN_WIDTH - 8, 1, kCellLine);
    }
}

}  // namespace

const MixRowInfo& GetMixRowInfo(int nRow) { return kRows[std::clamp(nRow, 1, MIX_COLUMN_ROWS) - 1]; }

CRect MixRowFieldRect(int nRow)
{
    const int top = CellTop(std::clamp(nRow, 1, MIX_COLUMN_ROWS)) + 16;
    return CRect(kFieldLeft, top, kFieldLeft + kFieldWidth, top + kFieldHeight);
}

CPoint MixRowSliderPos(int nRow) { return CPoint(kSliderLeft, CellTop(std::clamp(nRow, 1, MIX_COLUMN_ROWS)) + 14); }

CRouteMixCom::CRouteMixCom() : CDialog(IDD_MIX_COLUMN, nullptr) {}

BOOL CRouteMixCom::CreateColumn(CWnd* pPage)
{
    if (GetSafeHwnd() || !pPage || !pPage->GetSafeHwnd())
        return FALSE;
    m_pParentWnd = pPage;
    m_pPageWnd = pPage;
    const CRect rc(0, 0, MIX_COLUMN_WIDTH, MIX_COLUMN_HEIGHT);
    if (!CWnd::CreateEx(0, nullptr, "", WS_CHILD, rc, pPage, IDD_MIX_COLUMN))
        return FALSE;
    for (int r = 1; r <= MIX_COLUMN_ROWS; ++r) {
        const MixRowInfo& row = kRows[r - 1];
        CEdit& edit = m_editLevel[r - 1];
        edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, MixRowFieldRect(r), this,
                    row.nEditID);
        edit.SetFont(&g_fontArial14);
        const CPoint at = MixRowSliderPos(r);
        m_sliderLevel[r - 1].Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, CRect(at, CSize(56, 20)), this,
                                    row.nSliderID);
        m_spinLevel[r - 1].Create(WS_CHILD | UDS_ARROWKEYS | UDS_ALIGNRIGHT, CRect(0, 0, 1, 1), this, row.nSpinID);
    }
    return TRUE;
}

void CRouteMixCom::InitColumn()
{
    if (!GetSafeHwnd())
        return;
    if (!m_bmpBack.GetSafeHandle()) {
        m_bmpBack.LoadBitmap(IDB_MIX_COLUMN_BACK);
        // The page's first paint draws it: it decodes while the page's windows are made.
        m_bmpBack.DecodeAhead();
    }
    if (!m_Tip.IsCreated())
        m_Tip.Create(this);
    for (int r = 0; r < MIX_COLUMN_ROWS; ++r) {
        const char* name = GetMixSourceName(r + 1, g_bChinese != 0);
        m_Tip.AddTool(&m_editLevel[r], name);
        m_Tip.AddTool(&m_sliderLevel[r], name);

        CBitmapSlider& slider = m_sliderLevel[r];
        slider.SetBitmapChannel(IDB_MIX_TRACK, IDB_MIX_TRACK, FALSE);
        slider.SetBitmapThumb(IDB_MIX_THUMB, IDB_MIX_THUMB_FOCUS, TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
        slider.SetRange(0, MIX_LEVEL_MAX, FALSE);
        slider.SetMargin(kMarginLeft, r < 6 ? 3 : 4, kMarginRight, kMarginBottom);
        slider.SetBuddy(&m_editLevel[r]);
        slider.SetVertical(FALSE);

        m_spinLevel[r].SetBuddy(&m_editLevel[r]);
        m_spinLevel[r].SetRange(0, MIX_LEVEL_MAX);
        m_editLevel[r].SetScale(1.0);
        m_editLevel[r].SetType(33, "");
        m_editLevel[r].SetBuddySlider(&m_sliderLevel[r]);
    }
    m_Cell.nColumn = m_nIndex;
    LoadLevels();
}

void CRouteMixCom::LoadLevels()
{
    if (!m_pOutput)
        return;
    for (int r = 1; r <= MIX_COLUMN_ROWS; ++r) {
        // A byte above 100 from the device shows at the end of the range; the model keeps it.
        const int level = GetMixRowLevel(*m_pOutput, r);
        m_spinLevel[r - 1].ShowPos(level);
        m_sliderLevel[r - 1].SetPos(level);
    }
}

void CRouteMixCom::FreeSliderBitmaps()
{
    for (CBitmapSlider& slider : m_sliderLevel) {
        slider.SetBitmapChannel(0, 0);
        slider.SetBitmapThumb(0, 0);
    }
}

void CRouteMixCom::StoreLevel(int nRow, int nLevel)
{
    if (!m_pOutput || !ValidRow(nRow))
        return;
    const BYTE level = BYTE(std::clamp(nLevel, 0, MIX_LEVEL_MAX));
    // Only a level that differs from the one shown is stored (a click in a field sends its
    // value notice too, and a device byte above 100 shows as 100).
    const CNumSpin& shown = m_spinLevel[nRow - 1];
    auto store = [&](CKTV_OutData& out) {
        if (shown.ShownValueOf(GetMixRowLevel(out, nRow)) != level)
            SetMixRowLevel(out, nRow, level);
    };
    store(*m_pOutput);
    // The first output of a linked stereo pair sets its partner too; no other output takes a copy.
    if (g_pPageHost && g_pPageHost->IsStereoPair(m_nIndex) && m_nIndex + 1 < MIX_PAGE_COLUMNS && m_pPage &&
        m_pPage->m_pScene)
        if (CKTV_OutData* partner = m_pPage->m_pScene->GetOutData(m_nIndex + 1))
            store(*partner);
    m_Cell.nRow = nRow;
}

void CRouteMixCom::PostToPage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pPageWnd && m_pPageWnd->GetSafeHwnd())
        m_pPageWnd->PostMessage(message, wParam, lParam);
}

void CRouteMixCom::OnLevelEdit(int nRow)
{
    const int level = m_editLevel[nRow - 1].GetValue();
    m_spinLevel[nRow - 1].SetPos(level);
    m_sliderLevel[nRow - 1].SetPos(level);
    StoreLevel(nRow, level);
    PostToPage(WM_MIX_COLUMN_CHANGED, MixCellParam(m_Cell.nColumn, m_Cell.nRow), level);
    PostToPage(WM_MIX_COLUMN_FOCUS, WPARAM(m_nIndex), 0);
}

void CRouteMixCom::OnLevelSpin(int nRow)
{
    const int level = m_spinLevel[nRow - 1].GetPos();
    m_editLevel[nRow - 1].SetValue(level);
    m_sliderLevel[nRow - 1].SetPos(level);
    StoreLevel(nRow, level);
    PostToPage(WM_MIX_COLUMN_CHANGED, MixCellParam(m_Cell.nColumn, m_Cell.nRow), level);
}

LRESULT CRouteMixCom::OnSliderMoved(WPARAM wParam, LPARAM)
{
    const int row = RowOfSlider(UINT(wParam));
    if (row) {
        const int level = m_sliderLevel[row - 1].GetPos();
        m_editLevel[row - 1].SetValue(level);
        m_spinLevel[row - 1].SetPos(level);
        StoreLevel(row, level);
        PostToPage(WM_MIX_COLUMN_CHANGED, MixCellParam(m_Cell.nColumn, m_Cell.nRow), level);
    }
    PostToPage(WM_MIX_COLUMN_FOCUS, WPARAM(m_nIndex), 0);
    return 1;
}

BOOL CRouteMixCom::OnCommand(WPARAM wParam, LPARAM)
{
    // Only the value notices (code 0) of the fields and the up-downs are new levels.
    if (HIWORD(wParam) != 0)
        return FALSE;
    const UINT id = LOWORD(wParam);
    if (const int row = RowOfEdit(id)) {
        OnLevelEdit(row);
        return TRUE;
    }
    if (const int row = RowOfSpin(id)) {
        OnLevelSpin(row);
        return TRUE;
    }
    return FALSE;
}

LRESULT CRouteMixCom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING:
        return OnSliderMoved(wParam, lParam);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

BOOL CRouteMixCom::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN) {
        SetFocus();
        PostToPage(WM_MIX_COLUMN_FOCUS, WPARAM(m_nIndex), 0);
    }
    if (pMsg->message == WM_MOUSEMOVE)
        m_Tip.RelayEvent(pMsg);
    // Enter, Esc and Tab commit the field being typed in and end there: nothing closes, and Tab
    // does not walk the fields.
    if (pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB)) {
        SetFocus();
        return FALSE;
    }
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_MOUSEMOVE)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CRouteMixCom::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && RowOfEdit(UINT(pWnd->GetDlgCtrlID())))
        pDC->SetTextColor(RGB(255, 255, 255));
    return hbr;
}

void CRouteMixCom::OnPaint()
{
    CPaintDC dc(this);
    DrawPanelBackground(&dc, m_bmpBack);
    DrawFieldBoxes(dc);
}

BOOL CRouteMixCom::OnEraseBkgnd(CDC*) { return TRUE; }

void CRouteMixCom::OnDestroy()
{
    FreeSliderBitmaps();
    CDialog::OnDestroy();
}
