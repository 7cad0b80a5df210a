#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
std::mutex g_mutex;  // guards g_path and serialises file access between threads
std::string g_path;

// Marks a key as existing even while it holds no value; never listed as a value.
const char* const kKeyMarker = "__key__";

QString DefaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.config";
    return base + "/Orvane/orvane.ini";
}

QString PathLocked() { return g_path.empty() ? DefaultPath() : QString::fromStdString(g_path); }

// Registry paths use backslashes; QSettings groups use slashes.
QString Group(const std::string& key)
{
    QString g = QString::fromStdString(key);
    g.replace('\\', '/');
    while (g.endsWith('/'))
        g.chop(1);
    return g;
}

// Value names may hold slashes (device paths), which QSettings would read as groups.
QString EncodeName(const std::string& name)
{
    QString n = QString::fromStdString(name);
    n.replace("%", "%25");
    n.replace("/", "%2F");
    n.replace("\\", "%5C");
    return n;
}

std::string DecodeName(QString n)
{
    n.replace("%2F", "/");
    n.replace("%5C", "\\");
    n.replace("%25", "%");
    return n.toStdString();
}

// Parses are made from private copies of the file in a folder of this process's own under the
// system's temporary folder, never beside the settings file: a home that is read-only or full
// must still be read. A copy lives only while it is parsed or written. The folder is made at the
// first parse and removed when the program ends (by the process that made it only: a forked
// child leaves it alone); a process that is killed cannot remove it, so each folder holds a lock
// on its "owner" file for as long as its process runs, and a new folder's maker removes the
// folders whose lock nobody holds any more (and those older versions left behind).
const char* const kSnapshotPrefix = "orvane-settings-";

// A folder without an owner file is one being made (for a moment), or one an older version made:
// that kept its last parse copy, named "<its pid>-<n>.ini", for as long as it ran. Such a folder
// is taken as left behind once it is a minute old and no process of the names inside runs.
bool MadeByAnEndedOlderVersion(const QByteArray& folder, const struct stat& st)
{
    if (std::time(nullptr) - st.st_mtime < 60)
        return false;
    const QStringList files = QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files) {
        bool number = false;
        const qint64 pid = file.section('-', 0, 0).toLongLong(&number);
        if (!number || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            return false;  // not a parse copy: not ours to remove
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            return false;
    }
    return true;
}

void SweepFoldersOfEndedProcesses(const QString& base)
{
    QDir dir(base);
    // Told apart by their prefix here: a name filter would compile a regular expression, the
    // start's only one.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String(kSnapshotPrefix)))
            continue;
        const QByteArray folder = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const int fd = ::open((folder + "/owner").constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && MadeByAnEndedOlderVersion(folder, st))
                QDir(QFile::decodeName(folder)).removeRecursively();
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(QFile::decodeName(folder)).removeRecursively();
        ::close(fd);
    }
}

