// The shell's globals: the view and dialogs in use, the link groups, the transfer flag.
#include "CConnectDlg.h"
#include "CDisplayDlg.h"
#include "CKRV330App.h"
#include "CLockDataDlg.h"
#include "ProgramState.h"
#include "ShellGlobals.h"

namespace {
void KeepShellState(ProgramState::Keeper& k)
{
    k.Keep(g_pMainView);
    k.Keep(g_pViewWnd);
    k.Keep(g_bTransferBusy);
    k.Keep(g_szWorkDir);
    k.Keep(g_bSameLink);
    k.Keep(g_pDisplayDlg);
    k.Keep(g_pProgramDlg);
    k.Keep(g_pLockEdit1);
    k.Keep(g_pLockEdit2);
    k.Keep(g_bLinkGroupUsed);
    k.Keep(g_nLinkGroupCount);
    k.Keep(g_nLinkGroupMask);
    k.Keep(g_LinkOfChannel);
    k.Keep(g_nSystemLcid);
}
const bool g_shellStateKept = ProgramState::AddLayer("shell", KeepShellState);
}  // namespace
