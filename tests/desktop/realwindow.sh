#!/usr/bin/env bash
# The installed Foldertrek in a real X session, driven as a person would drive it with xdotool.
#
#     realwindow.sh STAGE scan       the whole road of a scan: start, type a folder, Enter,
#                                    save the report through the save dialog, close the frame
#     realwindow.sh STAGE folder     started on a folder, the window opens on it; closing the
#                                    frame saves it as Last
#     realwindow.sh STAGE helpdoor   Helpdoor opens the help of the Foldertrek beside it
#     realwindow.sh STAGE lightstart Foldertrek starts within 1.5 GB of address space, and no
#                                    OpenGL driver is loaded until the help is first opened
#     realwindow.sh STAGE fixedsize  the file info box, the drive dialog, About and the credits
#                                    tell openbox that they are fixed in size with a close box
#                                    only: openbox offers them no resizing or maximising, and the
#                                    tool windows no minimising
#
# STAGE is a DESTDIR staging install made with the prefix /usr/local. The test starts its own
# X server and window manager, runs the programs with a settings folder of its own and ends
# every process it started, also when it fails. Every wait polls, with a bound.
set -uo pipefail

stage=$1
scenario=$2
here=$(cd "$(dirname "$0")" && pwd)

# The session's tools; without one of them the test says so and is skipped (exit status 77).
missing=()
for tool in Xvfb xauth openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "SKIPPED: this test needs ${missing[*]} (packages xvfb, xauth, openbox, xdotool, x11-utils)."
    exit 77
fi
bin="$stage/usr/local/bin"
# shellcheck source=session-test.sh
source "$here/session-test.sh" realwindow

[[ -x $bin/foldertrek && -x $bin/helpdoor ]] || fail "no staged install in $stage"

# A user of its own: settings, home and runtime folders that nothing else uses.
mkdir -p "$work/config" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
settings="$work/config/Varelin Software.ini"

xs_start "$work/x" || fail "no X session"
# Nothing of the caller's environment reaches the programs; their settings folder also marks
# every process they start (Helpdoor's Foldertrek and its help's helpers are no children of ours).
program_environment=(
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_CONFIG_HOME="$work/config"
    XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_DIRS="$stage/usr/local/share:/usr/share"
    QT_QPA_PLATFORM=xcb
)

# The value of a key in the settings file's [Foldertrek] section, with the file's escaping of
# backslashes undone.
setting() {
    awk -v key="$1" '
        /^\[/ { section = $0; next }
        section == "[Foldertrek]" && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
    ' "$settings" | sed 's/\\\\/\\/g'
}

scan_scenario() {
    # The fixture: each entry in the order the report must list it (depth first, a folder's
    # sub-folders before its files, names compared by their upper-case form), so the expected
    # report is worked out from this list alone. d: folder, f: file, l: link to a folder.
    local entries=(
        "d:empty"
        "d:sub"
        "d:sub/deep"
        "f:sub/deep/x.txt"
        "f:sub/A.txt"
        "f:sub/b.txt"
        "d:_x"
        "f:_x/z.txt"
        "l:link-to-sub"
        "f:with space.txt"
        "f:Ärger.txt"
    )
    # Drive T: is the fixture's drive, so the path does not depend on the host's mounts.
    local drive="$work/drive" root="$work/drive/fixture"
    mkdir -p "$root"
    printf '[Drives]\nT=%s\n' "$drive" >"$settings"
    local entry kind name folders=0 files=0 lines=""
    for entry in "${entries[@]}"; do
        kind=${entry%%:*}
        name=${entry#*:}
        case $kind in
            d) mkdir -p "$root/$name" && folders=$((folders + 1)) ;;
            f) printf 'some text\n' >"$root/$name" && files=$((files + 1)) ;;
            l) ln -s sub "$root/$name" && files=$((files + 1)) ;;  # a link is listed as a file
        esac
        lines+="T:\\fixture\\${name//\//\\}"$'\n'
    done
    local expected="$work/expected.txt"
    {
        printf -- '-----------Foldertrek RESULTS-----------\n\n'
        printf 'Drive Scanned:\n            T:\\fixture\n'
        printf 'Number of Folders:\n           %d\n' "$folders"
        printf 'Number of Files:\n           %d\n\n' "$files"
        printf 'T:\\fixture\n%s' "$lines"
    } >"$expected"

    xs_spawn foldertrek "${program_environment[@]}" "$bin/foldertrek"
    local program=$XS_PID
    xs_wait_until 120 "the splash to show" xs_splash_visible Foldertrek || fail "no splash"
    xs_wait_until 60 "the splash to go" xs_splash_gone Foldertrek || fail "the splash stays"
    xs_wait_for_window 30 '^Foldertrek - \[' || fail "no frame window"
    local frame=$XS_WINDOW
    xs_activate 30 "$frame" || fail "the frame cannot be activated"

    # The path box has the focus in a new frame; a person selects what it holds and types.
    scan_typed_fixture "$frame" 120

    # File > Save Results, by its access keys.
    xdotool key --clearmodifiers alt+f
    xdotool key s
    local saved="$root/results.txt"
    save_in_dialog "$saved"
    cmp "$expected" "$saved" || {
        diff "$expected" "$saved" >&2
        fail "the saved report differs from the expected one"
    }

    close_frame "$frame" "$program"
    local last
    last=$(setting Last)
    [[ $last == 'T:\fixture' ]] || fail "Last is '$last', not 'T:\\fixture'"
    echo "Scanned, saved and closed: the report matches and Last is $last."
}

