// CDC: text output and measuring.
#include "CDCImpl.h"


#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Turns DT_ format bits into Qt alignment and text flags for the single-line drawText call and for
// elidedText. DT_CENTER wins over DT_RIGHT, and anything else aligns left.
int QtTextFlags(UINT fmt)
{
    int f = 0;
    if (fmt & DT_CENTER)
        f |= Qt::AlignHCenter;
    else if (fmt & DT_RIGHT)
        f |= Qt::AlignRight;
    else
        f |= Qt::AlignLeft;
    // Vertical placement applies to a single line only, as DrawText does it.
    if ((fmt & DT_SINGLELINE) && (fmt & DT_VCENTER))
        f |= Qt::AlignVCenter;
    else if ((fmt & DT_SINGLELINE) && (fmt & DT_BOTTOM))
        f |= Qt::AlignBottom;
    else
        f |= Qt::AlignTop;
    // DT_SINGLELINE wins over DT_WORDBREAK, so a single-line request never wraps even if both bits
    // are set.
    if (fmt & DT_SINGLELINE)
        f |= Qt::TextSingleLine;
    else if (fmt & DT_WORDBREAK)
        f |= Qt::TextWordWrap;
    if (fmt & DT_EXPANDTABS)
        f |= Qt::TextExpandTabs;
    if (fmt & DT_NOCLIP)
        f |= Qt::TextDontClip;
    // DT_HIDEPREFIX drops the "&" markers without underlining. DT_NOPREFIX sets neither mnemonic
    // flag.
    if (fmt & DT_HIDEPREFIX)
        f |= Qt::TextHideMnemonic;
    else if (!(fmt & DT_NOPREFIX))
        f |= Qt::TextShowMnemonic;  // "&x" underlines x, "&&" is one "&"
    return f;
}

// The text as shown: "&x" shows x, "&&" shows "&" unless prefixes are off.
QString ShownText(const QString& text, UINT fmt)
{
    // Strips prefixes so measuring sees the same characters DrawLines shows. For example, "a&&b&"
    // gives "a&b": the pair becomes one "&" and a lone trailing "&" is dropped.
    if (fmt & DT_NOPREFIX)
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        out += text[i];
    }
    return out;
}

// Size of the laid-out text in GDI terms: every line is one cell (QFontMetrics::height) tall and
// as wide as its advance, so DrawText agrees with GetTextExtent.
QSize MeasureBlock(const QFont& font, const QString& text, UINT fmt, int wrapWidth)
{
    // Measures the prefix-stripped text, so "&File" is as wide as "File".
    const QFontMetrics fm(font);
    const QString shown = ShownText(text, fmt);
    QStringList paragraphs;
    // On a single line, CR and LF become spaces and the whole text is one paragraph. Otherwise CR
    // is dropped and each LF starts a paragraph.
    if (fmt & DT_SINGLELINE) {
        QString one = shown;
        one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        paragraphs << one;
    } else {
        QString all = shown;
        all.remove(QLatin1Char('\r'));
        paragraphs = all.split(QLatin1Char('\n'));
    }
    const bool wrap = (fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE);
    int lines = 0;
    int width = 0;
    for (const QString& para : paragraphs) {
        // An empty paragraph, as from "a\n\nb", still takes one line, matching the blank cell
        // DrawLines leaves for it.
        if (!wrap || para.isEmpty()) {
            ++lines;
            width = std::max(width, fm.horizontalAdvance(para));
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);  // a word longer than the line sticks out
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width is kept at 1 or more, so a zero-width rectangle still lays out, one word
            // per line, rather than failing.
            line.setLineWidth(std::max(1, wrapWidth));
            ++lines;
            width = std::max(width, int(std::ceil(line.naturalTextWidth())));
        }
        layout.endLayout();
    }
    // For example, with a 16-pixel cell, a first paragraph wrapping into two lines plus a second
    // line gives a height of 3 * 16 = 48.
    return QSize(width, lines * fm.height());
}

