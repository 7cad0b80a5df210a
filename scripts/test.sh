#!/usr/bin/env bash
# Sets up (packages, build) and runs every test through CTest (each program whole, in one
# shuffled process, the end-to-end program in one shuffled share of its tests per job: a test
# that leaves state for another, ends its process early by any means,
# or a suite whose every test skipped fails the run; the failing program's output names its seed
# and how to replay it); then the tests that need a real X display, on a virtual X server with a
# window manager; then builds every layer again
# with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (window layers on,
# offscreen) and runs every test there too, end-to-end included; then builds the link, model
# and end-to-end tests and the program with ThreadSanitizer, runs the tests, and uses the
# program once on a virtual X server (scripts/tsan-desktop.sh); last, it builds the fuzz programs
# (scripts/fuzz.sh runs them). Warnings are errors in every build. Each stage ends with its
# wall time and the processor time its commands used.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Tests talk to 127.0.0.1 only: the program refuses any other address while this is set.
export ORVANE_LOOPBACK_ONLY=1
# Two jobs unless JOBS says otherwise: the processor seconds are the budget, and on a machine
# whose processors are hyper-threads every job beyond the cores costs more processor time for the
# same work (this run took about 3,000 processor seconds with 8 jobs on 8 such processors, about
# 2,000 with 2); the wall time, bound by the end-to-end program, grows less than that.
JOBS="${JOBS:-2}"
export JOBS
# The tests wait far more than they compute (a link lost and found again, a device that answers late,
# an update's restart): twice as many at once as the build's jobs. The end-to-end program, the
# longest, runs as that many shuffled shares of its tests. This halves the wall time of every test
# part for about the same processor time.
TEST_JOBS="${TEST_JOBS:-$((JOBS * 2))}"

# Wall seconds and the processor seconds (user + system) of the children: of each stage, and of
# each part of a stage (its build, its tests) since the part before it.
stage_start=$SECONDS
stage_cpu=0
part_start=$SECONDS
part_cpu=0
stage_times=$(mktemp)
trap 'rm -f "$stage_times"' EXIT
children_cpu() {  # sets the caller's cpu
    times > "$stage_times"  # the builtin in this shell: a command substitution would time itself
    cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); print int(u[1] * 60 + u[2] + s[1] * 60 + s[2]) }' "$stage_times")
}
part_done() {
    local cpu
    children_cpu
    echo "-- $1: $((SECONDS - part_start)) s wall, $((cpu - part_cpu)) s processor --"
    parts+=("$(printf '  %-18s %6d s wall %7d s processor' "$1" $((SECONDS - part_start)) $((cpu - part_cpu)))")
    part_start=$SECONDS
    part_cpu=$cpu
}
stage_done() {
    local cpu
    children_cpu
    echo "== stage '$1': $((SECONDS - stage_start)) s wall, $((cpu - stage_cpu)) s processor =="
    summary+=("$(printf '%-20s %6d s wall %7d s processor' "$1" $((SECONDS - stage_start)) $((cpu - stage_cpu)))")
    summary+=("${parts[@]}")
    parts=()
    stage_start=$SECONDS
    stage_cpu=$cpu
    part_start=$SECONDS
    part_cpu=$cpu
}
summary=()
parts=()

# Where a build's time went, from its ninja log: its compiles, links and other steps, and the
# targets whose compiles took longest (each step's wall time: close to its processor time while
# no more jobs run than there are processors).
build_steps() {
    python3 - "$1" <<'EOF'
import collections, os, re, sys
steps = {}
for line in open(os.path.join(sys.argv[1], ".ninja_log")):
    if line.startswith("#"):
        continue
    start, end, _, out, command = line.rstrip("\n").split("\t")
    steps[(start, end, command)] = (int(end) - int(start)) / 1000, out  # one step, several outputs
kinds, targets = collections.Counter(), collections.Counter()
for seconds, out in steps.values():
    name = os.path.basename(out)
    if out.endswith(".o"):
        kinds["compiles"] += seconds
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
        targets[m.group(1) if m else out] += seconds
    elif name.endswith(".a") or "." not in name:
        kinds["links"] += seconds
    else:
        kinds["other steps"] += seconds
print(f"-- steps of {sys.argv[1]}/ (ninja log): " + ", ".join(f"{k} {kinds[k]:.0f} s" for k in ("compiles", "links", "other steps"))
      + "; the longest compiles: " + ", ".join(f"{t} {s:.0f} s" for t, s in targets.most_common(8)) + " --")
EOF
}

