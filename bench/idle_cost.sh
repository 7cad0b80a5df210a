#!/usr/bin/env bash
# What the program costs linked and idle, beside a bare Qt window of its size on the same
# machine: processor time (user + system, % of one processor) and the threads' wake-ups per
# second (context switches), over SECONDS once the link has settled.
#
#   bench/idle_cost.sh [BUILD_DIR] [SECONDS] [BUSY]
#
# BUILD_DIR: a built tree (default build); SECONDS: the measured time (default 60); BUSY: that
# many busy loops run meanwhile, to measure on a loaded machine (default 0). Runs on a virtual
# X server of its own; the device is the emulator on 127.0.0.1 only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_MEASURED="${2:-60}"
BUSY="${3:-0}"
export ORVANE_LOOPBACK_ONLY=1 QT_QPA_PLATFORM=xcb
HZ=$(getconf CLK_TCK)

pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT

display=$((100 + RANDOM % 400))
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

for _ in $(seq "$BUSY"); do
    (while :; do :; done) &
    pids+=($!)
done

# The processor ticks (user + system) of a process, and the context switches of its threads.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }

# measure NAME PID: the figures of PID over the measured time.
measure() {
    local t0 w0 t1 w1
    t0=$(ticks "$2"); w0=$(switches "$2")
    sleep "$SECONDS_MEASURED"
    t1=$(ticks "$2"); w1=$(switches "$2")
    awk -v n="$1" -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v hz="$HZ" -v s="$SECONDS_MEASURED" \
        'BEGIN { printf "%-22s %6.2f %% of a processor %8.1f wake-ups/s\n", n, 100 * t / hz / s, w / s }'
}

port=$((20000 + RANDOM % 20000))
"$BUILD/tools/emulator/orvane-emu" --port "$port" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
config=$(mktemp -d)
XDG_CONFIG_HOME="$config" ORVANE_DEVICE_ADDRESS="127.0.0.1:$port" "$BUILD/orvane" >/dev/null 2>&1 &
program=$!
pids+=("$program")
sleep 10  # connect, identify, read: the link is idle once the read is over

"${BARE_WINDOW:-$BUILD/bench/bench_bare_window}" --stay >/dev/null 2>&1 &
bare=$!
pids+=("$bare")
sleep 2

echo "load $(cut -d' ' -f1-3 /proc/loadavg), $BUSY busy loops, ${SECONDS_MEASURED} s"
measure "program, linked, idle" "$program" &
m1=$!
measure "bare window" "$bare" &
m2=$!
wait "$m1" "$m2"
rm -rf "$config"
