#!/usr/bin/env bash
# The installed Foldertrek as a native Wayland program (Qt's Wayland platform) under weston, with
# the file info box open as on a first start: the keyboard stays with the frame, a click on the
# box gives it the box, a click on the path box gives it back, and a message box stands for the
# frame and gives the keyboard back when it closes. The file info box is nobody's transient
# (weston hands a window's keyboard to its newest transient child); the splash and the message
# box are the frame's.
#
#     wayland.sh STAGE     STAGE: a DESTDIR staging install made with the prefix /usr/local
#
# weston runs inside the test's own X session (its X11 backend), so that xdotool's keys and
# clicks reach it. Where a tool is missing the test says so and is skipped (exit status 77).
set -uo pipefail

stage=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=weston-session.sh
source "$here/weston-session.sh"
missing=()
for tool in Xvfb xauth openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
mapfile -t -O "${#missing[@]}" missing < <(ws_missing)
if ((${#missing[@]})); then
    echo "SKIPPED: this test needs ${missing[*]} (packages xvfb, xauth, openbox, xdotool," \
        "x11-utils, weston, qt6-wayland)."
    exit 77
fi
bin="$stage/usr/local/bin"
# shellcheck source=session-test.sh
source "$here/session-test.sh" wayland

[[ -x $bin/foldertrek ]] || fail "no staged install in $stage"
mkdir -p "$work/config" "$work/home" "$work/runtime" "$work/drive/fixture/sub"
chmod 700 "$work/runtime"
printf '[Drives]\nT=%s\n' "$work/drive" >"$work/config/Varelin Software.ini"

xs_start "$work/x" 1600x1000 || fail "no X session"
ws_start || fail "weston does not start"
socket=$WS_SOCKET

frame_shows() { has_toplevel "Foldertrek - [$1]"; }

# retype_path_box TEXT WHEN: selects what the path box holds and types TEXT over it; the caption
# must follow (WHEN says after what, for the messages).
retype_path_box() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$1"
    xs_wait_until 30 "the typing $2 to reach the path box" frame_shows "$1" ||
        fail "the text typed $2 did not reach the path box"
}

# What the program told the compositor and heard from it (WAYLAND_DEBUG): each top-level window
# as "toplevel parent surface title" at each title it was given (the parent "none" for a window
# that stands for nobody), and which surface has the keyboard. Object ids are used again once
# freed, so both are read in the order of the log.
log="$work/x/foldertrek.log"
titled_windows() {
    awk '
        match($0, /-> xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), part, /@|,|\)/)
            surface[part[3]] = part[5]
        }
        match($0, /-> xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), part, /@|\.|\)/)
            top = part[4]; parent[top] = "none"; of[top] = surface[part[2]]
        }
        match($0, /-> xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), part, /@|\.|\)/)
            parent[part[2]] = part[4]
        }
        match($0, /-> xdg_toplevel@[0-9]+\.set_title\(".*"\)$/) {
            text = substr($0, RSTART, RLENGTH)
            split(text, part, /@|\./)
            sub(/^[^"]*"/, "", text); sub(/"\)$/, "", text)
            print part[2], parent[part[2]], of[part[2]], text
        }' "$log"
}
# The surface of the first window titled TITLE.
# (awk takes the title from the environment: -v would read its backslashes as escapes.)
surface_titled() {
    titled_windows | title=$1 awk '
        { t = $0; sub(/^[^ ]* [^ ]* [^ ]* /, "", t) }
        t == ENVIRON["title"] { print $3; exit }'
}
# True when the keyboard's last move was onto surface $1.
keyboard_on() {
    [[ $(grep -oE 'wl_keyboard@[0-9]+\.(enter\([0-9]+, wl_surface@[0-9]+|leave)' "$log" |
        tail -n 1) == *"wl_surface@$1" ]]
}

xs_spawn foldertrek env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY="$socket" \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$bin/foldertrek"
program=$XS_PID
xs_wait_until 120 "the frame" frame_shows 'C:\' || fail "no frame"
xs_wait_until 30 "the file info box" has_toplevel File || fail "no file info box"
# The splash, the window titled with the program's name alone, has the keyboard while it shows
# (it is the newest window); when it goes, the keyboard goes back to the frame.
xs_wait_until 30 "the splash" has_toplevel Foldertrek || fail "no splash"
xs_wait_until 60 "the splash to go" no_toplevel Foldertrek || fail "the splash stays"
xs_activate 30 "$WS_OUTPUT" || fail "weston's window cannot be activated"
frame_surface=$(surface_titled 'Foldertrek - [C:\]')
box_surface=$(surface_titled File)
[[ -n $frame_surface && -n $box_surface ]] || fail "the frame's or the box's window is not in the log"
xs_wait_until 30 "the frame to have the keyboard" keyboard_on "$frame_surface" ||
    fail "the compositor gives the keyboard to no frame after the splash"

# The keyboard is the frame's with the box open: the path box takes the text.
# shellcheck disable=SC1003  # the backslash ends the path, not the quoted text
retype_path_box 'T:\fixture\' "with the file info box open"
echo "Typed with the file info box open: the path box took it."

# A click on the box gives it the keyboard (a key there reaches no path box); a click on the path
# box gives it back.
# free_point_in "LEFT TOP RIGHT BOTTOM" "LEFT TOP RIGHT BOTTOM" "X Y"...: the first point that
# lies in the first rectangle and outside the second one.
free_point_in() {
    local inside=($1) outside=($2) point
    shift 2
    for point in "$@"; do
        read -r x y <<<"$point"
        ((x > inside[0] && x < inside[2] && y > inside[1] && y < inside[3])) || continue
        ((x > outside[0] - 2 && x < outside[2] + 2 && y > outside[1] - 2 &&
            y < outside[3] + 2)) && continue
        echo "$x $y"
        return 0
    done
    return 1
}
# The box's lower part (above it "Open", and the close box at the title's right end) where the
# frame leaves it free.
free_point_in_box() {
    local box frame
    toplevel_place File || return 1
    box="$XS_X $XS_Y $XS_RIGHT $XS_BOTTOM"
    toplevel_place "$1" || return 1
    frame="$XS_X $XS_Y $XS_RIGHT $XS_BOTTOM"
    read -r XS_X XS_Y XS_RIGHT XS_BOTTOM <<<"$box"
    free_point_in "$box" "$frame" "$(((XS_X + XS_RIGHT) / 2)) $((XS_BOTTOM - 10))" \
        "$((XS_X + 10)) $((XS_BOTTOM - 10))" "$((XS_RIGHT - 10)) $((XS_BOTTOM - 10))" \
        "$((XS_X + 10)) $(((XS_Y + XS_BOTTOM) / 2 + 10))" \
        "$((XS_RIGHT - 10)) $(((XS_Y + XS_BOTTOM) / 2 + 10))"
}
frame_title='Foldertrek - [T:\fixture\]'
# weston puts each new window where it likes: a frame that hides the whole box is dragged by its
# title bar to the other side of the screen.
if ! point=$(free_point_in_box "$frame_title"); then
    toplevel_place "$frame_title" || fail "the frame is gone"
    if ((XS_X > 450)); then shift_by=$((10 - XS_X)); else shift_by=$((900 - XS_X)); fi
    output_drag $((XS_X + 100)) $((XS_Y + 12)) "$shift_by" 0 || fail "no drag of the frame"
    xs_wait_until 30 "the frame to move off the box" free_point_in_box "$frame_title" >/dev/null ||
        fail "the frame still hides the file info box"
    point=$(free_point_in_box "$frame_title")
fi
read -r x y <<<"$point"
output_click "$x" "$y" || fail "no click on the box"
xs_wait_until 30 "the box to have the keyboard" keyboard_on "$box_surface" ||
    fail "a click on the file info box did not give it the keyboard"
xdotool type --delay 30 'x'
toplevel_place File || fail "the file info box is gone"
box="$XS_X $XS_Y $XS_RIGHT $XS_BOTTOM"
toplevel_place "$frame_title" || fail "the frame is gone"
# The path box, under Qt's title bar (30 px) and the menu bar, where the box (now above the
# frame) leaves it free.
point=$(free_point_in "$XS_X $XS_Y $XS_RIGHT $XS_BOTTOM" "$box" "$((XS_X + 30)) $((XS_Y + 77))" \
    "$((XS_X + 150)) $((XS_Y + 77))" "$((XS_X + 270)) $((XS_Y + 77))" \
    "$((XS_X + 380)) $((XS_Y + 77))") || fail "the file info box hides the path box"
read -r x y <<<"$point"
output_click "$x" "$y" || fail "no click on the path box"
xs_wait_until 30 "the frame to have the keyboard" keyboard_on "$frame_surface" ||
    fail "a click on the path box did not give the frame the keyboard"
xdotool key --clearmodifiers End
xdotool type --delay 30 'sub\'
xs_wait_until 30 "the typing after a click on the path box" frame_shows 'T:\fixture\sub\' ||
    fail "after clicks on the box and the path box the frame reads '$(toplevels | cut -d' ' -f5- |
        grep '^Foldertrek - ')', not 'Foldertrek - [T:\\fixture\\sub\\]'"
