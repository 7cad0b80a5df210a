// A firmware update run through the main view over the fake HID backend and over TCP: the view
// reopens the processor in firmware mode, its worker writes every step to the emulated loader,
// and the end step's notice closes the link with the success text. A file that is not an update
// file is refused before anything is queued.
#include "E2eRig.h"

#include "../link/test_fw_kit.h"

#include "AppMessages.h"
#include "Clock.h"
#include "EmuLoader.h"
#include "FirmwareState.h"
#include "FirmwareTexts.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkKitWait.h"
#include "LinkState.h"
#include "LinkTexts.h"
#include "ModelUi.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;
using namespace fwkit;

namespace {

class E2eFirmwareRig : public ::testing::Test {
protected:
    explicit E2eFirmwareRig(LinkRig::Door door) : rig(door) {}
    void SetUp() override
    {
        g_bChinese = 0;
        g_bUpdateDone = 0;
        g_bAbortingUpdate = 0;
        loader.SetApplyRestartMs(-1);
        rig.emu.SetFirmwareSide(&loader);
        rig.Start();
        ASSERT_TRUE(rig.WaitConnected());
        // The update dialog closes the ordinary link before it starts.
        rig.view->CloseLink();
        rig.messages.Clear();
    }
    void TearDown() override
    {
        rig.view->CloseLink();
        if (rig.view->GetFirmwareUpdate())
            rig.view->GetFirmwareUpdate()->EndUpdate();
        rig.emu.SetFirmwareSide(nullptr);
        g_bUpdateDone = 0;
        g_strFirmwarePath.clear();
    }

    // First, so that it outlives every thread of the rig that may be pausing on it.
    CRealPausesClock realPauses;
    CModelUiRecorder ui;
    CEmuLoader loader;
    LinkRig rig;
};

class E2eFirmwareTest : public E2eFirmwareRig {
protected:
    E2eFirmwareTest() : E2eFirmwareRig(LinkRig::Door::Usb) {}
};

class E2eNetFirmwareTest : public E2eFirmwareRig {
protected:
    E2eNetFirmwareTest() : E2eFirmwareRig(LinkRig::Door::Tcp) {}
    // Real pauses; only each look at the clock moves it on, so the four seconds of the loader
    // entry's sending pass in a few thousand sends instead of four seconds of both threads'
    // time. The emulated device keeps real time.
    void SetUp() override
    {
        Clock::Set(&realPauses);
        rig.emu.SetClock(&SystemClock());
        E2eFirmwareRig::SetUp();
    }
    void TearDown() override
    {
        E2eFirmwareRig::TearDown();
        Clock::Set(nullptr);
    }

    // As the update dialog starts it: the view asks for the connection, the update waits for
    // its device, and runs once the connection is open.
    bool StartNetUpdate()
    {
        rig.view->CloseLink();
        g_nLinkType = 2;
        g_bUpdateWaiting = 1;
        EXPECT_FALSE(rig.view->OpenNetForUpdate()) << "the window does not wait for the connect";
        return PumpUntil([] { return g_bUpdating == 1; });
    }
};

}  // namespace

TEST_F(E2eFirmwareTest, GoodFileIsWrittenAndEndsInSuccess)
{
    const int body = 100;
    const Bytes file = ControllerFile(body);
    g_strFirmwarePath = WriteFile("e2e-good.bin", file);
    ASSERT_TRUE(rig.view->LoadUpdateFile());
    // The form's hidden bar counts the blocks of a controller file: its length / 48.
    EXPECT_EQ(rig.view->GetViewProgress().GetRangeUpper(), int(file.size()) / 48);
    ASSERT_TRUE(rig.view->OpenUsbForUpdate(rig.hid->GetPath()));
    EXPECT_EQ(g_bUpdating, 1);

    // WM_UPDATE_STEP_DONE (57) reaches the view, which closes the link and says so.
    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    const std::vector<ShownMessage> done = {{g_strHexDoneEn, 2000}};
    EXPECT_EQ(rig.messages.Shown(), done);
    EXPECT_EQ(g_bUpdateDone, 1);
    EXPECT_EQ(loader.GetUpdateCount(), 1);
    const Bytes image = McuImage(body);
    EXPECT_EQ(loader.GetMcuStartRecord(), Bytes(image.begin(), image.begin() + 4));
    // The last block is filled with 0xFF to 48 bytes.
    Bytes expectedBody(image.begin() + 4, image.end());
    expectedBody.resize(size_t((body + 47) / 48 * 48), 0xFF);
    EXPECT_EQ(loader.GetMcuBody(), expectedBody);
    EXPECT_EQ(loader.GetStepCount(0x36), 1);
    EXPECT_EQ(loader.GetStepCount(0x39), 1);
    EXPECT_FALSE(rig.view->IsLinked());
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_EQ(g_nLinkType, 0);
    EXPECT_EQ(g_bUsbOpen, 0);
    EXPECT_FALSE(rig.view->GetCommWorker().HasThread());
    EXPECT_TRUE(ui.m_messages.empty());
}

