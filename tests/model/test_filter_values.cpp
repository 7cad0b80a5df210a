// CFilter's values, encodings, bypass and mute, change stamps, the reference-frequency stepping
// and the texts.
#include "CFilter.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Saves the global online and Chinese flags and clears both, so every test starts offline and in
// English. TearDown puts them back.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nSavedOnline = g_bOnline;
        m_nSavedChinese = g_bChinese;
        g_bOnline = 0;
        g_bChinese = 0;
    }
    void TearDown() override
    {
        g_bOnline = m_nSavedOnline;
        g_bChinese = m_nSavedChinese;
    }

    // References the scanner would send, one per scan, until the stamp clears (at most 20).
    static std::vector<int> Scans(CFilter& f)
    {
        std::vector<int> sent;
        for (int i = 0; i < 20 && f.GetModified(); ++i) {
            f.SetModified(0);
            sent.push_back(f.GetRefFreq());
        }
        return sent;
    }

    int m_nSavedOnline = 0;
    int m_nSavedChinese = 0;
};

// Records every value the filter pushes to its linked control, in the order it was pushed.
class SliderSpy : public ILinkedSlider {
public:
    void SetFreqValue(int nHz) override { freqs.push_back(nHz); }
    void SetValue(int nPos) override { values.push_back(nPos); }
    std::vector<int> freqs, values;
};

}  // namespace

// A new filter is a bypassed 0 dB peaking band at 1 kHz, with its reference at 20 Hz. Index 52 is
// 0.57 octave, which is Q 2.515. It has no graph size, and its response is zero everywhere.
TEST_F(FilterTest, NewFilterDefaults)
{
    CFilter f;
    EXPECT_EQ(f.GetType(), FILTER_PEQ);
    EXPECT_EQ(f.GetFreq(), 1000);
    EXPECT_EQ(f.GetRefFreq(), 20);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetBandwidthIndex(), 52);
    EXPECT_EQ(f.GetQText(), "2.515");
    EXPECT_EQ(f.GetFilterClass(), 2);
    EXPECT_EQ(f.GetSlope(), 1);
    EXPECT_EQ(f.GetCurveMode(), 1);
    EXPECT_EQ(f.GetModified(), 0);
    EXPECT_EQ(f.GetSpare(), -1);
    EXPECT_EQ(f.GetGraphWidth(), 0);
    EXPECT_EQ(f.GetGraphHeight(), 0);
    for (int i = 0; i < FREQ_GRID_POINTS; ++i)
        ASSERT_EQ(f.GetResponse()[i], 0.0);
}

TEST_F(FilterTest, GainIndexAndBypass)
{
    // Online, so edits set the modified stamp.
    g_bOnline = 1;
    CFilter f;
    // Index 230 is 230 / 10 - 20 = 3.0 dB. A nonzero gain also takes the band out of bypass.
    f.SetGainIndex(230);
    EXPECT_NEAR(f.GetGain(), 3.0, 1e-9);
    EXPECT_FALSE(f.IsBypassed());
    EXPECT_EQ(f.GetGainIndex(), 230);
    EXPECT_EQ(f.GetModified(), 1);
    f.SetMute(1);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetGainIndex(), 200);  // a muted band reports 0 dB
    f.SetGainIndex(230);
    EXPECT_FALSE(f.IsBypassed());  // a new gain clears the mute too
    // Index 200 is 0 dB, which bypasses the band again.
    f.SetGainIndex(200);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetGainIndex(), 200);
}

TEST_F(FilterTest, BypassSwitch)
{
    CFilter f;
    f.SetFreq(1000, 0);
    // A band at 0.0 dB stays bypassed and is not stamped.
    g_bOnline = 1;
    // Switching bypass off does nothing while the gain is 0 dB, and leaves no stamp.
    f.SetBypass(0);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetModified(), 0);

    // Index 260 is +6 dB.
    f.SetGainIndex(260);
    f.SetModified(0);
    ASSERT_EQ(f.GetModified(), 0);
    f.SetBypass(1);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetModified(), 1);
    EXPECT_NEAR(f.GetGain(), 6.0, 1e-9);  // the gain is kept while bypassed
    f.SetModified(0);
    f.SetBypass(1);  // no change: no stamp
    EXPECT_EQ(f.GetModified(), 0);
    f.SetBypass(0);
    EXPECT_FALSE(f.IsBypassed());

    // A muted band: switching clears the mute first.
    f.SetMute(1);
    f.SetBypass(0);
    EXPECT_FALSE(f.IsBypassed());
    EXPECT_EQ(f.GetMuteFlag(), 0);
}

