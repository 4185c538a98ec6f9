# shellcheck shell=bash
# Runs the real-window test that sources this in a session bus of its own (dbus-run-session),
# as a screen reader's session has one: the test's script is started again inside it, with a
# runtime folder of its own. Where no bus can be had, or a tool is missing, the test says so
# and is skipped (exit status 77). Sourced first, with the test's arguments:
#
#     source reader-session.sh "$@"       (python: the interpreter that has pyatspi)

if [[ -z ${FOLDERTREK_OWN_SESSION_BUS:-} ]]; then
    missing=()
    for tool in Xvfb xauth openbox xdotool xprop xwininfo dbus-run-session dbus-send; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    "$python" -c 'import pyatspi' 2>/dev/null || missing+=("pyatspi")
    if ((${#missing[@]})); then
        echo "SKIPPED: this test needs ${missing[*]} (packages xvfb, xauth, openbox, xdotool," \
            "x11-utils, dbus, python3-pyatspi, at-spi2-core)."
        exit 77
    fi
    if ! dbus-run-session -- true 2>/dev/null; then
        echo "SKIPPED: no session bus could be started (dbus-run-session failed)."
        exit 77
    fi
    # A runtime folder of the session's own: the accessibility bus puts its socket there, and
    # another session's bus of the same user must not take it away.
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/foldertrek-atspi-runtime.XXXXXX")
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime FOLDERTREK_OWN_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
    status=$?
    rm -rf "$runtime"
    exit "$status"
fi
