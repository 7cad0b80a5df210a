// Files that are not regular files, for the loaders' tests: a named pipe with no writer, a
// socket, a folder and a device node, made in a test folder. A loader that opens the pipe the
// ordinary way waits for a writer for ever; WaitGuard turns that into a test failure instead
// of a hung program.
#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace specialfiles {

struct Special {
    const char* kind;
    std::string path;
};

// A named pipe at path (replacing whatever was there); true when made.
inline bool MakeFifo(const std::string& path)
{
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// A listening-less bound socket at path; true when made. The descriptor stays open until the
// program ends (the file is what the loader meets).
inline bool MakeSocket(const std::string& path)
{
    ::unlink(path.c_str());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    path.copy(addr.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

// The pipe, a socket, a folder and a character device, in folder dir (made by the caller), each
// named base + a suffix of its kind. Empty when one could not be made.
inline std::vector<Special> MakeSpecials(const std::string& dir, const std::string& base)
{
    std::vector<Special> out = {{"named pipe", dir + "/" + base + "-fifo"},
                                {"socket", dir + "/" + base + "-sock"},
                                {"folder", dir + "/" + base + "-dir"},
                                {"device node", "/dev/null"}};
    if (!MakeFifo(out[0].path) || !MakeSocket(out[1].path))
        return {};
    ::rmdir(out[2].path.c_str());
    if (::mkdir(out[2].path.c_str(), 0700) != 0)
        return {};
    return out;
}

// While it lives, a loader blocked on the named pipe at path is let go after a generous limit
// (a writer opens and closes the pipe, so the blocked open sees an empty stream) and Hung()
// reports it. The limit only decides when a hang is given up on; a loader that does not wait
// returns long before it.
class WaitGuard {
public:
    explicit WaitGuard(std::string fifoPath, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_path(std::move(fifoPath)), m_thread([this, limit] { Run(limit); })
    {
    }
    ~WaitGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    bool Hung() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bHung;
    }

private:
    void Run(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_cv.wait_for(lock, limit, [this] { return m_bDone; }))
            return;
        m_bHung = true;
        // Open for writing until the blocked reader takes it (fails while no reader waits).
        while (!m_bDone) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            m_cv.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_bDone; });
        }
    }

    std::string m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bDone = false;
    bool m_bHung = false;
    std::thread m_thread;
};

}  // namespace specialfiles
