// Pictures of the value controls in their states, in English and in Chinese, written to
// <build>/screens/ (see ScreenSheet.h): faders, numeric fields with their spins and arrow
// buttons, the tab strip, progress bars, labels, group boxes and the list header. The checks
// make sure the states and languages look different where they should.
#include "ScreenSheet.h"

#include "CBitmapSlider.h"
#include "CEnTabCtrl.h"
#include "CFontStatic.h"
#include "CGradientProgressCtrl.h"
#include "CHeaderCtrlCl.h"
#include "CNumEdit.h"
#include "CNumSpin.h"
#include "CSxGroupBox.h"
#include "Convert.h"
#include "GdiGlobals.h"

namespace {

// The light text colour shared by the labels and the group box captions below.
constexpr COLORREF kLight = RGB(232, 236, 241);

// The stage's picture of an area (stage client coordinates) with a margin of the panel.
QImage AreaShot(CStage& stage, const CRect& area, int margin = 4)
{
    Pump();
    CRect rc = area;
    // The margin grows the area on every side: an area of 20,20 to 40,40 with margin 4 becomes
    // 16,16 to 44,44, a 28 by 28 picture.
    rc.InflateRect(margin, margin);
    // Cut from the whole stage grab so neighbouring controls, like a buddy edit, appear in one
    // picture; converting to RGB32 gives every shot one format so equal pictures compare equal.
    return GrabOf(stage).copy(rc.left, rc.top, rc.Width(), rc.Height()).convertToFormat(QImage::Format_RGB32);
}

// Returns where a child window sits in the stage's client coordinates, the coordinates AreaShot
// cuts in.
CRect PlaceOf(CWnd& stage, CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates; without this conversion the cut area would be offset
    // by the stage's position on screen.
    stage.ScreenToClient(&rc);
    return rc;
}

// The smallest rectangle holding both, used to shoot a control together with its buddy.
CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// SWP_NOMOVE and SWP_NOZORDER keep the stage where it is and in its place among windows; only the
// size changes.
void Resize(CStage& stage, int cx, int cy) { stage.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER); }

}  // namespace

