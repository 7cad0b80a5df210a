// The system dialog (limiter and compressor per channel, noise gate) and the advanced settings
// dialog: encodings of the fields, clamps, group refresh, and the system bytes and commands.
#include "MixTestRig.h"

#include "AppMessages.h"
#include "CCurSYSDlg.h"
#include "CDropWnd.h"
#include "CInputNoise.h"
#include "CKTV_OutData.h"
#include "CMusic_InData.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace mixtest;

namespace {

class SystemDialogTest : public MixRig {
protected:
    void Open()
    {
        dlg = std::make_unique<CCurSYSDlg>();
        dlg->m_pScene = scene.get();
        ASSERT_TRUE(dlg->Create(IDD_SYSTEM, nullptr));
        Pump();
    }
    void TearDown() override
    {
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        MixRig::TearDown();
    }
    CString Text(int f, int n) { return dlg->m_edit[f][n].GetWindowText(); }
    // Types a value into field f of channel n and moves the focus away, which commits it.
    void Type(int f, int n, const char* text)
    {
        CNumEdit& e = dlg->m_edit[f][n];
        e.SetFocus();
        Pump();
        e.SetWindowText(text);
        e.SetModified(1);
        dlg->SetFocus();
        Pump();
    }
    // Steps the spin of field f of channel n to v, as its arrows do.
    void Spin(int f, int n, int v)
    {
        dlg->m_spin[f][n].SetPos(v);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(GetSysFieldInfo(f).nSpinBase + n, 0), 0);
        Pump();
    }
    std::unique_ptr<CCurSYSDlg> dlg;
};

class AdvancedDialogTest : public MixRig {
protected:
    void SetUp() override
    {
        MixRig::SetUp();
        savedSwitch = g_bySysParams[1];
        std::memcpy(savedGroup8, g_bySysGroup8, 8);
    }
    void TearDown() override
    {
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        g_bySysParams[1] = savedSwitch;
        std::memcpy(g_bySysGroup8, savedGroup8, 8);
        MixRig::TearDown();
    }
    void Open()
    {
        dlg = std::make_unique<CInputNoise>();
        dlg->m_pView = &host;
        ASSERT_TRUE(dlg->Create(IDD_ADVANCED_SETTINGS, nullptr));
        Pump();
    }
    // The dialog the active window, as the desktop leaves an opened one.
    bool ActivateDialog()
    {
        QWidget* top = dlg->GetWidget();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        return QTest::qWaitForWindowActive(top);
    }
    // A key as the desktop delivers it: to the window, which hands it on.
    void Key(Qt::Key k)
    {
        QTest::keyClick(dlg->GetWidget()->windowHandle(), k);
        Pump();
    }
    std::unique_ptr<CInputNoise> dlg;
    BYTE savedSwitch = 0;
    BYTE savedGroup8[8] = {};
};

}  // namespace

// The row labels left of the channels' frames ("Level", "Ratio", "At.Time", "Re.Time") are drawn
// whole inside their own rectangles, left of the frame: none runs under it ("Re.Time" did).
TEST_F(SystemDialogTest, RowLabelsFitLeftOfTheChannelFrames)
{
    Open();
    CRect frame;
    dlg->m_group[0].GetWindowRect(&frame);
    dlg->ScreenToClient(&frame);
    for (const CFontStatic& label : dlg->m_labelRow) {
        SCOPED_TRACE(label.GetWindowText());
        CRect rc;
        label.GetWindowRect(&rc);
        dlg->ScreenToClient(&rc);
        EXPECT_LE(rc.left + label.TextWidthAt(label.GetFontSize()), std::min(int(rc.right), int(frame.left)));
        EXPECT_GE(label.GetFontSize(), 10);  // and still readable
    }
}