# Line tables only (-g1): a backtrace still names function and line, and the build takes a
# quarter less time than with the full debug information.
# The end-to-end program, by far the longest, runs as one shuffled share of its tests per test job.
scripts/setup.sh -DORVANE_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DORVANE_SHARDS_test_e2e="$TEST_JOBS"
status=0
build_steps build || true
part_done "build"
# File-local helpers of two files of one target with one name and other parameters: a unity
# batch would silently make them overloads of each other.
python3 scripts/check-local-names.py build || status=1
# Program-wide data of the layer libraries that no test list puts back and no reviewed
# exemption names (tests/support/ProgramStateExempt.txt).
python3 scripts/check-program-state.py build || status=1
# Every file the newest run of work changed (read from the history) compiled on its own, then a
# share of the rest within a budget: a unity batch hides a file that uses a name only an earlier
# file of its batch included, and the build file by file breaks.
python3 scripts/check-compile-alone.py build || status=1
part_done "checks"
ctest --test-dir build --output-on-failure -j "$TEST_JOBS" --timeout 300 -LE desktop || status=1
part_done "tests"
stage_done "build and tests"

echo "== desktop tests (a virtual X server with a window manager: pointer, clipboard, menus) =="
# Only the tests that need a real display (named *Desktop*, in the programs marked DESKTOP):
# every other test ran offscreen above.
ctest --test-dir build --output-on-failure -L desktop || status=1
stage_done "desktop tests"

echo "== sanitizer pass (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer) =="
# -O1 keeps the sanitized tests quick; -g1 keeps the link small. No benchmarks here.
BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/setup.sh -DORVANE_SANITIZE=ON -DORVANE_GUI=ON \
    -DORVANE_BENCH=OFF -DORVANE_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DORVANE_SHARDS_test_e2e="$TEST_JOBS"
build_steps build-asan || true
part_done "build"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$TEST_JOBS" --timeout 600 || status=1
part_done "tests"
stage_done "address sanitizer"

echo "== thread sanitizer pass (link, model and end-to-end tests; the program on an X display) =="
# Only the three test programs and what they need, run in one CTest call (the link and model
# programs beside the end-to-end program's shares). Qt is not instrumented:
# tsan.supp leaves its own libraries' calls alone and nothing else; any report fails its test
# (exit code 66). die_after_fork=0: Qt starts a child process (QProcess: unzip, pdftotext in
# the tests) by a clone that shares the test's memory until the child's exec, and the sanitizer's
# note "forked while threads ran" then sticks to the test process itself, which died at its next
# new thread; every child here runs exec at once and starts no thread.
BUILD_DIR=build-tsan BUILD_TYPE=Debug TARGETS="test_model test_link test_e2e orvane" scripts/setup.sh \
    -DORVANE_TSAN=ON -DORVANE_GUI=ON -DORVANE_BENCH=OFF -DORVANE_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DORVANE_SHARDS_test_e2e="$TEST_JOBS"
build_steps build-tsan || true
part_done "build"
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:exitcode=66:halt_on_error=0:die_after_fork=0" \
    ctest --test-dir build-tsan -R '^test_(model|link|e2e)($|[.])' --output-on-failure -j "$TEST_JOBS" --timeout 900 || status=1
part_done "tests"
# The tests run offscreen: the program itself, started on a virtual X server with a window
# manager against the emulator, a page opened, the parameter table exported and the program
# closed, judges its X event loop, the start's skin frame and the export beside them (about
# 15 processor seconds; scripts/tsan-desktop.sh build-tsan 10 runs it ten times).
scripts/tsan-desktop.sh build-tsan 1 || status=1
part_done "desktop run"
stage_done "thread sanitizer"

echo "== fuzz programs (built, not run; scripts/fuzz.sh runs them) =="
scripts/fuzz.sh --build-only || status=1
stage_done "fuzz programs"

# The budget is the processor time: a 2-core machine takes about half of it in wall time.
echo "== summary (processor seconds: user + system of every command) =="
printf '%s\n' "${summary[@]}"
printf '%-20s %6d s wall %7d s processor\n' "all stages" "$SECONDS" "$stage_cpu"
[ $status -eq 0 ] && echo "== all stages passed ==" || echo "== a stage failed =="
exit $status