// For each language: a vertical fader with a buddy gain edit shot through its states, then a
// horizontal fader shot idle and focused.
TEST_F(ScreensTest, Faders)
{
    Sheet sheet("slider");
    Resize(stage, 360, 260);
    for (int lang = 0; lang < 2; ++lang) {
        // Set before the controls are created, so each control is made under the language of its
        // shots.
        g_bChinese = lang;
        CBitmapSlider fader;
        ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 40, 40), &stage, 5100));
        fader.SetBitmapChannel(Faces::kTrack[0], Faces::kTrack[1]);
        fader.SetBitmapThumb(Faces::kThumb[0], Faces::kThumb[1], TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
        fader.SetBitmapThumbDisabled(Faces::kThumb[2]);
        fader.SetMargin(3, 0, 3, 0);
        // Fader and edit share the range 0..66; with the edit's offset of 60 the sheet labels read
        // 60 as 0 dB, 66 as +6 dB and 0 as off.
        fader.SetRange(0, 66);
        CNumEdit gain;
        ASSERT_TRUE(gain.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(60, 110, 130, 128), &stage, 5200));
        gain.SetFont(&g_fontArial14);
        gain.SetRange(0, 66);
        gain.SetScale(1);
        gain.SetOffset(60);
        gain.SetType(23, "");
        // The link is set both ways, fader to edit and edit to fader.
        fader.SetBuddy(&gain);
        gain.SetBuddySlider(&fader);
        const CRect both = Union(PlaceOf(stage, fader), PlaceOf(stage, gain));
        // Sets fader and edit separately, so each shot shows both at the same value.
        auto show = [&](int value) {
            fader.SetInvertedPos(value);
            gain.SetValue(value);
        };
        show(60);
        sheet.Add("vertical idle, 0 dB", lang, AreaShot(stage, both));
        show(66);
        sheet.Add("vertical top, +6 dB", lang, AreaShot(stage, both));
        show(0);
        sheet.Add("vertical bottom, off", lang, AreaShot(stage, both));
        show(40);
        fader.SetFocus();
        sheet.Add("vertical focused (buddy lit)", lang, AreaShot(stage, both));
        // The thumb's point: x 15 inside the fader, y the pixel PosToPixel gives for the current
        // position.
        const CPoint thumb(15, fader.PosToPixel(fader.GetPos()));
        Press(fader, thumb);
        // Drags 40 pixels up from the thumb before the shot.
        DragTo(fader, CPoint(15, thumb.y - 40));
        // The edit is set from the fader's dragged position so the picture shows both at the same
        // value.
        gain.SetValue(fader.GetInvertedPos());
        sheet.Add("vertical dragging", lang, AreaShot(stage, both));
        // Released only after the shot, so "vertical dragging" is taken with the button still
        // down.
        Release(fader, CPoint(15, thumb.y - 40));
        // Focus moves back to the stage so the disabled shot is not also a focused one.
        stage.SetFocus();
        fader.Enable(FALSE);
        sheet.Add("vertical disabled", lang, AreaShot(stage, both));
        // Both are destroyed before the horizontal fader takes the same rectangle and before the
        // next language creates its own.
        fader.DestroyWindow();
        gain.DestroyWindow();

        CBitmapSlider mix;
        ASSERT_TRUE(mix.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 40, 40), &stage, 5101));
        mix.SetVertical(FALSE);
        mix.SetBitmapChannel(Faces::kTrackH[0], Faces::kTrackH[1]);
        mix.SetBitmapThumb(Faces::kThumbH[0], Faces::kThumbH[1], TRUE, SLIDER_KEY_FROM_PIXEL, 0, 0);
        mix.SetMargin(0, 1, 0, 1);
        mix.SetRange(0, 100);
        mix.SetPos(30);
        // Shot of the control alone, not an area of the stage, since this fader has no buddy.
        sheet.Add("horizontal idle", lang, Shot(mix));
        mix.SetFocus();
        sheet.Add("horizontal focused", lang, Shot(mix));
        // Focus goes back to the stage so the next language starts with no control focused.
        stage.SetFocus();
    }
    // Each check compares two shots that should differ: two values, two languages, enabled against
    // disabled, idle against focused.
    EXPECT_NE(sheet.Get("vertical idle, 0 dB", 0), sheet.Get("vertical top, +6 dB", 0));
    EXPECT_NE(sheet.Get("vertical bottom, off", 0), sheet.Get("vertical bottom, off", 1));  // OFF / 关闭
    EXPECT_NE(sheet.Get("vertical idle, 0 dB", 0), sheet.Get("vertical disabled", 0));
    EXPECT_NE(sheet.Get("horizontal idle", 0), sheet.Get("horizontal focused", 0));
}