TEST_F(SystemDialogTest, FieldsShowTheirCodes)
{
    struct Case {
        const char* name;
        int field;
        void (*set)(CKTV_OutData&, int);
        int code;
        const char* text;
    };
    auto ratio = [](CKTV_OutData& o, int v) { o.SetCompRatio(v); };
    auto limAttack = [](CKTV_OutData& o, int v) { o.SetLimitAttack(short(v)); };
    auto limRelease = [](CKTV_OutData& o, int v) { o.SetLimitRelease(short(v)); };
    auto compRelease = [](CKTV_OutData& o, int v) { o.SetCompRelease(v); };
    auto limLevel = [](CKTV_OutData& o, int v) { o.SetLimitThreshold(short(v)); };
    const Case cases[] = {
        {"ratio 1", SYS_COMP_RATIO, ratio, 1, "1:1"},
        {"ratio 2", SYS_COMP_RATIO, ratio, 2, "1.1:1"},
        {"ratio 11", SYS_COMP_RATIO, ratio, 11, "2.0:1"},
        {"ratio 191", SYS_COMP_RATIO, ratio, 191, "20.0:1"},
        {"attack 0", SYS_LIMIT_ATTACK, limAttack, 0, "0.3ms"},
        {"attack 6", SYS_LIMIT_ATTACK, limAttack, 6, "0.9ms"},
        {"attack 7", SYS_LIMIT_ATTACK, limAttack, 7, "1ms"},
        {"attack 206", SYS_LIMIT_ATTACK, limAttack, 206, "200ms"},
        {"release code 50", SYS_LIMIT_RELEASE, limRelease, 50, "100ms"},
        {"release default", SYS_LIMIT_RELEASE, limRelease, 100, "150ms"},
        {"compressor release 0", SYS_COMP_RELEASE, compRelease, 0, "50ms"},
        {"level top", SYS_LIMIT_LEVEL, limLevel, 420, "12.0dBu"},
        {"level -10", SYS_LIMIT_LEVEL, limLevel, 200, "-10.0dBu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(Out(5), c.code);
        Open();
        EXPECT_EQ(Text(c.field, 5), c.text);
        dlg->DestroyWindow();
    }
    // The model's own text uses the same release rule.
    Out(5).SetLimitRelease(50);
    EXPECT_EQ(Out(5).GetLimitReleaseText(), "100ms");
}

TEST_F(SystemDialogTest, NoiseGateOfMusicInput1)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "OFF"}, {40, "-80.0dB"}, {100, "-20.0dB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        scene->GetMusicData(0)->SetNoiseGate(BYTE(c.value));
        Open();
        EXPECT_EQ(dlg->m_editNoise.GetWindowText(), c.text);
        dlg->DestroyWindow();
    }
    const int other = scene->GetMusicData(1)->GetNoiseGate();
    Open();
    dlg->m_editNoise.SetWindowText("-50");
    dlg->m_editNoise.SetModified(1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYS_NOISE_EDIT, 0), 0);
    EXPECT_EQ(scene->GetMusicData(0)->GetNoiseGate(), 70);
    EXPECT_EQ(scene->GetMusicData(1)->GetNoiseGate(), other);
}

// A click in a field sends its value notice as a new value does: the noise gate and a limiter
// field clicked with their values unchanged store nothing, so nothing is sent again; a new
// value typed there is stored.
TEST_F(SystemDialogTest, ClickInAFieldWithItsValueUnchangedStoresNothing)
{
    g_bOnline = 1;
    scene->GetMusicData(0)->SetNoiseGate(40);
    Open();
    CMusic_InData* in = scene->GetMusicData(0);
    in->SetNoiseGateModified(0);
    Out(2).SetLimitModified(0);
    for (CNumEdit* field : {&dlg->m_editNoise, &dlg->m_edit[SYS_LIMIT_ATTACK][2]}) {
        QTest::mouseClick(field->GetWidget(), Qt::LeftButton);
        dlg->SetFocus();
        Pump();
    }
    EXPECT_EQ(in->GetNoiseGate(), 40);
    EXPECT_EQ(in->IsNoiseGateModified(), 0);
    EXPECT_EQ(Out(2).IsLimitModified(), 0);
    Type(SYS_LIMIT_ATTACK, 2, "30");
    EXPECT_NE(Out(2).IsLimitModified(), 0);
    dlg->m_editNoise.SetWindowText("-50");
    dlg->m_editNoise.SetModified(1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYS_NOISE_EDIT, 0), 0);
    EXPECT_EQ(in->GetNoiseGate(), 70);
    EXPECT_NE(in->IsNoiseGateModified(), 0);
}

