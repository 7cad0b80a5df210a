/*
 * Builds the parameter table's window and fills it from a scene. The constructor registers the
 * dialog size with a shared dialog-units object, and OnInitDialog later reads that object for the
 * font and base units to create the buttons and report list. OnInitDialog then sets
 * language-dependent texts and labels and calls FillList, which rebuilds every column and row and
 * writes each channel's texts when m_pData is set. The Print button starts disabled unless
 * printing is already prepared, and is enabled when WM_DATAVIEW_PRINT_READY arrives. OnPrintReport
 * builds a CListCtrlPrint job through SetUpReportJob.
 */
#include "CDataViewDlg.h"

#include "CKTV_Data.h"
#include "CListCtrlPrint.h"
#include "DialogUnits.h"
#include "Globals.h"
#include "MixSources.h"
#include "PrintDialog.h"

#include <QDir>

#include <ctime>

namespace {

// Template 102, in dialog units of the dialog font.
constexpr int kWidthDlu = 377;
constexpr int kHeightDlu = 247;

// A function-local static, built on the first call and shared by the constructor and OnInitDialog,
// so both work from the same font metrics.
const CDialogFontUnits& Units()
{
    static const CDialogFontUnits units(80, "Arial");
    return units;
}

// Decimal text of n, used to number bands, input channels and outputs in labels.
CString Num(int n) { return std::to_string(n); }

}  // namespace

CDataViewDlg::CDataViewDlg(CWnd* pParent)
    : CDialog(IDD_DATAVIEW, pParent), m_strWorkDir(QDir::currentPath().toStdString())
{
    // The size is registered at construction, before OnInitDialog asks the same object for its
    // base units.
    Units().RegisterTemplate(IDD_DATAVIEW, "", kWidthDlu, kHeightDlu);
}

CDataViewDlg::~CDataViewDlg()
{
    // The window is destroyed here only if it still exists, before the print support is let go.
    if (GetSafeHwnd())
        DestroyWindow();
    // What the print support it loaded keeps in memory goes with the table.
    CPrintDialog::LetPrintingGoSoon();
}

std::vector<CString> CDataViewDlg::RowNames(bool bChinese)
{
    // Labels stand on the rows the channels' texts are written to: six rows per band (the
    // fourth holds a peaking band's bandwidth or a shelf's slope), then the crossover, then the
    // single values.
    std::vector<CString> rows(static_cast<size_t>(kRows));
    // Integer division: 58 / 6 gives 9 groups covering rows 0..53. Rows 54..57 keep no label.
    const int bands = kHighPassRow / kBandRows;  // nine groups above the crossover
    for (int n = 1; n <= bands; ++n) {
        // Band n starts at (n-1)*6. For example, band 3 labels rows 12..16, and row 17, the sixth
        // of the group, stays empty.
        const size_t r = size_t((n - 1) * kBandRows);
        if (bChinese) {
            rows[r] = "均衡" + Num(n) + "类型";
            rows[r + 1] = "均衡" + Num(n) + "增益";
            rows[r + 2] = "均衡" + Num(n) + "频率";
            rows[r + 3] = "均衡" + Num(n) + "宽度/斜率";
            rows[r + 4] = "均衡" + Num(n) + "Q值";
        } else {
            rows[r] = "EQ" + Num(n) + " Type";
            rows[r + 1] = "EQ" + Num(n) + " Gain";
            rows[r + 2] = "EQ" + Num(n) + " Freq";
            rows[r + 3] = "EQ" + Num(n) + " BW/Slope";
            rows[r + 4] = "EQ" + Num(n) + " Q";
        }
    }
    struct Single {
        int row;
        const char* en;
        const char* cn;
    };
    // These entries overwrite fixed rows. Any row named neither here nor by the band or mix loops
    // keeps the empty text the vector was built with.
    static const Single singles[] = {
        {kHighPassRow, "HPF_Type", "低切类型"},
        {kHighPassRow + 1, "HPF_Freq", "低切频率"},
        {kHighPassRow + 2, "HPF_Oct", "低切斜率"},
        {kLowPassRow, "LPF_Type", "高切类型"},
        {kLowPassRow + 1, "LPF_Freq", "高切频率"},
        {kLowPassRow + 2, "LPF_Oct", "高切斜率"},
        {kPolarityRow, "POL", "相  位"},
        {kDelayRow, "Delay", "延  时"},
        {kGainRow, "Gain", "增益"},
        {kOnRow, "On/Off", "开  关"},
        {kLevelRow, "Level", "级别"},
        {kThresholdRow, "Threshold", "限幅电平"},
        {kAttackRow, "Attach", "响应时间"},
        {kReleaseRow, "Release", "释放时间"},
        {kNoiseGateRow, "Noise Gate", "噪声门"},
        {kEchoRow, "Echo 3", "回声3"},
        {kEchoRow + 1, "Echo Delay", "回声延时"},
        {kEchoRow + 2, "Echo Balance", "回声平衡"},
        {kEchoRow + 3, "Echo 4", "回声4"},
        {kEchoRow + 4, "Echo 5", "回声5"},
        {kReverbRow, "Reverb 2", "混响2"},
        {kReverbRow + 1, "Reverb Time", "混响时间"},
        {kReverbRow + 2, "Reverb Delay", "混响延时"},
        {kReverbRow + 3, "Reverb 3", "混响3"},
        {kReverbRow + 4, "Reverb 4", "混响4"},
    };
    for (const Single& s : singles)
        rows[size_t(s.row)] = bChinese ? s.cn : s.en;
    // One row per mix source number m, counted from 1 and starting at kMixRow (70), so m = 1
    // labels row 70.
    for (int m = 1; m <= MIX_SOURCE_ROWS; ++m)
        rows[size_t(kMixRow + m - 1)] = CString(bChinese ? "混音 " : "Mix ") + GetMixSourceName(m, bChinese);
    return rows;
}

