// The controls' globals.
#include "CEnTabCtrl.h"
#include "ControlGlobals.h"
#include "ProgramState.h"

namespace {
void KeepControlsState(ProgramState::Keeper& k)
{
    k.Keep(g_dwTabLook);
    k.Keep(g_bSourceMatch);
}
const bool g_controlsStateKept = ProgramState::AddLayer("controls", KeepControlsState);
}  // namespace