TEST_F(ScreensTest, NumericFields)
{
    Sheet sheet("numedit");
    Resize(stage, 360, 120);
    // One field's set-up and what is typed into it; an empty typed string means the field gets no
    // typing shot.
    struct Field {
        const char* name;
        int type;
        const char* unit;
        int min, max;
        double scale, offset;
        int value;
        const char* typed;
    };
    // The gain, level and threshold rows pass their types as bare numbers; the others use named
    // types.
    const Field fields[] = {
        {"delay ms", NUMTYPE_DELAY_MS, "MS", 0, 960, 0, 0, 480, "12.5"},
        {"delay cm", NUMTYPE_DELAY_CM, "CM", 0, 960, 0, 0, 480, "100"},
        {"delay inch", NUMTYPE_DELAY_INCH, "INCH", 0, 960, 0, 0, 960, "50"},
        {"gain, off end", 23, "", 0, 66, 1, 60, 0, "-12"},
        {"level dBu", 24, "", 0, 420, 0.1, 30, 300, "3.5"},
        {"frequency", NUMTYPE_FREQ_HZ, "", 20, 20000, 0, 0, 1000, "440"},
        {"Q", NUMTYPE_Q, "", 0, 295, 0, 0, 100, "4"},
        {"ratio", NUMTYPE_RATIO, "", 1, 191, 0, 0, 16, ""},
        {"voltage", NUMTYPE_VOLTAGE, "", 0, 420, 0.1, 30, 300, "1.5"},
        {"threshold, off end", 30, "", 0, 420, 0.1, 30, 420, "-6"},
    };
    for (int lang = 0; lang < 2; ++lang) {
        g_bChinese = lang;
        // A fresh edit and spin per field, created at the same rectangles and ids as the field
        // before it.
        for (const Field& f : fields) {
            CNumEdit edit;
            ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(20, 20, 113, 38), &stage, 5201));
            edit.SetFont(&g_fontArial14);
            CNumSpin spin;
            ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(116, 18, 132, 40), &stage, 5202));
            spin.SetBuddy(&edit);
            edit.SetScale(f.scale);
            edit.SetOffset(f.offset);
            edit.SetType(f.type, f.unit);
            spin.SetRange(f.min, f.max);
            spin.SetPos(f.value);
            const CRect both = Union(PlaceOf(stage, edit), PlaceOf(stage, spin));
            const std::string n = f.name;
            sheet.Add(n + ": idle", lang, AreaShot(stage, both));
            edit.SetFocus();
            sheet.Add(n + ": focused", lang, AreaShot(stage, both));
            // Tests the first character, so only the ratio row, whose typed text is empty, has
            // three shots instead of four.
            if (*f.typed) {
                // Types the text into the edit's widget while it still has focus from the step
                // above.
                QTest::keyClicks(edit.GetWidget(), f.typed);
                sheet.Add(n + ": typing", lang, AreaShot(stage, both));
            }
            // Moving focus to the stage takes it from the edit, the state the "after leaving" shot
            // records.
            stage.SetFocus();
            sheet.Add(n + ": after leaving", lang, AreaShot(stage, both));
        }
    }
    EXPECT_NE(sheet.Get("delay cm: idle", 0), sheet.Get("delay cm: idle", 1));
    EXPECT_NE(sheet.Get("delay cm: idle", 0), sheet.Get("delay cm: focused", 0));
    EXPECT_NE(sheet.Get("gain, off end: idle", 0), sheet.Get("gain, off end: idle", 1));
    // The voltage field had "1.5" typed into it, so the check expects the picture after leaving to
    // differ from the idle one.
    EXPECT_NE(sheet.Get("voltage: idle", 0), sheet.Get("voltage: after leaving", 0));
}

// For each language and for edit widths 66 and 93: a read-only delay edit with its arrow button,
// shot inactive, active, under the pointer on each arrow, and after a double click on the right
// arrow.
TEST_F(ScreensTest, DelayArrowButtons)
{
    Sheet sheet("spinbtn");
    Resize(stage, 360, 120);
    for (int lang = 0; lang < 2; ++lang) {
        g_bChinese = lang;
        for (int wide = 0; wide < 2; ++wide) {
            CNumEdit edit;
            // Two widths, each with its own set of arrow bitmaps chosen below.
            const int w = wide ? 93 : 66;
            ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 20 + w, 38), &stage, 5301));
            edit.SetFont(&g_fontArial14);
            CNumSpin spin;
            // Created without WS_VISIBLE at 1 by 1; only the edit and its arrow button show in the
            // shots.
            ASSERT_TRUE(spin.Create(WS_CHILD, CRect(0, 0, 1, 1), &stage, 5302));
            spin.SetBuddy(&edit);
            edit.SetType(NUMTYPE_DELAY_CM, "CM");
            spin.SetRange(0, DELAY_MAX_STEPS);
            spin.SetType(NUMSPIN_STEP_DELAY);
            ASSERT_TRUE(edit.CreateSpinButton(5303));
            const UINT* ids = wide ? Faces::kSpin93 : Faces::kSpin66;
            edit.GetSpinButton().SetBitmaps(ids[0], ids[1], ids[2], ids[3]);
            edit.SetSpinTarget(0, &spin);
            edit.SetReadOnly(TRUE);
            spin.SetPos(500);
            const std::string size = wide ? "93 wide: " : "66 wide: ";
            sheet.Add(size + "inactive", lang, Shot(edit));
            edit.SetFocus();
            sheet.Add(size + "active", lang, Shot(edit));
            CSpinBtn& b = edit.GetSpinButton();
            // The edit is 18 high (20 to 38), so y 9 is its middle row; x 3 is near the left end
            // and w - 3 near the right end.
            MoveTo(b, CPoint(3, 9));
            sheet.Add(size + "pointer on the left arrow", lang, Shot(edit));
            MoveTo(b, CPoint(w - 3, 9));
            sheet.Add(size + "pointer on the right arrow", lang, Shot(edit));
            // Sent as a double click at the right arrow, the event the "after one step up" shot
            // follows.
            SendMouse(b, QEvent::MouseButtonDblClick, CPoint(w - 3, 9), Qt::LeftButton, Qt::LeftButton);
            sheet.Add(size + "after one step up", lang, Shot(edit));
            stage.SetFocus();
        }
    }
    EXPECT_NE(sheet.Get("93 wide: active", 0), sheet.Get("93 wide: active", 1));
    EXPECT_NE(sheet.Get("93 wide: inactive", 0), sheet.Get("93 wide: active", 0));
    EXPECT_NE(sheet.Get("93 wide: active", 0), sheet.Get("93 wide: after one step up", 0));
}

