# shellcheck shell=bash disable=SC2034  # work and finished are read by the scripts that source this
# What the real-window tests share once they know their tools are there: the X session's helpers
# (scripts/x-session.sh), a private work folder, fail() that shows the screen's windows and the
# session's logs, and the clean-up that ends every process started and removes the folder. The
# test sets finished=yes at its end; a test that stops short says so.
#
#     source session-test.sh NAME      (NAME names the work folder)

# shellcheck source=../../scripts/x-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-session.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/foldertrek-$1.XXXXXX")
finished=no

fail() {
    echo "FAILED: $*" >&2
    xs_describe_windows >&2
    local log
    for log in "$work"/x/*.log; do
        [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

cleanup() {
    xs_stop_marked "XDG_CONFIG_HOME=$work/config"
    xs_stop
    rm -rf "$work"
    [[ $finished == yes ]] || echo "The test did not finish." >&2
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# frame_ready TITLE: waits for the frame window (its title matching the extended regular
# expression TITLE), then for the splash to go, and activates the frame; its id is left in
# XS_WINDOW.
frame_ready() {
    xs_wait_for_window 120 "$1" || fail "no frame window"
    local frame=$XS_WINDOW
    xs_wait_until 60 "the splash to go" xs_splash_gone Foldertrek || fail "the splash stays"
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    XS_WINDOW=$frame
}

# scan_typed_fixture FRAME SECONDS: selects the path box's text in the active frame, types the
# fixture's folder with a trailing backslash, presses Enter and waits up to SECONDS for the scan
# to end. The caption follows the typing, and only a finished scan writes the path without its
# trailing backslash, so both steps show in the caption.
scan_typed_fixture() {
    local frame=$1 seconds=$2
    xdotool key --clearmodifiers ctrl+a
    # shellcheck disable=SC1003  # the backslash ends the path, not the quoted text
    xdotool type --delay 30 'T:\fixture\'
    xs_wait_until 30 "the caption to follow the typing" \
        xs_title_is "$frame" 'Foldertrek - [T:\fixture\]' || fail "the typing did not arrive"
    xdotool key Return
    xs_wait_until "$seconds" "the scan to end" xs_title_is "$frame" 'Foldertrek - [T:\fixture]' ||
        fail "the scan did not end"
}

file_exists() { [[ -f $1 ]]; }

# The save dialog that was just asked for: a name alone saves in the scanned folder, which it
# opens in; the report is there once the dialog has closed.
save_in_dialog() {
    local saved=$1
    xs_wait_for_window 30 '^Save Information$' || fail "no save dialog"
    local dialog=$XS_WINDOW
    xs_activate 30 "$dialog" || fail "the save dialog cannot be activated"
    xdotool type --delay 30 "${saved##*/}"
    xdotool key Return
    xs_wait_until 30 "the report to be saved" file_exists "$saved" || fail "nothing saved"
    xs_wait_until 30 "the save dialog to close" xs_window_gone "$dialog" ||
        fail "the save dialog stays"
}
