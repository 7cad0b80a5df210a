/*
 * Wraps the pure device state in one lock and a reply queue, so several door threads can drive a
 * single emulated device. Feed cuts host bytes into frames, logs and traces them, lets the state
 * serve each one, applies the after-identify fault and queues the outcome. QueueAnswerLocked then
 * applies drop, replacement, corruption and delay before it appends an Answer. TakeLocked hands
 * out due answers from the front only and raises the Wi-Fi, restart and drop flags once an
 * answer's last byte is taken; the Take* calls read and clear those flags. NotifyLocked wakes
 * WaitReply, WaitForRequests and the listeners after each change.
 */
#include "DeviceEmulator.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// The handshake and version reads, which open every link.
bool IsIdentifyRequest(const CEmuFrame& f)
{
    // A frame counts only if it is a read of the system type on the handshake or version channel;
    // a write to either channel meets the fault like any other request.
    return f.Code() == EMU_CODE_READ && f.Type() == EMU_TYPE_SYSTEM &&
           (f.Channel() == EMU_SYS_HANDSHAKE || f.Channel() == EMU_SYS_VERSION);
}

}  // namespace

CDeviceEmulator::CDeviceEmulator(IClock* clock) : m_pClock(clock)
{
}

void CDeviceEmulator::Feed(const BYTE* data, size_t n)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    // The firmware side sees every raw byte before framing, so it also gets the bytes of a request
    // that is not complete yet.
    if (IEmuFirmwareSide* fw = m_state.GetFirmwareSide())
        fw->OnRawBytes(data, n);
    std::vector<CEmuFrame> frames;
    // Push keeps an unfinished tail in the collector and appends only the frames these bytes
    // complete; zero bytes or a partial frame leave frames empty.
    m_collector.Push(data, n, frames);
    for (const CEmuFrame& f : frames) {
        // Overlong frames stay out of the log and the trace but are still served, and Serve
        // answers them with a reject.
        if (!f.IsOverlong()) {
            if (m_bLogOn)
                m_log.push_back(f.Bytes());
            if (m_trace)
                m_trace(true, f.Bytes());
        }
        CEmuOutcome out = m_state.Serve(f);
        // With restarts off the factory reset still happens; only the drop and the restart are
        // skipped.
        if (!m_bRestartOnFactoryReset)
            out.nRestartMs = -1;
        if (m_eAfterIdentify != EEmuAfterIdentify::Answer && !IsIdentifyRequest(f)) {
            // Under Corrupt the byte before last is inverted when the reply is at least a full
            // frame; a shorter or empty reply is cleared instead, so that request goes unanswered.
            // Drop and Disconnect always clear the reply.
            if (m_eAfterIdentify == EEmuAfterIdentify::Corrupt && out.reply.size() >= size_t(EMU_FRAME_OVERHEAD))
                out.reply[out.reply.size() - 2] ^= 0xFF;
            else
                out.reply.clear();
            if (m_eAfterIdentify == EEmuAfterIdentify::Disconnect)
                out.bDropLink = true;
        }
        // An answer with no bytes is still queued when the Wi-Fi module restarts, so that flag is
        // raised only when the queue reaches it, after earlier answers; a restart whose reply was
        // cleared starts at once instead.
        if (!out.reply.empty() || out.bWifiRestart)
            QueueAnswerLocked(std::move(out.reply), out.bWifiRestart, out.nRestartMs);
        else if (out.nRestartMs >= 0)
            RestartLocked(out.nRestartMs);
        if (out.bDropLink)
            m_bDropRequested = true;
    }
    // Waiters and listeners are woken once per Feed that completed any frame, even when every
    // answer was suppressed, so WaitForRequests sees the grown log.
    if (!frames.empty())
        NotifyLocked();
}

void CDeviceEmulator::SetRestartOnFactoryReset(bool on)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_bRestartOnFactoryReset = on;
}