// Several lines are drawn as they are measured: one cell (QFontMetrics::height) apart, the
// baseline of each a cell's ascent below its cell's top, whatever font a glyph comes from. (Qt
// would stand a line of Chinese in a Latin face taller than a cell, and the last lines of a
// block would run below the height measured for it.) Alignment across and "&" prefixes as
// QtTextFlags gives them.
void DrawLines(QPainter* p, const QFont& font, const QString& text, UINT fmt, const QRect& r)
{
    // Called only for multi-line formats. It wraps with the same width as MeasureBlock, so the
    // drawn lines match the measured block.
    const QFontMetrics fm(font);
    QString all = text;
    all.remove(QLatin1Char('\r'));
    const bool wrap = fmt & DT_WORDBREAK;
    int cellTop = r.top();
    for (const QString& para : all.split(QLatin1Char('\n'))) {
        // "&x" shows x underlined (not with DT_HIDEPREFIX), "&&" shows "&".
        QString shown;
        QList<QTextLayout::FormatRange> marks;
        for (int i = 0; i < para.size(); ++i) {
            if (!(fmt & DT_NOPREFIX) && para[i] == QLatin1Char('&')) {
                // A lone "&" at the end of a paragraph ends it, and nothing is shown for it.
                if (++i >= para.size())
                    break;
                // "&&" adds one plain "&". With DT_HIDEPREFIX the "&" is still removed, but no
                // underline is recorded.
                if (para[i] != QLatin1Char('&') && !(fmt & DT_HIDEPREFIX)) {
                    QTextLayout::FormatRange mark;
                    // The underline range indexes the shown text, not the paragraph, because the
                    // removed "&" signs shift the later characters.
                    mark.start = int(shown.size());
                    mark.length = 1;
                    mark.format.setFontUnderline(true);
                    marks.append(mark);
                }
            }
            shown += para[i];
        }
        // An empty paragraph only moves down one cell and is not laid out.
        if (shown.isEmpty()) {
            cellTop += fm.height();
            continue;
        }
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setFormats(marks);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Without wrapping, the line is made one pixel wider than the paragraph's advance, so
            // the whole paragraph stays on one line.
            line.setLineWidth(wrap ? std::max(1, r.width()) : std::max(1, fm.horizontalAdvance(shown) + 1));
            line.setPosition(QPointF(0, 0));
            const qreal w = line.naturalTextWidth();
            qreal x = r.left();
            if (fmt & DT_CENTER)
                x = r.left() + (r.width() - w) / 2;
            else if (fmt & DT_RIGHT)
                x = r.left() + r.width() - w;
            // line.draw puts the line's top at the given y. Subtracting the line's own ascent
            // therefore sets the baseline at the cell's ascent, whatever fallback font is taller.
            line.draw(p, QPointF(x - line.x(), cellTop + fm.ascent() - line.ascent()));
            cellTop += fm.height();
        }
        layout.endLayout();
    }
}

}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (!lpszString || nCount < 0)
        return FALSE;
    // Takes exactly nCount characters, with no terminator needed.
    return TextOut(x, y, CString(lpszString, size_t(nCount)));
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return ExtTextOut(x, y, 0, nullptr, str); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str)
{
    QPainter* p = d->Prepare();
    if (!p)
        return FALSE;
    const QRect box = lpRect ? QRectOf(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : QRect();
    // The opaque box is filled even when the string is empty.
    if (lpRect && (nOptions & ETO_OPAQUE))
        p->fillRect(box, QColorOf(d->s.bk));
    if (lpRect && (nOptions & ETO_CLIPPED))
        p->setClipRect(box, Qt::IntersectClip);
    if (str.empty())
        return TRUE;
    const QString text = QStringOf(str);
    const QFont font = d->Font();
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    const UINT a = d->s.align;
    int left = x;
    // TA_CENTER shares a bit with TA_RIGHT, so it must match in full before TA_RIGHT is tested.
    // For example, x = 100 and w = 40 give left = 80 when centred and 60 when right-aligned.
    if ((a & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (a & TA_RIGHT)
        left = x - w;
    int top = y;
    // TA_BASELINE likewise includes the TA_BOTTOM bit, so equality is tested first.
    if ((a & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (a & TA_BOTTOM)
        top = y - h;
    if (d->s.bkMode == OPAQUE)
        p->fillRect(QRect(left, top, w, h), QColorOf(d->s.bk));
    p->setFont(font);
    p->setPen(QColorOf(d->s.text));
    // drawText takes a baseline point, so the ascent is added back to the cell top.
    p->drawText(QPoint(left, top + fm.ascent()), text);
    return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!lpszString)
        return 0;
    // A negative count means the string runs to its terminator.
    return DrawText(nCount < 0 ? CString(lpszString) : CString(lpszString, size_t(nCount)), lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    if (!lpRect || d->kind == Impl::None)
        return 0;
    const QFont font = d->Font();
    const QFontMetrics fm(font);
    QString text = QStringOf(str);
    const int flags = QtTextFlags(nFormat);
    // A reversed rectangle is treated as zero wide or high, not negative.
    const QRect r(lpRect->left, lpRect->top, std::max(0, lpRect->Width()), std::max(0, lpRect->Height()));

    const QSize block = MeasureBlock(font, text, nFormat, r.width());
    // DT_CALCRECT only moves right and bottom to fit the measured block and draws nothing.
    if (nFormat & DT_CALCRECT) {
        lpRect->right = lpRect->left + block.width();
        lpRect->bottom = lpRect->top + block.height();
        return block.height();
    }

    // Ellipses apply only to single lines. The block size above was measured on the text before it
    // was shortened.
    if ((nFormat & DT_PATH_ELLIPSIS) && (nFormat & DT_SINGLELINE))
        text = fm.elidedText(text, Qt::ElideMiddle, r.width(), flags);
    else if ((nFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && (nFormat & DT_SINGLELINE))
        text = fm.elidedText(text, Qt::ElideRight, r.width(), flags);
    QPainter* p = d->Prepare();
    if (!p)
        return 0;
    if (!(nFormat & DT_NOCLIP))
        p->setClipRect(r, Qt::IntersectClip);
    int top = r.top();
    // For example, a 40-pixel-high rectangle and a 16-pixel block give top = r.top() + 12 when
    // centred and + 24 at the bottom.
    if ((nFormat & DT_SINGLELINE) && (nFormat & DT_VCENTER))
        top = r.top() + (r.height() - block.height()) / 2;
    else if ((nFormat & DT_SINGLELINE) && (nFormat & DT_BOTTOM))
        top = r.top() + r.height() - block.height();
    if (d->s.bkMode == OPAQUE && !text.isEmpty()) {
        // The background never runs wider than the rectangle, even when a long word sticks out.
        const int w = std::min(block.width(), r.width());
        int left = r.left();
        if (nFormat & DT_CENTER)
            left = r.left() + (r.width() - w) / 2;
        else if (nFormat & DT_RIGHT)
            left = r.left() + r.width() - w;
        p->fillRect(QRect(left, top, w, block.height()), QColorOf(d->s.bk));
    }
    p->setFont(font);
    p->setPen(QColorOf(d->s.text));
    if (nFormat & DT_SINGLELINE)
        p->drawText(r, flags, text);
    else
        DrawLines(p, font, text, nFormat, r);
    // Returns the distance from the rectangle's top to the text's bottom. For example, centred as
    // above this is 12 + 16 = 28, and top-aligned it is just the block height.
    return top + block.height() - r.top();
}

CSize CDC::GetTextExtent(const CString& str) const
{
    if (d->kind == Impl::None)
        return CSize();
    // Uses the selected font's own Extent when there is one and the context is not printing.
    // Otherwise it falls back to Qt metrics of the prepared font.
    if (d->s.font && !IsPrinting()) {
        const QSize extent = d->s.font->Extent(QStringOf(str));
        return CSize(extent.width(), extent.height());
    }
    const QFontMetrics fm(d->Font());
    return CSize(fm.horizontalAdvance(QStringOf(str)), fm.height());
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    if (!lpszString || nCount < 0)
        return CSize();
    return GetTextExtent(CString(lpszString, size_t(nCount)));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const
{
    if (!lpMetrics || d->kind == Impl::None)
        return FALSE;
    const QFont font = d->Font();
    const QFontMetrics fm(font);
    // The em comes from the pixel size when one is set, else the cell height. In that second case
    // the internal-leading value below is 0.
    const int em = font.pixelSize() > 0 ? font.pixelSize() : fm.height();
    *lpMetrics = TEXTMETRIC{fm.height(),
                            fm.ascent(),
                            fm.descent(),
                            std::max(0, fm.height() - em),
                            fm.leading(),
                            fm.averageCharWidth(),
                            fm.maxWidth(),
                            d->s.font ? d->s.font->log.lfWeight : FW_NORMAL};
    return TRUE;
}
