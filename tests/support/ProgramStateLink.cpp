// The link's globals: the firmware update's steps, the handshake, the events the workers wait on.
#include "CSerialPort.h"
#include "CommWorker.h"
#include "FirmwareState.h"
#include "FirmwareUpdate.h"
#include "HidBackend.h"
#include "LinkGlobals.h"
#include "ProgramState.h"
#include "UsbLink.h"

namespace {
void KeepLinkState(ProgramState::Keeper& k)
{
    k.KeepUnset(g_hCommEvents);
    k.KeepUnset(g_hReplyEvent);
    k.Keep(g_hSerialEvents);
    k.Keep(g_bUpdating);
    k.Keep(g_bUpdateWaiting);
    k.Keep(g_nFirmwareStep);
    k.Keep(g_nUpdateProgressTotal);
    k.Keep(g_bDspImageLoaded);
    k.Keep(g_bLoaderEntryPending);
    k.Keep(g_nDspStage);
    k.Keep(g_nMcuStage);
    k.Keep(g_dwDspAddress);
    k.Keep(g_nSendRetry);
    k.Keep(g_pSerialItem);
    k.Keep(g_pCommand);
    k.Keep(g_bHandshake);
    k.Keep(g_bNeedFirmware);
    k.Keep(g_bUpdateDone);
    k.Keep(g_bAbortingUpdate);
    k.Keep(g_bMcuImageLoaded);
    k.Keep(g_szDeviceVersion);
    k.Keep(g_byNetRecvBuf);
    k.Keep(g_pProgress);
    k.Keep(g_pUpdateProgress);
    k.Keep(g_pCurHexUpTip);
    k.Keep(g_bUsbOpen);
    // The HID library the link talks through: a test program starts on the real one (no backend
    // installed), and a fake one a test installed goes.
    // puts back: (anonymous namespace)::g_pBackend
    k.KeepBy([] { HidBackend::Set(nullptr); });
}
const bool g_linkStateKept = ProgramState::AddLayer("link", KeepLinkState);
}  // namespace
