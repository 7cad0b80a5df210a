// The language switch as the window lives it: nothing of the window is painted while the switch
// re-skins it (each repaint would draw over the background, and wait for it while it decodes);
// the window paints once the switch is done, every picture it loaded being decoded meanwhile.
#include "E2eRig.h"

#include "AppMessages.h"
#include "CKRV330View.h"
#include "GdiData.h"
#include "Globals.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Counts the paints of the widgets inside one window.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == m_window)
            ++count;
        return false;
    }
    int count = 0;

private:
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
