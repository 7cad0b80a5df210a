// A message box centred on a window near the screen's edge is kept whole on the screen, room
// for its title bar and frame included; the program's notice (the box without a loop of its own)
// the same.
#include "CMessageBox.h"
#include "KeyStroke.h"
#include "ShowTimedMessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class MessageBoxOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHook = SetTimedMessageHook({});
        m_previousHandler = SetMessageBoxHandler({});
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_previousHandler);
        SetTimedMessageHook(m_previousHook);
    }
    TimedMessageHook m_previousHook;
    MessageBoxHandler m_previousHandler;
};

// A text tall enough to run off the screen from a window at its bottom edge.
CString LongText()
{
    CString text = "The link was lost: these did not finish:";
    for (int i = 1; i <= 14; ++i)
        text += "\nTransfer " + std::to_string(i) + " of the list";
    return text;
}

// Where the box lies, as the screen's area minus the room its frame needs (a border below and
// at the sides, a title bar above).
void ExpectWholeOnScreen(const QRect& box, const QRect& area, const QWidget* widget)
{
    const int title = widget->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, widget);
    EXPECT_GE(box.left(), area.left() + 1);
    EXPECT_LE(box.right(), area.right() - 1);
    EXPECT_GE(box.top(), area.top() + title);
    EXPECT_LE(box.bottom(), area.bottom() - 1);
}

}  // namespace

TEST_F(MessageBoxOnScreen, ABoxCentredOnAWindowAtTheEdgeIsKeptWholeOnTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const struct {
        const char* name;
        CRect owner;
    } cases[] = {
        {"lower right", CRect(area.right() - 240, area.bottom() - 90, area.right() + 1, area.bottom() + 1)},
        {"upper left", CRect(area.left(), area.top(), area.left() + 240, area.top() + 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, c.owner, nullptr, 0));

        // Run modally: looked at once it is up, then closed with Esc.
        QRect modalBox;
        const QWidget* modalWidget = nullptr;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            look.stop();
            modalBox = box->geometry();
            modalWidget = box;
            ExpectWholeOnScreen(modalBox, area, box);
            PressKeyInFocusWindow(VK_ESCAPE);
        });
        look.start(10);
        EXPECT_EQ(RunMessageBox(&owner, LongText(), MB_OK, -3), IDOK);
        ASSERT_NE(modalWidget, nullptr);
        EXPECT_GT(modalBox.height(), 200) << "tall enough that centring alone would leave the screen";

        // The notice: shown over the same window, left up.
        CMessageBox notice(LongText(), MB_OK, "Orvane", -3);
        ASSERT_TRUE(notice.ShowNotice(&owner));
        ExpectWholeOnScreen(notice.GetWidget()->geometry(), area, notice.GetWidget());
        EXPECT_EQ(notice.GetWidget()->geometry().size(), modalBox.size());
    }
}

// Away from the edges the box stays centred on its window, the notice as the modal box.
TEST_F(MessageBoxOnScreen, AwayFromTheEdgesTheNoticeIsCentredOnItsWindow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = area.center();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE,
                               CRect(centre.x() - 300, centre.y() - 200, centre.x() + 300, centre.y() + 200), nullptr,
                               0));
    CMessageBox notice("Connection failure!", MB_OK, "Orvane", TIMED_PROMPT);
    ASSERT_TRUE(notice.ShowNotice(&owner));
    const QRect box = notice.GetWidget()->geometry();
    EXPECT_LE(std::abs(box.center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(box.center().y() - centre.y()), 1);
    EXPECT_EQ(notice.GetWidget()->windowModality(), Qt::NonModal);
    // Its own time ends it: it hides itself.
    QElapsedTimer since;
    since.start();
    while (notice.IsWindowVisible() && since.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(notice.IsWindowVisible());
    EXPECT_EQ(notice.m_nResult, IDOK);
}
