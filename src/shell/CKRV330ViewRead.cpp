// The main view during a read of the device: what the read brings replaces the model, so an
// edit made meanwhile would be lost on screen and go out later with the device's old values.
// Every window that edits the device takes nothing until the read ends and shows that it
// waits: the form's controls grey themselves, the pages and the windows opened over the view
// lie under a grey veil.
#include "CKRV330View.h"

#include "CAdv_Seting.h"
#include "CReadShade.h"
#include "ReadHoldWindows.h"

#include "CComBoxBtn.h"
#include "CDropBtn.h"
#include "CDropWnd.h"
#include "CWndWidget.h"

#include <QApplication>
#include <QWidget>

namespace {

// Hides the open drop list of the window and of its controls at any depth, without a pick.
void CloseDropLists(CWnd& wnd)
{
    CDropWnd* drop = nullptr;
    if (auto* combo = dynamic_cast<CComBoxBtn*>(&wnd))
        drop = combo->GetDropWnd();
    else if (auto* button = dynamic_cast<CDropBtn*>(&wnd))
        drop = button->GetDropWnd();
    if (drop && drop->IsShown())
        drop->ShowWindow(SW_HIDE);
    for (CWnd* c = wnd.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        CloseDropLists(*c);
}

// The windows the settings menu and the mixer button open: each edits the device.
bool EditsTheDevice(CWnd* wnd) { return IsSettingsPage(wnd) || dynamic_cast<CAdv_Seting*>(wnd); }

// The shown top-level windows that edit the device, and those that belong to one (a question a
// page asks answers for the page).
std::vector<CWnd*> OpenDeviceWindows()
{
    std::vector<CWnd*> found;
    for (QWidget* q : QApplication::topLevelWidgets()) {
        auto* widget = dynamic_cast<CWndWidget*>(q);
        CWnd* wnd = widget ? widget->Owner() : nullptr;
        if (!wnd || !q->isVisible())
            continue;
        for (CWnd* w = wnd; w; w = w->GetWindow(GW_OWNER))
            if (EditsTheDevice(w)) {
                found.push_back(wnd);
                break;
            }
    }
    return found;
}

}  // namespace

void CKRV330View::SetDeviceRead(BOOL bRunning)
{
    bRunning = bRunning ? TRUE : FALSE;
    if (bRunning == m_bDeviceRead)
        return;
    m_bDeviceRead = bRunning;
    if (!bRunning) {
        m_readShades.clear();
        // By handle: a window that went meanwhile is skipped.
        for (HWND h : m_readDisabled)
            if (CWnd* w = CWnd::FromHandle(h))
                w->EnableWindow(TRUE);
        m_readDisabled.clear();
        return;
    }
    std::vector<CWnd*> windows;
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (c != &m_btnConnect && c != &m_btnMinimize && c != &m_btnExit && c != &m_staticLink)
            windows.push_back(c);
    const std::vector<CWnd*> opened = OpenDeviceWindows();
    windows.insert(windows.end(), opened.begin(), opened.end());
    for (CWnd* w : windows) {
        CloseDropLists(*w);
        if (!w->GetSafeHwnd() || !w->IsWindowEnabled())
            continue;
        w->EnableWindow(FALSE);
        m_readDisabled.push_back(w->GetSafeHwnd());
        // The top bar's controls grey themselves; the pages and the windows over the view
        // would look live without the veil.
        if (w == &m_Tab || !(w->GetStyle() & WS_CHILD)) {
            auto shade = std::make_unique<CReadShade>();
            if (shade->Cover(w))
                m_readShades.push_back(std::move(shade));
        }
    }
}
