# shellcheck shell=bash disable=SC2034  # XS_* results are read by the scripts that source this
# A private X session in which Foldertrek is driven as a person would drive it: an Xvfb server
# of its own (the server picks a free display and tells it through -displayfd), reached only with
# a fresh cookie and never over the network, openbox as the window manager, and helpers that
# wait by polling, each with a bound. Sourced by tests/desktop/realwindow.sh and
# scripts/take-screenshots.sh; needs xvfb, xauth, openbox, xdotool and x11-utils.
#
# Every process started through this file runs in a process group of its own and is ended by
# xs_stop, which the caller runs from an EXIT trap so that a failure leaves nothing behind.

XS_DIR=""       # the session's private folder
XS_DISPLAY=""   # ":N" once the server runs
XS_GROUPS=()    # process groups started, oldest first

xs_now_ms() { date +%s%3N; }

# xs_wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds. After
# SECONDS it gives up, says what it waited for and returns 1.
xs_wait_until() {
    local limit=$1 what=$2
    shift 2
    local deadline=$(($(xs_now_ms) + limit * 1000))
    until "$@"; do
        if (($(xs_now_ms) > deadline)); then
            echo "Gave up after ${limit} s waiting for ${what}." >&2
            return 1
        fi
        sleep 0.1
    done
}

# xs_spawn NAME COMMAND...: starts COMMAND in the background in a process group of its own,
# with its output in $XS_DIR/NAME.log; its process id is left in XS_PID.
xs_spawn() {
    local name=$1
    shift
    setsid "$@" >"$XS_DIR/$name.log" 2>&1 </dev/null &
    XS_PID=$!
    XS_GROUPS+=("$XS_PID")
}

# True once the process has ended (an ended child that was not yet waited for counts as ended).
xs_ended() {
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 0
    [[ -z $state || $state == Z ]]
}

# xs_wait_for_exit SECONDS PID: waits until the process ends; its exit status is left in
# XS_STATUS. Returns 1 when it is still running after SECONDS.
xs_wait_for_exit() {
    xs_wait_until "$1" "process $2 to end" xs_ended "$2" || return 1
    XS_STATUS=0
    wait "$2" || XS_STATUS=$?
}

