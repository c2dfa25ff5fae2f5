#!/usr/bin/env bash
# The real window under a window manager while a long search runs: does it answer the
# window manager's liveness check (_NET_WM_PING) all through, and does a close in the middle
# end it at once? Makes FILES distinct TIFFs of one size that share their first and last
# 4 KiB, so that each must be read whole, and reads them from a cold cache when run as root.
#
#   bench/window_liveness.sh PROGRAM [FILES] [MiB-EACH]
#
# Needs Xvfb, openbox, wmctrl, xdotool and python3-xlib (Debian packages).
set -euo pipefail
program=$(realpath "$1")
files=${2:-800}
mib=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/virtual-display.sh" 1280x900

/usr/bin/python3 - "$work/tree" "$files" "$mib" <<'PY'
import os, random, sys
root, files, mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(root)
edge, block = os.urandom(4096), os.urandom(1 << 20)
for n in range(files):
    middle = bytearray(block * mib)[: (mib << 20) - 8192]
    middle[random.randrange(len(middle))] ^= 1 + n % 255  # somewhere in the middle
    middle[:8] = n.to_bytes(8, "big")
    with open(f"{root}/scan{n:04}.tiff", "wb") as out:
        out.write(edge + bytes(middle) + edge)
PY

export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
"$program" --type tiff >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 100); do
    window=$(wmctrl -l | awk '/Twinpics/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.1
done

cold() { sync; [ "$(id -u)" = 0 ] && echo 3 >/proc/sys/vm/drop_caches || true; }

cold
echo "scan and search of $files distinct files of $mib MiB, pinged every 50 ms:"
"$program" --type tiff "$work/tree"
"$here/wm_ping.py" "$window" "${PING_SECONDS:-8}"
grep -q . "$work/app.log" && sed 's/^/  app: /' "$work/app.log" | head -5

cold
"$program" --type tiff "$work/tree"
sleep 1
started=$(date +%s.%N)
wmctrl -c Twinpics
for _ in $(seq 500); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.01
done
if kill -0 "$app" 2>/dev/null; then
    echo "closed in the middle of a search: still running after 5 s"
    exit 1
fi
echo "closed in the middle of a search: ended after $(echo "$(date +%s.%N) - $started" | bc) s"
