// The dialog's buttons and the keyboard: Enter presses the focused push button, else the default
// one; space presses the focused button; a modal dialog starts on its first tab stop; the button
// Enter would press carries a frame and the focused one a dotted cue once the keyboard is used;
// disabling a window ends a capture held inside it.
#include "TestWindows.h"

#include "CButton.h"
#include "CDialog.h"
#include "CEdit.h"
#include "GdiGlobals.h"
#include "WinApi.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT IDD_BUTTON_KEYS = 64020;
// Only this id and IDC_SKIN_BUTTON are recorded through OnCommand; OK and Cancel reach the chosen
// list through OnOK and OnCancel instead.
constexpr UINT IDC_APPLY_BUTTON = 311;
constexpr UINT IDC_SKIN_BUTTON = 312;

// Paints its face in one colour, as the skinned buttons paint their pictures.
class CFaceButton : public CButton {
public:
    // The whole rcItem gets one colour, so any pixel inside the face reads RGB(20, 60, 120) until
    // something is drawn over it; the cue test relies on that to predict the inverted colour.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
        dc->FillSolidRect(&lpDrawItemStruct->rcItem, RGB(20, 60, 120));
    }
};

// A field, then OK, Cancel, Apply and a skinned button, in that tab order. OK is the default
// unless Apply is asked to be; what the keys chose is recorded in order.
class CButtonKeysDialog : public CDialog {
public:
    // The m_b flags and m_onShown must be set before Create or DoModal, because OnInitDialog reads
    // them while it builds the controls.
    CButtonKeysDialog() : CDialog(IDD_BUTTON_KEYS) {}
    bool m_bApplyIsDefault = false;
    bool m_bOkDisabled = false;
    bool m_bFieldHidden = false;
    bool m_bFocusApplyItself = false;  // OnInitDialog puts the focus on Apply and says so
    std::function<void()> m_onShown;   // runs once the modal loop is up
    CEdit field;
    CButton ok, cancel, apply;
    CFaceButton skin;
    std::vector<UINT> chosen;

protected:
    BOOL OnInitDialog() override
    {
        const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        // Creation order is the tab order, so the field is the first tab stop; when m_bFieldHidden
        // is set it lacks WS_VISIBLE and focus must pass over it.
        field.Create(WS_CHILD | WS_TABSTOP | (m_bFieldHidden ? 0 : WS_VISIBLE), CRect(5, 5, 80, 22), this, 301);
        // OK and Apply take opposite styles, so exactly one of them is BS_DEFPUSHBUTTON and
        // GetDefID names it; a greyed OK keeps the default style and stays the default id.
        ok.Create("OK", child | (m_bApplyIsDefault ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | (m_bOkDisabled ? WS_DISABLED : 0),
                  CRect(5, 30, 65, 52), this, IDOK);
        cancel.Create("Cancel", child | BS_PUSHBUTTON, CRect(70, 30, 130, 52), this, IDCANCEL);
        apply.Create("Apply", child | (m_bApplyIsDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), CRect(135, 30, 195, 52),
                     this, IDC_APPLY_BUTTON);
        skin.Create("", child | BS_OWNERDRAW, CRect(5, 60, 65, 82), this, IDC_SKIN_BUTTON);
        // Posting with a zero delay runs m_onShown on a later pass of the event loop, after
        // OnInitDialog has returned and the dialog has settled its initial focus.
        if (m_onShown)
            QTimer::singleShot(0, m_onShown);
        if (m_bFocusApplyItself) {
            apply.SetFocus();
            // FALSE says the focus is already placed, so the dialog keeps it on Apply; TRUE lets
            // the dialog choose its first visible tab stop.
            return FALSE;
        }
        return TRUE;
    }
    // Recording without ending the dialog lets one key be pressed and the outcome inspected while
    // the window still exists.
    void OnOK() override { chosen.push_back(IDOK); }
    void OnCancel() override { chosen.push_back(IDCANCEL); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        const UINT id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && (id == IDC_APPLY_BUTTON || id == IDC_SKIN_BUTTON)) {
            chosen.push_back(id);
            return TRUE;
        }
        return FALSE;
    }
};

// The template is registered again before each dialog is built, whether through MakeActive or
// before the modal cases.
void RegisterButtonKeysTemplate() { RegisterDialogTemplate(IDD_BUTTON_KEYS, DialogTemplate{"keys", 200, 90, 0}); }

