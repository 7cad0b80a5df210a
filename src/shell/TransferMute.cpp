#include "TransferMute.h"

#include "CKTVCommand.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "SceneImage.h"

#include <optional>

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
    m_session.WatchRestore(op, g_bySysParams[4],
                           m_queue.GetHeadsRemoved() + (unsigned long long)m_queue.GetSendDataCount());
}

void CTransferMute::Restore(EMuteOp op)
{
    Hold(true);
    Watch(op);
}

bool CTransferMute::SendOwed()
{
    const std::optional<CLinkSession::OwedRestore> owed = m_session.TakeOwedRestore();
    if (!owed)
        return false;
    CSingleLock lock(g_csComm);
    // The connect has just read the device's switch. Only a device still muted by the cut
    // transfer is owed its end: one that restarted since, or another one in its place, holds
    // its own and hears nothing of the transfer.
    if (g_bySysParams[4] != 0 || owed->byRestore == 0)
        return false;
    g_bySysParams[4] = owed->byRestore;
    m_queue.AddSendData(BuildCommand(SYS_MASTER_LEVEL, 0));
    // Cut again, it is sent again, but the user has been told once.
    Watch(EMuteOp::Other);
    return true;
}
