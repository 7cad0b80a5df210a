// Dialogs: the modal loop keeps posted messages and timers running; Tab and the arrow keys.
#include "TestWindows.h"

#include "CButton.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CFileDialog.h"
#include "CSpinButtonCtrl.h"
#include "CStatic.h"
#include "EventLoopWait.h"
#include "FreedMemory.h"
#include "GdiGlobals.h"
#include "Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <thread>

namespace {

constexpr UINT WM_TEST_FROM_WORKER = WM_USER + 5;
constexpr UINT WM_TEST_PRESS_ESC = WM_USER + 6;
constexpr UINT IDD_TEST = 64000;

class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(IDD_TEST) {}
    bool m_bWorkerMessage = false;
    int m_nTicks = 0;
    COLORREF m_clrSeen = CLR_INVALID;
    std::thread m_worker;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_FROM_WORKER) {
            m_bWorkerMessage = true;
            return 0;
        }
        if (message == WM_TEST_PRESS_ESC) {
            QTest::keyClick(GetWidget(), Qt::Key_Escape);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL OnInitDialog() override
    {
        SetTimer(3, 10);
        const HWND h = GetSafeHwnd();
        m_worker = std::thread([h] { ::PostMessage(h, WM_TEST_FROM_WORKER, 0, 0); });
        return TRUE;
    }
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent != 3)
            return;
        ++m_nTicks;
        if (m_bWorkerMessage && m_nTicks >= 3) {
            m_clrSeen = PixelOf(GetWidget()->grab().toImage(), 5, 5);
            EndDialog(42);
        }
    }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor) override
    {
        return nCtlColor == CTLCOLOR_DLG ? HBRUSH(g_brushDlgBack) : nullptr;
    }
};

}  // namespace

TEST(Dialog, ModalLoopRunsPostedMessagesAndTimersUntilEndDialog)
{
    CreateSharedGdiObjects();
    RegisterDialogTemplate(IDD_TEST, DialogTemplate{"测试", 120, 80, 0});
    CTestDialog dlg;
    const INT_PTR result = dlg.DoModal();
    if (dlg.m_worker.joinable())
        dlg.m_worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(dlg.m_bWorkerMessage);
    EXPECT_GE(dlg.m_nTicks, 3);
    EXPECT_EQ(dlg.m_clrSeen, CLR_DLG_BACK);  // painted with the brush OnCtlColor gave
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST(Dialog, EscapeCancels)
{
    struct CEscDialog : CTestDialog {
        BOOL OnInitDialog() override
        {
            PostMessage(WM_TEST_PRESS_ESC);
            return TRUE;
        }
    } dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {

constexpr UINT IDD_KEYS = 64001;

// Keeps its Tab, as the grid's in-cell editor does.
class CTabEdit : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETDLGCODE)
            return DLGC_WANTTAB;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// Fields in creation order a, b (disabled), c (hidden), e (keeps its Tab), d, with a label
// between them; an arrow-key up-down buddies d, a plain one buddies a.
class CKeysDialog : public CDialog {
public:
    CKeysDialog() : CDialog(IDD_KEYS) {}
    CEdit a, b, c, d;
    CTabEdit e;
    CStatic label;  // no tab stop
    CSpinButtonCtrl spinA, spinD;

protected:
    BOOL OnInitDialog() override
    {
        const DWORD field = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        a.Create(field, CRect(5, 5, 60, 20), this, 101);
        label.Create("x", WS_CHILD | WS_VISIBLE, CRect(75, 5, 90, 20), this, 102);
        b.Create(field | WS_DISABLED, CRect(5, 25, 60, 40), this, 103);
        c.Create(WS_CHILD | WS_TABSTOP, CRect(5, 45, 60, 60), this, 104);
        e.Create(field, CRect(5, 85, 60, 100), this, 106);
        d.Create(field, CRect(5, 65, 60, 80), this, 105);
        spinA.Create(WS_CHILD | WS_VISIBLE, CRect(60, 5, 70, 20), this, 107);
        spinA.SetBuddy(&a);
        spinD.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(60, 65, 70, 80), this, 108);
        spinD.SetBuddy(&d);
        for (CSpinButtonCtrl* s : {&spinA, &spinD}) {
            s->SetRange32(0, 10);
            s->SetPos32(5);
        }
        return TRUE;
    }
};

}  // namespace

