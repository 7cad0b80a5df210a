// The pages that the settings menu and the mixer button open over the view, each of which edits
// the device: the input page, the mixer, the system dialog, the advanced settings and the level
// and delay page. (The device address dialog is told apart where its header can be included:
// its constants meet the advanced settings' in one file.) User-interface thread.
#pragma once

class CWnd;

bool IsSettingsPage(CWnd* pWnd);
