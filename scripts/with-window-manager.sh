#!/usr/bin/env bash
# Runs a command on a virtual screen of its own (Xvfb) with a window manager
# (openbox), as a user's desktop would run the programs: window stacking and
# keyboard focus are the window manager's, not the test's.
#
#   scripts/with-window-manager.sh build/tests/launcher_screen_tests
#
# The screen takes the first free display from :200 on; both servers end with
# the command. FOLIUM_TEST_DISPLAY names a display to use instead,
# FOLIUM_TEST_SCREEN_SIZE another screen size (1024x768 unless set).
set -euo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-window-manager.sh: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb="" wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Each server is waited for until it answers or ends, however long a busy
# machine makes that: the test's own time limit is the bound.
start_screen() {  # display number; succeeds when the server answers
  Xvfb ":$1" -screen 0 "${FOLIUM_TEST_SCREEN_SIZE:-1024x768}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  while :; do
    kill -0 "$xvfb" 2>/dev/null || { xvfb=""; return 1; }
    # Ours when its lock file names our server (not another one that took the number).
    if xprop -display ":$1" -root >/dev/null 2>&1; then
      [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$xvfb" ] && return 0
      kill "$xvfb" 2>/dev/null || true
      xvfb=""
      return 1
    fi
    sleep 0.1
  done
}

if [ -n "${FOLIUM_TEST_DISPLAY:-}" ]; then
  display=${FOLIUM_TEST_DISPLAY#:}
  start_screen "$display" || { echo "with-window-manager.sh: no screen on :$display" >&2; cat "$work/xvfb.log" >&2; exit 1; }
else
  display=""
  for n in $(seq 200 299); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # One of these scripts at a time tries a number: two X servers racing for
    # one display can leave the winner without its socket (the loser removes
    # it), so a screen that answered once would refuse the window manager.
    # The claim is held until the script ends.
    exec {claim}>"/tmp/.folium-screen-$n.lock"
    if ! flock -n "$claim"; then exec {claim}>&-; continue; fi
    if start_screen "$n"; then display=$n; break; fi
    exec {claim}>&-
  done
  [ -n "$display" ] || { echo "with-window-manager.sh: no free display" >&2; exit 1; }
fi
export DISPLAY=":$display"

# The window manager is up when it names itself on the root window. On a busy
# machine it now and then fails to open a screen that has just answered: it is
# started again (three tries) before the command is given up.
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm=$!
  while :; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$wm" 2>/dev/null || { wm=""; return 1; }
    sleep 0.1
  done
}
for try in 1 2 3; do
  start_wm && break
  if [ "$try" -eq 3 ]; then
    echo "with-window-manager.sh: openbox ended" >&2
    cat "$work/wm.log" >&2
    exit 1
  fi
  sleep 0.5
done

QT_QPA_PLATFORM=xcb "$@"
