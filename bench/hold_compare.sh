#!/bin/bash
# hold_compare.sh THIS_BUILD OTHER_BUILD [RUNS] [BUSY]
# The window thread's longest silence of two builds side by side: bench_window_hold of each
# build, one run at a time and in turn (the first of each pair alternating), RUNS times (10 by
# default), so both meet the same load of a shared machine; with BUSY busy loops beside them (0
# by default). Each run also pings a bare control window (bench_window_hold's control). The
# display is ORVANE_BENCH_DISPLAY, which must be set: on a shared machine the benchmark must not
# pick another program's X server.
# Prints, per action, each build's median and longest hold and the control's, in ms, and the
# machine's load (1-minute average) at each run.
set -u
this=${1:?usage: hold_compare.sh THIS_BUILD OTHER_BUILD [RUNS] [BUSY]}
other=${2:?usage: hold_compare.sh THIS_BUILD OTHER_BUILD [RUNS] [BUSY]}
runs=${3:-10}
busy=${4:-0}
if [ -z "${ORVANE_BENCH_DISPLAY:-}" ]; then
    echo "hold_compare.sh: set ORVANE_BENCH_DISPLAY to an X display of your own" >&2
    exit 2
fi
for b in "$this" "$other"; do
    if [ ! -x "$b/bench/bench_window_hold" ]; then
        echo "hold_compare.sh: no $b/bench/bench_window_hold" >&2
        exit 2
    fi
done
out=$(mktemp -d "${TMPDIR:-/tmp}/hold-compare-XXXXXX")
loops=()
stop_loops() {
    for p in "${loops[@]}"; do
        kill "$p" 2>/dev/null
    done
}
trap stop_loops EXIT
for _ in $(seq "$busy"); do
    (while :; do :; done) &
    loops+=("$!")
done
failed=0
for i in $(seq "$runs"); do
    if [ $((i % 2)) -eq 1 ]; then order=("this" "other"); else order=("other" "this"); fi
    for which in "${order[@]}"; do
        build=$this
        [ "$which" = other ] && build=$other
        load=$(cut -d' ' -f1 /proc/loadavg)
        if ! ORVANE_BENCH_RUNS=1 "$build/bench/bench_window_hold" >"$out/$which.$i" 2>"$out/$which.$i.err"; then
            echo "run $i of $which failed: $(tail -n 3 "$out/$which.$i.err")" >&2
            failed=1
        fi
        echo "$which $i $load" >>"$out/loads"
    done
done
stop_loops
python3 - "$out" "$runs" <<'EOF'
import os, statistics, sys
out, runs = sys.argv[1], int(sys.argv[2])
holds = {}   # (build, action) -> [ms]
order = []
for which in ("this", "other"):
    for i in range(1, runs + 1):
        path = os.path.join(out, "%s.%d" % (which, i))
        if not os.path.exists(path):
            continue
        for line in open(path):
            f = line.split()
            if len(f) == 4 and f[0] == "hold-result":
                action, ms, control = f[1], float(f[2]), float(f[3])
                if action not in order:
                    order.append(action)
                holds.setdefault((which, action), []).append(ms)
                holds.setdefault(("control-" + which, action), []).append(max(control, 0.0))
loads = {}
for line in open(os.path.join(out, "loads")):
    which, i, load = line.split()
    loads.setdefault(which, []).append(float(load))
def cell(key, action):
    v = holds.get((key, action), [])
    return "%5.0f / %-5.0f" % (statistics.median(v), max(v)) if v else "%13s" % "-"
print("longest silence, median / max ms (%d runs each)" % runs)
print("  %-26s %13s %13s %13s" % ("action", "this", "other", "control"))
for a in order:
    control = holds.get(("control-this", a), []) + holds.get(("control-other", a), [])
    c = "%5.0f / %-5.0f" % (statistics.median(control), max(control)) if control else "-"
    print("  %-26s %13s %13s %13s" % (a, cell("this", a), cell("other", a), c))
for which in ("this", "other"):
    l = loads.get(which, [])
    if l:
        print("  load at the runs of %s: %.1f to %.1f" % (which, min(l), max(l)))
EOF
echo "(every run's output is in $out)"
exit $failed
