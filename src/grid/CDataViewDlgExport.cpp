// The parameter table's spreadsheet export: a real workbook written cell by cell, so a text
// with quotes, commas or any other character reaches the sheet exactly as the list holds it.
#include "CDataViewDlg.h"

#include "CFileDialog.h"
#include "Globals.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The workbook library is loaded at the first export, not with the program: it brings a
// compression and a cryptography library along, and loading the three at every start held the
// first frame back for a feature most runs never use. All null when it cannot be loaded.
struct WorkbookLibrary {
    decltype(&workbook_new) newBook = nullptr;
    decltype(&workbook_add_worksheet) addSheet = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&workbook_close) closeBook = nullptr;
    bool IsLoaded() const { return newBook && addSheet && writeString && closeBook; }
};

const WorkbookLibrary& Workbook()
{
    static const WorkbookLibrary library = [] {
        WorkbookLibrary lib;
        // Kept until the process ends: the process that writes a workbook ends right after it.
        void* handle = dlopen(ORVANE_XLSXWRITER_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return lib;
        lib.newBook = reinterpret_cast<decltype(lib.newBook)>(dlsym(handle, "workbook_new"));
        lib.addSheet = reinterpret_cast<decltype(lib.addSheet)>(dlsym(handle, "workbook_add_worksheet"));
        lib.writeString = reinterpret_cast<decltype(lib.writeString)>(dlsym(handle, "worksheet_write_string"));
        lib.closeBook = reinterpret_cast<decltype(lib.closeBook)>(dlsym(handle, "workbook_close"));
        return lib;
    }();
    return library;
}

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

// A name beside path for the workbook while it is written: the file at path is replaced only
// by a whole workbook.
CString PartName(const CString& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return (info.absolutePath() + "/." + info.fileName() + "." + QString::number(QCoreApplication::applicationPid()) +
            ".part")
        .toStdString();
}

// The workbook written at path: one sheet, the headings in its first row, the cells below.
bool WriteWorkbook(const CString& path, const CString& strTable, const std::vector<CString>& headings,
                   const std::vector<std::vector<CString>>& rows)
{
    const WorkbookLibrary& lib = Workbook();
    lxw_workbook* book = lib.IsLoaded() ? lib.newBook(path.c_str()) : nullptr;
    lxw_worksheet* sheet = book ? lib.addSheet(book, strTable.c_str()) : nullptr;
    bool ok = sheet != nullptr;
    for (size_t c = 0; ok && c < headings.size(); ++c)
        ok = lib.writeString(sheet, 0, lxw_col_t(c), headings[c].c_str(), nullptr) == LXW_NO_ERROR;
    for (size_t r = 0; ok && r < rows.size(); ++r)
        for (size_t c = 0; ok && c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                ok = lib.writeString(sheet, lxw_row_t(r) + 1, lxw_col_t(c), rows[r][c].c_str(), nullptr) == LXW_NO_ERROR;
    if (book && lib.closeBook(book) != LXW_NO_ERROR)
        ok = false;
    return ok;
}

// The same, written by a copy of this process made for it: loading the workbook library and the
// compression and cryptography libraries it brings costs 2 MB that stayed for the rest of the
// run, for an export or two. The copy writes only the file and ends at once, without the
// program's own ending (its windows and device link are this process's). In this process when
// no copy can be made.
bool WriteWorkbookApart(const CString& path, const CString& strTable, const std::vector<CString>& headings,
                        const std::vector<std::vector<CString>>& rows)
{
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid == 0)
        _exit(WriteWorkbook(path, strTable, headings, rows) ? 0 : 1);
    if (pid < 0)
        return WriteWorkbook(path, strTable, headings, rows);
    // A copy that never ends (a lock some other thread held at the copy) must not hold the
    // window for good: after kWaitMs it is ended and the workbook written here.
    constexpr int kWaitMs = 20000, kStepMs = 2;
    int status = 0;
    for (int waited = 0;; waited += kStepMs) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return false;
        if (waited >= kWaitMs) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return WriteWorkbook(path, strTable, headings, rows);
        }
        usleep(kStepMs * 1000);
    }
}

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
    if (!pList || pList->GetItemCount() <= 0)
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

    std::vector<std::vector<CString>> rows(size_t(pList->GetItemCount()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < headings.size(); ++c)
            rows[r].push_back(pList->GetItemText(int(r), int(c)));

    const CString part = PartName(path);
    const QString qpart = QString::fromStdString(part);
    QFile::remove(qpart);  // one a killed export left
    bool ok = WriteWorkbookApart(part, strTable, headings, rows);
    // In place of the earlier file only now: a failed export leaves it as it was.
    ok = ok && ::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) {
        QFile::remove(qpart);
        AfxMessageBox(g_bChinese ? "导出失败: " + path : "Export failed: " + path, MB_OK, g_bChinese ? -2 : -3);
    }
    return ok;
}
