#include "LinkNotice.h"

#include "CMessageBox.h"
#include "CSaveData_Dlg.h"
#include "CWarnDlg.h"
#include "CWnd.h"
#include "CWndWidget.h"
#include "FirmwareTexts.h"
#include "Globals.h"
#include "LinkGlobals.h"
#include "LinkProgress.h"
#include "ShellGlobals.h"
#include "ShellTexts.h"
#include "ShowTimedMessage.h"
#include "Texts.h"

#include <QApplication>

#include <optional>
#include <utility>

namespace {

// The connection-failure text of a link type in the current language; empty for other types.
CString ConnectFailureText(int nLinkType)
{
    if (nLinkType == 1)
        return g_bChinese ? g_strUsbFailCn : g_strUsbFailEn;
    if (nLinkType == 2)
        return g_bChinese ? g_strWifiFailCn : g_strWifiFailEn;
    return CString();
}

// What a cut transfer of the user's leaves for them to do, in the current language.
CString CutTransferText(EMuteOp op)
{
    switch (op) {
    case EMuteOp::Recall: return g_bChinese ? g_strRecallCutCn : g_strRecallCutEn;
    case EMuteOp::FileLoad: return g_bChinese ? g_strFileLoadCutCn : g_strFileLoadCutEn;
    case EMuteOp::LoadAll: return g_bChinese ? g_strLoadAllCutCn : g_strLoadAllCutEn;
    case EMuteOp::Other: break;
    }
    return CString();
}

// A box that waits to be read, with the language's prompt caption.
int WaitingPrompt() { return g_bChinese ? CAPTION_PROMPT_CN : CAPTION_PROMPT_EN; }

// The window running modally now (a dialog's own loop), or null.
CWnd* ActiveModalWindow()
{
    auto* widget = dynamic_cast<CWndWidget*>(QApplication::activeModalWidget());
    return widget ? widget->Owner() : nullptr;
}

// A window that asks the user something: a box, the exit or offline-edits question, a warning.
bool IsQuestionUp()
{
    CWnd* wnd = ActiveModalWindow();
    return dynamic_cast<CMessageBox*>(wnd) || dynamic_cast<CSaveData_Dlg*>(wnd) || dynamic_cast<CWarnDlg*>(wnd);
}

bool IsTimedSelector(int nSelector) { return TimedMessageCloseMs(nSelector) > 0; }

}  // namespace

CLinkNotice::CLinkNotice(CLinkSession& session, CWnd& host) : m_session(session), m_host(host) {}

CLinkNotice::~CLinkNotice() = default;

// ---------------------------------------------------------------------------------------------
// What the link tells

void CLinkNotice::ConnectFailure(int nLinkType)
{
    const CString text = ConnectFailureText(nLinkType);
    if (!text.empty())
        Show(text, TIMED_PROMPT);
}

void CLinkNotice::LinkFailure(int nLinkType, bool bAsked)
{
    const std::optional<EMuteOp> cut = m_session.TakeCutTransfer();
    const CString failure = m_session.TellFailure(bAsked) ? ConnectFailureText(nLinkType) : CString();
    const CString note = cut ? CutTransferText(*cut) : CString();
    if (note.empty()) {
        if (!failure.empty())
            Show(failure, TIMED_PROMPT);
        return;
    }
    // What the loss cut short is told with it, in the one box, which waits to be read.
    Show(failure.empty() ? note : failure + "\n" + note, WaitingPrompt());
}

void CLinkNotice::CutTransfers()
{
    if (const std::optional<EMuteOp> cut = m_session.TakeCutTransfer()) {
        const CString note = CutTransferText(*cut);
        if (!note.empty())
            Show(note, WaitingPrompt());
    }
    // A box of its own, answered before the program goes on, as the file commands' are; the
    // loss's box stays beside it.
    if (m_session.TakeSaveAllCut())
        ShowTimedMessage(&m_host, g_bChinese ? g_strSaveAllCutCn : g_strSaveAllCutEn, g_strProductName, MB_OK,
                         g_bChinese, WaitingPrompt());
}

