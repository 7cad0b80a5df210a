# A virtual X server of a script's own, never one another program uses, sourced by the scripts
# that start one (bench/idle_cost.sh, scripts/tsan-desktop.sh), which say what went wrong with a
# function "fail". The processes they start go in "pids", ended at the script's exit, when its
# work folder "work" is removed too.

pids=()
work=$(mktemp -d)
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display_taken() { [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ]; }

# start_x N: starts Xvfb on :N and waits until it serves; true only when the server on :N is
# the one started here (another may have taken the number between the look and the start).
start_x() {
    local n=$1 pid owner
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 400); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null || true
            return 1
        fi
        owner=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock" || true)
        if [ "$owner" = "$pid" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            pids+=("$pid")
            return 0
        fi
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
}

# take_display GIVEN NAME: a server on display GIVEN (NAME: the setting that gave it, for the
# messages; refused when taken) or, GIVEN empty, on the first free display from a random start
# in 100-499. Sets display to its number.
take_display() {
    local given=$1 name=$2 first k n
    if [ -n "$given" ]; then
        display=${given#:}
        [[ "$display" =~ ^[0-9]+$ ]] || fail "$name must be a display number, not '$given'"
        display_taken "$display" && fail "display :$display is taken (lock file or socket present)"
        start_x "$display" || fail "could not start a virtual X server on :$display"
        return
    fi
    display=""
    first=$((100 + RANDOM % 400))
    for k in $(seq 0 399); do
        n=$((100 + (first - 100 + k) % 400))
        display_taken "$n" && continue
        if start_x "$n"; then
            display=$n
            return
        fi
    done
    fail "no free display in 100-499"
}
