// Typing into a band field with real key events: the value reaches the band when the focus
// leaves the field, by Tab, Enter or a click elsewhere. A value the field refuses keeps the user
// in the field, a click elsewhere included, whatever else the program handles in between: a
// walk still on its way from the field before, a refresh of the fields.
#include "InputPageRig.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace input_test;

namespace {

enum class LeaveBy { Tab, Enter, Click };

// Text typed into a band field over what it shows, and the key that ends it.
struct Typed {
    const char* what;
    std::function<CNumEdit&()> field;
    const char* text;
    Qt::Key key;
};

void TypeInto(CNumEdit& field, const char* text)
{
    field.SetFocus();
    field.SetSel(0, -1);
    QTest::keyClicks(field.GetWidget(), text);
}

}  // namespace

TEST_F(InputPageTest, TypedValuesReachTheBandWhenTheFocusMovesOn)
{
    page->ShowWindow(SW_SHOW);
    ASSERT_TRUE(Activate(*page));
    struct Row {
        int band;
        const char* text;
        LeaveBy leave;
        int freq;
    };
    // A number past the range is refused (-1: the band keeps its frequency).
    const Row rows[] = {{3, "1000", LeaveBy::Tab, 1000}, {7, "250", LeaveBy::Enter, 250}, {12, "99999", LeaveBy::Click, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const int freq = r.freq >= 0 ? r.freq : Music(0).GetFilter(r.band)->GetFreq();
        CNumEdit& field = page->GetFreqEdit(r.band);
        TypeInto(field, r.text);
        if (r.leave == LeaveBy::Tab)
            QTest::keyClick(field.GetWidget(), Qt::Key_Tab);
        else if (r.leave == LeaveBy::Enter)
            QTest::keyClick(field.GetWidget(), Qt::Key_Return);
        else
            page->GetGainEdit(0).SetFocus();
        Pump();
        // A refused entry takes the user back once what the move posted has run.
        if (r.freq < 0)
            WaitUntil([&] { return CWnd::GetFocus() == &field; });
        EXPECT_EQ(Music(0).GetFilter(r.band)->GetFreq(), freq);
        EXPECT_EQ(page->GetFreqSpin(r.band).GetPos(), freq);
        EXPECT_EQ(CWnd::GetFocus() == &field, r.freq < 0);
        // The page stays open whatever key left the field.
        EXPECT_TRUE(page->IsWindowVisible());
    }
    // Tab went on to the next band's frequency, Enter to the band's Q field.
    page->GetFreqEdit(3).SetFocus();
    QTest::keyClick(page->GetFreqEdit(3).GetWidget(), Qt::Key_Tab);
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &page->GetFreqEdit(4));
    QTest::keyClick(page->GetFreqEdit(4).GetWidget(), Qt::Key_Return);
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &page->GetQEdit(4));
}

// Text that is no number, ended with Enter, and anything typed then abandoned with Esc leave the
// band as it was: the field shows its value again and the band is not stamped for the device.
TEST_F(InputPageTest, NoNumberOrEscapeLeavesTheBandAsItWas)
{
    page->ShowWindow(SW_SHOW);
    ASSERT_TRUE(Activate(*page));
    const Typed rows[] = {
        {"gain abc + Enter", [&]() -> CNumEdit& { return page->GetGainEdit(5); }, "abc", Qt::Key_Return},
        {"gain 6 + Esc", [&]() -> CNumEdit& { return page->GetGainEdit(5); }, "6", Qt::Key_Escape},
        {"frequency 1e5 + Enter", [&]() -> CNumEdit& { return page->GetFreqEdit(5); }, "1e5", Qt::Key_Return},
        {"frequency 4,000 + Tab", [&]() -> CNumEdit& { return page->GetFreqEdit(5); }, "4,000", Qt::Key_Tab},
        {"frequency 777 + Esc", [&]() -> CNumEdit& { return page->GetFreqEdit(5); }, "777", Qt::Key_Escape},
        {"Q - + Enter", [&]() -> CNumEdit& { return page->GetQEdit(5); }, "-", Qt::Key_Return},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CFilter* band = Music(0).GetFilter(5);
        const int freq = band->GetFreq(), gain = band->GetGainIndex(), q = band->GetBandwidthIndex();
        band->SetModified(0);
        CNumEdit& field = r.field();
        const CString shown = field.GetWindowText();
        TypeInto(field, r.text);
        ASSERT_EQ(field.GetWindowText(), r.text);
        QTest::keyClick(field.GetWidget(), r.key);
        Pump();
        EXPECT_EQ(field.GetWindowText(), shown);
        EXPECT_EQ(band->GetFreq(), freq);
        EXPECT_EQ(band->GetGainIndex(), gain);
        EXPECT_EQ(band->GetBandwidthIndex(), q);
        EXPECT_EQ(band->GetModified(), 0);
    }
}


