#include "LinkSession.h"

#include "AppMessages.h"

#include <algorithm>

bool DeviceIdentity::SameDevice(const DeviceIdentity& other) const
{
    if (nLinkType == 0 || nLinkType != other.nLinkType || strPlace != other.strPlace)
        return false;
    return strVersion.empty() || other.strVersion.empty() || strVersion == other.strVersion;
}

// ---------------------------------------------------------------------------------------------
// The connection

void CLinkSession::Opened(const DeviceIdentity& device)
{
    m_device = device;
    m_device.strVersion.clear();
    m_bBridging = m_nInterruptedUs.load() >= 0;
    ++m_nConnection;
    m_bOpen = true;
    m_bReadDone = false;
    m_bReading = false;
}

void CLinkSession::Identified(const CString& strVersion)
{
    m_device.strVersion = strVersion;
    InterruptionOver();
}

// ---------------------------------------------------------------------------------------------
// What the device holds

void CLinkSession::ReadCompleted(const Image& model)
{
    {
        std::lock_guard<std::mutex> lock(m_heldMutex);
        m_held = model;
    }
    if (m_bOpen)
        m_bReadDone = true;
    m_bReading = false;
}

void CLinkSession::Settled(const Image& model)
{
    std::lock_guard<std::mutex> lock(m_heldMutex);
    m_held = model;
}

bool CLinkSession::PolledQuiet(unsigned long long heads, bool bSentSince)
{
    if (bSentSince)
        m_nQuietFrom = heads;
    ++m_nPolls;
    return bSentSince || m_bSettleWanted.load();
}

void CLinkSession::SettleStep(const std::function<Image()>& model)
{
    if (!m_bOpen || !m_bReadDone || m_bReading) {
        m_candidate.bOn = false;
        m_bSettleWanted = false;
        return;
    }
    // Read before the model is packed: a poll counted after this went out after the packing.
    const unsigned long long quietFrom = m_nQuietFrom.load();
    const unsigned long long polls = m_nPolls.load();
    if (m_candidate.bOn && m_candidate.nConnection == m_nConnection && m_candidate.nQuietFrom == quietFrom) {
        if (polls > m_candidate.nPolls) {
            Settled(m_candidate.image);
            m_candidate.bOn = false;
            m_bSettleWanted = false;
        }
        return;
    }
    // Something went since (or nothing was waiting): what the screen shows now waits for a poll.
    m_candidate.bOn = true;
    m_candidate.image = model();
    m_candidate.nQuietFrom = quietFrom;
    m_candidate.nPolls = polls;
    m_candidate.nConnection = m_nConnection;
    m_bSettleWanted = true;
}

CLinkSession::Image CLinkSession::Held() const
{
    std::lock_guard<std::mutex> lock(m_heldMutex);
    return m_held;
}

// ---------------------------------------------------------------------------------------------
// Closing

void CLinkSession::Closed(const Image& model, unsigned long long nHeadsRemoved, const Image& live)
{
    const ECloseKind kind = m_eCloseComing;
    m_eCloseComing = ECloseKind::Asked;
    InterruptionOver();
    if (m_bOpen && m_bReadDone) {
        const Image held = Held();
        m_base = held.empty() ? model : held;
        // Writes that went out unacknowledged may have reached the device all the same.
        m_closedModel = model;
        m_lastClose = {m_device, kind, !held.empty()};
    } else {
        if (m_base.empty())
            m_base = model;
        // A connection that never completed its read leaves what is known of the device as it
        // was, but a device that went or a close on purpose since makes it no longer sure.
        if (m_bOpen && kind != ECloseKind::Interrupted)
            m_lastClose.kind = kind;
    }
    if (m_restore.bArmed) {
        m_restore.bArmed = false;
        // Emptying the queue counts no request as gone: a restore still queued never went out.
        const unsigned long long answered = nHeadsRemoved - std::min(nHeadsRemoved, m_restore.nFirst);
        if (answered < m_restore.requests.size()) {
            m_owed.push_back({{m_restore.op, m_restore.byRestore},
                              m_device.strVersion,
                              CCutState(m_restore.before, m_restore.requests, size_t(answered), live)});
            m_notShownTold.clear();
            // The program's own restore of a cut mute has nothing of the user's to tell.
            if (m_restore.op != EMuteOp::Other)
                m_cutTransfer = m_restore.op;
        }
        m_restore.requests.clear();
        m_restore.before.clear();
    }
    if (m_bSaveAllRunning) {
        m_bSaveAllRunning = false;
        m_bSaveAllCut = true;
    }
    m_bOpen = false;
    m_bReadDone = false;
    m_bReading = false;
    m_reset.bOn = false;
    m_candidate.bOn = false;
    m_bSettleWanted = false;
}

bool CLinkSession::Reopened(const Image& model, unsigned long long nHeadsRemoved, bool bDeviceClosed, int64_t nNowUs,
                            const Image& live)
{
    const bool bInterrupted = m_nInterruptedUs.load() >= 0;
    const int64_t since = bInterrupted ? m_nInterruptedUs.load() : nNowUs;
    if (!m_bReadDone && !bInterrupted)
        return false;
    // A device that closed the connection itself went away (a restart): what it holds now is
    // not known to be what it held.
    Closed(model, nHeadsRemoved, bDeviceClosed ? ECloseKind::DeviceWent : ECloseKind::Interrupted, live);
    m_nInterruptedUs = since;
    return true;
}

bool CLinkSession::IsReidentifying(int64_t nNowUs) const
{
    const int64_t since = m_nInterruptedUs.load();
    return since >= 0 && nNowUs - since < REIDENTIFY_LIMIT_US;
}

