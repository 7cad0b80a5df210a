/*
 * An edit control that keeps its text itself, as code points in m_text, with m_nAnchor and
 * m_nCaret as indices into it, and draws that text rather than handing it to a native widget.
 * Keys, characters, mouse and EM_ messages all arrive at DefWindowProc. Every edit goes through
 * Insert, which replaces the selection within the length limit; when Insert reports a change,
 * Changed copies the text into the window text, scrolls, repaints and sends EN_CHANGE. Drawing and
 * hit-testing share TextX, whose horizontal offset comes from Scrolls and m_nScroll. Multi-line
 * text is only painted, from m_nFirstLine, which LineScroll moves.
 */
#include "CEdit.h"

#include "CBalloonTip.h"
#include "CWindowDC.h"
#include "Cursor.h"
#include "WinApi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace {

constexpr int kMargin = 2;  // pixels between the border and the text

// Indices in m_text count characters rather than UTF-8 bytes, because of this conversion: "é" is
// two bytes but one element.
std::u32string Ucs4Of(const CString& s)
{
    const QList<uint> cps = QString::fromUtf8(s.data(), int(s.size())).toUcs4();
    return std::u32string(cps.begin(), cps.end());
}

CString Utf8Of(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size())).toStdString();
}

// The high bit of GetKeyState's result is set while the key is held.
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

CEdit::CEdit() = default;

CEdit::~CEdit() = default;

// The balloon tip is made on first use, and a null title or text shows as empty.
BOOL CEdit::ShowBalloonTip(LPCTSTR lpszTitle, LPCTSTR lpszText, UINT nShowMs)
{
    if (!m_hWnd)
        return FALSE;
    if (!m_pBalloonTip)
        m_pBalloonTip = std::make_unique<CBalloonTip>();
    return m_pBalloonTip->Show(this, lpszTitle ? lpszTitle : "", lpszText ? lpszText : "", nShowMs);
}

BOOL CEdit::HideBalloonTip()
{
    if (!m_pBalloonTip || !m_pBalloonTip->IsShown())
        return FALSE;
    m_pBalloonTip->Hide();
    return TRUE;
}

CString CEdit::GetBalloonTipText() const { return m_pBalloonTip ? m_pBalloonTip->GetShownText() : CString(); }

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", "", dwStyle, rect, pParentWnd, nID);
}

// Each character weighs one unit here, and Units sums the weights; Insert checks the limit with
// them and LineLength reports them.
int CEdit::CharUnits(char32_t) const { return 1; }

int CEdit::Units(const std::u32string& s) const
{
    int n = 0;
    for (char32_t c : s)
        n += CharUnits(c);
    return n;
}

void CEdit::SetSel(int nStart, int nEnd, BOOL) { SendMessage(EM_SETSEL, WPARAM(nStart), LPARAM(nEnd)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = SelMin();
    nEndChar = SelMax();
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL) { SendMessage(EM_REPLACESEL, TRUE, LPARAM(lpszNewText)); }

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }

BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return BOOL(SendMessage(EM_SETREADONLY, bReadOnly)); }

// Any line other than -1 gives the units of the whole text. -1 gives the units outside the
// selection: for "abcdef" with 2..4 selected, "ab" plus "ef" gives 4.
int CEdit::LineLength(int nLine) const
{
    if (nLine != -1)
        return Units(m_text);
    return Units(m_text.substr(0, size_t(SelMin()))) + Units(m_text.substr(size_t(SelMax())));
}

void CEdit::Clear()
{
    // Inserting nothing deletes the selection; with no selection Insert returns false, so no
    // EN_CHANGE is sent.
    if (!ReadOnly() && Insert(std::u32string()))
        Changed();
}

void CEdit::Copy()
{
    // An empty selection or a password field puts nothing on the clipboard.
    if (SelMin() == SelMax() || (GetStyle() & ES_PASSWORD))
        return;
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(QString::fromStdString(Utf8Of(m_text.substr(size_t(SelMin()), size_t(SelMax() - SelMin())))));
}

