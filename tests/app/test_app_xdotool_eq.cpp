// Equaliser editing in build/orvane under a virtual X server, driven by real pointer clicks and
// keys (xdotool) against the emulator on 127.0.0.1: the user clicks band 5's gain field of
// output 1, types 6 and presses Enter, and the device receives that band's record with +6 dB;
// then a click on the band's bypass button, and the device receives the record bypassed. Then
// the top bar's map reset and left/right link buttons, each opening its prompt. The script waits
// at each step until the test has seen the device take what the step sends. The screens after
// each step are kept in build/screens/.
#include "DeviceEmulator.h"
#include "EmuProtocol.h"
#include "EmuTcpServer.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The script's pointer steps do not wait for an instrumented build's slower drawing: the
// address-sanitizer build has no such tests (a suite that only skipped would fail), the plain
// pass runs them.
#if !defined(__SANITIZE_ADDRESS__)

namespace {

constexpr int kChannel = 0;  // output 1, current after start-up
constexpr int kBand = 4;     // the band labelled 5
constexpr int kGainCode = 660;    // +6.0 dB: gain index 260, + 400 on the wire
constexpr int kFlatCode = 600;    // what a bypassed band carries

// Places in the window (the form's pixels; the output page lies at (2, 36)): band 5's gain field
// at (355, 340), its bypass button at (352, 438); the top bar's Reset Map at (992, 18) and L/R
// Link at (1070, 18). Each step waits for what it should bring about and prints KEY=VALUE lines.
// SYNC is where the test drops a file once the device has seen what a step should send, and
// where the script leaves one before a step the test has to tell apart.
const char* const kStart = R"SH(
PROG="$1"; GRAB="$2"; SHOTS="$3"; SYNC="$4"
"$PROG" & P=$!
W=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane$' | head -1)
[ -n "$W" ] || { echo "WINDOW=none"; kill $P; exit 0; }
eval $(xdotool getwindowgeometry --shell "$W")
echo "START=$X,$Y"
at() { ax=$1; ay=$2; shift 2; xdotool mousemove $((X + ax)) $((Y + ay)); sleep 0.3; [ $# -gt 0 ] && xdotool "$@"; }
waitfor() { for i in $(seq 1 150); do eval "$1" && return 0; sleep 0.1; done; return 1; }
# A question box: found by its title, clicked at a fraction of its width and height.
prompt() { timeout 20 xdotool search --sync --onlyvisible --name '^Prompting$' | head -1; }
answer() { eval $(xdotool getwindowgeometry --shell "$1" | sed 's/^/Q/')
  xdotool mousemove $((QX + QWIDTH * $2 / 100)) $((QY + QHEIGHT * $3 / 100)); sleep 0.3; xdotool click 1; }

# The first connection reads the device behind the transfer popup: the user waits for it to go.
waitfor '[ -e "$SYNC/read" ]' || true
waitfor '! xdotool search --onlyvisible --name "^Data transmission$" >/dev/null 2>&1' || true
)SH";

const char* const kEqSteps = R"SH(
"$GRAB" "$SHOTS/xdotool_eq_start.png" 30000 >/dev/null 2>&1
# Band 5's gain: click the field, replace its text with 6, Enter.
at 355 340 click 1
xdotool key ctrl+a
xdotool type 6
xdotool key Return
waitfor '[ -e "$SYNC/gain" ]' && echo "GAIN=seen" || echo "GAIN=none"
"$GRAB" "$SHOTS/xdotool_eq_gain.png" 30000 >/dev/null 2>&1

# The band's bypass button.
at 352 438 click 1
waitfor '[ -e "$SYNC/bypass" ]' && echo "BYPASS=seen" || echo "BYPASS=none"
"$GRAB" "$SHOTS/xdotool_eq_bypass.png" 30000 >/dev/null 2>&1
)SH";

// The map prompt's Default button lies at 50 % of its width, Cancel of the link prompt at 69 %,
// both at 81 % of the height.
const char* const kPromptSteps = R"SH(
# Reset Map: its prompt; Default puts the map back and sends it.
at 992 18 click 1
Q=$(prompt)
[ -n "$Q" ] && echo "MAP_PROMPT=shown" || echo "MAP_PROMPT=none"
if [ -n "$Q" ]; then
  "$GRAB" "$SHOTS/xdotool_map_prompt.png" 30000 >/dev/null 2>&1
  : > "$SYNC/map-asked"
  answer "$Q" 50 81
fi
waitfor '[ -e "$SYNC/types" ]' && echo "TYPES=sent" || echo "TYPES=none"
waitfor '! xdotool search --onlyvisible --name "^Prompting$" >/dev/null 2>&1' && echo "MAP_CLOSED=yes"

# L/R Link: its prompt; Cancel links nothing.
at 1070 18 click 1
Q=$(prompt)
[ -n "$Q" ] && echo "LINK_PROMPT=shown" || echo "LINK_PROMPT=none"
if [ -n "$Q" ]; then
  "$GRAB" "$SHOTS/xdotool_link_prompt.png" 30000 >/dev/null 2>&1
  answer "$Q" 69 81
fi
waitfor '! xdotool search --onlyvisible --name "^Prompting$" >/dev/null 2>&1' && echo "LINK_CLOSED=yes"
)SH";

