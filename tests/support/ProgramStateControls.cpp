// The controls' globals.
#include "CEnTabCtrl.h"
#include "ControlGlobals.h"
#include "GdiGlobals.h"
#include "SpeakerTypeMenus.h"
#include "ProgramState.h"

namespace {
void KeepControlsState(ProgramState::Keeper& k)
{
    k.Keep(g_dwTabLook);
    k.Keep(g_bSourceMatch);
    // The speaker-type menu: the output page loads it in its language and the route dialog
    // greys its items. Once made it is put back as the shared objects' start-up makes it.
    // puts back: g_menuSpeakerType
    k.KeepBy([] {
        if (!g_menuSpeakerType.GetSafeHmenu())
            return;
        g_menuSpeakerType.DestroyMenu();
        g_menuSpeakerType.LoadMenu(IDR_MENU_SPEAKER_TYPE_CN);
    });
}
const bool g_controlsStateKept = ProgramState::AddLayer("controls", KeepControlsState);
}  // namespace