TEST_F(E2eFirmwareTest, FileWithoutTagIsRefusedAndNothingIsQueued)
{
    g_strFirmwarePath = WriteFile("e2e-bad.bin", Concat({Tag("WMCX"), McuImage(100)}));
    EXPECT_FALSE(rig.view->LoadUpdateFile());
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0].first, g_strUpdateFileErrorEn);
    EXPECT_EQ(ui.m_messages[0].first, CString("Update file error!"));
    EXPECT_EQ(ui.m_messages[0].second, -3);
    // Closing the link does not empty the queue: a state poll queued just before may still be
    // there. Nothing of the update may be.
    for (int code : rig.TakeQueuedCommandCodes())
        EXPECT_EQ(code, 0) << "a firmware step was queued";
    EXPECT_EQ(rig.view->GetFirmwareUpdate()->GetMcuBytesLeft(), 0);
    EXPECT_EQ(rig.view->GetFirmwareUpdate()->GetDspBytesLeft(), 0);
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_EQ(loader.GetMode(), CEmuLoader::EMode::Running);
    EXPECT_FALSE(rig.view->IsLinked());
}

// Over the network the processor restarts on the end step and cannot answer it: a loader that
// stays silent there still ends in the view's success. A connection that goes, for good, before
// the end step has gone out is the update's failure.
TEST_F(E2eNetFirmwareTest, SilentEndStepIsASuccessAConnectionGoneBeforeItAFailure)
{
    constexpr int kBody = 100;
    constexpr int kLastBlock = (kBody + 47) / 48;
    const struct {
        const char* name;
        BYTE step;
        int nth;
        CEmuLoader::EFault fault;
        bool deviceStaysAway;
        std::vector<ShownMessage> shown;
    } cases[] = {
        {"gone before the end step", 0x38, kLastBlock, CEmuLoader::EFault::DropLink, true,
         {{"Connection failure!", 2000}, {g_strUpdateFailedEn, 2001}}},
        {"silent after the end step", 0x39, 1, CEmuLoader::EFault::Silent, false, {{g_strHexDoneEn, 2000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEmuLoader caseLoader;
        caseLoader.SetApplyRestartMs(-1);
        caseLoader.AddFault(c.step, c.nth, c.fault);
        rig.emu.SetFirmwareSide(&caseLoader);
        rig.messages.Clear();
        g_bUpdateDone = 0;
        g_strFirmwarePath = WriteFile("e2e-net.bin", ControllerFile(kBody));
        ASSERT_TRUE(rig.view->LoadUpdateFile());
        ASSERT_TRUE(StartNetUpdate());
        if (c.deviceStaysAway)
            rig.reach.answers = 0;

        const int endSteps = c.deviceStaysAway ? 0 : 1;
        ASSERT_TRUE(PumpUntil([&] {
            return rig.messages.Shown().size() >= c.shown.size() && caseLoader.GetStepCount(0x39) == endSteps;
        }));
        EXPECT_EQ(rig.messages.Shown(), c.shown);
        EXPECT_EQ(g_bUpdateDone, c.deviceStaysAway ? 0 : 1);
        EXPECT_FALSE(rig.view->IsLinked());
        EXPECT_EQ(g_bUpdating, 0);
        EXPECT_EQ(g_nLinkType, 0);
        EXPECT_FALSE(rig.view->GetCommWorker().HasThread());
        rig.emu.SetFirmwareSide(&loader);
        rig.reach.answers = 1;
    }
}

// The device goes mid-transfer and the next one answers at once: it is linked while the failure
// boxes show (each runs its own loop, as the real ones do). The link's failure is told first and
// never after the new device is linked; the update's failure comes with it.
TEST_F(E2eNetFirmwareTest, AFailedUpdateTellsNoLinkFailureOnceANewDeviceIsLinked)
{
    std::vector<std::pair<CString, bool>> shown;  // text, linked when it showed
    rig.messages.RunBoxes([&](const ShownMessage& m) { shown.push_back({m.text, rig.view->IsLinked()}); });
    CEmuLoader caseLoader;
    caseLoader.SetApplyRestartMs(-1);
    caseLoader.AddFault(0x38, 2, CEmuLoader::EFault::DropLink);
    rig.emu.SetFirmwareSide(&caseLoader);
    g_strFirmwarePath = WriteFile("e2e-net-gone.bin", ControllerFile(300));
    ASSERT_TRUE(rig.view->LoadUpdateFile());
    ASSERT_TRUE(StartNetUpdate());
    ASSERT_TRUE(PumpUntil([&] { return shown.size() >= 2 && !g_bUpdating; })) << LinkStateText(rig);
    rig.emu.SetFirmwareSide(&loader);
    ASSERT_TRUE(rig.WaitConnected()) << "the next device is linked by itself; " << LinkStateText(rig);
    PumpFor(2500);  // a box the close owed would be up by now
    for (const auto& [text, linked] : shown) {
        if (text == "Connection failure!") {
            EXPECT_FALSE(linked) << "the link's failure told over a new link";
        }
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, CString("Connection failure!"));
    EXPECT_EQ(shown[1].first, g_strUpdateFailedEn);
}

// The end step's notice ends the update whatever the view met before it: with the link already
// stopped by the time the notice is handled (the device closes the connection as it restarts
// into its new firmware), the update still ends once, in success: the link closed, the update
// over, "Update successfully" shown once.
TEST_F(E2eNetFirmwareTest, EndNoticeEndsTheUpdateInSuccessEvenWithTheWorkerAlreadyStopped)
{
    g_strFirmwarePath = WriteFile("e2e-net-end.bin", ControllerFile(100));
    ASSERT_TRUE(rig.view->LoadUpdateFile());
    ASSERT_TRUE(StartNetUpdate());
    // The worker runs the update to its end; the notice waits in the queue meanwhile.
    const bool ended = PollUntil([] { return g_bUpdateDone.load() != 0; }, kWaitMs);
    ASSERT_TRUE(ended);
    rig.view->StopComm(TRUE);
    ASSERT_FALSE(rig.view->IsLinked());
    ASSERT_EQ(g_bUpdating, 1);

    ASSERT_TRUE(PumpUntil([&] { return !rig.messages.Shown().empty(); }));
    EXPECT_EQ(rig.messages.Shown(), (std::vector<ShownMessage>{{g_strHexDoneEn, 2000}}));
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_EQ(g_nLinkType, 0);
    EXPECT_EQ(g_bNetOpen, 0);
    EXPECT_EQ(rig.view->GetFirmwareUpdate()->GetCurHexCmd(), 0);
    EXPECT_FALSE(rig.view->GetCommWorker().HasThread());
}

// After an update, however it ended, the program looks for its device by itself until it
// answers, also when the device's ping never failed (it stayed reachable all along) and when the
// user had chosen Disconnect before the update: the device is linked and read again with no
// click.
TEST_F(E2eNetFirmwareTest, AfterAnyUpdateTheDeviceIsLinkedAgainOnceItAnswers)
{
    const struct {
        const char* name;
        bool fail;            // a data block is refused: the update fails
        bool disconnectFirst;  // the user chose Disconnect before the update
    } cases[] = {
        {"failed update", true, false},
        {"a Disconnect, then an update that succeeds", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rig.WaitConnected()) << "linked again after the set-up's close";
        if (c.disconnectFirst) {
            rig.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED), 0);
            ASSERT_TRUE(PumpUntil([] { return g_nLinkType == 0; }));
        }
        CEmuLoader caseLoader;
        caseLoader.SetApplyRestartMs(-1);
        if (c.fail)
            caseLoader.AddFault(0x38, 2, CEmuLoader::EFault::Reject);
        rig.emu.SetFirmwareSide(&caseLoader);
        rig.messages.Clear();
        g_bUpdateDone = 0;
        g_strFirmwarePath = WriteFile("e2e-net-relink.bin", ControllerFile(200));
        ASSERT_TRUE(rig.view->LoadUpdateFile());
        ASSERT_TRUE(StartNetUpdate());
        // The update's outcome is told (a failure after the link's own failure).
        const CString outcome = c.fail ? g_strUpdateFailedEn : g_strHexDoneEn;
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<ShownMessage> shown = rig.messages.Shown();
            return !g_bUpdating && std::any_of(shown.begin(), shown.end(), [&](const ShownMessage& m) { return m.text == outcome; });
        }));
        EXPECT_EQ(rig.reach.answers.load(), 1) << "the device answered a ping throughout";
        rig.emu.SetFirmwareSide(&loader);
        rig.emu.ClearRequestLog();
        ASSERT_TRUE(rig.WaitConnected()) << "not linked again by itself";
        ExpectConnectSequence(rig);
        g_bUpdateWaiting = 0;
    }
}
