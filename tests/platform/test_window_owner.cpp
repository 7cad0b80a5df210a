// Which window a top-level window belongs to, and what kind of window the window manager is told
// it is: dialogs are dialogs owned by (transient for) their owner's top-level window, or by the
// main window when they are given none, fixed in size, without minimise or maximise box; drop-down
// popups and tool windows stay what they are.
#include "TestWindows.h"

#include "CDialog.h"
#include "CWinApp.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr UINT IDD_OWNED = 64100;

struct WindowKind {
    Qt::WindowType type = Qt::Widget;
    Qt::WindowFlags flags;
    QWindow* transientParent = nullptr;
    bool fixedSize = false;
    Qt::WindowModality modality = Qt::NonModal;
};

WindowKind LookAtWindow(CWnd& wnd)
{
    QWidget* w = wnd.GetWidget();
    WindowKind s;
    s.type = w->windowType();
    s.flags = w->windowFlags();
    s.transientParent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    s.fixedSize = w->minimumSize() == w->size() && w->maximumSize() == w->size();
    s.modality = w->windowModality();
    return s;
}

// A dialog that looks at itself once it shows (modal: from its own loop), then ends.
class CLookingDialog : public CDialog {
public:
    explicit CLookingDialog(CWnd* pParent = nullptr) : CDialog(IDD_OWNED, pParent) {}
    WindowKind m_kind;
    bool m_bLooked = false;

protected:
    BOOL OnInitDialog() override
    {
        SetTimer(1, 10);
        return TRUE;
    }
    void OnTimer(UINT_PTR) override
    {
        if (!IsWindowVisible())
            return;
        KillTimer(1);
        m_kind = LookAtWindow(*this);
        m_bLooked = true;
        EndDialog(IDOK);
    }
};

// The application with a shown main window (a plain top-level window with a child in it).
class WindowOwner : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(IDD_OWNED, DialogTemplate{"owned", 120, 80, 0});
        ASSERT_TRUE(m_main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, Box(40, 40, 400, 300), nullptr, 0));
        ASSERT_TRUE(m_child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Box(10, 10, 50, 50), &m_main, 7));
        m_main.ShowWindow(SW_SHOW);
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override { m_app.m_pMainWnd = nullptr; }
    QWindow* MainWindow() { return m_main.GetWidget()->windowHandle(); }

    CWinApp m_app{"owner test"};
    CWnd m_main;
    CWnd m_child;
};

void ExpectOwnedDialog(const WindowKind& s, QWindow* owner, Qt::WindowModality modality)
{
    EXPECT_EQ(s.type, Qt::Dialog);
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(s.transientParent, owner);
    EXPECT_FALSE(s.flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(s.flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(s.fixedSize);
    EXPECT_EQ(s.modality, modality);
}

}  // namespace

TEST_F(WindowOwner, ModalDialogsBelongToTheirOwnersTopLevelWindowOrToTheMainWindow)
{
    struct Case {
        const char* name;
        std::function<CWnd*()> parent;
    } cases[] = {
        {"no parent given", [] { return nullptr; }},
        {"the main window given", [this] { return &m_main; }},
        {"a control of the main window given", [this] { return &m_child; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLookingDialog dlg(c.parent());
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_TRUE(dlg.m_bLooked);
        ExpectOwnedDialog(dlg.m_kind, MainWindow(), Qt::ApplicationModal);
    }
}

TEST_F(WindowOwner, ModelessAndNestedDialogsBelongToTheWindowTheyWereOpenedFrom)
{
    CDialog modeless(IDD_OWNED);
    ASSERT_TRUE(modeless.Create(IDD_OWNED, nullptr));
    ExpectOwnedDialog(LookAtWindow(modeless), MainWindow(), Qt::NonModal);
    EXPECT_EQ(modeless.GetWindow(GW_OWNER), &m_main);

    // Opened from a dialog, a dialog belongs to that dialog (and so stays above it).
    CLookingDialog nested(&modeless);
    EXPECT_EQ(nested.DoModal(), IDOK);
    ASSERT_TRUE(nested.m_bLooked);
    ExpectOwnedDialog(nested.m_kind, modeless.GetWidget()->windowHandle(), Qt::ApplicationModal);

    // A dialog made larger by the program keeps its new size fixed.
    modeless.MoveWindow(0, 0, 200, 150);
    EXPECT_EQ(modeless.GetWidget()->size(), QSize(200, 150));
    EXPECT_TRUE(LookAtWindow(modeless).fixedSize);
}

TEST_F(WindowOwner, WithoutAMainWindowADialogStandsAlone)
{
    m_app.m_pMainWnd = nullptr;
    CLookingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_TRUE(dlg.m_bLooked);
    EXPECT_EQ(dlg.m_kind.type, Qt::Dialog);
    EXPECT_EQ(dlg.m_kind.transientParent, nullptr);
}

TEST_F(WindowOwner, PopupsAndToolWindowsStayWhatTheyAre)
{
    struct Case {
        const char* name;
        DWORD exStyle;
        DWORD style;
        Qt::WindowType type;
    } cases[] = {
        {"drop-down list", WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DROPDOWN, WS_POPUP | WS_BORDER, Qt::Popup},
        {"title tip", WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP | WS_BORDER, Qt::Tool},
        {"plain window", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, Qt::Window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(c.exStyle, nullptr, "", c.style, Box(0, 0, 60, 40), &m_main, 0));
        wnd.ShowWindow(SW_SHOW);
        const WindowKind s = LookAtWindow(wnd);
        EXPECT_EQ(s.type, c.type);
        EXPECT_FALSE(s.fixedSize);
        if (c.type == Qt::Window) {
            EXPECT_TRUE(s.flags & Qt::WindowMinimizeButtonHint);
        }
        wnd.ShowWindow(SW_HIDE);
    }
}
