// What a save of a PC preset file says of the values it wrote other than they were held: every
// one of them on its line, named in the program's language (the field names too), each value in
// the unit its page shows it in, and every field of a file named apart from every other.
#include "CKTV_OutData.h"
#include "NumDisplayTypes.h"
#include "SaveMessage.h"
#include "SceneCheck.h"
#include "SceneImage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

// A run of two Latin letters: an English word left in a Chinese text.
bool HasEnglishWord(const CString& text)
{
    for (size_t i = 1; i < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i - 1])) && std::isalpha(static_cast<unsigned char>(text[i])))
            return true;
    return false;
}

}  // namespace

TEST(SaveMessage, NamesEveryFittedValueInTheUsersLanguage)
{
    const int out9Type = OUTPUT_BLOCK_OFFSET + 8 * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7;
    const std::vector<FittedValue> fitted = {
        {0, OUTPUT_BLOCK_OFFSET + OUT_REC_MIX_A * RECORD_SIZE, 150, 100},
        {0, OUTPUT_BLOCK_OFFSET + OUTPUT_BLOCK_SIZE + OUT_REC_FILTERS * RECORD_SIZE, 0, 20},
        {0, OUTPUT_BLOCK_OFFSET + 4 * OUTPUT_BLOCK_SIZE + OUT_REC_FILTERS * RECORD_SIZE + 4, 30000, 20000},
        {2, MUSIC_BLOCK_OFFSET + 2 * MUSIC_BLOCK_SIZE + 4 * RECORD_SIZE + 2, 801, 800},
        {6, OUTPUT_BLOCK_OFFSET + 9 * OUTPUT_BLOCK_SIZE + OUT_REC_MIX_B * RECORD_SIZE + 6, 120, 100},
        {FITTED_SYSTEM, 2, 70, 66},
        {FITTED_SYSTEM, 15, 1, 0},
        {0, out9Type, 22, 0},
    };
    EXPECT_EQ(SavedFileMessage(fitted, FALSE),
              "Saved. 8 values are beyond what the program sets; the file holds them as shown:\n"
              "output 1 mix level LINE 1: 150 -> 100\n"
              "output 2 high-pass frequency: 0 Hz -> 20 Hz\n"
              "output 5 low-pass frequency: 30000 Hz -> 20000 Hz\n"
              "scene 2: music input 3 band 5 gain: 20.1dB -> 20.0dB\n"
              "scene 6: output 10 mix level BT-L: 120 -> 100\n"
              "system master level: 10.0dB -> 6.0dB\n"
              "output 1 speaker type: FL-Tweeter -> NULL\n"
              "output 9 speaker type: L-Subwoofer -> NULL");
    EXPECT_EQ(SavedFileMessage(fitted, TRUE),
              "已保存。有 8 个值超出本程序可设置的范围, 文件中保存为页面显示的值:\n"
              "输出1 混音 线路 1: 150 -> 100\n"
              "输出2 低切频率: 0 Hz -> 20 Hz\n"
              "输出5 高切频率: 30000 Hz -> 20000 Hz\n"
              "场景2: 音乐输入3 均衡5增益: 20.1dB -> 20.0dB\n"
              "场景6: 输出10 混音 蓝牙左: 120 -> 100\n"
              "系统 总音量: 10.0dB -> 6.0dB\n"
              "输出1 扬声器类型: 前置左高频 -> 空\n"
              "输出9 扬声器类型: 左超低频 -> 空");
    EXPECT_EQ(SavedFileMessage({fitted.front()}, FALSE),
              "Saved. 1 value is beyond what the program sets; the file holds it as shown:\n"
              "output 1 mix level LINE 1: 150 -> 100");
    EXPECT_EQ(SavedFileMessage({}, FALSE), "");
    EXPECT_EQ(SavedFileMessage({}, TRUE), "");
}