TEST_F(SystemDialogTest, TypedReleaseIsStoredAsCode)
{
    g_bOnline = 1;
    Open();
    Type(SYS_LIMIT_RELEASE, 2, "100");
    EXPECT_EQ(Out(2).GetLimitRelease(), 50);
    EXPECT_EQ(Out(2).IsLimitModified(), 1);
}


// The compressor level the model holds stays a floor for the limiter level.
TEST_F(SystemDialogTest, LimiterLevelNeverFallsBelowTheCompressorLevel)
{
    struct Case {
        const char* name;
        int limit;       // model limiter level before
        int comp;        // model compressor level before
        int field;
        const char* typed;
        int expLimit, expComp;
        const char* shown;
    };
    const Case cases[] = {
        {"limiter below compressor", 400, 150, SYS_LIMIT_LEVEL, "-20.0", 150, 150, "-15.0dBu"},
        {"limiter above compressor", 400, 150, SYS_LIMIT_LEVEL, "-5.0", 250, 150, "-5.0dBu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Out(1).SetLimitThreshold(short(c.limit));
        Out(1).SetCompThreshold(c.comp);
        Open();
        Type(c.field, 1, c.typed);
        EXPECT_EQ(Out(1).GetLimitThreshold(), c.expLimit);
        EXPECT_EQ(Out(1).GetCompThreshold(), c.expComp);
        EXPECT_EQ(Text(c.field, 1), c.shown);
        dlg->DestroyWindow();
    }
}

TEST_F(SystemDialogTest, LinkedChannelsAreShownAgain)
{
    struct Case {
        const char* name;
        int group1, group2;  // link groups of CH2 and CH3 (outputs 1 and 2)
        bool refreshed;
    };
    const Case cases[] = {
        {"same group", 5, 5, true},
        {"both 0", 0, 0, true},  // equal values are linked, 0 included
        {"different groups", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < LINK_CHANNELS; ++i)
            g_nLinkGroup[i] = 10 + i;
        g_nLinkGroup[1] = c.group1;
        g_nLinkGroup[2] = c.group2;
        Out(1).SetLimitThreshold(420);
        Out(2).SetLimitThreshold(420);
        Open();
        Type(SYS_LIMIT_LEVEL, 1, "-10.0");
        EXPECT_EQ(Out(1).GetLimitThreshold(), 200);
        EXPECT_EQ(Out(2).GetLimitThreshold(), c.refreshed ? 200 : 420);  // the model's copy
        EXPECT_EQ(Text(SYS_LIMIT_LEVEL, 2), c.refreshed ? "-10.0dBu" : "12.0dBu");
        EXPECT_EQ(dlg->m_graph[2].GetLimitCopy().nThreshold, c.refreshed ? 200 : 420);
        EXPECT_EQ(Text(SYS_LIMIT_LEVEL, 3), "12.0dBu");
        dlg->DestroyWindow();
    }
}

TEST_F(SystemDialogTest, OutOfRangeModelValuesOpenWithoutMessages)
{
    BYTE limit[8] = {0xF4, 0x01, 0xFF, 0x00, 0x00, 0x30, 0, 0};  // threshold 500, attack 255, release 12288
    Out(0).SetLimitRecord(limit);
    scene->GetMusicData(0)->SetNoiseGate(200);
    Open();
    EXPECT_TRUE(ui.m_messages.empty());
    EXPECT_EQ(Text(SYS_LIMIT_LEVEL, 0), "12.0dBu");
    EXPECT_EQ(Text(SYS_LIMIT_ATTACK, 0), "200ms");
    EXPECT_EQ(Text(SYS_LIMIT_RELEASE, 0), "5000ms");
    EXPECT_EQ(dlg->m_editNoise.GetWindowText(), "-20.0dB");
    EXPECT_EQ(Out(0).GetLimitThreshold(), 500);  // the model keeps what it holds
}

TEST_F(SystemDialogTest, HiddenCombosSelectTheInputSidesAndReapplyTheRelease)
{
    Open();
    for (int n = 0; n < SYS_COMBO_CHANNELS; ++n) {
        EXPECT_FALSE(dlg->m_comboAttackFactor[n].IsWindowVisible());
        EXPECT_FALSE(dlg->m_comboInputSelect[n].IsWindowVisible());
        EXPECT_EQ(dlg->m_comboAttackFactor[n].GetCount(), 6);
        EXPECT_EQ(dlg->m_comboInputSelect[n].GetCount(), 3);
    }
    auto choose = [this](CComboBox& combo, UINT id, int entry) {
        combo.SetCurSel(entry);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo.GetSafeHwnd()));
    };
    // Input selection: which side of the output's input stays muted.
    struct Side {
        int entry;  // -1: no selection
        BOOL left, right;
    };
    const Side sides[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 0}, {-1, 0, 0}};
    for (const Side& c : sides) {
        SCOPED_TRACE(c.entry);
        choose(dlg->m_comboInputSelect[4], IDC_SYS_INPUT_SELECT + 4, c.entry);
        EXPECT_EQ(Out(4).GetInLeftMute(), c.left);
        EXPECT_EQ(Out(4).GetInRightMute(), c.right);
    }
    EXPECT_EQ(Out(3).GetInLeftMute(), 1);  // the default of an output nobody chose for
    // An attack factor re-applies the channel's release field, and its link partners show it.
    g_nLinkGroup[1] = g_nLinkGroup[0] = 1;
    dlg->m_spin[SYS_LIMIT_RELEASE][0].SetPos(300);
    choose(dlg->m_comboAttackFactor[0], IDC_SYS_ATTACK_FACTOR + 0, 3);
    EXPECT_EQ(Out(0).GetLimitRelease(), 250);
    EXPECT_EQ(Out(1).GetLimitRelease(), 250);
    EXPECT_EQ(Text(SYS_LIMIT_RELEASE, 1), "300ms");
}

