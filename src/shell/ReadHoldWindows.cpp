/*
 * Tells the five settings pages apart by their dynamic type, for the read hold to find the open
 * windows that edit the device.
 */
#include "ReadHoldWindows.h"

#include "CCurSYSDlg.h"
#include "CInPutDlg.h"
#include "CInputNoise.h"
#include "CLevelDelayWnd.h"
#include "CMixInPutCom.h"

bool IsSettingsPage(CWnd* pWnd)
{
    // A null pointer fails every cast here, so it gives false.
    return dynamic_cast<CInPutDlg*>(pWnd) || dynamic_cast<CMixInPutCom*>(pWnd) || dynamic_cast<CCurSYSDlg*>(pWnd) ||
           dynamic_cast<CInputNoise*>(pWnd) || dynamic_cast<CLevelDelayWnd*>(pWnd);
}