void CEdit::Cut()
{
    Copy();
    Clear();
}

void CEdit::Paste()
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || ReadOnly())
        return;
    // One line: line breaks end the pasted text.
    QString text = cb->text();
    // Only the text before the first CR or LF is kept: "ab\r\ncd" pastes "ab".
    const int br = int(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
    if (br >= 0)
        text.truncate(br);
    const QList<uint> cps = text.toUcs4();
    if (Insert(std::u32string(cps.begin(), cps.end())))
        Changed();
}

// Replaces the selection with s, taking characters only while they fit in the room the limit
// leaves beside the rest. With limit 5, text "abc" and the caret at 3, "xyz" leaves room 2: "xy"
// goes in, EN_MAXTEXT is sent and the caret ends at 5. If m_bWholeInserts is set, nothing goes in
// and Insert returns false.
bool CEdit::Insert(const std::u32string& s)
{
    const int lo = SelMin();
    const int hi = SelMax();
    std::u32string rest = m_text.substr(0, size_t(lo)) + m_text.substr(size_t(hi));
    std::u32string add;
    int room = m_nLimit - Units(rest);
    bool cut = false;
    for (char32_t c : s) {
        if (CharUnits(c) > room) {
            cut = true;
            break;
        }
        room -= CharUnits(c);
        add.push_back(c);
    }
    if (cut) {
        NotifyParent(EN_MAXTEXT);
        if (m_bWholeInserts)
            return false;
    }
    // Nothing added over an empty selection changes nothing, so the caller skips Changed.
    if (add.empty() && lo == hi)
        return false;
    m_text = rest.insert(size_t(lo), add);
    m_nAnchor = m_nCaret = lo + int(add.size());
    return true;
}

void CEdit::Changed()
{
    m_bModified = true;
    // The base procedure is called directly, because this class's own WM_SETTEXT would reset the
    // caret, scroll and modified flag.
    CWnd::DefWindowProc(WM_SETTEXT, 0, LPARAM(Utf8Of(m_text).c_str()));
    KeepCaretVisible();
    Invalidate(FALSE);
    NotifyParent(EN_CHANGE);
}

// The caret is clamped to 0..length, and extend leaves the anchor where it is, which grows the
// selection.
void CEdit::MoveCaret(int pos, bool extend)
{
    m_nCaret = std::clamp(pos, 0, int(m_text.size()));
    if (!extend)
        m_nAnchor = m_nCaret;
    KeepCaretVisible();
    Invalidate(FALSE);
}

CSize CEdit::Extent(const std::u32string& s) const
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (CFont* font = TextFont())
        dc.SelectObject(font);
    return dc.GetTextExtent(Utf8Of(s));
}

std::u32string CEdit::Shown() const
{
    // One '*' per character, so widths and hit-testing still line up with indices in m_text.
    return (GetStyle() & ES_PASSWORD) ? std::u32string(m_text.size(), U'*') : m_text;
}

bool CEdit::Scrolls(int full) const
{
    CRect rc;
    GetClientRect(&rc);
    // Text narrower than the box less its margins never scrolls. With a 100-pixel box the inner
    // width is 96: a 97-pixel text scrolls when left-aligned, but centred text scrolls only above
    // 98.
    if (full < rc.Width() - 2 * kMargin)
        return false;
    // A centred text that still fits between the box's one-pixel edges is centred over the whole
    // box: the margins give way before the text is cut.
    return !(GetStyle() & ES_CENTER) || full > rc.Width() - 2;
}

