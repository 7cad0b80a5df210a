// The parameter table's spreadsheet export: a real workbook written cell by cell, so a text
// with quotes, commas or any other character reaches the sheet exactly as the list holds it.
// The window thread asks for the file and copies the cells; the workbook is written off it
// (CWorkbookExport), and its end comes back as a posted message.
#include "CDataViewDlg.h"

#include "CFileDialog.h"
#include "Cursor.h"
#include "Globals.h"
#include "MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Column headings reach the sheet cut to this many bytes (whole characters only).
constexpr size_t kMaxHeading = 99;

CString CutUtf8(const CString& text, size_t nMax)
{
    if (text.size() <= nMax)
        return text;
    size_t n = nMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;  // do not split a character
    return text.substr(0, n);
}

// Whether the user lets the export replace the file at path; true where nothing is there.
bool MayReplace(const CString& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists())
        return true;
    const CString name = info.fileName().toStdString();
    const CString text = g_bChinese ? name + " 已存在。\n要替换它吗?" : name + " already exists.\nDo you want to replace it?";
    return AfxMessageBox(text, MB_YESNO, g_bChinese ? -2 : -3) == IDYES;
}

void ExportFailed(const CString& path)
{
    AfxMessageBox(g_bChinese ? "导出失败: " + path : "Export failed: " + path, MB_OK, g_bChinese ? -2 : -3);
}

void ExportTookTooLong(const CString& path, DWORD dwLimitMs)
{
    const CString seconds = std::to_string((uint64_t(dwLimitMs) + 999) / 1000);
    AfxMessageBox(g_bChinese ? "导出失败: 工作簿未能在 " + seconds + " 秒内写完, 已停止写入: " + path
                             : "Export failed: the workbook was not written within " + seconds +
                                   " s, and its writing was stopped: " + path,
                  MB_OK, g_bChinese ? -2 : -3);
}

// Whether the user gives up the export under way to close the table now; No waits for it.
bool GiveUpToClose(const CString& path)
{
    const CString text = g_bChinese ? "工作簿仍在写入: " + path + "\n写完后本窗口将关闭。\n要停止导出并立即关闭吗?"
                                    : "The workbook is still being written: " + path +
                                          "\nThe table closes once it is written.\nStop the export and close now?";
    // Yes loses the workbook: the question starts on No.
    return AfxMessageBox(text, MB_YESNO | MB_DEFBUTTON2, g_bChinese ? -2 : -3) == IDYES;
}

// The save dialog of the export: the platform's file dialog with the export's own title, opened
// in the proposed folder with the proposed name in its name box. The name chosen is made the
// workbook's final name (".xlsx" added) before the question about an existing file, so the
// question is asked about the file the export writes: the dialog's own check saw the name
// without the extension a dotted name gets only afterwards.
class CExportFileDialog : public CFileDialog {
public:
    CExportFileDialog(const CString& strTitle, const CString& strFolder, const CString& strName, CWnd* pParent)
        : CFileDialog(FALSE, "xlsx", strName.c_str(), OFN_PATHMUSTEXIST, "Excel(*.xlsx)|*.xlsx||", pParent),
          m_strTitle(strTitle),
          m_pParent(pParent)
    {
        SetInitialDir(strFolder);
    }

    INT_PTR DoModal() override
    {
        // A test's hook answers in place of any dialog; No to the question ends the export.
        Hook hook = SetHook(Hook());
        SetHook(hook);
        if (hook) {
            if (CFileDialog::DoModal() != IDOK)
                return IDCANCEL;
            SetPathName(CDataViewDlg::WithWorkbookExt(GetPathName()));
            return MayReplace(GetPathName()) ? IDOK : IDCANCEL;
        }
        QFileDialog dlg(m_pParent ? m_pParent->GetWidget() : nullptr, QString::fromStdString(m_strTitle));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(QString::fromStdString(GetDefExt()));
        dlg.setNameFilter(QString::fromStdString(QtFilter(GetFilter())));
        dlg.setDirectory(QString::fromStdString(GetInitialDir()));
        dlg.selectFile(QString::fromStdString(GetPathName()));
        // No to the question goes back to the dialog, as its own question would.
        for (;;) {
            if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
                return IDCANCEL;
            const CString path = CDataViewDlg::WithWorkbookExt(
                WithDefaultExt(QFileInfo(dlg.selectedFiles().first()).absoluteFilePath().toStdString(), GetDefExt()));
            if (MayReplace(path)) {
                SetPathName(path);
                return IDOK;
            }
            dlg.selectFile(QString::fromStdString(path));
        }
    }

private:
    CString m_strTitle;
    CWnd* m_pParent;
};

}  // namespace