# Ends every process group started here, newest first: politely, then for good after 5 s.
xs_stop() {
    local i group
    for ((i = ${#XS_GROUPS[@]} - 1; i >= 0; i--)); do
        group=${XS_GROUPS[i]}
        kill -TERM -- "-$group" 2>/dev/null || continue
        xs_wait_until 5 "process group $group to end" xs_ended "$group" 2>/dev/null ||
            kill -KILL -- "-$group" 2>/dev/null
        wait "$group" 2>/dev/null
    done
    XS_GROUPS=()
}

# xs_stop_marked ENTRY: ends the processes whose environment holds ENTRY ("NAME=value"): those
# that programs of this session started in sessions of their own, out of reach of xs_stop.
xs_stop_marked() {
    local process pid marked=()
    for process in /proc/[0-9]*; do
        pid=${process#/proc/}
        [[ $pid == "$$" ]] && continue
        grep -qzxF -- "$1" "$process/environ" 2>/dev/null && marked+=("$pid")
    done
    ((${#marked[@]})) || return 0
    kill -TERM "${marked[@]}" 2>/dev/null
    for pid in "${marked[@]}"; do
        xs_wait_until 5 "process $pid to end" xs_ended "$pid" 2>/dev/null ||
            kill -KILL "$pid" 2>/dev/null
    done
}

xs_server_answers() { xprop -root -display "$XS_DISPLAY" >/dev/null 2>&1; }
xs_window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# xs_start FOLDER [WIDTHxHEIGHT]: the server and the window manager. Exports DISPLAY and
# XAUTHORITY for the programs started afterwards.
xs_start() {
    XS_DIR=$1
    local screen=${2:-1280x1024}
    mkdir -p "$XS_DIR"
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    # The server takes every cookie in its file whatever display it names; clients look theirs
    # up by display number, which is known only once the server has chosen it.
    : >"$XS_DIR/server.auth"
    : >"$XS_DIR/client.auth"
    xauth -q -f "$XS_DIR/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
    setsid Xvfb -displayfd 3 -auth "$XS_DIR/server.auth" -nolisten tcp -noreset \
        -screen 0 "${screen}x24" 3>"$XS_DIR/display" >"$XS_DIR/xvfb.log" 2>&1 </dev/null &
    XS_GROUPS+=("$!")
    xs_wait_until 30 "the X server to tell its display" grep -q '[0-9]' "$XS_DIR/display" ||
        return 1
    XS_DISPLAY=":$(tr -dc '0-9' <"$XS_DIR/display")"
    export DISPLAY=$XS_DISPLAY XAUTHORITY="$XS_DIR/client.auth"
    xauth -q -f "$XAUTHORITY" add "$XS_DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
    xs_wait_until 30 "the X server on $XS_DISPLAY to answer" xs_server_answers || return 1

    # openbox with its packaged settings, not the user's.
    mkdir -p "$XS_DIR/openbox-config"
    xs_spawn openbox env XDG_CONFIG_HOME="$XS_DIR/openbox-config" openbox --sm-disable
    xs_wait_until 30 "openbox to manage the screen" xs_window_manager_runs
}

# The visible windows whose title matches an extended regular expression, one id a line.
xs_windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

xs_window_named() { xs_windows_named "$1" | head -n 1; }

xs_title() { xdotool getwindowname "$1" 2>/dev/null; }

# xs_wait_for_window SECONDS REGEX: waits for a visible window whose title matches; its id is
# left in XS_WINDOW.
# The window is taken from the same look that found it: while the window manager frames a new
# window it may be unmapped for a moment, and a second look would find nothing.
xs_wait_for_window() {
    XS_WINDOW=
    xs_wait_until "$1" "a window titled like '$2'" xs_take_window "$2"
}
xs_take_window() {
    XS_WINDOW=$(xs_windows_named "$1" | head -n 1)
    [[ -n $XS_WINDOW ]]
}

# True while a window of the class shows as a splash screen.
xs_splash_visible() {
    local window
    for window in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q SPLASH && return 0
    done
    return 1
}
xs_splash_gone() { ! xs_splash_visible "$1"; }

# True when window $1 is gone or hidden.
xs_window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

xs_title_is() { [[ $(xs_title "$1") == "$2" ]]; }

xs_is_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }

# xs_activate SECONDS WINDOW: asks the window manager to activate the window and waits until it is.
xs_activate() {
    xdotool windowactivate "$2" 2>/dev/null
    xs_wait_until "$1" "window $2 to be active" xs_is_active "$2"
}

# The window's place on the screen and the frame openbox draws around it: sets XS_X, XS_Y,
# XS_WIDTH, XS_HEIGHT (the window itself) and XS_LEFT, XS_RIGHT, XS_TOP, XS_BOTTOM (the frame).
xs_geometry() {
    local info
    info=$(xwininfo -id "$1") || return 1
    XS_X=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    XS_Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    XS_WIDTH=$(awk '/Width:/ { print $2 }' <<<"$info")
    XS_HEIGHT=$(awk '/Height:/ { print $2 }' <<<"$info")
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r XS_LEFT XS_RIGHT XS_TOP XS_BOTTOM <<<"${extents:-0,0,0,0}"
}

# xs_click_close_box WINDOW: a click on the close button that openbox draws at the right end of
# the window's title bar.
xs_click_close_box() {
    xs_geometry "$1" || return 1
    local x=$((XS_X + XS_WIDTH + XS_RIGHT - XS_TOP / 2 - 1))
    local y=$((XS_Y - XS_TOP / 2))
    xdotool mousemove --sync "$x" "$y" click 1
}

# xs_click WINDOW X Y: a click at a point of the window, in its own pixels.
xs_click() {
    xs_geometry "$1" || return 1
    xdotool mousemove --sync $((XS_X + $2)) $((XS_Y + $3)) click 1
}

# xs_open_credits ABOUT: the credits behind Foldertrek's About box (window ABOUT): Shift held,
# F10, a Shift-click on its icon, and Enter on the box that then shows 1. The credits window's id
# is left in XS_WINDOW; otherwise it says on standard error what did not show and returns 1.
xs_open_credits() {
    xdotool keydown shift key F10
    xs_click "$1" 34 34
    xdotool keyup shift
    xs_wait_for_window 30 '^Foldertrek$' || { echo "no box after the Shift-click" >&2; return 1; }
    xdotool key Return
    xs_wait_for_window 30 '^Egg$' || { echo "no credits window" >&2; return 1; }
}

# What the screen held, for a failure's report: the visible windows that have a title.
xs_describe_windows() {
    local window title
    echo "Windows on the screen:"
    for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        title=$(xs_title "$window")
        [[ -n $title ]] && echo "  $window: $title"
    done
}
