// The shell's globals: the view and dialogs in use, the link groups, the transfer flag.
#include "CConnectDlg.h"
#include "CDisplayDlg.h"
#include "CKRV330App.h"
#include "CLevelDelayWnd.h"
#include "CLockDataDlg.h"
#include "CSplashWnd.h"
#include "ShowTimedMessage.h"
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
    // puts back: CSplashWnd::c_bShowSplashWnd
    const BOOL splashes = CSplashWnd::IsSplashEnabled();
    k.KeepBy([splashes] { CSplashWnd::EnableSplashScreen(splashes); });
    // A splash a test left up is hidden (it deletes itself and forgets itself as it goes).
    // puts back: CSplashWnd::c_pSplashWnd
    k.KeepBy([] {
        if (CSplashWnd* splash = CSplashWnd::Current())
            splash->HideSplashScreen();
    });
    // The level and delay window a test left open is closed (it forgets itself as it goes).
    // puts back: (anonymous namespace)::s_pOpen
    k.KeepBy([] {
        if (CLevelDelayWnd* open = CLevelDelayWnd::GetOpen())
            open->DestroyWindow();
    });
    // The hooks tests put in place of the timed boxes and of the serial port list. Taking the
    // timed hook away also hands the message-box handler it forwarded from back (the window
    // layer, restored after this one, then puts that handler back as it was at the start).
    // puts back: (anonymous namespace)::Hook()::hook
    // puts back: (anonymous namespace)::Forward()::f
    k.KeepBySetter(SetTimedMessageHook);
    // puts back: (anonymous namespace)::Lister()::lister
    k.KeepBySetter(SetComPortLister);
}
const bool g_shellStateKept = ProgramState::AddLayer("shell", KeepShellState);
}  // namespace