class SnapshotFolder {
public:
    ~SnapshotFolder()
    {
        if (!m_path.isEmpty() && ::getpid() == m_owner)
            QDir(m_path).removeRecursively();
        if (m_ownerFd >= 0 && ::getpid() == m_owner)
            ::close(m_ownerFd);
    }
    // Empty when none can be made.
    const QString& Path()
    {
        // A forked child makes a folder of its own: the parent's may not be its to write.
        if (!m_path.isEmpty() && ::getpid() != m_owner) {
            m_path.clear();
            m_ownerFd = -1;  // the parent's: it holds the parent's folder, not this one's
            m_failed = false;
        }
        if (m_path.isEmpty() && !m_failed) {
            // In memory where the system has such a folder: a parse copy needs no disk.
            const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                       : QDir::tempPath();
            SweepFoldersOfEndedProcesses(base);
            QByteArray templ = QFile::encodeName(base + "/" + kSnapshotPrefix + "XXXXXX");
            if (::mkdtemp(templ.data())) {
                m_path = QFile::decodeName(templ);
                m_owner = ::getpid();
                m_ownerFd = ::open((templ + "/owner").constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (m_ownerFd >= 0 && ::flock(m_ownerFd, LOCK_EX | LOCK_NB) != 0) {
                    ::close(m_ownerFd);
                    m_ownerFd = -1;
                }
            } else {
                m_failed = true;
            }
        }
        return m_path;
    }

private:
    QString m_path;
    pid_t m_owner = 0;
    int m_ownerFd = -1;
    bool m_failed = false;
};
QString NewSnapshotPath()
{
    static SnapshotFolder folder;
    static std::atomic<unsigned> counter{0};
    const QString& dir = folder.Path();
    if (dir.isEmpty())
        return QString();
    return QStringLiteral("%1/%2-%3.ini").arg(dir).arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Writes bytes to a new file; false when any of it failed.
bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    QFile to(path);
    if (!to.open(QIODevice::WriteOnly))
        return false;
    const bool ok = to.write(bytes) == bytes.size();
    to.close();
    return ok && to.error() == QFileDevice::NoError;
}

// Reads a file whole; false when it cannot be opened.
bool ReadWhole(const QString& path, QByteArray& bytes)
{
    QFile from(path);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    bytes = from.readAll();
    return true;
}

// Contents this run keeps in memory because the file cannot be written: the home is read-only
// or full. They stand for the file until the end of the run (or until a write succeeds), and
// the user is told once. Guarded by g_mutex.
struct HeldContents {
    bool held = false;
    QString path;
    QByteArray bytes;
    bool told = false;
    bool pending = false;  // held for an open batch, not for a failure
};
int g_nBatchDepth = 0;  // open WriteBatch scopes; guarded by g_mutex
HeldContents& Held()
{
    static HeldContents held;
    return held;
}

void TellOnce(const QString& path, const char* what)
{
    HeldContents& held = Held();
    if (held.told)
        return;
    held.told = true;
    std::fprintf(stderr, "orvane: the settings cannot be saved to %s (%s); changes are kept until the program ends\n",
                 qPrintable(path), what);
}

// The file a write lands in: a settings file that is a symbolic link (to a synced or shared
// folder, say) is followed to its target, so the link stays and the target takes the change.
// A dangling link's target is where a new file goes; a loop is left to fail at the open.
QByteArray FinalTarget(const QByteArray& path)
{
    QByteArray at = path;
    for (int hops = 0; hops < 40; ++hops) {  // the system's own limit on links in a row
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char buffer[4096];
        const ssize_t n = ::readlink(at.constData(), buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer)
            return at;
        const QByteArray link(buffer, int(n));
        if (link.startsWith('/')) {
            at = link;
        } else {
            const int slash = at.lastIndexOf('/');
            at = (slash >= 0 ? at.left(slash + 1) : QByteArray()) + link;
        }
    }
    return at;
}

// Replaces the file at path with bytes: written beside it under a name of its own with the old
// file's mode, checked, flushed to the disk, then renamed over it, so the old file stays whole
// unless the new one is complete. A file this user cannot read is never replaced: it is someone
// else's (or was locked away on purpose), and what it holds would be lost unseen. False (and
// the reason in why) when any step failed; the new file is then removed.
bool ReplaceFile(const QString& path, const QByteArray& bytes, const char** why)
{
    const QByteArray target = FinalTarget(QFile::encodeName(path));
    struct stat old {};
    const bool hadFile = ::stat(target.constData(), &old) == 0;
    if (hadFile || errno != ENOENT) {
        const int readable = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
        if (readable < 0) {
            *why = errno == EACCES || errno == EPERM ? "the file there cannot be read, and is left as it is"
                                                     : std::strerror(errno);
            return false;
        }
        ::close(readable);
    }
    const QByteArray temp = target + ".new-" + QByteArray::number(QCoreApplication::applicationPid());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    // The user's choice of who may read the settings stays (a new file takes the umask's).
    if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    qint64 done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : "nothing written";
            ok = false;
        } else {
            done += n;
        }
    }
    if (ok && ::fdatasync(fd) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

// A file that cannot be parsed is kept aside under a name of its own (never over an earlier
// one), so a fresh one can be written without losing what it held. A settings file that is a
// link stays one: its target is set aside, and the fresh file is written through the link.
bool SetAside(const QString& path)
{
    const QByteArray from = FinalTarget(QFile::encodeName(path));
    for (int n = 0; n < 100; ++n) {
        const QByteArray to = from + ".unreadable" + (n ? "-" + QByteArray::number(n) : QByteArray());
        if (::access(to.constData(), F_OK) == 0)
            continue;
        if (::rename(from.constData(), to.constData()) != 0)
            return false;
        std::fprintf(stderr, "orvane: the settings file %s could not be read; it is kept as %s\n",
                     from.constData(), to.constData());
        return true;
    }
    return false;
}

// The last contents read and their parse, kept for the reads that follow: the program reads a
// few dozen values at every start, and parsing each through a snapshot of its own held the
// first frame back. The file is still read at every access, so another copy's change is seen at
// once; only the parse is left out while the contents are the same byte for byte. Guarded by
// g_mutex. The parse is whole before its private copy goes, so it outlives that copy.
struct ParsedContents {
    void Drop()
    {
        settings.reset();
        valid = false;
    }
    bool valid = false;
    QString path;
    bool hadFile = false;
    QByteArray bytes;
    std::optional<QSettings> settings;
};
ParsedContents& LastParsed()
{
    static ParsedContents parsed;
    return parsed;
}

// Outside a batch: bytes replace the file at path (locked: its lock file is held), or, when the
// lock or the file cannot be had, stay in memory for the run (the user told once). Under g_mutex.
void ReplaceOrHold(const QString& path, const QByteArray& bytes, bool locked)
{
    HeldContents& held = Held();
    const char* why = "its folder takes no new file";
    if (locked && ReplaceFile(path, bytes, &why)) {
        if (held.path == path)
            held.held = false;
        return;
    }
    held.held = true;
    held.path = path;
    held.bytes = bytes;
    TellOnce(path, why);
}

// The parse an open batch writes into, from its first write to its end: the batch's writes and
// the reads among them change and read it in memory, and it reaches the file once, when the last
// batch ends (WriteBatch). A write apart parses, syncs and reads back a private copy each time,
// a dozen file operations; the start's defaults are a few dozen writes. It has no thread: a
// parse with changes would otherwise sync itself from the event loop, outside g_mutex. Guarded
// by g_mutex.
struct BatchParse {
    QString path;      // the settings file it stands for
    QString snapshot;  // its private copy, synced to at the end
    bool hadFile = false;
    QByteArray original;  // what the file (or the run's held contents) held at the first write
    std::optional<QSettings> settings;
};
BatchParse& TheBatch()
{
    static BatchParse batch;
    return batch;
}

// QSettings keeps its parsed copy of a file and trusts it while the file's size and time are
// unchanged. Another running copy's write within one tick of the file system's clock can leave
// both alone; the stale copy would then be read, and written back over the other's change
// (the in-use list lost a claim so). So every access reads the file in place and parses a
// private snapshot under a name never used before (a read of unchanged contents reuses the last
// parse); a write replaces the file whole (ReplaceFile), holding the lock file that every copy
// takes around its writes.
class Settings {
public:
    enum Access { Read, Write };
    explicit Settings(Access access) : m_path(PathLocked()), m_lock(m_path + ".lock")
    {
        BatchParse& batch = TheBatch();
        if (batch.settings && batch.path == m_path) {
            // Inside a batch that has written: its parse holds what this process reads.
            m_inBatch = true;
            m_parsed = &*batch.settings;
            while (!m_parsed->group().isEmpty())
                m_parsed->endGroup();
            return;
        }
        m_snapshot = NewSnapshotPath();
        if (access == Write) {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            // A copy that died holding it leaves a lock that QLockFile finds stale at once; a live
            // one holds it for a moment. Waiting longer than this would only hang the caller.
            // No lock can be had in a folder that cannot be written: the write is kept in memory.
            // Inside a batch nothing reaches the file, so no lock is needed yet.
            m_locked = g_nBatchDepth == 0 && m_lock.tryLock(10000);
            m_write = true;
        }
        const HeldContents& held = Held();
        if (held.held && held.path == m_path) {
            m_hadFile = true;
            m_original = held.bytes;
        } else {
            QFile from(m_path);
            if (from.open(QIODevice::ReadOnly)) {
                m_hadFile = true;
                m_original = from.readAll();
            }
        }
        ParsedContents& last = LastParsed();
        if (!m_write && last.valid && last.path == m_path && last.hadFile == m_hadFile && last.bytes == m_original) {
            m_parsed = &*last.settings;
            while (!m_parsed->group().isEmpty())
                m_parsed->endGroup();
            return;
        }
        // Without a private copy to parse, the file is parsed where it is (reads only).
        const bool copied = !m_snapshot.isEmpty() && (!m_hadFile || WriteWhole(m_snapshot, m_original));
        if (!copied)
            m_snapshot.clear();
        if (m_write) {
            // A batch's first write makes the batch's parse (with a private copy only: without
            // one QSettings writes the file itself, each time).
            m_inBatch = g_nBatchDepth > 0 && copied && !batch.settings;
            std::optional<QSettings>& own = Own();
            // Without a private copy QSettings writes the file itself (its own safe save).
            own.emplace(copied ? m_snapshot : m_path, QSettings::IniFormat);
            m_parsed = &*own;
            if (copied && m_hadFile) {
                // QSettings parses on first use, and only then reports a file it cannot read.
                (void)own->allKeys();
                if (own->status() == QSettings::FormatError)
                    StartAfresh();
            }
            if (m_inBatch) {
                own->moveToThread(nullptr);
                batch.path = m_path;
                batch.snapshot = m_snapshot;
                batch.hadFile = m_hadFile;
                batch.original = m_original;
            }
            return;
        }
        last.Drop();
        last.settings.emplace(copied ? m_snapshot : m_path, QSettings::IniFormat);
        // Parsed now, so the copy of the user's settings does not sit in memory-backed storage
        // for the rest of the run (a read never writes it back).
        (void)last.settings->allKeys();
        if (copied && m_hadFile)
            QFile::remove(m_snapshot);
        last.path = m_path;
        last.hadFile = m_hadFile;
        last.bytes = m_original;
        last.valid = true;
        m_parsed = &*last.settings;
    }
    ~Settings()
    {
        if (!m_write || m_inBatch)
            return;  // the parse stays for the next read, or for the batch's end
        if (m_snapshot.isEmpty()) {
            // No private copy: QSettings saves the file itself, under the same lock file.
            if (m_locked)
                m_lock.unlock();
            m_settings->sync();
            if (m_settings->status() != QSettings::NoError)
                TellOnce(m_path, "no room for a private copy");
            return;
        }
        m_settings->sync();
        const bool ok = m_settings->status() == QSettings::NoError;
        m_settings.reset();
        QByteArray written;
        if (ok && ReadWhole(m_snapshot, written) && (!m_hadFile || written != m_original))
            Store(written);
        if (!m_snapshot.isEmpty())
            QFile::remove(m_snapshot);
        if (m_locked)
            m_lock.unlock();
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    QSettings& s() { return *m_parsed; }

private:
    // The file holds bytes that are no settings: QSettings would never write over them, so
    // every change would be lost. It is kept aside and the write starts from nothing.
    void StartAfresh()
    {
        Own().reset();
        HeldContents& held = Held();
        if (held.held && held.path == m_path)
            held.bytes.clear();
        else
            SetAside(m_path);
        m_original.clear();
        m_hadFile = false;
        QFile::remove(m_snapshot);
        Own().emplace(m_snapshot, QSettings::IniFormat);
        m_parsed = &*Own();
    }

    // The parse this write makes: its own, or the batch's.
    std::optional<QSettings>& Own() { return m_inBatch ? TheBatch().settings : m_settings; }

    // The new contents go to the file; when it cannot take them they stay in memory for the run.
    void Store(const QByteArray& bytes)
    {
        if (g_nBatchDepth > 0) {
            HeldContents& held = Held();
            held.held = held.pending = true;
            held.path = m_path;
            held.bytes = bytes;
            return;
        }
        ReplaceOrHold(m_path, bytes, m_locked);
    }

    QString m_path;
    QString m_snapshot;
    QByteArray m_original;
    bool m_hadFile = false;
    QLockFile m_lock;
    bool m_locked = false;
    bool m_write = false;
    bool m_inBatch = false;               // the batch's parse is in use
    std::optional<QSettings> m_settings;  // a write's own parse
    QSettings* m_parsed = nullptr;        // the parse in use: the write's, or the last read's
};

// Whether a write may be left out because the file already holds what it would write, that is
// when needsWrite finds nothing to do in a read of the file. A write takes the lock file, which
// the system syncs to disk, and the program rewrites several unchanged values at every start.
// Should another copy change the value in between, the result is the same as had that copy
// written just after this one.
template <class Check>
bool NothingToWrite(const Check& needsWrite)
{
    Settings st(Settings::Read);
    return !needsWrite(st);
}
}  // namespace

SettingsStore::WriteBatch::WriteBatch()
{
    std::lock_guard<std::mutex> lk(g_mutex);
    ++g_nBatchDepth;
}

SettingsStore::WriteBatch::~WriteBatch()
{
    std::lock_guard<std::mutex> lk(g_mutex);
    if (--g_nBatchDepth > 0)
        return;
    HeldContents& held = Held();
    // Taken first: a failed write of the batch's parse below holds its own contents in their place.
    const bool pending = std::exchange(held.pending, false);
    const QString pendingPath = held.path;
    const QByteArray pendingBytes = held.bytes;
    BatchParse& batch = TheBatch();
    if (batch.settings) {
        batch.settings->sync();
        const bool ok = batch.settings->status() == QSettings::NoError;
        batch.settings.reset();
        QByteArray written;
        if (ok && ReadWhole(batch.snapshot, written) && (!batch.hadFile || written != batch.original)) {
            QLockFile lock(batch.path + ".lock");
            ReplaceOrHold(batch.path, written, lock.tryLock(10000));
        }
        QFile::remove(batch.snapshot);
        batch.path.clear();
        batch.snapshot.clear();
        batch.original.clear();
    }
    if (pending) {
        QLockFile lock(pendingPath + ".lock");
        ReplaceOrHold(pendingPath, pendingBytes, lock.tryLock(10000));
    }
}

void SettingsStore::SetFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    g_path = path;
    // Another file is another story: what was held for the last one, and whether the user has
    // been told, does not carry over. An open batch keeps what it holds until it ends.
    if (g_nBatchDepth == 0)
        Held() = HeldContents();
}