TEST(Dialog, TabWalksTheTabStopsAndArrowKeysStepTheBuddysUpDown)
{
    RegisterDialogTemplate(IDD_KEYS, DialogTemplate{"keys", 120, 110, 0});
    CKeysDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_KEYS));
    QWidget* w = dlg.GetWidget();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        const char* name;
        CWnd* from;
        bool shift;
        CWnd* to;
    };
    const Case cases[] = {
        {"past the label, the disabled and the hidden field", &dlg.a, false, &dlg.e},
        {"wraps at the end", &dlg.d, false, &dlg.a},
        {"Shift+Tab goes back", &dlg.d, true, &dlg.e},
        {"Shift+Tab wraps at the start", &dlg.a, true, &dlg.d},
        {"a field that keeps its Tab keeps the focus", &dlg.e, false, &dlg.e},
        {"from the dialog itself to the first", &dlg, false, &dlg.a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.from->SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), c.from);
        QTest::keyClick(c.from->GetWidget(), Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(CWnd::GetFocus(), c.to);
    }

    // Up and Down: one step each of the arrow-key up-down; a plain one is left alone.
    QTest::keyClick(dlg.d.GetWidget(), Qt::Key_Up);
    EXPECT_EQ(dlg.spinD.GetPos32(), 6);
    QTest::keyClick(dlg.d.GetWidget(), Qt::Key_Down);
    QTest::keyClick(dlg.d.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(dlg.spinD.GetPos32(), 4);
    QTest::keyClick(dlg.a.GetWidget(), Qt::Key_Up);
    EXPECT_EQ(dlg.spinA.GetPos32(), 5);
    dlg.DestroyWindow();
}

