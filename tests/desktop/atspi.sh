#!/usr/bin/env bash
# The installed Foldertrek as a screen reader reads it: the program scans a folder in a real X
# session, and the AT-SPI tree (pyatspi) must show the path box, the folder tree and the results
# box by their names, give the report's first line through the results box's Text interface,
# and name the drive dialog's fields by their captions. The assistive technology is switched
# on after the program started, as when a screen reader starts later; a second run has it on
# from the start (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) and walks every window a user opens (the
# frame, the file info box, the drive dialog, About and its credits, the folder picker and the
# web help): each is a frame or dialog whose content a reader reaches, every focusable control in
# it is named and has a role, every link and button can be pressed, and the help page shows its
# headings. Where weston is there, a last run under Wayland presses the file info box's drawn
# close box.
#
#     atspi.sh STAGE       STAGE: a DESTDIR staging install made with the prefix /usr/local
#
# Runs inside a session bus of its own (dbus-run-session); where none can be had, or a tool is
# missing, it says so and is skipped (exit status 77).
set -uo pipefail

stage=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

# shellcheck source=reader-session.sh
source "$here/reader-session.sh" "$@"

bin="$stage/usr/local/bin"
# shellcheck source=session-test.sh
source "$here/session-test.sh" atspi
# shellcheck source=weston-session.sh
source "$here/weston-session.sh"

[[ -x $bin/foldertrek ]] || fail "no staged install in $stage"
mkdir -p "$work/config" "$work/home" "$work/runtime" "$work/drive/fixture/sub"
chmod 700 "$work/runtime"
printf 'text\n' >"$work/drive/fixture/sub/a.txt"
printf '[Drives]\nT=%s\n' "$work/drive" >"$work/config/Varelin Software.ini"
xs_start "$work/x" || fail "no X session"

# accessibility STATE: what the desktop's accessibility switch says, as a screen reader sets it.
accessibility() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        "variant:boolean:$1" >/dev/null
}

# run_case WHEN: WHEN is "later" (switched on once the report is there) or "start".
run_case() {
    local when=$1 always=()
    accessibility false || fail "the accessibility bus does not answer"
    [[ $when == start ]] && always=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    xs_spawn "foldertrek-$when" env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        QT_QPA_PLATFORM=xcb "${always[@]}" "$bin/foldertrek" "$work/drive/fixture"
    local program=$XS_PID
    frame_ready '^Foldertrek - \[T:\\fixture\]$'
    local frame=$XS_WINDOW
    scan_typed_fixture "$frame" 60
    [[ $when == later ]] && { accessibility true || fail "accessibility cannot be switched on"; }
    echo "--- accessibility on $( [[ $when == later ]] && echo "after the report was written" ||
        echo "from the start")"
    "$python" "$here/atspi_read.py" report || fail "the report cannot be read ($when)"
    xdotool key --clearmodifiers alt+v
    xdotool key d
    xs_wait_for_window 30 '^Drive Information$' || fail "no drive dialog"
    "$python" "$here/atspi_read.py" drive || fail "the drive dialog's fields are unnamed ($when)"
    [[ $when == start ]] && audit_windows "$frame"
    kill "$program" 2>/dev/null
    xs_wait_for_exit 30 "$program" || fail "the program does not end"
}

audit() { "$python" "$here/atspi_read.py" audit "$@" || fail "a reader cannot use '$1'"; }

# open_by_keys FRAME KEY ITEM TITLE: the frame's menu KEY, its item ITEM, and the window TITLE
# that it opens; its id is left in XS_WINDOW.
open_by_keys() {
    xs_activate 30 "$1" || fail "the frame cannot be activated"
    xdotool key --clearmodifiers "alt+$2"
    xdotool key "$3"
    xs_wait_for_window 60 "$4" || fail "no window '$4'"
}

audit_windows() {
    local frame=$1 window
    audit 'Foldertrek - [T:\fixture]'
    audit 'Drive Information'
    window=$(xs_window_named '^Drive Information$')
    xs_activate 30 "$window" || fail "the drive dialog cannot be activated"
    xdotool key Escape
    xs_wait_until 30 "the drive dialog to close" xs_window_gone "$window" || fail "it stays"
    audit File
    open_by_keys "$frame" a a '^About Foldertrek$'
    window=$XS_WINDOW
    audit 'About Foldertrek'
    xs_activate 30 "$window" || fail "the About box cannot be activated"
    xs_open_credits "$window" || fail "the credits did not open"
    local credits=$XS_WINDOW
    audit Egg
    xs_activate 30 "$credits" || fail "the credits cannot be activated"
    xdotool key Escape
    xs_wait_until 30 "the credits to close" xs_window_gone "$credits" || fail "they stay"
    xs_activate 30 "$window" || fail "the About box cannot be activated"
    xdotool key Escape
    xs_wait_until 30 "the About box to close" xs_window_gone "$window" || fail "About stays"
    open_by_keys "$frame" g b '^Select Folder$'
    window=$XS_WINDOW
    audit 'Select Folder'
    "$python" "$here/atspi_read.py" press 'Select Folder' Cancel || fail "no Cancel to press"
    xs_wait_until 30 "the folder picker to close" xs_window_gone "$window" || fail "it stays"
    open_by_keys "$frame" a h '^WebHelp v1\.0$'
    audit 'WebHelp v1.0' --headings
}

# Under Wayland, where the program draws the fixed windows' title bars itself (weston draws
# none): the file info box's close box is in the reader's tree, named, and closes the box when
# the reader presses it.
wayland_case() {
    local missing
    missing=$(ws_missing | tr '\n' ' ')
    if [[ -n $missing ]]; then
        echo "--- no Wayland case: ${missing}missing (packages weston, qt6-wayland)"
        return
    fi
    echo "--- under Wayland (weston)"
    ws_start || fail "weston does not start"
    xs_spawn foldertrek-wayland env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 \
        XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" WAYLAND_DISPLAY="$WS_SOCKET" \
        QT_QPA_PLATFORM=wayland "$bin/foldertrek"
    local program=$XS_PID
    xs_wait_until 120 "the file info box" has_toplevel File || fail "no file info box"
    audit File
    "$python" "$here/atspi_read.py" press File Close || fail "no close box to press on the box"
    xs_wait_until 30 "the file info box to close" no_toplevel File ||
        fail "pressing its close box left the file info box open"
    kill "$program" 2>/dev/null
    xs_wait_for_exit 30 "$program" || fail "the program does not end"
}

run_case later
run_case start
wayland_case
finished=yes
