/*
 * Builds the text a save shows about fitted values: a heading with their count, then each value
 * described by DescribeFittedValue on its own line.
 */
#include "SaveMessage.h"

CString SavedFileMessage(const std::vector<FittedValue>& fitted, BOOL bChinese)
{
    if (fitted.empty())
        return CString();
    const size_t n = fitted.size();
    const CString count = std::to_string(n);
    // Only English has a singular heading: with n 1 it reads "1 value is".
    CString text = bChinese ? "已保存。有 " + count + " 个值超出本程序可设置的范围, 文件中保存为页面显示的值:"
                 : n == 1   ? "Saved. 1 value is beyond what the program sets; the file holds it as shown:"
                            : "Saved. " + count + " values are beyond what the program sets; the file holds them as shown:";
    for (const FittedValue& v : fitted)
        text += "\n" + DescribeFittedValue(v, bChinese);
    return text;
}
