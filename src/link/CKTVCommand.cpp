/*
 * Keeps the owned deque of requests whose front is the one on the wire; every accessor takes
 * g_csComm itself, so the comm worker and the interface see one consistent queue.
 * RemoveCurSendData is the only place the removal counter rises. It is also where the per-request
 * link state (retry count, serial status, g_pSerialItem) is reset, so the next head starts fresh.
 */
#include "CKTVCommand.h"

#include "AppMessages.h"
#include "Globals.h"
#include "LinkGlobals.h"

#include <cstring>

CKTVCommand::CKTVCommand()
{
    // Both buffers start zeroed, to match a receiver with nothing collected.
    std::memset(m_byRecvChunk, 0, sizeof(m_byRecvChunk));
    std::memset(m_byRecvFrame, 0, sizeof(m_byRecvFrame));
}

void CKTVCommand::SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }

void CKTVCommand::AddSendData(std::unique_ptr<CSendData> data)
{
    if (!data)
        return;
    CSingleLock lock(g_csComm);
    m_queue.push_back(std::move(data));
    // An idle link's wait ends: the request goes at once.
    g_hModelEdited.SetEvent();
}

int CKTVCommand::GetSendDataCount() const
{
    CSingleLock lock(g_csComm);
    // The count is read under the lock, but it may change once the lock is released.
    return int(m_queue.size());
}

unsigned long long CKTVCommand::GetHeadsRemoved() const
{
    CSingleLock lock(g_csComm);
    return m_nHeadsRemoved;
}

CSendData* CKTVCommand::GetCurSendData() const
{
    CSingleLock lock(g_csComm);
    return m_queue.empty() ? nullptr : m_queue.front().get();
}

const CSendData* CKTVCommand::PeekSendData(int i) const
{
    CSingleLock lock(g_csComm);
    return i >= 0 && size_t(i) < m_queue.size() ? m_queue[size_t(i)].get() : nullptr;
}

void CKTVCommand::RemoveCurSendData()
{
    CSingleLock lock(g_csComm);
    if (m_queue.empty())
        return;
    m_queue.pop_front();
    ++m_nHeadsRemoved;
    g_nSendRetry = 0;
    ClearCommStatus();
    // pop_front destroyed the request that g_pSerialItem may point at.
    g_pSerialItem = nullptr;
}

void CKTVCommand::RemoveAllSendData()
{
    CSingleLock lock(g_csComm);
    m_queue.clear();
    // The serial link must not keep pointing at a deleted request.
    g_pSerialItem = nullptr;
    ResetRecv();
}

void CKTVCommand::RewindCurSendData()
{
    CSingleLock lock(g_csComm);
    if (!m_queue.empty())
        m_queue.front()->SetPos(0);
}

void CKTVCommand::MarkCurSendDataRejected()
{
    CSingleLock lock(g_csComm);
    if (!m_queue.empty())
        m_queue.front()->SetRejected(TRUE);
}

BOOL CKTVCommand::NotifyCurSendData(BOOL ok)
{
    CSingleLock lock(g_csComm);
    if (m_queue.empty() || !m_queue.front()->GetNotify())
        return FALSE;
    // A failed notified request leaves the queue here; a successful one stays at the head.
    if (!ok)
        RemoveCurSendData();
    // Posted, never sent: the worker holds g_csComm and must not wait for the interface.
    PostMessage(m_hNotifyWnd, WM_WIFI_OP_RESULT, 0, ok ? 1 : 0);
    return TRUE;
}

BOOL CKTVCommand::IsLoaderApplyPending() const
{
    CSingleLock lock(g_csComm);
    if (m_queue.empty())
        return FALSE;
    const CSendData& head = *m_queue.front();
    return head.GetCommand() == 0x36 && head.GetRetry() < 2;
}

int CKTVCommand::GetCurCommandCode() const
{
    CSingleLock lock(g_csComm);
    return m_queue.empty() ? 0 : m_queue.front()->GetCommand();
}