namespace {

constexpr UINT IDD_RADIOS = 64002;

// A field, a group of two automatic radio buttons, a group of three, then OK: the first radio of
// each group carries the group's tab stop. Every click is counted.
class CRadioDialog : public CDialog {
public:
    CRadioDialog() : CDialog(IDD_RADIOS) {}
    CEdit field;
    CButton two[2], three[3], ok;
    int clicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        field.Create(shown | WS_TABSTOP, CRect(5, 5, 60, 20), this, 200);
        for (int i = 0; i < 2; ++i)
            two[i].Create("two", shown | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                          CRect(5, 25 + 15 * i, 90, 38 + 15 * i), this, UINT(210 + i));
        for (int i = 0; i < 3; ++i)
            three[i].Create("three", shown | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                            CRect(100, 25 + 15 * i, 190, 38 + 15 * i), this, UINT(220 + i));
        ok.Create("OK", shown | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(5, 80, 60, 95), this, IDOK);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= 210 && LOWORD(wParam) < 230) {
            ++clicks;
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

int CheckedOf(CButton* radios, int n)
{
    int checked = -1;
    for (int i = 0; i < n; ++i)
        if (radios[i].GetCheck() == BST_CHECKED)
            checked = checked < 0 ? i : 99;  // 99: more than one checked
    return checked;
}

}  // namespace

TEST(Dialog, ArrowKeysChooseWithinARadioGroupAndTabLandsOnItsChoice)
{
    RegisterDialogTemplate(IDD_RADIOS, DialogTemplate{"radios", 200, 110, 0});
    CRadioDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_RADIOS));
    QWidget* w = dlg.GetWidget();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        int group;  // 2 or 3 radios
        int checked;  // before the key, with the focus on it
        Qt::Key key;
        int after;  // checked (and focused) after it
    };
    const Case cases[] = {
        {2, 0, Qt::Key_Down, 1},  {2, 1, Qt::Key_Down, 0},  {2, 0, Qt::Key_Up, 1},   {2, 1, Qt::Key_Up, 0},
        {2, 0, Qt::Key_Right, 1}, {2, 1, Qt::Key_Left, 0},  {3, 0, Qt::Key_Down, 1}, {3, 1, Qt::Key_Down, 2},
        {3, 2, Qt::Key_Down, 0},  {3, 0, Qt::Key_Up, 2},    {3, 2, Qt::Key_Up, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << " radios, " << c.checked << " checked, key " << c.key);
        CButton* radios = c.group == 2 ? dlg.two : dlg.three;
        CButton* other = c.group == 2 ? dlg.three : dlg.two;
        for (int i = 0; i < c.group; ++i)
            radios[i].SetCheck(i == c.checked ? BST_CHECKED : BST_UNCHECKED);
        other[0].SetCheck(BST_CHECKED);
        other[1].SetCheck(BST_UNCHECKED);
        radios[c.checked].SetFocus();
        dlg.clicks = 0;
        QTest::keyClick(radios[c.checked].GetWidget(), c.key);
        EXPECT_EQ(CheckedOf(radios, c.group), c.after);
        EXPECT_EQ(CWnd::GetFocus(), &radios[c.after]);
        EXPECT_EQ(dlg.clicks, 1);  // the parent hears of the choice as of a click
        EXPECT_EQ(CheckedOf(other, c.group == 2 ? 3 : 2), 0);  // the other group keeps its choice
    }

    // Tab and Shift+Tab: a group is one stop, entered on its checked radio.
    dlg.two[1].SetCheck(BST_CHECKED);
    dlg.two[0].SetCheck(BST_UNCHECKED);
    for (int i = 0; i < 3; ++i)
        dlg.three[i].SetCheck(i == 2 ? BST_CHECKED : BST_UNCHECKED);
    struct Walk {
        CWnd* from;
        bool shift;
        CWnd* to;
    };
    const Walk walks[] = {
        {&dlg.field, false, &dlg.two[1]}, {&dlg.two[1], false, &dlg.three[2]}, {&dlg.three[2], false, &dlg.ok},
        {&dlg.ok, true, &dlg.three[2]},   {&dlg.three[2], true, &dlg.two[1]},  {&dlg.two[1], true, &dlg.field},
    };
    for (const Walk& t : walks) {
        SCOPED_TRACE(testing::Message() << "Tab from " << t.from->GetDlgCtrlID() << (t.shift ? " back" : ""));
        t.from->SetFocus();
        QTest::keyClick(t.from->GetWidget(), Qt::Key_Tab, t.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(CWnd::GetFocus(), t.to);
    }
    EXPECT_EQ(CheckedOf(dlg.two, 2), 1);  // Tab moves the focus only
    EXPECT_EQ(CheckedOf(dlg.three, 3), 2);
    dlg.DestroyWindow();
}

// The pictures Qt's own windows cached go once a dialog has ended, also where the heap is not
// the tuned one; the cache keeps working for what is drawn next.
TEST(Dialog, AnEndedDialogLeavesNoCachedPicturesBehind)
{
    QPixmap picture(64, 64);
    picture.fill(Qt::red);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("test-dialog-icon"), picture));
    QPixmap found;
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral("test-dialog-icon"), &found));
    RegisterDialogTemplate(IDD_TEST, DialogTemplate{"测试", 120, 80, 0});
    struct CQuickDialog : CDialog {
        CQuickDialog() : CDialog(IDD_TEST) {}
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            EndDialog(IDOK);
            return TRUE;
        }
    } dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    QElapsedTimer waited;
    waited.start();
    while (QPixmapCache::find(QStringLiteral("test-dialog-icon"), &found) && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("test-dialog-icon"), &found));
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("test-dialog-icon"), picture));
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("test-dialog-icon"), &found));
    QPixmapCache::remove(QStringLiteral("test-dialog-icon"));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their heaps are their own
