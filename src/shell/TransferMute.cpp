#include "TransferMute.h"

#include "CKTVCommand.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"

#include <utility>
#include <vector>

void CTransferMute::Hold(bool bRestore)
{
    if (bRestore) {
        g_bySysParams[4] = m_bySaved;
    } else {
        m_bySaved = g_bySysParams[4];
        g_bySysParams[4] = 0;
    }
    m_queue.AddSendData(BuildCommand(SYS_MASTER_LEVEL, 0));
}

void CTransferMute::Watch(EMuteOp op)
{
    // The whole queue: what is ahead of the transfer reaches the device before it.
    std::vector<CCutState::Frame> requests;
    for (int i = 0; const CSendData* item = m_queue.PeekSendData(i); ++i)
        requests.emplace_back(item->GetData(), item->GetData() + item->GetLength());
    m_session.WatchRestore(op, g_bySysParams[4], m_queue.GetHeadsRemoved(), std::move(requests));
}

void CTransferMute::Restore(EMuteOp op)
{
    Hold(true);
    Watch(op);
}

CLinkSession::OwedCheck CTransferMute::SendOwed(const CLinkSession::Image& live)
{
    const CLinkSession::OwedCheck owed = m_session.TakeOwedRestore(live);
    if (owed.restore) {
        CSingleLock lock(g_csComm);
        g_bySysParams[4] = owed.restore->byRestore;
        m_queue.AddSendData(BuildCommand(SYS_MASTER_LEVEL, 0));
        // Cut again, it is sent again, but the user has been told once.
        Watch(EMuteOp::Other);
    }
    return owed;
}
