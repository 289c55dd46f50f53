#!/usr/bin/env bash
# Runs a command with an X display: the caller's, or a private Xvfb started for it.
#   scripts/with-display.sh [--window-manager] command [args...]
# --window-manager also starts openbox on the private display, for tests that need what a
# desktop does: decorated frames, focus given to a window, keys routed by the window manager.
# ZELT_SCREEN_SIZE (e.g. 1600x1000) sets the private display's size; 1280x1024 without it.
set -euo pipefail
window_manager=false
if [ "${1:-}" = "--window-manager" ]; then
  window_manager=true
  shift
fi
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then exec "$@"; fi

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

for n in $(seq 91 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 "${ZELT_SCREEN_SIZE:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  pids+=($xvfb)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  # Another program may have taken the number meanwhile: then this server has given up.
  sleep 0.2
  kill -0 "$xvfb" 2>/dev/null || continue
  export DISPLAY=":$n"
  if $window_manager; then
    wm_log=$(mktemp)
    openbox >"$wm_log" 2>&1 &
    pids+=($!)
    # Ready once it has announced itself on the root window.
    ready=false
    for _ in $(seq 200); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        ready=true
        break
      fi
      sleep 0.1
    done
    if ! $ready; then
      echo "the window manager (openbox) did not start on $DISPLAY:" >&2
      cat "$wm_log" >&2
      exit 1
    fi
    rm -f "$wm_log"
  fi
  status=0
  "$@" || status=$?
  exit $status
done
echo "no free display number for Xvfb" >&2
exit 1