void CDeviceEmulator::RestartLocked(int restartMs)
{
    // The drop is asked for now, and the device-clock end of the restart is kept for
    // TakeRestartDueUs. Example: 1500 ms at NowUs 2,000,000 gives 3,500,000.
    m_bDropRequested = true;
    m_nRestartDueUs = Clk().NowUs() + int64_t(restartMs) * 1000;
}

void CDeviceEmulator::QueueAnswerLocked(std::vector<BYTE> reply, bool wifiRestart, int restartMs)
{
    // A dropped answer uses up neither a replacement nor a corrupt count; both wait for the next
    // answer that is sent.
    if (m_nDropReplies > 0) {
        --m_nDropReplies;
        // The module restarts whether or not its answer got through; so does the device.
        m_bWifiRestart = m_bWifiRestart || wifiRestart;
        if (restartMs >= 0)
            RestartLocked(restartMs);
        return;
    }
    // A replacement wins over corruption and leaves the corrupt count unchanged, so hand-made
    // bytes are never inverted here.
    if (!m_replacements.empty()) {
        reply = std::move(m_replacements.front());
        m_replacements.pop_front();
    } else if (m_nCorruptReplies > 0 && reply.size() >= size_t(EMU_FRAME_OVERHEAD)) {
        --m_nCorruptReplies;
        reply[reply.size() - 2] ^= 0xFF;
    }
    if (m_trace && !reply.empty())
        m_trace(false, reply);
    Answer a;
    a.bytes = std::move(reply);
    int delayMs = m_nDelayMs;
    // Draws from min..max inclusive. Example: min 10, max 30 adds a value modulo 21, giving 10..30
    // ms. Equal bounds skip the generator.
    if (m_nDelayMaxMs > m_nDelayMs)
        delayMs += int(m_delayRandom() % unsigned(m_nDelayMaxMs - m_nDelayMs + 1));
    a.dueUs = Clk().NowUs() + int64_t(delayMs) * 1000;
    a.bWifiRestart = wifiRestart;
    a.nRestartMs = restartMs;
    m_answers.push_back(std::move(a));
}

size_t CDeviceEmulator::TakeLocked(BYTE* out, size_t max)
{
    // Only the front answer is looked at, so a later answer, even one already due, waits behind a
    // front one that is not yet due.
    while (!m_answers.empty()) {
        Answer& a = m_answers.front();
        if (a.dueUs > Clk().NowUs())
            return 0;
        // A partial take advances pos and leaves the answer at the front; the rest comes on the
        // next call, never mixed with the next answer's bytes.
        const size_t n = std::min(max, a.bytes.size() - a.pos);
        if (n)
            std::memcpy(out, a.bytes.data() + a.pos, n);
        a.pos += n;
        // The flags are raised only after the last byte has been handed out, so a door sends the
        // reply before it closes.
        if (a.pos == a.bytes.size()) {
            m_bWifiRestart = m_bWifiRestart || a.bWifiRestart;
            if (a.nRestartMs >= 0)
                RestartLocked(a.nRestartMs);
            m_answers.pop_front();
        }
        if (n)
            return n;
        // An empty answer is popped with its flags and the loop moves on to the next one; with max
        // 0 a non-empty answer is left untouched and 0 is returned.
        if (max == 0)
            return 0;
    }
    return 0;
}

size_t CDeviceEmulator::TakeReply(BYTE* out, size_t max)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return TakeLocked(out, max);
}

