#include "PresetNameText.h"

#include "FixedField.h"
#include "SceneImage.h"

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
    CString text;
    if (Convert("UTF-8", "GBK", bytes, text))
        return text;
    // Not GBK (a device fault or a file from elsewhere): its plain characters stay readable.
    text = bytes;
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || u < 0x20)
            c = '?';
    }
    return text;
}

BOOL PresetNameToDevice(const CString& strName, CString& bytes)
{
    return Convert("GBK", "UTF-8", strName, bytes) ? TRUE : FALSE;
}