bool CDataViewDlg::CreatePathFolders(const CString& strPath, bool bLastIsFile)
{
    for (size_t slash = strPath.find('/', 1); slash != CString::npos; slash = strPath.find('/', slash + 1))
        QDir().mkdir(QString::fromStdString(strPath.substr(0, slash)));
    if (!bLastIsFile)
        QDir().mkdir(QString::fromStdString(strPath));
    return QFileInfo::exists(QString::fromStdString(strPath));
}

CString CDataViewDlg::GetExportFolder() const
{
    // The dialog shows the folder it opens in, so the folder must exist: a name box holding a
    // path into a folder that did not exist yet was read relative to the folder shown.
    const QString music = QString::fromStdString(m_strWorkDir + "/MusicFile");
    if (!m_strWorkDir.empty() && QDir().mkpath(music))
        return QFileInfo(music).absoluteFilePath().toStdString();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (!docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath()).toStdString();
}

CString CDataViewDlg::GetExportFileName()
{
    // The same start on every export: the music folder under the working folder.
    CExportFileDialog dlg(g_bChinese ? "导出" : "Export", GetExportFolder(), kExportName, this);
    if (dlg.DoModal() != IDOK)
        return CString();
    return dlg.GetPathName();
}

CString CDataViewDlg::WithWorkbookExt(const CString& strPath)
{
    // The dialog adds the extension only to a name without a dot: "tune 2026.12.13" would be
    // written as a workbook no program opens as one.
    static const QString kExt = ".xlsx";
    const QString q = QString::fromStdString(strPath);
    if (strPath.empty() || q.endsWith(kExt, Qt::CaseInsensitive))
        return strPath;
    return strPath + kExt.toStdString();
}

bool CDataViewDlg::ExportListToExcel(CListCtrl* pList, const CString& strTable)
{
    // One export at a time; its end is posted to this window.
    if (!pList || pList->GetItemCount() <= 0 || m_export.IsRunning() || !GetSafeHwnd())
        return false;
    const CString path = GetExportFileName();
    if (path.empty())
        return false;
    const QString qpath = QString::fromStdString(path);
    // A folder typed into the name box that is not there is refused, not made: a mistyped name
    // would leave folders behind and the sheet where the user does not look for it.
    const QString folder = QFileInfo(qpath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        const CString where = folder.toStdString();
        AfxMessageBox(g_bChinese ? "导出失败, 文件夹不存在: " + where : "Export failed, no such folder: " + where, MB_OK,
                      g_bChinese ? -2 : -3);
        return false;
    }

    std::vector<CString> headings;
    for (int c = 0;; ++c) {
        char text[100] = {};
        LVCOLUMN column{LVCF_TEXT, 0, 0, text, int(sizeof text), 0};
        if (!pList->GetColumn(c, &column))
            break;
        CString heading = CutUtf8(text, kMaxHeading);
        // A column without a heading still gets a name in the sheet.
        if (heading.empty())
            heading = "Column" + std::to_string(c + 1);
        headings.push_back(heading);
    }

    WorkbookTable table;
    table.sheet = strTable;
    table.headings = std::move(headings);
    table.rows.resize(size_t(pList->GetItemCount()));
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (size_t c = 0; c < table.headings.size(); ++c)
            table.rows[r].push_back(pList->GetItemText(int(r), int(c)));

    // Written off the window thread; the end comes as WM_DATAVIEW_EXPORTED.
    const size_t cells = table.rows.size() * table.headings.size();
    const DWORD limit = m_dwExportLimitMs ? m_dwExportLimitMs : CWorkbookExport::LimitMs(cells);
    m_dwExportLimitUsed = std::min<DWORD>(limit, INT_MAX);  // what a timer takes
    if (!m_export.Start(path, std::move(table), GetSafeHwnd(), WM_DATAVIEW_EXPORTED)) {
        ExportFailed(path);
        return false;
    }
    // A writer that hangs (a disk or a share that does not answer) is not waited for without end.
    SetTimer(DATAVIEW_EXPORT_LIMIT_TIMER, UINT(m_dwExportLimitUsed));
    m_strExportPath = path;
    ShowExportBusy(true);
    return true;
}