std::vector<CString> CDataViewDlg::ColumnNames(bool bChinese)
{
    // The inputs' side keeps its channel numbers; the outputs are named as the output page's
    // strips name them, so a value is found under the output it belongs to.
    std::vector<CString> cols{bChinese ? "参数" : "Args"};
    // Columns 1..8 become CH1..CH8. The next loop runs out = 1..10 while 9 + out - 1 < 19, giving
    // OUT1..OUT10, so there are 1 + 8 + 10 = 19 headings, matching kColumns.
    for (int ch = 1; ch < kFirstOutputColumn; ++ch)
        cols.push_back("CH" + Num(ch));
    for (int out = 1; kFirstOutputColumn + out - 1 < kColumns; ++out)
        cols.push_back("OUT" + Num(out));
    return cols;
}

BOOL CDataViewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Units().ApplyFont(this, m_font);
    const CSize base = Units().Base();
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    // Print is a click away: the print support loads meanwhile, off this thread, and Print
    // lights when it is in.
    const BOOL printReady = CPrintDialog::PreparePrinting(GetSafeHwnd(), WM_DATAVIEW_PRINT_READY);
    // The caption given here is replaced below by the text of the program's language.
    m_btnPrint.Create("打印", shown | WS_TABSTOP | BS_PUSHBUTTON | (printReady ? 0 : WS_DISABLED),
                      DialogRect(16, 7, 50, 12, base), this, IDC_DATAVIEW_PRINT);
    m_listData.Create(shown | WS_BORDER | WS_TABSTOP | LVS_REPORT, DialogRect(7, 21, 365, 218, base), this,
                      IDC_DATAVIEW_LIST);
    m_btnExport.Create("导出Excel", shown | WS_TABSTOP | BS_PUSHBUTTON, DialogRect(130, 7, 50, 12, base), this,
                       IDC_DATAVIEW_EXPORT);
    for (CWnd* w : {static_cast<CWnd*>(&m_btnPrint), static_cast<CWnd*>(&m_btnExport)})
        w->SetFont(&m_font, FALSE);
    m_listData.SetFont(&m_font, FALSE);

    const bool cn = g_bChinese != 0;
    SetWindowText(cn ? "参数值显示" : "Report");
    m_strPrintText = cn ? "打印" : "Print";
    m_strExportText = cn ? "导出Excel" : "Export Excel";
    m_btnPrint.SetWindowText(m_strPrintText);
    m_btnExport.SetWindowText(m_strExportText);
    m_strRowName = RowNames(cn);
    m_strColName = ColumnNames(cn);

    m_listData.SetExtendedStyle(m_listData.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_listData.SetBkColor(RGB(247, 247, 255));
    m_listData.SetTextBkColor(RGB(247, 247, 255));
    m_listData.SetTextColor(RGB(0, 0, 255));
    // FillList reads m_strRowLabel, not m_strRowName, so the labels must be copied before it runs.
    m_strRowLabel = m_strRowName;

    // The table is shown filled: the dialog exists to show it.
    FillList();
    return TRUE;
}