TEST_F(FilterTest, MuteSavesTheFlag)
{
    // Two SetMute(1) calls followed by SetMute(0) leave the band bypassed with the flag still set,
    // and a further SetMute(0) does not clear it.
    CFilter f;
    f.SetGainIndex(230);
    f.SetMute(1);
    f.SetMute(1);  // saves the set flag
    f.SetMute(0);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetMuteFlag(), 1);
    f.SetMute(0);
    EXPECT_EQ(f.GetMuteFlag(), 1);  // the saved flag is still the set one
}

TEST_F(FilterTest, BandwidthIndexUsesTheSmallBias)
{
    CFilter f;
    // 0.5749 octave is (0.5749 - 0.05) / 0.01 = 52.49 steps, read as 52. 0.5796 is 52.96 steps,
    // read as 53.
    f.SetBandwidth(0.5749);
    EXPECT_EQ(f.GetBandwidthIndex(), 52);
    f.SetBandwidth(0.5796);
    EXPECT_EQ(f.GetBandwidthIndex(), 53);
    // Index 100 is 0.05 + 100 * 0.01 = 1.05 octaves.
    f.SetBandwidthIndex(100);
    EXPECT_NEAR(f.GetBandwidth(), 1.05, 1e-12);
    EXPECT_EQ(f.GetBandwidthIndex(), 100);
}

TEST_F(FilterTest, QTextDecimals)
{
    CFilter f;
    const struct {
        int index;
        const char* text;
    } kRows[] = {{0, "28.85"}, {5, "14.42"}, {52, "2.515"}, {100, "1.344"}, {295, "0.404"},
                 // Indexes from the device beyond the table read its ends.
                 {-7, "28.85"}, {4000, "0.404"}};
    for (const auto& r : kRows) {
        f.SetBandwidthIndex(r.index);
        EXPECT_EQ(f.GetQText(), r.text) << r.index;
    }
}

TEST_F(FilterTest, OfflineEditMovesBothWithoutStamp)
{
    CFilter f;
    // Offline, an edit (second argument 1) moves both the frequency and the reference at once and
    // leaves no stamp.
    f.SetFreq(5000, 1);
    EXPECT_EQ(f.GetFreq(), 5000);
    EXPECT_EQ(f.GetRefFreq(), 5000);
    EXPECT_EQ(f.GetModified(), 0);
}

// The reference follows within an octave; a larger move is sent one octave per scan.
TEST_F(FilterTest, ReferenceStepping)
{
    struct Row {
        const char* what;
        int curveMode, from, to;
        int refAtOnce;            // reference right after the edit
        std::vector<int> scans;   // references the following scans send
    };
    // A band edit sets the reference at once when the target lies within an octave: 1000 to 1999
    // and 1000 to 500 both do, but exactly 2000 does not. A crossover never moves the reference at
    // once, even to 700. Larger moves double or halve per scan, for example 20 to 40, 80, then
    // 100.
    const Row kRows[] = {
        {"band up five times", 1, 20, 100, 20, {40, 80, 100}},
        {"band down sixteen times", 1, 16000, 1000, 16000, {8000, 4000, 2000, 1000}},
        {"band within an octave up", 1, 1000, 1999, 1999, {1999}},
        {"band an octave up", 1, 1000, 2000, 1000, {2000}},
        {"band an octave down", 1, 1000, 500, 500, {500}},
        {"crossover an octave down", 0, 1000, 500, 1000, {500}},
        {"crossover within an octave down", 0, 1000, 700, 1000, {700}},
        {"crossover up ten times", 0, 100, 1000, 100, {200, 400, 800, 1000}},
    };
    for (const Row& r : kRows) {
        CFilter f;
        f.SetCurveMode(r.curveMode);
        // The start is loaded while offline, so only the edit below is stamped. The online flag is
        // cleared again at the end of each row, so the next row's load is not stamped either.
        f.SetFreq(r.from, 0);
        g_bOnline = 1;
        f.SetFreq(r.to, 1);
        EXPECT_EQ(f.GetRefFreq(), r.refAtOnce) << r.what;
        EXPECT_EQ(f.GetModified(), 1) << r.what;
        EXPECT_EQ(Scans(f), r.scans) << r.what;
        EXPECT_EQ(f.GetModified(), 0) << r.what;
        g_bOnline = 0;
    }
}

