#include "PresetNameText.h"

#include "FixedField.h"
#include "SceneImage.h"

#include <cerrno>
#include <iconv.h>

namespace {

// The whole text converted, or false when any of it cannot be.
bool Convert(const char* to, const char* from, const CString& in, CString& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // Either way a character grows at most to four bytes (UTF-8) and never shrinks below one.
    CString buffer(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = &buffer[0];
    size_t dstLeft = buffer.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == size_t(-1) || srcLeft != 0)
        return false;
    buffer.resize(buffer.size() - dstLeft);
    out.swap(buffer);
    return true;
}

}  // namespace

CString PresetNameFromField(const BYTE* pField)
{
    const CString bytes = FieldToString(pField, SCENE_NAME_SIZE);
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == iconv_t(-1))
        return CString();
    // The device answers with 13 bytes of a name, which may end in the first half of a Chinese
    // character: that half is dropped. A byte that is no GBK text (a device fault or a file
    // from elsewhere) and a control byte show as '?'; the characters around them stay readable.
    CString text;
    char* src = const_cast<char*>(bytes.data());
    size_t srcLeft = bytes.size();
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
        if (errno == EINVAL)  // a trailing half character
            break;
        text += '?';
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return text;
}

BOOL PresetNameToDevice(const CString& strName, CString& bytes)
{
    return Convert("GBK", "UTF-8", strName, bytes) ? TRUE : FALSE;
}