// A key's walk reaches the page posted. Under load the program may take a click on another field,
// the text typed there and its keys before the walk of a key pressed in the field left behind:
// that walk then moves nothing, and the field the user clicked keeps them, with its refusal and
// its hint. (Band 6's walk would have gone to band 7's frequency.)
TEST_F(InputPageTest, AWalkThatComesAfterAClickElsewhereMovesNothing)
{
    page->ShowWindow(SW_SHOW);
    ASSERT_TRUE(Activate(*page));
    const struct {
        Typed left;                   // the field left behind and its key
        std::function<int()> stored;  // what its value went to
        int expected;
    } rows[] = {
        {{"band 6 frequency, Tab", [&]() -> CNumEdit& { return page->GetFreqEdit(5); }, "180", Qt::Key_Tab},
         [&] { return Music(0).GetFilter(5)->GetFreq(); }, 180},
        {{"band 6 frequency, Right", [&]() -> CNumEdit& { return page->GetFreqEdit(5); }, "190", Qt::Key_Right},
         [&] { return Music(0).GetFilter(5)->GetFreq(); }, 190},
        {{"band 6 gain, Enter", [&]() -> CNumEdit& { return page->GetGainEdit(5); }, "-2", Qt::Key_Return},
         [&] { return Music(0).GetFilter(5)->GetGainIndex(); }, 180},
    };
    CNumEdit& clicked = page->GetGainEdit(4);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.left.what);
        Music(0).GetFilter(4)->SetGainIndex(200);
        page->UpdateChannelView();
        CNumEdit& left = r.left.field();
        TypeInto(left, r.left.text);
        QTest::keyClick(left.GetWidget(), r.left.key);  // its walk is posted
        ::Click(clicked, CPoint(4, 4));
        QTest::keyClicks(clicked.GetWidget(), "-");
        QTest::keyClick(clicked.GetWidget(), Qt::Key_Right);
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), &clicked);
        EXPECT_EQ(clicked.GetBalloonTipText().substr(0, 13), "Not a number.");
        EXPECT_EQ(r.stored(), r.expected);
        QTest::keyClicks(clicked.GetWidget(), "-3");
        QTest::keyClick(clicked.GetWidget(), Qt::Key_Return);
        Pump();
        EXPECT_EQ(Music(0).GetFilter(4)->GetGainIndex(), 170);
    }
}

// A refresh of the fields while the user types in one (a device read, the view showing the input
// again) leaves the typed text over the value it was typed over, so the key that ends it still
// meets the refusal. A refresh that shows another value there, or another input's band, ends the
// entry as Esc does: the field shows it, and the key goes on. Nothing reaches the band.
TEST_F(InputPageTest, ARefreshWhileTheUserTypesKeepsTheEntryOnlyOverWhatItWasTypedOver)
{
    page->ShowWindow(SW_SHOW);
    ASSERT_TRUE(Activate(*page));
    const struct {
        const char* what;
        std::function<void()> refresh;
        const char* shown;  // null: the entry stays
    } rows[] = {
        {"the same band again", [&] { page->UpdateChannelView(); }, nullptr},
        {"the device changed the band", [&] { Music(0).GetFilter(4)->SetGainIndex(230); page->UpdateChannelView(); },
         "3.0"},
        {"another input shown", [&] { g_nShownInput = 1; page->UpdateChannelView(); }, "0.0"},
    };
    CNumEdit& field = page->GetGainEdit(4);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        g_nShownInput = 0;
        Music(0).GetFilter(4)->SetGainIndex(200);
        page->UpdateChannelView();
        ::Click(field, CPoint(4, 4));
        Pump();
        QTest::keyClicks(field.GetWidget(), "-");
        r.refresh();
        const int shown = Music(g_nShownInput).GetFilter(4)->GetGainIndex();
        QTest::keyClick(field.GetWidget(), Qt::Key_Right);
        Pump();
        EXPECT_EQ(CWnd::GetFocus() == &field, !r.shown);
        EXPECT_EQ(field.GetWindowText(), r.shown ? r.shown : "0.0");
        EXPECT_EQ(field.GetBalloonTipText().substr(0, 13), r.shown ? "" : "Not a number.");
        EXPECT_EQ(Music(g_nShownInput).GetFilter(4)->GetGainIndex(), shown);
    }
}
