// The link's notices and the rules between them. The link tells the user of a connect that
// failed, a link lost, a transfer a close cut short, a Save All Presets read it cut, and a device
// read muted that shows none of the states a cut transfer left (so it gets no restore). Each is
// one box over the main window that leaves the window's input alone and takes no keyboard:
//
// - one box for one outage: a failure is told once until a read completes (the session's
//   TellFailure), a click always;
// - a transfer the loss cut is named in the loss's box, which then waits to be read;
// - a box that waits to be read stays: a timed notice arriving meanwhile adds nothing;
// - over a question (a message box, the exit or offline-edits question, a warning) a notice
//   waits for the answer rather than take the click that answers it; of two waiting, one that
//   waits to be read is not given up for a timed one;
// - a timed notice, shown or waiting, goes once the device has been read again.
//
// User-interface thread. The host (the main view, which owns this object and outlives its box)
// paces the wait with its timer LINK_NOTICE_TIMER and hands the ticks to OnWaitTick; a box's
// owner is the window running modally, or the host's top-level window.
#pragma once

#include "LinkSession.h"
#include "WinDefs.h"
#include "WinTypes.h"

#include <memory>

class CMessageBox;
class CWnd;

constexpr UINT_PTR LINK_NOTICE_TIMER = 9004;
constexpr UINT LINK_NOTICE_TICK_MS = 200;

class CLinkNotice {
public:
    CLinkNotice(CLinkSession& session, CWnd& host);
    ~CLinkNotice();
    CLinkNotice(const CLinkNotice&) = delete;
    CLinkNotice& operator=(const CLinkNotice&) = delete;

    // ---- what the link tells ----
    // The connection-failure text of link type 1 (USB) or 2 (network) as a 2000 ms prompt;
    // nothing for other types.
    void ConnectFailure(int nLinkType);
    // A failed or lost link: its failure text once for one outage (bAsked, a click: always); a
    // transfer the close cut is named in the same box, which then waits to be read.
    void LinkFailure(int nLinkType, bool bAsked);
    // After a close: a cut transfer not told yet, in a box of its own; then a cut Save All.
    void CutTransfers();
    // The device just read is muted and shows none of the states cut transfers left: it was
    // sent nothing, and may be unmuted by hand.
    void RestoreNotShown();
    // The device's version (g_szDeviceVersion) has another major number: which versions work
    // together, a warning to be answered.
    void VersionMismatch();
    // A firmware update the link took down: a timed warning, and the update's status line.
    void UpdateFailed();

    // ---- the box ----
    // Shows text with a selector (ShowTimedMessage.h) by the rules above.
    void Show(const CString& text, int nSelector);
    // The box up now, or null.
    CMessageBox* Shown() const;
    // The device has been read again: a timed notice, shown or waiting, has nothing left to say.
    void DeviceRead();
    // The host's LINK_NOTICE_TIMER: a notice waiting for a question opens once it is answered.
    void OnWaitTick();
    // The host's window goes: the box and a waiting notice with it.
    void Clear();

private:
    void Open(const CString& text, int nSelector);

    CLinkSession& m_session;
    CWnd& m_host;
    std::unique_ptr<CMessageBox> m_pBox;
    CString m_strWaiting;   // waiting for a question to be answered
    int m_nWaiting = 0;     // its selector; 0: none
};
