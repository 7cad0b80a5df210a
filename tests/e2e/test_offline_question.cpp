// The question a connect asks about edits made while no device was linked speaks in its own
// words, in the program's language: a device was found, and what YES, NO and Cancel do there.
// The exit button's question keeps the exit's words.
#include "E2eRig.h"
#include "MouseKit.h"

#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "CSaveData_Dlg.h"
#include "CWndWidget.h"
#include "Globals.h"
#include "ShellTexts.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace e2e;

namespace {

// Answers every save question with Cancel, keeping what each one asked.
class QuestionWords {
public:
    QuestionWords()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* w = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
            auto* dlg = w ? dynamic_cast<CSaveData_Dlg*>(w->Owner()) : nullptr;
            if (!dlg || !dlg->IsWindowVisible())
                return;
            m_asked.push_back(dlg->m_stQuestion.GetWindowText());
            dlg->m_btnCancel.SendMessage(BM_CLICK);
        });
        m_poll.start(10);
    }
    const std::vector<CString>& Asked() const { return m_asked; }

private:
    QTimer m_poll;
    std::vector<CString> m_asked;
};

}  // namespace

TEST(OfflineQuestion, SaysADeviceWasFoundAndWhatEachAnswerDoes)
{
    const struct {
        int chinese;
        const CString* offline;
        const char* exit;
    } cases[] = {
        {0, &g_strOfflineEditsQuestionEn, "Whether to save the current Presets file?"},
        {1, &g_strOfflineEditsQuestionCn, "是否保存当前场景文件?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chinese ? "Chinese" : "English");
        LinkRig rig(LinkRig::Door::Tcp);
        g_bChinese = c.chinese;
        rig.reach.onSubnet = 0;  // the program starts with no device
        rig.reach.answers = 0;
        rig.Start();
        ASSERT_TRUE(PumpUntil([&] { return rig.view->GetNetSocket()->IsPingTimerRunning(); }));
        CKTV_OutData& out = *rig.scene->GetOutData(0);
        const BYTE before = out.GetPolarity();
        mouse::ClickCentre(rig.view->GetOutputPage().m_strip[0].m_btnPolarity);
        ASSERT_TRUE(PumpUntil([&] { return out.GetPolarity() != before; })) << "the edit is taken offline";

        const QuestionWords words;
        rig.reach.onSubnet = 1;  // the device appears: the watchdog connects and asks
        rig.reach.answers = 1;
        ASSERT_TRUE(PumpUntil([&] { return !words.Asked().empty() && !rig.view->IsLinked(); }));
        EXPECT_EQ(words.Asked().front(), *c.offline);

        rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXIT, BN_CLICKED), 0);
        ASSERT_EQ(words.Asked().size(), 2u);
        EXPECT_EQ(words.Asked().back(), c.exit);
    }
}
