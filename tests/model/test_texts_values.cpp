// The value texts of the parameter listing for every channel class, in both languages.
#include "test_scene_support.h"

#include <functional>

using namespace scene_test;

namespace {

// One row of the table: the label SCOPED_TRACE prints on failure, the action that produces the
// text, and the exact strings expected when g_bChinese is 0 and when it is 1.
struct TextCase {
    const char* name;
    // Each lambda may change the scene before reading. That is why the loop below resets the
    // fixture before every language of every case: a setter left over from one row would otherwise
    // change the next row's default.
    std::function<CString(CKTV_Data&)> text;  // sets the value, returns the text
    const char* english;
    const char* chinese;
};

// Adds nothing to SceneTest and only gives the table test its own fixture name. The scene, SetUp
// and TearDown come from the base.
class ValueTextsTest : public SceneTest {};

}  // namespace

// Strings are compared exactly, so spacing and case count: GetOnText gives "On" while
// GetInLeftOnText gives "ON", and the microphone level reads " OFF " with a space on each side.
// The echo balance rows show its rule: codes below 100 read right at 100 - code percent (0 gives
// R_100%), 100 reads OFF, codes above read left at code - 100 percent (150 gives L_50%, 195 gives
// L_95%), and 196 gives an empty text.
TEST_F(ValueTextsTest, EveryTextInBothLanguages)
{
    // Delay scales differ by channel class, as the rows show. An output's 120 steps read 120/48 =
    // 2.500ms, a microphone's 120 read 30.0ms, and a music input's 25 read 2.5ms. Volumes follow
    // (code - 600)/10 dB, so 500 reads -10.0dB and 1 reads -59.9dB, while 0 reads OFF like the
    // mute flag. Numeric texts are the same in both languages.
    const std::vector<TextCase> cases = {
        // Output channel, defaults first.
        {"gain default", [](CKTV_Data& s) { return s.GetOutData(0)->GetGainText(); }, "0.0dB", "0.0dB"},
        {"gain -24.5", [](CKTV_Data& s) { s.GetOutData(0)->SetGain(355); return s.GetOutData(0)->GetGainText(); },
         "-24.5dB", "-24.5dB"},
        {"gain muted", [](CKTV_Data& s) { s.GetOutData(0)->SetGain(0); return s.GetOutData(0)->GetGainText(); },
         "OFF", "关闭"},
        {"gain mute flag over a gain",
         [](CKTV_Data& s) {
             // A nonzero gain is set first so that the expected OFF can only come from the mute
             // flag, not from a gain of 0.
             s.GetOutData(0)->SetGain(500);
             s.GetOutData(0)->SetGainMute(1);
             return s.GetOutData(0)->GetGainText();
         },
         "OFF", "关闭"},
        {"polarity normal", [](CKTV_Data& s) { return s.GetOutData(0)->GetPolarityText(); }, "0°", "正相"},
        {"polarity inverted",
         [](CKTV_Data& s) { s.GetOutData(0)->SetPolarity(1); return s.GetOutData(0)->GetPolarityText(); }, "180°",
         "反相"},
        {"on", [](CKTV_Data& s) { return s.GetOutData(0)->GetOnText(); }, "On", "开"},
        {"off", [](CKTV_Data& s) { s.GetOutData(0)->SetOn(0); return s.GetOutData(0)->GetOnText(); }, "OFF", "关闭"},
        // An output's delay in the milliseconds its pages show (steps of 1/48 ms).
        {"delay default", [](CKTV_Data& s) { return s.GetOutData(0)->GetDelayText(); }, "0.000ms", "0.000ms"},
        {"delay 120", [](CKTV_Data& s) { s.GetOutData(0)->SetDelay(120); return s.GetOutData(0)->GetDelayText(); },
         "2.500ms", "2.500ms"},
        {"delay 1", [](CKTV_Data& s) { s.GetOutData(0)->SetDelay(1); return s.GetOutData(0)->GetDelayText(); },
         "0.021ms", "0.021ms"},
        {"delay 960", [](CKTV_Data& s) { s.GetOutData(0)->SetDelay(960); return s.GetOutData(0)->GetDelayText(); },
         "20.000ms", "20.000ms"},
        {"threshold default", [](CKTV_Data& s) { return s.GetOutData(0)->GetLimitThresholdText(); }, "12.0dBu",
         "12.0dBu"},
        {"threshold 0",
         [](CKTV_Data& s) { s.GetOutData(0)->SetLimitThreshold(0); return s.GetOutData(0)->GetLimitThresholdText(); },
         "-30.0dBu", "-30.0dBu"},
        {"attack default", [](CKTV_Data& s) { return s.GetOutData(0)->GetLimitAttackText(); }, "50ms", "50ms"},
        {"attack 0", [](CKTV_Data& s) { s.GetOutData(0)->SetLimitAttack(0); return s.GetOutData(0)->GetLimitAttackText(); },
         "0.3ms", "0.3ms"},
        {"attack 6", [](CKTV_Data& s) { s.GetOutData(0)->SetLimitAttack(6); return s.GetOutData(0)->GetLimitAttackText(); },
         "0.9ms", "0.9ms"},
        {"attack 7", [](CKTV_Data& s) { s.GetOutData(0)->SetLimitAttack(7); return s.GetOutData(0)->GetLimitAttackText(); },
         "1ms", "1ms"},
        // One release rule for every text: milliseconds = code + 50.
        {"release default", [](CKTV_Data& s) { return s.GetOutData(0)->GetLimitReleaseText(); }, "150ms", "150ms"},
        {"release 0",
         [](CKTV_Data& s) { s.GetOutData(0)->SetLimitRelease(0); return s.GetOutData(0)->GetLimitReleaseText(); },
         "50ms", "50ms"},
        {"release 50",
         [](CKTV_Data& s) { s.GetOutData(0)->SetLimitRelease(50); return s.GetOutData(0)->GetLimitReleaseText(); },
         "100ms", "100ms"},
        {"release 4950",
         [](CKTV_Data& s) { s.GetOutData(0)->SetLimitRelease(4950); return s.GetOutData(0)->GetLimitReleaseText(); },
         "5000ms", "5000ms"},
        {"mask bit 4 of 16", [](CKTV_Data& s) { return s.GetOutData(0)->GetMaskBit4Text(); }, "On", "开"},
        {"mask bit 0 of 16", [](CKTV_Data& s) { return s.GetOutData(0)->GetMaskBit0Text(); }, "OFF", "关闭"},
        {"mask bits of 0x0D",
         [](CKTV_Data& s) {
             // Setting the mask replaces the default of 16, where only bit 4 is on.
             CKTV_OutData* o = s.GetOutData(0);
             o->SetInMask(0x0D);
             // Bits are read from 0 up to 4. 0x0D is binary 01101, so bits 0, 2 and 3 give On and
             // bits 1 and 4 give OFF, which joins to OnOFFOnOnOFF.
             return o->GetMaskBit0Text() + o->GetMaskBit1Text() + o->GetMaskBit2Text() + o->GetMaskBit3Text() +
                    o->GetMaskBit4Text();
         },
         "OnOFFOnOnOFF", "开关闭开开关闭"},
        // Output 0 starts with its left input on at level 1, its right input muted.
        {"input left", [](CKTV_Data& s) { return s.GetOutData(0)->GetInLeftText(); }, "1%", "1%"},
        {"input right muted", [](CKTV_Data& s) { return s.GetOutData(0)->GetInRightText(); }, "0%", "0%"},
        {"input right level", [](CKTV_Data& s) { s.GetOutData(1)->SetInRight(75); return s.GetOutData(1)->GetInRightText(); },
         "75%", "75%"},
        {"input 5", [](CKTV_Data& s) { return s.GetOutData(0)->GetIn5Text(); }, "80%", "80%"},
        {"input 5 muted", [](CKTV_Data& s) { s.GetOutData(0)->SetIn5Mute(1); return s.GetOutData(0)->GetIn5Text(); },
         "0%", "0%"},
        {"input 3", [](CKTV_Data& s) { return s.GetOutData(0)->GetInput3Text(); }, "50%", "50%"},
        {"input 4", [](CKTV_Data& s) { return s.GetOutData(0)->GetInput4Text(); }, "40%", "40%"},
        {"balance default", [](CKTV_Data& s) { return s.GetOutData(0)->GetBalanceText(); }, "50%:50%", "50%:50%"},
        {"balance 30", [](CKTV_Data& s) { s.GetOutData(0)->SetInBalance(30); return s.GetOutData(0)->GetBalanceText(); },
         "30%:70%", "30%:70%"},
        {"input left on", [](CKTV_Data& s) { return s.GetOutData(0)->GetInLeftOnText(); }, "ON", "ON"},
        {"input right off",
         [](CKTV_Data& s) { s.GetOutData(0)->SetInRightMute(1); return s.GetOutData(0)->GetInRightOnText(); }, "OFF",
         "OFF"},
        {"blanks", [](CKTV_Data& s) { return s.GetOutData(0)->GetBlankText1() + s.GetOutData(0)->GetBlankText2(); },
         "", ""},

        // Microphone and music inputs.
        {"mic level off", [](CKTV_Data& s) { return s.GetMicData(0)->GetLevelText(); }, " OFF ", " 关 "},
        {"mic level 3", [](CKTV_Data& s) { s.GetMicData(0)->SetLevel(3); return s.GetMicData(0)->GetLevelText(); },
         " 3Level", " 3级"},
        // An input's volume reads as the level page shows it: 0..600 in 0.1 dB steps to 0 dB,
        // the microphone's on the same scale.
        {"mic volume default", [](CKTV_Data& s) { return s.GetMicData(0)->GetVolumeText(); }, "-20.0dB", "-20.0dB"},
        {"mic volume muted",
         [](CKTV_Data& s) { s.GetMicData(0)->SetVolumeMute(TRUE); return s.GetMicData(0)->GetVolumeText(); }, "OFF",
         "关闭"},
        {"mic volume 0", [](CKTV_Data& s) { s.GetMicData(0)->SetVolume(0); return s.GetMicData(0)->GetVolumeText(); },
         "OFF", "关闭"},
        {"mic volume top", [](CKTV_Data& s) { s.GetMicData(0)->SetVolume(600); return s.GetMicData(0)->GetVolumeText(); },
         "0.0dB", "0.0dB"},
        {"music volume default", [](CKTV_Data& s) { return s.GetMusicData(1)->GetVolumeText(); }, "0.0dB", "0.0dB"},
        {"music 1 volume", [](CKTV_Data& s) { return s.GetMusicData(0)->GetVolumeText(); }, "-15.0dB", "-15.0dB"},
        {"music volume -10",
         [](CKTV_Data& s) { s.GetMusicData(2)->SetVolume(500); return s.GetMusicData(2)->GetVolumeText(); },
         "-10.0dB", "-10.0dB"},
        {"music volume lowest step",
         [](CKTV_Data& s) { s.GetMusicData(2)->SetVolume(1); return s.GetMusicData(2)->GetVolumeText(); }, "-59.9dB",
         "-59.9dB"},
        {"music volume off", [](CKTV_Data& s) { s.GetMusicData(2)->SetVolume(0); return s.GetMusicData(2)->GetVolumeText(); },
         "OFF", "关闭"},
        {"mic polarity", [](CKTV_Data& s) { s.GetMicData(0)->SetPolarity(1); return s.GetMicData(0)->GetPolarityText(); },
         "180°", "反相"},
        {"music polarity", [](CKTV_Data& s) { return s.GetMusicData(2)->GetPolarityText(); }, "0°", "正相"},
        {"mic off", [](CKTV_Data& s) { s.GetMicData(0)->SetOn(0); return s.GetMicData(0)->GetOnText(); }, "OFF", "关闭"},
        {"music on", [](CKTV_Data& s) { return s.GetMusicData(2)->GetOnText(); }, "On", "开"},
        {"mic delay 120", [](CKTV_Data& s) { s.GetMicData(0)->SetDelay(120); return s.GetMicData(0)->GetDelayText(); },
         "30.0ms", "30.0ms"},
        {"music delay 25", [](CKTV_Data& s) { s.GetMusicData(2)->SetDelay(25); return s.GetMusicData(2)->GetDelayText(); },
         "2.5ms", "2.5ms"},
        {"mic threshold default", [](CKTV_Data& s) { return s.GetMicData(0)->GetThresholdText(); }, "20.0", "20.0"},
        {"music threshold 123",
         [](CKTV_Data& s) { s.GetMusicData(3)->SetThreshold(123); return s.GetMusicData(3)->GetThresholdText(); },
         "-17.7", "-17.7"},
        {"mic noise gate default", [](CKTV_Data& s) { return s.GetMicData(0)->GetNoiseGateText(); }, "-80.0dBu",
         "-80.0dBu"},
        {"music noise gate off",
         [](CKTV_Data& s) { s.GetMusicData(4)->SetNoiseGate(0); return s.GetMusicData(4)->GetNoiseGateText(); }, "OFF",
         "关闭"},
        {"music noise gate 100",
         [](CKTV_Data& s) { s.GetMusicData(4)->SetNoiseGate(100); return s.GetMusicData(4)->GetNoiseGateText(); },
         "-20.0dBu", "-20.0dBu"},

        // Effect block.
        {"echo balance default", [](CKTV_Data& s) { return s.GetEffectData()->GetEchoBalanceText(); }, "R_80%", "右_80%"},
        {"echo balance 0",
         [](CKTV_Data& s) { s.GetEffectData()->SetEchoBalance(0); return s.GetEffectData()->GetEchoBalanceText(); },
         "R_100%", "右_100%"},
        {"echo balance 100",
         [](CKTV_Data& s) { s.GetEffectData()->SetEchoBalance(100); return s.GetEffectData()->GetEchoBalanceText(); },
         "OFF", "关闭"},
        {"echo balance 150",
         [](CKTV_Data& s) { s.GetEffectData()->SetEchoBalance(150); return s.GetEffectData()->GetEchoBalanceText(); },
         "L_50%", "左_50%"},
        {"echo balance 195",
         [](CKTV_Data& s) { s.GetEffectData()->SetEchoBalance(195); return s.GetEffectData()->GetEchoBalanceText(); },
         "L_95%", "左_95%"},
        {"echo balance 196",
         [](CKTV_Data& s) { s.GetEffectData()->SetEchoBalance(196); return s.GetEffectData()->GetEchoBalanceText(); },
         "", ""},
        {"echo delay default", [](CKTV_Data& s) { return s.GetEffectData()->GetEchoDelayText(); }, "168ms", "168ms"},
        {"echo params",
         [](CKTV_Data& s) {
             // Three default texts are joined with single spaces, so one comparison checks all
             // three and the failure output shows which part differs.
             CEffect_Data* e = s.GetEffectData();
             return e->GetEchoParam3Text() + " " + e->GetEchoParam4Text() + " " + e->GetEchoParam5Text();
         },
         "50% 68% 0", "50% 68% 0"},
        {"reverb time default", [](CKTV_Data& s) { return s.GetEffectData()->GetReverbTimeText(); }, "1.8s", "1.8s"},
        {"reverb params",
         [](CKTV_Data& s) {
             CEffect_Data* e = s.GetEffectData();
             // Only the delay is set; the four parameter texts stay at their defaults. The value
             // 12 reads back as 12ms, one millisecond per code, unlike the output delay's 1/48 ms
             // step.
             e->SetReverbDelay(12);
             return e->GetReverbParam2Text() + " " + e->GetReverbParam3Text() + " " + e->GetReverbParam4Text() + " " +
                    e->GetReverbParam5Text() + " " + e->GetReverbDelayText();
         },
         "50% 0 40% 50% 12ms", "50% 0 40% 50% 12ms"},
    };
    // Every case runs twice, English first. EXPECT_EQ is used so that one bad row does not stop
    // the rows after it.
    for (const TextCase& c : cases) {
        // Names the row in any failure message. The language is not traced, but the expected
        // string printed with the failure tells which one failed.
        SCOPED_TRACE(c.name);
        for (int chinese : {0, 1}) {
            // TearDown before SetUp returns the fixture to its starting state. Setters from
            // earlier rows, or from this row's English round, therefore cannot leak into this
            // reading.
            TearDown();
            SetUp();
            // Set after the fixture is rebuilt and just before the text is read, so the lambda
            // builds its text in this round's language.
            g_bChinese = chinese;
            // The lambda runs only here, so any setter it calls acts on the rebuilt scene; the
            // chinese flag picks which expected string to compare against.
            EXPECT_EQ(c.text(*scene), chinese ? c.chinese : c.english);
        }
    }
}