std::string SettingsStore::FilePath()
{
    std::lock_guard<std::mutex> lk(g_mutex);
    return PathLocked().toStdString();
}

bool SettingsStore::KeyExists(const std::string& key)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    Settings st(Settings::Read);
    st.s().beginGroup(Group(key));
    return !st.s().allKeys().isEmpty();
}

void SettingsStore::CreateKey(const std::string& key)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    const auto missing = [&key](Settings& st) {
        st.s().beginGroup(Group(key));
        return !st.s().contains(kKeyMarker);
    };
    if (NothingToWrite(missing))
        return;
    Settings st(Settings::Write);
    if (missing(st))
        st.s().setValue(kKeyMarker, 1);
}

void SettingsStore::DeleteKey(const std::string& key)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    const auto present = [&key](Settings& st) {
        st.s().beginGroup(Group(key));
        const bool any = !st.s().allKeys().isEmpty();
        st.s().endGroup();
        return any;
    };
    if (NothingToWrite(present))
        return;
    Settings st(Settings::Write);
    st.s().remove(Group(key));
}

bool SettingsStore::HasValue(const std::string& key, const std::string& name)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    Settings st(Settings::Read);
    st.s().beginGroup(Group(key));
    return st.s().contains(EncodeName(name));
}

std::string SettingsStore::GetString(const std::string& key, const std::string& name, const std::string& def)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    Settings st(Settings::Read);
    st.s().beginGroup(Group(key));
    QVariant v = st.s().value(EncodeName(name));
    return v.isValid() ? v.toString().toStdString() : def;
}

