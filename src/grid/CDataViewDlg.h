// The parameter table: a modal dialog that lists the parameter values of every channel of a
// scene as text, one row per parameter and one column per channel (labels, microphone, six music
// inputs, effect block, ten outputs), with a button that prints the list as a ruled table and
// one that writes it into a spreadsheet workbook. It only reads the scene.
//
// The opener sets m_pData (and, if it likes, m_strWorkDir) and runs DoModal. The workbook is
// written off the window thread (CWorkbookExport): meanwhile the table stays usable, its
// Export button is disabled and the pointer shows the work going on over it; a close asked for
// meanwhile says that the table waits for the workbook and lets the user give the export up.
// User-interface thread.
#pragma once

#include "CButton.h"
#include "CDialog.h"
#include "CListCtrl.h"
#include "CWorkbookExport.h"
#include "GdiObjects.h"

#include <vector>

class CKTV_Data;
class CListCtrlPrint;

constexpr UINT IDD_DATAVIEW = 102;
constexpr UINT IDC_DATAVIEW_PRINT = 1366;
constexpr UINT IDC_DATAVIEW_LIST = 1367;
constexpr UINT IDC_DATAVIEW_EXPORT = 1369;
// Posted to the table when its workbook writer has ended: wParam how (CWorkbookExport::EResult).
constexpr UINT WM_DATAVIEW_EXPORTED = WM_USER + 1369;
// The table's timer that ends a workbook writer which has not ended within its limit.
constexpr UINT_PTR DATAVIEW_EXPORT_LIMIT_TIMER = 1369;

class CDataViewDlg : public CDialog {
public:
    static constexpr int kRows = 174;
    // Label column plus the eighteen channels: microphone, six music inputs, effect block,
    // then outputs 1..10 from this column on.
    static constexpr int kColumns = 19;
    static constexpr int kFirstOutputColumn = 9;

    explicit CDataViewDlg(CWnd* pParent = nullptr);
    ~CDataViewDlg() override;

    CButton m_btnExport;
    CButton m_btnPrint;
    CListCtrl m_listData;
    std::vector<CString> m_strRowLabel;  // first-column labels, kRows entries
    CKTV_Data* m_pData = nullptr;        // the scene shown; not owned
    CString m_strPrintText;
    CString m_strExportText;
    std::vector<CString> m_strRowName;  // row labels of the current language
    std::vector<CString> m_strColName;  // column headings
    // The program's working folder; the export proposes TR420.xlsx in <it>/MusicFile.
    CString m_strWorkDir;
    static constexpr const char* kExportName = "TR420.xlsx";
    // The longest the workbook's writer may take before it is ended and the export reported
    // failed; 0: by the table's size (CWorkbookExport::LimitMs).
    DWORD m_dwExportLimitMs = 0;
    // The scene's name as the program shows it (may be empty): the printout's header and title.
    CString m_strSceneName;

    // Columns, label rows and every channel's texts; nothing without a scene.
    void FillList();
    // Writes the list's headings and texts, cell by cell, into a workbook whose sheet is named
    // strTable, at a path the user picks (ending in .xlsx, in a folder that exists; a missing
    // folder is reported, not made). The workbook is written after the return: true when its
    // writing has started (a failure is reported when it ends); false when nothing was
    // started: an empty list, the save dialog cancelled, a missing folder, or an export under
    // way (only one at a time).
    bool ExportListToExcel(CListCtrl* pList, const CString& strTable);
    // From a started export until its end has been taken in (the workbook in place, or the
    // failure reported).
    bool IsExporting() const { return m_export.IsRunning(); }
    // The save dialog's choice, or empty when cancelled. The dialog opens in GetExportFolder
    // with kExportName in its name box.
    CString GetExportFileName();
    // The path with ".xlsx" after it unless it ends so already (in any case).
    static CString WithWorkbookExt(const CString& strPath);
    // The folder the export proposes: MusicFile under the working folder, made when missing; the
    // user's documents folder (else the home folder) when it cannot be made. Absolute.
    CString GetExportFolder() const;
    // Makes every folder along the path (the last part too unless it is a file); whether the
    // path exists afterwards.
    static bool CreatePathFolders(const CString& strPath, bool bLastIsFile);
    // Gives the print job the table and the printout's texts in the program's language: the
    // scene's name and the date (yyyy-mm-dd) in the header, "page n of m" in the footer, the
    // scene's name as the document's title.
    void SetUpReportJob(CListCtrlPrint& job, const CString& strDate);
    // Today's date as the header shows it.
    static CString TodayText();
    // The row labels and column headings of a language.
    static std::vector<CString> RowNames(bool bChinese);
    static std::vector<CString> ColumnNames(bool bChinese);

    // Row of each parameter in a channel's column.
    static constexpr int kBandRows = 6;  // type, gain, frequency, bandwidth or slope, Q, gap
    static constexpr int kHighPassRow = 58;
    static constexpr int kLowPassRow = 62;
    static constexpr int kPolarityRow = 66;
    static constexpr int kDelayRow = 67;
    static constexpr int kGainRow = 68;
    static constexpr int kMixRow = 70;  // an output's twelve mix levels, in the mixer's row order
    static constexpr int kOnRow = 82;
    static constexpr int kLevelRow = 83;
    static constexpr int kThresholdRow = 85;
    static constexpr int kAttackRow = 86;
    static constexpr int kReleaseRow = 87;
    static constexpr int kNoiseGateRow = 88;
    static constexpr int kEchoRow = 91;    // five echo values
    static constexpr int kReverbRow = 97;  // five reverb values

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPrintReport();
    void OnExportExcel();

private:
    void Put(int nRow, int nCol, const CString& text);
    void FillBand(int nCol, int nGroup, const class CFilter* pFilter, bool bAlwaysBandwidth);
    void FillCrossover(int nCol, const CFilter* pHighPass, const CFilter* pLowPass, bool bSlope);

    // The end of the export, posted by its thread.
    void OnExported(WPARAM result);
    // After the export has ended (its writer ended by its limit: bTooLong): Export back, the
    // failure told, a close waiting for it done.
    void EndExport(bool bWritten, bool bTooLong);
    // Export disabled while an export runs, and back after (with the focus, if it had it and
    // the focus has not been moved meanwhile).
    void ShowExportBusy(bool bBusy);
    // True when the close is put off until the export under way has ended: the user is asked
    // whether to wait for it or to give it up.
    bool CloseAfterExport();

    CFont m_font;
    CWorkbookExport m_export;
    CString m_strExportPath;            // the workbook being written
    DWORD m_dwExportLimitUsed = 0;      // its writer's limit (ms)
    bool m_bCloseAfterExport = false;   // a close was asked for during the export
    bool m_bAskingClose = false;        // the question of a close during the export is up
    HWND m_hFocusLeftAt = nullptr;      // where the focus went when Export, focused, was disabled
};
