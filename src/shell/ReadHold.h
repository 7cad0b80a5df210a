// The hold on editing while a read of the device runs: what the read brings replaces the model,
// so an edit made meanwhile would be lost on screen and go out later with the device's old
// values. Every window that edits the device takes nothing until the read ends and shows that
// it waits: the host's controls grey themselves (those it keeps live aside), the host's page
// host and the windows opened over it that edit the device (and a question one of them asks)
// lie under a grey veil; their open drop lists close.
//
// User-interface thread. The host (the main view) owns this object; the windows it disables are
// remembered by handle, so one that went meanwhile is skipped.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <vector>

class CWnd;

class CReadHold {
public:
    CReadHold() = default;
    CReadHold(const CReadHold&) = delete;
    CReadHold& operator=(const CReadHold&) = delete;

    // Takes the edits away from host's children but keepLive, and from the open windows that
    // edit the device; pages: the child that holds the pages, veiled as the windows are.
    // Nothing when on already.
    void Begin(CWnd& host, const std::vector<CWnd*>& keepLive, CWnd* pages);
    // Gives back exactly what Begin took. Nothing when off.
    void End();
    bool IsOn() const { return m_bOn; }

private:
    bool m_bOn = false;
    std::vector<HWND> m_disabled;                // the windows Begin disabled
    std::vector<std::unique_ptr<CWnd>> m_shades; // the veils over the waiting windows
};
