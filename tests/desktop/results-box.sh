#!/usr/bin/env bash
# The report edited in the results box of the installed Foldertrek, in a real X session under
# openbox, as a person edits it: typing, undo and redo, selections across lines by the keyboard
# and the mouse, copy and paste, a word dragged to another line, the find bar and the context
# menu (results_box_edit.py drives them with xdotool and reads the box back through AT-SPI after
# each). The edited report is then saved through File > Save Results and must be what the box
# showed, byte for byte.
#
#     results-box.sh STAGE SCALE PALETTE
#
# STAGE: a DESTDIR staging install made with the prefix /usr/local; SCALE: the screen's scale
# (QT_SCALE_FACTOR, 1 or 2); PALETTE: light (the style's own) or dark (qt6ct's "darker" scheme).
# FOLDERTREK_TEST_SHOTS=FOLDER keeps a screenshot of the edited box there.
set -uo pipefail

stage=$1
scale=$2
palette=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

# shellcheck source=reader-session.sh
source "$here/reader-session.sh" "$@"

bin="$stage/usr/local/bin"
# shellcheck source=session-test.sh
source "$here/session-test.sh" results-box

[[ -x $bin/foldertrek ]] || fail "no staged install in $stage"
theme=()
if [[ $palette == dark ]]; then
    colors=/usr/share/qt6ct/colors/darker.conf
    if [[ ! -f $colors ]] ||
        ! compgen -G '/usr/lib/*/qt6/plugins/platformthemes/libqt6ct.so' >/dev/null; then
        echo "SKIPPED: the dark palette needs qt6ct (package qt6ct)."
        finished=yes
        exit 77
    fi
    mkdir -p "$work/config/qt6ct"
    printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' \
        "$colors" >"$work/config/qt6ct/qt6ct.conf"
    theme=(QT_QPA_PLATFORMTHEME=qt6ct)
fi

# The fixture: names of several kinds, one beyond ASCII and one long enough to scroll.
drive="$work/drive" root="$work/drive/fixture"
mkdir -p "$root/empty" "$root/sub/deep" "$root/_x" "$work/config" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
for file in sub/deep/x.txt sub/A.txt sub/b.txt _x/z.txt "with space.txt" "Ärger.txt" \
    "$(printf 'long%.0s' {1..40}).txt"; do
    printf 'some text\n' >"$root/$file"
done
printf '[Drives]\nT=%s\n' "$drive" >"$work/config/Varelin Software.ini"

xs_start "$work/x" 1600x1200 || fail "no X session"
xs_spawn foldertrek env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR="$scale" \
    "${theme[@]}" "$bin/foldertrek"
program=$XS_PID
frame_ready '^Foldertrek - \['
frame=$XS_WINDOW
scan_typed_fixture "$frame" 60

echo "--- scale $scale, $palette palette"
edited="$work/edited.txt"
"$python" "$here/results_box_edit.py" "$edited" "$scale" || fail "an edit in the results box went wrong"
if [[ -n ${FOLDERTREK_TEST_SHOTS:-} ]]; then
    mkdir -p "$FOLDERTREK_TEST_SHOTS"
    import -window root "$FOLDERTREK_TEST_SHOTS/results-box-$scale-$palette.png" 2>/dev/null
fi

xs_activate 30 "$frame" || fail "the frame cannot be activated"
xdotool key --clearmodifiers ctrl+s
saved="$root/edited.txt"
save_in_dialog "$saved"
cmp "$edited" "$saved" || {
    diff "$edited" "$saved" >&2
    fail "the saved report is not what the box showed"
}
echo "The edited report was saved as the box showed it."
kill "$program" 2>/dev/null
xs_wait_for_exit 30 "$program" || fail "the program does not end"
finished=yes