TEST_F(SystemDialogTest, EnterLeavesTheDialogOpen)
{
    Open();
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(dlg->m_edit[SYS_LIMIT_LEVEL][0].GetWidget(), k);
        Pump();
        EXPECT_TRUE(dlg->GetSafeHwnd() && dlg->IsWindowVisible()) << k;
    }
}

// Enter commits the typed value; Esc abandons it (the field shows its value again and nothing
// is stored). Neither closes the dialog.
TEST_F(SystemDialogTest, EnterCommitsAndEscapeAbandonsTheTypedValue)
{
    Open();
    dlg->ShowWindow(SW_SHOW);
    QWidget* w = dlg->GetWidget();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        Qt::Key key;
        int n;
        const char* typed;
        int code;  // limiter level code: (dBu + 30) * 10; -1: the code before
    };
    for (const Case& c : {Case{Qt::Key_Return, 0, "-10", 200}, Case{Qt::Key_Escape, 1, "6", -1}}) {
        SCOPED_TRACE(c.typed);
        CNumEdit& e = dlg->m_edit[SYS_LIMIT_LEVEL][c.n];
        const int before = Out(c.n).GetLimitThreshold();
        const CString shown = e.GetWindowText();
        e.SetFocus();
        Pump();
        ASSERT_EQ(CWnd::GetFocus(), &e);
        e.SetSel(0, -1);
        QTest::keyClicks(e.GetWidget(), c.typed);
        QTest::keyClick(e.GetWidget(), c.key);
        Pump();
        if (c.code < 0) {
            EXPECT_EQ(Out(c.n).GetLimitThreshold(), before);
            EXPECT_EQ(e.GetWindowText(), shown);
        } else {
            EXPECT_EQ(Out(c.n).GetLimitThreshold(), c.code);
        }
        EXPECT_NE(CWnd::GetFocus(), &e);
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
}

