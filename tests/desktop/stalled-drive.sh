#!/usr/bin/env bash
# The program in a real X session on a drive that stops answering (the tests' FUSE drive): the
# emptied tree tells the scan's progress while a listing hangs, Escape stops the scan, and the
# frame's close box during a hung listing takes every window off the screen at once, while the
# process ends only when the drive answers.
#
#     stalled-drive.sh STAGE DRIVE    STAGE: a staging install; DRIVE: the stalling_drive program
#
# Skipped (77) without the X session's tools, FUSE or the drive program.
set -uo pipefail

stage=$1
drive_program=$2
here=$(cd "$(dirname "$0")" && pwd)
bin="$stage/usr/local/bin"

missing=()
for tool in Xvfb xauth openbox xdotool xprop xwininfo fusermount3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -e /dev/fuse ]] || missing+=("/dev/fuse")
[[ -x $drive_program ]] || missing+=("the stalling drive (libfuse3)")
if ((${#missing[@]})); then
    echo "SKIPPED: this test needs ${missing[*]}."
    exit 77
fi

# shellcheck source=session-test.sh
source "$here/session-test.sh" stalled
[[ -x $bin/foldertrek ]] || fail "no staged install in $stage"

mkdir -p "$work/config" "$work/home" "$work/backing/slow/deep" "$work/backing/fast" "$work/drive"
printf 'x\n' >"$work/backing/fast/a.txt"
mkfifo "$work/control"
exec 3<>"$work/control"
"$drive_program" "$work/backing" "$work/drive" <&3 >"$work/drive.log" 2>&1 &
drive_pid=$!
release_drive() {
    echo release >&3
    fusermount3 -u -z "$work/drive" 2>/dev/null
    kill "$drive_pid" 2>/dev/null
}
trap 'release_drive; cleanup' EXIT
xs_wait_until 10 "the drive to be mounted" grep -q '^ready' "$work/drive.log" ||
    fail "the stalling drive could not be mounted"
hold() {
    local count
    count=$(grep -c '^done' "$work/drive.log")
    echo "$*" >&3
    xs_wait_until 10 "the drive to take '$*'" \
        bash -c "(( \$(grep -c '^done' '$work/drive.log') > $count ))" || fail "the drive ignores '$*'"
}
# held N: the drive has held more than N listings of the slow folder.
held() { (($(grep -c "^held list /slow" "$work/drive.log") > $1)); }

windows_path="C:$(printf '%s' "$work/drive" | sed 's|/|\\\\|g')"
printf '[Foldertrek]\nLast=%s\nShowFileBox=False\n' "$windows_path" >"$work/config/Varelin Software.ini"
xs_start "$work/x" || fail "no X session"
xs_spawn foldertrek env HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
    "$bin/foldertrek"
program=$XS_PID
frame_ready '^Foldertrek - \['
frame=$XS_WINDOW

# A scan that hangs on a listing: the window still answers (its caption moves on), and Escape
# stops it as a failed scan ends.
hold hold list /slow
xdotool key Return
xs_wait_until 30 "the listing to hang" held 0 || fail "the scan never reached the held folder"
xs_wait_until 10 "the caption to show the walk" xs_title_is "$frame" 'Foldertrek - [100.00% Loaded...]' ||
    fail "the caption does not follow the walk"
xdotool key Escape
sleep 0.5
[[ -z $(xs_windows_named '^Error$') ]] || fail "a stopped scan shows a message"
kill -0 "$program" || fail "the program ended on Escape"
echo "Escape stopped the scan; the caption reads '$(xs_title "$frame")'."

# Again, and the frame's close box while the listing hangs.
hold release
hold hold list /slow
xs_activate 30 "$frame" || fail "the frame cannot be activated again"
xdotool key Return
xs_wait_until 30 "the listing to hang again" held 1 || fail "the second scan never reached the held folder"
start=$(xs_now_ms)
xs_click_close_box "$frame" || fail "no close box"
xs_wait_until 2 "every window to leave the screen" \
    bash -c "[[ -z \$(xdotool search --onlyvisible --name 'Foldertrek' 2>/dev/null) ]]" ||
    fail "windows stay on the screen after the frame's close"
echo "The frame's close took every window off the screen in $(($(xs_now_ms) - start)) ms."
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "the process ended while a thread still waited on the drive"
echo release >&3
xs_wait_for_exit 10 "$program" || fail "the process did not end once the drive answered"
((XS_STATUS == 0)) || fail "the program ended with status $XS_STATUS"
echo "The process ended once the drive answered, with status 0."
finished=yes