void SettingsStore::SetString(const std::string& key, const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    // An unchanged value is not set again: QSettings would rewrite and sync the snapshot for it.
    const QString v = QString::fromStdString(value);
    const auto differs = [&key, &name, &v](Settings& st) {
        st.s().beginGroup(Group(key));
        return st.s().value(EncodeName(name)) != QVariant(v);
    };
    if (NothingToWrite(differs))
        return;
    Settings st(Settings::Write);
    if (differs(st))
        st.s().setValue(EncodeName(name), v);
}

int SettingsStore::GetInt(const std::string& key, const std::string& name, int def)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    Settings st(Settings::Read);
    st.s().beginGroup(Group(key));
    bool ok = false;
    int v = st.s().value(EncodeName(name)).toInt(&ok);
    return ok ? v : def;
}

void SettingsStore::SetInt(const std::string& key, const std::string& name, int value)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    const auto differs = [&key, &name, value](Settings& st) {
        st.s().beginGroup(Group(key));
        bool isInt = false;
        const int current = st.s().value(EncodeName(name)).toInt(&isInt);
        return !isInt || current != value;  // a missing value is not an int either
    };
    if (NothingToWrite(differs))
        return;
    Settings st(Settings::Write);
    if (differs(st))
        st.s().setValue(EncodeName(name), value);
}

void SettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    const auto present = [&key, &name](Settings& st) {
        st.s().beginGroup(Group(key));
        return st.s().contains(EncodeName(name)) || !st.s().contains(kKeyMarker);
    };
    if (NothingToWrite(present))
        return;
    Settings st(Settings::Write);
    st.s().beginGroup(Group(key));
    st.s().remove(EncodeName(name));
    // Keep the key itself in existence, as a registry key outlives its last value.
    st.s().setValue(kKeyMarker, 1);
}

std::vector<std::string> SettingsStore::ValueNames(const std::string& key)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    Settings st(Settings::Read);
    st.s().beginGroup(Group(key));
    std::vector<std::string> out;
    for (const QString& k : st.s().childKeys())
        if (k != kKeyMarker)
            out.push_back(DecodeName(k));
    return out;
}