folder_scenario() {
    # A folder handed over as a file manager hands it: one host path, here with a blank and a
    # character beyond the Basic Multilingual Plane in it.
    local drive="$work/drive" folder="$work/drive/📷 Photos"
    mkdir -p "$folder/inside"
    printf '[Drives]\nT=%s\n' "$drive" >"$settings"
    xs_spawn foldertrek "${program_environment[@]}" "$bin/foldertrek" "$folder"
    local program=$XS_PID
    # The primary window opens on the folder in the program's spelling and scans it at once.
    xs_wait_for_window 120 '^Foldertrek - \[' || fail "no frame window"
    local frame=$XS_WINDOW
    xs_wait_until 30 "the caption to show the folder" \
        xs_title_is "$frame" 'Foldertrek - [T:\📷 Photos]' || fail "the window is not on the folder"
    xs_wait_until 60 "the splash to go" xs_splash_gone Foldertrek || fail "the splash stays"
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    # Ctrl+S saves the results, which only a scan gives: no Enter was pressed.
    xdotool key --clearmodifiers ctrl+s
    local saved="$folder/results.txt"
    save_in_dialog "$saved"
    grep -qxF 'T:\📷 Photos\inside' "$saved" || fail "the saved report lacks the folder's items"
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    close_frame "$frame" "$program"
    # Closing saved the path box: it held the folder.
    local last
    last=$(setting Last)
    [[ $last == 'T:\📷 Photos' ]] || fail "Last is '$last', not 'T:\\📷 Photos'"
    # The next start opens on it again.
    xs_spawn foldertrek "${program_environment[@]}" "$bin/foldertrek"
    program=$XS_PID
    xs_wait_for_window 120 '^Foldertrek - \[' || fail "no frame window after the restart"
    frame=$XS_WINDOW
    xs_wait_until 30 "the caption to show the folder again" \
        xs_title_is "$frame" 'Foldertrek - [T:\📷 Photos]' ||
        fail "after the restart the window is on '$(xs_title "$frame")'"
    xs_wait_until 60 "the splash to go" xs_splash_gone Foldertrek || fail "the splash stays"
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    close_frame "$frame" "$program"
    echo "Opened on the folder given and scanned it (Ctrl+S saved it), and on it again after a restart: Last is $last."
}

helpdoor_scenario() {
    xs_spawn helpdoor "${program_environment[@]}" "$bin/helpdoor"
    xs_wait_for_exit 60 "$XS_PID" || fail "Helpdoor does not end"
    ((XS_STATUS == 0)) || fail "Helpdoor ended with status $XS_STATUS"
    # The help window of the Foldertrek that Helpdoor started from its own folder.
    xs_wait_for_window 180 '^WebHelp v1\.0$' || fail "no help window"
    local help=$XS_WINDOW pid
    pid=$(xprop -id "$help" _NET_WM_PID | sed -n 's/.* = //p')
    [[ $(readlink "/proc/$pid/exe") == "$bin/foldertrek" ]] ||
        fail "the help window belongs to $(readlink "/proc/$pid/exe"), not $bin/foldertrek"
    xs_activate 30 "$help" || fail "the help window cannot be activated"
    xs_click_close_box "$help" || fail "no close box"
    xs_wait_until 60 "the help program to end" xs_ended "$pid" ||
        fail "the program did not end after its help window was closed"
    # Help alone reads and writes no setting.
    [[ ! -e $settings ]] || fail "the help wrote $settings"
    echo "Helpdoor opened the help of $bin/foldertrek, which ended when it was closed."
}

# True once the process has loaded an OpenGL driver (Mesa's DRI drivers, the software ones too):
# it has made an OpenGL context.
gl_driver_loaded() { grep -q '_dri\.so' "/proc/$1/maps" 2>/dev/null; }