// With every output off: L/R Link and OK (left to right), then output 3's strip gain field typed
// -12 and Enter, the front-left tweeter's position delay typed 1 and Enter, Up in band 5's gain
// field, and band 6 (+15 dB from the device) bypassed, un-bypassed, and all bypassed and
// restored; after each (and the all-bypass question answered), any box left on the screen is
// reported. Places in the window:
// output 3's gain field (403, 579), the tweeter's delay (24, 200), band 6's bypass (381, 438),
// the page's Bypass All (1188, 325); OK of the link prompt at 34 % of its width.
const char* const kFieldSteps = R"SH(
boxes() { xdotool search --onlyvisible --name '^Prompting$' 2>/dev/null | wc -l; }
at 1070 18 click 1
Q=$(prompt)
[ -n "$Q" ] && echo "LINK_PROMPT=shown" || echo "LINK_PROMPT=none"
[ -n "$Q" ] && answer "$Q" 34 81
waitfor '[ -e "$SYNC/linked" ]' && echo "LINKED=seen" || echo "LINKED=none"
"$GRAB" "$SHOTS/xdotool_fields_linked.png" 30000 >/dev/null 2>&1
type_into() { at $1 $2 click 1; sleep 0.3; xdotool key ctrl+a; xdotool type -- "$3"; xdotool key Return; }
type_into 403 579 -12
waitfor '[ -e "$SYNC/strip" ]' && echo "STRIP=seen" || echo "STRIP=none"
type_into 24 200 1
waitfor '[ -e "$SYNC/position" ]' && echo "POSITION=seen" || echo "POSITION=none"
at 355 340 click 1
sleep 0.3
xdotool key Up
waitfor '[ -e "$SYNC/up" ]' && echo "UP=seen" || echo "UP=none"
"$GRAB" "$SHOTS/xdotool_fields_typed.png" 30000 >/dev/null 2>&1
: > "$SYNC/bypass-start"
# The band's bypass twice; then Bypass All twice, each time answering its question Yes (34 %).
n=0
for step in "381 438" "381 438" "1188 325" "1188 325"; do
  at $step click 1
  sleep 0.5
  n=$((n + 1))
  if [ "${step% *}" = 1188 ]; then
    Q=$(prompt)
    [ -n "$Q" ] && echo "ASKED_$n=yes" && answer "$Q" 34 81
    sleep 0.5
  fi
  echo "BOXES_$n=$(boxes)"
done
waitfor '[ -e "$SYNC/restored" ]' && echo "RESTORED=seen" || echo "RESTORED=none"
echo "BOXES=$(boxes)"
"$GRAB" "$SHOTS/xdotool_fields_restored.png" 30000 >/dev/null 2>&1
)SH";

