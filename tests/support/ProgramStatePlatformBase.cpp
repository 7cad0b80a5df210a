// The base layer's state: the settings file every test of a program shares and where the store
// keeps it, the clock, the message sink.
#include "Clock.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SettingsStore.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {
// The file's bytes, or nothing when there is no file.
std::optional<std::string> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void KeepSettingsFile(ProgramState::Keeper& k)
{
    // puts back: (anonymous namespace)::g_path
    // puts back: (anonymous namespace)::Held()::held
    // (SetFilePath drops what the store held in memory for a file it could not write)
    const std::string path = SettingsStore::FilePath();
    const std::optional<std::string> start = ReadWhole(path);
    k.KeepBy([path, start] {
        SettingsStore::SetFilePath(path);
        // Written only when a test changed it: most tests never touch the settings.
        const std::optional<std::string> now = ReadWhole(path);
        if (now == start)
            return;
        if (!start) {
            unlink(path.c_str());
            return;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *start;
    });
}

void KeepPlatformBaseState(ProgramState::Keeper& k)
{
    KeepSettingsFile(k);
    // puts back: (anonymous namespace)::g_clock
    IClock* const clock = &Clock::Get() == &SystemClock() ? nullptr : &Clock::Get();
    k.KeepBy([clock] { Clock::Set(clock); });
    // puts back: (anonymous namespace)::g_sink
    k.KeepBySetter(MessageSink::Install);
}
const bool g_platformBaseStateKept = ProgramState::AddLayer("base", KeepPlatformBaseState);
}  // namespace
