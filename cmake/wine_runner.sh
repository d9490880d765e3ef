#!/usr/bin/env bash
# Runs Windows programs under Wine in a prefix that belongs to one build.
#
#   wine_runner.sh STATE_DIR --prefix       make the prefix if needed
#   wine_runner.sh STATE_DIR --start        make the prefix if needed, start
#                                           Xvfb and a persistent wineserver
#   wine_runner.sh STATE_DIR --stop         stop what --start started
#   wine_runner.sh STATE_DIR PROGRAM [ARG]  run PROGRAM in the prefix (the
#                                           emulator that ctest uses)
#   wine_runner.sh STATE_DIR --desktop PROGRAM [ARG]
#                                           run PROGRAM on the user's display,
#                                           its window managed by the desktop
#
# The prefix is made once, under a lock, by whichever call comes first, so
# that parallel callers (ctest -j) never see half of one. Wine's start-up is
# the slow part of a test, so --start keeps one wineserver alive for the whole
# run and every test talks to it.
#
# A build has one prefix (it takes 700 MB), shared by its tests, the
# screenshots and scripts/run --windows. Each of those holds it as a session,
# from --start to --stop or for as long as --desktop runs; a second one waits.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 STATE_DIR --prefix | --start | --stop |" \
    "[--desktop] PROGRAM [ARGS...]" >&2
  exit 2
fi

mkdir -p "$1"
state=$(cd "$1" && pwd)
shift

find_tool() {
  local name
  for name in "$@"; do
    if [ -x "$name" ]; then
      echo "$name"
      return
    fi
    if command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return
    fi
  done
  echo "wine_runner: none of $* found (install wine64)" >&2
  exit 1
}
wine=$(find_tool /usr/lib/wine/wine64 wine64 wine)
virtual_display=$(dirname "${BASH_SOURCE[0]}")/../scripts/virtual-display
wineserver=$(find_tool /usr/lib/wine/wineserver wineserver)

export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts, no desktop menu entries on the host.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset WINEARCH
# Wine takes the user's regional settings, the decimal separator among them,
# from the host's locale; a program whose locale is not the last one's
# rewrites them in the prefix's registry as it starts, for every program in
# the prefix. So all programs of a session (--start, the tests') run in one
# locale: C.UTF-8, so that no test depends on the machine's locale, or the
# one TOLVANE_WINE_LOCALE names at --start. Outside a session a program runs
# in TOLVANE_WINE_LOCALE, or else in the caller's locale.
session_locale=${TOLVANE_WINE_LOCALE:-C.UTF-8}

log="$state/wine.log"
# The prefix is ready once it holds the fingerprint of the runner that made
# it; a changed runner makes it anew.
ready="$WINEPREFIX/.tolvane-ready"
fingerprint=$(cksum <"${BASH_SOURCE[0]}" | cut -d' ' -f1)

prefix_ready() {
  [ "$(cat "$ready" 2>/dev/null)" = "$fingerprint" ]
}

# The registry settings the tests rely on, as a regedit file (UTF-16, since
# it names the Chinese font faces).
write_registry_file() {
  local fonts='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n'
    printf '"ShowCrashDialog"=dword:00000000\r\n\r\n'
    # By default Wine's windows take the focus only through WM_TAKE_FOCUS,
    # and IceWM sends none when it maps a window: under it every Wine
    # program (notepad too) would open without the keyboard.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
    printf '"UseTakeFocus"="N"\r\n\r\n'
    # AR PL UMing draws its hairlines pale grey at the boxes' 16 pixels;
    # Noto Serif CJK draws them black.
    printf "[%s]\r\n" "$fonts"
    printf '"宋体"="Noto Serif CJK SC"\r\n'
    printf '"SimSun"="Noto Serif CJK SC"\r\n'
    printf '"新宋体"="Noto Serif CJK SC"\r\n'
    printf '"NSimSun"="Noto Serif CJK SC"\r\n'
    printf '"隶书"="AR PL UKai CN"\r\n'
    printf '"LiSu"="AR PL UKai CN"\r\n\r\n'
    # Wine falls back to a Chinese face for Tahoma but not for its bold
    # face, which draws the captions: "Tolvane工具" would end in two boxes.
    printf '[%s]\r\n' "${fonts%\\*}\\FontLink\\SystemLink"
    printf '"Tahoma Bold"=hex(7):%s\r\n' "$(multi_string 'uming.ttc,AR PL UMing CN')"
    # The buttons' Tahoma reaches its Chinese through the 宋体 stand-in too,
    # as it reaches 宋体 on Windows; its own fallback is pale as well.
    printf '"Tahoma"=hex(7):%s\r\n' "$(multi_string 'NotoSerifCJK-Regular.ttc,Noto Serif CJK SC')"
  } | iconv -f UTF-8 -t UTF-16 >"$1"
}

# A REG_MULTI_SZ of one string, as regedit writes it: UTF-16LE bytes in hex.
multi_string() {
  printf '%s\0\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 |
    tr -s ' \n' ',' | sed 's/^,//; s/,$//'
}