// For each language: a six-tab strip shot with two selections in the main look, then in a gradient
// look, then drawn by the system.
TEST_F(ScreensTest, TabStrip)
{
    Sheet sheet("tabstrip");
    Resize(stage, 720, 120);
    // The fourth name is empty in both languages, so one tab has no text.
    const char* const names[2][5] = {{"Input", "Output", "Mixer", "", "System"}, {"输入", "输出", "混音", "", "系统"}};
    for (int lang = 0; lang < 2; ++lang) {
        g_bChinese = lang;
        CEnTabCtrl tabs;
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 690, 90), &stage, 1300));
        tabs.SetFont(&g_fontArial14);
        // With TCS_FIXEDWIDTH every tab is 110 wide: six tabs take 660 of the control's 680, so
        // the long sixth name must fit in 110.
        tabs.SetItemSize(CSize(110, 30));
        tabs.ModifyStyle(0, TCS_FIXEDWIDTH);
        for (int i = 0; i < 5; ++i)
            tabs.InsertItem(i, names[lang][i]);
        tabs.InsertItem(5, lang ? "场景预设" : "Scene presets and files");
        tabs.SetTabBkColor(CLR_DLG_BACK);
        tabs.SetDrawType(TAB_DRAW_SELF);
        CEnTabCtrl::SetLookFlags(TRUE, 0x1F);
        tabs.SetCurSel(1);
        sheet.Add("main view look, output selected", lang, Shot(tabs));
        tabs.SetCurSel(4);
        sheet.Add("main view look, system selected", lang, Shot(tabs));
        CEnTabCtrl::SetLookFlags(TRUE, ETC_FLAT | ETC_SELECTION | ETC_GRADIENT);
        // After the look changes, this call marks the whole control for repaint so the next shot
        // shows the new look.
        tabs.Invalidate();
        sheet.Add("first scheme, gradient", lang, Shot(tabs));
        CEnTabCtrl::SetLookFlags(FALSE, 0);
        tabs.SetDrawType(TAB_DRAW_SYSTEM);
        sheet.Add("system drawing", lang, Shot(tabs));
    }
    EXPECT_NE(sheet.Get("main view look, output selected", 0), sheet.Get("main view look, output selected", 1));
    EXPECT_NE(sheet.Get("main view look, output selected", 0), sheet.Get("main view look, system selected", 0));
}

// For each language: a bar of range 0..110 shot at four positions, then at two with the
// percentage, then a vertical bar at 70 of 100.
TEST_F(ScreensTest, ProgressBars)
{
    Sheet sheet("progress");
    Resize(stage, 360, 120);
    for (int lang = 0; lang < 2; ++lang) {
        g_bChinese = lang;
        CGradientProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 300, 42), &stage, 1400));
        bar.SetFont(&g_fontArial14);
        bar.SetRange(0, 110);
        // The lower bound, the first step, half way and the upper bound.
        for (int pos : {0, 1, 55, 110}) {
            bar.SetPos(pos);
            sheet.Add("position " + std::to_string(pos) + " of 110", lang, Shot(bar));
        }
        bar.ShowPercent(TRUE);
        for (int pos : {27, 110}) {
            bar.SetPos(pos);
            sheet.Add("with percentage, " + std::to_string(pos) + " of 110", lang, Shot(bar));
        }
        // Destroyed before the vertical bar is created over part of the same area.
        bar.DestroyWindow();
        CGradientProgressCtrl upright;
        // PBS_VERTICAL on a rectangle 20 wide and 90 high.
        ASSERT_TRUE(upright.Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, CRect(20, 10, 40, 100), &stage, 1401));
        upright.SetRange(0, 100);
        upright.SetPos(70);
        sheet.Add("vertical, 70 of 100", lang, Shot(upright));
    }
    EXPECT_NE(sheet.Get("position 1 of 110", 0), sheet.Get("position 55 of 110", 0));
    EXPECT_NE(sheet.Get("with percentage, 27 of 110", 0), sheet.Get("position 55 of 110", 0));
}

