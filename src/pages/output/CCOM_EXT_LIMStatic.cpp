/*
 * Draws an output's limiter curve and lets the user drag its knee. The owner gives the buddy spins
 * and fields and the scene, calls InitPlotArea on the sized window, then SetMode to work out the
 * scales and label font, then SelectChannel to pick an output. UpdateCurve copies that output's
 * limit record; painting draws labels, frame, grid and the curve through the knee at the
 * threshold. Dragging the yellow handle turns the pointer's y into a new threshold that goes to
 * the spins, fields and output data.
 */
#include "CCOM_EXT_LIMStatic.h"

#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CMemDC.h"
#include "CNumEdit.h"
#include "CNumSpin.h"
#include "CWindowDC.h"
#include "Cursor.h"
#include "RecordFields.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kSizeNeSwCursor = 32643;  // the system's diagonal sizing cursor
constexpr int kLabelHeight = 14;          // the labels' font height where they have room
constexpr int kSmallestLabelHeight = 9;
constexpr int kLabelGap = 3;              // pixels kept between a label and the plot or the next label

// Output levels down the left side (units from the plot's top) and input levels along the bottom
// (units from its left).
struct AxisLabel {
    int units;
    const char* text;
};
constexpr AxisLabel kLevelLabels[] = {{0, "12"}, {120, "0"}, {220, "-10"}, {320, "-20"}, {420, "-30"}};
constexpr AxisLabel kInputLabels[] = {{100, "-20"}, {200, "-10"}, {300, "0"}, {420, "12"}};

void CreateLabelFont(CFont& font, int nHeight)
{
    font.DeleteObject();
    // Height in pixels, width left to the font mapper, plain Arial.
    font.CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
}

// ARGB packs alpha, red, green and blue from the top byte down; QColor takes them as red, green,
// blue, alpha.
QColor QColorOfArgb(ARGB c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), int(c >> 24)); }

QPointF QPointOf(const LimPointF& p) { return QPointF(p.X, p.Y); }

}  // namespace

// ---- geometry ----

CRect LimCurveGeometry::PlotRectOf(const CRect& rcClient)
{
    // Insets of 20 left, 5 top, 10 right, 15 bottom leave room for the labels. Example: a 300 x
    // 200 client gives the plot (20, 5, 290, 185).
    return CRect(rcClient.left + 20, rcClient.top + 5, rcClient.right - 10, rcClient.bottom - 15);
}

LimPointF LimCurveGeometry::KneeOf(const CRect& rcPlot, double sx, double sy, int t)
{
    // Threshold units run up and right from the plot's bottom-left. Example: left 20, bottom 185,
    // both scales 0.5 and t 120 give the knee (80, 125).
    return LimPointF{float(rcPlot.left + t * sx), float(rcPlot.bottom - t * sy)};
}

CRect LimCurveGeometry::HandleOf(const LimPointF& knee)
{
    // A 6 x 6 square around the knee; int cuts the fractions. Example: knee (80.4, 125.7) gives
    // (77, 122, 83, 128).
    const int x = int(knee.X - 3.0f);
    const int y = int(knee.Y - 3.0f);
    return CRect(x, y, x + 6, y + 6);
}

int LimCurveGeometry::ThresholdFromY(const CRect& rcPlot, double sy, int y)
{
    // Clamp before converting: a plot without height divides by zero.
    const double v = (rcPlot.bottom - y) / sy;
    if (std::isnan(v) || v < 0.0)
        return 0;
    if (v > kUnits)
        return kUnits;
    // Example: bottom 185, sy 0.5, y 125 gives (185 - 125) / 0.5 = 120; a y below the plot gives a
    // negative value and so 0.
    return int(v);
}

// ---- the control ----

CCOM_EXT_LIMStatic::CCOM_EXT_LIMStatic()
{
    CreateLabelFont(m_font, kLabelHeight);
    m_nFontHeight = kLabelHeight;
    LoadDragCursor();
}

CCOM_EXT_LIMStatic::~CCOM_EXT_LIMStatic() { m_font.DeleteObject(); }

int CCOM_EXT_LIMStatic::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int r = CStatic::OnCreate(lpCreateStruct);
    // A plain static lets the pointer through; the graph needs it for the knee.
    if (QWidget* w = GetWidget())
        w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return r;
}

