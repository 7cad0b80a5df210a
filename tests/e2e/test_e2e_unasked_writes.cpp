// Clicks that change nothing the device holds send nothing: a field that shows a device value
// clamped into its range, a drop-list entry already chosen, a press whose record did not
// change, and an edit that a linked output does not take. Each action against the emulator:
// the frames that reach it (scene-name writes aside) and whether the scene became "Custom".
#include "E2eRig.h"

#include "AppMessages.h"
#include "CCurSYSDlg.h"
#include "CInPutDlg.h"
#include "CInputNoise.h"
#include "CKTV_OutData.h"
#include "CMixInPutCom.h"
#include "CMusic_InData.h"
#include "COutRoute_Dlg.h"
#include "COutputDlg.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr BYTE kDeviceMix = 255;          // output 1's LINE1 level: shown as 100
constexpr BYTE kDeviceNoiseGate = 255;    // music input 1's noise gate: shown at the range's end
constexpr short kDeviceThreshold = -100;  // output 1's limiter threshold: shown as -30.0 dBu
// Band 1 of music input 1 and of output 1, each value outside its field's range: the fields show
// 20000 Hz, Q index 295 and +12.0 dB.
constexpr int kDeviceBandHz = 25000;
constexpr int kDeviceBandGainCode = 900;   // gain index 500
constexpr int kDeviceBandWidth = 400;      // bandwidth index 400

BYTE* Rec(std::vector<BYTE>& img, int type, int ch, int record)
{
    return img.data() + BlockOffset(type, ch) + record * RECORD_SIZE;
}

void GiveTheDeviceValuesOutOfRange(CDeviceEmulator& emu)
{
    std::vector<BYTE> live = emu.GetScene(0);
    Rec(live, BLOCK_OUTPUT, 0, OUT_REC_MIX_A)[0] = kDeviceMix;
    Rec(live, BLOCK_MUSIC, 0, 33)[0] = kDeviceNoiseGate;
    BYTE* limit = Rec(live, BLOCK_OUTPUT, 0, OUT_REC_LIMIT);
    limit[0] = BYTE(kDeviceThreshold & 0xFF);
    limit[1] = BYTE((kDeviceThreshold >> 8) & 0xFF);
    for (BYTE* band : {Rec(live, BLOCK_MUSIC, 0, 0), Rec(live, BLOCK_OUTPUT, 0, 0)}) {
        const BYTE bytes[RECORD_SIZE] = {BYTE(kDeviceBandHz & 0xFF),       BYTE(kDeviceBandHz >> 8),
                                         BYTE(kDeviceBandGainCode & 0xFF), BYTE(kDeviceBandGainCode >> 8),
                                         BYTE(kDeviceBandWidth & 0xFF),    BYTE(kDeviceBandWidth >> 8),
                                         1,                                0};
        std::memcpy(band, bytes, RECORD_SIZE);
    }
    emu.SetScene(0, live);
}

// The first ten bytes (to the record byte) of each request since the log was cleared,
// scene-name writes and polls aside, as hex.
std::vector<std::string> SentHeads(LinkRig& rig)
{
    std::vector<std::string> out;
    for (const Frame& f : rig.RequestsWithoutPolls())
        if (f.size() > 10 && !(f[7] == BLOCK_SYSTEM && f[8] == SYS_SCENE_NAME))
            out.push_back(ToHex(Frame(f.begin(), f.begin() + 10)));
    return out;
}

void Notice(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

struct UnaskedCase {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> heads;  // the frames that go out, by their first ten bytes
};

}  // namespace

