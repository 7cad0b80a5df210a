#include "PresetNameText.h"

#include "FixedField.h"
#include "SceneImage.h"

#include <cerrno>
#include <iconv.h>

namespace {

// The text converted from one character set to another. Strict: false (out unchanged) when any
// of it cannot be. Lenient: a byte that is no text of the source set becomes '?' and the text
// around it still converts, and a half character at the end is dropped.
bool Convert(const char* to, const char* from, const CString& in, CString& out, bool bLenient)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    CString text;
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char buffer[64];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        text.append(buffer, size_t(dst - buffer));
        if (r != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        if (!bLenient) {
            ok = false;
            break;
        }
        if (errno == EINVAL)  // a trailing half character
            break;
        text += '?';
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    if (ok)
        out.swap(text);
    return ok;
}

}  // namespace

CString PresetNameFromField(const BYTE* pField)
{
    // The device answers with 13 bytes of a name, which may end in the first half of a Chinese
    // character: that half is dropped. A byte that is no GBK text (a device fault or a file
    // from elsewhere) and a control byte show as '?'; the characters around them stay readable.
    CString text;
    if (!Convert("UTF-8", "GBK", FieldToString(pField, SCENE_NAME_SIZE), text, true))
        return CString();
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return text;
}

BOOL PresetNameToDevice(const CString& strName, CString& bytes)
{
    return Convert("GBK", "UTF-8", strName, bytes, false) ? TRUE : FALSE;
}
