#!/usr/bin/env bash
# Starts Tolvane.exe under a window manager (IceWM) on the tests' Xvfb, types
# into it as a user would, through the X server, and reads Text1 back: the
# window has to open with the keyboard.
#
#   focus_under_window_manager.sh RUNNER STATE_DIR Tolvane.exe window_probe.exe
set -euo pipefail
runner=$1
state=$2
program=$3
probe=$4

for tool in icewm xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "focus_under_window_manager: $tool is missing (scripts/setup)" >&2
    exit 1
  fi
done
if [ ! -s "$state/display" ]; then
  echo "focus_under_window_manager: no Xvfb of the tests in $state" >&2
  exit 1
fi
export DISPLAY
DISPLAY=$(cat "$state/display")

scratch=$(mktemp -d)
pids=()
# Wine leaves the windows of the other tests to nobody; this one is managed.
app_key='HKCU\Software\Wine\AppDefaults\Tolvane.exe\X11 Driver'
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  "$runner" "$state" reg delete "$app_key" /f >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

"$runner" "$state" reg add "$app_key" /v Managed /d Y /f >/dev/null 2>&1
mkdir -p "$scratch/icewm"
echo 'ShowTaskBar=0' >"$scratch/icewm/preferences"
ICEWM_PRIVCFG=$scratch/icewm icewm >"$scratch/icewm.log" 2>&1 &
pids+=($!)

"$runner" "$state" "$program" &
pids+=($!)

# Generous limits that only catch a hang: the focus comes within a second.
focused=no
for _ in $(seq 200); do
  windows=$(xdotool search --classname '^tolvane\.exe$' 2>/dev/null || true)
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  if [ -n "$windows" ] && grep -qx "$focus" <<<"$windows"; then
    focused=yes
    break
  fi
  sleep 0.1
done
if [ "$focused" != yes ]; then
  echo "FAIL: Tolvane.exe opened without the keyboard focus" >&2
  exit 1
fi

xdotool type --delay 30 '2.5'
text=""
for _ in $(seq 100); do
  text=$("$runner" "$state" "$probe" text1 2>/dev/null || true)
  [ "$text" = "2.5" ] && break
  sleep 0.1
done
if [ "$text" != "2.5" ]; then
  echo "FAIL: typed 2.5, Text1 holds '$text'" >&2
  exit 1
fi
echo "Text1 holds what was typed: $text"
"$runner" "$state" "$probe" close
wait "${pids[1]}"
