#!/usr/bin/env bash
# The staged install's menu entries and AppStream file as the desktop's own validators see them:
# no error and no warning. Needs desktop-file-validate (desktop-file-utils) and appstreamcli
# (appstream); without them the test says so and is skipped (exit status 77).
#
#     validate-install.sh STAGE PROGRAM_ID
set -uo pipefail

stage=$1
id=$2
prefix="$stage/usr/local"
problems=0

problem() {
    echo "FAILED: $*" >&2
    problems=$((problems + 1))
}

missing=()
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "SKIPPED: this test needs ${missing[*]} (packages desktop-file-utils, appstream)."
    exit 77
fi

# desktop-file-validate prints its errors and warnings; a valid entry gives no output at all.
# One warning is meant: the folders' type is named by its alias x-directory/normal, so that the
# entry is offered for folders without becoming their default (see the entry's comment).
meant='contains value "x-directory/normal" which is a MIME type that should probably not be used'
for entry in "$id.desktop" "$id.Help.desktop"; do
    file="$prefix/share/applications/$entry"
    [[ -f $file ]] || { problem "no menu entry $entry"; continue; }
    report=$(desktop-file-validate "$file" 2>&1) || problem "desktop-file-validate failed on $entry"
    report=$(grep -vF -- "$meant" <<<"$report")
    [[ -z $report ]] || problem "desktop-file-validate on $entry: $report"
done

# appstreamcli exits non-zero on errors and warnings; its infos and pedantic notes pass.
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [[ -f $metainfo ]]; then
    report=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
        problem "appstreamcli validate: $report"
    grep -Eq '^(E|W):' <<<"$report" && problem "appstreamcli validate: $report"
else
    problem "no metainfo $metainfo"
fi

# Foldertrek is offered for folders but never becomes their default: on a desktop without a
# mimeapps.list (PCManFM's, say), with one file manager that names inode/directory, xdg-mime
# still answers that file manager, and GLib lists Foldertrek for folders after it.
applications=$(mktemp -d)
trap 'rm -rf "$applications"' EXIT
mkdir -p "$applications/share/applications" "$applications/home" "$applications/config"
ln -s /usr/share/mime "$applications/share/mime"
cp "$prefix/share/applications/$id.desktop" "$applications/share/applications/"
# A stand-in file manager, whose program every system has.
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Files' 'Exec=true %U' \
    'MimeType=inode/directory;' >"$applications/share/applications/pcmanfm.desktop"
update-desktop-database -q "$applications/share/applications"
without_defaults() {
    env -i PATH="$prefix/bin:$PATH" HOME="$applications/home" XDG_CONFIG_HOME="$applications/config" \
        XDG_CONFIG_DIRS="$applications/config" XDG_DATA_HOME="$applications/home/data" \
        XDG_DATA_DIRS="$applications/share" "$@"
}
grep -q "=$id.desktop;" "$applications/share/applications/mimeinfo.cache" ||
    problem "update-desktop-database does not list $id.desktop for any type"
if command -v xdg-mime >/dev/null; then
    answer=$(without_defaults xdg-mime query default inode/directory)
    [[ $answer == pcmanfm.desktop ]] ||
        problem "xdg-mime takes '$answer' for the folders' default, not the file manager"
else
    echo "NOTE: xdg-mime (xdg-utils) is missing: the folders' default under it is not checked."
fi
if command -v gio >/dev/null; then
    listed=$(without_defaults gio mime inode/directory 2>/dev/null)
    grep -q "^Default application for .*: pcmanfm.desktop$" <<<"$listed" ||
        problem "GLib takes another default for folders than the file manager: $listed"
    [[ $(sed -n '/^Recommended applications:/,$p' <<<"$listed" | grep -c "$id.desktop") == 1 ]] ||
        problem "GLib does not offer $id.desktop for folders: $listed"
else
    echo "NOTE: gio (libglib2.0-bin) is missing: GLib's view of folders is not checked."
fi

((problems == 0)) || exit 1
echo "Both menu entries and the metainfo validate without an error or a warning, and Foldertrek"
echo "is offered for folders without becoming their default."
