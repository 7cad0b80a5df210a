// A greyed control takes no wheel: a disabled selector, fader and field, a fader greyed by its own
// look, and controls on a greyed page (the view while it connects). A notch each way over one of
// them changes nothing and tells the page nothing.
#include "ControlTestKit.h"

#include "AppMessages.h"
#include "CBitmapSlider.h"
#include "CComBoxBtn.h"
#include "CNumEdit.h"
#include "CNumSpin.h"

#include <gtest/gtest.h>

namespace {

// Ids for the page and the four controls. Each case builds them again under a new stage, so the
// same ids are used once per case.
constexpr UINT kGreyPageId = 5301;
constexpr UINT kGreySelectorId = 5302;
constexpr UINT kGreyFaderId = 5303;
constexpr UINT kGreyEditId = 5304;
constexpr UINT kGreySpinId = 5305;
// Id given to the selector's drop list, which CreateDropList is told to make with the page as its
// parent.
constexpr UINT kGreyNotifyId = 13110;

// What a control tells its page about a change of value.
bool IsValueNotice(UINT message)
{
    // Any message at or above WM_USER counts, so application messages are caught along with
    // commands, notifications and scrolls. Paints and other housekeeping messages may still reach
    // the page without failing the test.
    return message >= WM_USER || message == WM_COMMAND || message == WM_NOTIFY || message == WM_VSCROLL ||
           message == WM_HSCROLL;
}

}  // namespace

TEST(GreyedWheel, ANotchOverAGreyedControlChangesAndSendsNothing)
{
    // The order of Target must match the targets array below, since int(c.target) indexes it:
    // Field is 2 and picks the edit, Arrows is 3 and picks the spin.
    enum class Target { Selector, Fader, Field, Arrows };
    enum class Grey { Window, OwnLook, Page };
    struct Case {
        const char* name;
        Target target;
        Grey grey;
    };
    const Case cases[] = {
        {"disabled selector", Target::Selector, Grey::Window},
        {"selector on a greyed page", Target::Selector, Grey::Page},
        {"disabled fader", Target::Fader, Grey::Window},
        {"fader greyed by its own look", Target::Fader, Grey::OwnLook},
        {"fader on a greyed page", Target::Fader, Grey::Page},
        {"disabled field", Target::Field, Grey::Window},
        {"disabled field's arrows", Target::Arrows, Grey::Window},
    };
    EnsureSharedGdiObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stage and page for each case, so one case's greying never carries into the next.
        CStage stage, page;
        ASSERT_TRUE(stage.Make(100, 100, 300, 260));
        ASSERT_TRUE(Activate(stage));
        ASSERT_TRUE(page.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 260), &stage, kGreyPageId));
        CComBoxBtn selector;
        CBitmapSlider fader;
        CNumEdit edit;
        CNumSpin spin;
        ASSERT_TRUE(selector.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 20), &page, kGreySelectorId));
        selector.SetBitmaps(Faces::kDrop[0], Faces::kDrop[1]);
        ASSERT_TRUE(selector.CreateDropList(&page, kGreyNotifyId));
        for (const char* e : {"A", "B", "C"})
            selector.AddString(e);
        // Item 1 is "B". The checks after the wheel expect exactly this selection and this text.
        selector.SetCurSel(1);
        ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, CRect(150, 20, 170, 40), &page,
                                 kGreyFaderId));
        ASSERT_TRUE(fader.SetBitmapChannel(Faces::kTrack[0], Faces::kTrack[1]));
        ASSERT_TRUE(fader.SetBitmapThumb(Faces::kThumb[0], Faces::kThumb[1], TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0));
        fader.SetRange(0, 100);
        // The fader and the arrows both start at 50 of 0..100, so a notch in either direction
        // would have room to move them.
        fader.SetPos(50);
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 60, 100, 78), &page, kGreyEditId));
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(103, 58, 119, 80), &page, kGreySpinId));
        spin.SetBuddy(&edit);
        spin.SetRange(0, 100);
        spin.SetPos(50);

        CWnd* const targets[] = {&selector, &fader, &edit, &spin};
        CWnd& target = *targets[int(c.target)];
        switch (c.grey) {
        case Grey::Window:
            target.EnableWindow(FALSE);
            // The field and its arrows are one buddy pair, so both halves are disabled whichever
            // of them takes the wheel.
            if (c.target == Target::Field || c.target == Target::Arrows) {
                edit.EnableWindow(FALSE);
                spin.EnableWindow(FALSE);
            }
            break;
        case Grey::OwnLook:
            // Greys the fader through its own Enable rather than through EnableWindow.
            fader.Enable(FALSE);
            break;
        case Grey::Page:
            page.EnableWindow(FALSE);
            break;
        }
        // Setup messages are delivered before page.Forget is called. Only after that does the
        // page's log start to matter to the checks.
        Pump();
        page.Forget();

        // Down, up, down: both directions are tried, and the notches add up to -120. Even if
        // opposite notches cancelled, a control that moved would not end back at its start.
        for (int delta : {-120, 120, -120})
            Wheel(target, delta);
        Pump();

        // Every control is checked in every case, not only the target, so a wheel that moves a
        // neighbour also fails.
        EXPECT_EQ(selector.GetCurSel(), 1);
        EXPECT_EQ(selector.GetWindowText(), "B");
        EXPECT_EQ(fader.GetPos(), 50);
        EXPECT_EQ(spin.GetPos(), 50);
        for (const Received& m : page.m_log)
            EXPECT_FALSE(IsValueNotice(m.message)) << "message " << m.message;
    }
}