TEST_F(FilterTest, ReferenceStepsEndForEveryStart)
{
    // Whatever a device block or a caller left in the reference, the walk ends.
    const int kRefs[] = {0, -20, 1, 3, 19999, 32767, -32768};
    const int kFreqs[] = {20, 1000, 20000, 0, -5};
    for (int ref : kRefs) {
        for (int hz : kFreqs) {
            CFilter f;
            f.SetFreq(hz, 0);
            f.SetRefFreq(ref);
            f.SetModified(1);
            const std::vector<int> sent = Scans(f);
            EXPECT_EQ(f.GetModified(), 0) << ref << " -> " << hz;
            EXPECT_EQ(f.GetRefFreq(), hz) << ref << " -> " << hz;
            EXPECT_LE(sent.size(), 17u) << ref << " -> " << hz;
        }
    }
}

TEST_F(FilterTest, ZeroReferenceIsReplacedOnEdit)
{
    CFilter f;
    f.SetFreq(0, 0);
    g_bOnline = 1;
    f.SetFreq(30, 1);
    // The reference of 0 is first replaced by 20 Hz. 30 is within an octave of 20, so the
    // reference moves straight to it.
    EXPECT_EQ(f.GetRefFreq(), 30);  // 0 became 20, and 30 lies within an octave of it
}

TEST_F(FilterTest, TypeAndShelves)
{
    CFilter f;
    f.SetFreq(300, 0);
    f.SetType(FILTER_LOW_PASS);
    // Switching to a low-pass moves the reference to 20000 Hz.
    EXPECT_EQ(f.GetRefFreq(), 20000);

    CFilter s;
    s.SetFreq(5000, 0);
    // Choice 2 makes a 12 dB/Oct low shelf and sets the frequency to 2000 Hz. Choosing the high
    // shelf from 500 Hz also lands on 2000 Hz.
    s.SetShelfType(2);
    EXPECT_EQ(s.GetType(), FILTER_LOW_SHELF);
    EXPECT_EQ(s.GetSlope(), 1);
    EXPECT_EQ(s.GetFreq(), 2000);
    EXPECT_EQ(s.GetShelfSlopeText(), "12dB/Oct");
    s.SetFreq(500, 0);
    s.SetHighShelf(0);
    EXPECT_EQ(s.GetType(), FILTER_HIGH_SHELF);
    EXPECT_EQ(s.GetFreq(), 2000);
    // The kind code is 3 for a high shelf and 0 for a peaking band.
    EXPECT_EQ(s.GetEqKindCode(), 3);
    s.SetShelfType(7);  // not a choice: nothing changes
    EXPECT_EQ(s.GetType(), FILTER_HIGH_SHELF);
    s.SetShelfType(0);
    EXPECT_EQ(s.GetType(), FILTER_PEQ);
    EXPECT_EQ(s.GetEqKindCode(), 0);
}

TEST_F(FilterTest, CopyTakesSoundValuesOnly)
{
    CFilter a;
    a.SetFreq(20, 0);
    g_bOnline = 1;
    a.SetFreq(8000, 1);  // reference stays at 20
    a.SetGainIndex(150);
    a.SetBandwidthIndex(10);
    a.SetFilterClass(1, 1);
    a.SetSlope(4, 1);
    a.SetBandIndex(7);

    CFilter b;
    b.SetBandIndex(3);
    b.SetSlotIndex(9);
    b.SetFreqLock(1);
    // The copy takes the frequency, gain (index 150 is -5 dB), bandwidth, class and slope, and
    // sets the reference to the copied frequency (8000, not a's 20). It keeps its own band index,
    // slot index and frequency lock, and adds no stamp.
    b.CopyFrom(a);
    EXPECT_EQ(b.GetFreq(), 8000);
    EXPECT_EQ(b.GetRefFreq(), 8000);
    EXPECT_NEAR(b.GetGain(), -5.0, 1e-9);
    EXPECT_EQ(b.GetBandwidthIndex(), 10);
    EXPECT_EQ(b.GetFilterClass(), 1);
    EXPECT_EQ(b.GetSlope(), 4);
    EXPECT_EQ(b.GetBandIndex(), 3);
    EXPECT_EQ(b.GetSlotIndex(), 9);
    EXPECT_EQ(b.GetFreqLock(), 1);
    EXPECT_EQ(b.GetModified(), 0);  // the caller stamps
}

TEST_F(FilterTest, ResetBand)
{
    CFilter f;
    f.SetGainIndex(300);
    f.SetBandwidthIndex(200);
    // A reset puts the band back to the new-filter sound values at the given frequency, and the
    // reference moves with it.
    f.ResetBand(630);
    EXPECT_EQ(f.GetFreq(), 630);
    EXPECT_EQ(f.GetRefFreq(), 630);
    EXPECT_EQ(f.GetBandwidthIndex(), 52);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_TRUE(f.IsBypassed());
}

