#include "QtMessageSink.h"

#include "CWnd.h"
#include "CWndWidget.h"
#include "RaceAnnotations.h"
#include "WindowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessageEvent : QEvent {
    explicit PostedMessageEvent(std::uint64_t k) : QEvent(kPostedMessage), key(k) {}
    std::uint64_t key;  // of the message in the sink's queue
};

bool InFilter(UINT msg, UINT nMin, UINT nMax) { return (nMin == 0 && nMax == 0) || (msg >= nMin && msg <= nMax); }

}  // namespace

CQtMessageSink::CQtMessageSink() = default;

CQtMessageSink::~CQtMessageSink() = default;

bool CQtMessageSink::Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!WindowRegistry::Exists(hWnd))
        return false;
    std::uint64_t key;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        key = m_nNext++;
        m_pending.emplace(key, Pending{hWnd, msg, wParam, lParam});
    }
    auto* event = new PostedMessageEvent(key);
    RACE_RELEASE(event);
    QCoreApplication::postEvent(this, event);
    return true;
}

bool CQtMessageSink::TakePosted(HWND hWnd, UINT nMin, UINT nMax, bool bRemove, HWND* pWnd, UINT* pMsg,
                                WPARAM* pWParam, LPARAM* pLParam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        const Pending& p = it->second;
        if ((hWnd && p.hWnd != hWnd) || !InFilter(p.msg, nMin, nMax))
            continue;
        *pWnd = p.hWnd;
        *pMsg = p.msg;
        *pWParam = p.wParam;
        *pLParam = p.lParam;
        if (bRemove)
            m_pending.erase(it);
        return true;
    }
    return false;
}

LRESULT CQtMessageSink::Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsUiThread())
        return 0;
    CWnd* pWnd = WindowRegistry::Lookup(hWnd);
    return pWnd ? pWnd->SendMessage(msg, wParam, lParam) : 0;
}

bool CQtMessageSink::IsUiThread() { return QThread::currentThread() == thread(); }

void CQtMessageSink::customEvent(QEvent* event)
{
    // The poster's writes (the event itself among them) came before this, through Qt's queue.
    RACE_ACQUIRE(event);
    if (event->type() != kPostedMessage)
        return;
    Pending m;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_pending.find(static_cast<PostedMessageEvent*>(event)->key);
        if (it == m_pending.end())
            return;  // taken out of the queue by PeekMessage
        m = it->second;
        m_pending.erase(it);
    }
    CWnd* pWnd = WindowRegistry::Lookup(m.hWnd);
    if (!pWnd)
        return;
    const CPaintBatch batch(CPaintBatch::LoopPaints);
    // A posted key is seen by the windows' PreTranslateMessage like one typed: pages that turn
    // Enter into a posted Tab rely on their own filter seeing that Tab.
    if (m.msg >= WM_KEYDOWN && m.msg <= WM_SYSKEYUP)
        CWndWidget::PreTranslateAndSend(pWnd, m.msg, m.wParam, m.lParam);
    else
        pWnd->SendMessage(m.msg, m.wParam, m.lParam);
}