const char* const kEnd = R"SH(
kill -TERM $P; wait $P; echo "EXIT=$?"
)SH";

// Gain codes of the single-record writes of the band, in the order the device got them.
std::vector<int> BandWrites(const CDeviceEmulator& emu)
{
    std::vector<int> codes;
    for (const std::vector<BYTE>& f : emu.GetRequestLog()) {
        if (f.size() != size_t(EMU_FRAME_OVERHEAD + EMU_RECORD_SIZE) || f[EMU_POS_CODE] != EMU_CODE_WRITE ||
            f[EMU_POS_TYPE] != EMU_TYPE_OUTPUT || f[EMU_POS_CHANNEL] != kChannel || f[EMU_POS_RECORD] != kBand)
            continue;
        codes.push_back(f[EMU_POS_PAYLOAD + 2] | f[EMU_POS_PAYLOAD + 3] << 8);
    }
    return codes;
}

// Requests of one code to one block type and channel (a system sub-command for type 9).
size_t CountRequests(const CDeviceEmulator& emu, BYTE code, BYTE type, BYTE channel)
{
    size_t n = 0;
    for (const std::vector<BYTE>& f : emu.GetRequestLog())
        if (f.size() >= size_t(EMU_FRAME_OVERHEAD) && f[EMU_POS_CODE] == code && f[EMU_POS_TYPE] == type &&
            f[EMU_POS_CHANNEL] == channel)
            ++n;
    return n;
}

// The band's gain code in the device's live scene.
// The little-endian word at a record's byte; -1 past its end.
int Word(const std::vector<BYTE>& record, int at)
{
    return size_t(at) + 1 < record.size() ? record[size_t(at)] | record[size_t(at) + 1] << 8 : -1;
}

// One output's record in the device's live scene; empty when the scene is not there.
std::vector<BYTE> StoredRecord(const CDeviceEmulator& emu, int nChannel, int nRecord)
{
    const std::vector<BYTE> scene = emu.GetScene(0);
    const size_t at = EMU_OUTPUT_OFFSET + size_t(nChannel) * EMU_OUTPUT_RECORDS * EMU_RECORD_SIZE +
                      size_t(nRecord) * EMU_RECORD_SIZE;
    if (scene.size() < at + EMU_RECORD_SIZE)
        return {};
    return std::vector<BYTE>(scene.begin() + long(at), scene.begin() + long(at + EMU_RECORD_SIZE));
}

int StoredGainCode(const CDeviceEmulator& emu) { return Word(StoredRecord(emu, kChannel, kBand), 2); }

int LastBandWrite(const CDeviceEmulator& emu)
{
    const std::vector<int> writes = BandWrites(emu);
    return writes.empty() ? -1 : writes.back();
}

// The single-record writes and whole-block writes (a frame of all 37 records) to one output, in the order the device got
// them, as the record they carry (a whole block gives that record out of the block).
// Requests from..to of the log count (to 0: all).
std::vector<std::vector<BYTE>> RecordWrites(const CDeviceEmulator& emu, int nChannel, int nRecord, size_t from = 0,
                                            size_t to = 0)
{
    std::vector<std::vector<BYTE>> records;
    const std::vector<std::vector<BYTE>> log = emu.GetRequestLog();
    for (size_t i = from; i < (to ? std::min(to, log.size()) : log.size()); ++i) {
        const std::vector<BYTE>& f = log[i];
        if (f.size() < size_t(EMU_FRAME_OVERHEAD + EMU_RECORD_SIZE) || f[EMU_POS_CODE] != EMU_CODE_WRITE ||
            f[EMU_POS_TYPE] != EMU_TYPE_OUTPUT || f[EMU_POS_CHANNEL] != nChannel)
            continue;
        size_t at = 0;
        if (f[EMU_POS_RECORD] == nRecord && f.size() == size_t(EMU_FRAME_OVERHEAD + EMU_RECORD_SIZE))
            at = EMU_POS_PAYLOAD;
        else if (f.size() == size_t(EMU_FRAME_OVERHEAD + EMU_OUTPUT_RECORDS * EMU_RECORD_SIZE))
            at = size_t(EMU_POS_PAYLOAD + nRecord * EMU_RECORD_SIZE);
        if (at)
            records.emplace_back(f.begin() + long(at), f.begin() + long(at + EMU_RECORD_SIZE));
    }
    return records;
}

