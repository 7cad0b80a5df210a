#!/bin/sh
# Runs a test program for CTest: run-test.sh [--desktop] <program> [arguments...]
# The run fails when the program ended before its run did, whatever its exit status: GoogleTest
# makes the file TEST_PREMATURE_EXIT_FILE names when the run starts and removes it when the run
# has ended, and the guard writes the test in progress into it (tests/support/SuiteRun.h). So an
# _exit(0) inside a test, which no handler of the program sees, cannot hide the tests after it.
# --desktop: on a virtual X server (xvfb-run) with a window manager (openbox), on Qt's X
# platform: for the tests that need a real display, a real pointer and a real clipboard.
set -u
if [ "${1:-}" = --desktop ]; then
    shift
    exec xvfb-run -a -s "-screen 0 1600x1000x24" sh "$0" --on-display "$@"
fi
wm=""
if [ "${1:-}" = --on-display ]; then
    shift
    export QT_QPA_PLATFORM=xcb
    openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager has taken the screen once it names itself on the root window.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 "$wm" 2>/dev/null; then
            echo "[  FAILED  ] the window manager (openbox) did not start on $DISPLAY" >&2
            kill "$wm" 2>/dev/null
            exit 1
        fi
        sleep 0.05
    done
fi
end_file=$(mktemp "${TMPDIR:-/tmp}/orvane-run-end-XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE="$end_file" "$@"
status=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null
if [ -e "$end_file" ]; then
    in_test=$(head -n 1 "$end_file")
    case "$in_test" in
    "" | 0) where="before its first test" ;;
    *) where="in $in_test" ;;
    esac
    echo "[  FAILED  ] $(basename "$1") ended before its run did (exit status $status), $where; the tests after it never ran" >&2
    rm -f "$end_file"
    exit 1
fi
exit $status