// For each language: a label through font, alignment, blink phases and a number; group boxes in
// three frame styles; and a three-column list header.
TEST_F(ScreensTest, LabelsGroupBoxAndHeader)
{
    Sheet sheet("labels");
    Resize(stage, 360, 160);
    for (int lang = 0; lang < 2; ++lang) {
        g_bChinese = lang;
        CFontStatic label;
        ASSERT_TRUE(label.Create(lang ? "输出 1" : "Output 1", WS_CHILD | WS_VISIBLE, CRect(20, 20, 200, 44), &stage, 1));
        label.SetFontStatic("Arial", 18, kLight, FS_LEFT);
        sheet.Add("label left", lang, Shot(label));
        label.SetFontStatic("Arial", 22, RGB(53, 201, 219), FS_CENTER);
        sheet.Add("label centred, larger", lang, Shot(label));
        label.StartBlink();
        sheet.Add("label blinking, red phase", lang, Shot(label));
        // Sends the blink timer message directly, so the shot shows the next phase without waiting
        // for a real timer tick.
        label.SendMessage(WM_TIMER, FONTSTATIC_BLINK_TIMER);
        sheet.Add("label blinking, light phase", lang, Shot(label));
        // Blinking stops before the background and number are set, so the last label shot is taken
        // without blinking.
        label.StopBlink();
        label.SetBackColor(RGB(61, 70, 82));
        label.SetNumberFormat(0, 0, 50, "dB");
        label.ShowNumber(44);
        sheet.Add("label with background, number", lang, Shot(label));
        label.DestroyWindow();

        // A fresh box for each style, created at the same rectangle, id and caption.
        for (int style : {SXGB_ETCHED, SXGB_RAISED, SXGB_FLAT}) {
            CSxGroupBox box;
            ASSERT_TRUE(box.Create(lang ? "限幅器" : "Limiter", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                                   CRect(20, 20, 240, 110), &stage, 2));
            box.SetTextColor(kLight, FALSE);
            box.SetColors(RGB(89, 99, 112), RGB(53, 201, 219), FALSE);
            box.SetFrameStyle(style);
            const char* name = style == SXGB_ETCHED ? "etched" : style == SXGB_RAISED ? "double raised" : "flat";
            sheet.Add(std::string("group box ") + name, lang, Shot(box, 6));
            // Only the etched box also gets a centred caption and a disabled shot; the check at
            // the end compares these.
            if (style == SXGB_ETCHED) {
                box.SetAlignment(SXGB_CENTER);
                box.Invalidate();
                sheet.Add("group box etched, centred caption", lang, Shot(box, 6));
                box.EnableWindow(FALSE);
                sheet.Add("group box disabled", lang, Shot(box, 6));
            }
        }

        CHeaderCtrlCl header;
        ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 320, 44), &stage, 3));
        // Column widths add up to 270 inside the header's 300.
        const int widths[3] = {60, 140, 70};
        for (int i = 0; i < 3; ++i) {
            // Only the width is filled in; the mask HDI_WIDTH marks it as the one field in use,
            // and the text pointer is null.
            HDITEM item{HDI_WIDTH, widths[i], nullptr, 0, 0};
            header.InsertItem(i, &item);
        }
        // The visible column titles come from this vector, one per column, since the items above
        // carry no text.
        header.m_HChar = lang ? std::vector<CString>{"场景", "名称", "状态"}
                              : std::vector<CString>{"Scene", "Name", "State"};
        header.m_Format = "012";
        sheet.Add("list header", lang, Shot(header));
    }
    EXPECT_NE(sheet.Get("label left", 0), sheet.Get("label left", 1));
    EXPECT_NE(sheet.Get("label blinking, red phase", 0), sheet.Get("label blinking, light phase", 0));
    EXPECT_NE(sheet.Get("group box etched", 0), sheet.Get("group box disabled", 0));
    EXPECT_NE(sheet.Get("list header", 0), sheet.Get("list header", 1));
}