TEST_F(FilterTest, CrossoverEditMovesTheLinkedSlider)
{
    SliderSpy spy;
    CFilter f;
    f.SetCurveMode(0);
    f.SetLinkedCtrl(&spy);
    // Only the edit (second argument 1) pushes a frequency to the linked slider, so exactly one
    // value, 150, is recorded.
    f.SetFreq(120, 0);  // a load does not move it
    f.SetFreq(150, 1);
    EXPECT_EQ(spy.freqs, std::vector<int>{150});
}

TEST_F(FilterTest, Texts)
{
    CFilter f;
    f.SetFreq(1250, 0);
    // Index 165 is -3.5 dB, and bandwidth index 95 is 1.00 octave.
    f.SetGainIndex(165);
    f.SetBandwidthIndex(95);
    EXPECT_EQ(f.GetFreqText(), "1250Hz");
    EXPECT_EQ(f.GetGainText(), "-3.5dB");
    EXPECT_EQ(f.GetBandwidthText(), "1.00Oct");
    // A bypassed band reads 0.0 dB even though its gain is kept.
    f.SetBypass(1);
    EXPECT_EQ(f.GetGainText(), "0.0dB");
    EXPECT_EQ(f.GetTypeText(), "PEQ");
    g_bChinese = 1;
    EXPECT_EQ(f.GetTypeText(), "参量均衡");
    f.SetType(FILTER_HIGH_SHELF);
    EXPECT_EQ(f.GetTypeText(), "高架");
    f.SetType(FILTER_HIGH_PASS);
    // The pass kinds have no kind text.
    EXPECT_EQ(f.GetTypeText(), "");

    const struct {
        int cls;
        const char* en;
        const char* zh;
    } kClasses[] = {{0, "Link_Ril", "宁克-锐"}, {1, "Butter_W", "巴特沃斯"}, {2, "Bessel", "贝塞尔"},
                    {3, "", ""}, {-1, "", ""}};
    f.SetSlope(1, 0);
    for (const auto& c : kClasses) {
        f.SetFilterClass(c.cls, 0);
        g_bChinese = 0;
        EXPECT_EQ(f.GetClassText(), c.en) << c.cls;
        g_bChinese = 1;
        EXPECT_EQ(f.GetClassText(), c.zh) << c.cls;
    }

    const struct {
        int mode, slope;
        const char* text;
        const char* zh;
        const char* cls;  // the class text at this slope: an output's 6 dB/Oct has no class
    } kSlopes[] = {{0, 0, "6dB/Oct", "6dB/Oct", "NULL"},    {0, 1, "12dB/Oct", "12dB/Oct", "Bessel"},
                   {0, 4, "30dB/Oct", "30dB/Oct", "Bessel"}, {0, 7, "48dB/Oct", "48dB/Oct", "Bessel"},
                   {0, 8, "OFF", "关闭", "Bessel"},          {0, 9, "", "", "Bessel"},
                   {0, 255, "", "", "Bessel"},               {1, 0, "", "", "Bessel"},
                   {1, 1, "12dB/Oct", "12dB/Oct", "Bessel"}, {1, 2, "24dB/Oct", "24dB/Oct", "Bessel"},
                   {1, 3, "", "", "Bessel"},                 {1, 8, "", "", "Bessel"},
                   {2, 1, "", "", "Bessel"}};
    f.SetFilterClass(2, 0);
    for (const auto& s : kSlopes) {
        f.SetInputCrossoverMode(s.mode);
        f.SetSlope(s.slope, 0);
        g_bChinese = 0;
        EXPECT_EQ(f.GetCrossoverSlopeText(), s.text) << s.mode << "/" << s.slope;
        EXPECT_EQ(f.GetClassText(), s.cls) << s.mode << "/" << s.slope;
        g_bChinese = 1;
        EXPECT_EQ(f.GetCrossoverSlopeText(), s.zh) << s.mode << "/" << s.slope;
        EXPECT_EQ(f.GetClassText(), std::string(s.cls) == "NULL" ? "空" : "贝塞尔") << s.mode << "/" << s.slope;
    }
    g_bChinese = 0;
    // A peaking band at slope 0 keeps its class: only a crossover can be at 6 dB/Oct.
    f.SetType(FILTER_PEQ);
    // A peaking band at slope 0 still reads its class (Bessel). A peaking band at slope 2 has no
    // shelf slope text.
    f.SetSlope(0, 0);
    EXPECT_EQ(f.GetClassText(), "Bessel");
    f.SetSlope(2, 0);
    EXPECT_EQ(f.GetShelfSlopeText(), "");
}