BOOL CDataViewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam is the id of the control that sent the command.
    switch (LOWORD(wParam)) {
    case IDC_DATAVIEW_PRINT:
        OnPrintReport();
        return TRUE;
    case IDC_DATAVIEW_EXPORT:
        OnExportExcel();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDataViewDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Answering 1 stops the notification from going on to the default handling. FillList then sets
    // the column widths.
    if (IsHeaderBeginTrack(lParam)) {
        *pResult = 1;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CDataViewDlg::Put(int nRow, int nCol, const CString& text)
{
    // SetItemText refuses a cell outside the table.
    m_listData.SetItemText(nRow, nCol, text.c_str());
}

void CDataViewDlg::FillBand(int nCol, int nGroup, const CFilter* pFilter, bool bAlwaysBandwidth)
{
    if (!pFilter)
        return;
    // Each group takes kBandRows rows. For example, group 2 writes rows 12..16.
    const int row = nGroup * kBandRows;
    Put(row, nCol, pFilter->GetTypeText());
    Put(row + 1, nCol, pFilter->GetGainText());
    Put(row + 2, nCol, pFilter->GetFreqText());
    // Type 0, or a caller that always wants it, shows bandwidth and Q. Any other type puts the
    // shelf slope on the fourth row and leaves the Q row blank, because FillList has just emptied
    // every cell.
    if (bAlwaysBandwidth || pFilter->GetType() == 0) {
        Put(row + 3, nCol, pFilter->GetBandwidthText());
        Put(row + 4, nCol, pFilter->GetQText());
    } else {
        Put(row + 3, nCol, pFilter->GetShelfSlopeText());
    }
}

void CDataViewDlg::FillCrossover(int nCol, const CFilter* pHighPass, const CFilter* pLowPass, bool bSlope)
{
    int row = kHighPassRow;
    // The first pass writes the high-pass rows and the second the low-pass rows. The row moves on
    // even when a filter is null, so a missing high-pass filter never shifts the low-pass values.
    for (const CFilter* f : {pHighPass, pLowPass}) {
        if (f) {
            Put(row, nCol, f->GetClassText());
            Put(row + 1, nCol, f->GetFreqText());
            if (bSlope)
                Put(row + 2, nCol, f->GetCrossoverSlopeText());
        }
        row = kLowPassRow;
    }
}

void CDataViewDlg::FillList()
{
    if (!m_listData.GetSafeHwnd())
        return;
    m_listData.DeleteAllItems();
    // DeleteColumn(0) is repeated until it fails, which removes every column, so a refill never
    // stacks columns.
    while (m_listData.DeleteColumn(0)) {
    }
    for (int c = 0; c < kColumns; ++c) {
        // Column widths: the label column is 110, columns 1 and 2 are 90, and every other column
        // is 80.
        const int width = c == 0 ? 110 : c < 3 ? 90 : 80;
        const CString heading = size_t(c) < m_strColName.size() ? m_strColName[size_t(c)] : CString();
        m_listData.InsertColumn(c, heading.c_str(), LVCFMT_CENTER, width);
    }
    for (int r = 0; r < kRows; ++r)
        m_listData.InsertItem(r, size_t(r) < m_strRowLabel.size() ? m_strRowLabel[size_t(r)].c_str() : "");
    // Without a scene, the table keeps only its headings and row labels.
    if (!m_pData)
        return;

    int col = 1;
    if (CMIC_InData* mic = m_pData->GetMicData(0)) {
        // The microphone takes column 1, with nine bands and a crossover including slopes.
        for (int b = 0; b < 9; ++b)
            FillBand(col, b, mic->GetFilter(b), false);
        FillCrossover(col, mic->GetHighPass(), mic->GetLowPass(), true);
        Put(kGainRow, col, mic->GetVolumeText());
        Put(kOnRow, col, mic->GetOnText());
        Put(kLevelRow, col, mic->GetLevelText());
        Put(kNoiseGateRow, col, mic->GetNoiseGateText());
    }
    // Music inputs take columns 2..7 with seven bands each and no crossover. A missing input
    // leaves its column blank.
    for (int i = 0; i < 6; ++i) {
        col = 2 + i;
        CMusic_InData* music = m_pData->GetMusicData(i);
        if (!music)
            continue;
        for (int b = 0; b < 7; ++b)
            FillBand(col, b, music->GetFilter(b), false);
        Put(kGainRow, col, music->GetVolumeText());
        Put(kOnRow, col, music->GetOnText());
        Put(kNoiseGateRow, col, music->GetNoiseGateText());
    }
    // The effect block takes column 8. Its three bands always show bandwidth and Q, and its
    // crossover leaves the slope rows blank.
    col = 8;
    if (CEffect_Data* effect = m_pData->GetEffectData()) {
        for (int b = 0; b < 3; ++b)
            FillBand(col, b, effect->GetFilter(b), true);
        FillCrossover(col, effect->GetHighPass(), effect->GetLowPass(), false);
        const CString echo[] = {effect->GetEchoParam3Text(), effect->GetEchoDelayText(), effect->GetEchoBalanceText(),
                                effect->GetEchoParam4Text(), effect->GetEchoParam5Text()};
        for (int k = 0; k < 5; ++k)
            Put(kEchoRow + k, col, echo[k]);
        // The fourth reverb value under a label of its own: on the gain row it read as a gain.
        const CString reverb[] = {effect->GetReverbParam2Text(), effect->GetReverbTimeText(),
                                  effect->GetReverbDelayText(), effect->GetReverbParam3Text(),
                                  effect->GetReverbParam4Text()};
        for (int k = 0; k < 5; ++k)
            Put(kReverbRow + k, col, reverb[k]);
    }
    // Output o takes column 9 + o, so outputs 1..10 fill columns 9..18.
    for (int o = 0; o < 10; ++o) {
        col = kFirstOutputColumn + o;
        CKTV_OutData* out = m_pData->GetOutData(o);
        if (!out)
            continue;
        // Outputs 1 and 2 list six bands, the others three.
        const int bands = o < 2 ? 6 : 3;
        for (int b = 0; b < bands; ++b)
            FillBand(col, b, out->GetFilter(b), false);
        // Among the outputs only output 6 lists its low-pass filter.
        FillCrossover(col, out->GetHighPass(), o == 5 ? out->GetLowPass() : nullptr, true);
        Put(kPolarityRow, col, out->GetPolarityText());
        Put(kDelayRow, col, out->GetDelayText());
        Put(kGainRow, col, out->GetGainText());
        for (int m = 1; m <= MIX_SOURCE_ROWS; ++m)
            Put(kMixRow + m - 1, col, GetMixRowText(*out, m));
        Put(kOnRow, col, out->GetOnText());
        Put(kThresholdRow, col, out->GetLimitThresholdText());
        Put(kAttackRow, col, out->GetLimitAttackText());
        Put(kReleaseRow, col, out->GetLimitReleaseText());
    }
}

CString CDataViewDlg::TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time is converted into a local struct. The text "yyyy-mm-dd" is 10 characters plus the
    // terminator, which fits in 16.
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void CDataViewDlg::SetUpReportJob(CListCtrlPrint& job, const CString& strDate)
{
    const bool cn = g_bChinese != 0;
    job.m_pList = &m_listData;
    CString header;
    // The scene line appears only when a name is set. Otherwise the header holds only the date.
    if (!m_strSceneName.empty())
        header = (cn ? "场景：" : "Scene: ") + m_strSceneName + "\r\n";
    // The empty last line keeps the header off the table.
    header += (cn ? "日期：" : "Date: ") + strDate + "\r\n";
    job.m_strHeader = header;
    job.m_strPageFormat.clear();
    job.m_strFooter = cn ? "第 %d 页，共 %d 页" : "Page %d of %d";
    // The footer's own size is too small to read a page number at.
    job.m_nFooterPoints = job.m_nListPoints;
    // Without a scene name, the job's title falls back to the dialog's own caption text.
    job.m_strTitle = m_strSceneName.empty() ? CString(cn ? "参数值显示" : "Report") : m_strSceneName;
}

void CDataViewDlg::OnPrintReport()
{
    // Print does nothing unlit, nor during a print: its pages let a second click in.
    if (!m_btnPrint.IsWindowEnabled() || m_bPrinting)
        return;
    // The flag stays set for the whole of OnFilePrint, so a second click that arrives during
    // printing returns early.
    m_bPrinting = true;
    CListCtrlPrint job;
    SetUpReportJob(job, TodayText());
    job.OnFilePrint();
    m_bPrinting = false;
}

// The messages WindowProc leaves to the default: the print support's news among them.
LRESULT CDataViewDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The ready message alone is not trusted: the button is enabled only if IsPrintingReady also
    // holds. Either way, the message is consumed here.
    if (message == WM_DATAVIEW_PRINT_READY) {
        if (CPrintDialog::IsPrintingReady())
            m_btnPrint.EnableWindow(TRUE);
        return 0;
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}

// The sheet is named TR420. The boolean result is not used, since ExportListToExcel reports its
// own failures to the user.
void CDataViewDlg::OnExportExcel() { ExportListToExcel(&m_listData, "TR420"); }
