/*
 * Shows one hint at a time as a frameless Qt tool-tip window beside a widget, with a bold title
 * over plain text lines. CBalloonTip owns one Note, made on its first Show and reused afterwards.
 * Show first closes every visible Note in the program, then opens its own, sized from the text and
 * placed by Place. While open, the Note filters all application events and closes on a mouse
 * press, on its anchor or the anchor's window hiding or being destroyed, on that window moving or
 * deactivating, and on its timer. Close stops the timer, removes the filter and forgets the
 * anchors, but keeps the widget.
 */
#include "CBalloonTip.h"

#include "GdiData.h"
#include "WinApi.h"

#include <QApplication>
#include <QBasicTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kPadX = 6;  // pixels between the border and the text
constexpr int kPadY = 4;
constexpr int kGap = 2;   // pixels between the window and the tip

// Uses the explicit font first, then the window's. The application font is used when neither
// yields font data.
QFont FontOfWindow(CWnd* pWnd, CFont* pFont)
{
    if (!pFont && pWnd)
        pFont = pWnd->GetFont();
    if (FontData* fd = pFont ? FontOf(pFont->GetSafeHandle()) : nullptr)
        return fd->Font();
    return QApplication::font();
}

}  // namespace

// The tip's window: a tool tip to the desktop (no window manager frames or activates it), which
// lets the pointer through to what lies under it.
class CBalloonTip::Note : public QWidget {
public:
    Note()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    ~Note() override { Close(); }

    void Open(QWidget* anchor, const QRect& rcAnchor, const QString& title, const QString& text, const QFont& font,
              int showMs)
    {
        // Reopening starts from a stopped timer, a removed filter and no anchors.
        Close();
        m_title = title;
        // Empty text gives no lines, so a title-only tip has no blank line under it.
        m_lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        m_font = font;
        m_bold = font;
        m_bold.setBold(true);
        m_anchor = anchor;
        m_anchorWindow = anchor ? anchor->window() : nullptr;
        // The size comes from the new text and fonts first, because placing the tip needs its
        // size.
        setGeometry(Place(rcAnchor, SizeForText()));
        // Named by what it says, for the desktop's tools (screen readers, scripts).
        setWindowTitle(Shown());
        qApp->installEventFilter(this);
        // At least 1 ms, so a zero time still closes the tip on the first timer tick.
        m_timer.start(std::max(1, showMs), this);
        show();
    }

    void Close()
    {
        if (m_timer.isActive())
            m_timer.stop();
        // qApp may already be gone when the note is destroyed at program exit.
        if (qApp)
            qApp->removeEventFilter(this);
        m_anchor = nullptr;
        m_anchorWindow = nullptr;
        if (isVisible())
            hide();
    }

    QString Shown() const
    {
        QStringList all;
        if (!m_title.isEmpty())
            all << m_title;
        all << m_lines;
        return all.join(QLatin1Char('\n'));
    }

protected:
    // Each line advances y by its font's height from kPadY, the same heights SizeForText adds up,
    // so the text fits the window.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColorOf(GetSysColor(COLOR_INFOBK)));
        p.setPen(QColorOf(GetSysColor(COLOR_WINDOWFRAME)));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QColorOf(GetSysColor(COLOR_INFOTEXT)));
        int y = kPadY;
        const auto line = [&](const QString& s, const QFont& f) {
            p.setFont(f);
            const QFontMetrics fm(f);
            p.drawText(kPadX, y + fm.ascent(), s);
            y += fm.height();
        };
        if (!m_title.isEmpty())
            line(m_title, m_bold);
        for (const QString& s : m_lines)
            line(s, m_font);
    }

    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() == m_timer.timerId())
            Close();
        else
            QWidget::timerEvent(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only widgets' events end a note. An event another thread posted to a plain object (the
        // message sink's) is its receiver's: this filter, on the whole program, leaves it unread.
        if (!watched || !watched->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            Close();
            break;
        case QEvent::Hide:
        case QEvent::Destroy:
            // The window pointed at, or the window holding it, went out of sight.
            if (watched == m_anchor || watched == m_anchorWindow)
                Close();
            break;
        case QEvent::Move:
        case QEvent::WindowDeactivate:
            // Moved away, or the user went to another window (one the click opened, say).
            if (watched == m_anchorWindow)
                Close();
            break;
        default: break;
        }
        // The QPointer turns null when the anchor is destroyed. That is checked after any widget
        // event, whatever its type.
        if (!m_anchor && isVisible())
            Close();  // the window pointed at was destroyed
        return false;
    }

