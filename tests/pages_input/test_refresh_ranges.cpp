// Every page of the input layer, refreshed from a model that holds values outside its fields'
// ranges (as a device or a file may): no message box, and each field, up-down and fader shows
// the end of its range. The model keeps what it holds.
#include "../controls/ControlTestKit.h"
#include "../pages/PageHostRecorder.h"

#include "CAdv_Seting.h"
#include "CCurSYSDlg.h"
#include "CFilter.h"
#include "CInPutDlg.h"
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "CLevel_Delay_Dlg.h"
#include "CMixInPutCom.h"
#include "CMusic_InData.h"
#include "CRouteMixCom.h"
#include "Globals.h"
#include "MessageBox.h"
#include "ModelUi.h"
#include "RecordFields.h"
#include "SceneImage.h"
#include "SpeakerGroups.h"
#include "SpeakerTable.h"
#include "SpeakerTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One value a page shows: a label for the failure message, what the control reports, and what the
// test expects.
struct Shown {
    std::string what;
    int got;
    int want;
};

// A band record: reference frequency, gain code (gain index + 400), bandwidth index.
void PutBand(BYTE* block, int band, int hz, int gainCode, int q)
{
    // Each band's record starts band * RECORD_SIZE bytes into the block, so band 1 starts
    // RECORD_SIZE bytes in; its three words sit at offsets 0, 2 and 4.
    BYTE* r = block + band * RECORD_SIZE;
    PutRecordWord(r, hz);
    PutRecordWord(r + 2, gainCode);
    PutRecordWord(r + 4, q);
}

class RefreshRangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InitAllData runs again in TearDown, so every test starts from and leaves behind freshly
        // initialised globals.
        EnsureSharedGdiObjects();
        InitAllData();
        g_bChinese = 0;
        g_bOnline = 0;
        g_bySysGroup8[2] = 3;
        // Every message box goes to this handler: its text is kept in boxes and IDOK is returned,
        // so a box is counted instead of waiting for a user; the previous handler is restored in
        // TearDown.
        m_oldBox = SetMessageBoxHandler([this](const CString& text, UINT, int) {
            boxes.push_back(text);
            return IDOK;
        });
        scene = std::make_unique<CKTV_Data>();
        // Pages reach the host through this global; TearDown clears it before anything else, so no
        // later code sees a host that is being destroyed.
        g_pPageHost = &host;
        ASSERT_TRUE(stage.Make(0, 0, 1300, 700));
    }
    void TearDown() override
    {
        g_pPageHost = nullptr;
        SetMessageBoxHandler(m_oldBox);
        InitAllData();
    }

    // Music input 1, bands 1 and 2: +15 dB at 0 Hz with Q index 300; -15 dB at 30000 Hz.
    // Its volume and noise gate far above their ranges.
    void LoadMusicInput()
    {
        // The bands are written into a copy of music block 0 taken from the scene image, so
        // g_Scene itself is left as it was.
        std::vector<BYTE> block(g_Scene + BlockOffset(BLOCK_MUSIC, 0),
                                g_Scene + BlockOffset(BLOCK_MUSIC, 0) + MUSIC_BLOCK_SIZE);
        // Gain code 750 is gain index 350 (750 - 400), beyond the field's top of 320; frequency 0
        // is below its bottom of 20.
        PutBand(block.data(), 0, 0, 750, 300);
        // Gain code 450 is index 50, below the field's bottom of 80; 30000 Hz is above its top of
        // 20000.
        PutBand(block.data(), 1, 30000, 450, 52);
        CMusic_InData* in = scene->GetMusicData(0);
        // Volume and noise gate are set on the model after the bands are loaded, not written into
        // the block.
        in->LoadFromDevice(block.data());
        in->SetVolume(5000);
        in->SetNoiseGate(255);
    }
    // Output 1: mix level 255 in every row, gain and delay far too high, the limiter's codes too.
    void LoadOutput()
    {
        CKTV_OutData* out = scene->GetOutData(0);
        // Rows are numbered from 1 up to and including MIX_COLUMN_ROWS.
        for (int r = 1; r <= MIX_COLUMN_ROWS; ++r)
            SetMixRowLevel(*out, r, 255);
        out->SetGain(0x7FFF);
        out->SetDelay(5000);
        const BYTE limit[8] = {0xF4, 0x01, 0xFF, 0x00, 0x00, 0x30, 0, 0};  // threshold 500, attack 255
        out->SetLimitRecord(limit);
    }

    std::unique_ptr<CKTV_Data> scene;
    PageHostRecorder host;
    CStage stage;
    CModelUiRecorder ui;
    std::vector<CString> boxes;

private:
    MessageBoxHandler m_oldBox;
};

}  // namespace

