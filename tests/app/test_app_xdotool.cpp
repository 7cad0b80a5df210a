// build/orvane under a virtual X server, driven by real pointer clicks (xdotool) the way a new
// user would try it: a click on output 6 moves the red frame of the current output there, the
// settings menu's About item opens the about box (Escape closes it on the press, and the next
// click on Settings still opens the menu), its language item switches the language there
// and back (the choice saved each time), dragging the window's bare background moves the
// caption-less window, and Exit asks its question and, answered No, ends the program.
// (Minimise is not driven here: with no window manager on the virtual server nothing iconifies
// a window; the view's own test checks the window ends minimised.) The screens before and after the switch are kept in
// build/screens/.
#include "DeviceEmulator.h"
#include "EmuTcpServer.h"
#include "ProgramRun.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <string>

// The script waits fixed times between clicks; the instrumented program is several times slower
// to draw, so the clicks would land before the windows exist: the address-sanitizer build has no
// such test (a test that only skipped there would fail its suite), the plain pass runs it.
#if !defined(__SANITIZE_ADDRESS__)

namespace {

// The steps, as a user does them. Places are in the window (the form's pixels): the settings
// button at (122, 18), a bare spot of the top bar at (1125, 18), exit at
// (1186, 18). Each step waits for what it should bring about and prints KEY=VALUE lines.
const char* const kScript = R"SH(
PROG="$1"; GRAB="$2"; SHOTS="$3"; INI="$4"
"$PROG" & P=$!
W=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane$' | head -1)
[ -n "$W" ] || { echo "WINDOW=none"; kill $P; exit 0; }
# Generous limits: under a loaded machine a popup can take seconds to come up.
waitfor() { for i in $(seq 1 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
# The first connection reads the device with the transfer popup up (the window is disabled
# meanwhile): the user waits for it to go. It comes up a moment after the window, so it is
# looked for at once (looked for later, it has come and gone and the wait runs to its limit).
waitfor 'xdotool search --onlyvisible --name "^Data transmission$" >/dev/null 2>&1' || true
waitfor '! xdotool search --onlyvisible --name "^Data transmission$" >/dev/null 2>&1' || true
"$GRAB" "$SHOTS/xdotool_start.png" 30000 >/dev/null 2>&1
eval $(xdotool getwindowgeometry --shell "$W")
echo "START=$X,$Y"
# The pointer rests on the control a moment before it acts, as a hand does (the skinned buttons
# light up on entry).
at() { ax=$1; ay=$2; shift 2; xdotool mousemove $((X + ax)) $((Y + ay)); sleep 0.3; [ $# -gt 0 ] && xdotool "$@"; }
# A first click on the window's bare background, as a hand settles on a new window.
at 1125 18 click 1
# Output 6's select button: the red frame goes from strip 1 to strip 6.
at 711 494 click 1
sleep 0.5
"$GRAB" "$SHOTS/xdotool_out6.png" 30000 >/dev/null 2>&1
# The settings popup opens at the button's left edge, 2 pixels below it: found by that place.
settingsmenu() {
  at 122 18 click 1
  MENU=""
  for i in $(seq 1 200); do
    # The popup window stays behind hidden once closed: only a viewable one counts.
    for id in $(xwininfo -root -children 2>/dev/null | awk -v x=$((X + 86)) -v y=$((Y + 34)) '{
      for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+]-?[0-9]+[+]-?[0-9]+$/) {
        split($i, a, /[x+]/); if (a[3] == x && a[4] == y) print $1 } }'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
        MENU=$(xwininfo -id "$id" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
        break
      fi
    done
    [ -n "$MENU" ] && break
    sleep 0.1
  done
}
# Settings menu, last item: About.
settingsmenu
if [ -n "$MENU" ]; then
  set -- $MENU
  at 116 $((34 + $2 - 12)) click 1
else
  xdotool key Escape
fi
A=$(timeout 20 xdotool search --sync --onlyvisible --name '^About$' | head -1)
[ -n "$A" ] && echo "ABOUT=open" || echo "ABOUT=none"
# Escape on the keyboard, as a person presses it, once the box has the focus: the box closes on
# the press, and the release, as a real keyboard delivers it, goes to the main window that has the
# focus by then. The next click on Settings must still open its menu.
if [ -n "$A" ]; then
  if waitfor '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$A" ]'; then
    xdotool keydown Escape
    waitfor '! xdotool search --onlyvisible --name "^About$" >/dev/null 2>&1' && echo "ABOUT_CLOSED_ON_PRESS=yes"
    xdotool keyup Escape
  else
    echo "ABOUT_FOCUS=none"
  fi
fi
waitfor '! xdotool search --onlyvisible --name "^About$" >/dev/null 2>&1' && echo "ABOUT_CLOSED=yes" || echo "ABOUT_CLOSED=no"

# Settings menu, first item: the language, to Chinese and back to English. A menu that never
# opened is said so, and closed, rather than clicked through.
language() {
  settingsmenu
  if [ -z "$MENU" ]; then echo "MENU_$1=none"; xdotool key Escape; return 1; fi
  echo "MENU_$1=open"
  at 100 45 click 1
}
language AFTER_ABOUT && waitfor 'grep -q "DspMcu.Language=Chinese" "$INI"' && echo "LANGUAGE=Chinese" || echo "LANGUAGE=$(grep -o "Language=.*" "$INI")"
sleep 0.5
"$GRAB" "$SHOTS/xdotool_chinese.png" 30000 >/dev/null 2>&1
language BACK && waitfor 'grep -q "DspMcu.Language=English" "$INI"' && echo "LANGUAGE_BACK=English" || echo "LANGUAGE_BACK=$(grep -o "Language=.*" "$INI")"
sleep 0.5

# Drag the window by its background: 60 right, 40 down.
at 1125 18 mousedown 1
for s in 1 2 3 4 5 6; do xdotool mousemove_relative -- 10 0; sleep 0.05; done
for s in 1 2 3 4; do xdotool mousemove_relative -- 0 10; sleep 0.05; done
xdotool mouseup 1
# A loaded machine can take a while to move the window: its place is read once it has moved.
SX=$X; SY=$Y
waitfor 'eval $(xdotool getwindowgeometry --shell "$W"); [ "$X" -eq $((SX + 60)) ] && [ "$Y" -eq $((SY + 40)) ]' || true
eval $(xdotool getwindowgeometry --shell "$W")
echo "MOVED=$X,$Y"

# Exit: the question comes up; No ends the program.
at 1186 18 click 1
Q=$(timeout 20 xdotool search --sync --onlyvisible --name '^Prompting$' | head -1)
[ -n "$Q" ] && echo "QUESTION=shown" || echo "QUESTION=none"
if [ -n "$Q" ]; then
  eval $(xdotool getwindowgeometry --shell "$Q" | sed 's/^/Q/')
  xdotool mousemove $((QX + QWIDTH / 2)) $((QY + QHEIGHT * 81 / 100)) click 1
fi
waitfor '! kill -0 $P 2>/dev/null' && { wait $P; echo "EXIT=$?"; } || { echo "EXIT=running"; kill $P; wait $P; }
)SH";

ScriptValues RunScript(const QString& config, const QString& shots, int nPort)
{
    QProcess run;
    run.setProcessEnvironment(ProgramEnvironment(config, nPort));
    run.start(QStandardPaths::findExecutable("xvfb-run"),
              {"-a", "-s", "-screen 0 1280x800x24", "sh", "-c", kScript, "sh", ORVANE_PROGRAM, ORVANE_SCREENGRAB, shots,
               config + "/Orvane/orvane.ini"});
    if (!run.waitForFinished(240000)) {
        run.kill();
        run.waitForFinished();
        return ScriptValues();
    }
    return ScriptValues(run.readAllStandardOutput());
}

}  // namespace

TEST(ProgramByPointer, AboutLanguageDragAndExitWorkFromTheWindowItself)
{
    for (const char* tool : {"xvfb-run", "xdotool", "xwininfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    const QString shots = QString(ORVANE_BINARY_DIR) + "/screens";
    QDir().mkpath(shots);
    const QString config = QString::fromStdString(TestEnv::TempDir()) + "/xdotool";
    QDir().mkpath(config);
    CDeviceEmulator emu;
    CEmuTcpServer server(emu);
    ASSERT_TRUE(server.Start(0));
    const ScriptValues r = RunScript(config, shots, server.GetPort());
    server.Stop();
    ASSERT_NE(r.Get("START"), "<missing>") << "the window never showed";
    EXPECT_EQ(r.Get("ABOUT"), "open");
    EXPECT_EQ(r.Get("ABOUT_CLOSED_ON_PRESS"), "yes") << "focus on the box: " << r.Get("ABOUT_FOCUS");
    EXPECT_EQ(r.Get("ABOUT_CLOSED"), "yes");
    // The first click on Settings after the box closed on a press whose release went elsewhere.
    EXPECT_EQ(r.Get("MENU_AFTER_ABOUT"), "open");
    EXPECT_EQ(r.Get("LANGUAGE"), "Chinese");
    EXPECT_EQ(r.Get("MENU_BACK"), "open");
    EXPECT_EQ(r.Get("LANGUAGE_BACK"), "English");
    const auto start = r.Point("START");
    const auto moved = r.Point("MOVED");
    EXPECT_EQ(moved.first - start.first, 60);
    EXPECT_EQ(moved.second - start.second, 40);
    EXPECT_EQ(r.Get("QUESTION"), "shown");
    EXPECT_EQ(r.Get("EXIT"), "0");

    // The red frame of the current output follows the click on the real display: on the left
    // edge of strip 6, gone from strip 1 (where it was drawn at start). The window's reported
    // place can be off by its border, so a few pixels around each edge are searched.
    const QImage out6(shots + "/xdotool_out6.png");
    const QImage first(shots + "/xdotool_start.png");
    ASSERT_FALSE(out6.isNull());
    ASSERT_FALSE(first.isNull());
    const auto frameNear = [&](const QImage& img, int x, int y) {
        for (int dx = -4; dx <= 4; ++dx)
            if (img.pixel(start.first + x + dx, start.second + y) == qRgb(238, 49, 64))
                return true;
        return false;
    };
    EXPECT_TRUE(frameNear(first, 117, 550));
    EXPECT_FALSE(frameNear(first, 663, 550));
    EXPECT_TRUE(frameNear(out6, 663, 550));
    EXPECT_FALSE(frameNear(out6, 117, 550));

    // The form before and after the switch: the top bar's pictures changed language.
    const QImage before(shots + "/xdotool_start.png");
    const QImage after(shots + "/xdotool_chinese.png");
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    const QRect bar(start.first, start.second, 1200, 36);
    EXPECT_NE(before.copy(bar), after.copy(bar));
}

#endif  // !__SANITIZE_ADDRESS__
