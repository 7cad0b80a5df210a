/*
 * Builds the modal mixer page: a background with row and channel names, ten column child dialogs
 * placed by fixed pixel geometry, and a pair panel over the second column of each linked stereo
 * pair. OnInitDialog binds each column to its scene output, then copies the first column of each
 * linked pair into that pair's panel. Columns post change and focus messages. The page refreshes
 * the matching panel row, forwards each change to the host view, and moves the frame that OnPaint
 * draws. m_pView and m_pScene are read during the opening.
 */
#include "CMixInPutCom.h"

#include "AppMessages.h"
#include "CKTV_Data.h"
#include "CPageHost.h"
#include "CWindowDC.h"
#include "GdiGlobals.h"
#include "Globals.h"
#include "MixSources.h"
#include "PromptLayout.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr COLORREF kNameColour = RGB(200, 202, 206);

// The row names and CH1..CH10 over the background.
void DrawPageNames(CDC& dc, bool bChinese)
{
    // Names line up with column 0's rows: each field rect is shifted into page pixels, and the
    // name box runs from the page's left edge to 4 pixels short of column 0, 6 pixels taller than
    // the field on each side.
    const CRect col0 = MixColumnRect(0);
    for (int r = 1; r <= MIX_COLUMN_ROWS; ++r) {
        CRect field = MixRowFieldRect(r);
        field.OffsetRect(col0.left, col0.top);
        CRect name(0, field.top - 6, col0.left - 4, field.bottom + 6);
        dc.DrawText(GetMixSourceName(r, bChinese), &name, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    for (int i = 0; i < MIX_PAGE_COLUMNS; ++i) {
        const CRect col = MixColumnRect(i);
        // Labels sit between a column's bottom (16 + 570 = 586) and its frame's bottom (617),
        // inset 2 pixels: y 588..615.
        CRect name(col.left, col.bottom + 2, col.right, MixFrameRect(i).bottom - 2);
        char text[16];
        std::snprintf(text, sizeof text, "CH%d", i + 1);
        dc.DrawText(text, &name, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

bool ValidColumn(int c) { return c >= 0 && c < MIX_PAGE_COLUMNS; }

}  // namespace

// Columns step 105 pixels from x 68: column 0 spans 68..163 and column 9 starts at 1013.
CRect MixColumnRect(int i) { return CRect(CPoint(105 * i + 68, 16), CSize(MIX_COLUMN_WIDTH, MIX_COLUMN_HEIGHT)); }

// The frame is 3 pixels wider than its column on each side (65..166 for column 0).
CRect MixFrameRect(int i) { return CRect(105 * i + 65, 10, 105 * i + 166, 617); }

CRect MixPanelRect(int p)
{
    // Panel p takes the top-left corner of the frame of column 2p + 1, so panel 2 starts at (590,
    // 10).
    const CRect frame = MixFrameRect(2 * p + 1);
    return CRect(frame.TopLeft(), CSize(MIX_PANEL_WIDTH, MIX_PANEL_HEIGHT));
}

CMixInPutCom::CMixInPutCom(CWnd* pParent) : CDialog(IDD_MIXER_PAGE, pParent)
{
    // The client area is the background's: the page's layout is in pixels of that picture.
    RegisterDialogTemplate(IDD_MIXER_PAGE, DialogTemplate{"Input Signal", MIXER_BACK_WIDTH, MIXER_BACK_HEIGHT, 0});
    m_Back.Load(IDB_MIXER_BACK_EN, IDB_MIXER_BACK_CN, g_bChinese != 0, &g_fontArial16, kNameColour, DrawPageNames);
}

BOOL CMixInPutCom::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(g_bChinese ? "输入信号" : "Input Signal");
    for (int i = 0; i < MIX_PAGE_COLUMNS; ++i) {
        CRouteMixCom& col = m_Columns[i];
        col.CreateColumn(this);
        col.m_pPage = this;
        col.m_nIndex = i;
        // Without a scene the column has no output, so it loads and stores no levels.
        col.m_pOutput = m_pScene ? m_pScene->GetOutData(i) : nullptr;
        col.InitColumn();
        const CRect rcCol = MixColumnRect(i);
        col.MoveWindow(&rcCol, FALSE);
        col.ShowWindow(SW_SHOW);
        m_rcFrame[i] = MixFrameRect(i);
    }
    // A pair's panel is made only for a linked stereo pair: pairs are linked and unlinked on the
    // output page, never while this modal page is open, so the other panels would never show
    // (they were a fifth of the opening's work).
    for (int p = 0; p < MIX_PAGE_PANELS; ++p) {
        if (!m_pView || !m_pView->IsStereoPair(2 * p))
            continue;
        CBTLMixRoute& panel = m_PairPanels[p];
        const CRouteMixCom& first = m_Columns[2 * p];
        panel.CreatePanel(this);
        for (int r = 1; r <= MIX_COLUMN_ROWS; ++r)
            panel.SetRow(r, first.m_editLevel[r - 1].GetWindowText(), first.m_sliderLevel[r - 1].GetPos());
        const CRect rcPanel = MixPanelRect(p);
        panel.MoveWindow(&rcPanel, FALSE);
        m_Columns[2 * p + 1].ShowWindow(SW_HIDE);
        panel.ShowWindow(SW_SHOW);
        panel.UpdateWindow();
    }
    m_nHighlight = 0;
    return TRUE;
}

LRESULT CMixInPutCom::OnMixColumnChanged(WPARAM wParam, LPARAM lParam)
{
    const int c = MixCellColumn(wParam);
    const int n = MixCellRow(wParam);
    // Only an even column of a linked pair drives a panel. For example, column 4 row 3 updates row
    // 3 of panel 2.
    if (ValidColumn(c) && n >= 1 && n <= MIX_COLUMN_ROWS && m_pView && m_pView->IsStereoPair(c) && c % 2 == 0) {
        const CRouteMixCom& col = m_Columns[c];
        m_PairPanels[c / 2].SetRow(n, col.m_editLevel[n - 1].GetWindowText(), col.m_sliderLevel[n - 1].GetPos());
    }
    // The change is forwarded whether or not a panel row was updated.
    if (m_pView)
        if (CWnd* view = m_pView->GetHostWnd())
            if (view->GetSafeHwnd())
                view->PostMessage(WM_MIX_MATRIX_CHANGED, wParam, lParam);
    return 0;
}

LRESULT CMixInPutCom::OnMixColumnFocus(WPARAM wParam, LPARAM)
{
    const int c = int(wParam);
    // Out-of-range columns are ignored, which keeps the m_rcFrame index in bounds.
    if (c == m_nHighlight || !ValidColumn(c))
        return 0;
    // The old frame is invalidated too, so repainting the background erases its rectangle.
    InvalidateRect(&m_rcFrame[m_nHighlight], TRUE);
    m_nHighlight = c;
    InvalidateRect(&m_rcFrame[m_nHighlight], TRUE);
    return 0;
}

LRESULT CMixInPutCom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MIX_COLUMN_CHANGED:
        return OnMixColumnChanged(wParam, lParam);
    case WM_MIX_COLUMN_FOCUS:
        return OnMixColumnFocus(wParam, lParam);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

BOOL CMixInPutCom::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN) {
        // Taking focus from a field commits it; returning FALSE still dispatches the press.
        SetFocus();
        return FALSE;
    }
    // Enter and Esc commit the field being typed in and never close the page.
    if (pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB)) {
        // Returning FALSE here skips CDialog's key handling, which is what would close the page or
        // move focus.
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CMixInPutCom::OnPaint()
{
    CPaintDC dc(this);
    m_Back.Paint(&dc, g_bChinese != 0);
    CPen pen(PS_SOLID, 1, MIXER_FRAME_COLOUR);
    CPen* oldPen = dc.SelectObject(&pen);
    // The hollow brush leaves only the outline over the background.
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(&m_rcFrame[m_nHighlight]);
    dc.SelectObject(oldPen);
    if (CBrush* brush = dynamic_cast<CBrush*>(oldBrush))
        dc.SelectObject(brush);
}

// Nothing is erased here; OnPaint covers the client area with the background.
BOOL CMixInPutCom::OnEraseBkgnd(CDC*) { return TRUE; }