// Key clicks need the dialog to be the active window; this returns false if Create fails or the
// window does not become active within the wait.
bool MakeActive(CButtonKeysDialog& dlg)
{
    RegisterButtonKeysTemplate();
    if (!dlg.Create(IDD_BUTTON_KEYS))
        return false;
    QWidget* w = dlg.GetWidget();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

}  // namespace

TEST(DialogButtons, EnterPressesTheFocusedPushButtonElseTheDefault)
{
    // The order must match the targets array below, which this enum indexes; Itself maps to the
    // dialog.
    enum Focus { Field, Ok, Cancel, Apply, Skin, Itself };
    struct Case {
        const char* name;
        Focus focus;
        Qt::Key key;
        bool applyIsDefault;
        bool okDisabled;
        std::vector<UINT> chosen;
    };
    // For example, the greyed default: OK is disabled but GetDefID still gives IDOK, so Enter in
    // the field presses nothing and chosen stays empty.
    const std::vector<Case> cases = {
        {"Enter on OK", Ok, Qt::Key_Return, false, false, {IDOK}},
        {"Enter on Cancel", Cancel, Qt::Key_Return, false, false, {IDCANCEL}},
        {"Enter on another push button", Apply, Qt::Key_Return, false, false, {IDC_APPLY_BUTTON}},
        {"Enter in a field: the default", Field, Qt::Key_Return, false, false, {IDOK}},
        {"Enter with the dialog itself focused", Itself, Qt::Key_Return, false, false, {IDOK}},
        {"Enter on a skinned button: the default", Skin, Qt::Key_Return, false, false, {IDOK}},
        {"Enter in a field with another default", Field, Qt::Key_Return, true, false, {IDC_APPLY_BUTTON}},
        {"Enter in a field with the default greyed", Field, Qt::Key_Return, false, true, {}},
        {"Enter on Cancel with the default greyed", Cancel, Qt::Key_Return, false, true, {IDCANCEL}},
        {"space on Cancel", Cancel, Qt::Key_Space, false, false, {IDCANCEL}},
        {"space on another push button", Apply, Qt::Key_Space, false, false, {IDC_APPLY_BUTTON}},
        {"space on a skinned button", Skin, Qt::Key_Space, false, false, {IDC_SKIN_BUTTON}},
        {"space in a field types", Field, Qt::Key_Space, false, false, {}},
        {"Esc anywhere cancels", Apply, Qt::Key_Escape, false, false, {IDCANCEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonKeysDialog dlg;
        dlg.m_bApplyIsDefault = c.applyIsDefault;
        dlg.m_bOkDisabled = c.okDisabled;
        ASSERT_TRUE(MakeActive(dlg));
        CWnd* const targets[] = {&dlg.field, &dlg.ok, &dlg.cancel, &dlg.apply, &dlg.skin, &dlg};
        CWnd* focus = targets[c.focus];
        focus->SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), focus);
        EXPECT_EQ(dlg.GetDefID(), c.applyIsDefault ? IDC_APPLY_BUTTON : UINT(IDOK));
        QTest::keyClick(focus->GetWidget(), c.key);
        // Lets any command queued by the key arrive before chosen is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.chosen, c.chosen);
        // Each case builds its own dialog, so it is destroyed before the next one is created.
        dlg.DestroyWindow();
    }
}

TEST(DialogButtons, ModalDialogStartsOnItsFirstTabStopUnlessItPlacedTheFocus)
{
    struct Case {
        const char* name;
        bool fieldHidden;
        bool focusApply;
        UINT focused;
    };
    const Case cases[] = {
        {"the first tab stop", false, false, 301},
        {"a hidden field is passed over", true, false, IDOK},
        {"the dialog's own choice stays", false, true, IDC_APPLY_BUTTON},
    };
    RegisterButtonKeysTemplate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonKeysDialog dlg;
        dlg.m_bFieldHidden = c.fieldHidden;
        dlg.m_bFocusApplyItself = c.focusApply;
        // -1 marks that m_onShown never ran; 0 means it ran with no focused window.
        int focused = -1;
        dlg.m_onShown = [&] {
            CWnd* f = CWnd::GetFocus();
            focused = f ? f->GetDlgCtrlID() : 0;
            // The first key a user presses acts on it: space on a button presses it.
            if (f && f != &dlg.field)
                QTest::keyClick(f->GetWidget(), Qt::Key_Space);
            // DoModal returns this code; OnCancel is not called, so chosen holds only what the
            // space press recorded.
            dlg.EndDialog(IDCANCEL);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(focused, int(c.focused));
        // A focused field takes the space as text, so only button cases expect an entry.
        if (c.focused != 301) {
            EXPECT_EQ(dlg.chosen, std::vector<UINT>({c.focused}));
        }
    }
}

