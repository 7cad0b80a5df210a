#!/usr/bin/env bash
# The thread-sanitized program on a real X display: started RUNS times (10) on a virtual X server
# with openbox, each time against an emulator of its own on 127.0.0.1, and used as a person uses
# it: its window and the device's read waited for, the mixer page opened by its button and closed
# by the window manager, the parameter table opened from the Settings menu and exported to a
# workbook (Export Excel, a file name typed), the table closed by Esc, and the program by its
# close box (No to saving the presets). The tests run offscreen, so this is what judges the
# start's skin frame, the window thread's X event loop and the export beside them.
#
#   scripts/tsan-desktop.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR: a ThreadSanitizer build (-DORVANE_TSAN=ON) holding orvane and orvane-workbook
# (default build-tsan). EMULATOR names the emulator (default: build/tools/emulator/orvane-emu,
# else BUILD_DIR's). TSAN_OPTIONS given are added to the script's own (print_suppressions=1, say).
# TSAN_DESKTOP_DISPLAY=N takes that display (refused when taken); otherwise the
# first free one from a random start in 100-499. Each emulator takes a free port itself.
#
# Fails (status 1) when a run ends with any status but 0, leaves a sanitizer report (printed
# whole, with its run) or a step does not happen (said which). Every wait is for a fact (a
# window shown or gone, a file written, the program ended), each with a guard far above what
# a loaded machine takes.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD="${1:-build-tsan}"
RUNS="${2:-10}"
EMULATOR="${EMULATOR:-build/tools/emulator/orvane-emu}"
[ -x "$EMULATOR" ] || EMULATOR="$BUILD/tools/emulator/orvane-emu"

fail() { echo "tsan-desktop: $*" >&2; exit 1; }
BUILD=$(cd "$BUILD" 2>/dev/null && pwd) || fail "no build folder ${1:-build-tsan}"
EMULATOR=$(realpath "$EMULATOR")
[ -x "$BUILD/orvane" ] && [ -x "$BUILD/orvane-workbook" ] || fail "no orvane and orvane-workbook in $BUILD"
[ -x "$EMULATOR" ] || fail "no emulator ($EMULATOR)"
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

source scripts/virtual-x.sh
take_display "${TSAN_DESKTOP_DISPLAY:-}" TSAN_DESKTOP_DISPLAY
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
pids+=($!)

# until GUARD_SECONDS COMMAND...: runs the command until it succeeds; false once the guard has
# passed.
until_true() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
until_true 60 wm_running || fail "openbox did not start on :$display"
echo "tsan-desktop: display :$display with openbox; $RUNS run(s) of $BUILD/orvane"

# The program's visible window of that title (an anchored pattern), if any.
window() { xdotool search --all --onlyvisible --pid "$app" --name "$1" 2>/dev/null | head -1; }
shown() { [ -n "$(window "$1")" ]; }
gone() { [ -z "$(window "$1")" ]; }
# A window's upper-left corner on the screen (its client area, without the frame).
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'; }
# click WINDOW X Y: a click at that place of the window.
click() {
    local x y
    read -r x y < <(origin "$1")
    xdotool mousemove "$((x + $2))" "$((y + $3))" click 1
}
# More windows of the program shown than COUNT.
more_windows_than() { [ "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)" -gt "$1" ]; }
# The read has begun (the program asked one thing twice: its poll, once linked; the trace's
# "Sent:" lines are the program's requests) and its window ("Data transmission", shown while the
# device is read) is gone.
read_done() {
    [ "$(grep '^Sent:' "$run_dir/emulator.log" | sort | uniq -d | wc -l)" -gt 0 ] && gone '^Data transmission$'
}
ended() { ! kill -0 "$app" 2>/dev/null; }
# A click on the Mixer button, and the page seen; as a person would, it clicks again when no
# page comes.
mixer_opened() {
    click "$main" 679 17
    until_true 10 shown '^Input Signal$'
}
# Esc to the table, and its close seen; its first close may come before the export has ended.
table_closed() {
    xdotool windowactivate --sync "$table" key Escape 2>/dev/null || true
    until_true 5 gone '^Report$'
}