TEST_F(RefreshRangesTest, EveryPageShowsValuesOutsideItsRangesAtTheEndsWithoutABox)
{
    struct PageCase {
        const char* page;
        std::function<std::vector<Shown>()> open;  // loads, makes the page, refreshes it
    };
    // The pages are held outside the lambdas so they outlive their case and can be destroyed after
    // every check.
    std::unique_ptr<CInPutDlg> input;
    CMixInPutCom mixer;
    std::unique_ptr<CCurSYSDlg> sys;
    std::unique_ptr<CAdv_Seting> adv;
    CLevel_Delay_Dlg level;
    // The cases run in order on one scene, so loading again in a later case rewrites the same
    // input and output.
    const PageCase cases[] = {
        {"input page",
         [&] {
             LoadMusicInput();
             input = std::make_unique<CInPutDlg>();
             input->m_pView = &host;
             input->AttachScene(scene.get());
             EXPECT_TRUE(input->Create(IDD_INPUT_PAGE));
             input->UpdateChannelView();
             // Each expected value is the field's end: 0 Hz shows 20, index 350 shows 320, Q 300
             // shows 295, 30000 Hz shows 20000, index 50 shows 80.
             return std::vector<Shown>{
                 {"band 1 frequency", input->GetFreqSpin(0).GetPosition(), 20},
                 {"band 1 Q", input->GetQSpin(0).GetPosition(), 295},
                 {"band 1 gain", input->GetGainSpin(0).GetPosition(), 320},
                 {"band 1 fader", input->GetFader(0).GetValue(), 320},
                 {"band 2 frequency", input->GetFreqSpin(1).GetPosition(), 20000},
                 {"band 2 gain", input->GetGainSpin(1).GetPosition(), 80},
                 {"band 2 fader", input->GetFader(1).GetValue(), 80},
             };
         }},
        {"mixer",
         [&] {
             LoadOutput();
             mixer.m_pView = &host;
             mixer.m_pScene = scene.get();
             EXPECT_TRUE(mixer.Create(IDD_MIXER_PAGE, nullptr));
             // Column 0 is output 1, whose rows LoadOutput filled with level 255.
             CRouteMixCom& column = mixer.m_Columns[0];
             return std::vector<Shown>{
                 {"row 1 level", column.m_spinLevel[0].GetPosition(), 100},
                 {"row 12 level", column.m_spinLevel[MIX_COLUMN_ROWS - 1].GetPosition(), 100},
                 {"row 1 fader", column.m_sliderLevel[0].GetPos(), 100},
             };
         }},
        {"system dialog",
         [&] {
             LoadMusicInput();
             LoadOutput();
             sys = std::make_unique<CCurSYSDlg>();
             sys->m_pScene = scene.get();
             EXPECT_TRUE(sys->Create(IDD_SYSTEM, nullptr));
             return std::vector<Shown>{
                 {"limiter level", sys->m_spin[SYS_LIMIT_LEVEL][0].GetPosition(), LIMIT_LEVEL_MAX},
                 {"limiter attack", sys->m_spin[SYS_LIMIT_ATTACK][0].GetPosition(), LIMIT_ATTACK_MAX},
                 {"limiter release", sys->m_spin[SYS_LIMIT_RELEASE][0].GetPosition(), RELEASE_MS_MAX},
                 {"noise gate", sys->m_spinNoise.GetPosition(), 100},
             };
         }},
        {"advanced setting dialog",
         [&] {
             LoadOutput();
             // Bytes 5 and 6 at 255 should read 120 and byte 7 at 0 should read 2; the two system
             // bytes at 255 should read 100.
             g_bySysGroup8[5] = g_bySysGroup8[6] = 255;
             g_bySysGroup8[7] = 0;
             g_bySysParams[0] = g_bySysParams[1] = 255;
             adv = std::make_unique<CAdv_Seting>(&stage);
             adv->m_pScene = scene.get();
             adv->m_pView = &host;
             EXPECT_TRUE(adv->Create(IDD_ADV_SETING, &stage));
             adv->RefreshFromDevice();
             return std::vector<Shown>{
                 {"input level", adv->m_spinG8_5.GetPosition(), 120},
                 {"noise", adv->m_spinG8_6.GetPosition(), 120},
                 {"time", adv->m_spinG8_7.GetPosition(), 2},
                 {"delay", adv->m_spinSys0.GetPosition(), 100},
                 {"level", adv->m_spinSys1.GetPosition(), 100},
                 {"threshold", adv->m_spinThreshold.GetPosition(), 420},
                 {"attack", adv->m_spinAttack.GetPosition(), 206},
             };
         }},
        {"level and delay page",
         [&] {
             LoadMusicInput();
             LoadOutput();
             // The largest master word, which should read 66 in both the spin and the fader.
             g_wMasterLevel = 0xFFFF;
             BuildSpeakerGroups();
             level.m_pScene = scene.get();
             level.m_pView = &host;
             EXPECT_TRUE(level.CreatePage(&stage));
             level.RefreshFromModel();
             // nField can be negative; the delay check then reads -1 instead of indexing
             // m_spinPos, and the entry before it reports the missing position.
             const int field = level.GetPosition(0).nField;  // output 1's speaker position
             return std::vector<Shown>{
                 {"master", level.m_spinMaster.GetPosition(), 66},
                 {"master fader", level.m_sliderMaster.GetValue(), 66},
                 {"input 1", level.m_spinInput[0].GetPosition(), 600},
                 {"input 1 fader", level.m_sliderInput[0].GetValue(), 600},
                 {"output 1 gain", level.m_spinGain[0].GetPosition(), 600},
                 {"output 1 fader", level.m_sliderGain[0].GetValue(), 600},
                 {"output 1 has a speaker position", field >= 0, 1},
                 {"output 1 delay", field >= 0 ? level.m_spinPos[field].GetPosition() : -1, 960},
             };
         }},
    };
    // Messages and boxes are cleared before each page opens, so whatever is found afterwards
    // belongs to that page.
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.page);
        ui.m_messages.clear();
        boxes.clear();
        for (const Shown& s : c.open())
            EXPECT_EQ(s.got, s.want) << s.what;
        // Pumping lets any message posted during the refresh be delivered before the test asserts
        // that none arrived.
        Pump();
        // On failure, the text of the first message is printed.
        EXPECT_TRUE(ui.m_messages.empty()) << (ui.m_messages.empty() ? "" : ui.m_messages[0].first.c_str());
        EXPECT_TRUE(boxes.empty());
    }
    // The model keeps what it holds.
    EXPECT_EQ(scene->GetMusicData(0)->GetFilter(0)->GetGainIndex(), 350);
    EXPECT_EQ(scene->GetOutData(0)->GetGain(), 0x7FFF);
    // A page whose case never made its window has a null pointer or no HWND and is skipped.
    for (CWnd* w : {static_cast<CWnd*>(input.get()), static_cast<CWnd*>(&mixer), static_cast<CWnd*>(sys.get()),
                    static_cast<CWnd*>(adv.get()), static_cast<CWnd*>(&level)})
        if (w && w->GetSafeHwnd())
            w->DestroyWindow();
}