int CDeviceEmulator::WaitReply(BYTE* out, size_t max, int timeoutMs, const std::function<bool()>& cancel)
{
    using namespace std::chrono;
    // A negative time-out still builds a deadline, but every later check skips it while timeoutMs
    // is negative.
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(std::max(timeoutMs, 0));
    std::unique_lock<std::mutex> lk(m_mutex);
    for (;;) {
        // Once a drop is asked for, nothing more is handed out here, not even answers that are
        // already due.
        if ((cancel && cancel()) || m_bDropRequested)
            return -1;
        const size_t n = TakeLocked(out, max);
        if (n)
            return int(n);
        const steady_clock::time_point now = steady_clock::now();
        if (timeoutMs >= 0 && now >= deadline)
            return 0;
        steady_clock::time_point until = timeoutMs >= 0 ? deadline : steady_clock::time_point::max();
        // With no queued answer and no limit, the wait lasts until a notify.
        if (!m_answers.empty()) {
            // The device clock may be a fake one that moves by itself: look again every 10 ms.
            const int64_t us = std::clamp<int64_t>(m_answers.front().dueUs - Clk().NowUs(), 0, 10000);
            until = std::min(until, now + microseconds(us));
        }
        // The count covers only the blocked part, so GetWaitingReaders tells a test that the
        // reader is really asleep.
        ++m_nWaiting;
        if (until == steady_clock::time_point::max())
            m_cv.wait(lk);
        else
            m_cv.wait_until(lk, until);
        --m_nWaiting;
        // At the deadline only an answer counts: a wait that ran out reports a time-out.
        if (timeoutMs >= 0 && steady_clock::now() >= deadline)
            return int(TakeLocked(out, max));
    }
}

int CDeviceEmulator::GetWaitingReaders() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_nWaiting;
}

int64_t CDeviceEmulator::UsUntilReplyDue() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    if (m_answers.empty())
        return -1;
    // An overdue answer reports 0, never a negative time.
    return std::max<int64_t>(0, m_answers.front().dueUs - Clk().NowUs());
}

bool CDeviceEmulator::TakeDropRequest()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    // Reading and clearing happen in one step under the lock, so only one caller sees each
    // request.
    return std::exchange(m_bDropRequested, false);
}

int64_t CDeviceEmulator::TakeRestartDueUs()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    // After the take the value is -1 again, so a later drop that is not a restart does not reuse
    // the old time.
    return std::exchange(m_nRestartDueUs, int64_t(-1));
}

bool CDeviceEmulator::TakeWifiRestart()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return std::exchange(m_bWifiRestart, false);
}

void CDeviceEmulator::ResetStream()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    // Fault counters, replacements, the reply delay, the log and the memory all stay; only the
    // state of the link in flight is forgotten.
    m_collector.Reset();
    m_answers.clear();
    m_bDropRequested = false;
    m_bWifiRestart = false;
    m_nRestartDueUs = -1;
}

int CDeviceEmulator::AddListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    // Ids start at 1 and only grow, so a removed id is never handed out again; removing an unknown
    // id does nothing.
    const int id = m_nNextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void CDeviceEmulator::RemoveListener(int id)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const auto& l) { return l.first == id; }),
                      m_listeners.end());
}

void CDeviceEmulator::WakeWaiters()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    NotifyLocked();
}

void CDeviceEmulator::NotifyLocked()
{
    m_cv.notify_all();
    for (const auto& l : m_listeners)
        l.second();
}

void CDeviceEmulator::SetFaultAfterIdentify(EEmuAfterIdentify fault)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_eAfterIdentify = fault;
}

void CDeviceEmulator::DropReplies(int n)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    // Sets the count rather than adding to it; a negative n clears it.
    m_nDropReplies = std::max(n, 0);
}

void CDeviceEmulator::SetReplyDelayMs(int ms)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_nDelayMs = std::max(ms, 0);
    m_nDelayMaxMs = 0;
}

void CDeviceEmulator::SetReplyDelayRangeMs(int minMs, int maxMs, unsigned seed)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_nDelayMs = std::max(minMs, 0);
    // A max below min is raised to min, which gives a fixed delay; seeding again replays the same
    // sequence of delays.
    m_nDelayMaxMs = std::max(maxMs, m_nDelayMs);
    m_delayRandom.seed(seed);
}

