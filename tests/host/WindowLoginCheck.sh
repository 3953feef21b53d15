#!/usr/bin/env bash
# The host at a real window: under Xvfb, kelvora-host --window --devserver opens its SDL window,
# the player's clicks come as synthetic mouse events (xdotool) on the notice's OK and the login's
# enter button, and a capture of the window at the main city (ImageMagick's import) must match
# the headless frame of the same moment, pixel for pixel. Exits 77 (skipped) without Xvfb,
# xdotool or ImageMagick.
#   WindowLoginCheck.sh HOST CONTENT BUILD_CONTENT WORK
set -uo pipefail
host="$1" content="$2" build_content="$3" work="$4"
width=1136 height=640

for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "window check skipped: no $tool"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
xvfb_pid="" host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "window check FAILED: $1"
  for f in "$work"/*.log; do echo "--- $f (last lines)"; tail -n 15 "$f"; done
  exit 1
}
# Waits up to 30 s for a log line holding $2 in file $1.
await() {
  for _ in $(seq 300); do
    grep -qF -- "$2" "$1" && return 0
    sleep 0.1
  done
  fail "no log line \"$2\" in $1"
}

# The city keeps moving (building effects, the plates' turning lights): a still overlay makes
# each effect a single frame and lights nothing, so the window's picture can be compared with
# the headless one after the frame was taken.
still="$work/still"
mkdir -p "$still/animation/effect/ui" "$still/ceremony"
for effect in gold tavern smelt_fire smelt_smoke sakura; do
  echo "1,1,2" >"$still/animation/effect/ui/$effect.txt"
done
sed -E 's/city\(\):show[A-Za-z]+Flag\([^)]*\)/city():hideMineFlag()/' \
  "$content/ceremony/checkStatus.lua" >"$still/ceremony/checkStatus.lua"

tap_notice=(--tap-on "login: notice shown" 0.5 ok_btn)
tap_enter=(--tap-on "login: ready to enter" 1.0 login_enter_btn)
common=(--size "${width}x${height}" --content "$still" --content "$content" --content "$build_content" --devserver
  --until "city: main city shown" --screenshot-on "city: main city shown" 1.0)

# The headless run: the host taps, and tells where (design coordinates, y up).
"$host" --writable "$work/headless" "${common[@]}" "$work/headless.png" "${tap_notice[@]}" \
  "${tap_enter[@]}" --timeout 60 >"$work/headless.log" 2>&1 || fail "the headless run failed"
grep -qF "launch: design resolution ${width}.00x${height}.00" "$work/headless.log" ||
  fail "the design resolution is not the window size; the taps would need scaling"
# "host: tap ok_btn at (568, 213)" -> window pixels "568 427" (y down).
where() {
  sed -nE "s/.*host: tap $1 at \\(([0-9]+), ([0-9]+)\\).*/\\1 \\2/p" "$work/headless.log" |
    head -n 1 | { read -r x y && echo "$x $((height - y))"; }
}
ok_at=$(where ok_btn) enter_at=$(where login_enter_btn)
[ -n "$ok_at" ] && [ -n "$enter_at" ] || fail "the headless run did not tap both buttons"

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# The window run: the host skips its taps at a window, so the clicks below are the only input.
# SDL unloads the X11 client libraries at its shutdown, and what they kept until then shows as
# leaks of an unknown module that no suppression can name; the headless runs check leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$host" --writable "$work/window" "${common[@]}" "$work/window-frame.png" --window \
  >"$work/window.log" 2>&1 &
host_pid=$!
await "$work/window.log" "host: window ${width}x${height}"
# A search can end empty-handed while windows come and go (or before the window manager
# property is set), so it is tried again for up to 20 s. The host's shown window is preferred:
# a helper window of the same process may vanish between the search and the click.
find_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | tail -n 1)
    [ -n "$window" ] || window=$(xdotool search --pid "$host_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    sleep 0.2
  done
  return 1
}
find_window || fail "no X window of the host"

click() {
  # A window gone since the search (BadWindow) is looked up again, up to three times.
  for _ in 1 2 3; do
    # shellcheck disable=SC2086 # "x y"
    xdotool mousemove --window "$window" $1 click 1 2>>"$work/xdotool.log" && return 0
    sleep 0.3
    find_window || break
  done
  fail "xdotool could not click at $1 (see $work/xdotool.log)"
}
await "$work/window.log" "login: notice shown"
sleep 0.5
click "$ok_at"
await "$work/window.log" "login: ready to enter"
sleep 1.0
click "$enter_at"
await "$work/window.log" "city: main city shown"
await "$work/window.log" "host: screenshot $work/window-frame.png"
import -window "$window" "$work/window.png" || fail "import could not capture the window"

kill -TERM "$host_pid"
wait "$host_pid"
status=$?
host_pid=""
[ "$status" -eq 0 ] || fail "the window run ended with status $status"
grep -qF "login: entering the game as " "$work/window.log" || fail "the clicks did not log in"

# Pixels that differ (0 when the frames match).
differ() { compare -metric AE "$1" "$2" null: 2>&1; }
shown=$(differ "$work/headless.png" "$work/window.png")
drawn=$(differ "$work/headless.png" "$work/window-frame.png")
echo "window check: window capture vs headless frame: $shown pixels differ;" \
  "the window run's own frame: $drawn"
[ "$shown" = "0" ] || fail "the window shows another picture ($work/window.png vs headless.png)"
[ "$drawn" = "0" ] || fail "the window run drew another frame ($work/window-frame.png)"
echo "window check: passed"