// A band beyond its field (a device's +20 dB, a 0 Hz band) is read in the field as the device
// plays it and as the report prints it; the spin and the fader stand at the field's end.
TEST_F(RefreshRangesTest, InputBandBeyondItsFieldReadsAsTheDevicePlaysIt)
{
    struct BandCase {
        int hz, gainCode;
        const char* freq;
        const char* gain;
    };
    // Case n is written into band n, so the table's order is the band order.
    const BandCase cases[] = {
        {0, 800, "0", "20.0"},        // +20 dB at 0 Hz: both beyond
        {1000, 400, "1000", "-20.0"}, // -20 dB
        {19, 479, "19", "-12.1"},     // just beyond both
        {20, 480, "20", "-12.0"},     // the field's ends
        {20000, 720, "20000", "12.0"},
    };
    std::vector<BYTE> block(g_Scene + BlockOffset(BLOCK_MUSIC, 0), g_Scene + BlockOffset(BLOCK_MUSIC, 0) + MUSIC_BLOCK_SIZE);
    for (int n = 0; n < int(std::size(cases)); ++n)
        PutBand(block.data(), n, cases[n].hz, cases[n].gainCode, 52);
    CMusic_InData* in = scene->GetMusicData(0);
    in->LoadFromDevice(block.data());
    CInPutDlg input;
    input.m_pView = &host;
    input.AttachScene(scene.get());
    ASSERT_TRUE(input.Create(IDD_INPUT_PAGE));
    input.UpdateChannelView();
    for (int n = 0; n < int(std::size(cases)); ++n) {
        SCOPED_TRACE(n);
        const CFilter* f = in->GetFilter(n);
        // The edit shows the value as held, not clamped: 0 Hz reads "0" and code 800 reads "20.0".
        EXPECT_EQ(input.GetFreqEdit(n).GetWindowText(), cases[n].freq);
        EXPECT_EQ(input.GetGainEdit(n).GetWindowText(), cases[n].gain);
        // The report's texts are the field's with their units.
        EXPECT_EQ(f->GetFreqText(), CString(cases[n].freq) + "Hz");
        EXPECT_EQ(f->GetGainText(), CString(cases[n].gain) + "dB");
        // The spin and fader hold gainCode - 400 clamped to 80..320: code 800 gives 400, shown as
        // 320; code 479 gives 79, shown as 80; code 720 gives 320, at the top.
        EXPECT_EQ(input.GetGainSpin(n).GetPosition(), std::clamp(cases[n].gainCode - 400, 80, 320));
        EXPECT_EQ(input.GetFader(n).GetValue(), std::clamp(cases[n].gainCode - 400, 80, 320));
    }
    // Values beyond the field must not raise a box on this page either.
    EXPECT_TRUE(boxes.empty());
}
