// The level and delay page in a window of its own, run modally over the main window from the
// settings menu. The window is the page's host: it gives the page the view and the live scene,
// and passes on what the view has to tell an open page (a scene in the model after a load, a
// recall or a reconnect; a language switch; the level timer). A click on an output's on button
// is copied to that output's link partners here, as gains and polarities are by the model.
//
// While its window exists the window is GetOpen(), which is how the view finds it; null before
// and after. Enter and Esc stay with the page's fields; the close box closes the window.
// User-interface thread.
#pragma once

#include "CDialog.h"
#include "CLevel_Delay_Dlg.h"

class CKTV_Data;
class CPageHost;

constexpr UINT IDD_LEVEL_DELAY_WINDOW = 5220;

class CLevelDelayWnd : public CDialog {
public:
    // pHost: the view's entry points the page sends through; pScene: the scene it edits (not
    // owned, both must outlive the window).
    CLevelDelayWnd(CPageHost* pHost, CKTV_Data* pScene, CWnd* pParent);
    ~CLevelDelayWnd() override;

    // The window while it exists, else null.
    static CLevelDelayWnd* GetOpen();

    // Every control from the model: the input strips laid out for the channel mode, the values,
    // then a field given the focus unless one has it.
    void RefreshFromModel();
    // The caption, the page's language-dependent images and texts, then RefreshFromModel.
    void UpdateLanguage();
    // The output lamps from g_nMeterLevel.
    void UpdateMeters();

    CLevel_Delay_Dlg& GetPage() { return m_page; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnDestroy() override;

private:
    // The page with the host's part of an on-button click.
    class CHostedPage : public CLevel_Delay_Dlg {
    protected:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    };

    CPageHost* m_pHost;
    CKTV_Data* m_pScene;
    CHostedPage m_page;
};
