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
xvfb="" wm="" claimed=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  # The claim's file goes while it is held: a script that opened it meanwhile
  # finds, once it holds it, that the name is no longer its file, and tries again.
  [ -n "$claimed" ] && rm -f "$claimed"
  true
}
trap cleanup EXIT

# ctest ends a test at its time limit by stopping and killing (SIGKILL) the
# test's whole process tree, this script's children with it: no trap runs then.
# A keeper outside that tree (a session of its own, whose parent has ended)
# waits for this script to end. When the work folder is still there, the script
# ended without its clean-up: the keeper ends what is left of the screen and
# takes away what it left in /tmp — the X server's lock file and socket, the
# claim's file — and the work folder, the command's TMPDIR among it. It holds
# the claim until then, so that no other screen takes the display meanwhile.
start_keeper() {  # display number, X server's pid
  setsid -f bash -c '
    script=$1 n=$2 xvfb=$3 work=$4 claimed=$5
    # A process that is there and no zombie (a child no one reaps).
    alive() { local s; s=$(sed "s/^.*) //" "/proc/$1/stat" 2>/dev/null) || return 1; [ -n "$s" ] && [ "${s%% *}" != Z ]; }
    ours() { tr "\0" " " <"/proc/$1/cmdline" 2>/dev/null | grep -q "^Xvfb :$n "; }
    while alive "$script"; do sleep 0.2; done
    [ -d "$work" ] || exit 0
    if ours "$xvfb"; then kill "$xvfb" 2>/dev/null || true; fi
    while alive "$xvfb" && ours "$xvfb"; do sleep 0.1; done
    if [ "$(tr -d " \n" <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ]; then
      rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock"
    fi
    rm -rf "$work"
    [ -z "$claimed" ] || rm -f "$claimed"
  ' keeper "$$" "$1" "$2" "$work" "$claimed" </dev/null >/dev/null 2>&1
}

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
    # The claim's file is taken away by the script that held it: one that was
    # taken away after this script opened it is no claim.
    exec {claim}>"/tmp/.folium-screen-$n.lock"
    if ! flock -n "$claim" ||
       [ "$(stat -L -c %d:%i "/proc/$$/fd/$claim")" != "$(stat -c %d:%i "/tmp/.folium-screen-$n.lock" 2>/dev/null)" ]; then
      exec {claim}>&-
      continue
    fi
    claimed="/tmp/.folium-screen-$n.lock"
    if start_screen "$n"; then display=$n; break; fi
    rm -f "$claimed"
    claimed=""
    exec {claim}>&-
  done
  [ -n "$display" ] || { echo "with-window-manager.sh: no free display" >&2; exit 1; }
fi
export DISPLAY=":$display"
start_keeper "$display" "$xvfb"
# The command's temporary folder is the screen's: what a command killed at its
# limit left there goes with the rest. Open to all as /tmp is, for the tests
# that run a piece as another user.
chmod 755 "$work"
mkdir -m 1777 "$work/tmp"
chmod 1777 "$work/tmp"
export TMPDIR="$work/tmp"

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