total=0
failed=0
for run in $(seq "$RUNS"); do
    run_dir="$work/run$run"
    mkdir -p "$run_dir/config" "$run_dir/runtime"
    chmod 700 "$run_dir/runtime"
    "$EMULATOR" --port 0 --trace >"$run_dir/emulator.log" 2>&1 &
    emulator=$!
    pids+=("$emulator")
    until_true 60 grep -q "listening on 127.0.0.1:" "$run_dir/emulator.log" || fail "run $run: the emulator did not start"
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run_dir/emulator.log" | head -1)
    step=""
    (
        cd "$run_dir"
        # The device is the emulator on 127.0.0.1; no session bus (none listens on a build
        # machine, and the bus library would start one by a fork from its own thread).
        export QT_QPA_PLATFORM=xcb ORVANE_LOOPBACK_ONLY=1 ORVANE_DEVICE_ADDRESS="127.0.0.1:$port" \
            XDG_CONFIG_HOME="$run_dir/config" XDG_RUNTIME_DIR="$run_dir/runtime" \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$run_dir/runtime/no-session-bus" \
            TSAN_OPTIONS="suppressions=$ROOT/scripts/tsan.supp:exitcode=66:halt_on_error=0:log_path=$run_dir/tsan${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
        exec "$BUILD/orvane"
    ) >"$run_dir/output.log" 2>&1 &
    app=$!
    pids+=("$app")
    while :; do
        step="its window"
        until_true 180 shown '^Orvane$' || break
        main=$(window '^Orvane$')
        step="the device's read"
        until_true 180 read_done || break
        step="the mixer page"
        until_true 60 mixer_opened || break
        xdotool windowactivate --sync "$(window '^Input Signal$')" key alt+F4
        until_true 60 gone '^Input Signal$' || break
        step="the Settings menu"
        click "$main" 121 17
        until_true 60 more_windows_than 1 || break
        step="the parameter table (the Settings menu's eighth item)"
        xdotool key Down Down Down Down Down Down Down Down Return
        until_true 60 shown '^Report$' || break
        table=$(window '^Report$')
        step="the export's file dialog"
        click "$table" 271 20
        until_true 60 shown '^Export$' || break
        xdotool windowactivate --sync "$(window '^Export$')" key ctrl+a
        xdotool type --delay 5 "$run_dir/table.xlsx"
        xdotool key Return
        step="the workbook"
        until_true 180 test -s "$run_dir/table.xlsx" || break
        step="the table's close (Esc)"
        until_true 60 table_closed || break
        step="the close box's question"
        click "$main" 1185 17
        until_true 60 shown '^Prompting$' || break
        # No: Tab from Yes, the default.
        xdotool windowactivate --sync "$(window '^Prompting$')" key Tab space
        step="the program's end"
        until_true 180 ended || break
        step=""
        break
    done
    if [ -n "$step" ]; then
        echo "tsan-desktop: run $run: $step did not happen; the program's windows shown:" >&2
        xdotool search --onlyvisible --pid "$app" 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done >&2 || true
        echo "tsan-desktop: the program's output:" >&2
        tail -20 "$run_dir/output.log" >&2
        kill "$app" 2>/dev/null || true
    fi
    status=0
    wait "$app" || status=$?
    kill "$emulator" 2>/dev/null || true
    wait "$emulator" 2>/dev/null || true
    reports=$(cat "$run_dir"/tsan.* 2>/dev/null | grep -c "^WARNING: ThreadSanitizer" || true)
    total=$((total + reports))
    echo "tsan-desktop: run $run: status $status, $reports report(s)${step:+, stopped at $step}"
    if [ "$reports" -gt 0 ]; then
        cat "$run_dir"/tsan.*
    elif [ -n "$(cat "$run_dir"/tsan.* 2>/dev/null)" ]; then
        cat "$run_dir"/tsan.*  # what the options asked for: the suppressions matched, say
    fi
    if [ -n "$step" ] || [ "$status" -ne 0 ] || [ "$reports" -gt 0 ]; then
        failed=$((failed + 1))
    fi
done
echo "tsan-desktop: $RUNS run(s), $failed failed, $total sanitizer report(s) in all"
[ "$failed" -eq 0 ]