// Every field a save may fit has a name of its own in both languages, so each line of the
// message finds one place; the Chinese names hold no English word.
TEST(SaveMessage, EveryFieldHasANameOfItsOwnInBothLanguages)
{
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        std::set<CString> scene, system;
        for (const SceneFieldRange& f : SceneFieldRanges()) {
            const CString name = DescribeSceneField(f, chinese);
            EXPECT_TRUE(scene.insert(name).second) << name << " twice";
            if (chinese) {
                EXPECT_FALSE(HasEnglishWord(name)) << name;
            }
            const FittedValue v{3, f.nOffset, 1, 0};
            EXPECT_EQ(DescribeFittedPlace(v, chinese), (chinese ? "场景3: " : "scene 3: ") + name);
        }
        for (const SceneFieldRange& f : SystemFieldRanges()) {
            const CString name = DescribeFittedPlace({FITTED_SYSTEM, f.nOffset, 1, 0}, chinese);
            ASSERT_FALSE(name.empty()) << f.nOffset;
            if (chinese) {
                EXPECT_FALSE(HasEnglishWord(name)) << name;
            }
            // The input source is one setting kept twice in the file.
            EXPECT_TRUE(system.insert(name).second || f.nOffset == 6) << name << " twice";
            EXPECT_EQ(scene.count(name), name.find("speaker type") != CString::npos || name.find("扬声器类型") != CString::npos
                                             ? 1u
                                             : 0u)
                << name;
        }
    }
}

