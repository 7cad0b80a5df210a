/*
 * Runs the processor's firmware loader as a mode machine fed by two paths: OnRawBytes watches
 * unframed bytes for the entry pattern, and OnFirmwareStep takes each framed step, counts it,
 * fires a fault armed for that count or else hands it to ServeStep. ServeStep moves the mode to
 * loader on apply, collects the DSP image and controller body into vectors, and on the end step
 * has EndCheckMatches verify them before marking the update done. One mutex guards all state;
 * ServeStep and EndCheckMatches expect it held, and the accessors return copies taken under it.
 */
#include "EmuLoader.h"

#include "EmuDeviceState.h"

#include <algorithm>

namespace {

constexpr BYTE kLoader = 0xFF;
constexpr BYTE kApply = 0x36;
constexpr BYTE kStart = 0x37;
constexpr BYTE kData = 0x38;
constexpr BYTE kEnd = 0x39;
constexpr BYTE kDspRequest = 0x3A;
constexpr BYTE kDspData = 0x3B;
constexpr BYTE kDspEnd = 0x3C;
constexpr BYTE kEntry0 = 'C';
constexpr BYTE kEntry1 = 0x11;

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// XOR of the seed with the first n bytes, stopping early when bytes is shorter; seed 0x12 over
// {0x01, 0x02} gives 0x11.
BYTE CheckOf(const std::vector<BYTE>& bytes, size_t n)
{
    BYTE check = EMU_CHECK_SEED;
    for (size_t i = 0; i < n && i < bytes.size(); ++i)
        check ^= bytes[i];
    return check;
}

}  // namespace

void CEmuLoader::OnRawBytes(const BYTE* data, size_t n)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    for (size_t i = 0; i < n; ++i) {
        const BYTE b = data[i];
        // A pair counts only when 0x11 directly follows 'C'; any other byte ends the run, but a
        // 'C' there opens a new pair at once, so 'C', 'C', 0x11 still counts one pair.
        if (!m_bWantSecond && b == kEntry0) {
            m_bWantSecond = true;
        } else if (m_bWantSecond && b == kEntry1) {
            m_bWantSecond = false;
            // Only running or updated firmware turns the eighth pair into an entry request; later
            // pairs keep counting and leave the mode as it is.
            if (++m_nPairs >= EMU_LOADER_ENTRY_PAIRS && (m_eMode == EMode::Running || m_eMode == EMode::Updated))
                m_eMode = EMode::EntryAsked;
        } else {
            m_bWantSecond = b == kEntry0;
            m_nPairs = 0;
        }
    }
}

CEmuOutcome CEmuLoader::Answer(const CEmuFrame& request, bool ok) const
{
    CEmuOutcome out;
    out.reply = ok ? MakeEmuAck(request) : MakeEmuReject(request);
    return out;
}

bool CEmuLoader::EndCheckMatches(BYTE check) const
{
    if (m_bMcuPhase) {
        if (m_mcuStart.size() < 4)
            return false;
        // The start record's length limits the check to the body's first length bytes, leaving out
        // the 0xFF fill of the last 48-byte block: length 100 needs at least three blocks (144
        // bytes) and checks 100 of them. Length 0 never matches.
        const size_t length = Le32(m_mcuStart.data());
        return length > 0 && m_mcuBody.size() >= length && CheckOf(m_mcuBody, length) == check;
    }
    return m_bDspPhase && m_dsp.size() == size_t(EMU_DSP_IMAGE_SIZE) && CheckOf(m_dsp, m_dsp.size()) == check;
}

CEmuOutcome CEmuLoader::OnFirmwareStep(const CEmuFrame& request)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    const BYTE step = request.Channel();
    // Counted before the look-up, so the nth arrival finds the key (step, nth).
    const int nth = ++m_counts[step];
    const auto fault = m_faults.find({step, nth});
    if (fault != m_faults.end()) {
        const EFault kind = fault->second;
        m_faults.erase(fault);
        if (kind == EFault::AnswerThenDropLink) {
            // As a restart does: the answer goes out, then the link goes.
            CEmuOutcome out = ServeStep(request);
            // Replaces any restart time ServeStep gave, an apply's included, so the answer goes
            // out and the link then drops.
            out.nRestartMs = 0;
            return out;
        }
        // Silent leaves the outcome empty; like Reject and DropLink it skips ServeStep, so loader
        // state stays as it was.
        CEmuOutcome out;
        if (kind == EFault::Reject)
            out.reply = MakeEmuReject(request);
        else if (kind == EFault::DropLink)
            out.bDropLink = true;
        return out;
    }
    return ServeStep(request);
}