// The dialog shown and active, as a person has it in front of them.
static void Activate(CCurSYSDlg& dlg)
{
    dlg.ShowWindow(SW_SHOW);
    QWidget* w = dlg.GetWidget();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST_F(SystemDialogTest, TabCommitsTheTypedValueAndMovesToTheNextField)
{
    g_bOnline = 1;
    Open();
    Activate(*dlg);
    CNumEdit& level = dlg->m_edit[SYS_LIMIT_LEVEL][0];
    level.SetFocus();
    Pump();
    ASSERT_EQ(CWnd::GetFocus(), &level);
    level.SetSel(0, -1);
    QTest::keyClicks(level.GetWidget(), "-10");
    QTest::keyClick(level.GetWidget(), Qt::Key_Tab);
    Pump();
    EXPECT_EQ(Out(0).GetLimitThreshold(), 200);  // (dBu + 30) * 10
    EXPECT_EQ(Out(0).IsLimitModified(), 1);      // on its way to the device
    EXPECT_EQ(Text(SYS_LIMIT_LEVEL, 0), "-10.0dBu");
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_edit[SYS_LIMIT_ATTACK][0]);
    // Shift+Tab goes back; from the first field it wraps round to the noise gate.
    QTest::keyClick(dlg->m_edit[SYS_LIMIT_ATTACK][0].GetWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), &level);
    QTest::keyClick(level.GetWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_editNoise);
    EXPECT_TRUE(dlg->IsWindowVisible());
}

TEST_F(SystemDialogTest, UpAndDownStepEveryFieldOnceIntoTheModel)
{
    struct Case {
        const char* name;
        int field;  // -1: the noise gate
        int channel;
        int before;  // the model's value (release fields in codes)
        int up, down;
    };
    const Case cases[] = {
        {"limiter level", SYS_LIMIT_LEVEL, 0, 300, 301, 299},
        {"limiter attack", SYS_LIMIT_ATTACK, 1, 50, 51, 49},
        {"limiter release", SYS_LIMIT_RELEASE, 2, 100, 101, 99},
        {"noise gate", -1, 0, 50, 51, 49},
    };
    auto model = [this](const Case& c) -> int {
        CKTV_OutData& o = Out(c.channel);
        switch (c.field) {
        case SYS_LIMIT_LEVEL: return o.GetLimitThreshold();
        case SYS_LIMIT_ATTACK: return o.GetLimitAttack();
        case SYS_LIMIT_RELEASE: return o.GetLimitRelease();
        case SYS_COMP_LEVEL: return o.GetCompThreshold();
        case SYS_COMP_RATIO: return o.GetCompRatio();
        case SYS_COMP_ATTACK: return o.GetCompAttack();
        case SYS_COMP_RELEASE: return o.GetCompRelease();
        default: return scene->GetMusicData(0)->GetNoiseGate();
        }
    };
    for (const Case& c : cases) {
        for (bool up : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (up ? " Up" : " Down"));
            CKTV_OutData& o = Out(c.channel);
            o.SetLimitThreshold(c.field == SYS_LIMIT_LEVEL ? short(c.before) : 400);
            o.SetCompThreshold(c.field == SYS_COMP_LEVEL ? c.before : 0);
            o.SetLimitAttack(short(c.before));
            o.SetLimitRelease(short(c.before));
            o.SetCompRatio(c.before);
            o.SetCompAttack(c.before);
            o.SetCompRelease(c.before);
            scene->GetMusicData(0)->SetNoiseGate(BYTE(c.before));
            Open();
            Activate(*dlg);
            CNumEdit& e = c.field < 0 ? dlg->m_editNoise : dlg->m_edit[c.field][c.channel];
            e.SetFocus();
            Pump();
            QTest::keyClick(e.GetWidget(), up ? Qt::Key_Up : Qt::Key_Down);
            Pump();
            EXPECT_EQ(model(c), up ? c.up : c.down);
            EXPECT_EQ(CWnd::GetFocus(), &e);
            dlg->DestroyWindow();
        }
    }
}

