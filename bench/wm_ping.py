#!/usr/bin/python3
# Pings a window as a window manager checks that it is alive (_NET_WM_PING), every 50 ms for
# SECONDS, and prints how long the answers took: a window whose event loop is blocked
# answers late or not at all.
#   wm_ping.py WINDOW-ID SECONDS
import statistics
import sys
import time

from Xlib import X, display, protocol

window_id, seconds = int(sys.argv[1], 0), float(sys.argv[2])
screen = display.Display()
root = screen.screen().root
# The answer goes to the root window for whoever listens to its structure there.
root.change_attributes(event_mask=X.StructureNotifyMask)
window = screen.create_resource_object("window", window_id)
protocols = screen.intern_atom("WM_PROTOCOLS")
ping = screen.intern_atom("_NET_WM_PING")


def answered(stamp):
    while screen.pending_events():
        event = screen.next_event()
        if (event.type == X.ClientMessage and event.client_type == protocols
                and event.data[1][0] == ping and event.data[1][1] == stamp):
            return True
    return False


times, missed, stamp = [], 0, 0
end = time.monotonic() + seconds
while time.monotonic() < end:
    stamp += 1
    message = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [ping, stamp, window_id, 0, 0]))
    sent = time.monotonic()
    window.send_event(message, event_mask=0)
    screen.flush()
    while not answered(stamp) and time.monotonic() - sent < 5:
        time.sleep(0.001)
    waited = time.monotonic() - sent
    if waited >= 5:
        missed += 1
    times.append(waited * 1000)
    time.sleep(0.05)
print(f"pings {len(times)}, missed {missed}, answer median {statistics.median(times):.1f} ms, "
      f"slowest {max(times):.1f} ms")