TEST(UnaskedWrites, OnlyWhatTheUserChangedReachesTheDevice)
{
    g_bChinese = 0;
    LinkRig rig(LinkRig::Door::Usb);
    GiveTheDeviceValuesOutOfRange(rig.emu);
    rig.Start();
    ASSERT_TRUE(rig.WaitConnected());
    CKRV330View& view = *rig.view;
    // CH1 and CH2 linked, as the left/right link leaves them.
    g_nLinkGroup[1] = g_nLinkGroup[0];

    CMixInPutCom mixer;
    mixer.m_pView = &view;
    mixer.m_pScene = rig.scene.get();
    ASSERT_TRUE(mixer.Create(IDD_MIXER_PAGE, nullptr));
    CCurSYSDlg system;
    system.m_pScene = rig.scene.get();
    ASSERT_TRUE(system.Create(IDD_SYSTEM, nullptr));
    CInputNoise advanced;
    advanced.m_pView = &view;
    ASSERT_TRUE(advanced.Create(IDD_ADVANCED_SETTINGS, nullptr));
    CInPutDlg input(&view);
    input.m_pView = &view;
    input.AttachScene(rig.scene.get());
    ASSERT_TRUE(input.Create(IDD_INPUT_PAGE));
    PumpFor(50);
    ASSERT_EQ(mixer.m_Columns[0].m_editLevel[0].GetWindowText(), "100");
    ASSERT_EQ(system.m_edit[SYS_LIMIT_LEVEL][0].GetWindowText().substr(0, 5), "-30.0");
    input.SelectInputChannel(0);
    ASSERT_EQ(g_nShownInput, 0);
    ASSERT_EQ(input.GetFreqSpin(0).GetPos(), 20000);
    ASSERT_EQ(input.GetQSpin(0).GetPos(), 295);
    ASSERT_EQ(input.GetGainSpin(0).GetPos(), 320);
    ASSERT_EQ(g_nCurOutput, 0);
    ASSERT_EQ(view.GetOutputPage().m_spinBandFreq[0].GetPos(), 20000);
    ASSERT_EQ(view.GetOutputPage().m_spinBandQ[0].GetPos(), 295);
    ASSERT_EQ(view.GetOutputPage().m_spinBandGain[0].GetPos(), 320);

    const std::string sys8 = "91 91 91 EE A1 01 00 09 08 00 ";
    const UnaskedCase cases[] = {
        {"a click in a mixer field showing the device's 255 as 100",
         [&] { Notice(mixer.m_Columns[0], mixer.m_Columns[0].m_editLevel[0].GetDlgCtrlID()); },
         {}},
        {"a click in the noise gate showing the device's value clamped", [&] { Notice(system, IDC_SYS_NOISE_EDIT); },
         {}},
        {"a click in CH1's limiter threshold showing -30 dBu",
         [&] { Notice(system, GetSysFieldInfo(SYS_LIMIT_LEVEL).nEditBase); },
         {}},
        {"a click in CH1's compressor level", [&] { Notice(system, GetSysFieldInfo(SYS_COMP_LEVEL).nEditBase); }, {}},
        {"a new compressor ratio on CH1, which CH2 takes",
         [&] {
             system.m_spin[SYS_COMP_RATIO][0].SetPos(40);
             Notice(system, GetSysFieldInfo(SYS_COMP_RATIO).nSpinBase);
         },
         {}},
        {"a click in input 1's band 1 frequency showing 25000 Hz as 20000", [&] { Notice(input, IDC_IN_FREQ); }, {}},
        {"a click in input 1's band 1 Q showing its index clamped", [&] { Notice(input, IDC_IN_Q); }, {}},
        {"a click in input 1's band 1 gain showing +12.0 dB", [&] { Notice(input, IDC_IN_GAIN); }, {}},
        {"a click in output 1's band 1 frequency showing 25000 Hz as 20000",
         [&] { Notice(view.GetOutputPage(), IDC_BAND_FREQ_EDIT); },
         {}},
        {"a click in output 1's band 1 Q showing its index clamped", [&] { Notice(view.GetOutputPage(), IDC_BAND_Q_EDIT); },
         {}},
        {"a click in output 1's band 1 gain showing +12.0 dB",
         [&] { Notice(view.GetOutputPage(), IDC_BAND_GAIN_EDIT); },
         {}},
        {"the top bar's audio source picked again",
         [&] {
             view.SendMessage(WM_DROPLIST_SELCHANGE, NOTIFY_AUDIO_SOURCE,
                              CKRV330View::AudioSourceEntry(g_bySysGroup8[4]));
         },
         {}},
        {"the top bar's input type picked again",
         [&] {
             view.SendMessage(WM_DROPLIST_SELCHANGE, NOTIFY_INPUT_TYPE, CKRV330View::InputTypeEntry(g_byInputSource));
         },
         {}},
        {"the advanced settings' percent entry picked again",
         [&] {
             advanced.SendMessage(WM_DROPLIST_SELCHANGE, NOTIFY_ADV_PERCENT, advanced.m_cmbPercent.GetCurSel());
         },
         {}},
        // Real changes from here on: only their own record goes out.
        {"4CH 2CH pressed, the input staying", [&] { Notice(input, IDC_IN_KIND + 1); }, {sys8}},
        {"2-Way pressed", [&] { Notice(input, IDC_IN_TWO_WAY); }, {sys8}},
        {"CH1's polarity, CH2 linked",
         [&] { view.GetOutputPage().m_strip[0].SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STRIP_POLARITY, BN_CLICKED), 0); },
         {"91 91 91 EE A1 01 00 04 00 1F "}},
    };
    const CString name = view.GetSceneNameButton().GetWindowText();
    for (const UnaskedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rig.WaitSettled());
        rig.emu.ClearRequestLog();
        c.act();
        ASSERT_TRUE(rig.WaitSettled());
        EXPECT_EQ(SentHeads(rig), c.heads);
        if (c.heads.empty()) {
            EXPECT_EQ(view.GetSceneNameButton().GetWindowText(), name) << "the scene turned Custom";
        }
    }
    // The device's values stand in the model as they came.
    CKTV_OutData& out1 = *rig.scene->GetOutData(0);
    EXPECT_EQ(out1.GetMixA1(), kDeviceMix);
    EXPECT_EQ(out1.GetLimitThreshold(), kDeviceThreshold);
    EXPECT_EQ(rig.scene->GetMusicData(0)->GetNoiseGate(), kDeviceNoiseGate);
    for (CFilter* band : {rig.scene->GetMusicData(0)->GetFilter(0), out1.GetFilter(0)}) {
        EXPECT_EQ(band->GetFreq(), kDeviceBandHz);
        EXPECT_EQ(band->GetBandwidthIndex(), kDeviceBandWidth);
        EXPECT_EQ(band->GetGainIndex(), kDeviceBandGainCode - 400);
    }
    EXPECT_EQ(rig.scene->GetOutData(1)->GetPolarity(), 0);
    EXPECT_TRUE(rig.messages.Shown().empty());

    input.DestroyWindow();
    advanced.DestroyWindow();
    system.DestroyWindow();
    mixer.DestroyWindow();
}
