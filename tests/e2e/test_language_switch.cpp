// The language switch as the window lives it: nothing of the window is painted while the switch
// re-skins it (each repaint would draw over the background, and wait for it while it decodes);
// the window paints once the switch is done, every picture it loaded being decoded meanwhile.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CKRV330View.h"
#include "DecodeThreads.h"
#include "GdiData.h"
#include "Globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace e2e;

namespace {

// Counts the paints of the widgets inside one window.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The receiver first: an event another thread posted to a plain object (the message
        // sink's) is that object's to read, and the thread sanitizer cannot see it handed over.
        if (o->isWidgetType() && e->type() == QEvent::Paint && static_cast<QWidget*>(o)->window() == m_window) {
            if (count == 0)
                firstAt = m_clock.elapsed();
            ++count;
        }
        return false;
    }
    int count = 0;
    qint64 firstAt = -1;  // ms from the count's start to the first paint
    qint64 Elapsed() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    QWidget* m_window;
};

}  // namespace

TEST(LanguageSwitch, TheWindowIsPaintedOnceTheSwitchIsDoneWithItsPicturesDecodingMeanwhile)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    CKRV330View& view = *rig.view;
    QWidget* window = view.GetWidget()->window();
    window->show();
    PumpFor(50);
    for (int chinese : {1, 0}) {
        SCOPED_TRACE(chinese ? "to Chinese" : "to English");
        PaintCount paints(window);
        view.SendMessage(WM_COMMAND, ID_LANGUAGE, 0);
        ASSERT_EQ(g_bChinese, chinese);
        EXPECT_EQ(paints.count, 0) << "painted while the switch was under way";
        // Its pictures are being decoded, or have been; none waits for the paint to begin.
        const BitmapData* back = BitmapOf(view.ShownBackground().GetSafeHandle());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsDecodingAhead() || back->IsDecoded());
        EXPECT_TRUE(PumpUntil([&] { return paints.count > 0; }));
        EXPECT_TRUE(window->updatesEnabled());
    }
    window->hide();
}

// The switch's paint waits for the decoding threads with the event loop running (the window
// answers, the language left stays on the screen), and paints once they are done; threads that
// stay busy hold it back LANGUAGE_SHOW_WAIT_MS at most. A job that keeps a decoding thread busy
// until the test lets it end stands for pictures slow to decode.
TEST(LanguageSwitch, ThePaintWaitsForTheDecodingThreadsAWhileAtMost)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Usb);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    ASSERT_GT(DecodeThreads::Count(), 0);
    CKRV330View& view = *rig.view;
    QWidget* window = view.GetWidget()->window();
    window->show();
    PumpFor(50);
    // A job that keeps a thread busy until released; the threads are idle again once it ends.
    std::atomic<bool> release{false};
    const auto holdThread = [&release] {
        release = false;
        return DecodeThreads::Queue([&release] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return QImage();
        });
    };
    const auto idle = [] { return PumpUntil([] { return !DecodeThreads::Busy(); }); };
    constexpr int kReleaseMs = 150;  // well inside LANGUAGE_SHOW_WAIT_MS
    static_assert(kReleaseMs < LANGUAGE_SHOW_WAIT_MS);

    const struct {
        const char* what;
        bool releasedInTime;  // or kept busy until the paint
    } cases[] = {{"threads done in time: painted once they are", true},
                 {"threads busy for good: painted after the longest wait", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int chinese = g_bChinese ? 0 : 1;
        const auto job = holdThread();
        ASSERT_NE(job, nullptr);
        PaintCount paints(window);
        view.SendMessage(WM_COMMAND, ID_LANGUAGE, 0);
        ASSERT_EQ(g_bChinese, chinese);
        qint64 releasedAt = -1;
        if (c.releasedInTime) {
            PumpFor(kReleaseMs);
            releasedAt = paints.Elapsed();
            release = true;
        }
        EXPECT_TRUE(PumpUntil([&] { return paints.count > 0; }));
        if (c.releasedInTime) {
            // Before the release only once the longest wait was over (a stalled machine).
            EXPECT_TRUE(paints.firstAt >= releasedAt || paints.firstAt >= LANGUAGE_SHOW_WAIT_MS)
                << "painted " << paints.firstAt << " ms after the switch, the threads still decoding";
        } else {
            EXPECT_GE(paints.firstAt, LANGUAGE_SHOW_WAIT_MS);
        }
        EXPECT_TRUE(window->updatesEnabled());
        release = true;
        ASSERT_TRUE(idle());
    }
    window->hide();
}
