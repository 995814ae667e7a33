#!/usr/bin/env bash
# Installs the desktop files into a temporary prefix, builds a MIME database there and
# asks the desktop's own tools for the type of a design (whatever its name) and of files
# that share the extension but are no design (a qmake project is plain text, random
# bytes stay unknown), of a scenario, and for the program that opens each.
# Usage: check_file_type.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=${1:?build directory}
source=${2:?source directory}

work=$(mktemp -d "${TMPDIR:-/tmp}/flowrig-mime.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component desktop >/dev/null
for f in share/applications/flowrig.desktop share/mime/packages/flowrig.xml \
    share/metainfo/example.flowrig.Flowrig.metainfo.xml; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
update-mime-database "$prefix/share/mime" >/dev/null 2>&1

export XDG_DATA_DIRS="$prefix/share:/usr/share"
export XDG_DATA_HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
# xdg-mime asks gio on GNOME; on an unknown desktop it would ask file(1), which does
# not read the MIME database.
export XDG_CURRENT_DESKTOP=GNOME

cp "$source/tests/data/designs/handwritten.pro" "$work/pumps.pro"
cp "$work/pumps.pro" "$work/pumps.dat"
cp "$work/pumps.pro" "$work/pumps"
printf 'TEMPLATE = app\nCONFIG += c++20\nSOURCES += main.cpp\n' > "$work/qmake.pro"
# Bytes that are surely no text, whatever the random source gives after them.
printf '\0\1\2\3' > "$work/random.pro"
head -c 4096 /dev/urandom >> "$work/random.pro"
printf '{"design": "pumps.pro", "events": [\n  {"at": "00:30", "clear": "Pump 0"}]}\n' \
    > "$work/drill.frs"

failed=0
expect() {
    local file=$1 want=$2 got_xdg got_gio
    got_xdg=$(xdg-mime query filetype "$work/$file")
    got_gio=$(gio info -a standard::content-type "$work/$file" | sed -n 's/.*content-type: //p')
    for got in "$got_xdg" "$got_gio"; do
        if [ "$got" != "$want" ]; then
            echo "FAIL: $file is $got, expected $want" >&2
            failed=1
        fi
    done
    echo "$file: xdg-mime $got_xdg, gio $got_gio"
}
expect pumps.pro application/x-flowrig-design
expect pumps.dat application/x-flowrig-design
expect pumps application/x-flowrig-design
expect qmake.pro text/plain
expect random.pro application/octet-stream
expect drill.frs application/x-flowrig-scenario

for type in "design:Flowrig design" "scenario:Flowrig scenario"; do
    comment=$(sed -n 's|.*<comment>\(.*\)</comment>.*|\1|p' \
        "$prefix/share/mime/application/x-flowrig-${type%%:*}.xml")
    [ "$comment" = "${type#*:}" ] || { echo "FAIL: the type is called \"$comment\"" >&2; failed=1; }
done

# A double-click on a design or a scenario starts Flowrig.
update-desktop-database "$prefix/share/applications"
for type in design scenario; do
    app=$(xdg-mime query default "application/x-flowrig-$type")
    [ "$app" = flowrig.desktop ] || { echo "FAIL: ${type}s open with \"$app\"" >&2; failed=1; }
    echo "${type}s open with $app"
done
exit $failed