// Levels and times are given as their pages show them, in both languages: the page's own text of
// the value (its field's formatter with the field's settings, where the value lies in the field's
// range), with the unit added where the field shows the number alone. Values past a field's
// range, which only a device or a file holds, read on the same scale.
TEST(SaveMessage, LevelsAndTimesAreGivenInTheUnitsTheirPagesShow)
{
    const int out1 = OUTPUT_BLOCK_OFFSET;
    const int level = out1 + OUT_REC_LEVEL * RECORD_SIZE;
    const int limit = out1 + OUT_REC_LIMIT * RECORD_SIZE;
    const int music2 = MUSIC_BLOCK_OFFSET + MUSIC_BLOCK_SIZE;
    const int musicLevel = music2 + 31 * RECORD_SIZE;
    // The field of a page that shows the value: display type, range, scale, offset, unit, and
    // what the page's value is for a file's code; the unit the message adds to a bare number.
    struct Page {
        int nType = -1;  // -1: no page field to compare with
        int nMin = 0, nMax = 0;
        double dScale = 1.0, dOffset = 0.0;
        const char* unit = "";
        int nValueOf = 0;  // the page's value is code + nValueOf
        const char* bareEn = "";
        const char* bareCn = "";
    };
    const Page strip{NUMTYPE_LEVEL_OFF0, 0, 600, 0.1, 60.0, ""};
    const Page delay{NUMTYPE_DELAY_MS, 0, 960, 1.0, 0.0, "", 0, "ms", "毫秒"};
    const Page bandGain{NUMTYPE_LEVEL, 80, 320, 0.1, 20.0, "", -400, "dB", "dB"};
    const Page noiseGate{NUMTYPE_LEVEL_OFF0, 0, 100, 1.0, 120.0, ""};
    const Page limiter{24, 0, LIMIT_LEVEL_MAX, 0.1, 30.0, ""};
    const Page attack{NUMTYPE_ATTACK, 0, LIMIT_ATTACK_MAX, 1.0, 0.0, ""};
    const Page release{6, RELEASE_MS_MIN, RELEASE_MS_MAX, 1.0, 0.0, "ms", RELEASE_MS_MIN};
    const Page master{NUMTYPE_LEVEL_OFF0, 0, 66, 1.0, 60.0, ""};
    const Page inputLevel{26, 0, 120, 1.0, 120.0, ""};
    const Page inputGain{38, 0, 120, 1.0, 120.0, "dB"};
    const Page inputTime{20, 2, 30, 1.0, 1.0, "s"};
    const Page mixer{33, 0, 100, 1.0, 0.0, ""};
    const struct {
        int scene, offset, code;
        Page page;
        const char* en;
        const char* cn;
    } rows[] = {
        {0, level + 2, 600, strip, "0.0dB", "0.0dB"},
        {0, level + 2, 601, strip, "0.1dB", "0.1dB"},
        {0, level + 2, 1, strip, "-59.9dB", "-59.9dB"},
        {0, level + 2, 0, strip, "OFF", "关闭"},
        {0, level + 4, 960, delay, "20.000ms", "20.000毫秒"},
        {0, level + 4, 961, delay, "20.021ms", "20.021毫秒"},
        {0, level + 4, 48, delay, "1.000ms", "1.000毫秒"},
        {0, out1 + 2, 520, bandGain, "-8.0dB", "-8.0dB"},
        {0, out1 + 2, 801, bandGain, "20.1dB", "20.1dB"},
        {0, out1 + 2, 0, bandGain, "-60.0dB", "-60.0dB"},
        {0, musicLevel + 6, 600, strip, "0.0dB", "0.0dB"},
        {0, musicLevel + 6, 0, strip, "OFF", "关闭"},
        {0, musicLevel + 4, 480, delay, "10.000ms", "10.000毫秒"},
        {0, musicLevel + 2 * RECORD_SIZE, 100, noiseGate, "-20.0dB", "-20.0dB"},
        {0, musicLevel + 2 * RECORD_SIZE, 120, noiseGate, "0.0dB", "0.0dB"},
        {0, musicLevel + 2 * RECORD_SIZE, 0, noiseGate, "OFF", "关闭"},
        {0, MIC_BLOCK_OFFSET + 11 * RECORD_SIZE, 40, noiseGate, "-80.0dB", "-80.0dB"},
        {0, limit, LIMIT_LEVEL_MAX, limiter, "12.0dBu", "12.0dBu"},
        {0, limit, LIMIT_LEVEL_MAX + 1, limiter, "12.1dBu", "12.1dBu"},
        {0, limit, 0, limiter, "-30.0dBu", "-30.0dBu"},
        {0, limit + 2, 0, attack, "0.3ms", "0.3ms"},
        {0, limit + 2, 6, attack, "0.9ms", "0.9ms"},
        {0, limit + 2, 7, attack, "1ms", "1ms"},
        {0, limit + 2, LIMIT_ATTACK_MAX + 1, attack, "201ms", "201ms"},
        {0, limit + 4, 0, release, "50ms", "50ms"},
        {0, limit + 4, RELEASE_CODE_MAX, release, "5000ms", "5000ms"},
        {FITTED_SYSTEM, 2, 66, master, "6.0dB", "6.0dB"},
        {FITTED_SYSTEM, 2, 67, master, "7.0dB", "7.0dB"},
        {FITTED_SYSTEM, 2, 0, master, "OFF", "关闭"},
        {FITTED_SYSTEM, 9, 100, inputLevel, "-20dBu", "-20dBu"},
        {FITTED_SYSTEM, 9, 121, inputLevel, "1dBu", "1dBu"},
        {FITTED_SYSTEM, 10, 100, inputGain, "20dB", "20dB"},
        {FITTED_SYSTEM, 10, 121, inputGain, "-1dB", "-1dB"},
        {FITTED_SYSTEM, 11, 30, inputTime, "30s", "30s"},
        {FITTED_SYSTEM, 11, 31, inputTime, "31s", "31s"},
        {0, out1 + OUT_REC_MIX_A * RECORD_SIZE, 100, mixer, "100", "100"},
    };
    for (const auto& r : rows) {
        for (int chinese : {0, 1}) {
            const FittedValue v{r.scene, r.offset, r.code, r.code};
            const SceneFieldRange* f = FittedField(v);
            ASSERT_NE(f, nullptr) << r.offset;
            SCOPED_TRACE(DescribeFittedPlace(v, FALSE) + " " + std::to_string(r.code) + (chinese ? " Chinese" : ""));
            const CString text = FieldValueText(*f, r.code, chinese);
            if (const char* want = chinese ? r.cn : r.en) {
                EXPECT_EQ(text, want);
            }
            const Page& p = r.page;
            const int value = r.code + p.nValueOf;
            if (p.nType < 0 || value < p.nMin || value > p.nMax)
                continue;
            NumFieldState st;
            st.nMin = p.nMin, st.nMax = p.nMax, st.dScale = p.dScale, st.dOffset = p.dOffset, st.strUnit = p.unit;
            st.bChinese = chinese;
            int shownValue = value;
            CString shown;
            ASSERT_TRUE(FormatNumText(p.nType, shownValue, st, shown));
            EXPECT_EQ(text, shown + (chinese ? p.bareCn : p.bareEn)) << "the page shows " << shown;
        }
    }
    // The line of the issue's own example: a noise gate at the top of its byte, saved at the
    // field's top.
    const FittedValue gate{0, MUSIC_BLOCK_OFFSET + MUSIC_BLOCK_SIZE + 33 * RECORD_SIZE, 120, 100};
    EXPECT_EQ(DescribeFittedValue(gate, FALSE), "music input 2 noise gate: 0.0dB -> -20.0dB");
    EXPECT_EQ(DescribeFittedValue(gate, TRUE), "音乐输入2 噪声门: 0.0dB -> -20.0dB");
}
