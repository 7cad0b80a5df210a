#include "CWorkbookExport.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {

// A killed writer dies at once, unless the kernel holds it in a call (a network share that does
// not answer): the window thread, which ends it, does not wait longer than this.
constexpr int kDeathWaitMs = 1000;

// The writer's start (a process, the workbook library loaded) and the folder put on the disk,
// which a loaded machine or a slow disk can stretch to seconds; then per cell.
constexpr uint64_t kStartLimitMs = 20000;
constexpr uint64_t kCellLimitMs = 1;

// Sends the table; false at the stop (true also when the writer went early: its status tells).
bool Send(int fd, const std::string& input, CEvent& stop)
{
    for (size_t sent = 0; sent < input.size();) {
        const ssize_t n = send(fd, input.data() + sent, input.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (WaitForOutputOrEvent(fd, stop, INFINITE) != WAIT_OBJECT_0 + 1)
                return false;
        } else {
            return true;
        }
    }
    return true;
}

// Waits for the writer's end, which closes its end of the pair; false at the stop.
bool WaitForEnd(int fd, CEvent& stop)
{
    char discard[256];
    for (;;) {
        if (WaitForInputOrEvent(fd, stop, INFINITE) != WAIT_OBJECT_0 + 1)
            return false;
        const ssize_t n = recv(fd, discard, sizeof discard, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
}

// Whether the killed writer has died (it is not reaped: its number stays its own).
bool DiedAfterKill(pid_t pid)
{
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        siginfo_t info{};
        while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        return true;
    }
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, kDeathWaitMs);
    } while (ready < 0 && errno == EINTR);
    close(fd);
    return ready > 0;
}

// The file at a path, to tell whether a writer put a workbook there.
struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    static FileId Of(const CString& path)
    {
        struct stat st {};
        FileId id;
        if (stat(path.c_str(), &st) == 0)
            id = {true, st.st_dev, st.st_ino};
        return id;
    }
    bool operator==(const FileId& o) const { return exists == o.exists && dev == o.dev && ino == o.ino; }
};

}  // namespace

CWorkbookExport::~CWorkbookExport()
{
    Stop();
    ReapDead();
}

void CWorkbookExport::ReapDead()
{
    m_unreaped.erase(std::remove_if(m_unreaped.begin(), m_unreaped.end(),
                                    [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                     m_unreaped.end());
}

bool CWorkbookExport::Start(const CString& strPath, WorkbookTable table, HWND hNotify, UINT nMessage)
{
    if (m_thread.joinable())
        return false;
    m_stop.ResetEvent();
    m_result = kFailed;
    try {
        m_thread = std::thread([this, writer = WriterPath(), strPath, table = std::move(table), hNotify, nMessage] {
            Work(writer, strPath, table, hNotify, nMessage);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWorkbookExport::End()
{
    if (m_thread.joinable())
        m_thread.join();
}

CWorkbookExport::EResult CWorkbookExport::Stop()
{
    if (!m_thread.joinable())
        return kFailed;
    m_stop.SetEvent();
    m_thread.join();
    return m_result;
}

DWORD CWorkbookExport::LimitMs(size_t nCells)
{
    const uint64_t ms = kStartLimitMs + std::min<uint64_t>(nCells, UINT32_MAX) * kCellLimitMs;
    return DWORD(std::min<uint64_t>(ms, INT32_MAX));
}

CString CWorkbookExport::WriterPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + "/orvane-workbook";
    if (QFileInfo(beside).isExecutable())
        return beside.toStdString();
    return ORVANE_WORKBOOK_WRITER;
}

void CWorkbookExport::Work(const CString& writer, const CString& path, const WorkbookTable& table, HWND hNotify,
                           UINT nMessage)
{
    m_result = RunWriter(writer, path, table.Encode());
    if (!m_stop.IsSet())
        ::PostMessage(hNotify, nMessage, m_result, 0);
}

CWorkbookExport::EResult CWorkbookExport::RunWriter(const CString& writer, const CString& path,
                                                    const std::string& input)
{
    const FileId before = FileId::Of(path);
    ReapDead();

    // The writer's standard input and output are one end of a socket pair: the table goes in
    // (sent without SIGPIPE, should the writer end early), and the end closes with the writer,
    // which is its end as the poll sees it.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return kFailed;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // Nothing else of the program's (its device link, its display) stays open in the writer.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    CString arg0 = writer, arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (spawned != 0) {
        close(pair[0]);
        return kFailed;
    }
    bool ended = Send(pair[0], input, m_stop);
    shutdown(pair[0], SHUT_WR);
    ended = ended && WaitForEnd(pair[0], m_stop);
    close(pair[0]);
    if (!ended) {
        kill(pid, SIGKILL);  // not reaped yet: the number is still the writer's
        if (!DiedAfterKill(pid)) {
            // Held in the kernel: reaped once it has died; its part, which it may still be
            // writing, is for the next writer in the folder to remove.
            m_unreaped.push_back(pid);
            return kFailed;
        }
        // Dead, and its number not free until it is reaped: the part is this writer's.
        const std::string part = WorkbookPartPath(path, long(pid));
        struct stat st {};
        if (!part.empty() && lstat(part.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(part.c_str());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A writer killed after it had put the workbook in place (whole: only a whole one gets the
    // name) has written it.
    if (!ended)
        return FileId::Of(path) == before ? kFailed : kWritten;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kWritten : kFailed;
}