// The program's threads share one heap beside the main one, however many allocate at once:
// each heap keeps free memory of its own.
TEST(Dialog, ThreadsThatAllocateShareOneHeapBesideTheMainOne)
{
    ASSERT_TRUE(ReturnFreeMemory()) << "the heap is not the one the program tunes";
    constexpr int kThreads = 6;
    std::atomic<int> started{0};
    std::atomic<bool> counted{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            std::unique_ptr<char[]> block(new char[4096]);
            block[0] = 1;
            ++started;
            while (!counted)
                std::this_thread::yield();
        });
    while (started < kThreads)
        std::this_thread::yield();
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    malloc_info(0, out);
    std::fclose(out);
    counted = true;
    for (std::thread& t : threads)
        t.join();
    const std::string info(text, size);
    std::free(text);
    int heaps = 0;
    for (size_t at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1))
        ++heaps;
    EXPECT_GE(heaps, 1);
    EXPECT_LE(heaps, 2);
}

// Runs a dialog whose windows leave 16 MiB freed in the heap (run: pinned by pin below it) and
// waits until what the heap kept of it has gone back to the system: the heap keeps freed
// memory for reuse (all of it below its top, up to 20 MiB at its top), so without a word from
// the program what a dialog's windows held stays resident for the whole run.
static void ExpectWhatTheDialogHeldGoesBack(const std::function<void(std::unique_ptr<char[]>& pin)>& run)
{
    ASSERT_TRUE(ReturnFreeMemory()) << "the heap is not the one the program tunes";
    // A return asked for before this test is done first.
    ASSERT_TRUE(WaitUntil([] { return !AppTimerRuns(kReturnFreeMemoryDelayMs); }));
    std::unique_ptr<char[]> pin;
    const double before = freed::AnonymousMiB();
    ASSERT_NO_FATAL_FAILURE(run(pin));
    ASSERT_GE(freed::AnonymousMiB() - before, 12.0) << "the freed blocks were not kept by the heap";
    QElapsedTimer waited;
    waited.start();
    while (freed::AnonymousMiB() - before >= 4.0 && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_LT(freed::AnonymousMiB() - before, 4.0);
}

TEST(Dialog, WhatAnEndedDialogHeldGoesBackToTheSystem)
{
    RegisterDialogTemplate(IDD_TEST, DialogTemplate{"测试", 120, 80, 0});
    struct CHeavyDialog : CDialog {
        CHeavyDialog() : CDialog(IDD_TEST) {}
        std::unique_ptr<char[]>* pin = nullptr;
        BOOL OnInitDialog() override
        {
            freed::LeaveFreeBelowTheTop(16, *pin);  // what its windows held, freed
            EndDialog(IDOK);
            return TRUE;
        }
    };
    ExpectWhatTheDialogHeldGoesBack([](std::unique_ptr<char[]>& pin) {
        CHeavyDialog dlg;
        dlg.pin = &pin;
        ASSERT_EQ(dlg.DoModal(), IDOK);
    });
}

// The open and save dialogs (Qt's file dialog, its folder model, icons and views) too.
TEST(Dialog, WhatAClosedFileDialogHeldGoesBackToTheSystem)
{
    ExpectWhatTheDialogHeldGoesBack([](std::unique_ptr<char[]>& pin) {
        // Once the file dialog is up: what its windows held, freed, and the user cancels it.
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* files = qobject_cast<QFileDialog*>(w);
                if (files && files->isVisible()) {
                    cancel.stop();
                    freed::LeaveFreeBelowTheTop(16, pin);
                    files->reject();
                    return;
                }
            }
        });
        cancel.start(10);
        CFileDialog dlg(TRUE);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_FALSE(cancel.isActive()) << "the file dialog was never shown";
    });
}
#endif