void CLinkNotice::RestoreNotShown() { Show(g_bChinese ? g_strOwedNotShownCn : g_strOwedNotShownEn, WaitingPrompt()); }

void CLinkNotice::VersionMismatch()
{
    char deviceMajor;
    {
        CSingleLock lock(g_csComm);
        deviceMajor = g_szDeviceVersion[VERSION_MAJOR_POS];
    }
    const CString text = VersionMismatchText(g_szProgramVersion[VERSION_MAJOR_POS], deviceMajor, g_bChinese);
    ShowTimedMessage(&m_host, text, g_strProductName, MB_OK, g_bChinese,
                     g_bChinese ? CAPTION_WARNING_CN : CAPTION_WARNING_EN);
}

void CLinkNotice::UpdateFailed()
{
    ShowTimedMessage(&m_host, g_bChinese ? g_strUpdateFailedCn : g_strUpdateFailedEn, g_strProductName, MB_OK,
                     g_bChinese, TIMED_WARNING);
    CSingleLock lock(g_csComm);
    if (g_pCurHexUpTip)
        g_pCurHexUpTip->SetText(g_bChinese ? g_strUpdateFailedCn : g_strUpdateFailedEn);
}

// ---------------------------------------------------------------------------------------------
// The box

void CLinkNotice::Show(const CString& text, int nSelector)
{
    // A test that records every box records this one as any other.
    if (CurrentTimedMessageHook()) {
        ShowTimedMessage(&m_host, text, g_strProductName, MB_OK, g_bChinese, nSelector);
        return;
    }
    if (IsQuestionUp()) {
        // Over a question it would take the click that answers it: it waits. One that waits to
        // be read is not given up for one that passes.
        if (!(m_nWaiting && !IsTimedSelector(m_nWaiting) && IsTimedSelector(nSelector))) {
            m_strWaiting = text;
            m_nWaiting = nSelector;
        }
        m_host.SetTimer(LINK_NOTICE_TIMER, LINK_NOTICE_TICK_MS);
        return;
    }
    Open(text, nSelector);
}

void CLinkNotice::Open(const CString& text, int nSelector)
{
    // A box that waits to be read stays; a notice that passes adds nothing to it.
    if (CMessageBox* shown = Shown(); shown && !shown->IsTimed() && IsTimedSelector(nSelector))
        return;
    m_pBox.reset();
    auto box = std::make_unique<CMessageBox>(text, MB_OK, g_strProductName, nSelector);
    // Over a window running modally it belongs to that window, or nothing could answer it.
    CWnd* owner = ActiveModalWindow();
    if (!owner)
        owner = m_host.GetTopLevelParent() ? m_host.GetTopLevelParent() : &m_host;
    if (box->ShowNotice(owner))
        m_pBox = std::move(box);
}

CMessageBox* CLinkNotice::Shown() const
{
    return m_pBox && m_pBox->GetSafeHwnd() && m_pBox->IsWindowVisible() ? m_pBox.get() : nullptr;
}

void CLinkNotice::DeviceRead()
{
    if (m_pBox && m_pBox->IsTimed())
        m_pBox.reset();
    if (m_nWaiting && IsTimedSelector(m_nWaiting)) {
        m_nWaiting = 0;
        m_strWaiting.clear();
        if (m_host.GetSafeHwnd())
            m_host.KillTimer(LINK_NOTICE_TIMER);
    }
}

void CLinkNotice::OnWaitTick()
{
    if (m_nWaiting) {
        if (IsQuestionUp())
            return;
        const CString text = std::exchange(m_strWaiting, CString());
        Open(text, std::exchange(m_nWaiting, 0));
    }
    m_host.KillTimer(LINK_NOTICE_TIMER);
}

void CLinkNotice::Clear()
{
    m_pBox.reset();
    m_nWaiting = 0;
    m_strWaiting.clear();
}