private:
    // A title 50 px wide and lines of 80 and 30 px give a width of 80+12=92. The height is the
    // title's height plus two line heights plus 8.
    QSize SizeForText() const
    {
        int w = 0, h = 0;
        if (!m_title.isEmpty()) {
            const QFontMetrics fm(m_bold);
            w = fm.horizontalAdvance(m_title);
            h = fm.height();
        }
        const QFontMetrics fm(m_font);
        for (const QString& s : m_lines) {
            w = std::max(w, fm.horizontalAdvance(s));
            h += fm.height();
        }
        return QSize(w + 2 * kPadX, h + 2 * kPadY);
    }

    // Below the window, left edges aligned; above it where the screen ends below; kept on screen.
    static QRect Place(const QRect& rcAnchor, const QSize& size)
    {
        QScreen* screen = QGuiApplication::screenAt(rcAnchor.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // Without any screen, the tip's own rectangle at the anchor serves as the room.
        const QRect room = screen ? screen->availableGeometry() : QRect(rcAnchor.topLeft(), size);
        // Anchor bottom 1000, screen bottom 1040 and a 60 px tip: the top would be 1003, the
        // bottom 1062 > 1040, so the tip moves up to end at anchor top minus 3.
        QRect r(QPoint(rcAnchor.left(), rcAnchor.bottom() + 1 + kGap), size);
        if (r.bottom() > room.bottom())
            r.moveBottom(rcAnchor.top() - 1 - kGap);
        if (r.right() > room.right())
            r.moveRight(room.right());
        if (r.left() < room.left())
            r.moveLeft(room.left());
        if (r.top() < room.top())
            r.moveTop(room.top());
        return r;
    }

    QString m_title;
    QStringList m_lines;
    QFont m_font;
    QFont m_bold;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_anchorWindow;
    QBasicTimer m_timer;
};

CBalloonTip::CBalloonTip() = default;

CBalloonTip::~CBalloonTip() = default;

BOOL CBalloonTip::Show(CWnd* pAnchor, const CString& strTitle, const CString& strText, UINT nShowMs, CFont* pFont)
{
    // A missing or hidden anchor returns FALSE and leaves any open tip as it is.
    QWidget* anchor = pAnchor ? pAnchor->GetWidget() : nullptr;
    if (!anchor || !anchor->isVisible())
        return FALSE;
    // Closes the notes of every CBalloonTip, not just this one's, which keeps one hint at a time.
    HideAll();
    if (!m_pNote)
        m_pNote = std::make_unique<Note>();
    CRect rc;
    pAnchor->GetWindowRect(&rc);
    m_pNote->Open(anchor, QRect(rc.left, rc.top, rc.Width(), rc.Height()), QString::fromStdString(strTitle),
                  QString::fromStdString(strText), FontOfWindow(pAnchor, pFont), int(std::min(nShowMs, 600000u)));
    return TRUE;
}

void CBalloonTip::Hide()
{
    if (m_pNote)
        m_pNote->Close();
}

BOOL CBalloonTip::IsShown() const { return m_pNote && m_pNote->isVisible(); }

CString CBalloonTip::GetShownText() const
{
    return IsShown() ? m_pNote->Shown().toStdString() : CString();
}

CRect CBalloonTip::GetScreenRect() const
{
    if (!IsShown())
        return CRect(0, 0, 0, 0);
    const QRect g = m_pNote->geometry();
    // Qt's right() is left+width-1, while CRect's right is exclusive, so the rectangle is built
    // from the width.
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

std::vector<CString> CBalloonTip::ShownTexts()
{
    std::vector<CString> texts;
    // Notes have no parent, so they are found among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* note = dynamic_cast<Note*>(w); note && note->isVisible())
            texts.push_back(note->Shown().toStdString());
    return texts;
}

void CBalloonTip::HideAll()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* note = dynamic_cast<Note*>(w))
            note->Close();
}
