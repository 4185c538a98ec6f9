#!/usr/bin/env bash
# Takes the README's screenshots of every window, in a private X session with openbox, by
# driving Foldertrek as a person would (xdotool): the splash, the frame after a scan, the file
# info box, the drive information dialog, the folder picker, the About box, the credits window,
# the web help window and the grown frame that software centres show. Rerun it whenever a window
# changes.
#
#     scripts/take-screenshots.sh [BUILD_FOLDER]     (default: build; writes docs/screenshots/)
#
# Needs the packages of scripts/install-deps.sh (xvfb, xauth, openbox, xdotool, x11-utils,
# imagemagick) and a built program in BUILD_FOLDER/bin.
set -uo pipefail

repository=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repository/build}" && pwd) || exit 1
program="$build/bin/foldertrek"
shots="$repository/docs/screenshots"
# shellcheck source=x-session.sh
source "$repository/scripts/x-session.sh"

[[ -x $program ]] || { echo "No program at $program: build it first." >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/foldertrek-screenshots.XXXXXX")
drive=""
trap 'xs_stop_marked "XDG_CONFIG_HOME=$work/config"; xs_stop; rm -rf "$work" ${drive:+"$drive"}' EXIT
trap 'exit 1' INT TERM

fail() {
    echo "take-screenshots: $*" >&2
    xs_describe_windows >&2
    exit 1
}

# A small drive D: to scan, the same on every machine (the drive lists show its folder, so it
# has a name of its own rather than a random one).
drive="${TMPDIR:-/tmp}/foldertrek-demo-drive"
if [[ -e $drive || -L $drive ]]; then
    [[ -O $drive && ! -L $drive ]] || fail "$drive belongs to someone else"
    rm -rf "$drive"
fi
mkdir -m 700 "$drive" || fail "cannot make $drive"
mkdir -p "$drive/Projects/Garden plan/photos" "$drive/Projects/Recipes" "$drive/Projects/Taxes 2025"
for file in "Garden plan/beds.txt" "Garden plan/photos/north.jpg" "Garden plan/photos/south.jpg" \
    "Recipes/bread.txt" "Recipes/soup.txt" "Taxes 2025/receipts.pdf" "notes.txt" "to do.txt"; do
    head -c 1500 /dev/zero >"$drive/Projects/$file"
done
mkdir -p "$work/config" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Drives]\nD=%s\n' "$drive" >"$work/config/Varelin Software.ini"

xs_start "$work/x" || fail "no X session"
mkdir -p "$shots"

# xs_still WINDOW: true once two captures of the window a moment apart are the same, so that
# a window that is still drawing (the help page, a scan) is not taken half done.
still() {
    import -window "$1" rgb:"$work/now.rgb" 2>/dev/null || return 1
    if [[ -f $work/before.rgb ]] && cmp -s "$work/now.rgb" "$work/before.rgb"; then
        rm -f "$work/before.rgb"
        return 0
    fi
    mv "$work/now.rgb" "$work/before.rgb"
    return 1
}

# shoot WINDOW NAME: the window with the frame openbox draws around it, once it holds still.
shoot() {
    rm -f "$work/before.rgb"
    xs_wait_until 30 "window $1 to hold still" still "$1" || fail "window $1 keeps changing"
    import -frame -window "$1" "$shots/$2.png" || fail "cannot capture $2"
    echo "docs/screenshots/$2.png"
}

splash_window() {
    local window
    for window in $(xdotool search --onlyvisible --class Foldertrek 2>/dev/null); do
        if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q SPLASH; then
            echo "$window"
            return 0
        fi
    done
    return 1
}
splash_shown() { splash_window >/dev/null; }
splash_gone() { ! splash_shown; }

xs_spawn foldertrek env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$program"

xs_wait_until 60 "the splash" splash_shown || fail "no splash"
import -window "$(splash_window)" "$shots/splash.png" && echo "docs/screenshots/splash.png"
xs_wait_until 60 "the splash to go" splash_gone || fail "the splash stays"

xs_wait_for_window 30 '^Foldertrek - \[' || fail "no frame"
frame=$XS_WINDOW
xs_activate 30 "$frame" || fail "the frame cannot be activated"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 'D:\Projects'
xdotool key Return
xs_wait_until 60 "the scan" xs_title_is "$frame" 'Foldertrek - [D:\Projects]' || fail "no scan"

# A click on the file "notes.txt" in the folder tree fills the file info box. The row is found
# as a person finds it: moved to with the keys (Tab to the tree, then down past the root and its
# three folders), it is the highlighted band across the tree, right of the names.
xdotool key Tab Tab Down Down Down Down
highlighted_row() {
    import -window "$frame" "$work/frame.png" 2>/dev/null || return 1
    row=$(convert "$work/frame.png" -crop "1x$((XS_HEIGHT / 2))+150+0" +repage -depth 8 txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $5 > $3 + 60 { rows = rows " " $2 } END { print rows }' |
        awk '{ if (NF) print $(int((NF + 1) / 2)) }')
    [[ -n $row ]]
}
xs_geometry "$frame"
xs_wait_until 10 "a highlighted row in the tree" highlighted_row || fail "no row to click"
xs_click "$frame" 150 "$row"
shoot "$frame" frame
xs_wait_for_window 10 '^File$' || fail "no file info box"
shoot "$XS_WINDOW" file-info-box

# from_menu MENU ITEM SECONDS TITLE: a window opened through the frame's menus by their access
# keys (Alt and the menu's letter, then the item's); its id is left in XS_WINDOW.
from_menu() {
    xs_activate 30 "$frame" || fail "the frame cannot be activated"
    xdotool key --clearmodifiers "alt+$1"
    xdotool key "$2"
    xs_wait_for_window "$3" "$4" || fail "no window titled like '$4'"
}

# close_box WINDOW: closed by its close box, as a person closes it.
close_box() {
    xs_click_close_box "$1"
    xs_wait_until 30 "window $1 to close" xs_window_gone "$1" || fail "window $1 stays open"
}

from_menu v d 30 '^Drive Information$'
shoot "$XS_WINDOW" drive-information
close_box "$XS_WINDOW"

# Goto > Browse...: the borderless picker is left by its Cancel button.
from_menu g b 30 '^Select Folder$'
picker=$XS_WINDOW
shoot "$picker" folder-picker
xs_click "$picker" 44 376
xs_wait_until 30 "the picker to close" xs_window_gone "$picker" || fail "the picker stays"

# About > About, and the credits behind it: Shift held, F10, a Shift-click on the icon and the
# box that shows 1.
from_menu a a 30 '^About Foldertrek$'
about=$XS_WINDOW
shoot "$about" about
xs_open_credits "$about" || fail "the credits did not open"
shoot "$XS_WINDOW" credits
close_box "$XS_WINDOW"
close_box "$about"

from_menu a h 120 '^WebHelp v1\.0$'
shoot "$XS_WINDOW" web-help
close_box "$XS_WINDOW"

# The software centres' picture (the metainfo's screenshot, at least 620 px wide): the frame
# grown as a person grows it on a desktop, its folder-scan window with it.
is_wide() { xs_geometry "$frame" && ((XS_WIDTH == 960 && XS_HEIGHT == 720)); }
xs_activate 30 "$frame" || fail "the frame cannot be activated"
xdotool windowsize "$frame" 960 720
xs_wait_until 30 "the frame to grow" is_wide || fail "the frame does not grow"
shoot "$frame" frame-wide

xs_click_close_box "$frame"
echo "Screenshots are in docs/screenshots/."
