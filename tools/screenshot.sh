#!/usr/bin/env bash
# Takes the README's screenshots of the window on a fresh demo folder, under a virtual X
# server of its own (Xvfb), so it works on a machine without a display:
#   pair.png            a pair with its details, at 1600×1000
#   long-path.png       a pair with a long path, at 800×600
#   end-of-walk.png     the end of a walk, the last answer's file moved to the trash
#   missing-folder.png  a folder that does not exist
#
#   tools/screenshot.sh PROGRAM FOLDER
# Needs Xvfb (xvfb), xdotool and ImageMagick (convert, import).
set -euo pipefail

program=$(realpath "$1")
output=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done

. "$here/virtual-display.sh" 1600x1000
"$here/make-demo.sh" "$work/demo" >/dev/null

# Folders of its own, so that a Twinpics running elsewhere, its settings and its trash are
# not touched.
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# start WIDTH HEIGHT [SETTINGS]: the window on the demo folder, at that size.
start() {
    mkdir -p "$XDG_CONFIG_HOME/io.github.twinpics"
    printf '[General]\n%s\n' "${3:-}" >"$XDG_CONFIG_HOME/io.github.twinpics/Twinpics.conf"
    (cd "$work" && exec "$program" demo) >>"$work/app.log" 2>&1 &
    app=$!
    pids+=($app)
    window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Twinpics$' | head -n 1)
    xdotool windowmove "$window" 0 0 windowsize "$window" "$1" "$2"
    sleep 1.5
}
stop() {
    kill "$app"
    wait "$app" 2>/dev/null || true
}
keys() {
    for key in "$@"; do
        xdotool windowfocus --sync "$window" key --window "$window" "$key"
        sleep 0.6
    done
}
shoot() {
    sleep 0.5
    import -window "$window" "$work/shot.png"
    convert "$work/shot.png" -strip "$output/$1"
    echo "Wrote $output/$1"
}

mkdir -p "$output"
start 1600 1000
keys alt+s alt+s
shoot pair.png
stop

start 800 600
keys alt+s alt+s alt+s alt+s alt+s
shoot long-path.png
stop

start 1200 800 $'askBeforeDeleting=false\nmoveToTrash=true'
keys alt+r alt+r alt+r alt+r alt+r alt+r alt+r alt+r
shoot end-of-walk.png
"$program" "$work/no such folder"
sleep 1.5
shoot missing-folder.png
stop