void CCOM_EXT_LIMStatic::InitPlotArea()
{
    GetClientRect(&m_rcClient);
    m_rcPlot = LimCurveGeometry::PlotRectOf(m_rcClient);
    // Two pixels above the plot's bottom so the start of the curve clears the frame line.
    m_ptAxisOrigin = LimPointF{float(m_rcPlot.left), float(m_rcPlot.bottom - 2)};
}

void CCOM_EXT_LIMStatic::SetMode(int nMode)
{
    // The scales and font are only recalculated for the limiter mode, from the plot rectangle
    // InitPlotArea set, so that call must come first.
    m_nMode = nMode;
    if (nMode == kModeLimiter) {
        m_dScaleY = LimCurveGeometry::ScaleYOf(m_rcPlot);
        m_dScaleX = LimCurveGeometry::ScaleXOf(m_rcPlot);
        FitLabelFont();
    }
}

void CCOM_EXT_LIMStatic::FitLabelFont()
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    int height = kLabelHeight;
    // Tries heights 14 down to 10; when none fits, the loop ends at 9, which is taken without
    // measuring.
    for (; height > kSmallestLabelHeight; --height) {
        CreateLabelFont(font, height);
        dc.SelectObject(&font);
        bool fits = true;
        for (const AxisLabel& l : kLevelLabels)
            fits = fits && dc.GetTextExtent(CString(l.text)).cx + kLabelGap <= m_rcPlot.left - m_rcClient.left;
        double lastRight = -1e9;
        for (const AxisLabel& l : kInputLabels) {
            const double half = dc.GetTextExtent(CString(l.text)).cx / 2.0;
            const double centre = m_rcPlot.left + l.units * m_dScaleX;
            // An input label must start at least the gap past the right end of the one before it;
            // the first is checked against -1e9 and always passes.
            fits = fits && centre - half >= lastRight + kLabelGap;
            lastRight = centre + half;
        }
        if (fits)
            break;
    }
    // m_font is only recreated when the height changes.
    if (height != m_nFontHeight) {
        CreateLabelFont(m_font, height);
        m_nFontHeight = height;
    }
}

void CCOM_EXT_LIMStatic::SetBuddyPair1(CNumSpin* pSpin, CNumEdit* pEdit)
{
    m_pSpin1 = pSpin;
    m_pEdit1 = pEdit;
}

void CCOM_EXT_LIMStatic::SetBuddyPair2(CNumSpin* pSpin, CNumEdit* pEdit)
{
    m_pSpin2 = pSpin;
    m_pEdit2 = pEdit;
}

void CCOM_EXT_LIMStatic::AttachScene(CKTV_Data* pScene) { m_pScene = pScene; }

void CCOM_EXT_LIMStatic::SelectChannel(int ch)
{
    // Channels 0..9 are taken; an unknown channel or a scene without it changes nothing.
    if (!m_pScene || ch < 0 || ch > 9)
        return;
    CKTV_OutData* pOut = m_pScene->GetOutData(ch);
    if (!pOut)
        return;
    m_nChannel = ch;
    m_pOutData = pOut;
    m_ptOrigin = LimPointF{float(m_rcPlot.left), float(m_rcPlot.bottom - 2)};
    static const ARGB kColours[8] = {g_clrOut1, g_clrOut2, g_clrOut3, g_clrOut4,
                                     g_clrOut5, g_clrOut6, g_clrOut7, g_clrOut8};
    // Channels 8 and 9 have no colour in the table and keep the curve colour of the channel shown
    // before.
    if (ch < 8)
        m_clrCurve = kColours[ch];
    if (!m_bLimitLoaded) {
        // Without a copy yet the knee would sit at -30 dB whatever the channel holds.
        UpdateCurve();
        return;
    }
    DrawCurve();
}

void CCOM_EXT_LIMStatic::UpdateCurve()
{
    if (!m_pOutData)
        return;
    BYTE rec[8] = {};
    // The 8-byte record holds the threshold, attack and release as words at 0, 2 and 4 and the
    // link group at byte 6.
    m_pOutData->GetLimitRecord(rec);
    m_Limit.nThreshold = GetRecordWord(rec);
    m_Limit.nAttack = GetRecordWord(rec + 2);
    m_Limit.nRelease = GetRecordWord(rec + 4);
    m_Limit.byLinkGroup = rec[6];
    m_bLimitLoaded = true;
    DrawCurve();
}

