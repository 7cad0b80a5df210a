#include "CWorkbookExport.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

CWorkbookExport::~CWorkbookExport() { Stop(); }

bool CWorkbookExport::Start(const CString& strPath, WorkbookTable table, HWND hNotify, UINT nMessage)
{
    if (m_thread.joinable())
        return false;
    m_stop.ResetEvent();
    try {
        m_thread = std::thread([this, writer = WriterPath(), strPath, table = std::move(table), hNotify, nMessage] {
            Run(writer, strPath, table, hNotify, nMessage);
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

void CWorkbookExport::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop.SetEvent();
    m_thread.join();
}

CString CWorkbookExport::WriterPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + "/orvane-workbook";
    if (QFileInfo(beside).isExecutable())
        return beside.toStdString();
    return ORVANE_WORKBOOK_WRITER;
}

void CWorkbookExport::Run(const CString& writer, const CString& path, const WorkbookTable& table, HWND hNotify,
                          UINT nMessage)
{
    const int status = RunWriter(writer, path, table.Encode());
    if (!m_stop.IsSet())
        ::PostMessage(hNotify, nMessage, status == 0 ? TRUE : FALSE, 0);
}

int CWorkbookExport::RunWriter(const CString& writer, const CString& path, const std::string& input)
{
    // The writer's standard input and output are one end of a socket pair: the table goes in
    // (sent without SIGPIPE, should the writer end early), and the end closes with the writer,
    // which is its end as the poll sees it.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return -1;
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
        return -1;
    }
    bool ended = Send(pair[0], input);
    shutdown(pair[0], SHUT_WR);
    ended = ended && WaitForEnd(pair[0]);
    close(pair[0]);
    if (!ended)
        kill(pid, SIGKILL);  // not reaped yet: the number is still the writer's
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return (ended && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

bool CWorkbookExport::Send(int fd, const std::string& input)
{
    for (size_t sent = 0; sent < input.size();) {
        const ssize_t n = send(fd, input.data() + sent, input.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (WaitForOutputOrEvent(fd, m_stop, INFINITE) != WAIT_OBJECT_0 + 1)
                return false;
        } else {
            return true;  // the writer has gone; its status tells
        }
    }
    return true;
}

bool CWorkbookExport::WaitForEnd(int fd)
{
    char discard[256];
    for (;;) {
        if (WaitForInputOrEvent(fd, m_stop, INFINITE) != WAIT_OBJECT_0 + 1)
            return false;
        const ssize_t n = recv(fd, discard, sizeof discard, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
}