TEST_F(AdvancedDialogTest, PercentEntriesStoreTheirBytesAndSendCommand8)
{
    const struct {
        int entry;
        int byte;
    } cases[] = {{0, 100}, {1, 70}, {2, 50}, {3, 20}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        g_bySysGroup8[6] = 108;
        Open();
        EXPECT_EQ(dlg->m_cmbPercent.GetCurSel(), 0);  // 108 is no entry: "0%"
        host.m_commands.clear();
        dlg->m_cmbPercent.SetCurSel(c.entry);
        dlg->SendMessage(WM_DROPLIST_SELCHANGE, NOTIFY_ADV_PERCENT, c.entry);
        if (c.entry == 0) {
            // The entry already shown: the device's byte is kept and nothing is sent.
            EXPECT_EQ(g_bySysGroup8[6], 108);
            EXPECT_TRUE(host.m_commands.empty());
            dlg->DestroyWindow();
            continue;
        }
        EXPECT_EQ(g_bySysGroup8[6], c.byte);
        ASSERT_EQ(host.m_commands.size(), 1u);
        EXPECT_EQ(host.m_commands[0].first, 8);
        dlg->DestroyWindow();
        Open();  // reopening shows the same entry
        EXPECT_EQ(dlg->m_cmbPercent.GetCurSel(), c.entry);
        dlg->DestroyWindow();
    }
    Open();
    host.m_commands.clear();
    dlg->SendMessage(WM_DROPLIST_SELCHANGE, 999, 1);  // another notify id
    EXPECT_TRUE(host.m_commands.empty());
}

TEST_F(AdvancedDialogTest, PercentSelectorStaysInsideTheDialogWithItsDropArrow)
{
    Open();
    CRect client, rc;
    dlg->GetClientRect(&client);
    dlg->m_cmbPercent.GetWindowRect(&rc);
    dlg->ScreenToClient(&rc);
    CBitmap face;
    ASSERT_TRUE(face.LoadBitmap(763));
    EXPECT_EQ(rc.Size(), face.GetSize());
    EXPECT_GE(rc.left, client.left);
    EXPECT_LE(rc.right, client.right);
    EXPECT_GE(rc.top, client.top);
    EXPECT_LE(rc.bottom, client.bottom);
    // The arrow, in the picture's right 15 pixels, is on the screen.
    const QImage shot = dlg->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage pic = face.GetImage()->convertToFormat(QImage::Format_RGB32);
    int same = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = pic.width() - 15; x < pic.width(); ++x)
            same += shot.pixel(rc.left + x, rc.top + y) == pic.pixel(x, y) ? 1 : 0;
    EXPECT_GT(same, 15 * pic.height() * 9 / 10);
}

TEST_F(AdvancedDialogTest, SwitchTogglesByteAndSendsCommand5)
{
    g_bySysParams[1] = 1;
    Open();
    EXPECT_TRUE(dlg->m_btnSwitch.GetCheck());
    for (int expected : {0, 1}) {
        host.m_commands.clear();
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SWITCH, BN_CLICKED), 0);
        EXPECT_EQ(g_bySysParams[1], expected);
        EXPECT_EQ(dlg->m_btnSwitch.GetCheck(), expected);
        ASSERT_EQ(host.m_commands.size(), 1u);
        EXPECT_EQ(host.m_commands[0].first, 5);
    }
}

