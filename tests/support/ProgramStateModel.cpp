// The model's globals: the live and stored scenes, the system block, the link and page state.
#include "CKTV_Data.h"
#include "CKTV_OutData.h"
#include "Colours.h"
#include "FixedField.h"
#include "Globals.h"
#include "LinkState.h"
#include "ModelUi.h"
#include "ProgramState.h"
#include "SceneImage.h"
#include "SpeakerGroups.h"
#include "SpeakerTable.h"

namespace {
void KeepModelState(ProgramState::Keeper& k)
{
    k.KeepUnset(g_hModelEdited);
    k.Keep(g_bOnline);
    k.Keep(g_bChinese);
    k.Keep(g_nLinkType);
    k.Keep(g_bPendingSys5);
    k.Keep(g_bPendingSys2);
    k.Keep(g_bSendSceneName);
    k.Keep(g_bSceneModified);
    k.Keep(g_nLinkGroup);
    k.Keep(g_nOutputGroup);
    k.Keep(g_bLRLink);
    k.Keep(g_bAssignFlag);
    k.Keep(g_bLRLinkCmd);
    k.Keep(g_bShowCurve);
    k.Keep(g_nCurPage);
    k.Keep(g_nCurOutput);
    k.Keep(g_nInputKind);
    k.Keep(g_nShownInput);
    k.Keep(g_nLineSet);
    k.Keep(g_nDelayUnit);
    k.Keep(g_nMeterLevel);
    k.Keep(g_strUsbPath);
    k.Keep(g_strDeviceIp);
    k.Keep(g_nDevicePort);
    k.Keep(g_nDeviceAddr);
    k.Keep(g_strWifiName);
    k.Keep(g_strComPort);
    k.Keep(g_strFirmwarePath);
    k.Keep(g_strLanguage);
    k.Keep(g_strAllPresetFilePath);
    k.Keep(g_arrUsbDevices);
    k.Keep(g_arrUpgradeDevices);
    k.Keep(g_byUsbOutReport);
    k.Keep(g_byUsbInReport);
    k.Keep(g_byCommStatus);
    k.Keep(g_hMainViewWnd);
    k.Keep(g_MapData);
    k.Keep(g_pOutChannel);
    k.Keep(g_clrOutCurve);
    k.Keep(g_strCustomName);
    k.Keep(g_strSceneNameBuf);
    k.Keep(g_nLinkState);
    k.Keep(g_Scene);
    k.Keep(g_StoredScenes);
    k.Keep(g_SystemBlock);  // g_byCurScene, g_wMasterLevel and the other names into it too
    k.Keep(g_nSysReadCmd);
    k.Keep(g_nDeviceInfo);
    k.Keep(g_SourceRules);
    k.Keep(g_SpeakerGroups);
    k.Keep(g_SlotRecord);
    k.Keep(g_bySpeakerType);
    k.Keep(g_SpeakerTypeDefault);
    k.Keep(g_arStereoPair);
    k.Keep(g_arLeftRightPair);
    // The window the model reports to (a test installs its own; the silent default otherwise).
    // puts back: (anonymous namespace)::s_pInstalled
    k.KeepBySetter(ModelUi::Install);
}
const bool g_modelStateKept = ProgramState::AddLayer("model", KeepModelState);
}  // namespace