// The last requests the device got, in hex, for a failure's message.
std::string LogTail(const CDeviceEmulator& emu, size_t n = 12)
{
    const std::vector<std::vector<BYTE>> log = emu.GetRequestLog();
    std::string text;
    for (size_t i = log.size() > n ? log.size() - n : 0; i < log.size(); ++i) {
        text += "\n ";
        for (size_t k = 0; k < std::min<size_t>(log[i].size(), 24); ++k) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", log[i][k]);
            text += hex;
        }
    }
    return text;
}

// The program has nothing more to say: its last requests are state polls.
bool Settled(const CDeviceEmulator& emu)
{
    const std::vector<std::vector<BYTE>> log = emu.GetRequestLog();
    if (log.size() < 3)
        return false;
    for (size_t i = log.size() - 3; i < log.size(); ++i)
        if (log[i][EMU_POS_CODE] != EMU_CODE_READ || log[i][EMU_POS_TYPE] != EMU_TYPE_SYSTEM ||
            log[i][EMU_POS_CHANNEL] != EMU_SYS_POLL)
            return false;
    return true;
}

// A file the test drops into SYNC once ready holds, and only after the marks before it.
struct Mark {
    const char* file;
    std::function<bool(const CDeviceEmulator& emu, const QDir& sync)> ready;
};

// The program has read the device up to its last output block.
Mark DeviceRead()
{
    return {"read", [](const CDeviceEmulator& emu, const QDir&) {
                return CountRequests(emu, EMU_CODE_READ, EMU_TYPE_OUTPUT, EMU_OUTPUT_CHANNELS - 1) > 0;
            }};
}

// Runs the script; while it runs, drops each mark's file once it is due.
ScriptValues RunEqScript(const std::string& script, CDeviceEmulator& emu, const QString& config, const QString& shots,
                       int nPort, const std::vector<Mark>& marks, const QString& lang)
{
    const QDir sync(config + "/sync");
    QDir(sync).removeRecursively();
    QDir().mkpath(sync.path());
    QProcess run;
    run.setProcessEnvironment(ProgramEnvironment(config, nPort, lang));
    run.start(QStandardPaths::findExecutable("xvfb-run"),
              {"-a", "-s", "-screen 0 1280x800x24", "sh", "-c", QString::fromStdString(script), "sh", ORVANE_PROGRAM,
               ORVANE_SCREENGRAB, shots, sync.path()});
    size_t next = 0;
    QElapsedTimer guard;  // a hung run, not a timing check
    guard.start();
    while (!run.waitForFinished(50)) {
        if (guard.elapsed() > 120000 || run.state() == QProcess::NotRunning)
            break;
        if (next < marks.size() && marks[next].ready(emu, sync)) {
            QFile f(sync.filePath(marks[next].file));
            if (f.open(QIODevice::WriteOnly))
                f.close();
            ++next;
        }
    }
    if (run.state() != QProcess::NotRunning) {
        run.kill();
        run.waitForFinished();
        return ScriptValues();
    }
    return ScriptValues(run.readAllStandardOutput());
}

// The emulator on a loopback port and build/screens/; skipped without the tools.
class OutputPageByPointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"xvfb-run", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        shots = QString(ORVANE_BINARY_DIR) + "/screens";
        QDir().mkpath(shots);
        ASSERT_TRUE(server.Start(0));
    }
    // The program started, the steps, the program ended; the emulator stops with the script.
    ScriptValues Run(const char* steps, const char* name, const std::vector<Mark>& marks,
                     const QString& lang = QStringLiteral("en_US.UTF-8"))
    {
        const QString config = QString::fromStdString(TestEnv::TempDir()) + "/" + name;
        QDir().mkpath(config);
        const ScriptValues r =
            RunEqScript(std::string(kStart) + steps + kEnd, emu, config, shots, server.GetPort(), marks, lang);
        server.Stop();
        return r;
    }

    QString shots;
    CDeviceEmulator emu;
    CEmuTcpServer server{emu};
};

}  // namespace