TEST_F(AdvancedDialogTest, HiddenPairStoresItsByteAndSendsTheGroup)
{
    Open();
    EXPECT_FALSE(dlg->m_editA.IsWindowVisible());
    EXPECT_FALSE(dlg->m_editA.IsWindowEnabled());
    g_bySysGroup8[7] = 3;
    host.m_commands.clear();
    dlg->m_editC.SetWindowText("9");
    dlg->m_editC.SetModified(1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_EDIT_C, 0), 0);
    EXPECT_EQ(g_bySysGroup8[7], 9);
    ASSERT_EQ(host.m_commands.size(), 2u);
    EXPECT_EQ(host.m_commands[0].first, 2);
    EXPECT_EQ(host.m_commands[1].first, 8);
    // The same value again sends nothing.
    host.m_commands.clear();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SPIN_C, 0), 0);
    EXPECT_TRUE(host.m_commands.empty());
}

TEST_F(AdvancedDialogTest, TabReachesTheSwitchAndTheSelectorAndSpaceWorksBoth)
{
    g_bySysParams[1] = 0;
    g_bySysGroup8[6] = 100;  // "0%"
    Open();
    ASSERT_TRUE(ActivateDialog());
    dlg->SetFocus();
    auto key = [this](Qt::Key k) { Key(k); };
    host.m_commands.clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_btnSwitch);
    key(Qt::Key_Space);
    EXPECT_EQ(g_bySysParams[1], 1);
    EXPECT_TRUE(dlg->m_btnSwitch.GetCheck());
    key(Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_cmbPercent);
    key(Qt::Key_Space);
    ASSERT_TRUE(dlg->m_cmbPercent.GetDropWnd()->IsShown());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(dlg->m_cmbPercent.GetDropWnd()->IsShown());
    EXPECT_EQ(dlg->m_cmbPercent.GetWindowText(), "30%");
    EXPECT_EQ(g_bySysGroup8[6], 70);
    const std::vector<std::pair<int, int>> sent = {{5, 0}, {8, 0}};
    EXPECT_EQ(host.m_commands, sent);
    key(Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_btnSwitch) << "Tab goes round the two";
}

