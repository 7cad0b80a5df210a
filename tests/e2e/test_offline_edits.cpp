// Edits made while no device is linked never reached one; the connect's read would replace them
// without a word. Before it does, the exit's question offers to save them to a PC preset file:
// YES writes the file with the edited values and the device's values come in, NO lets them
// come in, Cancel keeps the program unlinked with the edits. Asked once per connect.
#include "E2eRig.h"
#include "SaveQuestion.h"
#include "MouseKit.h"

#include "CFileDialog.h"
#include "CKTV_OutData.h"
#include "CNet_Socket.h"
#include "CSaveData_Dlg.h"
#include "Globals.h"
#include "PresetFile.h"
#include "SceneImage.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace e2e;

TEST(OfflineEdits, AConnectOffersToSaveThemFirst)
{
    const std::string file = TestEnv::TempDir() + "/offline-edits.ekds";
    const struct {
        const char* name;
        UINT button;
        bool linked;     // the connect went on
        bool fileMade;
    } cases[] = {
        {"NO", IDC_SAVEDATA_NO, true, false},
        {"YES", IDOK, true, true},
        {"Cancel", IDCANCEL, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChinese = 0;
        std::remove(file.c_str());
        LinkRig rig(LinkRig::Door::Tcp);
        rig.reach.onSubnet = 0;  // the program starts with no device
        rig.reach.answers = 0;
        rig.Start();
        // The first connect found no device once the watchdog runs: edits from then on are offline.
        ASSERT_TRUE(PumpUntil([&] { return rig.view->GetNetSocket()->IsPingTimerRunning(); }));
        ASSERT_FALSE(rig.view->IsLinked());

        // An edit on the page while unlinked.
        CKTV_OutData& out = *rig.scene->GetOutData(0);
        const BYTE before = out.GetPolarity();
        mouse::ClickCentre(rig.view->GetOutputPage().m_strip[0].m_btnPolarity);
        ASSERT_TRUE(PumpUntil([&] { return out.GetPolarity() != before; })) << "the edit is taken offline";
        std::vector<BYTE> edited;
        {
            CSingleLock lock(g_csComm);
            rig.scene->PackAll();
            edited.assign(g_Scene, g_Scene + SCENE_IMAGE_SIZE);
        }

        const SaveQuestion answer(c.button);
        const CFileDialog::Hook old = CFileDialog::SetHook([&](CFileDialog& dlg) {
            dlg.SetPathName(file);
            return INT_PTR(IDOK);
        });
        rig.reach.onSubnet = 1;  // the device appears: the watchdog connects
        rig.reach.answers = 1;
        if (c.linked) {
            ASSERT_TRUE(rig.WaitConnected());
        } else {
            ASSERT_TRUE(PumpUntil([&] { return answer.Asked() > 0 && !rig.view->IsLinked(); }));
            // Two whole watchdog steps: a connect or a question they brought would show by then.
            PumpFor(2 * (CNet_Socket::PING_PERIOD_MS + CNet_Socket::STEP_PAUSE_MS));
        }
        CFileDialog::SetHook(old);
        EXPECT_EQ(answer.Asked(), 1);
        EXPECT_EQ(rig.view->IsLinked(), c.linked);
        EXPECT_EQ(out.GetPolarity(), c.linked ? before : 1 - before) << "the device's value, or the edit kept";
        std::vector<BYTE> bytes;
        EXPECT_EQ(ReadPresetFile(file, bytes), c.fileMade);
        if (c.fileMade) {
            ASSERT_EQ(bytes.size(), size_t(17 + SCENE_IMAGE_SIZE));
            EXPECT_TRUE(std::equal(edited.begin(), edited.end(), bytes.begin() + 17)) << "the file holds the edit";
        }
    }
}

// Edits the device received do not count: a connect after a plain outage asks nothing.
TEST(OfflineEdits, EditsSentBeforeAnOutageAreNotAskedAbout)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Tcp);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    mouse::ClickCentre(rig.view->GetOutputPage().m_strip[0].m_btnPolarity);
    ASSERT_TRUE(rig.WaitSettled());
    const SaveQuestion answer(IDC_SAVEDATA_NO);
    rig.reach.onSubnet = 0;
    rig.reach.answers = 0;
    rig.server->CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return !rig.view->IsLinked(); }, 20000));
    rig.reach.onSubnet = 1;
    rig.reach.answers = 1;
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(answer.Asked(), 0);
}