TEST_F(OutputPageByPointer, BandGainTypedAndBypassClickedReachTheDevice)
{
    ASSERT_NE(StoredGainCode(emu), kGainCode);
    const std::vector<Mark> marks = {
        DeviceRead(),
        {"gain", [](const CDeviceEmulator& e, const QDir&) {
             return LastBandWrite(e) == kGainCode && StoredGainCode(e) == kGainCode;
         }},
        {"bypass", [](const CDeviceEmulator& e, const QDir&) {
             return LastBandWrite(e) == kFlatCode && StoredGainCode(e) == kFlatCode;
         }},
    };
    const ScriptValues r = Run(kEqSteps, "xdotool-eq", marks);
    ASSERT_NE(r.Get("START"), "<missing>") << "the window never showed";
    EXPECT_EQ(r.Get("GAIN"), "seen");
    EXPECT_EQ(r.Get("BYPASS"), "seen");
    EXPECT_EQ(r.Get("EXIT"), "0");

    // The band's record went out with +6 dB, then bypassed; the device keeps the last.
    const std::vector<int> writes = BandWrites(emu);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2], kGainCode);
    EXPECT_EQ(writes.back(), kFlatCode);
    EXPECT_EQ(StoredGainCode(emu), kFlatCode);

    // Band 5's gain field on the screen: its text changed with the typed value and again when
    // the bypass showed the band flat.
    const auto start = r.Point("START");
    const QImage shot0(shots + "/xdotool_eq_start.png");
    const QImage shot1(shots + "/xdotool_eq_gain.png");
    const QImage shot2(shots + "/xdotool_eq_bypass.png");
    ASSERT_FALSE(shot0.isNull());
    ASSERT_FALSE(shot1.isNull());
    ASSERT_FALSE(shot2.isNull());
    const QRect field(start.first + 342, start.second + 333, 26, 16);
    EXPECT_NE(shot0.copy(field), shot1.copy(field));
    EXPECT_NE(shot1.copy(field), shot2.copy(field));
}

// The top bar's Reset Map and L/R Link buttons open their prompts; Default sends the speaker
// map, Cancel leaves the link off.
TEST_F(OutputPageByPointer, MapAndLinkButtonsOpenTheirPrompts)
{
    size_t typesBefore = 0;
    bool asked = false;
    const std::vector<Mark> marks = {
        DeviceRead(),
        // Speaker types written after the user answered the map prompt.
        {"types", [&](const CDeviceEmulator& e, const QDir& sync) {
             const size_t n = CountRequests(e, EMU_CODE_WRITE, EMU_TYPE_SYSTEM, EMU_SYS_SPEAKERS);
             if (!asked && sync.exists("map-asked")) {
                 asked = true;
                 typesBefore = n;
             }
             return asked && n > typesBefore;
         }},
    };
    const ScriptValues r = Run(kPromptSteps, "xdotool-prompts", marks);
    ASSERT_NE(r.Get("START"), "<missing>") << "the window never showed";
    EXPECT_EQ(r.Get("MAP_PROMPT"), "shown");
    EXPECT_EQ(r.Get("TYPES"), "sent");
    EXPECT_EQ(r.Get("MAP_CLOSED"), "yes");
    EXPECT_EQ(r.Get("LINK_PROMPT"), "shown");
    EXPECT_EQ(r.Get("LINK_CLOSED"), "yes");
    EXPECT_EQ(r.Get("EXIT"), "0");

    // Two different prompts: the same size, other texts.
    const QImage map(shots + "/xdotool_map_prompt.png");
    const QImage link(shots + "/xdotool_link_prompt.png");
    ASSERT_FALSE(map.isNull());
    ASSERT_FALSE(link.isNull());
    EXPECT_NE(map, link);
}

