// What the program knows of its link, in one place: which device it talks to, what that device
// is known to hold, the user's edits it has not acknowledged, the restores owed to devices a cut
// transfer left muted (each to the device state the cut left), the reset wait, the read in
// progress, the offline-edits question, a hold on connecting (a disconnect the user chose, a
// device refused), how the next close ends the connection, an interruption the transport bridges
// by reopening, who waits for a connect and whether an outage has been told.
//
// The view tells this object what happens (a connection opened, a read completed, the link
// settled, a close) and asks it what to do; every interrupted path (a loss, a silent
// reconnect, another device, a close during the question) is one of these calls, so no path
// reads or clears a flag of its own.
//
// "Images" are the model's bytes as the view packs them (the live scene without its name, and
// the system block): what the device holds is compared with what the screen shows by them.
//
// Threads: PolledQuiet and IsReidentifying run on the comm worker; everything else runs on the
// user-interface thread, which is where the model is edited (the pages write parts of it without
// the model's lock), so the model is only ever packed there. The held image, the poll counts and
// the interruption's start are shared.
#pragma once

#include "CutState.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// What a master-output mute the program queued was for; a recall, a PC file load and Load All
// are named to the user when a lost link cut them short.
enum class EMuteOp { Other, Recall, FileLoad, LoadAll };

// How a connection that had read its device ended: the user closed it (or the program did on
// purpose: a refused device, an update), it was interrupted (a time-out, a lost link) with the
// device still there as far as the program can tell, or the device itself closed it (it went
// away: a restart, a pulled cable).
enum class ECloseKind { Asked, Interrupted, DeviceWent };

// The device at the other end of a link: its transport, its place (address and port, USB path
// or serial port) and the version it reported (empty until it has).
struct DeviceIdentity {
    int nLinkType = 0;  // 1 USB, 2 network, 3 serial; 0 none
    CString strPlace;
    CString strVersion;

    // The same device: same transport and place, and the same version where both are known.
    bool SameDevice(const DeviceIdentity& other) const;
};

class CLinkSession {
public:
    using Image = std::vector<BYTE>;

    // ---- the connection ----
    // A new connection: every connect and every silent reconnect of the transport. The device
    // is met anew: until its read completes, nothing is known of what it holds.
    void Opened(const DeviceIdentity& device);
    // The device answered the identify pair with this version.
    void Identified(const CString& strVersion);
    const DeviceIdentity& Device() const { return m_device; }
    // Counts the connections opened; a question or a read belongs to the one it began on.
    unsigned Connection() const { return m_nConnection; }
    // The connection is open (from Opened to Closed).
    bool IsOpen() const { return m_bOpen; }
    // The open connection's read of the device has completed.
    bool IsReadDone() const { return m_bReadDone; }

    // ---- what the device holds ----
    // The device's live scene has been read into the model (connect, recall): it holds it.
    void ReadCompleted(const Image& model);
    // Every write has been acknowledged and nothing is pending: the device holds the model.
    // A transfer from a file is taken as given the moment it is queued (a cut one is restored
    // and told, never offered as the user's edit).
    void Settled(const Image& model);
    // Comm worker: a state poll goes out with nothing stamped and nothing queued. heads: the
    // send queue's heads removed; bSentSince: something else left the queue since the last
    // poll. True when the window thread has a settle step to take.
    bool PolledQuiet(unsigned long long heads, bool bSentSince);
    // Window thread, after PolledQuiet asked for it: the model the screen shows (packed by
    // model()) is taken once; it counts as held when a later poll has gone out with nothing
    // else sent since the quiet run it was taken in began (an edit made before it was taken
    // would have gone out first).
    void SettleStep(const std::function<Image()>& model);
    // The image the device is known to hold; empty before any read.
    Image Held() const;

    // ---- closing ----
    // How the next close ends the connection: the paths that close a link say so before they
    // close it. Taken by that close; a close nobody announced is Asked.
    void CloseComing(ECloseKind kind) { m_eCloseComing = kind; }
    // The connection closed (a loss, a disconnect, a silent reconnect), the way announced.
    // model: what the screen shows. Edits the device did not acknowledge stay the user's unsent
    // edits: the base a later connect compares with is what the device held, not what the
    // screen shows. A connection whose read never completed changed nothing the device is known
    // to hold, so the base stays. A restore watched and not gone is owed to the state the cut
    // left the device in; live: the live image as the link filled it (see CCutState).
    void Closed(const Image& model, unsigned long long nHeadsRemoved, const Image& live = {});
    void Closed(const Image& model, unsigned long long nHeadsRemoved, ECloseKind kind, const Image& live = {})
    {
        CloseComing(kind);
        Closed(model, nHeadsRemoved, live);
    }
    // The program starts unlinked with this model.
    void StartUnlinked(const Image& model);
    // Edits the device may not hold: the model differs from the base, or from what the screen
    // showed when a connection that had read the device closed.
    bool HasUnsentEdits(const Image& model) const;
    // The user decided about them (saved, or chose the device's values): no longer offered.
    void EditsDecided(const Image& model);
    const Image& Base() const { return m_base; }
    // What the screen showed when the last connection that had read its device closed; empty
    // when that is no news (as the base).
    const Image& ClosedModel() const { return m_closedModel; }
    // The open connection meets again, identified, the device whose link was interrupted (not
    // closed by the user or by the device): if it still holds what it held, the edits it did
    // not acknowledge can simply go to it.
    bool MayResume() const;
    // The open connection's read found the device holding device, and the edits it lacks are
    // on their way to it: it holds device now, and nothing is left to offer.
    void Resumed(const Image& device);
    // The device changed something by itself and reported it (before -> after, model images):
    // what it reported is held, not an edit of the user's.
    void DeviceChanged(const Image& before, const Image& after);