void CDataViewDlg::OnExported(WPARAM result)
{
    if (!m_export.IsRunning())
        return;  // ended meanwhile
    m_export.End();
    EndExport(result == CWorkbookExport::kWritten, false);
}

void CDataViewDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != DATAVIEW_EXPORT_LIMIT_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(DATAVIEW_EXPORT_LIMIT_TIMER);
    if (m_export.IsRunning())
        EndExport(m_export.Stop() == CWorkbookExport::kWritten, true);
}

void CDataViewDlg::EndExport(bool bWritten, bool bTooLong)
{
    KillTimer(DATAVIEW_EXPORT_LIMIT_TIMER);
    ShowExportBusy(false);
    if (!bWritten && bTooLong)
        ExportTookTooLong(m_strExportPath, m_dwExportLimitUsed);
    else if (!bWritten)
        ExportFailed(m_strExportPath);
    // A close waiting for the export; one whose question is up closes once it is answered.
    if (m_bCloseAfterExport && !m_bAskingClose) {
        m_bCloseAfterExport = false;
        CDialog::OnCancel();
    }
}

void CDataViewDlg::ShowExportBusy(bool bBusy)
{
    // A keyboard user who pressed Export finds the focus on it again afterwards, unless the
    // focus has been moved since the disabled button gave it up.
    const bool hadFocus = bBusy && GetFocus() == &m_btnExport;
    const HWND focusLeftAt = m_hFocusLeftAt;
    m_btnExport.EnableWindow(!bBusy);
    // Where the focus is (the table itself standing for nowhere).
    auto focusNow = [this] {
        CWnd* focus = GetFocus();
        return focus ? focus->GetSafeHwnd() : GetSafeHwnd();
    };
    if (bBusy) {
        m_hFocusLeftAt = hadFocus ? focusNow() : nullptr;
    } else {
        m_hFocusLeftAt = nullptr;
        if (focusLeftAt && focusNow() == focusLeftAt)
            m_btnExport.SetFocus();
    }
    // The pointer shows it at once where it is over the table, not at its next move.
    SendMessage(WM_SETCURSOR, WPARAM(GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

bool CDataViewDlg::CloseAfterExport()
{
    // A close during the export says that the table waits for the workbook the user asked for,
    // and lets the user give it up instead (every close asks, so a writer that does not end
    // never keeps the table open).
    if (!m_export.IsRunning())
        return false;
    if (m_bAskingClose)
        return true;  // asked already
    m_bAskingClose = true;
    const bool giveUp = GiveUpToClose(m_strExportPath);
    m_bAskingClose = false;
    if (m_export.IsRunning() && !giveUp) {
        m_bCloseAfterExport = true;
        return true;
    }
    // Given up, or ended while the question was up (a failure told already).
    if (m_export.IsRunning()) {
        m_export.Stop();
        KillTimer(DATAVIEW_EXPORT_LIMIT_TIMER);
        ShowExportBusy(false);
    }
    m_bCloseAfterExport = false;
    return false;
}

void CDataViewDlg::OnOK()
{
    if (!CloseAfterExport())
        CDialog::OnOK();
}

void CDataViewDlg::OnCancel()
{
    if (!CloseAfterExport())
        CDialog::OnCancel();
}

BOOL CDataViewDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_export.IsRunning())
        return CDialog::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(LoadCursor(nullptr, IDC_APPSTARTING));
    return TRUE;
}

LRESULT CDataViewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DATAVIEW_EXPORTED) {
        OnExported(wParam);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
