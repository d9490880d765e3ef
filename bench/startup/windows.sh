#!/usr/bin/env bash
# Start-up of Tolvane.exe under Wine against its floor, in one run on a
# virtual X display with a window manager. The floor (win32_floor.cpp) is the
# least a Win32 program does to show the same window, with the same manifest,
# and one label in 宋体. For each program: the time from exec until the
# window is viewable (mapped) and, where map_timer can see drawing, until its
# contents stop changing (settled), and the peak resident memory, as medians
# of RUNS runs (15 unless set), the programs taking turns; for Tolvane.exe
# also the ratios to the floor. Beside them, as a peer: Tolvane.exe's first
# frame without Tolvane (win32_same_window.cpp), the same controls, fonts and
# icon made by plain calls, which tells the window's content from what the
# program adds to it.
# TOLVANE_EXE picks another build of the program; TOLVANE_EXE_BASELINE adds a
# second build to the same run (one built from another commit, say).
# Called by bench/startup/run --windows.
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=${RUNS:-15}
program=${TOLVANE_EXE:-build/windows/Tolvane.exe}
baseline=${TOLVANE_EXE_BASELINE:-}
out=build/bench-startup

scripts/setup bench

# The resource script (icon and manifest) comes from the build's configure.
resources=build/windows/ui/win32/tolvane.rc
if [ ! -f "$program" ] || [ ! -f "$resources" ]; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target tolvane_exe
fi
mkdir -p "$out"
map_timer_libs=(-lX11)
if grep -q Xdamage bench/startup/map_timer.cpp; then map_timer_libs+=(-lXdamage); fi
g++ -O2 -std=c++20 -Wall -Wextra bench/startup/map_timer.cpp \
  "${map_timer_libs[@]}" -o "$out/map_timer"
# The floor is linked as Tolvane.exe is: static, with the same manifest.
printf '1 24 "%s"\n' "$PWD/ui/win32/tolvane.manifest" >"$out/win32_floor.rc"
x86_64-w64-mingw32-windres "$out/win32_floor.rc" -O coff -o "$out/win32_floor.res.o"
x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -Wall -Wextra -municode -mwindows \
  -static bench/startup/win32_floor.cpp "$out/win32_floor.res.o" \
  -o "$out/win32_floor.exe"
x86_64-w64-mingw32-windres -I"$PWD" "$resources" -O coff -o "$out/tolvane.res.o"
x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -Wall -Wextra -municode -mwindows \
  -static bench/startup/win32_same_window.cpp "$out/tolvane.res.o" -lcomctl32 \
  -o "$out/win32_same_window.exe"

# A Wine prefix of the benchmark's own, made as the tests' is.
runner=cmake/wine_runner.sh
state=$out/wine
scratch=$(mktemp -d)
pids=()
cleanup() {
  WINEPREFIX=$PWD/$state/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

read -r DISPLAY server < <(scripts/virtual-display 1024x768x24)
pids+=("$server")
export DISPLAY
mkdir -p "$scratch/icewm"
echo 'ShowTaskBar=0' >"$scratch/icewm/preferences"
ICEWM_PRIVCFG=$scratch/icewm icewm >/dev/null 2>&1 &
pids+=($!)

# Makes the prefix if needed; the windows stay managed by IceWM.
"$runner" "$state" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f \
  >/dev/null 2>&1 || true
export WINEPREFIX=$PWD/$state/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine=/usr/lib/wine/wine64
# One wineserver (and Wine's desktop process) for the whole run, as for a
# user whose session already runs a Wine program: only the programs' own
# start-up is timed.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p

names=(tolvane floor)
commands=("$program" "$out/win32_floor.exe")
if [ -n "$baseline" ]; then
  names+=(baseline)
  commands+=("$baseline")
fi
names+=(same-window)
commands+=("$out/win32_same_window.exe")

measure() {  # index of the program
  "$out/map_timer" 300 "$wine" "${commands[$1]}" 2>/dev/null
}

for _ in 1 2; do
  for i in "${!names[@]}"; do measure "$i" >/dev/null; done  # warm the caches
done
: >"$scratch/results"
for ((run = 1; run <= runs; run++)); do
  for i in "${!names[@]}"; do
    echo "${names[i]} $run $(measure "$i")" >>"$scratch/results"
  done
done

python3 - "$scratch/results" "$runs" <<'PY'
import statistics, sys

rows = {}
for line in open(sys.argv[1]):
    name, run, *fields = line.split()
    values = dict(field.split("=") for field in fields)
    rows.setdefault(name, {})[int(run)] = (
        float(values["map_ms"]), float(values.get("settled_ms", -1)),
        int(values["hwm_kib"]))

def median(values):
    return statistics.median(values) if values else float("nan")

def quartiles(values):
    if not values:
        return float("nan"), float("nan")
    if len(values) < 4:
        return min(values), max(values)
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]

print(f"start-up under Wine on Xvfb with IceWM, medians of {sys.argv[2]} runs, "
      "quartiles in brackets")
print(f"{'program':<11} {'mapped (ms)':>20} {'settled (ms)':>20} {'peak RSS (MiB)':>15}")
for name, samples in rows.items():
    maps = [m for m, _, _ in samples.values()]
    settles = [s for _, s, _ in samples.values() if s >= 0]
    peak = median([h for _, _, h in samples.values()]) / 1024
    lo_m, hi_m = quartiles(maps)
    lo_s, hi_s = quartiles(settles)
    print(f"{name:<11} {median(maps):>7.1f} [{lo_m:5.1f}-{hi_m:5.1f}] "
          f"{median(settles):>7.1f} [{lo_s:5.1f}-{hi_s:5.1f}] {peak:>15.1f}")

# The ratio of the medians, and the quartiles of the ratio run by run (the
# programs ran back to back in each run, so they shared its noise).
def ratios(ours, reference):
    cells = []
    for column in (0, 1):
        ours_values = [v[column] for v in ours.values() if v[column] > 0]
        reference_values = [v[column] for v in reference.values() if v[column] > 0]
        per_run = [ours[r][column] / reference[r][column] for r in ours
                   if r in reference and ours[r][column] > 0 and reference[r][column] > 0]
        if not per_run:
            cells.append("-")
            continue
        lo, hi = quartiles(per_run)
        cells.append(f"{median(ours_values) / median(reference_values):6.2f} "
                     f"[{lo:4.2f}-{hi:4.2f}]")
    rss = (median([v[2] for v in ours.values()]) /
           median([v[2] for v in reference.values()]))
    return f"{cells[0]:>18} {cells[1]:>18} {rss:>9.2f}"

print("\nratio to the floor (limit: 1.05)")
print(f"{'program':<11} {'mapped':>18} {'settled':>18} {'peak RSS':>9}")
for name in ("tolvane", "baseline", "same-window"):
    if name in rows:
        print(f"{name:<11} {ratios(rows[name], rows['floor'])}")
print("\nratio to the same window made by plain calls")
for name in ("tolvane", "baseline"):
    if name in rows:
        print(f"{name:<11} {ratios(rows[name], rows['same-window'])}")
PY
