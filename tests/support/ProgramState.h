// The program-wide state (globals of the layers a test program links) as it is when the program
// starts, put back before every test, so no test sees what an earlier one left behind. The mains
// call Capture once before the first test; a GoogleTest listener calls Restore before each.
#pragma once

#include "Sync.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ProgramState {

// Collects the globals of one layer: each Keep copies the value it has now and queues the
// assignment that puts it back.
class Keeper {
public:
    template <class T>
    void Keep(T& value)
    {
        if constexpr (std::is_array_v<T> && !std::is_trivially_copyable_v<T>) {
            for (auto& element : value)
                Keep(element);
        } else if constexpr (std::is_array_v<T>) {
            std::vector<unsigned char> saved(sizeof(T));
            std::memcpy(saved.data(), &value, sizeof(T));
            m_restores.push_back([&value, saved] { std::memcpy(&value, saved.data(), sizeof(T)); });
        } else {
            m_restores.push_back([&value, saved = value] { value = saved; });
        }
    }
    template <class T>
    void Keep(std::atomic<T>& value)
    {
        m_restores.push_back([&value, saved = value.load()] { value.store(saved); });
    }
    template <class T, size_t N>
    void Keep(std::atomic<T> (&values)[N])
    {
        for (auto& v : values)
            Keep(v);
    }
    // An event every layer makes unsignalled: a test that leaves one set would wake the next
    // test's waiter at once.
    void KeepUnset(CEvent& event)
    {
        m_restores.push_back([&event] { event.ResetEvent(); });
    }
    template <size_t N>
    void KeepUnset(CEvent (&events)[N])
    {
        for (auto& e : events)
            KeepUnset(e);
    }

    // A hook behind a setter that returns the one it replaced: the one in place now is put back
    // through the setter.
    template <class Setter>
    void KeepBySetter(Setter set)
    {
        auto start = set(nullptr);
        set(start);
        m_restores.push_back([set, start] { set(start); });
    }

    // State kept outside the program's own variables (the window system's, say): put back by a
    // call.
    void KeepBy(std::function<void()> restore) { m_restores.push_back(std::move(restore)); }

    void RestoreAll() const
    {
        for (const auto& restore : m_restores)
            restore();
    }

private:
    std::vector<std::function<void()>> m_restores;
};

// A layer's list of globals. Layer files (ProgramState<Layer>.cpp) register one at static
// initialisation; the build adds such a file to every test program that links the layer.
using LayerFn = void (*)(Keeper&);
bool AddLayer(const char* name, LayerFn keep);

// Takes the starting values of every registered layer; call once before the first test.
void Capture();
// Puts them back.
void Restore();
// The names of the layers captured, for the start banner.
const std::vector<const char*>& Layers();

}  // namespace ProgramState
