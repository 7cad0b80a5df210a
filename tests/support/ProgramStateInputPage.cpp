// The input page's globals.
#include "CAdv_Seting.h"
#include "CInPutDlg.h"
#include "ProgramState.h"

namespace {
void KeepInputPageState(ProgramState::Keeper& k)
{
    k.Keep(g_pAdvSetingDlg);
    k.Keep(g_pInputPage);
    k.Keep(g_pLevelPage);
}
// Under this name Capture ranks the layer second, so Restore puts these pointers back after the
// shell's state and before the output page's.
const bool g_inputPageStateKept = ProgramState::AddLayer("input page", KeepInputPageState);
}  // namespace