void CCOM_EXT_LIMStatic::UpdateKnee()
{
    if (!m_pOutData)
        return;
    const int t = m_Limit.nThreshold;
    m_ptKnee = LimCurveGeometry::KneeOf(m_rcPlot, m_dScaleX, m_dScaleY, t);
    // The line from the knee runs flat to the plot's right edge: above the threshold the output
    // stays at the threshold's level.
    m_ptEnd = LimPointF{float(m_rcPlot.right), m_ptKnee.Y};
    m_rcHandle = LimCurveGeometry::HandleOf(m_ptKnee);
}

void CCOM_EXT_LIMStatic::DrawCurve()
{
    UpdateKnee();
    // RDW_UPDATENOW paints at once, so a drag shows each new knee before the next mouse message.
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CCOM_EXT_LIMStatic::OnPaint()
{
    CPaintDC dc(this);
    if (m_nMode == kModeLimiter)
        PaintGraph(&dc);
}

void CCOM_EXT_LIMStatic::PaintGraph(CDC* pDC)
{
    // Everything is drawn into an off-screen copy first and copied back at the end, so the window
    // never shows a half-drawn graph.
    CMemDC mem(pDC, &m_rcClient);
    CPen penBlack(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brushBlack(RGB(0, 0, 0));
    CPen* pOldPen = mem.SelectObject(&penBlack);
    CBrush* pOldBrush = mem.SelectObject(&brushBlack);
    CFont* pOldFont = mem.SelectObject(&m_font);
    // The black pen and brush fill the whole client black before the labels and plot.
    mem.Rectangle(&m_rcClient);

    DrawLabels(&mem);

    CPen penFrame(PS_SOLID, 1, RGB(0, 180, 0));
    mem.SelectObject(&penFrame);
    mem.Rectangle(&m_rcPlot);
    DrawGrid(&mem);

    if (m_pOutData) {
        // The knee is recalculated from the threshold at each paint, so the curve follows the copy
        // in m_Limit.
        UpdateKnee();
        DrawTransfer(&mem);
    }

    mem.SelectObject(pOldPen);
    mem.SelectObject(pOldBrush);
    mem.SelectObject(pOldFont);
    mem.CopyBack();
}

void CCOM_EXT_LIMStatic::DrawLabels(CDC* pDC)
{
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetTextColor(RGB(200, 200, 200));
    // Each level label gets a box 2 * half tall centred on its line; with the 14-pixel font half
    // is 8, a 16-pixel box. The "12" label at the top would start above the client, so its top is
    // held at the client's top.
    const int half = m_nFontHeight / 2 + 1;
    // Output levels: right-aligned short of the plot's left edge, centred on their levels.
    for (const AxisLabel& l : kLevelLabels) {
        const int y = m_rcPlot.top + int(m_dScaleY * l.units);
        CRect rc(m_rcClient.left, std::max(int(m_rcClient.top), y - half), m_rcPlot.left - kLabelGap, 0);
        rc.bottom = rc.top + 2 * half;
        pDC->DrawText(CString(l.text), &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Input levels: under the plot, centred on their levels; the last one kept inside.
    for (const AxisLabel& l : kInputLabels) {
        const int x = m_rcPlot.left + int(m_dScaleX * l.units);
        const int w = pDC->GetTextExtent(CString(l.text)).cx;
        // Pushed left when it would pass the client's right edge, which is the last label "12".
        const int left = std::min(x - w / 2, int(m_rcClient.right) - 1 - w);
        CRect rc(left, m_rcPlot.bottom + 1, left + w, m_rcClient.bottom);
        pDC->DrawText(CString(l.text), &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CCOM_EXT_LIMStatic::DrawGrid(CDC* pDC)
{
    CPen penGrid(PS_SOLID, 1, RGB(21, 100, 21));
    CPen* pOld = pDC->SelectObject(&penGrid);
    // The 0, -10 and -20 dB levels, counted from the plot's top inset (5) and left inset (20).
    for (int u : {120, 220, 320}) {
        // These constants match PlotRectOf's insets because the client rectangle starts at 0, 0.
        const int y = 5 + int(m_dScaleY * u);
        pDC->MoveTo(m_rcPlot.left, y);
        pDC->LineTo(m_rcPlot.right - 1, y);
    }
    for (int u : {100, 200, 300}) {
        const int x = 20 + int(m_dScaleX * u);
        pDC->MoveTo(x, m_rcPlot.bottom - 1);
        pDC->LineTo(x, m_rcPlot.top);
    }
    pDC->SelectObject(pOld);
}

void CCOM_EXT_LIMStatic::DrawTransfer(CDC* pDC)
{
    QPainter* p = pDC->GetPainter();
    if (!p)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Antialiased 2-pixel lines could spill past the client; the clip keeps them inside.
    p->setClipRect(QRect(m_rcClient.left, m_rcClient.top, m_rcClient.Width(), m_rcClient.Height()));
    p->setBrush(Qt::NoBrush);

    QPen ref(QColor(195, 195, 195), 2.0, Qt::DashLine);
    p->setPen(ref);
    // The dashed grey line is the unlimited 1:1 reference up to the knee; the coloured curve is
    // drawn over it.
    p->drawLine(QPointOf(m_ptAxisOrigin), QPointOf(m_ptKnee));

    QPen curve(QColorOfArgb(m_clrCurve), 2.0, Qt::SolidLine);
    p->setPen(curve);
    p->drawLine(QPointOf(m_ptOrigin), QPointOf(m_ptKnee));
    p->drawLine(QPointOf(m_ptKnee), QPointOf(m_ptEnd));

    const QColor yellow(255, 255, 0);
    p->setPen(QPen(yellow, 2.0));
    p->setBrush(yellow);
    p->drawRect(QRectF(m_rcHandle.left, m_rcHandle.top, 6, 6));
    p->restore();
}

BOOL CCOM_EXT_LIMStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    // m_bHot is set by OnMouseMove when the pointer is over the handle.
    if (m_bHot && m_hDragCursor)
        ::SetCursor(m_hDragCursor);
    else
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CCOM_EXT_LIMStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // Capture keeps mouse moves coming while the drag leaves the window.
    SetCapture();
    if (m_nMode == kModeLimiter && m_bHot)
        m_bDragging = TRUE;
    CStatic::OnLButtonDown(nFlags, point);
}

void CCOM_EXT_LIMStatic::OnLButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    if (m_nMode == kModeLimiter && m_bHot)
        m_bDragging = FALSE;
    CStatic::OnLButtonUp(nFlags, point);
}

void CCOM_EXT_LIMStatic::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the pointer (the page greyed mid-drag): the knee stays where it is.
    if (pWnd != this)
        m_bDragging = FALSE;
    CStatic::OnCaptureChanged(pWnd);
}

void CCOM_EXT_LIMStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nMode == kModeLimiter) {
        // The hot state is frozen while dragging, so the drag goes on even when the pointer leaves
        // the handle.
        if (!m_bDragging)
            m_bHot = m_rcHandle.PtInRect(point);
        else if (m_bHot)
            DragThreshold(point.x, point.y);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CCOM_EXT_LIMStatic::DragThreshold(int, int y)
{
    const int t = LimCurveGeometry::ThresholdFromY(m_rcPlot, m_dScaleY, y);
    // An unchanged threshold sends nothing and does not repaint.
    if (t == m_Limit.nThreshold)
        return;
    m_Limit.nThreshold = short(t);
    if (!m_pSpin1)
        return;
    // Each buddy is checked on its own: an owner that set only the first pair must not crash.
    m_pSpin1->SetPos(t);
    if (m_pSpin2)
        m_pSpin2->SetPos(t);
    if (m_pEdit1)
        m_pEdit1->SetHighlight(TRUE);
    if (m_pEdit2)
        m_pEdit2->SetHighlight(TRUE);
    if (m_pOutData)
        m_pOutData->SetLimitThreshold(short(t));
    DrawCurve();
}

void CCOM_EXT_LIMStatic::LoadDragCursor()
{
    if (m_hDragCursor)
        return;
    // LoadCursor with a null instance loads a system cursor by its numeric id.
    m_hDragCursor = LoadCursor(nullptr, kSizeNeSwCursor);
    // Where the diagonal sizing shape is missing, the hand serves as well.
    if (!m_hDragCursor)
        m_hDragCursor = LoadCursor(nullptr, IDC_HAND);
}