# The frame of a Foldertrek started with a limit of address space (ulimit -v, in KiB).
# Its process id is left in XS_PID, the frame's window in XS_WINDOW.
start_until_frame() {
    # shellcheck disable=SC2016  # the inner shell expands its own arguments
    xs_spawn foldertrek bash -c 'ulimit -v "$1" && shift && exec "$@"' limit "$1" \
        "${program_environment[@]}" "$bin/foldertrek"
    local program=$XS_PID
    xs_wait_for_window 120 '^Foldertrek - \[' || fail "no frame window within ulimit -v $1"
    XS_PID=$program
}

# Its resident memory, peak and thread count, for the log.
memory_line() {
    awk '/^(VmRSS|VmHWM|Threads):/ { printf "%s %s ", $1, $2 }' "/proc/$1/status"
}

close_frame() {
    xs_click_close_box "$1" || fail "no close box"
    xs_wait_for_exit 60 "$2" || fail "the program did not end after its frame was closed"
    ((XS_STATUS == 0)) || fail "the program ended with status $XS_STATUS"
}

# About > Help in the frame, by its access keys.
open_help_by_keys() {
    xs_activate 30 "$1" || fail "the frame cannot be activated"
    xdotool key --clearmodifiers alt+a
    xdotool key h
}

# The box that says the help cannot open within the limit: it closes by Enter.
dismiss_no_help_box() {
    xs_wait_for_window 60 '^Foldertrek$' || fail "no box saying the help cannot open"
    local box=$XS_WINDOW
    xs_activate 30 "$box" || fail "the box cannot be activated"
    xdotool key Return
    xs_wait_until 30 "the box to close" xs_window_gone "$box" || fail "the box stays"
}

lightstart_scenario() {
    start_until_frame 1572864
    local program=$XS_PID frame=$XS_WINDOW
    gl_driver_loaded "$program" && fail "an OpenGL driver is loaded with no help window open"
    echo "Started within 1.5 GB: $(memory_line "$program")"
    # The web engine cannot start within the limit: the help says so and the program goes on.
    open_help_by_keys "$frame"
    dismiss_no_help_box
    xs_ended "$program" && fail "the program ended when the help could not open"
    close_frame "$frame" "$program"

    # Help alone within the limit: the box, then the program ends (status 1).
    xs_spawn foldertrek bash -c 'ulimit -v 1572864 && exec "$@"' limit \
        "${program_environment[@]}" "$bin/foldertrek" /h
    program=$XS_PID
    dismiss_no_help_box
    xs_wait_for_exit 60 "$program" || fail "help alone did not end after its box"
    ((XS_STATUS == 1)) || fail "help alone that could not open ended with status $XS_STATUS"

    start_until_frame unlimited
    program=$XS_PID frame=$XS_WINDOW
    echo "Started: $(memory_line "$program")"
    gl_driver_loaded "$program" && fail "an OpenGL driver is loaded with no help window open"
    open_help_by_keys "$frame"
    xs_wait_for_window 180 '^WebHelp v1\.0$' || fail "no help window"
    local help=$XS_WINDOW
    # The server has OpenGL (Mesa), so the help's views made their shared context now.
    xs_wait_until 60 "an OpenGL driver" gl_driver_loaded "$program" ||
        fail "the help window opened without OpenGL"
    xs_click_close_box "$help" || fail "no close box on the help window"
    xs_wait_until 60 "the help window to close" xs_window_gone "$help" ||
        fail "the help window stays"
    close_frame "$frame" "$program"
    # Standard error is the program's own: the web engine said nothing there.
    [[ ! -s $work/x/foldertrek.log ]] || fail "the program wrote: $(cat "$work/x/foldertrek.log")"
    echo "Started without OpenGL, also within 1.5 GB; the help made it when it opened."
}

# window_atoms WINDOW|-root PROPERTY: the atoms or windows of a property, one a line.
window_atoms() {
    local target=(-id "$1")
    [[ $1 == -root ]] && target=(-root)
    xprop "${target[@]}" "$2" 2>/dev/null | sed -n 's/^[^=#]*[=#] //p' | tr -d ' ' | tr ',' '\n'
}

