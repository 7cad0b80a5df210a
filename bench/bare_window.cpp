// The baseline of bench_startup: a bare Qt Widgets program that shows one frameless window of
// the main window's size (1204 x 699) and nothing else. bench_startup starts it beside the
// program, so the ratio of the two says how much the program's own start-up adds to what any
// Qt window costs on the same machine.
//
// Prints, like the program's child, the monotonic time at main() and the time from there to the
// first frame put on the screen, then ends normally.
#include "StartupClock.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

// The first paint of the window; the frame is on the screen when the event loop next runs.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(double entered) : m_entered(entered) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!m_seen && e->type() == QEvent::Paint && o->isWidgetType()) {
            m_seen = true;
            QTimer::singleShot(0, [this] {
                std::printf("%.3f %.3f\n", m_entered, NowMs() - m_entered);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    double m_entered;
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const double entered = NowMs();
    // --stay: the window stays up until the process is ended (the idle benchmark's baseline).
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QApplication qt(argc, argv);
    FirstFrame watch(entered);
    if (!stay)
        qt.installEventFilter(&watch);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(1204, 699);
    window.show();
    if (!stay)
        QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    return qt.exec();
}
