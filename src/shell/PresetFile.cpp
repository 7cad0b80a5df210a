#include "PresetFile.h"

#include "RegularFile.h"
#include "SceneCheck.h"
#include "SceneImage.h"
#include "SpeakerTable.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

const CString g_strFileTagScene = "KRV3300_File_2.0";
const CString g_strFileTagAll = "KRV3300_ALLFile_2.0";
const CString g_strFileTagMap = "KRV3300_Map";
const CString g_strFileTagMode = "Mode_File";

// ---------------------------------------------------------------------------------------------
// Archive

void CPresetArchive::WriteTag(const CString& tag)
{
    const size_t n = tag.size() < 255 ? tag.size() : 254;
    WriteByte(BYTE(n));
    WriteBytes(reinterpret_cast<const BYTE*>(tag.data()), n);
}

void CPresetArchive::WriteWord(WORD w)
{
    WriteByte(BYTE(w & 0xFF));
    WriteByte(BYTE(w >> 8));
}

bool CPresetArchive::ReadTag(CString& tag)
{
    if (Remaining() < 1 || Remaining() - 1 < m_bytes[m_nPos])
        return false;
    const size_t n = m_bytes[m_nPos];
    tag.assign(reinterpret_cast<const char*>(m_bytes.data() + m_nPos + 1), n);
    m_nPos += 1 + n;
    return true;
}

bool CPresetArchive::ReadByte(BYTE& b) { return ReadBytes(&b, 1); }

bool CPresetArchive::ReadWord(WORD& w)
{
    BYTE two[2];
    if (!ReadBytes(two, 2))
        return false;
    w = WORD(two[0] | (two[1] << 8));
    return true;
}

bool CPresetArchive::ReadBytes(BYTE* p, size_t n)
{
    if (Remaining() < n)
        return false;
    std::memcpy(p, m_bytes.data() + m_nPos, n);
    m_nPos += n;
    return true;
}

