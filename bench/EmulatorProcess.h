// The device emulator's program (build/tools/emulator/orvane-emu) as a child of a benchmark,
// serving 127.0.0.1 on a port of its choosing.
#pragma once

#include "StartupClock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

struct TimedLine {
    double at;
    std::string text;
};

// The emulator, started on port (0: a port of its choosing); with trace, started with --trace
// and its lines timed as they come, on a thread of their own.
class Emulator {
public:
    explicit Emulator(const std::string& program, int port = 0, bool trace = true)
    {
        const std::string portText = std::to_string(port);
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(program.c_str(), program.c_str(), "--port", portText.c_str(), trace ? "--trace" : nullptr,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        m_out = fdopen(out[0], "r");
        char line[256];
        // "orvane-emu: processor ... listening on 127.0.0.1:<port> ..."
        if (m_out && std::fgets(line, sizeof line, m_out))
            if (const char* at = std::strstr(line, "127.0.0.1:"))
                m_port = std::atoi(at + 10);
        if (m_port > 0)
            m_reader = std::thread([this, trace] {
                char buf[4096];
                while (std::fgets(buf, sizeof buf, m_out))
                    if (trace)
                        m_lines.push_back({NowMs(), buf});
            });
    }
    ~Emulator() { Stop(); }
    int Port() const { return m_port; }
    // Ends the emulator; its lines are all in afterwards.
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_out) {
            std::fclose(m_out);
            m_out = nullptr;
        }
    }
    // Complete once Stop has run.
    const std::vector<TimedLine>& Lines() const { return m_lines; }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_port = 0;
    std::thread m_reader;
    std::vector<TimedLine> m_lines;
};

