/*
 * Shows a modal file chooser over Qt's non-native QFileDialog, or, while a hook is installed,
 * hands the dialog to the hook and shows nothing. The constructor only stores the choices. DoModal
 * turns the "Name|pattern|" filter into Qt's form through QtFilter, applies the flags, runs the
 * dialog and stores the chosen absolute path, with the default extension added by WithDefaultExt
 * when the name has none. GetFileName, GetFileExt and GetFolderPath split that stored path at its
 * last '/'. All dialogs share the one hook held in a function-local static.
 */
#include "CFileDialog.h"

#include "Platform.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <utility>
#include <vector>

namespace {
// Made at first use, so SetHook and DoModal reach the same object whatever the order of static
// initialisation.
CFileDialog::Hook& TheHook()
{
    static CFileDialog::Hook hook;  // user-interface thread
    return hook;
}

// Splits at each '|', keeping the empty pieces between bars but not an empty tail after the last
// one: "A|*.a||" gives "A", "*.a", "", "", and QtFilter stops at that empty pair.
std::vector<CString> SplitBars(const CString& text)
{
    std::vector<CString> parts;
    size_t from = 0;
    // "<=" lets the text after the last bar, and an empty text, be looked at once; the npos branch
    // ends the loop.
    while (from <= text.size()) {
        const size_t bar = text.find('|', from);
        const CString part = text.substr(from, bar == CString::npos ? CString::npos : bar - from);
        if (bar == CString::npos) {
            if (!part.empty())
                parts.push_back(part);
            break;
        }
        parts.push_back(part);
        from = bar + 1;
    }
    return parts;
}
}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_dwFlags(dwFlags),
      m_pParentWnd(pParentWnd),
      m_strPathName(lpszFileName ? lpszFileName : "")
{
}

CFileDialog::Hook CFileDialog::SetHook(Hook hook) { return std::exchange(TheHook(), std::move(hook)); }

CString CFileDialog::QtFilter(const CString& filter)
{
    const std::vector<CString> parts = SplitBars(filter);
    CString out;
    // Names and patterns come in pairs; a last name without a pattern is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;  // "||" ends the list
        CString patterns = parts[i + 1];
        // Qt separates the patterns of one entry with spaces, where the program's form uses ';'.
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        if (!out.empty())
            out += ";;";
        // A name that shows its patterns already ("Excel(*.xlsx)") is Qt's form as it stands;
        // adding them again read "Excel(*.xlsx) (*.xlsx)".
        const CString shown = "(" + patterns + ")";
        const bool named = parts[i].size() >= shown.size() &&
                           parts[i].compare(parts[i].size() - shown.size(), shown.size(), shown) == 0;
        // "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)"; "Excel(*.xlsx)" with "*.xlsx"
        // stays as it is.
        out += named ? parts[i] : parts[i] + " " + shown;
    }
    return out;
}

// Only the name after the last '/' is checked, and a '.' anywhere in it counts: "a.b/c" gets the
// extension, ".profile" does not. A path ending in '/' has an empty name and is returned
// unchanged.
CString CFileDialog::WithDefaultExt(const CString& path, const CString& defExt)
{
    if (path.empty() || defExt.empty())
        return path;
    const size_t slash = path.find_last_of('/');
    const CString name = slash == CString::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find('.') != CString::npos)
        return path;
    return path + "." + defExt;
}

CString CFileDialog::GetFileName() const
{
    const size_t slash = m_strPathName.find_last_of('/');
    return slash == CString::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    // The last dot wins: "x.tar.gz" gives "gz"; a name without a dot gives "".
    const size_t dot = name.find_last_of('.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

CString CFileDialog::GetFolderPath() const
{
    const size_t slash = m_strPathName.find_last_of('/');
    if (slash == CString::npos)
        return CString();
    // A file in the root gives "/" and not "", which would read as no folder.
    return slash == 0 ? CString("/") : m_strPathName.substr(0, slash);
}

INT_PTR CFileDialog::DoModal()
{
    // The hook's result is returned as it stands; the path changes only if the hook calls
    // SetPathName.
    if (TheHook())
        return TheHook()(*this);
    QFileDialog dlg(m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Without OFN_FILEMUSTEXIST, and always when saving, any name may be typed, including one that
    // does not exist yet.
    dlg.setFileMode(m_bOpenFileDialog && (m_dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the option is the inverse of the flag.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(m_dwFlags & OFN_OVERWRITEPROMPT));
    if (!m_strDefExt.empty())
        dlg.setDefaultSuffix(QString::fromStdString(m_strDefExt));
    const CString filter = QtFilter(m_strFilter);
    if (!filter.empty())
        dlg.setNameFilter(QString::fromStdString(filter));
    if (!m_strInitialDir.empty())
        dlg.setDirectory(QString::fromStdString(m_strInitialDir));
    if (!m_strPathName.empty())
        dlg.selectFile(QString::fromStdString(m_strPathName));
    // An accepted dialog with no selected file is treated as a cancel, so first() below always has
    // an element.
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    // The dialog goes on return, with its folder model, its icons and its views: the heap gives
    // back what they held, as after any other dialog (about a megabyte a time).
    ReturnFreeMemorySoon();
    if (!chosen)
        return IDCANCEL;
    // The path is made absolute, and the default extension is added once more when the name still
    // has none.
    m_strPathName = WithDefaultExt(QFileInfo(dlg.selectedFiles().first()).absoluteFilePath().toStdString(), m_strDefExt);
    return IDOK;
}