// The processor keeps no compressor: its column shows the model's values greyed, with a tip in
// the program's language that says so, and neither a click and typing, nor the arrow keys, nor
// the Tab walk reach it; the model keeps its values and nothing is marked for sending.
TEST_F(SystemDialogTest, CompressorColumnIsGreyedWithItsValuesAndATipSayingWhy)
{
    g_bOnline = 1;
    const struct {
        int field;
        const char* shown;
    } fields[] = {
        {SYS_COMP_LEVEL, "-10.0dBu"}, {SYS_COMP_RATIO, "2.0:1"}, {SYS_COMP_ATTACK, "10ms"}, {SYS_COMP_RELEASE, "150ms"}};
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_bChinese = chinese;
        for (int n = 0; n < SYS_CHANNELS; ++n) {
            Out(n).SetLimitThreshold(400);
            Out(n).SetCompThreshold(200);
            Out(n).SetCompRatio(11);
            Out(n).SetCompAttack(16);
            Out(n).SetCompRelease(100);
            Out(n).SetLimitModified(0);
            Out(n).SetMixBModified(0);
        }
        Open();
        Activate(*dlg);
        const QString tip = QString::fromUtf8(CCurSYSDlg::CompressorTip(chinese));
        EXPECT_TRUE(tip.contains(chinese ? QStringLiteral("不保存压缩器") : QStringLiteral("does not store the compressor")));
        for (const auto& f : fields) {
            for (int n = 0; n < SYS_CHANNELS; ++n) {
                SCOPED_TRACE("field " + std::to_string(f.field) + " CH" + std::to_string(n + 1));
                CNumEdit& e = dlg->m_edit[f.field][n];
                EXPECT_FALSE(e.IsWindowEnabled());
                EXPECT_FALSE(dlg->m_spin[f.field][n].IsWindowEnabled());
                EXPECT_EQ(Text(f.field, n), f.shown);
                EXPECT_EQ(e.GetWidget()->toolTip(), tip);
                EXPECT_EQ(dlg->m_spin[f.field][n].GetWidget()->toolTip(), tip);
            }
        }
        // A click and digits, then Up, on CH3's compressor level.
        CNumEdit& level = dlg->m_edit[SYS_COMP_LEVEL][2];
        QTest::mouseClick(level.GetWidget(), Qt::LeftButton);
        QTest::keyClicks(level.GetWidget(), "-5");
        QTest::keyClick(level.GetWidget(), Qt::Key_Up);
        dlg->SetFocus();
        Pump();
        EXPECT_EQ(Text(SYS_COMP_LEVEL, 2), "-10.0dBu");
        // The Tab walk from the first field round the dialog never lands in the column.
        CNumEdit& first = dlg->m_edit[SYS_LIMIT_LEVEL][0];
        first.SetFocus();
        Pump();
        for (int step = 0; step < 40; ++step) {
            CWnd* focus = CWnd::GetFocus();
            ASSERT_NE(focus, nullptr);
            for (const auto& f : fields)
                for (int n = 0; n < SYS_CHANNELS; ++n)
                    EXPECT_NE(focus, &dlg->m_edit[f.field][n]) << "step " << step;
            QTest::keyClick(focus->GetWidget(), Qt::Key_Tab);
        }
        for (int n = 0; n < SYS_CHANNELS; ++n) {
            EXPECT_EQ(Out(n).GetCompThreshold(), 200);
            EXPECT_EQ(Out(n).GetCompRatio(), 11);
            EXPECT_EQ(Out(n).GetCompAttack(), 16);
            EXPECT_EQ(Out(n).GetCompRelease(), 100);
            EXPECT_EQ(Out(n).IsLimitModified(), 0);
            EXPECT_EQ(Out(n).IsMixBModified(), 0);
        }
        dlg->DestroyWindow();
    }
    g_bChinese = 0;
}

// Esc closes the dialog, as it closes every other one, and changes nothing; an open selector list
// takes the first Esc for itself. Enter leaves the dialog open.
TEST_F(AdvancedDialogTest, EscapeClosesItChangingNothing)
{
    struct Case {
        const char* name;
        bool openList;  // the selector's list is open at the first Esc
        Qt::Key first;
        bool openAfterFirst;
    };
    const Case cases[] = {
        {"Esc on the switch", false, Qt::Key_Escape, false},
        {"Enter on the switch", false, Qt::Key_Return, true},
        {"Esc in the open list", true, Qt::Key_Escape, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bySysParams[1] = 1;
        g_bySysGroup8[6] = 50;  // "50%"
        Open();
        ASSERT_TRUE(ActivateDialog());
        auto key = [this](Qt::Key k) { Key(k); };
        dlg->m_btnSwitch.SetFocus();
        if (c.openList) {
            key(Qt::Key_Tab);
            key(Qt::Key_Space);
            ASSERT_TRUE(dlg->m_cmbPercent.GetDropWnd()->IsShown());
            key(Qt::Key_Down);  // a highlight moved in the list is no choice
        }
        host.m_commands.clear();
        key(c.first);
        EXPECT_EQ(dlg->IsWindowVisible() != FALSE, c.openAfterFirst);
        if (c.openList) {
            EXPECT_FALSE(dlg->m_cmbPercent.GetDropWnd()->IsShown());
            key(Qt::Key_Escape);  // the second Esc closes the dialog
            EXPECT_FALSE(dlg->IsWindowVisible());
        }
        EXPECT_TRUE(host.m_commands.empty());
        EXPECT_EQ(g_bySysParams[1], 1);
        EXPECT_EQ(g_bySysGroup8[6], 50);
        EXPECT_EQ(dlg->m_cmbPercent.GetWindowText(), "50%");
        dlg->DestroyWindow();
    }
}
