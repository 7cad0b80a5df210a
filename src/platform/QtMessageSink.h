// The message sink of the window layer: PostMessage from any thread queues an event to the
// user-interface thread, which looks the window up by its handle at delivery, so a message to a
// window destroyed in between is dropped; SendMessage calls the window at once. A posted key
// message goes through the windows' PreTranslateMessage as typed input does. The messages still
// waiting can be looked at and taken out of the queue (PeekMessage).
#pragma once

#include "Messages.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <mutex>

class CQtMessageSink : public QObject, public IMessageSink {
public:
    // Lives on the thread that creates it, which becomes the user-interface thread.
    CQtMessageSink();
    ~CQtMessageSink() override;

    bool Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // User-interface thread only; from another thread nothing is delivered and 0 comes back.
    LRESULT Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool IsUiThread() override;
    // A message taken out is never delivered by the loop.
    bool TakePosted(HWND hWnd, UINT nMin, UINT nMax, bool bRemove, HWND* pWnd, UINT* pMsg, WPARAM* pWParam,
                    LPARAM* pLParam) override;

protected:
    void customEvent(QEvent* event) override;

private:
    struct Pending {
        HWND hWnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The posted messages not yet delivered, by posting order; each Qt event carries its key.
    std::mutex m_mutex;  // guards m_pending and m_nNext (posting threads and the UI thread)
    std::map<std::uint64_t, Pending> m_pending;
    std::uint64_t m_nNext = 0;
};