    // ---- an interruption the transport bridges ----
    // The transport lost the open connection and opened a new one to the same address
    // (bDeviceClosed: the device had closed the old one). True: the device is identified on it
    // again; a new interruption closes the connection that had read its device first (model,
    // nHeadsRemoved: as for Closed), and a reopen whose identify was never answered goes on with
    // the same one. False: the device answered its identify on the last connection and still
    // completed no read (it takes connections but cannot be used): the link is lost.
    bool Reopened(const Image& model, unsigned long long nHeadsRemoved, bool bDeviceClosed, int64_t nNowUs,
                  const Image& live = {});
    // Any thread: the device is being identified again after an interruption that began less
    // than REIDENTIFY_LIMIT_US ago. Past that, a device still silent is a lost link.
    bool IsReidentifying(int64_t nNowUs) const;
    // The interruption is over: the device answered its identify, the link closed, or the device
    // restarts on purpose (a factory reset) and is met anew.
    void InterruptionOver() { m_nInterruptedUs = -1; }
    static constexpr int64_t REIDENTIFY_LIMIT_US = 10000000;
    // A connect's read shows its progress (the transfer popup) only to a user who waits for it:
    // not once an outage has been told (the watchdog's tries), nor on a connection the transport
    // opened under an interruption it bridges, whose read meets the device again by itself.
    bool ShowsConnectProgress() const { return !m_bOutageTold && !m_bBridging; }

    // ---- a connect under way ----
    // Who waits for it: a click (its failure is told) or the program itself.
    void ConnectAsked(bool bByUser) { m_bUserAwaitsConnect = bByUser; }
    // It ended without a link (failed, or given up): true when a click waited for it.
    bool ConnectEnded();

    // ---- one box for one outage ----
    // A failure of the link to tell the user: true once for one outage; a click (bAsked) is
    // always told. The outage lasts until a read completes (OutageOver).
    bool TellFailure(bool bAsked);
    // The user knows the device is going (a factory reset): its loss adds no box.
    void OutageTold() { m_bOutageTold = true; }
    void OutageOver() { m_bOutageTold = false; }
    bool IsOutageTold() const { return m_bOutageTold; }

    // ---- the restores cut transfers owe ----
    // The restore that ends a mute (byRestore: the switch it puts back) was queued last of its
    // transfer; requests: the send queue from its head then, which had seen nFirst heads leave.
    // It has gone once the heads removed reach nFirst + the requests. What the device was known
    // to hold (Held) and which of these a close let through name the state a cut leaves.
    void WatchRestore(EMuteOp op, BYTE byRestore, unsigned long long nFirst, std::vector<CCutState::Frame> requests);
    struct OwedRestore {
        EMuteOp op = EMuteOp::Other;
        BYTE byRestore = 0;
    };
    // After a read on the open connection (Held: what the device holds; live: the live image as
    // the read brought it): the restore owed to the device whose state this one shows, when it
    // is still muted, taken (once). A device that shows none of the states owed a restore gets
    // nothing, and stays owed nothing: when it is muted all the same (bNotShown), the user is
    // told, once for what it holds.
    struct OwedCheck {
        std::optional<OwedRestore> restore;
        bool bNotShown = false;
    };
    OwedCheck TakeOwedRestore(const Image& live);
    // A close cut a transfer of the user's (a recall, a file load, Load All) before its restore
    // went: what it was, taken once, for the user to be told when the link is lost.
    std::optional<EMuteOp> TakeCutTransfer() { return std::exchange(m_cutTransfer, std::nullopt); }
    bool IsTransferCut() const { return m_cutTransfer.has_value(); }

    // ---- Save All Presets' read ----
    void SaveAllStarted() { m_bSaveAllRunning = true; }
    void SaveAllEnded() { m_bSaveAllRunning = false; }
    // A close cut the read: true once, for the box that says the presets were not saved.
    bool TakeSaveAllCut();

