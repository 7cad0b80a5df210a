// The link's "Connection failure!" box as the user meets it, the program's own box, no test
// hook: it leaves the main window's input alone while it is up, goes once the device has been
// read again, and never opens over a question (the exit question here): it waits for the answer,
// and is dropped when the device has been read meanwhile.
#include "E2eRig.h"
#include "MouseKit.h"

#include "AppMessages.h"
#include "CKTV_OutData.h"
#include "CMessageBox.h"
#include "CSaveData_Dlg.h"
#include "CWndWidget.h"
#include "Globals.h"
#include "ShowTimedMessage.h"
#include "Texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Every top-level message box the program shows now.
int VisibleBoxes()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* widget = dynamic_cast<CWndWidget*>(w);
        if (widget && w->isVisible() && dynamic_cast<CMessageBox*>(widget->Owner()))
            ++n;
    }
    return n;
}

class LinkNotice : public ::testing::Test {
protected:
    LinkNotice() : rig(LinkRig::Door::Tcp)
    {
        g_bChinese = 0;
        rig.Start();
    }
    CBitButton& Polarity() { return rig.view->GetOutputPage().m_strip[0].m_btnPolarity; }
    BYTE PolarityHeld() { return rig.scene->GetOutData(0)->GetPolarity(); }

    LinkRig rig;
};

}  // namespace

// While the box is up no window is modal: a click on a strip does what it does without it (the
// polarity turns, and turns back with a second click). Its own time aside, the box goes when
// the device has been read again; a click on the strip afterwards works as well.
TEST_F(LinkNotice, TheFailureBoxLeavesTheWindowToTheUserAndGoesWhenTheDeviceIsReadAgain)
{
    ASSERT_TRUE(rig.WaitConnected());
    SetTimedMessageHook({});
    LeaveTheNetwork(rig);
    ASSERT_TRUE(PumpUntil([&] { return rig.view->GetLinkNotice().Shown() != nullptr; }, 20000)) << LinkStateText(rig);
    CMessageBox* notice = rig.view->GetLinkNotice().Shown();
    // Up until the read, whatever its own time: the read is what this test is about.
    notice->KillTimer(MESSAGEBOX_CLOSE_TIMER);
    EXPECT_EQ(CString(notice->m_pszText), g_strWifiFailEn);
    EXPECT_EQ(notice->GetWidget()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "nothing holds the main window's input";

    const BYTE polarity = PolarityHeld();
    mouse::ClickCentre(Polarity());
    ASSERT_TRUE(PumpUntil([&] { return PolarityHeld() != polarity; }, 5000)) << "a click on a strip under the box";
    EXPECT_NE(rig.view->GetLinkNotice().Shown(), nullptr);
    mouse::ClickCentre(Polarity());
    ASSERT_TRUE(PumpUntil([&] { return PolarityHeld() == polarity; }, 5000));

    ComeBack(rig);
    ASSERT_TRUE(rig.WaitConnected()) << LinkStateText(rig);
    EXPECT_EQ(rig.view->GetLinkNotice().Shown(), nullptr) << "the device read again, the box is gone";
    EXPECT_EQ(VisibleBoxes(), 0);

    mouse::ClickCentre(Polarity());
    EXPECT_TRUE(PumpUntil([&] { return PolarityHeld() != polarity; }, 5000)) << "and a click after it";
}

// A failure told while the exit question is up does not open over it: the question keeps the
// input and its answer (Cancel: stay). The box opens once the question is answered; had the
// device been read meanwhile, there is nothing to tell and it never opens.
TEST_F(LinkNotice, AFailureToldDuringTheExitQuestionWaitsForTheAnswer)
{
    ASSERT_TRUE(rig.WaitConnected());
    SetTimedMessageHook({});
    for (const bool readMeanwhile : {false, true}) {
        SCOPED_TRACE(readMeanwhile ? "the device read before the answer" : "still unread");
        bool boxDuring = false;
        bool questionModal = false;
        // Any box on the screen while the question is up, looked for every 20 ms.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { boxDuring = boxDuring || VisibleBoxes() > 0; });
        ModalAnswer<CSaveData_Dlg> answer([&](CSaveData_Dlg& question) {
            watch.start(20);
            rig.view->ShowConnectFailure(2);
            PumpFor(300);  // the box's wait goes on meanwhile
            boxDuring = boxDuring || rig.view->GetLinkNotice().Shown() != nullptr || VisibleBoxes() > 0;
            questionModal = QApplication::activeModalWidget() == question.GetWidget();
            if (readMeanwhile)
                rig.view->SendMessage(WM_SCENE_RECEIVED, 0, 0);
            watch.stop();
            question.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXIT, BN_CLICKED), 0);
        ASSERT_TRUE(answer.Seen());
        EXPECT_FALSE(boxDuring) << "no box over the question";
        EXPECT_TRUE(questionModal) << "the question kept the input";
        ASSERT_FALSE(rig.view->IsExitDone()) << "the question's Cancel was its answer";
        if (readMeanwhile) {
            PumpFor(600);
            EXPECT_EQ(rig.view->GetLinkNotice().Shown(), nullptr);
            EXPECT_EQ(VisibleBoxes(), 0);
        } else {
            ASSERT_TRUE(PumpUntil([&] { return rig.view->GetLinkNotice().Shown() != nullptr; }, 5000));
            EXPECT_EQ(CString(rig.view->GetLinkNotice().Shown()->m_pszText), g_strWifiFailEn);
            // Its own time ends it.
            EXPECT_TRUE(PumpUntil([&] { return rig.view->GetLinkNotice().Shown() == nullptr; }));
        }
    }
}
