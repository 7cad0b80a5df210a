// Window scroll bars: range, page and position rules, visibility, the messages a user's
// action on a bar sends to its window, and where the drawn thumb stands.
#include "TestWindows.h"

#include "ScrollBarLook.h"
#include "ScrollBars.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <string>

#include <gtest/gtest.h>

namespace {
class CBarWnd : public CRecordingWnd {
public:
    CWndScrollBars bars;
    int OnCreate(LPCREATESTRUCT cs) override
    {
        const int r = CWnd::OnCreate(cs);
        bars.Attach(this);
        return r;
    }
};

QScrollBar* BarOf(CWnd& w, Qt::Orientation o)
{
    for (QScrollBar* b : w.GetWidget()->findChildren<QScrollBar*>())
        if (b->orientation() == o)
            return b;
    return nullptr;
}

// What scrollbarlook::ReadAlong should find: the arrow buttons square at both ends, the thumb
// from nStart (along the track) nThumb long, each button with a two-pixel raised edge.
std::string Expected(int nLength, int nThick, int nStart, int nThumb)
{
    std::string s(size_t(nLength), 'c');
    auto button = [&s](int from, int to) {
        for (int i = from; i < to; ++i)
            s[size_t(i)] = i < from + 2 || i >= to - 2 ? '.' : 'T';
    };
    button(0, nThick);
    button(nLength - nThick, nLength);
    button(nThick + nStart, nThick + nStart + nThumb);
    return s;
}
}  // namespace

TEST(ScrollBars, PositionStaysInsideRangeLessPage)
{
    CWndScrollBars bars;  // no window: the numbers still hold
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = 379;
    si.nPage = 164;
    bars.SetScrollInfo(SB_VERT, &si);
    struct Case {
        int set, want;
    } cases[] = {{0, 0}, {100, 100}, {216, 216}, {217, 216}, {379, 216}, {-5, 0}};
    for (const auto& c : cases) {
        bars.SetScrollPos(SB_VERT, c.set);
        EXPECT_EQ(bars.GetScrollPos(SB_VERT), c.want) << c.set;
    }
    EXPECT_TRUE(bars.IsVisible(SB_VERT));
    bars.SetScrollRange(SB_VERT, 0, 0);
    EXPECT_FALSE(bars.IsVisible(SB_VERT));
    EXPECT_EQ(bars.GetScrollPos(SB_VERT), 0);
    EXPECT_FALSE(bars.IsVisible(SB_HORZ));
    SCROLLINFO bad;
    EXPECT_FALSE(bars.GetScrollInfo(7, &bad));
}

TEST(ScrollBars, ShownBarsShrinkTheClientAreaAndSendActions)
{
    CBarWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "bars", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = 499;
    si.nPage = 100;
    w.bars.SetScrollInfo(SB_VERT, &si);
    CRect rc;
    w.GetClientRect(&rc);
    w.bars.AdjustClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 200 - CWndScrollBars::BarSize(), 100));

    QScrollBar* v = BarOf(w, Qt::Vertical);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisibleTo(w.GetWidget()));
    w.m_log.clear();
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(w.Count(WM_VSCROLL), 1);
    EXPECT_EQ(LOWORD(w.Last(WM_VSCROLL)->wParam), SB_LINEDOWN);
    // The window decides: the bar's own position has not moved.
    EXPECT_EQ(w.bars.GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(v->value(), 0);
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(LOWORD(w.Last(WM_VSCROLL)->wParam), SB_PAGEUP);
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(LOWORD(w.Last(WM_VSCROLL)->wParam), SB_BOTTOM);
    EXPECT_EQ(w.Count(WM_HSCROLL), 0);
}

// The thumb is drawn where the position puts it, as long as the page is of the whole, raised
// over a trough that is lighter than it: at the top of the range at the bar's start, at the end
// at its end, both ways. (Qt's own look drew a near-white thumb over a grey trough, so a long
// thumb at the start read as a short one at the end.)
TEST(ScrollBars, TheThumbIsDrawnWhereThePositionIs)
{
    CBarWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "bars", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
    const int thick = CWndScrollBars::BarSize();
    struct Case {
        int bar;
        int whole, page;  // the scrolled extent and the part in view
    } cases[] = {{SB_VERT, 462, 336}, {SB_HORZ, 1000, 100}};
    for (const auto& c : cases) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = c.whole - 1;
        si.nPage = UINT(c.page);
        si.nPos = 0;
        w.bars.SetScrollInfo(c.bar, &si);
        const bool horz = c.bar == SB_HORZ;
        QScrollBar* bar = BarOf(w, horz ? Qt::Horizontal : Qt::Vertical);
        ASSERT_NE(bar, nullptr);
        const int length = horz ? bar->width() : bar->height();
        ASSERT_EQ(horz ? bar->height() : bar->width(), thick);
        const int track = length - 2 * thick;
        const int thumb = track * c.page / c.whole;
        const int last = c.whole - c.page;
        for (int pos : {0, last / 2, last}) {
            SCOPED_TRACE((horz ? "horizontal at " : "vertical at ") + std::to_string(pos));
            w.bars.SetScrollPos(c.bar, pos);
            EXPECT_EQ(bar->value(), pos);
            const QImage img = bar->grab().toImage();
            const int start = ((track - thumb) * pos + last / 2) / last;  // to the nearest pixel
            EXPECT_EQ(scrollbarlook::ReadAlong(img, horz), Expected(length, thick, start, thumb));
        }
        // The thumb's far edge is the dark one of a raised button.
        const QImage img = bar->grab().toImage();
        const int edge = length - thick - 1;
        EXPECT_EQ(img.pixel(horz ? edge : 8, horz ? 8 : edge) | 0xFF000000u, scrollbarlook::SysRgb(COLOR_3DDKSHADOW));
    }
}

// The wheel over a bar is the window's (it scrolls by its own lines, as over its content), and
// the bar offers no menu of its own.
TEST(ScrollBars, TheWheelAndTheRightButtonOverABarAreNotTheBars)
{
    CBarWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "bars", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    w.bars.SetScrollRange(SB_VERT, 0, 499);
    QScrollBar* v = BarOf(w, Qt::Vertical);
    ASSERT_NE(v, nullptr);
    w.m_log.clear();
    const QPointF at(8, 50);
    QWheelEvent wheel(at, v->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &wheel);
    EXPECT_EQ(w.Count(WM_MOUSEWHEEL), 1);
    if (const RecordedMessage* m = w.Last(WM_MOUSEWHEEL)) {
        EXPECT_EQ(short(HIWORD(m->wParam)), -120);
    }
    EXPECT_EQ(w.Count(WM_VSCROLL), 0);
    EXPECT_EQ(w.bars.GetScrollPos(SB_VERT), 0);

    // Qt's menu for a bar has English texts only.
    bool menu = false;
    QTimer::singleShot(0, [&menu] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menu = true;
            popup->close();
        }
    });
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(8, 50), v->mapToGlobal(QPoint(8, 50)));
    QApplication::sendEvent(v, &context);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu);
}