// With every output of the device off, the left/right link copies the pairs and switches no
// output on; typed values in a strip's gain field and a position's delay field and Up in a band's
// gain field each reach the device as that output's record; a band beyond the field's +12 dB
// taken out of its bypass and back from the all-bypass pops no box.
TEST_F(OutputPageByPointer, LinkSwitchesNothingOnAndTypedFieldsReachTheDevice)
{
    constexpr int kLevel = 31;          // an output's level record: on, polarity, gain, delay, mode, type
    constexpr int kLoudBand = 5;        // band 6 of output 1: +15 dB from the device
    constexpr int kLoudCode = 750;
    std::vector<BYTE> scene = emu.GetScene(0);
    for (int ch = 0; ch < EMU_OUTPUT_CHANNELS; ++ch)
        scene[size_t(EMU_OUTPUT_OFFSET + (ch * EMU_OUTPUT_RECORDS + kLevel) * EMU_RECORD_SIZE)] = 0;
    const size_t loud = size_t(EMU_OUTPUT_OFFSET + kLoudBand * EMU_RECORD_SIZE + 2);
    scene[loud] = BYTE(kLoudCode & 0xFF);
    scene[loud + 1] = BYTE(kLoudCode >> 8);
    ASSERT_TRUE(emu.SetScene(0, scene));

    size_t linkedAt = 0, bypassFrom = 0;
    std::vector<BYTE> levelBefore;
    bool allOffAfterLink = false;
    const std::vector<Mark> marks = {
        DeviceRead(),
        // The right-hand outputs of the four pairs took their left partner's block.
        {"linked", [&](const CDeviceEmulator& e, const QDir&) {
             for (int ch : {1, 3, 5, 7})
                 if (RecordWrites(e, ch, 0).empty())
                     return false;
             if (!Settled(e))
                 return false;
             linkedAt = e.GetRequestCount();
             levelBefore = StoredRecord(e, 2, kLevel);
             allOffAfterLink = true;
             for (int ch = 0; ch < EMU_OUTPUT_CHANNELS; ++ch) {
                 const std::vector<BYTE> level = StoredRecord(e, ch, kLevel);
                 allOffAfterLink = allOffAfterLink && !level.empty() && level[0] == 0;
             }
             return true;
         }},
        {"strip", [&](const CDeviceEmulator& e, const QDir&) {
             return Word(StoredRecord(e, 2, kLevel), 2) == 480 && Settled(e);
         }},
        {"position", [](const CDeviceEmulator& e, const QDir&) {
             return Word(StoredRecord(e, 0, kLevel), 4) == 48 && Settled(e);
         }},
        {"up", [](const CDeviceEmulator& e, const QDir&) { return StoredGainCode(e) == 601 && Settled(e); }},
        // Bypassed, back, all bypassed, all back: the loud band went flat and came back twice.
        {"restored", [&](const CDeviceEmulator& e, const QDir& sync) {
             if (!bypassFrom && sync.exists("bypass-start"))
                 bypassFrom = e.GetRequestCount();
             if (!bypassFrom || !Settled(e))
                 return false;
             std::vector<int> codes;
             for (const std::vector<BYTE>& r : RecordWrites(e, 0, kLoudBand, bypassFrom))
                 if (codes.empty() || codes.back() != Word(r, 2))
                     codes.push_back(Word(r, 2));
             return codes == std::vector<int>{kFlatCode, kLoudCode, kFlatCode, kLoudCode};
         }},
    };
    const ScriptValues r = Run(kFieldSteps, "xdotool-fields", marks);
    ASSERT_NE(r.Get("START"), "<missing>") << "the window never showed";
    EXPECT_EQ(r.Get("LINK_PROMPT"), "shown");
    ASSERT_EQ(r.Get("LINKED"), "seen") << LogTail(emu);
    EXPECT_TRUE(allOffAfterLink);

    // Until the first typed value, no level record and no copied block switched an output on.
    size_t levelWrites = 0;
    for (int ch = 0; ch < EMU_OUTPUT_CHANNELS; ++ch) {
        for (const std::vector<BYTE>& level : RecordWrites(emu, ch, kLevel, 0, linkedAt)) {
            EXPECT_EQ(level[0], 0) << "output " << ch + 1;
            ++levelWrites;
        }
    }
    EXPECT_GE(levelWrites, 4u);  // the four copied blocks at least

    // -12 dB into output 3's field: its level record with gain step 480, switched on as any gain
    // edit does, the rest as it was.
    EXPECT_EQ(r.Get("STRIP"), "seen");
    const std::vector<std::vector<BYTE>> strip = RecordWrites(emu, 2, kLevel, linkedAt);
    ASSERT_FALSE(strip.empty());
    ASSERT_EQ(levelBefore.size(), size_t(EMU_RECORD_SIZE));
    std::vector<BYTE> expected = levelBefore;
    expected[0] = 1;
    expected[2] = BYTE(480 & 0xFF);
    expected[3] = BYTE(480 >> 8);
    EXPECT_EQ(strip.front(), expected);

    // 1 ms typed into the front-left tweeter's delay: output 1's level record with 48 samples.
    EXPECT_EQ(r.Get("POSITION"), "seen");
    EXPECT_EQ(Word(StoredRecord(emu, 0, kLevel), 4), 48);
    // Up in band 5's gain field: one step, sent.
    EXPECT_EQ(r.Get("UP"), "seen");
    EXPECT_EQ(LastBandWrite(emu), 601);

    // No box at any step of the loud band.
    EXPECT_EQ(r.Get("RESTORED"), "seen");
    for (const char* key : {"BOXES_1", "BOXES_2", "BOXES_3", "BOXES_4", "BOXES"})
        EXPECT_EQ(r.Get(key), "0") << key;
    EXPECT_EQ(r.Get("ASKED_3"), "yes");
    EXPECT_EQ(Word(StoredRecord(emu, 0, kLoudBand), 2), kLoudCode);
    EXPECT_EQ(r.Get("EXIT"), "0");
}