TEST(Dialog, QtsOwnDialogsReadInTheLanguageAskedFor)
{
    // Qt's file dialog (the program's open and save dialogs) and its questions.
    auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    auto notFound = [] {
        return QCoreApplication::translate("QFileDialog", "%1\nFile not found.\nPlease verify the "
                                                          "correct file name was given.");
    };
    ASSERT_EQ(lookIn(), "Look in:");
    ASSERT_TRUE(SetQtTextsChinese(true)) << "Qt's Chinese translations are not installed";
    EXPECT_EQ(lookIn(), QString::fromUtf8("查找范围："));
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    EXPECT_TRUE(notFound().contains(QString::fromUtf8("文件")));
    EXPECT_TRUE(SetQtTextsChinese(true));  // twice is once
    EXPECT_TRUE(SetQtTextsChinese(false));
    EXPECT_EQ(lookIn(), "Look in:");
    EXPECT_EQ(cancel(), "Cancel");
}

// Whether a font file whose name holds part is mapped into this process.
bool FontFileMapped(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// Back to English, the fonts the Chinese texts were drawn with go a moment later, once the
// repaint has drawn with the fonts already made (the Chinese font's file stayed resident for the
// rest of the run); English texts draw as before, a Chinese one again too. A switch back to
// Chinese before then keeps them.
TEST(Dialog, BackToEnglishTheChineseFontGoes)
{
    QImage paper(200, 40, QImage::Format_RGB32);
    const auto draw = [&paper](const QString& text) {
        paper.fill(Qt::white);
        QPainter p(&paper);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 200, 40), Qt::AlignCenter, text);
        p.end();
        return paper.copy();
    };
    const QString chinese = QString::fromUtf8("中文 输入 均衡");
    ASSERT_TRUE(SetQtTextsChinese(true));
    const QImage chineseBefore = draw(chinese);
    ASSERT_TRUE(FontFileMapped("wqy")) << "the Chinese font is not installed";
    const QImage english = draw(QStringLiteral("Output 12"));
    ASSERT_TRUE(SetQtTextsChinese(false));
    ASSERT_TRUE(SetQtTextsChinese(true));
    // The switch back called off the fonts' going: nothing is left to take them.
    EXPECT_FALSE(AppTimerRuns(kFontsGoDelayMs)) << "the fonts go though the language is Chinese again";
    EXPECT_TRUE(FontFileMapped("wqy")) << "the fonts went though the language is Chinese again";
    EXPECT_TRUE(draw(chinese) == chineseBefore);
    ASSERT_TRUE(SetQtTextsChinese(false));
    EXPECT_TRUE(WaitUntil([] { return !FontFileMapped("wqy"); }));
    EXPECT_TRUE(draw(QStringLiteral("Output 12")) == english);
    EXPECT_FALSE(FontFileMapped("wqy"));
    EXPECT_TRUE(draw(chinese) == chineseBefore);
}

// A modeless dialog shows once it is made, unless its template gives a style without
// WS_VISIBLE: then it stays hidden until it is shown, and has run its initialisation all the same.
TEST(Dialog, ModelessDialogShowsAtCreationOnlyWhenItsTemplateSaysSo)
{
    struct Case {
        const char* name;
        UINT id;
        DWORD style;
        bool shown;
    } cases[] = {
        {"default style", 64010, 0, true},
        {"style with WS_VISIBLE", 64011, WS_POPUP | WS_CAPTION | WS_VISIBLE, true},
        {"style without it", 64012, WS_POPUP | WS_CAPTION, false},
    };
    class CInitCounting : public CDialog {
    public:
        explicit CInitCounting(UINT id) : CDialog(id) {}
        int m_nInits = 0;

    protected:
        BOOL OnInitDialog() override
        {
            ++m_nInits;
            return TRUE;
        }
    };
    for (const Case& c : cases) {
        RegisterDialogTemplate(c.id, DialogTemplate{"t", 60, 40, c.style});
        CInitCounting dlg(c.id);
        ASSERT_TRUE(dlg.Create(c.id, nullptr)) << c.name;
        EXPECT_EQ(dlg.m_nInits, 1) << c.name;
        EXPECT_EQ(bool(dlg.IsWindowVisible()), c.shown) << c.name;
        dlg.ShowWindow(SW_SHOW);
        EXPECT_TRUE(dlg.IsWindowVisible()) << c.name;
        dlg.DestroyWindow();
    }
}