CEmuOutcome CEmuLoader::ServeStep(const CEmuFrame& request)
{
    const BYTE step = request.Channel();
    const int n = request.PayloadLength();
    const BYTE* p = request.Payload();
    const bool inLoader = m_eMode == EMode::Loader;
    switch (step) {
    case kLoader:
        // Inside the loader this frame is answered but leaves the mode alone.
        if (m_eMode != EMode::Loader)
            m_eMode = EMode::EntryAsked;
        return Answer(request, true);
    case kApply: {
        // Asked for by the entry report, or again inside the loader (an update started over
        // after one cut short): either way the device restarts into its loader, afresh.
        if (m_eMode != EMode::EntryAsked && m_eMode != EMode::Loader)
            return Answer(request, false);
        m_eMode = EMode::Loader;
        m_bDspPhase = m_bMcuPhase = false;
        m_dsp.clear();
        m_mcuStart.clear();
        m_mcuBody.clear();
        CEmuOutcome out = Answer(request, true);
        out.nRestartMs = m_nRestartMs;
        return out;
    }
    case kDspRequest:
        if (!inLoader)
            return Answer(request, false);
        m_bDspPhase = true;
        m_dsp.clear();
        m_dwNextAddress = 0;
        return Answer(request, true);
    case kDspData: {
        // Addresses must run 0, 44, 88 and so on; the image of 0x3FFFF bytes takes 5957 full
        // blocks, then a last block at 262108 that keeps 35 bytes.
        if (!inLoader || !m_bDspPhase || n < 4 || Le32(p) != m_dwNextAddress ||
            m_dwNextAddress >= DWORD(EMU_DSP_IMAGE_SIZE))
            return Answer(request, false);
        const int take = std::min(EMU_DSP_BLOCK, EMU_DSP_IMAGE_SIZE - int(m_dwNextAddress));
        if (n < 4 + take)
            return Answer(request, false);
        m_dsp.insert(m_dsp.end(), p + 4, p + 4 + take);
        // Steps a full block even after the short last one, so the address passes the image size
        // and any further data block is rejected.
        m_dwNextAddress += EMU_DSP_BLOCK;
        return Answer(request, true);
    }
    case kStart:
        if (!inLoader || n != 4)
            return Answer(request, false);
        m_bMcuPhase = true;
        // A new start record discards the body gathered so far.
        m_mcuStart.assign(p, p + 4);
        m_mcuBody.clear();
        return Answer(request, true);
    case kData:
        if (!inLoader || !m_bMcuPhase || n != EMU_MCU_BLOCK)
            return Answer(request, false);
        m_mcuBody.insert(m_mcuBody.end(), p, p + n);
        return Answer(request, true);
    case kEnd:
        if (!inLoader || n != 1 || !EndCheckMatches(p[0]))
            return Answer(request, false);
        // Leaving loader mode makes every later step but 0xFF fail the inLoader tests.
        m_eMode = EMode::Updated;
        ++m_nUpdates;
        return Answer(request, true);
    case kDspEnd:
        return Answer(request, inLoader);
    default:
        return Answer(request, false);
    }
}

void CEmuLoader::SetApplyRestartMs(int ms)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_nRestartMs = ms;
}

void CEmuLoader::AddFault(BYTE step, int nth, EFault fault)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_faults[{step, nth}] = fault;
}

CEmuLoader::EMode CEmuLoader::GetMode() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_eMode;
}

int CEmuLoader::GetStepCount(BYTE step) const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    const auto it = m_counts.find(step);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<BYTE> CEmuLoader::GetDspImage() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_dsp;
}

std::vector<BYTE> CEmuLoader::GetMcuStartRecord() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_mcuStart;
}

std::vector<BYTE> CEmuLoader::GetMcuBody() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_mcuBody;
}

int CEmuLoader::GetUpdateCount() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_nUpdates;
}
