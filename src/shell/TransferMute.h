// The master output mute that wraps a bulk transfer, and the restore that ends it. The restore
// is watched until it has left the queue by its head: a close that cuts it owes it to the state
// the cut left the device in (CLinkSession, CCutState), and it goes again only to a device whose
// read shows that state while it is still muted.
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
    // After a connect's read (live: the live image as it brought it): the restore owed to the
    // device whose state the read shows, when it is still muted, queued and watched (the switch
    // put back in the system block). Takes g_csComm. Returns what the session said: the restore
    // sent, or a muted device that shows none of the states owed one (for the user to be told).
    CLinkSession::OwedCheck SendOwed(const CLinkSession::Image& live);

private:
    CKTVCommand& m_queue;
    CLinkSession& m_session;
    BYTE m_bySaved = 0;  // the switch while a transfer mutes it
};
