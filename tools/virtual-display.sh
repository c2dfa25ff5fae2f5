# Sourced by the scripts that drive the real window: a scratch folder and a virtual X server
# (Xvfb) of their own, both gone when the script ends.
#   . tools/virtual-display.sh WIDTHxHEIGHT
# Sets work (the scratch folder), DISPLAY, and pids (the processes to end at exit: add
# yours).
work=$(mktemp -d)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf -- "$work"
}
trap cleanup EXIT

# A display number that is free: Xvfb picks it and writes it to the pipe.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${1}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 number <&"$displayfd" ||
    { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"