// The master panel's output toggle under the fader wears its face in both languages: a picture
// with a text on it, the same in each language.
TEST_F(OutputPageByPointer, MasterToggleHasItsFaceInBothLanguages)
{
    // The language's name is written into the script: the test's own environment is not set
    // while the emulator's threads run.
    const char* const grab = R"SH(
"$GRAB" "$SHOTS/xdotool_master_%1.png" 30000 >/dev/null 2>&1
)SH";
    QImage faces[2];
    const char* const langs[2][2] = {{"en_US.UTF-8", "en"}, {"zh_CN.UTF-8", "cn"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(langs[i][1]);
        if (i) {
            ASSERT_TRUE(server.Start(0));
        }
        const std::string steps = QString::fromLatin1(grab).arg(QLatin1String(langs[i][1])).toStdString();
        const ScriptValues r = Run(steps.c_str(), langs[i][1], {DeviceRead()}, QString::fromLatin1(langs[i][0]));
        const auto start = r.Point("START");
        ASSERT_NE(start.first, -1) << "the window never showed";
        const QImage shot(shots + "/xdotool_master_" + langs[i][1] + ".png");
        ASSERT_FALSE(shot.isNull());
        // The toggle's place in the window: 40..72 x 652..670.
        faces[i] = shot.copy(start.first + 40, start.second + 652, 32, 18);
        QSet<QRgb> colours;
        for (int y = 0; y < faces[i].height(); ++y)
            for (int x = 0; x < faces[i].width(); ++x)
                colours.insert(faces[i].pixel(x, y));
        EXPECT_GT(colours.size(), 4) << "a blank box";
        EXPECT_FALSE(colours.contains(qRgb(255, 255, 255)) && colours.size() < 8) << "a white box";
    }
    // The same picture in both languages.
    EXPECT_EQ(faces[0], faces[1]);
}

