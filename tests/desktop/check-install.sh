#!/usr/bin/env bash
# What `cmake --install` gives, checked in a DESTDIR staging install made with the prefix
# /usr/local: the two programs side by side, both menu entries and the AppStream file, every
# icon at every size, a manual page for each program, nothing outside the prefix and nothing
# that leads back into the build. (validate-install.sh runs the desktop's own validators.)
#
#     check-install.sh STAGE BUILD PROGRAM_ID SOURCE
set -uo pipefail

stage=$1
build=$2
id=$3
source=$4
prefix="$stage/usr/local"
problems=0

png_size() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}

problem() {
    echo "FAILED: $*" >&2
    problems=$((problems + 1))
}

# Everything lies below the prefix.
while IFS= read -r item; do
    [[ $item == "$prefix"/* ]] || problem "installed outside the prefix: $item"
done < <(find "$stage" -mindepth 1 \( -type f -o -type l \))

# Both programs in one bin/: Helpdoor starts the Foldertrek beside it.
for program in foldertrek helpdoor; do
    file="$prefix/bin/$program"
    if [[ ! -x $file ]]; then
        problem "$program is not installed as a program in $prefix/bin"
        continue
    fi
    # An installed program must not look for libraries in the build tree.
    if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        problem "$program keeps a library path into the build: $(readelf -d "$file" | grep -E 'R(UN)?PATH')"
    fi
done

# A manual page for each program, in the section of user commands.
for program in foldertrek helpdoor; do
    page="$prefix/share/man/man1/$program.1"
    [[ -s $page ]] || { problem "no manual page $page"; continue; }
    grep -q "^\.TH ${program^^} 1 " "$page" || problem "$page is not the section 1 page of $program"
done

for entry in "$id.desktop" "$id.Help.desktop"; do
    file="$prefix/share/applications/$entry"
    [[ -f $file ]] || { problem "no menu entry $entry"; continue; }
    # The entry and its actions start programs that the install put in bin/ and show installed
    # icons.
    while IFS= read -r exec_line; do
        [[ -x $prefix/bin/${exec_line%% *} ]] ||
            problem "$entry starts '$exec_line', which is not in bin/"
    done < <(sed -n 's/^Exec=//p' "$file")
    while IFS= read -r icon; do
        [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
            problem "$entry shows the icon '$icon', which is not installed"
    done < <(sed -n 's/^Icon=//p' "$file")
done
# File managers offer Foldertrek for folders and hand it the one chosen; its menu entry has an
# action that opens the help alone.
main_entry="$prefix/share/applications/$id.desktop"
expect_line() {
    grep -qxF -- "$2" "$1" || problem "$(basename "$1") has no line '$2'"
}
expect_line "$main_entry" 'Exec=foldertrek %f'
expect_line "$main_entry" 'MimeType=x-directory/normal;'
expect_line "$main_entry" 'Actions=Help;'
[[ $(sed -n '/^\[Desktop Action Help\]/,$p' "$main_entry" | grep -c '^Exec=foldertrek /h$') == 1 ]] ||
    problem "the Help action does not start 'foldertrek /h'"
grep -qx 'Name=Foldertrek Help' "$prefix/share/applications/$id.Help.desktop" ||
    problem "Helpdoor's entry is not called Foldertrek Help"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [[ -f $metainfo ]]; then
    grep -q "<release version=\"1.0.22\"" "$metainfo" || problem "the metainfo has no release 1.0.22"
    # Software centres show the screenshot at 620 px and more; it is one of docs/screenshots,
    # named by the maker's address for them, and its stated size is the picture's own.
    image=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://varelin.example/foldertrek/screenshots/\([^<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
    read -r width height name <<<"$image"
    picture="$source/docs/screenshots/${name:-none}"
    if [[ -z $image || ! -f $picture ]]; then
        problem "the metainfo names no screenshot of docs/screenshots: '$image'"
    elif [[ $(png_size "$picture") != "$width $height" ]]; then
        problem "the metainfo gives $name as $width x $height, the picture is $(png_size "$picture")"
    elif ((width < 620)); then
        problem "the screenshot $name is $width px wide, less than 620"
    fi
else
    problem "no metainfo $metainfo"
fi

# Each icon as a scalable SVG and as a PNG of exactly its size at every fixed size.
for icon in "$id" "$id.Help"; do
    [[ -s $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || problem "no scalable $icon.svg"
    for size in 16 24 32 48 64 128 256; do
        file="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        if [[ ! -f $file ]]; then
            problem "no $size px $icon.png"
        elif [[ $(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') != 89504e470d0a1a0a ]]; then
            problem "$file is no PNG"
        elif [[ $(png_size "$file") != "$size $size" ]]; then
            problem "$file is $(png_size "$file") px, not $size"
        fi
    done
done

((problems == 0)) || exit 1
echo "The staged install holds both programs, menu entries, metainfo, manual pages and every icon."
