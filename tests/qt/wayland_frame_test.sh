#!/usr/bin/env bash
# The window in a Wayland session that has XWayland too, under weston: the
# program opens on XWayland, where the compositor's window manager draws the
# frame the window asks for. Checked on that frame: one button, the close
# button; a fixed size; the caption's Chinese drawn; the focus in Text1.
# weston draws with the CPU in a window of a virtual X display, which gives
# it a keyboard (its headless back end has none, and so gives no window the
# focus). Leaves the picture of weston's screen, and of the frame, in OUT_DIR.
#
#   tests/qt/wayland_frame_test.sh PROGRAM OUT_DIR
set -euo pipefail

program=$1
out=$2
virtual_display=$(dirname "$0")/../../scripts/virtual-display
fail() {
  echo "wayland_frame: $*" >&2
  exit 1
}
trap 'echo "wayland_frame: line $LINENO failed" >&2' ERR
for tool in weston Xwayland Xvfb xdotool xprop xwininfo import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "wayland_frame: $tool is missing; run scripts/setup test"
    exit 77
  fi
done
mkdir -p "$out"
rm -f "$out"/wayland_frame*.png "$out/weston.log"

runtime=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
chmod 700 "$runtime"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
read -r screen server < <("$virtual_display" 1024x768x24) || fail "no virtual display"
pids+=("$server")
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=tolvane-test
DISPLAY=$screen weston --backend=x11-backend.so --use-pixman --xwayland \
  --socket="$WAYLAND_DISPLAY" --width=800 --height=600 --idle-time=0 \
  --log="$out/weston.log" >/dev/null 2>&1 &
pids+=($!)
DISPLAY=
for _ in $(seq 200); do
  # The log may not be there yet.
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
    "$out/weston.log" 2>/dev/null | tail -n 1) || true
  [ -z "$DISPLAY" ] || break
  kill -0 "${pids[1]}" 2>/dev/null || fail "weston ended; see $out/weston.log"
  sleep 0.05
done
[ -n "$DISPLAY" ] || fail "weston started no XWayland; see $out/weston.log"
export DISPLAY

# Both WAYLAND_DISPLAY and DISPLAY are set, and no platform is named.
LANG=C.UTF-8 "$program" >"$out/program.log" 2>&1 &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tolvane') ||
  fail "no window on XWayland ($DISPLAY); see $out/program.log"

# A fixed size (the least and the largest alike), and no minimize or
# maximize asked of the window manager: _MOTIF_WM_HINTS is flags,
# functions, decorations.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
maximum=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
[ -n "$minimum" ] && [ "$minimum" = "$maximum" ] ||
  fail "the size is not fixed: $hints"
read -r _ _ flags functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | tr -d ',')
# Both fields given (0x3); MWM_FUNC_MINIMIZE 0x8, _MAXIMIZE 0x10;
# MWM_DECOR_ALL 0x1, _MINIMIZE 0x20, _MAXIMIZE 0x40.
[ $((${flags:-0} & 0x3)) -eq 3 ] && [ $((functions & 0x18)) -eq 0 ] &&
  [ $((decorations & 0x61)) -eq 0 ] ||
  fail "the window asks for minimize or maximize: flags $flags, functions $functions, decorations $decorations"
name=$(xprop -id "$window" -notype _NET_WM_NAME)
[ "$name" = '_NET_WM_NAME = "Tolvane工具"' ] || fail "the caption is $name"

# The frame is the window manager's window around the program's.
geometry() { xwininfo -id "$1" | sed -n "s/^ *$2: *\(-*[0-9]*\)$/\1/p"; }
frame=$(xwininfo -id "$window" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ -n "$frame" ] || fail "the window has no frame"
width=$(geometry "$window" Width)
height=$(geometry "$window" Height)
left=$(geometry "$window" "Relative upper-left X")
top=$(geometry "$window" "Relative upper-left Y")
[ "$top" -ge 16 ] || fail "the frame has no title bar"

# weston gives the new window the focus, and typing goes to Text1: only the
# top row of the window changes.
for _ in $(seq 100); do
  [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] || break
  sleep 0.05
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] || fail "the window has not the focus"
sleep 0.3
import -window "$window" "$runtime/before.png"
# weston takes the keys in its window.
DISPLAY=$screen xdotool mousemove 790 590 type --delay 30 88
sleep 0.5
import -window "$window" "$runtime/after.png"
read -r changed_height changed_top < <(convert "$runtime/before.png" "$runtime/after.png" \
  -compose difference -composite -colorspace gray -threshold 10% -trim \
  -format '%h %Y\n' info: 2>/dev/null | tr -d '+')
[ "${changed_height:-0}" -gt 1 ] || fail "typing changed nothing in the window"
[ $((changed_top + changed_height)) -le $((height / 2)) ] ||
  fail "typing changed rows $changed_top to $((changed_top + changed_height)) of $height, not Text1's"

# The title bar, just above the window; dark ink on its light ground.
import -window "$frame" "$out/wayland_frame_window.png"
band=$((top > 28 ? 24 : top - 4))
ink() {
  convert "$out/wayland_frame_window.png" -crop "$1x${band}+$2+$((top - band - 2))" +repage \
    -colorspace gray -threshold 50% -trim -format '%w %h\n' info:
}
# The right quarter holds the buttons: one is about as wide as the bar.
read -r buttons_width _ < <(ink $((width / 4)) $((left + width * 3 / 4)))
[ "$buttons_width" -le $((band * 3 / 2)) ] ||
  fail "the title bar's buttons take $buttons_width pixels: more than the close button"
# The caption, in the middle half: with its two Chinese characters drawn it
# is 7.5 times as wide as high; "Tolvane" alone under 6.
read -r caption_width caption_height < <(ink $((width / 2)) $((left + width / 4)))
[ $((caption_width * 2)) -ge $((caption_height * 13)) ] ||
  fail "the caption's ink is $caption_width by $caption_height pixels: its Chinese is not drawn"

DISPLAY=$screen import -window root -crop 800x600+0+0 +repage "$out/wayland_frame.png" ||
  fail "no picture of weston's screen"
echo "wayland_frame: one button (${buttons_width} px wide), fixed ${minimum/ by /x}, caption ${caption_width}x${caption_height} px, typing in the top row; pictures in $out"
