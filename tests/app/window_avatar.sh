#!/usr/bin/env bash
# A person at a desktop watches the avatar video in the real window (Xvfb, the x11 video driver, xdotool): the
# home menu's Avatar button, a picture of the window while the video plays, the other-stories pop-up at its end
# and its home button back to the home menu, which the app's own script expects at the end.
# Usage: window_avatar.sh DAWNLING_BINARY ASSETS_DIR SCREENS_DIR
set -euo pipefail
app="$1" assets="$2" screens="$3"
for tool in Xvfb xdotool ffmpeg; do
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

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display" 2>/dev/null)"
[ "$display" != ":" ] || { echo "window test: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

docs="$work/documents"
mkdir -p "$docs" "$screens"
printf 'wait 40000\nexpect scene dashboard\n' >"$work/script.txt"
"$app" --assets "$assets" --documents "$docs" --script "$work/script.txt" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

win=""
for _ in $(seq 100); do
  win="$(xdotool search --name Dawnling 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "window test: the window did not open"; cat "$work/app.log"; exit 1; }
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 720 windowfocus "$win" 2>/dev/null || true
for _ in $(seq 200); do [ -e "$docs/autoswipe.txt" ] && break; sleep 0.1; done
sleep 2.5

grab() { ffmpeg -loglevel error -y -f x11grab -video_size 1280x720 -i "$display" -frames:v 1 "$1"; }

xdotool mousemove 1181 286 click 1   # Avatar on the home menu (design 945, 340)
sleep 3
grab "$screens/window-avatar-video.png"
sleep 5.5
grab "$screens/window-avatar-popup.png"
xdotool mousemove 857 188 click 1   # the pop-up's home button
sleep 1

wait "$app_pid" || { echo "window test: the app did not come back to the home menu"; tail -20 "$work/app.log"; exit 1; }
# The video's picture is not the home menu's: the two pictures differ.
if cmp -s "$screens/window-avatar-video.png" "$screens/window-avatar-popup.png"; then
  echo "window test: the video and the pop-up look the same"; exit 1
fi
grep -q "Handling the unhandled error" "$work/app.log" && { echo "window test: a fault reached the guard"; exit 1; }
echo "window test: the video played in the window and the pop-up led home; pictures in $screens"
