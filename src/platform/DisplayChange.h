// Display changes reach the program's windows as WM_DISPLAYCHANGE, as the desktop reports them:
// a screen added or removed, another primary screen, a new resolution. A change of the work
// area (the screen less the desktop's panels) comes as WM_SETTINGCHANGE.
//
// WM_DISPLAYCHANGE is sent to every top-level window: wParam the primary screen's colour depth
// in bits per pixel, lParam MAKELPARAM(width, height) of the primary screen in pixels.
// WM_SETTINGCHANGE is sent to every top-level window and to all windows inside them (the way a
// frame hands it on to its views): wParam the setting (SPI_SETWORKAREA), lParam 0.
// User-interface thread.
#pragma once

#include "WinDefs.h"

// Sends WM_DISPLAYCHANGE to every top-level window now.
void BroadcastDisplayChange();
// Sends WM_SETTINGCHANGE with the setting to every window of the program now.
void BroadcastSettingChange(UINT nSetting);
// Starts listening to the desktop's screen notices; once per application (PlatformInit).
void WatchDisplayChanges();