// Gives the x of the boundary before character pos. When centred, a 60-pixel text in a 100-pixel
// box starts at 20; when right-aligned, it starts at 2 + 96 − 60 = 38.
int CEdit::TextX(int pos) const
{
    const std::u32string shown = Shown();
    const int full = Extent(shown).cx;
    const int prefix = Extent(shown.substr(0, size_t(pos))).cx;
    CRect rc;
    GetClientRect(&rc);
    const int width = rc.Width() - 2 * kMargin;
    if (Scrolls(full))
        return kMargin + prefix - m_nScroll;
    if (GetStyle() & ES_CENTER)
        return (rc.Width() - full) / 2 + prefix;
    if (GetStyle() & ES_RIGHT)
        return kMargin + width - full + prefix;
    return kMargin + prefix;
}

// Checks every boundary and keeps the nearest one, the lower index on a tie. Each TextX call
// measures the text again.
int CEdit::PosFromX(int x) const
{
    int best = 0;
    int bestDist = INT32_MAX;
    for (int i = 0; i <= int(m_text.size()); ++i) {
        const int d = std::abs(TextX(i) - x);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// Shifts m_nScroll just enough to keep the caret between kMargin and the right margin. With the
// right margin at 98 and the caret drawn at 110, the scroll grows by 12.
void CEdit::KeepCaretVisible()
{
    if (!m_hWnd)
        return;
    if (!Scrolls(Extent(Shown()).cx)) {
        m_nScroll = 0;
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    const int right = rc.Width() - kMargin;
    const int x = TextX(m_nCaret);
    if (x > right)
        m_nScroll += x - right;
    else if (x < kMargin)
        m_nScroll = std::max(0, m_nScroll - (kMargin - x));
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETTEXT: {
        // New text resets the caret, selection, scroll, first line and modified flag, and still
        // sends EN_CHANGE.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        m_text = Ucs4Of(GetWindowText());
        m_bModified = false;
        m_nAnchor = m_nCaret = 0;
        m_nScroll = 0;
        m_nFirstLine = 0;
        Invalidate(FALSE);
        NotifyParent(EN_CHANGE);
        return r;
    }
    case WM_CHAR: {
        if (ReadOnly())
            return 0;
        const auto c = char32_t(wParam);
        // Backspace with no selection widens the anchor one character left, so Insert deletes that
        // character.
        if (c == 8) {
            if (SelMin() == SelMax() && m_nCaret > 0)
                m_nAnchor = m_nCaret - 1;
            if (Insert(std::u32string()))
                Changed();
            return 0;
        }
        // Characters below 0x20, Tab and Enter among them, are dropped, and ES_NUMBER lets through
        // only the ASCII digits.
        if (c < 0x20 || ((GetStyle() & ES_NUMBER) && (c < U'0' || c > U'9')))
            return 0;
        if (Insert(std::u32string(1, c)))
            Changed();
        return 0;
    }
    case WM_KEYDOWN: {
        const bool shift = ShiftDown();
        switch (UINT(wParam)) {
        // Without Shift, a selection collapses to its near end; with no selection the caret moves
        // one step.
        case VK_LEFT: MoveCaret(shift || SelMin() == SelMax() ? m_nCaret - 1 : SelMin(), shift); break;
        case VK_RIGHT: MoveCaret(shift || SelMin() == SelMax() ? m_nCaret + 1 : SelMax(), shift); break;
        case VK_HOME: MoveCaret(0, shift); break;
        case VK_END: MoveCaret(int(m_text.size()), shift); break;
        case VK_DELETE:
            if (ReadOnly())
                break;
            // Delete with no selection widens the anchor one character right, stopping at the end
            // of the text.
            if (SelMin() == SelMax())
                m_nAnchor = std::min(m_nCaret + 1, int(m_text.size()));
            if (Insert(std::u32string()))
                Changed();
            break;
        case 'A':
            if (CtrlDown()) {
                m_nAnchor = 0;
                MoveCaret(int(m_text.size()), true);
            }
            break;
        case 'C':
            if (CtrlDown())
                Copy();
            break;
        case 'X':
            if (CtrlDown() && !ReadOnly())
                Cut();
            break;
        case 'V':
            if (CtrlDown())
                Paste();
            break;
        default: break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus();
        // SetFocus runs focus handlers before it returns, so the window is checked again before
        // using it.
        if (!m_hWnd)
            return 0;
        MoveCaret(PosFromX(GET_X_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
        // Capture keeps mouse moves coming while dragging outside the box; m_bDragging is cleared
        // on button up, on loss of capture and on loss of focus.
        SetCapture();
        m_bDragging = true;
        return 0;
    case WM_MOUSEMOVE:
        if (m_bDragging)
            MoveCaret(PosFromX(GET_X_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (m_bDragging) {
            m_bDragging = false;
            if (GetCapture() == this)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double click selects all the text, as Ctrl+A does.
        m_nAnchor = 0;
        MoveCaret(int(m_text.size()), true);
        return 0;
    case WM_CAPTURECHANGED:
        m_bDragging = false;
        return 0;
    case WM_SETFOCUS:
        Invalidate(FALSE);
        NotifyParent(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_bDragging = false;
        Invalidate(FALSE);
        NotifyParent(EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        Invalidate(FALSE);
        return 0;
    case WM_SETCURSOR:
        // A cursor chosen by the base procedure wins; otherwise the I-beam is shown.
        if (CWnd::DefWindowProc(message, wParam, lParam))
            return TRUE;
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    case EM_GETSEL:
        // Each position is packed into 16 bits.
        return LRESULT(MAKELONG(WORD(SelMin()), WORD(SelMax())));
    case EM_SETSEL: {
        const int n = int(m_text.size());
        const int start = int(intptr_t(wParam));
        const int end = int(lParam);
        // A negative start removes the selection and keeps the caret. A negative end means the end
        // of the text, so SetSel(0, -1) selects everything.
        if (start < 0) {
            m_nAnchor = m_nCaret;
        } else {
            m_nAnchor = std::clamp(start, 0, n);
            m_nCaret = end < 0 ? n : std::clamp(end, 0, n);
        }
        KeepCaretVisible();
        Invalidate(FALSE);
        return 0;
    }
    case EM_REPLACESEL:
        if (Insert(Ucs4Of(lParam ? reinterpret_cast<const char*>(lParam) : "")))
            Changed();
        return 0;
    case EM_LINELENGTH:
        return LineLength(int(intptr_t(wParam)));
    case EM_LIMITTEXT: {
        const int n = int(intptr_t(wParam));
        // A limit of zero or less sets the largest limit this control takes.
        m_nLimit = n <= 0 ? 0x7FFFFFFE : n;
        return 0;
    }
    case EM_GETLIMITTEXT:
        return m_nLimit;
    case EM_GETMODIFY:
        return m_bModified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_bModified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        // ModifyStyle takes the bits to remove first, then the bits to add.
        ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
        Invalidate(FALSE);
        return TRUE;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CEdit::Paint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool enabled = IsWindowEnabled();
    const bool plain = enabled && !ReadOnly();
    dc.SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc.SetBkColor(GetSysColor(plain ? COLOR_WINDOW : COLOR_BTNFACE));
    HBRUSH brush = nullptr;
    // An editable box asks its parent with WM_CTLCOLOREDIT, a read-only or disabled one with
    // WM_CTLCOLORSTATIC. The parent may change the DC's colours before it returns a brush.
    if (CWnd* parent = GetParent())
        brush = reinterpret_cast<HBRUSH>(parent->SendMessage(plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                             WPARAM(dc.GetSafeHdc()), LPARAM(m_hWnd)));
    // The parent's handler runs before this check, which stops painting when the window is gone.
    if (!m_hWnd)
        return;
    // A disabled edit writes in the system's grey whatever colour its parent chose.
    if (!enabled)
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    CBrush tmp;
    // The parent's brush is only borrowed: it is detached again so that tmp does not delete it.
    if (brush && tmp.Attach(reinterpret_cast<HGDIOBJ>(brush))) {
        dc.FillRect(&rc, &tmp);
        tmp.Detach();
    } else if (!brush) {
        dc.FillSolidRect(rc, GetSysColor(plain ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    CFont* font = TextFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    if (GetStyle() & ES_MULTILINE) {
        PaintLines(dc, rc);
        if (oldFont)
            dc.SelectObject(oldFont);
        return;
    }
    const std::u32string shown = Shown();
    const CSize ext = Extent(shown);
    // The text is centred vertically; the height is kept at least 1 so an empty text still gets a
    // caret.
    const int top = rc.top + (rc.Height() - std::max(ext.cy, 1)) / 2;
    // Drawing is clipped inside the one-pixel edges, so scrolled text does not cover the border.
    dc.IntersectClipRect(rc.left + 1, rc.top, rc.right - 1, rc.bottom);
    const bool focused = GetFocus() == this;
    // The selection is drawn only while focused, unless ES_NOHIDESEL keeps it visible.
    const bool showSel = SelMin() != SelMax() && (focused || (GetStyle() & ES_NOHIDESEL));
    const COLORREF textColour = dc.GetTextColor();
    dc.SetBkMode(TRANSPARENT);
    // The whole text is drawn first, then the selected part is drawn again over a highlight
    // rectangle.
    dc.TextOut(TextX(0), top, Utf8Of(shown));
    if (showSel) {
        const int x1 = TextX(SelMin());
        const int x2 = TextX(SelMax());
        dc.FillSolidRect(x1, top, x2 - x1, ext.cy, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.TextOut(x1, top, Utf8Of(shown.substr(size_t(SelMin()), size_t(SelMax() - SelMin()))));
        dc.SetTextColor(textColour);
    }
    // The caret is a one-pixel bar in the text colour, shown only while no selection is drawn.
    if (focused && !showSel) {
        const int x = TextX(m_nCaret);
        dc.FillSolidRect(x, top, 1, std::max(ext.cy, 1), textColour);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

// Counts newlines plus one, so empty text has one line.
int CEdit::GetLineCount() const { return int(std::count(m_text.begin(), m_text.end(), U'\n')) + 1; }

int CEdit::LineHeight() const { return std::max(1, int(Extent(U"Ag").cy)); }

BOOL CEdit::LineScroll(int nLines, int)
{
    if (!(GetStyle() & ES_MULTILINE))
        return FALSE;
    CRect rc;
    GetClientRect(&rc);
    // The first line is clamped so the last screenful stays full: with 10 lines and 4 shown, it
    // stays within 0..6.
    const int shown = std::max(1, rc.Height() / LineHeight());
    const int last = std::max(0, GetLineCount() - shown);
    m_nFirstLine = std::clamp(m_nFirstLine + nLines, 0, last);
    Invalidate(FALSE);
    return TRUE;
}

void CEdit::PaintLines(CDC& dc, const CRect& rc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(rc.left + 1, rc.top, rc.right - 1, rc.bottom);
    const int height = LineHeight();
    int line = 0;
    int y = rc.top + 1;
    size_t from = 0;
    // Walks the lines split at '\n' and skips those before m_nFirstLine, stopping below the box.
    // The <= bound gives a trailing newline its empty last line.
    while (from <= m_text.size() && y < rc.bottom) {
        size_t end = m_text.find(U'\n', from);
        if (end == std::u32string::npos)
            end = m_text.size();
        if (line >= m_nFirstLine) {
            std::u32string text = m_text.substr(from, end - from);
            // A CR before the LF is dropped, so CRLF text draws no stray character.
            if (!text.empty() && text.back() == U'\r')
                text.pop_back();
            dc.TextOut(rc.left + kMargin, y, Utf8Of(text));
            y += height;
        }
        ++line;
        from = end + 1;
    }
}