make_prefix() {
  prefix_ready && return
  echo "wine_runner: making the Wine prefix $WINEPREFIX" >&2
  if [ -d "$WINEPREFIX" ]; then
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -w 2>/dev/null || true
  fi
  rm -rf "$WINEPREFIX"
  env -u DISPLAY "$wine" wineboot -i >>"$log" 2>&1 </dev/null 8>&- 9>&-
  "$wineserver" -w

  local fonts_dir="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts_dir"
  if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/* "$fonts_dir/"
  fi
  local face
  for face in /usr/share/fonts/truetype/arphic/uming.ttc \
    /usr/share/fonts/truetype/arphic/ukai.ttc \
    /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc; do
    if [ -e "$face" ]; then
      ln -sf "$face" "$fonts_dir/"
    else
      echo "wine_runner: $face is missing (fonts-arphic-*, fonts-noto-cjk)" >&2
    fi
  done

  write_registry_file "$state/settings.reg"
  env -u DISPLAY "$wine" regedit /S "$(printf 'Z:%s' "$state/settings.reg" | tr / '\\')" \
    >>"$log" 2>&1 </dev/null 8>&- 9>&-
  "$wineserver" -w
  echo "$fingerprint" >"$ready"
}

# The lock is fd 9, and the session's fd 8; whatever is left running in the
# background gets them closed (8>&- 9>&-), or the next caller would wait for
# them forever. Xvfb alone keeps fd 8: it holds --start's session until
# --stop ends it.
with_lock() {
  exec 9>"$state/lock"
  flock 9
  "$@"
  flock -u 9
  exec 9>&-
}

# Takes the prefix for one session (fd 8), waiting up to $1 seconds for
# another to end; $2 is the process the session belongs to. A session whose
# process is gone was cut short (an interrupted ctest), and one of the same
# process is started again: what either left running is stopped.
take_session() {
  exec 8>"$state/session.lock"
  if ! flock -n 8; then
    local owner
    owner=$(cat "$state/session.owner" 2>/dev/null || true)
    if [ "$owner" = "$2" ] || { [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; }; then
      with_lock stop
    else
      echo "wine_runner: waiting for the other run in $state to end" >&2
    fi
    if ! flock -w "$1" 8; then
      echo "wine_runner: the Wine prefix in $state is still in use" >&2
      exit 1
    fi
  fi
  echo "$2" >"$state/session.owner"
}

# Ends the session of the process $1 (--start's caller), or one cut short;
# another's, still running, is left alone.
stop_session() {
  exec 8>"$state/session.lock"
  if ! flock -n 8; then
    local owner
    owner=$(cat "$state/session.owner" 2>/dev/null || true)
    if [ -n "$owner" ] && [ "$owner" != "$1" ] && kill -0 "$owner" 2>/dev/null; then
      echo "wine_runner: the Wine prefix in $state belongs to another run" >&2
      return
    fi
  fi
  with_lock stop
}

# Y: the window manager manages Wine's windows; N: Wine places them itself.
set_managed() {
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f \
    >>"$log" 2>&1 </dev/null 8>&- 9>&-
}

xvfb_alive() {
  [ -s "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

stop_xvfb() {
  if xvfb_alive; then
    local pid
    pid=$(cat "$state/xvfb.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$state/xvfb.pid" "$state/display"
}

start_xvfb() {
  stop_xvfb
  # Its output goes to a file: ctest waits for every holder of its pipes.
  local display pid
  read -r display pid < <("$virtual_display" 1280x1024x24 "$state/xvfb.log" \
    -noreset 9>&-) || {
    echo "wine_runner: Xvfb did not start; see $state/xvfb.log" >&2
    exit 1
  }
  echo "$pid" >"$state/xvfb.pid"
  echo "$display" >"$state/display"
}

start() {
  make_prefix
  start_xvfb
  export DISPLAY
  DISPLAY=$(cat "$state/display")
  # A server left over from test discovery would end on its own soon; one
  # that lives until --stop saves the start-up cost in every test.
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
  "$wineserver" -p >/dev/null 2>&1 </dev/null 8>&- 9>&-
  echo "$session_locale" >"$state/locale"
  # With no window manager on Xvfb, Wine places its windows itself; left
  # "managed", every closing window waits two seconds for a manager's reply.
  # This also starts Wine's background processes, away from ctest's pipes.
  LC_ALL=$session_locale set_managed N
  echo "wine_runner: Wine ready on display $DISPLAY" >&2
}

stop() {
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
  stop_xvfb
  rm -f "$state/locale"
}

# On the user's display. Whatever an earlier session left running in the
# prefix is stopped first: its desktop process would stay on that display.
start_desktop() {
  make_prefix
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
  set_managed Y
}

case "$1" in
  --prefix) with_lock make_prefix ;;
  --start)
    take_session 100 "$PPID"
    with_lock start
    ;;
  --stop) stop_session "$PPID" ;;
  --desktop)
    shift
    take_session 3600 "$$"
    with_lock start_desktop
    status=0
    "$wine" "$@" 8>&- 9>&- || status=$?
    exit "$status"
    ;;
  *)
    prefix_ready || with_lock make_prefix
    if xvfb_alive && [ -s "$state/display" ]; then
      export DISPLAY
      DISPLAY=$(cat "$state/display")
      if [ -s "$state/locale" ]; then
        TOLVANE_WINE_LOCALE=$(cat "$state/locale")
      fi
    fi
    if [ -n "${TOLVANE_WINE_LOCALE:-}" ]; then
      export LC_ALL=$TOLVANE_WINE_LOCALE
    fi
    # Wine's desktop process, started by the first program that opens a
    # window, inherits that program's output and holds it for a while after
    # the program ends; ctest would wait for it each time. So the output
    # goes through files of the runner's own.
    out=$(mktemp "$state/out.XXXXXX")
    err=$(mktemp "$state/err.XXXXXX")
    trap 'rm -f "$out" "$err"' EXIT
    "$wine" "$@" >"$out" 2>"$err" &
    program=$!
    trap 'kill "$program" 2>/dev/null' TERM INT HUP
    status=0
    wait "$program" || status=$?
    cat "$out"
    cat "$err" >&2
    exit "$status"
    ;;
esac
