// orvane-screengrab FILE.png [limit-ms [settle-ms]]: saves the X screen (run it with
// QT_QPA_PLATFORM=xcb on the display of the program to look at) once something more than one
// flat colour has been drawn on it and has had a moment to settle (1500 ms unless given: 0 takes a box that closes itself). Exit 0 when a picture with content was saved, 1 when the screen stayed
// empty until the limit (the empty picture is saved all the same), 2 on a usage or save error.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

bool HasContent(const QImage& img)
{
    // The screen of a fresh X server is black. The program's first frame can be its skin alone,
    // one flat colour, with the controls still to come: content is a second colour besides black.
    const QRgb black = qRgb(0, 0, 0) & 0xFFFFFF;
    QRgb first = black;
    for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (c == black || c == first)
                continue;
            if (first != black)
                return true;
            first = c;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvane-screengrab FILE.png [limit-ms [settle-ms]]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int limitMs = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int settleMs = argc > 3 ? std::atoi(argv[3]) : 1500;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 2;
    constexpr int kStepMs = 200;
    bool content = false;
    for (int waited = 0; waited < limitMs && !content; waited += kStepMs) {
        content = HasContent(screen->grabWindow(0).toImage());
        if (!content)
            QThread::msleep(kStepMs);
    }
    if (content && settleMs > 0)
        QThread::msleep(unsigned(settleMs));  // the first paint and the connect attempt settle
    if (!screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1])))
        return 2;
    return content ? 0 : 1;
}
