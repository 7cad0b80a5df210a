#!/usr/bin/env bash
# Builds the fuzz programs (clang's libFuzzer with AddressSanitizer and UBSan) into build-fuzz
# and runs each for a while on its seeds: the reply engine's receive path (fuzz_reply), the
# firmware file loader (fuzz_fwfile) and the PC preset-file loaders (fuzz_scenefile,
# fuzz_allscenesfile, fuzz_mapfile, fuzz_modefile). Not part of the test run.
# Usage: scripts/fuzz.sh [--build-only] [seconds per program, default 60] [program...]
# Extra cmake arguments: ORVANE_FUZZ_CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache".
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
PROGRAMS=(fuzz_reply fuzz_fwfile fuzz_scenefile fuzz_allscenesfile fuzz_mapfile fuzz_modefile)

build_only=0
if [ "${1:-}" = "--build-only" ]; then
    build_only=1
    shift
fi
# Line tables only (-g1): a crash's stack still names function and line, and the build takes
# less time than with the full debug information. --build-only (CI, every run) only shows that
# the programs build: without optimisation, in a folder of its own, in about 60 % of the
# processor time.
if [ "$build_only" = 1 ]; then
    default_dir=build-fuzz-check
    opt=-O0
else
    default_dir=build-fuzz
    opt=-O2
fi
# Absolute from here on: the programs run from their corpus folders.
BUILD_DIR="$(realpath -m "${FUZZ_BUILD_DIR:-$default_dir}")"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && PROGRAMS=("$@")

# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt -g1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DORVANE_FUZZ=ON -DORVANE_GUI=OFF -DORVANE_BENCH=OFF ${ORVANE_FUZZ_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${PROGRAMS[@]}"
[ "$build_only" = 1 ] && exit 0

# The longest input each program takes: a whole update file is 256 KiB and more, an
# all-scenes file 34931 bytes, a one-scene file 5001.
max_len() {
    case "$1" in
    fuzz_fwfile) echo 270000 ;;
    fuzz_allscenesfile) echo 40000 ;;
    fuzz_scenefile) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

# The build folder of each program.
folder() {
    case "$1" in
    fuzz_reply | fuzz_fwfile) echo tests/link/fuzz ;;
    *) echo tests/shell/fuzz ;;
    esac
}

# One summary line of a finished run: its runs ("Done N runs in S second(s)"), the edges of the
# seeds alone (the seeds-only pass's DONE: the corpus a run keeps from earlier runs would hide
# them) and at the end, and what the runs found beyond the seeds.
edges() {
    awk -v p="$1" '
        FNR == 1 { ++file }
        /^#[0-9]+[[:space:]]+DONE/ { for (i = 1; i < NF; ++i) if ($i == "cov:") cov[file] = $(i + 1) }
        file == 2 && /^Done [0-9]+ runs in [0-9]+ second/ { runs = $2; secs = $5 }
        END { printf "%-20s %10d %8d %8d %8d %8d\n", p, runs, (secs > 0 ? runs / secs : runs), cov[1], cov[2], cov[2] - cov[1] }
    ' "$2" "$3"
}
summary=()

# A program that cannot run, or whose run ends in anything but libFuzzer's own "Done", fails the
# script with its reason and the end of its log; the others still run.
failed=()
fail() {
    echo "== $1: FAILED: $2 ==" >&2
    failed+=("$1")
}

for p in "${PROGRAMS[@]}"; do
    bin="$BUILD_DIR/$(folder "$p")/$p"
    dir="$BUILD_DIR/fuzz/$p"
    log="$BUILD_DIR/fuzz/$p.log"
    mkdir -p "$dir/seeds" "$dir/corpus"
    echo "== $p: $seconds s =="
    if [ ! -x "$bin" ]; then
        fail "$p" "no runnable program at $bin"
        continue
    fi
    seed_status=0
    ORVANE_FUZZ_WRITE_SEEDS="$dir/seeds" "$bin" >"$log" 2>&1 || seed_status=$?
    if [ "$seed_status" -ne 0 ]; then
        fail "$p" "writing its seeds failed (exit status $seed_status)"
        tail -n 20 "$log" >&2
        continue
    fi
    # The seeds alone, for the edges they reach.
    (cd "$dir" && ORVANE_LOOPBACK_ONLY=1 "$bin" -runs=0 -max_len="$(max_len "$p")" seeds) >"$log.seeds" 2>&1 || true
    # Crash inputs land in the program's folder (crash-*), to be turned into tests.
    run_status=0
    (cd "$dir" && ORVANE_LOOPBACK_ONLY=1 "$bin" -max_total_time="$seconds" -max_len="$(max_len "$p")" \
        -print_final_stats=1 -timeout=30 corpus seeds) >"$log" 2>&1 || run_status=$?
    # Coverage (edges: "cov") once the seeds and the kept corpus ran and at the end, and the run's
    # totals; the summary at the end gives each program's runs per second and the edges it
    # gained over its seeds.
    grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|^(stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs)|ERROR|SUMMARY" \
        "$log" || true
    if [ "$run_status" -ne 0 ] || ! grep -qE "^Done [0-9]+ runs" "$log"; then
        fail "$p" "the run ended with exit status $run_status (log: $log)"
        tail -n 30 "$log" >&2
        continue
    fi
    summary+=("$(edges "$p" "$log.seeds" "$log")")
done
echo "== summary: runs, runs per second, edges of the seeds alone and at the end, edges gained over the seeds =="
printf '%-20s %10s %8s %8s %8s %8s\n' program runs runs/s seeds end gained
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "== fuzzing FAILED: ${failed[*]} ==" >&2
    exit 1
fi
echo "== fuzzing passed: ${PROGRAMS[*]} =="
