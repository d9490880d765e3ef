#!/usr/bin/env bash
# Long texts in Tolvane.exe under Wine, on a virtual X display: for each
# length (1 MiB and 10 MiB characters unless given) and each kind of text,
# pastes the text into Text1 with Ctrl+V, clicks convert1 and clicks back into
# Text1, and prints the time until the window answers after each step and
# its peak resident memory, as medians of RUNS runs (3 unless set). Beside
# them: the core's own time for the same text, and what one edit control of
# the same kind costs alone (lone_edit.cpp), which tells Tolvane's share from
# the platform's.
#
#   bench/long_text/wine.sh [CHARACTERS...]
#
# KINDS picks the texts ("number letters" unless set): number is 2.000…0, a
# number the conversion reads to its end; letters is a 2 and then letters;
# zero (000…0) and word (letters only) are refused with a warning. A step
# that takes longer than STEP_TIMEOUT seconds (60 unless set) is cut short
# and shown as ">60"; such a case is not repeated.
#
# Reading the figures: Wine's edit control lays out its whole text with
# Uniscribe on every change and every paint, and Wine's Uniscribe takes time
# that grows with the square of a run of digits (its bidi rule W2 looks back
# from each digit for a strong letter). A step that changes or repaints the
# box costs about one such analysis, which the lone edit control shows.
set -euo pipefail
cd "$(dirname "$0")/../.."

lengths=("$@")
if [ ${#lengths[@]} -eq 0 ]; then lengths=(1048576 10485760); fi
runs=${RUNS:-3}
step_timeout=${STEP_TIMEOUT:-60}
read -r -a kinds <<<"${KINDS:-number letters}"
out=build/bench-long-text-wine
runner=cmake/wine_runner.sh
# The build tree's one Wine prefix, as the tests and screenshots use it.
state=build/windows/wine

scripts/setup bench >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target tolvane_exe >/dev/null
mkdir -p "$out"

cxx=(x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -Wall -Wextra -Wpedantic
  -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0A00
  -DWINVER=0x0A00 -I. -static)
"${cxx[@]}" bench/long_text/wine_driver.cpp core/*.cpp ui/win32/utf16.cpp \
  -lpsapi -o "$out/wine_driver.exe"
(cd bench/long_text && x86_64-w64-mingw32-windres lone_edit.rc -O coff \
  -o "../../$out/lone_edit_rc.o")
"${cxx[@]}" bench/long_text/lone_edit.cpp "$out/lone_edit_rc.o" \
  -lcomctl32 -lusp10 -lgdi32 -luser32 -lpsapi -o "$out/lone_edit.exe"

trap '"$runner" "$state" --stop >/dev/null 2>&1 || true' EXIT
"$runner" "$state" --start 2>/dev/null

results=$out/results
: >"$results"
for length in "${lengths[@]}"; do
  for kind in "${kinds[@]}"; do
    for ((run = 1; run <= runs; run++)); do
      window=$(timeout $((step_timeout * 5 + 60)) "$runner" "$state" \
        "$out/wine_driver.exe" build/windows/Tolvane.exe "$kind" "$length" \
        "$step_timeout" 2>/dev/null || true)
      lone=$(timeout $((step_timeout * 5 + 60)) "$runner" "$state" \
        "$out/lone_edit.exe" "$kind" "$length" "$step_timeout" \
        2>/dev/null || true)
      echo "window ${window:-kind=$kind characters=$length error=none}" >>"$results"
      echo "lone ${lone:-kind=$kind characters=$length}" >>"$results"
      case "$window $lone" in *'>'* | *error=*) break ;; esac
    done
  done
done

python3 - "$results" "$runs" "$step_timeout" <<'PY'
import statistics, sys

rows = {}
for line in open(sys.argv[1]):
    source, *fields = line.split()
    values = dict(field.split("=", 1) for field in fields if "=" in field)
    key = (int(values["characters"]), values["kind"])
    rows.setdefault(key, {"window": [], "lone": []})[source].append(values)

def seconds(samples, name):
    """Median and spread of a step in seconds, or how long it was cut at."""
    found = [s[name] for s in samples if name in s]
    if not found:
        return None, ""
    if any(v.startswith(">") for v in found):
        return None, next(v for v in found if v.startswith(">"))
    times = [float(v) for v in found]
    median = statistics.median(times)
    spread = f" ({min(times):.2f}-{max(times):.2f})" if len(times) > 1 else ""
    return median, f"{median:.3f}{spread}"

def ratio(a, b):
    return f"{a / b:,.0f}" if a is not None and b > 0 else "-"

print(f"Tolvane.exe under Wine: Ctrl+V into Text1, click convert1, click into "
      f"Text1; seconds until the window answers, medians of up to "
      f"{sys.argv[2]} runs (min-max); steps cut after {sys.argv[3]} s")
for (length, kind), sources in sorted(rows.items()):
    window, lone = sources["window"], sources["lone"]
    core = statistics.median(float(s["core_s"]) for s in window) if all(
        "core_s" in s for s in window) else None
    paste, paste_text = seconds(window, "paste_s")
    convert, convert_text = seconds(window, "convert_s")
    _, refocus_text = seconds(window, "refocus_s")
    _, closed_text = seconds(window, "warning_closed_s")
    outcome = next((s["outcome"] for s in window if "outcome" in s), "-")
    kept = next((s["text1_kept"] for s in window if "text1_kept" in s), "-")
    peaks = [float(s["peak_rss_mb"]) for s in window if "peak_rss_mb" in s]
    lone_paste, lone_paste_text = seconds(lone, "paste_s")
    lone_paint, lone_paint_text = seconds(lone, "paint_s")
    lone_away, lone_away_text = seconds(lone, "focus_away_s")
    _, analyse_text = seconds(lone, "analyse_s")
    lone_peaks = [float(s["peak_rss_mb"]) for s in lone if "peak_rss_mb" in s]
    print(f"\n{length:,} characters, {kind}: {outcome}, Text1 kept whole: {kept}")
    if window and "error" in window[0]:
        print(f"  error: {window[0]['error']}")
    print(f"  Tolvane.exe   paste {paste_text or '-'}   convert {convert_text or '-'}"
          + (f"   warning closed {closed_text}" if closed_text else "")
          + f"   click into Text1 {refocus_text or '-'}"
          + (f"   peak RSS {statistics.median(peaks):.0f} MiB" if peaks else ""))
    if core is not None:
        print(f"  core          {core * 1e6:,.2f} us: paste {ratio(paste, core)}x, "
              f"convert {ratio(convert, core)}x the core's time"
              + (" (it reads only up to the first letter)"
                 if kind in ("letters", "word") else ""))
    lone_both = (lone_paste + lone_paint
                 if lone_paste is not None and lone_paint is not None else None)
    print(f"  lone edit     paste {lone_paste_text or '-'} + paint "
          f"{lone_paint_text or '-'}   focus away {lone_away_text or '-'}   "
          f"its text analysed once {analyse_text or '-'}"
          + (f"   peak RSS {statistics.median(lone_peaks):.0f} MiB"
             if lone_peaks else ""))
    if paste is not None and lone_both:
        print(f"  Tolvane.exe / lone edit: paste {paste / lone_both:.2f}"
              + (f", convert {convert / lone_away:.2f}"
                 if convert is not None and lone_away else ""))
PY
