#!/usr/bin/env bash
# The real program in a fresh program directory, on a virtual screen:
# first start → first-run setup → login → exit (gly.dbf scrambled) → second start → login → exit.
set -euo pipefail
dist="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing: skipped"; exit 77; }

work=$(mktemp -d)
display=":$((RANDOM % 400 + 100))"
cleanup() { pkill -f "$work/tarvelo" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$dist"/. "$work"/
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
unset QT_QPA_PLATFORM   # the tests run offscreen; this one needs the real screen
export DISPLAY="$display" XDG_RUNTIME_DIR="$work/.runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sleep 1

window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
# Started by its full path, which is what ended() and the clean-up look for.
start() { (cd "$work" && "$work/tarvelo" >"$work/run.log" 2>&1 &); }
ended() { for _ in $(seq 100); do pgrep -f "$work/tarvelo" >/dev/null || return 0; sleep 0.1; done; return 1; }
first_byte() { od -An -tx1 -N1 "$work/data/gly.dbf" | tr -d ' '; }
log_in() {
  w=$(window "系统登录")
  xdotool windowfocus --sync "$w"
  xdotool key Down Tab Down Tab
  xdotool type --delay 20 "s3cret"
  xdotool key Return
  window "Tarvelo ver 1.0" >/dev/null
}
leave() {   # the toolbar's last button, 退出系统
  sleep 0.5
  xdotool mousemove 443 43 click 1
  ended || { echo "the program did not end after 退出系统"; exit 1; }
  [ "$(first_byte)" = "56" ] || { echo "gly.dbf not scrambled at exit (first byte $(first_byte))"; exit 1; }
}

start
w=$(window "注册窗口")
xdotool windowfocus --sync "$w"
xdotool type --delay 20 "Sunrise"; xdotool key Tab
xdotool type --delay 20 "wang"; xdotool key Tab
xdotool type --delay 20 "s3cret"; xdotool key Tab
xdotool type --delay 20 "s3cret"; xdotool key Tab
xdotool type --delay 20 "Garden"; xdotool key Return
log_in
leave

start
log_in
leave
echo "first start, setup, login, exit, second start and login: all as expected"
