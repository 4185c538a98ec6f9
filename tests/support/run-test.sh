#!/usr/bin/env bash
# Runs one test program in a temporary folder of its own and leaves nothing behind, however the
# program ended:
#   run-test.sh SECONDS PROGRAM [ARGUMENTS...]
# The program's TMPDIR is a fresh folder (so its QTemporaryDirs, fixture trees and settings land
# there), removed when it ends, also when it crashed or was ended for taking longer than SECONDS
# (TERM, then KILL: well before ctest's own limit, which would take this script with it). What
# the program started and left running (recognised by that TMPDIR in its environment, which a
# detached process keeps too) is named and ended, and fails the test: a test ends what it starts.
# A drive still mounted in the folder (the tests' FUSE drive) is unmounted first.
set -u
limit=$1
shift
own=$(mktemp -d "${TMPDIR:-/tmp}/foldertrek-test.XXXXXX") || exit 1

left_running() {
    local process pid
    for process in /proc/[0-9]*; do
        pid=${process#/proc/}
        grep -qzxF -- "TMPDIR=$own" "$process/environ" 2>/dev/null && echo "$pid"
    done
}

# Interrupted (Ctrl-C on ctest), the program hears it too; the clean-up below still runs.
trap 'interrupted=yes' INT TERM
interrupted=no
TMPDIR=$own timeout --kill-after=10 "$limit" "$@"
status=$?
((status == 124)) && echo "run-test.sh: ended after ${limit} s" >&2

# Helpers of the program (a browser's page processes) may need a moment to see it gone.
mapfile -t stray < <(left_running)
for ((tries = 0; ${#stray[@]} && tries < 50; tries++)); do
    sleep 0.1
    mapfile -t stray < <(left_running)
done
if ((${#stray[@]})); then
    for pid in "${stray[@]}"; do
        echo "run-test.sh: left running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    done
    kill -KILL "${stray[@]}" 2>/dev/null
    ((status == 0)) && status=1
fi

while read -r _ mountPoint _; do
    [[ $mountPoint == "$own"/* ]] && { fusermount3 -u -z "$mountPoint" 2>/dev/null ||
        umount -l "$mountPoint" 2>/dev/null; }
done </proc/self/mounts
rm -rf --one-file-system "$own"
[[ $interrupted == yes && $status == 0 ]] && status=130
exit "$status"
