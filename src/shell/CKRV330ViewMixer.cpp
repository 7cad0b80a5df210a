// The main view's openers of the mixer page, the system dialog and the advanced settings dialog.
// Each runs its page modally; nothing follows the close.
#include "CKRV330View.h"

#include "CCurSYSDlg.h"
#include "CKRV330App.h"
#include "CInputNoise.h"

CMixInPutCom& CKRV330View::MixPage()
{
    if (!m_pMixPage)
        m_pMixPage = std::make_unique<CMixInPutCom>();
    return *m_pMixPage;
}

void CKRV330View::OnOpenMixer()
{
    CMixInPutCom& page = MixPage();
    page.m_pView = this;
    page.m_pScene = m_pScene;
    page.DoModal();
    // Made again at the next opening: its ten columns and its background (about 14 MB) are not
    // kept for a page most runs open once or never.
    m_pMixPage.reset();
}

void CKRV330View::OnSystemButton()
{
    CCurSYSDlg dlg(this);
    dlg.m_pScene = m_pScene;
    dlg.DoModal();
}

void CKRV330View::OnAdvanced()
{
    CInputNoise dlg(this);
    dlg.m_pView = this;
    dlg.DoModal();
}

BOOL CKRV330View::IsStereoPair(int nOutput) const
{
    return nOutput >= 0 && nOutput < 10 && g_bStereoPair[nOutput] == 1;
}
