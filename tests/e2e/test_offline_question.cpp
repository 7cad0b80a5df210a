// The question a connect asks about edits the device does not hold speaks in its own words, in
// the program's language: a device was found, the edits were made unlinked or cut off with the
// link, and what YES, NO and Cancel do there. The exit button's question keeps the exit's words.
#include "E2eRig.h"
#include "SaveQuestion.h"
#include "MouseKit.h"

#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "CSaveData_Dlg.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace e2e;

namespace {

bool Has(const CString& text, const char* part) { return text.find(part) != CString::npos; }

// The line of the text that begins with prefix; empty when none does.
CString LineOf(const CString& text, const char* prefix)
{
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const CString line = text.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0)
            return line;
        start = end + 1;
    }
    return CString();
}

}  // namespace

TEST(OfflineQuestion, SaysADeviceWasFoundAndWhatEachAnswerDoes)
{
    const struct {
        int chinese;
        const char* device;       // the device is named
        const char* unlinked;     // edits made while unlinked ...
        const char* interrupted;  // ... or cut off with the link
        const char* no;           // NO's line: the device's values, the edits lost
        const char* noDoes[2];
        const char* cancel;       // Cancel's line: the edits kept, the link closed
        const char* cancelDoes[2];
        const char* exit;
    } cases[] = {
        {0, "device", "unlinked", "link", "NO:", {"device's values", "lost"}, "Cancel:", {"keep", "disconnect"},
         "Whether to save the current Presets file?"},
        {1, "设备", "未连接", "连接中断", "否:", {"设备的数值", "丢失"}, "取消:", {"保留", "断开连接"},
         "是否保存当前场景文件?"},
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

        std::vector<CString> asked;  // every save question's words; each answered Cancel
        const SaveQuestion words([&](CSaveData_Dlg& dlg) -> UINT {
            if (!dlg.IsWindowVisible())
                return 0;
            asked.push_back(dlg.m_stQuestion.GetWindowText());
            return IDCANCEL;
        });
        rig.reach.onSubnet = 1;  // the device appears: the watchdog connects and asks
        rig.reach.answers = 1;
        ASSERT_TRUE(PumpUntil([&] { return !asked.empty() && !rig.view->IsLinked(); }));
        const CString offline = asked.front();
        EXPECT_TRUE(Has(offline, c.device)) << offline;
        EXPECT_TRUE(Has(offline, c.unlinked)) << offline;
        EXPECT_TRUE(Has(offline, c.interrupted)) << offline;
        const CString no = LineOf(offline, c.no);
        const CString cancel = LineOf(offline, c.cancel);
        for (const char* part : c.noDoes)
            EXPECT_TRUE(Has(no, part)) << "NO's line: " << no;
        for (const char* part : c.cancelDoes)
            EXPECT_TRUE(Has(cancel, part)) << "Cancel's line: " << cancel;
        EXPECT_NE(out.GetPolarity(), before) << "Cancel kept the edit";

        rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXIT, BN_CLICKED), 0);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked.back(), c.exit);
        EXPECT_NE(asked.back(), offline);
    }
}
