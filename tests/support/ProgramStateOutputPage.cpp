// The output page's globals.
#include "CFStatic.h"
#include "CPageHost.h"
#include "OutputPageGlobals.h"
#include "ProgramState.h"

namespace {
void KeepOutputPageState(ProgramState::Keeper& k)
{
    k.Keep(g_bStereoPair);
    k.Keep(g_nLinkMark);
    k.Keep(g_bOutputSourceBit);
    k.Keep(g_bBigCurve);
    k.Keep(g_pPageHost);
}
// Registered at static initialisation under a name Capture ranks third, so Restore puts these back
// after the input page's state and before the controls'.
const bool g_outputPageStateKept = ProgramState::AddLayer("output page", KeepOutputPageState);
}  // namespace
