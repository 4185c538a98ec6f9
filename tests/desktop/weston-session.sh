# shellcheck shell=bash disable=SC2034  # WS_* results are read by the scripts that source this
# weston, the reference Wayland compositor, inside a real-window test's X session (its X11
# backend, so that xdotool's keys and clicks reach the programs in it), and what a test asks of
# it. Sourced by the tests after session-test.sh, which gives xs_spawn, XS_DIR and $work.
#
#     ws_missing         prints what weston and Qt's Wayland platform need that is missing
#     ws_start           starts weston: WS_SOCKET names its Wayland socket in $work/runtime,
#                        WS_OUTPUT is its X window
#     toplevels          one line per top-level window: left top right bottom title
#     has_toplevel TITLE, no_toplevel TITLE, toplevel_place TITLE
#     output_click X Y, output_drag X Y DX DY     the pointer on weston's output

ws_missing() {
    local tool
    for tool in weston weston-debug; do
        command -v "$tool" >/dev/null || echo "$tool"
    done
    compgen -G '/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so' >/dev/null ||
        echo "Qt's Wayland platform"
}

# weston with settings of its own: no panel (a click on its launchers would start a terminal),
# never idle. Its debug protocol tells where each window stands and what it is titled.
ws_start() {
    cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
EOF
    WS_SOCKET="foldertrek-wayland-$$"
    xs_spawn weston env XDG_RUNTIME_DIR="$work/runtime" weston --config="$work/weston.ini" \
        --backend=x11-backend.so --socket="$WS_SOCKET" --width=1400 --height=900 --debug
    xs_wait_until 30 "weston's socket" test -S "$work/runtime/$WS_SOCKET" || return 1
    xs_wait_until 30 "weston's window" ws_output_known || return 1
    WS_OUTPUT=$(ws_output_window)
}
ws_output_window() { sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$XS_DIR/weston.log"; }
ws_output_known() { [[ -n $(ws_output_window) ]]; }

# One line per top-level window of the compositor: left top right bottom title.
toplevels() {
    XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY="$WS_SOCKET" weston-debug scene-graph 2>/dev/null |
        awk '
            /top-level window \047/ {
                title = $0
                sub(/.*top-level window \047/, "", title)
                sub(/\047 of [^ ]*, 0x[0-9a-f]*\):$/, "", title)
                next
            }
            title != "" && /position:/ { gsub(/[(),]/, " "); print $2, $3, $5, $6, title; title = "" }'
}
has_toplevel() { toplevels | cut -d' ' -f5- | grep -qxF -- "$1"; }
no_toplevel() { ! has_toplevel "$1"; }
# toplevel_place TITLE: XS_X, XS_Y, XS_RIGHT, XS_BOTTOM of the window, in the output's pixels.
toplevel_place() {
    local line
    line=$(toplevels | title=$1 awk '{ t = $0; sub(/^[^ ]* [^ ]* [^ ]* [^ ]* /, "", t) } t == ENVIRON["title"]')
    [[ -n $line ]] || return 1
    read -r XS_X XS_Y XS_RIGHT XS_BOTTOM _ <<<"$line"
}

# output_point_to X Y: moves the pointer to a point of weston's output. weston's X11 backend
# moves its pointer by the X pointer's motion, so both are first brought into step against the
# output's corners.
output_point_to() {
    local info left top width height
    info=$(xwininfo -id "$WS_OUTPUT") || return 1
    left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    width=$(awk '/Width:/ { print $2 }' <<<"$info")
    height=$(awk '/Height:/ { print $2 }' <<<"$info")
    xdotool mousemove --sync $((left + width / 2)) $((top + height / 2))
    xdotool mousemove --sync $((left + width - 1)) $((top + height - 1))
    xdotool mousemove --sync "$left" "$top"
    xdotool mousemove --sync $((left + width - 1)) $((top + height - 1))
    xdotool mousemove --sync $((left + $1)) $((top + $2))
    WS_LEFT=$left WS_TOP=$top
}

# output_click X Y: a click at a point of weston's output.
output_click() { output_point_to "$1" "$2" && xdotool click 1; }

# output_drag X Y DX DY: a press at a point of the output, a drag by DX, DY in steps, a release.
output_drag() {
    output_point_to "$1" "$2" || return 1
    xdotool mousedown 1
    local step
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $((WS_LEFT + $1 + $3 * step / 10)) $((WS_TOP + $2 + $4 * step / 10))
    done
    xdotool mouseup 1
}