namespace {

// The archive holds exactly a file of that size starting with the tag; the tag is consumed.
bool OpenChecked(CPresetArchive& ar, const CString& tag, size_t size)
{
    if (ar.Size() != size)
        return false;
    CString read;
    return ar.ReadTag(read) && read == tag;
}

void WriteSystemFields(CPresetArchive& ar, const PresetSystemFields& s)
{
    ar.WriteByte(s.byInputSource);
    ar.WriteByte(s.bySysParams0);
    ar.WriteWord(s.wMasterLevel);
    ar.WriteByte(s.byInputKind);
    ar.WriteByte(s.bySysParams1);
    ar.WriteByte(s.byInputSourceAgain);
    ar.WriteBytes(s.byGroup8, sizeof s.byGroup8);
    ar.WriteBytes(s.bySysParams2to4, sizeof s.bySysParams2to4);
    ar.WriteBytes(s.bySpeakerType, sizeof s.bySpeakerType);
}

bool ReadSystemFields(CPresetArchive& ar, PresetSystemFields& s)
{
    return ar.ReadByte(s.byInputSource) && ar.ReadByte(s.bySysParams0) && ar.ReadWord(s.wMasterLevel) &&
           ar.ReadByte(s.byInputKind) && ar.ReadByte(s.bySysParams1) && ar.ReadByte(s.byInputSourceAgain) &&
           ar.ReadBytes(s.byGroup8, sizeof s.byGroup8) && ar.ReadBytes(s.bySysParams2to4, sizeof s.bySysParams2to4) &&
           ar.ReadBytes(s.bySpeakerType, sizeof s.bySpeakerType);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files from content and back

std::vector<BYTE> BuildSceneFile(const BYTE* pLive)
{
    CPresetArchive ar;
    ar.WriteTag(g_strFileTagScene);
    ar.WriteBytes(pLive, SCENE_IMAGE_SIZE);
    return ar.Bytes();
}

bool ParseSceneFile(const std::vector<BYTE>& bytes, BYTE* pLive)
{
    CPresetArchive ar(bytes);
    SceneImage live;
    // A file is input from outside: a scene with a value no field can hold is refused whole,
    // before anything of it is stored or sent.
    if (!OpenChecked(ar, g_strFileTagScene, SCENE_FILE_SIZE) || !ar.ReadBytes(live, SCENE_IMAGE_SIZE) ||
        !IsSceneImageInRange(live))
        return false;
    // Files saved by earlier versions kept the device's own type bytes for outputs 1..8, which
    // may repeat a type another output holds: such a file still loads, the first output keeping
    // the type, as a save of it now would write it.
    std::vector<FittedValue> repeated;
    FitSceneSpeakerTypesApart(live, repeated);
    std::memcpy(pLive, live, SCENE_IMAGE_SIZE);
    return true;
}

std::vector<BYTE> BuildAllScenesFile(const AllScenesContent& c)
{
    CPresetArchive ar;
    ar.WriteTag(g_strFileTagAll);
    for (const SceneImage& img : c.stored)
        ar.WriteBytes(img, SCENE_IMAGE_SIZE);
    ar.WriteBytes(c.live, SCENE_IMAGE_SIZE);
    WriteSystemFields(ar, c.sys);
    return ar.Bytes();
}

bool ParseAllScenesFile(const std::vector<BYTE>& bytes, AllScenesContent& content)
{
    CPresetArchive ar(bytes);
    if (!OpenChecked(ar, g_strFileTagAll, ALL_SCENES_FILE_SIZE))
        return false;
    auto read = std::make_unique<AllScenesContent>();
    for (SceneImage& img : read->stored)
        if (!ar.ReadBytes(img, SCENE_IMAGE_SIZE) || !IsSceneImageInRange(img))
            return false;
    if (!ar.ReadBytes(read->live, SCENE_IMAGE_SIZE) || !IsSceneImageInRange(read->live))
        return false;
    // The system settings go to the device as they stand: each is checked as the images are,
    // and together as the pages keep them.
    const BYTE* sys = bytes.data() + (bytes.size() - ar.Remaining());
    if (ar.Remaining() != size_t(PRESET_SYSTEM_BYTES) || !IsSystemFieldsInRange(sys) ||
        !IsSystemFieldsConsistent(sys) || !ReadSystemFields(ar, read->sys))
        return false;
    content = *read;
    return true;
}

namespace {

constexpr size_t kSceneFileImage = SCENE_FILE_SIZE - SCENE_IMAGE_SIZE;
constexpr size_t kAllFileImages = ALL_SCENES_FILE_SIZE - PRESET_SYSTEM_BYTES - (STORED_SCENES + 1) * SCENE_IMAGE_SIZE;

}  // namespace

std::vector<FittedValue> FitSceneFile(std::vector<BYTE>& file, const BYTE* pDeviceLive)
{
    std::vector<FittedValue> fitted;
    if (file.size() != SCENE_FILE_SIZE)
        return fitted;
    BYTE* image = file.data() + kSceneFileImage;
    FitSceneImageToRanges(image, 0, fitted, pDeviceLive);
    FitSceneSpeakerTypesApart(image, fitted);
    return fitted;
}

std::vector<FittedValue> FitAllScenesFile(std::vector<BYTE>& file, const BYTE* pDeviceLive)
{
    std::vector<FittedValue> fitted;
    if (file.size() != ALL_SCENES_FILE_SIZE)
        return fitted;
    BYTE* image = file.data() + kAllFileImages;
    for (int s = 1; s <= STORED_SCENES; ++s, image += SCENE_IMAGE_SIZE)
        FitSceneImageToRanges(image, s, fitted);
    FitSceneImageToRanges(image, 0, fitted, pDeviceLive);
    FitSystemFieldsToRanges(image + SCENE_IMAGE_SIZE, fitted);
    FollowSystemSpeakerTypes(image + SCENE_IMAGE_SIZE, image, fitted);
    return fitted;
}

std::vector<BYTE> BuildMapFile(const MapContent& c)
{
    CPresetArchive ar;
    ar.WriteTag(g_strFileTagMap);
    ar.WriteBytes(c.bySpeakerType, sizeof c.bySpeakerType);
    for (const MapEntry& e : c.entry) {
        ar.WriteWord(e.wHighFreq);
        ar.WriteByte(e.byHighSlope);
        ar.WriteByte(e.byHighClass);
        ar.WriteWord(e.wLowFreq);
        ar.WriteByte(e.byLowSlope);
        ar.WriteByte(e.byLowClass);
    }
    return ar.Bytes();
}

bool ParseMapFile(const std::vector<BYTE>& bytes, MapContent& content)
{
    CPresetArchive ar(bytes);
    MapContent read;
    if (!OpenChecked(ar, g_strFileTagMap, MAP_FILE_SIZE) || !ar.ReadBytes(read.bySpeakerType, 8))
        return false;
    for (MapEntry& e : read.entry)
        if (!ar.ReadWord(e.wHighFreq) || !ar.ReadByte(e.byHighSlope) || !ar.ReadByte(e.byHighClass) ||
            !ar.ReadWord(e.wLowFreq) || !ar.ReadByte(e.byLowSlope) || !ar.ReadByte(e.byLowClass))
            return false;
    content = read;
    return true;
}

std::vector<BYTE> BuildModeFile(const ModeContent& c)
{
    CPresetArchive ar;
    ar.WriteTag(g_strFileTagMode);
    ar.WriteByte(c.byModeIndex);
    for (WORD w : c.wRow)
        ar.WriteWord(w);
    return ar.Bytes();
}

bool ParseModeFile(const std::vector<BYTE>& bytes, ModeContent& content)
{
    CPresetArchive ar(bytes);
    ModeContent read;
    if (!OpenChecked(ar, g_strFileTagMode, MODE_FILE_SIZE) || !ar.ReadByte(read.byModeIndex))
        return false;
    // The index chooses the row the file is read into: a table has four.
    if (read.byModeIndex >= MODE_ROWS)
        return false;
    for (WORD& w : read.wRow)
        if (!ar.ReadWord(w))
            return false;
    content = read;
    return true;
}

PresetSystemFields TakePresetSystemFields()
{
    PresetSystemFields s;
    s.byInputSource = g_byInputSource;
    s.bySysParams0 = g_bySysParams[0];
    s.wMasterLevel = g_wMasterLevel;
    s.byInputKind = g_bySysGroup8[1];
    s.bySysParams1 = g_bySysParams[1];
    s.byInputSourceAgain = g_byInputSource;
    std::memcpy(s.byGroup8, g_bySysGroup8 + 3, sizeof s.byGroup8);
    std::memcpy(s.bySysParams2to4, g_bySysParams + 2, sizeof s.bySysParams2to4);
    std::memcpy(s.bySpeakerType, g_bySysSpeakerType, sizeof s.bySpeakerType);
    return s;
}

void ApplyPresetSystemFields(const PresetSystemFields& s)
{
    g_bySysParams[0] = s.bySysParams0;
    g_wMasterLevel = s.wMasterLevel;
    g_bySysGroup8[1] = s.byInputKind;
    g_bySysParams[1] = s.bySysParams1;
    StoreInputSource(s.byInputSourceAgain);
    std::memcpy(g_bySysGroup8 + 3, s.byGroup8, sizeof s.byGroup8);
    std::memcpy(g_bySysParams + 2, s.bySysParams2to4, sizeof s.bySysParams2to4);
    std::memcpy(g_bySysSpeakerType, s.bySpeakerType, sizeof s.bySpeakerType);
}

namespace {

// The speaker-type byte of output out (0..9) in a scene image.
size_t ImageSpeakerTypeAt(int out)
{
    return size_t(OUTPUT_BLOCK_OFFSET + out * OUTPUT_BLOCK_SIZE + OUT_REC_LEVEL * RECORD_SIZE + 7);
}

}  // namespace

void PutShownSpeakerTypes(BYTE* pLive)
{
    for (int out = 0; out < OUTPUT_CHANNELS; ++out)
        pLive[ImageSpeakerTypeAt(out)] = SpeakerTypeOf(g_bySpeakerType, out);
}

void TakeSpeakerTypes(const BYTE* pLive, int nFirstOutput)
{
    for (int out = nFirstOutput < 0 ? 0 : nFirstOutput; out < OUTPUT_CHANNELS; ++out)
        g_bySysSpeakerType[out] = pLive[ImageSpeakerTypeAt(out)];
}

MapEntry MapEntryFromRecord(const BYTE* r)
{
    MapEntry e;
    e.wHighFreq = WORD(r[0] | (r[1] << 8));
    e.byHighClass = r[2];
    e.byHighSlope = r[3];
    e.wLowFreq = WORD(r[4] | (r[5] << 8));
    e.byLowClass = r[6];
    e.byLowSlope = r[7];
    return e;
}

// ---------------------------------------------------------------------------------------------
// Disk

bool ReadPresetFile(const CString& path, std::vector<BYTE>& bytes)
{
    return ReadRegularFile(path, bytes, PRESET_FILE_READ_LIMIT);
}

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTempAttempts = 100;

// Where a write to path lands: path itself, or the end of the chain of links it names, so that
// a link stays a link and its file is replaced. A link to a missing file names where the file
// is made. Empty for a chain that does not end.
CString WriteTarget(const CString& path)
{
    CString target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        std::vector<char> link(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size())
            return CString();
        const CString to(link.data(), size_t(n));
        const size_t slash = target.rfind('/');
        target = to[0] == '/' || slash == CString::npos ? to : target.substr(0, slash + 1) + to;
    }
    return CString();
}

// A new file beside target that no one else can have opened, made with mode the way any other
// new file is (the process's mask applies). Its name goes into temp; -1 when none can be made.
int CreateFileBeside(const CString& target, mode_t mode, CString& temp)
{
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> s_counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        unsigned v = random() ^ (unsigned(::getpid()) << 8) ^ s_counter.fetch_add(1);
        CString suffix;
        for (int i = 0; i < 6; ++i, v /= 36)
            suffix += kDigits[v % 36];
        temp = target + "." + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

bool WritePresetFile(const CString& path, const std::vector<BYTE>& bytes)
{
    const CString target = WriteTarget(path);
    if (target.empty())
        return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    // An existing file keeps its permissions; a new one gets what a plain create would give it.
    CString temp;
    const int fd = CreateFileBeside(target, exists ? S_IRUSR | S_IWUSR : 0666, temp);
    if (fd < 0)
        return false;
    bool ok = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}
