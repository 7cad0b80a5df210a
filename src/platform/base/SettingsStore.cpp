#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>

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

// The last contents read and their parse, kept for the reads that follow: the program reads a
// few dozen values at every start, and parsing each through a snapshot file of its own (made,
// written and removed every time) held the first frame back. The file is still read at every
// access, so another copy's change is seen at once; only the parse is left out while the
// contents are the same byte for byte. Guarded by g_mutex; its snapshot goes when the program
// ends.
struct ParsedContents {
    ~ParsedContents() { Drop(); }
    void Drop()
    {
        settings.reset();
        if (!snapshot.isEmpty())
            QFile::remove(snapshot);
        snapshot.clear();
        valid = false;
    }
    bool valid = false;
    QString path;
    bool hadFile = false;
    QByteArray bytes;
    QString snapshot;
    std::optional<QSettings> settings;
};
ParsedContents& LastParsed()
{
    static ParsedContents parsed;
    return parsed;
}

// QSettings keeps its parsed copy of a file and trusts it while the file's size and time are
// unchanged. Another running copy's write within one tick of the file system's clock can leave
// both alone; the stale copy would then be read, and written back over the other's change
// (the in-use list lost a claim so). So every access reads the file and parses a private
// snapshot under a name never used before (a read of unchanged contents reuses the last parse),
// and a write puts its snapshot in place with one rename, holding the lock file that every copy
// takes around its writes.
class Settings {
public:
    enum Access { Read, Write };
    explicit Settings(Access access) : m_path(PathLocked()), m_lock(m_path + ".lock")
    {
        static std::atomic<unsigned> counter{0};
        m_snapshot = QStringLiteral("%1.%2-%3.tmp").arg(m_path).arg(QCoreApplication::applicationPid()).arg(++counter);
        if (access == Write) {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            // A copy that died holding it leaves a lock that QLockFile finds stale at once; a live
            // one holds it for a moment. Waiting longer than this would only hang the caller.
            m_locked = m_lock.tryLock(10000);
            m_write = true;
        }
        QFile from(m_path);
        if (from.open(QIODevice::ReadOnly)) {
            m_hadFile = true;
            m_original = from.readAll();
        }
        ParsedContents& last = LastParsed();
        if (!m_write && last.valid && last.path == m_path && last.hadFile == m_hadFile && last.bytes == m_original) {
            m_parsed = &*last.settings;
            while (!m_parsed->group().isEmpty())
                m_parsed->endGroup();
            return;
        }
        // A plain copy: QFile::copy would sync it to disk, and the snapshot lives a moment.
        if (m_hadFile) {
            QFile to(m_snapshot);
            if (to.open(QIODevice::WriteOnly))
                to.write(m_original);
        }
        if (m_write) {
            m_settings.emplace(m_snapshot, QSettings::IniFormat);
            m_parsed = &*m_settings;
            return;
        }
        last.Drop();
        last.settings.emplace(m_snapshot, QSettings::IniFormat);
        last.path = m_path;
        last.hadFile = m_hadFile;
        last.bytes = m_original;
        last.snapshot = m_snapshot;
        last.valid = true;
        m_parsed = &*last.settings;
    }
    ~Settings()
    {
        if (!m_write)
            return;  // the parse stays for the next read
        m_settings->sync();
        const bool ok = m_settings->status() == QSettings::NoError;
        m_settings.reset();
        if (ok && SnapshotChanged() &&
            std::rename(QFile::encodeName(m_snapshot).constData(), QFile::encodeName(m_path).constData()) != 0)
            qWarning("settings not saved to %s", qPrintable(m_path));
        QFile::remove(m_snapshot);
        if (m_locked)
            m_lock.unlock();
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    QSettings& s() { return *m_parsed; }

private:
    // A write that changed nothing leaves the file alone: putting the old bytes back could undo
    // what another copy wrote meanwhile, should the lock not have been had.
    bool SnapshotChanged() const
    {
        QFile f(m_snapshot);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        return !m_hadFile || f.readAll() != m_original;
    }

    QString m_path;
    QString m_snapshot;
    QByteArray m_original;
    bool m_hadFile = false;
    QLockFile m_lock;
    bool m_locked = false;
    bool m_write = false;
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

void SettingsStore::SetFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    g_path = path;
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
