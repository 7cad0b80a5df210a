// Shared parts of the firmware update tests: update files made here, a progress bar and a
// status line that record what the update shows, the check of what they recorded, and the
// comm worker's view of an update.
//
// The emulated loader reads a controller start record as the body length (little endian), so
// every controller image made here starts with its body length.
#pragma once

#include "Clock.h"
#include "CommWorker.h"
#include "FirmwareFile.h"
#include "FirmwareUpdate.h"
#include "LinkProgress.h"
#include "LinkTexts.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fwkit {

using Bytes = std::vector<BYTE>;

inline Bytes Tag(const char* tag) { return Bytes(tag, tag + 4); }

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// n bytes k * 13 + seed.
inline Bytes Pattern(size_t n, int seed)
{
    Bytes out(n);
    for (size_t k = 0; k < n; ++k)
        out[k] = BYTE(k * 13 + size_t(seed));
    return out;
}

// Start record (the body length) and body.
inline Bytes McuImage(int bodyLength, int seed = 5)
{
    const DWORD n = DWORD(bodyLength);
    return Concat({{BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)}, Pattern(size_t(bodyLength), seed)});
}

inline Bytes DspImage(int seed = 9) { return Pattern(FW_DSP_IMAGE_SIZE, seed); }

inline Bytes ControllerFile(int bodyLength) { return Concat({Tag("WMCU"), McuImage(bodyLength)}); }

// "WDSP", the DSP image, one byte the program does not read, then the controller part if any.
inline Bytes FullFile(int bodyLength)
{
    Bytes file = Concat({Tag("WDSP"), DspImage(), {0x5A}});
    if (bodyLength > 0)
        file = Concat({file, Tag("WMCU"), McuImage(bodyLength)});
    return file;
}

// 0x12 XOR the bytes.
inline BYTE CheckOf(const Bytes& bytes)
{
    BYTE c = 0x12;
    for (BYTE b : bytes)
        c ^= b;
    return c;
}

// Writes the file into the test program's private folder; returns its path.
inline std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = TestEnv::TempDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A bar of the update as the link sees it (the dialog's, the transfer popup's): every position
// set, in order.
class RecordingProgress : public ILinkProgress {
public:
    explicit RecordingProgress(int upper) : m_upper(upper) {}
    void SetPos(int pos) override
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_pos = std::min(std::max(pos, 0), m_upper);
        m_positions.push_back(m_pos);
    }
    int GetPos() const override
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_pos;
    }
    int GetUpper() const override
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_upper;
    }
    void SetUpper(int upper) override
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_upper = upper;
        m_pos = std::min(m_pos, upper);
    }
    std::vector<int> Positions() const
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_positions;
    }

private:
    mutable std::mutex m_mutex;
    int m_upper;
    int m_pos = 0;
    std::vector<int> m_positions;
};

// The status line: every text shown, a run of the same text kept once.
class RecordingTip : public ILinkStatusText {
public:
    void SetText(const CString& text) override
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (m_texts.empty() || m_texts.back() != text)
            m_texts.push_back(text);
    }
    std::vector<CString> Texts() const
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_texts;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_texts.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CString> m_texts;
};

// The bar of a finished update: it moved one step per answered item, never down, stayed
// below its top until the last step and ended there.
inline void ExpectBarOfASuccess(const RecordingProgress& bar, size_t answeredSteps)
{
    const std::vector<int> pos = bar.Positions();
    ASSERT_EQ(pos.size(), answeredSteps);
    for (size_t i = 1; i < pos.size(); ++i)
        ASSERT_LE(pos[i - 1], pos[i]) << "step " << i;
    for (size_t i = 0; i + 1 < pos.size(); ++i)
        ASSERT_LT(pos[i], bar.GetUpper()) << "full before the end, step " << i;
    EXPECT_EQ(pos.back(), bar.GetUpper());
}

// The bar of a failed update: never full.
inline void ExpectBarNeverFull(const RecordingProgress& bar)
{
    for (int p : bar.Positions())
        ASSERT_LT(p, bar.GetUpper());
}

// The main view's side of the comm worker, as far as an update goes.
class HexTransactions : public ICommTransactions {
public:
    explicit HexTransactions(CFirmwareUpdate& update) : m_update(update) {}
    void UsbTransact() override { ADD_FAILURE() << "ordinary transaction in firmware mode"; }
    void NetTransact() override { ADD_FAILURE() << "ordinary transaction in firmware mode"; }
    void UsbTransactHex() override { m_update.UsbTransactHex(); }
    void NetTransactHex() override { m_update.NetTransactHex(); }

private:
    CFirmwareUpdate& m_update;
};

// Real time for every sleep and every wait on a stop, so a device that restarts has exactly
// the time the program's own pauses give it; only each look at the clock is one millisecond
// later than the last, so a loop that does nothing but watch it (the loader entry's four
// seconds of sending) passes in a few thousand rounds instead of burning four seconds.
class CRealPausesClock : public IClock {
public:
    int64_t NowUs() override { return SystemClock().NowUs() + (m_skewUs += 1000); }
    void SleepMs(int ms) override
    {
        ++m_nPausing;
        SystemClock().SleepMs(ms);
        --m_nPausing;
    }
    bool WaitForStop(int ms, CEvent& stop) override
    {
        ++m_nPausing;
        const bool stopped = SystemClock().WaitForStop(ms, stop);
        --m_nPausing;
        return stopped;
    }
    // A thread sits in a sleep or a pause.
    bool IsPausing() const { return m_nPausing.load() > 0; }

private:
    std::atomic<int64_t> m_skewUs{0};
    std::atomic<int> m_nPausing{0};
};

}  // namespace fwkit
