// The read of a device met again while the screen holds edits no device acknowledged.
//
// The read goes first and the screen is not touched: Begin keeps the screen's model, the live
// image and the system block as they are; the read's data lands in the live image and the
// system block. Finish compares what the device holds with what it was known to hold
// (PlanResume): the device the link had, only behind, gets the edits it lacks, one record (or
// one system window) each, and the screen stays; anything else (it restarted, another device)
// puts the screen back for the user to decide, the device's values kept aside for TakeDevice.
//
// The scene object is the document's (not owned); the send queue is the view's. The live image
// and the system block are the program's, taken under g_csComm. Thread: the user-interface
// thread, where the model is edited.
#pragma once

#include "WinTypes.h"

#include <vector>

class CKTVCommand;
class CKTV_Data;
class CLinkSession;

class CResumeRead {
public:
    using Image = std::vector<BYTE>;

    explicit CResumeRead(CKTVCommand& queue) : m_queue(queue) {}
    CResumeRead(const CResumeRead&) = delete;
    CResumeRead& operator=(const CResumeRead&) = delete;

    void SetScene(CKTV_Data* pScene) { m_pScene = pScene; }

    // The model as compared with what a device holds: the live scene from the end of its name
    // to its end, packed from pScene, then the system block with the scene in use zeroed (the
    // link's bookkeeping, not an edit). The live image keeps what the device sent. Takes
    // g_csComm.
    static Image ModelImage(CKTV_Data* pScene);
    Image ModelImage() const { return ModelImage(m_pScene); }

    // The read is about to be queued: the screen as it is now is kept.
    void Begin();
    // A read begun and not finished.
    bool IsOn() const { return m_bOn; }
    // The screen as it was at Begin (a close cut the read short). Ends the read.
    void Restore();

    // The read's last block has arrived. TRUE: the device is brought to the screen (the
    // records queued, session told, g_bOnline set, the transfer over); the screen stays.
    // FALSE: the screen is back as it was (Restore); the device's values wait for TakeDevice.
    BOOL Finish(CLinkSession& session);
    // After Finish gave FALSE and the user chose the device's values: its live image and system
    // block replace the screen's.
    void TakeDevice();

    // A speaker-map notice (wParam 0 or 1) that came during the read, held back until the
    // read's outcome; IsMapDeferred tells which came.
    void DeferMap(WPARAM w) { m_nDeferredMaps |= 1 << (w ? 1 : 0); }
    bool IsMapDeferred(WPARAM w) const { return (m_nDeferredMaps & (1 << (w ? 1 : 0))) != 0; }

private:
    CKTVCommand& m_queue;
    CKTV_Data* m_pScene = nullptr;
    bool m_bOn = false;
    Image m_rawScene;      // the live image before the read
    Image m_system;        // the system block before the read
    Image m_screenScene;   // the model packed into the live image
    Image m_screen;        // the model image
    Image m_deviceScene;   // what the read brought, kept for TakeDevice
    Image m_deviceSystem;
    int m_nDeferredMaps = 0;
};
