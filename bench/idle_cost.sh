#!/usr/bin/env bash
# What the program costs linked and idle, beside a bare Qt window of its size on the same
# machine: processor time (user + system, % of one processor) and the threads' wake-ups per
# second (context switches; those from sleep apart, the rest is a busy machine taking the
# processor away), over SECONDS once the link has settled (IDLE_SETTLE seconds after
# the start, default 35), then the program's wake-ups per second thread by thread.
#
#   bench/idle_cost.sh [BUILD_DIR] [SECONDS] [BUSY]
#
# BUILD_DIR: a built tree (default build); SECONDS: the measured time (default 60); BUSY: that
# many busy loops run meanwhile, to measure on a loaded machine (default 0).
#
# Runs on a virtual X server of its own, never on one another program uses: IDLE_DISPLAY=N
# names the display number to start it on (refused when that display is taken); otherwise the
# first free number from a random start in 100-499 is taken (no lock file /tmp/.X<N>-lock, no
# socket /tmp/.X11-unix/X<N>, and the server that starts there is ours). The device is the
# emulator on 127.0.0.1 only: IDLE_PORT=P names its port (refused when taken); otherwise the
# emulator binds a free port itself. The script says which display and port it took.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_MEASURED="${2:-60}"
BUSY="${3:-0}"
export ORVANE_LOOPBACK_ONLY=1 QT_QPA_PLATFORM=xcb
HZ=$(getconf CLK_TCK)

source scripts/virtual-x.sh

fail() { echo "idle_cost: $*" >&2; exit 1; }

take_display "${IDLE_DISPLAY:-}" IDLE_DISPLAY
display_source=${IDLE_DISPLAY:+IDLE_DISPLAY}
display_source=${display_source:-free}
export DISPLAY=":$display"

# The emulator on IDLE_PORT, or on a port it binds itself (it prints the one it listens on).
if [ -n "${IDLE_PORT:-}" ]; then
    [[ "$IDLE_PORT" =~ ^[0-9]+$ ]] && [ "$IDLE_PORT" -gt 0 ] || fail "IDLE_PORT must be a port number, not '$IDLE_PORT'"
    want_port=$IDLE_PORT
    port_source="IDLE_PORT"
else
    want_port=0
    port_source="free"
fi
"$BUILD/tools/emulator/orvane-emu" --port "$want_port" >"$work/emu.out" 2>"$work/emu.err" &
emulator=$!
pids+=("$emulator")
port=""
for _ in $(seq 200); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/emu.out")
    [ -n "$port" ] && break
    kill -0 "$emulator" 2>/dev/null || fail "the emulator did not start: $(cat "$work/emu.err")"
    sleep 0.05
done
[ -n "$port" ] || fail "the emulator named no port"
echo "display :$display ($display_source), emulator on 127.0.0.1:$port ($port_source)"

for _ in $(seq "$BUSY"); do
    (while :; do :; done) &
    pids+=($!)
done

# The processor ticks (user + system) of a process, its threads' exited ones included.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# One line per thread: id, name, context switches (voluntary and not), the voluntary ones (the
# thread went to sleep and woke again; the others are a busy machine taking the processor).
thread_switches() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v id="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" \
            '/ctxt_switches/ {s += $2} /^voluntary_ctxt_switches/ {v = $2} END {print id, name, s, v}' \
            "$t/status" 2>/dev/null || true
    done
}
# The wake-ups of a process's threads between two lists, a thread that began meanwhile from 0;
# the switches of a thread that ended meanwhile are lost with it (counted as ended).
# With "each": a line per thread.
wakeups() {
    awk -v s="$SECONDS_MEASURED" -v each="${3:-}" 'NR == FNR { before[$1] = $(NF - 1); vbefore[$1] = $NF; next }
        { id = $1; n = $(NF - 1) - (id in before ? before[id] : 0); v = $NF - (id in vbefore ? vbefore[id] : 0)
          total += n; vtotal += v; seen[id] = 1
          if (each) { $1 = ""; $NF = ""; $(NF - 1) = ""; printf "  %-20s %8.1f (%.1f asleep)\n", substr($0, 2), n / s, v / s } }
        END { for (id in before) if (!(id in seen)) ended++
              if (!each) printf "%.1f %.1f %d\n", total / s, vtotal / s, ended }' "$1" "$2"
}

# measure NAME PID: the figures of PID over the measured time.
measure() {
    local t0 t1 w
    t0=$(ticks "$2")
    thread_switches "$2" >"$work/threads0.$2"
    sleep "$SECONDS_MEASURED"
    t1=$(ticks "$2")
    thread_switches "$2" >"$work/threads1.$2"
    w=$(wakeups "$work/threads0.$2" "$work/threads1.$2")
    read -r w v e <<<"$w"
    awk -v n="$1" -v t=$((t1 - t0)) -v w="$w" -v v="$v" -v e="$e" -v hz="$HZ" -v s="$SECONDS_MEASURED" \
        'BEGIN { printf "%-22s %6.2f %% of a processor %8.1f wake-ups/s (%.1f from sleep)%s\n", n, 100 * t / hz / s, w, v,
                 (e > 0 ? ", " e " threads ended meanwhile" : "") }'
}

config=$(mktemp -d -p "$work")
XDG_CONFIG_HOME="$config" ORVANE_DEVICE_ADDRESS="127.0.0.1:$port" "$BUILD/orvane" >/dev/null 2>&1 &
program=$!
pids+=("$program")
# Connect, identify, read: the link is idle once the read is over; the start's pooled threads
# end after 30 s without work.
sleep "${IDLE_SETTLE:-35}"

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
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg); the program's threads, wake-ups/s (from sleep):"
wakeups "$work/threads0.$program" "$work/threads1.$program" each