// A refused entry takes neither the next keys nor the click after it: output 1's high-pass field
// (55, 106) typed 5 and Enter, then 5000 and Enter straight away; 7 and Enter, 4000 and Enter
// straight away; 5 and a click on OUT4's button (493, 496), which ends that entry, its hint
// gone, so 1500 typed at once goes nowhere; then 700 and Enter into the field, now output 4's.
// The range is told in a hint at the field (found by its words), no box comes up, and the
// device gets 5000, 4000 and output 4's 700, nothing else.
const char* const kRefusalSteps = R"SH(
boxes() { xdotool search --onlyvisible --name '^Prompting$' 2>/dev/null | wc -l; }
hints() { xdotool search --onlyvisible --name 'Out of range' 2>/dev/null | wc -l; }
at 55 106 click 1
sleep 0.3
xdotool type 5; xdotool key Return
# The user reads the hint once it shows (it stays 3 s), then types on while it stands.
waitfor '[ "$(hints)" -ge 1 ]' && echo "HINT_1=1" || echo "HINT_1=0"
xdotool type 5000; xdotool key Return
waitfor '[ -e "$SYNC/5000" ]' && echo "HP_5000=seen" || echo "HP_5000=none"
at 55 106 click 1
sleep 0.3
xdotool type 7; xdotool key Return; xdotool type 4000; xdotool key Return
waitfor '[ -e "$SYNC/4000" ]' && echo "HP_4000=seen" || echo "HP_4000=none"
at 55 106 click 1
sleep 0.3
xdotool type 5
at 493 496 click 1
# The click shows output 4 in the field: the entry typed for output 1 ends, its hint with it,
# and keys typed at once reach no field.
waitfor '[ "$(hints)" -eq 0 ]' && echo "HINT_2=0" || echo "HINT_2=1"
xdotool type 1500
at 55 106 click 1
sleep 0.3
xdotool type 700; xdotool key Return
waitfor '[ -e "$SYNC/out4" ]' && echo "OUT4=seen" || echo "OUT4=none"
echo "BOXES=$(boxes)"
)SH";

TEST_F(OutputPageByPointer, RefusedEntryTakesNeitherTheNextKeysNorTheClickAfterIt)
{
    constexpr int kFilters = 32;  // the crossover record: high-pass at bytes 0..1, low-pass at 4..5
    const auto crossovers = [](const CDeviceEmulator& e, int ch) {
        std::vector<int> hz;
        for (const std::vector<BYTE>& r : RecordWrites(e, ch, kFilters))
            hz.push_back(Word(r, 0));
        return hz;
    };
    const std::vector<Mark> marks = {
        DeviceRead(),
        {"5000", [&](const CDeviceEmulator& e, const QDir&) { return crossovers(e, 0) == std::vector<int>{5000}; }},
        {"4000", [&](const CDeviceEmulator& e, const QDir&) {
             return crossovers(e, 0) == std::vector<int>{5000, 4000};
         }},
        {"out4", [&](const CDeviceEmulator& e, const QDir&) { return !crossovers(e, 3).empty() && Settled(e); }},
    };
    const ScriptValues r = Run(kRefusalSteps, "xdotool-refusals", marks);
    ASSERT_NE(r.Get("START"), "<missing>") << "the window never showed";
    EXPECT_EQ(r.Get("HINT_1"), "1");
    EXPECT_EQ(r.Get("HP_5000"), "seen") << LogTail(emu);
    EXPECT_EQ(r.Get("HP_4000"), "seen") << LogTail(emu);
    EXPECT_EQ(r.Get("HINT_2"), "0") << "the hint stayed under output 4's value";
    EXPECT_EQ(r.Get("OUT4"), "seen") << LogTail(emu);
    EXPECT_EQ(r.Get("BOXES"), "0");
    EXPECT_EQ(crossovers(emu, 0), (std::vector<int>{5000, 4000}));
    EXPECT_EQ(crossovers(emu, 3), std::vector<int>{700});
    for (int ch : {1, 2, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(crossovers(emu, ch).empty()) << "output " << ch + 1;
    EXPECT_EQ(r.Get("EXIT"), "0");
}

#endif  // !__SANITIZE_ADDRESS__
