/*
 * Defines the shell's message texts, mostly as Chinese and English pairs, and the program's
 * version tag. VersionMismatchText builds the message that says which versions can connect,
 * choosing its side by comparing the two major digits.
 */
#include "ShellTexts.h"

const CString g_strNoLinkCn = "没有连接可以打开";
const CString g_strNoLinkEn = "No connection can be opened";
const CString g_strNeedFirmwareCn = "设备异常 请更新固件!";
const CString g_strNeedFirmwareEn = "Please Update the Firmware!";
// Only a Chinese text: the custom scene's name has no English pair here.
const CString g_strCustomNameCn = "自定义";

const CString g_strSaveSceneFileErrCn = "保存场景文件错误!";
const CString g_strSaveSceneFileErrEn = "Save presets file error!";
const CString g_strReadSceneFileErrCn = "读场景文件错误!";
const CString g_strReadSceneFileErrEn = "Read presets file  error!";
const CString g_strSaveAllFileErrCn = "保存整机场景文件错误!";
const CString g_strSaveAllFileErrEn = "Save all presets file error!";
const CString g_strReadAllFileErrCn = "读整机场景文件错误!";
const CString g_strReadAllFileErrEn = "Read all presets file error!";
// A cut transfer leaves the device muted: what the program does about it and what is left to the
// user.
const CString g_strRecallCutCn =
    "连接中断, 加载机器预置场景未完成!\n设备输出已静音: 按中断时的状态重新连接后自动恢复,\n否则请按总音量的MUTE键。请重新加载。";
const CString g_strRecallCutEn =
    "The link was lost: Load Machine Preset did not finish!\nThe device's outputs are muted: linked again as it was\n"
    "left, it is unmuted; if not, press MUTE at the master level.\nPlease load it again.";
// The three load-cut texts differ only in the transfer they name; the mute advice is the same in
// each.
const CString g_strFileLoadCutCn =
    "连接中断, 加载电脑上场景文件未完成!\n设备输出已静音: 按中断时的状态重新连接后自动恢复,\n否则请按总音量的MUTE键。请重新加载。";
const CString g_strFileLoadCutEn =
    "The link was lost: Load PC Presets File did not finish!\nThe device's outputs are muted: linked again as it was\n"
    "left, it is unmuted; if not, press MUTE at the master level.\nPlease load it again.";
const CString g_strLoadAllCutCn =
    "连接中断, 加载机器所有场景未完成!\n设备输出已静音: 按中断时的状态重新连接后自动恢复,\n否则请按总音量的MUTE键。请重新加载。";
const CString g_strLoadAllCutEn =
    "The link was lost: Load All Presets did not finish!\nThe device's outputs are muted: linked again as it was\n"
    "left, it is unmuted; if not, press MUTE at the master level.\nPlease load it again.";
// Shown when a muted device does not match any state that a cut transfer left, so it is sent
// nothing.
const CString g_strOwedNotShownCn =
    "该设备输出已静音, 但与传输中断时留下的状态不符:\n可能是另一台设备, 或已被改动, 未向其发送任何数据。\n"
    "如需出声, 请按总音量的MUTE键。";
const CString g_strOwedNotShownEn =
    "This device's outputs are muted, but it does not hold\nwhat a cut transfer left: it may be another device,\n"
    "or changed since. Nothing was sent to it.\nIf it should play, press MUTE at the master level.";
const CString g_strSaveAllCutCn = "连接中断, 机器所有场景未保存!";
const CString g_strSaveAllCutEn = "The link was lost: the presets were not saved!";
// Each answer sits on a line of its own, in the order of the question's buttons: YES, NO, Cancel.
const CString g_strOfflineEditsQuestionCn =
    "已找到设备, 设备中没有屏幕上的修改:\n"
    "未连接时所做的, 或连接中断时未送达的。\n"
    "是: 先将修改保存为电脑上场景文件。\n"
    "否: 使用设备的数值, 修改将丢失。\n"
    "取消: 保留修改并断开连接。";
const CString g_strOfflineEditsQuestionEn =
    "A device was found that lacks edits on screen:\n"
    "made while unlinked, or cut off with the link.\n"
    "YES: save them to a PC Presets file first.\n"
    "NO: take the device's values; the edits are lost.\n"
    "Cancel: keep the edits and disconnect.";
const CString g_strSaveMapErrCn = "保存输出配置错误!";
const CString g_strSaveMapErrEn = "Save output map error!";
const CString g_strReadMapErrCn = "读输出配置错误!";
const CString g_strReadMapErrEn = "Read output map error!";

// The major digit, at character 7, is '1' in this tag.
const char* const g_szProgramVersion = "MPEK-QK1.00";

namespace {
// A character that is not a digit counts as 0, so a device reporting 'X' is compared as major 0.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
}  // namespace

CString VersionMismatchText(char cProgramMajor, char cDeviceMajor, BOOL bChinese)
{
    // Single-character strings, so each digit can be spliced into the version tags below.
    const CString p(1, cProgramMajor);
    const CString d(1, cDeviceMajor);
    // Equal digits also take the device-older text; with program '1' and device '2', 1 >= 2 is
    // false, so the program-older text is used.
    const bool deviceOlder = DigitValue(cProgramMajor) >= DigitValue(cDeviceMajor);
    // The Chinese texts write the tags with a hyphen, the English ones with an underscore.
    if (bChinese) {
        // The device-older texts name the device range with the program's digit, from .01 to .99.
        if (deviceOlder)
            return "设备版本比PC软件版本号低，只有版本号为“MPE4-JX" + p + ".01到MPE4-JX" + p +
                   ".99”之间的设备才能和该版本的PC软件连接。";
        // The program-older texts name the software range with the device's digit, for example
        // PPE4-JX2.01 to PPE4-JX2.99 when the device's digit is 2.
        return "PC软件版本比设备版本号低，只有版本号为“PPE4-JX" + d + ".01到PPE4-JX" + d +
               ".99”之间的PC软件才能和该版本的设备连接。";
    }
    if (deviceOlder)
        return " If device version is lower than the software version, only the device at version, MPE4_JX" + p +
               ".01 to MPE4_JX" + p + ".99, can be connected with this software.";
    return " If software version is lower than the device version, only the software at version, PPE4_JX" + d +
           ".01 to PPE4_JX" + d + ".99, can be connected with this device.";
}