    // ---- the factory reset's wait ----
    // The reset went out; the device may restart (its loss is no news: the outage counts as
    // told, and what answers afterwards is identified anew, not bridged) or keep the link. A
    // later request has been answered once the queue's heads removed reach nAnswered.
    void ResetSent(bool bWasIdentified, unsigned long long nAnswered, int64_t nNowUs);
    bool IsResetWaiting() const { return m_reset.bOn; }
    // The device kept its link: it answered after the reset, or stayed linked nLimitUs (by
    // default the time a restart takes). Then the wait ends, its next outage is told again,
    // and the identified state before the reset is returned.
    std::optional<bool> ResetKeptLink(unsigned long long nHeadsRemoved, int64_t nNowUs,
                                      int64_t nLimitUs = RESET_RESTART_LIMIT_US);
    static constexpr int64_t RESET_RESTART_LIMIT_US = 5000000;
    void StopResetWait() { m_reset.bOn = false; }

    // ---- the read of the device ----
    void ReadStarted() { m_bReading = true; }
    void ReadEnded() { m_bReading = false; }
    // Also asked on the comm worker (a read's data must not be packed over).
    bool IsReading() const { return m_bReading.load(); }

    // ---- the offline-edits question ----
    // One at a time, and no connect or identify goes ahead while it is up. False: it is up
    // already, and its answer decides.
    bool QuestionShown();
    // The answer came: true when it is for the connection still open (a close meanwhile
    // leaves the answer without a link to act on).
    bool QuestionAnswered();
    bool IsQuestionUp() const { return m_bQuestion; }
    // A notice of the link that would identify or read a device (and ask again) while the
    // question is up: kept for after the answer (true), or not one of those (false).
    struct Notice {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    bool HoldWhileAsking(const Notice& notice);
    // The notices held, in their order, once the question is answered.
    std::vector<Notice> TakeHeld() { return std::exchange(m_heldNotices, {}); }

    // ---- a hold on connecting ----
    // A disconnect the user chose, or a device whose version was refused: holds against every
    // connect the program would make by itself until the user connects; a refusal also ends when
    // the device's address is changed (AddressApplied with another place).
    void UserDisconnected() { m_eHold = EHold::User; }
    void DeviceRefused(const CString& strPlace)
    {
        m_eHold = EHold::Refused;
        m_strRefusedPlace = strPlace;
    }
    void UserConnects() { m_eHold = EHold::None; }
    void AddressApplied(const CString& strPlace);
    bool IsHeldOff() const { return m_eHold != EHold::None; }

private:
    DeviceIdentity m_device;
    unsigned m_nConnection = 0;
    bool m_bOpen = false;
    bool m_bReadDone = false;  // the open connection's read has completed

    mutable std::mutex m_heldMutex;  // guards m_held (the worker's Settled)
    Image m_held;
    Image m_base;
    Image m_closedModel;  // the screen at the last close of a read connection; empty: as m_base
    struct LastClose {
        DeviceIdentity device;      // the device of the last connection that had read it
        ECloseKind kind = ECloseKind::Asked;
        bool bHeldKnown = false;    // that connection had read its device
    } m_lastClose;

    // The polls (written by the worker) and the image waiting for a poll to confirm it.
    std::atomic<unsigned long long> m_nQuietFrom{~0ull};  // heads where the quiet run began
    std::atomic<unsigned long long> m_nPolls{0};
    std::atomic<bool> m_bSettleWanted{false};
    struct Candidate {
        bool bOn = false;
        Image image;
        unsigned long long nQuietFrom = 0;
        unsigned long long nPolls = 0;
        unsigned nConnection = 0;
    } m_candidate;

    struct Restore {
        EMuteOp op = EMuteOp::Other;
        BYTE byRestore = 0;
        bool bArmed = false;          // queued, not yet gone
        Image before;                 // what the device was known to hold then
        unsigned long long nFirst = 0;
        std::vector<CCutState::Frame> requests;
    } m_restore;
    struct Owed {
        OwedRestore restore;
        CString strVersion;           // of the device it was cut from
        CCutState state;              // the state the cut left it in
    };
    std::vector<Owed> m_owed;
    Image m_notShownTold;             // the device last told it holds no owed state

    std::optional<EMuteOp> m_cutTransfer;  // not told yet

    bool m_bSaveAllRunning = false;
    bool m_bSaveAllCut = false;

    struct ResetWait {
        bool bOn = false;
        bool bWasIdentified = false;
        unsigned long long nAnswered = 0;
        int64_t nStartUs = 0;
    } m_reset;

    std::atomic<bool> m_bReading{false};
    bool m_bQuestion = false;
    unsigned m_nQuestionOn = 0;
    std::vector<Notice> m_heldNotices;
    enum class EHold { None, User, Refused } m_eHold = EHold::None;
    CString m_strRefusedPlace;
    ECloseKind m_eCloseComing = ECloseKind::Asked;
    std::atomic<int64_t> m_nInterruptedUs{-1};  // when the interruption began; -1: none
    bool m_bBridging = false;  // the open connection was opened under an interruption
    bool m_bUserAwaitsConnect = false;
    bool m_bOutageTold = false;
};
