// The master output mute that wraps a bulk transfer, and the restore that ends it. The restore
// is watched until it has left the queue by its head: a close that cuts it owes it to the device
// (CLinkSession), and it goes again when that device is linked again still muted.
//
// The queue and the session are the view's (not owned). User-interface thread; every call that
// queues runs with g_csComm held, taken by the caller or here as each says.
#pragma once

#include "LinkSession.h"
#include "WinTypes.h"

class CKTVCommand;

class CTransferMute {
public:
    CTransferMute(CKTVCommand& queue, CLinkSession& session) : m_queue(queue), m_session(session) {}

    // false: the master output switch (system byte 4) saved and muted; true: put back. Both
    // queue sub-command 5. Caller holds g_csComm.
    void Hold(bool bRestore);
    // The restore that ends the mute (and what follows it in its batch) has just been queued:
    // watched until it has left the queue by its head. Caller holds g_csComm.
    void Watch(EMuteOp op);
    // Hold(true), then Watch(op).
    void Restore(EMuteOp op);
    // After a connect's read: the restore owed to this device, queued and watched (the switch
    // put back in the system block) when the device still holds the mute the cut transfer left.
    // Takes g_csComm. True when it went.
    bool SendOwed();

private:
    CKTVCommand& m_queue;
    CLinkSession& m_session;
    BYTE m_bySaved = 0;  // the switch while a transfer mutes it
};
