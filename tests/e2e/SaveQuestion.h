// Watches for the save question (the offline-edits question, or the exit's) while the view runs
// it in its own modal loop, and answers it from a timer of that loop.
#pragma once

#include "CSaveData_Dlg.h"
#include "CWndWidget.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>

namespace e2e {

class SaveQuestion {
public:
    // step: called at every tick while a question is up, with its dialog; returns the button to
    // press (IDOK, IDC_SAVEDATA_NO, IDCANCEL), or 0 to wait for the next tick.
    explicit SaveQuestion(std::function<UINT(CSaveData_Dlg&)> step) : m_step(std::move(step))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
            auto* dlg = w ? dynamic_cast<CSaveData_Dlg*>(w->Owner()) : nullptr;
            // Each question is a window of its own, also one that follows another at once.
            const HWND hUp = dlg ? dlg->GetSafeHwnd() : nullptr;
            if (!hUp || hUp == m_hAnswered)
                return;
            if (hUp != m_hUp) {
                m_hUp = hUp;
                ++m_nAsked;
            }
            if (const UINT button = m_step(*dlg)) {
                m_hAnswered = hUp;
                if (CWnd* b = dlg->GetDlgItem(int(button)))
                    b->SendMessage(BM_CLICK);
            }
        });
        m_poll.start(10);
    }
    // Every question answered with button at once.
    explicit SaveQuestion(UINT button) : SaveQuestion([button](CSaveData_Dlg&) { return button; }) {}
    // Questions seen so far (each once, however long it was up).
    int Asked() const { return m_nAsked; }

private:
    std::function<UINT(CSaveData_Dlg&)> m_step;
    QTimer m_poll;
    HWND m_hUp = nullptr;        // the question seen last
    HWND m_hAnswered = nullptr;  // the question answered last (a click is taken once)
    int m_nAsked = 0;
};

}  // namespace e2e
