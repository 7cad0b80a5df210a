// The number field's hold after a click that ended an entry it refused: the click does what it
// was meant to do, then the field takes the user back, unless the click took them to another
// window or showed something else in the field (CNumEdit.h).
#include "CNumEdit.h"

#include "WinApi.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// The box's own messages: the focus left it over a refused entry; take it back when the click
// (if one took it) is done; and, posted once it is, after what the click posted, settle.
constexpr UINT kHoldMessage = WM_USER + 0x4E4;
constexpr UINT kSettleMessage = WM_USER + 0x4E5;
// While that click is held down, the box looks again this often for its release.
constexpr UINT_PTR kHoldTimer = 0x4E48;
constexpr UINT kHoldPollMs = 15;

// A click is going on: a window holds the mouse (a pressed button, a dragged fader) or a button
// is down. A button loses its click when the focus leaves it before the release.
bool ClickGoingOn()
{
    return CWnd::GetCapture() || (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000) ||
           (GetKeyState(VK_MBUTTON) & 0x8000);
}

}  // namespace

// While a box holds the user after a click, the input that comes after the click waits until
// what the click posted has run and the hold is settled: under load the program may take the
// release, the keys and clicks after it and the click's own posted work (a channel chosen)
// together, and the keys would land where the click put the focus, or the hold would be settled
// before the click had shown another channel in the box. On a quiet machine all that comes in this
// order anyway, so the user meets the same box either way. The input is then handled in its order,
// a key where the focus is by then.
class CNumEdit::HoldWatch : public QObject {
public:
    explicit HoldWatch(CNumEdit& field) : m_field(field) {}

    void Start()
    {
        if (!m_bOn)
            qApp->installEventFilter(this);
        m_bOn = true;
    }
    // Watches no more; what waited is handled now. A key that had chosen the widget the settle
    // took the focus from goes where the focus is now.
    void Stop(QWidget* pFocusWas = nullptr, QWidget* pFocusNow = nullptr)
    {
        if (m_bOn)
            qApp->removeEventFilter(this);
        m_bOn = false;
        m_bWaiting = false;
        std::vector<Waiting> waited;
        waited.swap(m_waiting);
        for (const Waiting& w : waited) {
            QObject* to = w.to.data();
            if (w.key && pFocusWas && pFocusNow && to == pFocusWas)
                to = pFocusNow;
            if (to)
                QCoreApplication::sendEvent(to, w.event.get());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only input to the program's windows: an event another thread posted to a plain object
        // is its receiver's alone, and is not read here.
        if (!watched || !(watched->isWidgetType() || watched->isWindowType()))
            return false;
        const QEvent::Type type = e->type();
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
        if (!key && !mouse && type != QEvent::Wheel)
            return false;
        if (!m_bWaiting) {
            if (!AfterTheClick(e) || !m_field.ClickDone())
                return false;
            m_bWaiting = true;
        }
        m_waiting.push_back({watched, std::unique_ptr<QEvent>(e->clone()), key});
        return true;
    }

private:
    // This input comes after the click that ended the entry: no button of that click is down.
    static bool AfterTheClick(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::Wheel:
            return !ClickGoingOn();
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The button of this press is down already: only another one means the click goes on.
            const auto* me = static_cast<QMouseEvent*>(e);
            return (me->buttons() & ~me->button()) == Qt::NoButton && !CWnd::GetCapture();
        }
        default:
            return false;  // the click's own release and moves
        }
    }

    struct Waiting {
        QPointer<QObject> to;
        std::unique_ptr<QEvent> event;
        bool key;
    };
    CNumEdit& m_field;
    bool m_bOn = false;
    bool m_bWaiting = false;
    std::vector<Waiting> m_waiting;
};

void CNumEdit::HoldWatchEnd::operator()(HoldWatch* p) const { delete p; }

void CNumEdit::HoldAfterClick()
{
    m_bHoldAfterClick = TRUE;
    if (!m_pHoldWatch)
        m_pHoldWatch.reset(new HoldWatch(*this));
    m_pHoldWatch->Start();
    PostMessage(kHoldMessage);
}

void CNumEdit::StopHold()
{
    if (!m_bHoldAfterClick)
        return;
    m_bHoldAfterClick = FALSE;
    if (m_hWnd)
        KillTimer(kHoldTimer);
    // Input that waits for the settle on its way waits on: the settle hands it on.
    if (!m_bSettlePosted)
        m_pHoldWatch->Stop();
}

bool CNumEdit::ClickDone()
{
    if (!m_bSettlePosted && m_hWnd) {
        KillTimer(kHoldTimer);
        m_bSettlePosted = PostMessage(kSettleMessage);
    }
    return m_bSettlePosted;
}

void CNumEdit::Settle()
{
    QWidget* was = QApplication::focusWidget();
    if (m_bHoldAfterClick) {
        m_bHoldAfterClick = FALSE;
        TakeFocusBack();
    }
    // Then what the user did after the click, where it goes now.
    m_bSettlePosted = FALSE;
    m_pHoldWatch->Stop(was, QApplication::focusWidget());
}

void CNumEdit::TakeFocusBack()
{
    QWidget* w = GetWidget();
    QWidget* win = w ? w->window() : nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    CWnd* focus = GetFocus();
    QWidget* focusWidget = focus ? focus->GetWidget() : nullptr;
    // The user is still here: the field's window is the active one, with no other window (a
    // dialog the click opened, a drop-down list) over it and the focus nowhere else.
    const bool here = win && win->isActiveWindow() && (!modal || modal == win) &&
                      !QApplication::activePopupWidget() && IsWindowVisible() && IsWindowEnabled() &&
                      (!focusWidget || focusWidget->window() == win);
    // The click showed something else in the field (another channel, a recall): the entry was
    // not over that, and the focus stays where the click put it.
    if (!here || !EntryStillOver(m_nValue)) {
        EndEntry();  // the hint ends with the focus the field did not get back
        return;
    }
    SetFocus();
    SetSel(0, -1);
}

bool CNumEdit::OnHoldMessage(UINT message, WPARAM wParam)
{
    if (message == kHoldMessage || (message == WM_TIMER && wParam == kHoldTimer)) {
        if (!m_bHoldAfterClick) {
            KillTimer(kHoldTimer);
            return true;
        }
        if (ClickGoingOn()) {
            // The click that ended the entry does what it was meant to do first.
            if (message == kHoldMessage)
                SetTimer(kHoldTimer, kHoldPollMs);
            return true;
        }
        ClickDone();
        return true;
    }
    if (message == kSettleMessage) {
        Settle();
        return true;
    }
    if (message == WM_DESTROY && m_pHoldWatch) {
        // No settle can reach a window that is gone: input that waited for one goes on now.
        m_bHoldAfterClick = FALSE;
        m_bSettlePosted = FALSE;
        m_pHoldWatch->Stop();
    }
    return false;
}
