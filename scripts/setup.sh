#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12), then configures and builds into build/.
# Usage: scripts/setup.sh [extra cmake arguments]
# BUILD_DIR, BUILD_TYPE and JOBS choose the folder, the build type and the parallel jobs;
# TARGETS (blank-separated) builds only those targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ pkg-config
          qt6-base-dev qt6-serialport-dev libhidapi-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-wqy-microhei qt6-translations-l10n iputils-ping xvfb xauth openbox x11-utils
          xdotool xclip poppler-utils libxlsxwriter-dev unzip libx11-dev libxdamage-dev libxext-dev libxcomposite-dev libfontconfig-dev
          clang libclang-rt-14-dev lld)

# apt and dpkg hold these (fcntl) locks while they run, and a machine often updates itself in its
# first minutes: setup waits for them, up to SETUP_LOCK_WAIT seconds (900) in all, rather than
# failing at once. SETUP_APT_LOCKS names other lock files (the tests' own).
read -r -a APT_LOCKS <<< "${SETUP_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"
LOCK_WAIT="${SETUP_LOCK_WAIT:-900}"
lock_wait_start=""  # the clock starts at the first apt-get

lock_holder() {  # "<lock file>, held by process <pid> (<command>)" for the first one held; nothing when none is
    local f dev inode id pid
    for f in "${APT_LOCKS[@]}"; do
        read -r dev inode < <(stat -c '%D %i' "$f" 2>/dev/null) || continue
        # /proc/locks names a file by its device's major and minor number (hex) and its inode.
        dev=$((16#$dev))
        id=$(printf '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$inode")
        pid=$(awk -v id="$id" '$(NF - 2) == id { print $(NF - 3); exit }' /proc/locks 2>/dev/null || true)
        if [ -n "$pid" ]; then
            echo "$f, held by process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo "?"))"
            return
        fi
    done
}

wait_for_package_manager() {  # returns 1 when the time allowed has run out
    local holder said=-1
    while holder=$(lock_holder) && [ -n "$holder" ]; do
        local waited=$((SECONDS - lock_wait_start))
        if [ "$waited" -ge "$LOCK_WAIT" ]; then
            echo "setup: another package manager still holds $holder after ${waited} s of waiting; giving up (SETUP_LOCK_WAIT=$LOCK_WAIT)" >&2
            return 1
        fi
        if [ "$said" -lt 0 ] || [ $((waited - said)) -ge 30 ]; then
            echo "setup: waiting for another package manager to finish: $holder (${waited} s of at most ${LOCK_WAIT} s)"
            said=$waited
        fi
        sleep 1
    done
}

apt_get() {  # apt-get once no other package manager runs; again when one took a lock in between
    local out status left
    [ -n "$lock_wait_start" ] || lock_wait_start=$SECONDS
    out=$(mktemp)
    while :; do
        wait_for_package_manager || { rm -f "$out"; return 100; }
        # Its own wait covers the dpkg lock (not the package lists' lock) for the time left.
        left=$((LOCK_WAIT - (SECONDS - lock_wait_start)))
        [ "$left" -ge 1 ] || left=1
        status=0
        $SUDO apt-get -o DPkg::Lock::Timeout="$left" "$@" 2> "$out" || status=$?
        cat "$out" >&2
        if [ "$status" -ne 0 ] && grep -q "Could not get lock\|Unable to acquire the dpkg frontend lock\|Unable to lock" "$out" \
                && [ $((SECONDS - lock_wait_start)) -lt "$LOCK_WAIT" ]; then
            echo "setup: apt-get $1 found a package manager's lock taken; trying again once it is free"
            sleep 1
            continue
        fi
        rm -f "$out"
        return "$status"
    done
}

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
# shellcheck disable=SC2086 # TARGETS is a list
cmake --build "$BUILD_DIR" -j "$JOBS" ${TARGETS:+--target $TARGETS}
