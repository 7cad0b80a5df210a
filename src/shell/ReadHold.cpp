#include "ReadHold.h"

#include "CAdv_Seting.h"
#include "CReadShade.h"
#include "ReadHoldWindows.h"

#include "CComBoxBtn.h"
#include "CDropBtn.h"
#include "CDropWnd.h"
#include "CWndWidget.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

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

void CReadHold::Begin(CWnd& host, const std::vector<CWnd*>& keepLive, CWnd* pages)
{
    if (m_bOn)
        return;
    m_bOn = true;
    std::vector<CWnd*> windows;
    for (CWnd* c = host.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (std::find(keepLive.begin(), keepLive.end(), c) == keepLive.end())
            windows.push_back(c);
    const std::vector<CWnd*> opened = OpenDeviceWindows();
    windows.insert(windows.end(), opened.begin(), opened.end());
    for (CWnd* w : windows) {
        CloseDropLists(*w);
        if (!w->GetSafeHwnd() || !w->IsWindowEnabled())
            continue;
        w->EnableWindow(FALSE);
        m_disabled.push_back(w->GetSafeHwnd());
        // The top bar's controls grey themselves; the pages and the windows over the view
        // would look live without the veil.
        if (w == pages || !(w->GetStyle() & WS_CHILD)) {
            auto shade = std::make_unique<CReadShade>();
            if (shade->Cover(w))
                m_shades.push_back(std::move(shade));
        }
    }
}

void CReadHold::End()
{
    if (!m_bOn)
        return;
    m_bOn = false;
    m_shades.clear();
    for (HWND h : m_disabled)
        if (CWnd* w = CWnd::FromHandle(h))
            w->EnableWindow(TRUE);
    m_disabled.clear();
}
