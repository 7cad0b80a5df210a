// What a save of a PC preset file says of the values it wrote other than they were held: every
// one of them on its line, named in the program's language (the field names too), and every
// field of a file named apart from every other.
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
              "scene 2: music input 3 band 5 gain: 801 -> 800\n"
              "scene 6: output 10 mix level BT-L: 120 -> 100\n"
              "system master level: 70 -> 66\n"
              "output 1 speaker type: FL-Tweeter -> NULL\n"
              "output 9 speaker type: L-Subwoofer -> NULL");
    EXPECT_EQ(SavedFileMessage(fitted, TRUE),
              "已保存。有 8 个值超出本程序可设置的范围, 文件中保存为页面显示的值:\n"
              "输出1 混音 线路 1: 150 -> 100\n"
              "输出2 低切频率: 0 Hz -> 20 Hz\n"
              "输出5 高切频率: 30000 Hz -> 20000 Hz\n"
              "场景2: 音乐输入3 均衡5增益: 801 -> 800\n"
              "场景6: 输出10 混音 蓝牙左: 120 -> 100\n"
              "系统 总音量: 70 -> 66\n"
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