# check_fixed_window WINDOW NAME TYPE: the hints of a fixed-size window with a close box only,
# and what openbox makes of them. TYPE is the first window type it must declare.
check_fixed_window() {
    local window=$1 name=$2 type=$3
    local hints
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    local smallest largest
    smallest=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
    largest=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
    [[ -n $smallest && $smallest == "$largest" ]] ||
        fail "$name: minimum size '$smallest' and maximum size '$largest' differ"
    # _MOTIF_WM_HINTS: flags, functions, decorations, ...; no minimise (functions 8,
    # decorations 32) and no maximise (16, 64).
    local motif flags functions decorations
    motif=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/^[^=]*= //p' | tr -d ' ')
    IFS=, read -r flags functions decorations _ <<<"$motif"
    [[ -n $decorations ]] || fail "$name: no Motif hints ('$motif')"
    ((flags & 1 && !(functions & 24) && !(decorations & 96))) ||
        fail "$name: Motif hints '$motif' allow minimising or maximising"
    local types
    types=$(window_atoms "$window" _NET_WM_WINDOW_TYPE)
    [[ $(head -n 1 <<<"$types") == "_NET_WM_WINDOW_TYPE_$type" ]] ||
        fail "$name: window types $(tr '\n' ' ' <<<"$types")instead of $type first"
    local actions
    actions=$(window_atoms "$window" _NET_WM_ALLOWED_ACTIONS)
    grep -qx _NET_WM_ACTION_CLOSE <<<"$actions" || fail "$name: openbox offers no closing"
    local refused
    for refused in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
        grep -qx "$refused" <<<"$actions" && fail "$name: openbox offers $refused"
    done
    # Openbox offers minimising on every dialog whatever its hints say (a dialog's minimise
    # takes its owner down with it); only a toolbar goes without.
    if [[ $type == TOOLBAR ]]; then
        grep -qx _NET_WM_ACTION_MINIMIZE <<<"$actions" && fail "$name: openbox offers minimising"
    fi
    echo "$name: ${smallest/ by /x} fixed, Motif $motif, type $type, actions" \
        "$(sed 's/_NET_WM_ACTION_//' <<<"$actions" | tr '\n' ' ')"
}

transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*# //p'; }

# True when window $1 stands above window $2 in the window manager's stacking order.
stacked_above() {
    local order upper lower
    order=$(window_atoms -root _NET_CLIENT_LIST_STACKING)
    upper=$(grep -nx "$(printf '0x%x' "$1")" <<<"$order" | cut -d: -f1)
    lower=$(grep -nx "$(printf '0x%x' "$2")" <<<"$order" | cut -d: -f1)
    [[ -n $upper && -n $lower ]] && ((upper > lower))
}

# close_by_escape WINDOW NAME: Escape closes the active window.
close_by_escape() {
    xs_activate 30 "$1" || fail "$2 cannot be activated"
    xdotool key Escape
    xs_wait_until 30 "$2 to close" xs_window_gone "$1" || fail "Escape leaves $2 open"
}

fixedsize_scenario() {
    xs_spawn foldertrek "${program_environment[@]}" "$bin/foldertrek"
    local program=$XS_PID
    xs_wait_for_window 120 '^Foldertrek - \[' || fail "no frame window"
    local frame=$XS_WINDOW
    xs_wait_until 60 "the splash to go" xs_splash_gone Foldertrek || fail "the splash stays"
    # A first start shows the file info box beside the frame.
    xs_wait_for_window 30 '^File$' || fail "no file info box"
    local box=$XS_WINDOW
    check_fixed_window "$box" "the file info box" TOOLBAR
    # Shown at the frame's Load, before the frame, it is still the frame's own transient: kept
    # above the frame also while the frame is the active window.
    [[ $(transient_for "$box") == "$(printf '0x%x' "$frame")" ]] ||
        fail "the file info box stands for $(transient_for "$box"), not the frame $frame"
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    xs_wait_until 10 "the file info box above the frame" stacked_above "$box" "$frame" ||
        fail "the file info box is below the frame"

    xdotool key --clearmodifiers alt+v
    xdotool key d
    xs_wait_for_window 30 '^Drive Information$' || fail "no drive dialog"
    local dialog=$XS_WINDOW
    check_fixed_window "$dialog" "the drive dialog" DIALOG
    close_by_escape "$dialog" "the drive dialog"

    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    xdotool key --clearmodifiers alt+a
    xdotool key a
    xs_wait_for_window 30 '^About Foldertrek$' || fail "no About box"
    local about=$XS_WINDOW
    check_fixed_window "$about" "the About box" TOOLBAR
    # The credits: F10 on the icon, then a Shift-click on it, and the box that shows 1.
    xs_activate 30 "$about" || fail "the About box cannot be activated"
    xs_open_credits "$about" || fail "the credits did not open"
    local credits=$XS_WINDOW
    check_fixed_window "$credits" "the credits" DIALOG
    close_by_escape "$credits" "the credits"
    close_by_escape "$about" "the About box"

    xs_click_close_box "$box" || fail "no close box on the file info box"
    xs_wait_until 30 "the file info box to close" xs_window_gone "$box" ||
        fail "the file info box stays"
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    close_frame "$frame" "$program"
}

case $scenario in
    scan) scan_scenario ;;
    folder) folder_scenario ;;
    helpdoor) helpdoor_scenario ;;
    lightstart) lightstart_scenario ;;
    fixedsize) fixedsize_scenario ;;
    *) fail "no scenario '$scenario'" ;;
esac
finished=yes
