/*
 * Checks an update file's bytes against its two layouts and, only when every check passes, copies
 * out the DSP image and the controller image with their XOR check bytes and the progress count.
 * Load reads the file with a size cap and hands the bytes to Parse. Both begin with Clear, so any
 * refusal leaves the object empty. IsUpdateFileName judges a path by its extension alone.
 */
#include "FirmwareFile.h"

#include "RegularFile.h"
#include "Texts.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr BYTE kDspTag[FW_TAG_SIZE] = {'W', 'D', 'S', 'P'};
constexpr BYTE kMcuTag[FW_TAG_SIZE] = {'W', 'M', 'C', 'U'};
constexpr size_t kMinMcuImage = FW_MCU_START_SIZE + 1;  // a start record and one body byte

bool TagAt(const std::vector<BYTE>& file, size_t offset, const BYTE (&tag)[FW_TAG_SIZE])
{
    return file.size() >= offset + FW_TAG_SIZE && std::memcmp(file.data() + offset, tag, FW_TAG_SIZE) == 0;
}

// XOR of the seed and every byte; for n = 0 the seed itself comes back.
BYTE CheckOf(const BYTE* p, size_t n)
{
    BYTE check = FW_CHECK_SEED;
    for (size_t i = 0; i < n; ++i)
        check ^= p[i];
    return check;
}

}  // namespace

void CFirmwareFile::Clear()
{
    m_dsp.clear();
    m_mcu.clear();
    m_byMcuCheck = FW_CHECK_SEED;
    m_byDspCheck = FW_CHECK_SEED;
    m_nProgressCount = 0;
}

CFirmwareFile::EResult CFirmwareFile::Parse(const std::vector<BYTE>& file)
{
    Clear();
    const size_t length = file.size();
    if (length < size_t(FW_TAG_SIZE))
        return EResult::TooShort;
    if (length > size_t(FW_MAX_FILE_SIZE))
        return EResult::TooLong;

    size_t mcuAt = 0;  // where the controller image starts; 0: none
    if (length < size_t(FW_FULL_FILE_SIZE)) {
        // A short file is taken only as controller-only; one that starts with "WDSP" has the right
        // tag but no room for its DSP image, so it reads TooShort.
        if (!TagAt(file, 0, kMcuTag))
            return TagAt(file, 0, kDspTag) ? EResult::TooShort : EResult::BadTag;
        mcuAt = FW_TAG_SIZE;
    } else {
        // A long file must carry the DSP part first; "WMCU" here is refused.
        if (!TagAt(file, 0, kDspTag))
            return EResult::BadTag;
        if (length > size_t(FW_FULL_FILE_SIZE)) {
            // Lengths 0x40005 to 0x40007 leave too few bytes after the DSP part for a "WMCU" tag.
            if (length < size_t(FW_MCU_IMAGE_OFFSET))
                return EResult::LengthMismatch;
            if (!TagAt(file, FW_MCU_TAG_OFFSET, kMcuTag))
                return EResult::BadTag;
            mcuAt = FW_MCU_IMAGE_OFFSET;
        }
    }
    // Example: a controller-only file of 7 bytes leaves 3 after its tag, fewer than 5; a full file
    // of exactly 0x40008 bytes leaves 0.
    if (mcuAt && length - mcuAt < kMinMcuImage)
        return EResult::TooShort;

    if (length >= size_t(FW_FULL_FILE_SIZE)) {
        m_dsp.assign(file.begin() + FW_TAG_SIZE, file.begin() + FW_TAG_SIZE + FW_DSP_IMAGE_SIZE);
        m_byDspCheck = CheckOf(m_dsp.data(), m_dsp.size());
    }
    if (mcuAt) {
        m_mcu.assign(file.begin() + long(mcuAt), file.end());
        m_byMcuCheck = CheckOf(m_mcu.data() + FW_MCU_START_SIZE, m_mcu.size() - FW_MCU_START_SIZE);
    }
    const long long l = static_cast<long long>(length);
    // Example: a DSP-only file (L = 0x40004) gives 0 / 48 + 5957 = 5957; a full file with a
    // 100-byte controller image gives (0x40008 + 100 - 5 - 0x3FFFF) / 48 + 5957 = 104 / 48 + 5957
    // = 5959; a 100-byte controller-only file gives 2.
    m_nProgressCount = HasDspImage() ? int((l - 5 - FW_DSP_IMAGE_SIZE) / FW_MCU_BLOCK + FW_DSP_WHOLE_BLOCKS)
                                     : int(l / FW_MCU_BLOCK);
    return EResult::Ok;
}

CFirmwareFile::EResult CFirmwareFile::Load(const CString& path)
{
    Clear();
    std::vector<BYTE> bytes;
    if (path.empty())
        return EResult::CannotOpen;
    // Only a read that fails with EFBIG counts as TooLong; every other failure reads as
    // CannotOpen.
    if (!ReadRegularFile(path, bytes, size_t(FW_MAX_FILE_SIZE)))
        return errno == EFBIG ? EResult::TooLong : EResult::CannotOpen;
    return Parse(bytes);
}

BOOL CFirmwareFile::IsUpdateFileName(const CString& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "dir.x/file" has no extension; the
    // text after the dot must match g_strFirmwareExt exactly.
    if (dot == CString::npos || (slash != CString::npos && dot < slash))
        return FALSE;
    return path.compare(dot + 1, CString::npos, g_strFirmwareExt) == 0 ? TRUE : FALSE;
}