echo "Clicked the box, then the path box: the keys went where the clicks went."

# A message box over the frame: it has the keyboard while it shows, the frame gets it back after.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 'Q:'
xs_wait_until 30 "the box saying that the drive does not exist" has_toplevel Foldertrek ||
    fail "no message box for a drive that does not exist"
xdotool key Return
xs_wait_until 30 "the message box to close" no_toplevel Foldertrek || fail "the message box stays"
xs_wait_until 30 "the frame to have the keyboard" keyboard_on "$frame_surface" ||
    fail "the frame does not get the keyboard back after the message box"
# shellcheck disable=SC1003
retype_path_box 'T:\fixture\' "after the message box"
echo "The message box took Enter and gave the keyboard back to the frame."

# Who stands for whom, as the program told the compositor: the box for nobody, every other
# window titled with the program's name (the splash, the message box) for the frame.
windows=$(titled_windows)
frame_id=$(awk '$4 == "Foldertrek" && $5 == "-" { print $1; exit }' <<<"$windows")
box=$(awk '$4 == "File" { print $2; exit }' <<<"$windows")
[[ $box == none ]] || fail "the file info box stands for window '$box'"
standing=$(awk -v frame="$frame_id" '$1 != frame && $0 ~ / Foldertrek$/ { print $2 }' <<<"$windows")
[[ $(wc -l <<<"$standing") -ge 2 ]] || fail "not both the splash and the message box: $windows"
[[ -z $(grep -vx "$frame_id" <<<"$standing") ]] ||
    fail "the splash or the message box stands for no frame: $windows"
echo "The file info box stands for no window; the splash and the message box for the frame."

kill "$program" 2>/dev/null
xs_wait_for_exit 30 "$program" || fail "the program does not end"
finished=yes
