// The parameter table by the keyboard: Enter on the focused Export button exports (the save
// dialog is asked for) and leaves the table open; Esc closes it.
#include "CDataViewDlg.h"
#include "CFileDialog.h"
#include "CKTV_Data.h"
#include "Globals.h"
#include "ListTestKit.h"
#include "TestEnv.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(DataViewKeys, EnterOnTheFocusedExportExportsAndKeepsTheTableOpen)
{
    EnsureSharedGdiObjects();
    g_bChinese = 0;
    CKTV_Data data;
    CDataViewDlg dlg;
    dlg.m_pData = &data;
    // The export makes its folder before it asks: in the test's own folder, not the build tree.
    dlg.m_strWorkDir = TestEnv::TempDir();
    int saveDialogs = 0;
    CFileDialog::SetHook([&](CFileDialog&) {
        ++saveDialogs;
        return INT_PTR(IDCANCEL);
    });
    bool reached = false, openAfterEnter = false;
    // A key goes to the focused window, or to the table itself while nothing in it has the focus.
    auto key = [&dlg](Qt::Key k) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == dlg.GetWidget() ? focus : dlg.GetWidget(), k);
    };
    QTimer::singleShot(0, [&] {
        for (int tabs = 0; tabs < 4 && CWnd::GetFocus() != &dlg.m_btnExport; ++tabs)
            key(Qt::Key_Tab);
        reached = CWnd::GetFocus() == &dlg.m_btnExport;
        key(Qt::Key_Return);
        // Looked at once the loop has had its turn: an ended dialog is gone by then.
        QTimer::singleShot(0, [&] {
            openAfterEnter = dlg.GetSafeHwnd() != nullptr;
            if (openAfterEnter)
                key(Qt::Key_Escape);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    Pump();
    CFileDialog::SetHook({});
    EXPECT_TRUE(reached);
    EXPECT_EQ(saveDialogs, 1) << "Enter pressed Export";
    EXPECT_TRUE(openAfterEnter) << "Enter left the table open";
}