bool CLinkSession::ConnectEnded()
{
    const bool bByUser = m_bUserAwaitsConnect;
    m_bUserAwaitsConnect = false;
    return bByUser;
}

bool CLinkSession::TellFailure(bool bAsked)
{
    if (m_bOutageTold && !bAsked)
        return false;
    m_bOutageTold = true;
    return true;
}

void CLinkSession::AddressApplied(const CString& strPlace)
{
    if (m_eHold == EHold::Refused && strPlace != m_strRefusedPlace)
        m_eHold = EHold::None;
}

void CLinkSession::StartUnlinked(const Image& model)
{
    m_base = model;
    m_closedModel.clear();
    m_lastClose = {};
}

bool CLinkSession::MayResume() const
{
    return m_bOpen && !m_device.strVersion.empty() && m_lastClose.kind == ECloseKind::Interrupted &&
           m_lastClose.bHeldKnown && m_lastClose.device.SameDevice(m_device);
}

void CLinkSession::Resumed(const Image& device)
{
    {
        std::lock_guard<std::mutex> lock(m_heldMutex);
        m_held = device;
    }
    m_base = device;
    m_closedModel.clear();
    if (m_bOpen)
        m_bReadDone = true;
    m_bReading = false;
}

void CLinkSession::DeviceChanged(const Image& before, const Image& after)
{
    if (before.size() != after.size())
        return;
    // Only the bytes that changed: anything else of the screen may be an edit on its way.
    auto follow = [&](Image& image) {
        if (image.size() != after.size())
            return;
        for (size_t i = 0; i < after.size(); ++i)
            if (before[i] != after[i])
                image[i] = after[i];
    };
    {
        std::lock_guard<std::mutex> lock(m_heldMutex);
        follow(m_held);
    }
    follow(m_candidate.image);
    if (!m_bOpen) {
        follow(m_base);
        follow(m_closedModel);
    }
}

bool CLinkSession::HasUnsentEdits(const Image& model) const
{
    // The device holds what it acknowledged, or what the screen showed at the close if the
    // writes it had not acknowledged reached it: a screen that differs from either is at risk.
    return !m_base.empty() && (model != m_base || (!m_closedModel.empty() && model != m_closedModel));
}

void CLinkSession::EditsDecided(const Image& model)
{
    m_base = model;
    m_closedModel.clear();
}

// ---------------------------------------------------------------------------------------------
// The restore a cut transfer owes

void CLinkSession::WatchRestore(EMuteOp op, BYTE byRestore, unsigned long long nFirst,
                                std::vector<CCutState::Frame> requests)
{
    m_restore.op = op;
    m_restore.byRestore = byRestore;
    m_restore.nFirst = nFirst;
    m_restore.requests = std::move(requests);
    m_restore.before = Held();
    m_restore.bArmed = true;
}

CLinkSession::OwedCheck CLinkSession::TakeOwedRestore(const Image& live)
{
    OwedCheck check;
    if (m_owed.empty() || !m_bOpen || !m_bReadDone)
        return check;
    // Only the device the cut left as it was: another one never had the transfer, and one
    // changed since may be muted on purpose. The one it is owed to stays owed until it is
    // linked again as it was left.
    const Image device = Held();
    const auto shown = std::find_if(m_owed.begin(), m_owed.end(), [&](const Owed& o) {
        return (o.strVersion.empty() || o.strVersion == m_device.strVersion) && o.state.IsShownBy(device, live);
    });
    const bool muted = CCutState::IsMuted(device);
    if (shown != m_owed.end()) {
        if (muted && shown->restore.byRestore != 0)
            check.restore = shown->restore;
        m_owed.erase(shown);
    } else if (muted && device != m_notShownTold) {
        check.bNotShown = true;
        m_notShownTold = device;
    }
    return check;
}

bool CLinkSession::TakeSaveAllCut()
{
    const bool cut = m_bSaveAllCut;
    m_bSaveAllCut = false;
    return cut;
}

// ---------------------------------------------------------------------------------------------
// The factory reset's wait

void CLinkSession::ResetSent(bool bWasIdentified, unsigned long long nAnswered, int64_t nNowUs)
{
    OutageTold();
    InterruptionOver();
    m_reset.bOn = true;
    m_reset.bWasIdentified = bWasIdentified;
    m_reset.nAnswered = nAnswered;
    m_reset.nStartUs = nNowUs;
}

std::optional<bool> CLinkSession::ResetKeptLink(unsigned long long nHeadsRemoved, int64_t nNowUs, int64_t nLimitUs)
{
    if (!m_reset.bOn)
        return std::nullopt;
    if (nHeadsRemoved < m_reset.nAnswered && nNowUs - m_reset.nStartUs < nLimitUs)
        return std::nullopt;
    m_reset.bOn = false;
    OutageOver();
    return m_reset.bWasIdentified;
}

// ---------------------------------------------------------------------------------------------
// The offline-edits question

bool CLinkSession::QuestionShown()
{
    if (m_bQuestion)
        return false;
    m_nQuestionOn = m_nConnection;
    m_bQuestion = true;
    return true;
}

bool CLinkSession::HoldWhileAsking(const Notice& notice)
{
    if (!m_bQuestion || (notice.message != WM_NET_RECONNECTED && notice.message != WM_VERSION_RECEIVED &&
                         notice.message != WM_SCENE_RECEIVED))
        return false;
    m_heldNotices.push_back(notice);
    return true;
}

bool CLinkSession::QuestionAnswered()
{
    m_bQuestion = false;
    return m_bOpen && m_nQuestionOn == m_nConnection;
}