TEST(DialogButtons, FrameOnTheButtonEnterPressesAndFocusCueOnceTheKeyboardIsUsed)
{
    CButtonKeysDialog dlg;
    ASSERT_TRUE(MakeActive(dlg));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF frame = GetSysColor(COLOR_HIGHLIGHT);
    // The dotted cue inverts the face: its first dot sits 4 pixels in (frame, edge, 2 more).
    const COLORREF dot = RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face));
    // The corner pixel belongs to the frame drawn on the button Enter would press.
    auto corner = [](CWnd& b) { return PixelOf(Grab(b), 0, 0); };
    auto cue = [](CWnd& b) { return PixelOf(Grab(b), 4, 4); };

    dlg.field.SetFocus();
    EXPECT_EQ(corner(dlg.ok), frame) << "the default, while no push button has the focus";
    EXPECT_NE(corner(dlg.cancel), frame);

    dlg.cancel.SetFocus();
    EXPECT_EQ(corner(dlg.cancel), frame) << "the focused push button is the one Enter presses";
    EXPECT_NE(corner(dlg.ok), frame);
    EXPECT_EQ(cue(dlg.cancel), face) << "no cue before any key";
    // Sampled before any key is used, so the skin shows no cue yet.
    const COLORREF skinBefore = PixelOf(Grab(dlg.skin), 2, 2);

    // Shift alone marks the keyboard as used without moving focus or pressing anything.
    QTest::keyClick(dlg.cancel.GetWidget(), Qt::Key_Shift);
    EXPECT_TRUE(dlg.cancel.ShowsKeyboardCues());
    EXPECT_EQ(cue(dlg.cancel), dot);
    EXPECT_EQ(cue(dlg.ok), face);

    dlg.skin.SetFocus();
    // The skinned button never takes the default's role, so the frame goes back to OK.
    EXPECT_EQ(corner(dlg.ok), frame) << "a skinned button leaves Enter to the default";
    EXPECT_EQ(cue(dlg.cancel), face);
    const COLORREF skinFocused = PixelOf(Grab(dlg.skin), 2, 2);
    // Expected to be the skin's colour inverted, RGB(20, 60, 120) becoming RGB(235, 195, 135),
    // because the test takes pixel (2, 2) to lie under the cue.
    EXPECT_EQ(skinFocused,
              RGB(255 - GetRValue(skinBefore), 255 - GetGValue(skinBefore), 255 - GetBValue(skinBefore)))
        << "the cue over the skin";
    dlg.DestroyWindow();
}

TEST(WindowCapture, DisablingAWindowEndsACaptureHeldInsideIt)
{
    struct Case {
        const char* name;
        int holder;  // 0 the window disabled, 1 its child, 2 its grandchild, 3 another window
        bool released;
    };
    const Case cases[] = {
        {"the window itself", 0, true},
        {"a child", 1, true},
        {"a grandchild", 2, true},
        {"a window outside it", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingWnd top, page, handle, other;
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, Box(40, 40, 200, 120), nullptr, 0));
        ASSERT_TRUE(page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(0, 0, 150, 100), &top, 1));
        ASSERT_TRUE(handle.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(10, 10, 20, 20), &page, 2));
        ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(160, 10, 20, 20), &top, 3));
        CRecordingWnd* holders[] = {&page, &page, &handle, &other};
        CRecordingWnd& holder = *holders[c.holder];
        CWnd& disabled = c.holder == 1 ? static_cast<CWnd&>(top) : static_cast<CWnd&>(page);
        holder.SetCapture();
        ASSERT_EQ(CWnd::GetCapture(), &holder);
        // Cleared so that only a WM_CAPTURECHANGED sent by EnableWindow is counted.
        holder.m_log.clear();
        disabled.EnableWindow(FALSE);
        // In the outside case, other is page's sibling under top, so disabling page leaves its
        // capture in place.
        EXPECT_EQ(CWnd::GetCapture() == nullptr, c.released);
        EXPECT_EQ(holder.Count(WM_CAPTURECHANGED), c.released ? 1 : 0);
        // Clears any capture left behind, as in the outside case, before the next case starts.
        ReleaseCapture();
    }
}
