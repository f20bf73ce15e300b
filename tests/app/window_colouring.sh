#!/usr/bin/env bash
# A person at a desktop colours two pages in the real window (Xvfb, the x11 video driver, xdotool): the home
# menu's Magic Colors button, a thumbnail, a quick back-and-forth of the mouse until page 1 is finished, Next,
# then the arrow keys until page 2 is finished. The database must say both are finished; the app's own script
# saves a picture of the window at the end.
# Usage: window_colouring.sh DAWNLING_BINARY ASSETS_DIR SCREENS_DIR
set -euo pipefail
app="$1" assets="$2" screens="$3"
for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "window test: $tool is missing (scripts/setup installs it)"; exit 1; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself, so that runs side by side do not meet.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display" 2>/dev/null)"
[ "$display" != ":" ] || { echo "window test: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# A loaded machine can take seconds before the server answers; the app must not start before it does.
ready=""
for _ in $(seq 300); do xdotool getmouselocation >/dev/null 2>&1 && { ready=1; break; }; sleep 0.1; done
[ -n "$ready" ] || { echo "window test: the X server at $display does not answer"; cat "$work/xvfb.log"; exit 1; }

docs="$work/documents"
mkdir -p "$docs"
# The help cards have been seen, so the person goes straight to colouring.
printf 1 >"$docs/mchelp.txt"
printf 1 >"$docs/mchelpshake.txt"
mkdir -p "$screens"
printf 'wait 40000\nexpect scene outline\nshot %s\n' "$screens/window-colouring.png" >"$work/script.txt"
"$app" --assets "$assets" --documents "$docs" --script "$work/script.txt" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

win=""
for _ in $(seq 300); do
  win="$(xdotool search --name Dawnling 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "window test: the window did not open"; cat "$work/app.log"; exit 1; }
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 720 windowfocus "$win" 2>/dev/null || true
# The second start-up stage writes the state files; the home menu has faded in 2 s later.
for _ in $(seq 200); do [ -e "$docs/autoswipe.txt" ] && break; sleep 0.1; done
sleep 2.5

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.3}"; }
finished() { sqlite3 "$docs/DWL.db" "SELECT STATUS FROM MAGICCOLORS WHERE id = $1"; }

click 537 370 2.5   # Magic Colors on the home menu (design 430, 440)
click 318 205 2.0   # page 1 on the shelf
# Shake: the mouse goes quickly back and forth over the page.
for _ in $(seq 24); do
  xdotool mousemove 420 400; sleep 0.06
  xdotool mousemove 860 400; sleep 0.06
done
sleep 0.5
[ "$(finished 1)" = "true" ] || { echo "window test: shaking the mouse did not finish page 1"; tail -20 "$work/app.log"; exit 1; }

click 887 462 1.0   # Next on the pop-up (design 710, 550)
xdotool mousemove 640 700
# Tilt: each press of the down arrow leans the device, each release levels it again.
for _ in $(seq 10); do
  xdotool keydown --window "$win" Down; sleep 0.25
  xdotool keyup --window "$win" Down; sleep 0.25
done
sleep 0.5
[ "$(finished 2)" = "true" ] || { echo "window test: the arrow keys did not finish page 2"; tail -20 "$work/app.log"; exit 1; }
[ "$(finished 3)" = "false" ] || { echo "window test: page 3 was marked finished"; exit 1; }

wait "$app_pid" || { echo "window test: the app's script failed"; tail -20 "$work/app.log"; exit 1; }
echo "window test: both pages finished from the desktop; picture in $screens/window-colouring.png"