void CDeviceEmulator::CorruptNextReplies(int n)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_nCorruptReplies = std::max(n, 0);
}

void CDeviceEmulator::DropConnection()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_bDropRequested = true;
    // A manual drop is not a restart: clearing the due time makes TakeRestartDueUs report -1, so a
    // HID door does not come back by itself.
    m_nRestartDueUs = -1;
    NotifyLocked();
}

void CDeviceEmulator::InjectRaw(const std::vector<BYTE>& bytes)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    Answer a;
    a.bytes = bytes;
    // Injected bytes skip every fault and the delay and are not traced, but they are queued behind
    // any earlier answer and go out once those have been taken.
    a.dueUs = Clk().NowUs();
    m_answers.push_back(std::move(a));
    NotifyLocked();
}

void CDeviceEmulator::ReplaceNextReply(const std::vector<BYTE>& bytes)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_replacements.push_back(bytes);
}

void CDeviceEmulator::SetVersion(const std::string& text)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_state.SetVersion(text);
}

std::string CDeviceEmulator::GetVersion() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_state.GetVersion();
}

std::vector<std::vector<BYTE>> CDeviceEmulator::GetRequestLog() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_log;
}

size_t CDeviceEmulator::GetRequestCount() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_log.size();
}

bool CDeviceEmulator::WaitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(m_mutex);
    // Rechecks on every notify; a count already reached returns true at once, and a time-out with
    // too few requests returns false.
    return m_cv.wait_for(lk, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                         [&] { return m_log.size() >= count; });
}

void CDeviceEmulator::ClearRequestLog()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_log.clear();
}

void CDeviceEmulator::EnableRequestLog(bool on)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_bLogOn = on;
}

void CDeviceEmulator::SetTrace(std::function<void(bool, const std::vector<BYTE>&)> trace)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_trace = std::move(trace);
}

std::vector<BYTE> CDeviceEmulator::GetScene(int n) const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    const CEmuDeviceState::SceneImage* img = m_state.Scene(n);
    // A number out of range gives an empty vector, never a partial image.
    return img ? std::vector<BYTE>(img->begin(), img->end()) : std::vector<BYTE>();
}

bool CDeviceEmulator::SetScene(int n, const std::vector<BYTE>& image)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    CEmuDeviceState::SceneImage* img = m_state.Scene(n);
    // The image must match the scene size exactly; otherwise nothing is written and false is
    // returned.
    if (!img || image.size() != img->size())
        return false;
    std::copy(image.begin(), image.end(), img->begin());
    return true;
}

std::vector<BYTE> CDeviceEmulator::GetSystemBlock() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    const auto& sys = m_state.System();
    return std::vector<BYTE>(sys.begin(), sys.end());
}

bool CDeviceEmulator::SetSystemBlock(const std::vector<BYTE>& block)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    auto& sys = m_state.System();
    if (block.size() != sys.size())
        return false;
    std::copy(block.begin(), block.end(), sys.begin());
    return true;
}

std::vector<BYTE> CDeviceEmulator::GetStateInfo() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    const auto& info = m_state.StateInfo();
    return std::vector<BYTE>(info.begin(), info.end());
}

bool CDeviceEmulator::SetStateInfo(const std::vector<BYTE>& info)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    auto& dst = m_state.StateInfo();
    // Byte 0 is stored as given; it follows the input source again only on a later source write.
    if (info.size() != dst.size())
        return false;
    std::copy(info.begin(), info.end(), dst.begin());
    return true;
}

void CDeviceEmulator::FactoryReset()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_state.FactoryReset();
}

void CDeviceEmulator::SetStart(EEmuStart start)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_state.SetStart(start);
}

int CDeviceEmulator::GetWifiResetCount() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_state.GetWifiResetCount();
}

void CDeviceEmulator::SetFirmwareSide(IEmuFirmwareSide* side)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_state.SetFirmwareSide(side);
}
