#!/usr/bin/env bash
# The longest stall of the UI event loop (goal: at most 50 ms each), medians of
# RUNS, while the program works as a user sees it:
#   - a health check of a lab printer (SNMP, web page, ping, scheduler);
#   - a Quick Setup scan of the announced printers;
#   - a print followed in the print status dialog until the printer finishes;
#   - hardware sampling on the Hardware Info page;
#   - the Printer Health page opened on 200 queues: its strip of all printers
#     reads them (a card each), and reads them again.
#   bench/stalls.sh [RUNS]     (default 3; build first with scripts/build)
# Starts its own test services; do not run it while the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
bench=build/bench/ui_stalls
[[ -x $bench ]] || { echo "build first: scripts/build" >&2; exit 2; }
state=$(mktemp -d)
trap 'scripts/test-services stop "$state"; rm -rf "$state"' EXIT
scripts/test-services start "$state" 18790 2>/dev/null
set -a; source "$state/env"; set +a
export QT_QPA_PLATFORM=offscreen MIBS= SNMP_PERSISTENT_DIR="$state/snmp-client" HOME="$state/home"
unset LPDEST PRINTER
mkdir -p "$HOME"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }
measure() { # LABEL ENV... -- ARGS...
  local label=$1; shift
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  local stalls=() durations=() line
  for ((i = 0; i < runs; i++)); do
    # (stall_of=WHAT picks one of the lines a case prints.)
    line=$(env "${env[@]}" "$bench" "$@" 2>/dev/null | grep "^stall ${stall_of:-}" | head -1 || true)
    [[ -n $line ]] || line="stall ? longest_ms=0 duration_ms=0 (failed)"
    stalls+=("$(sed 's/.*longest_ms=\([0-9]*\).*/\1/' <<<"$line")")
    durations+=("$(sed 's/.*duration_ms=\([0-9]*\).*/\1/' <<<"$line")")
    if [[ $line == *"did not finish"* || $line == *failed* ]]; then echo "  ($label run $((i + 1)): $line)"; fi
  done
  printf '  %-40s %6d ms  (runs: %s; each took about %d ms)\n' "$label" \
    "$(printf '%s\n' "${stalls[@]}" | median)" "${stalls[*]}" "$(printf '%s\n' "${durations[@]}" | median)"
}

echo "Longest UI event-loop stall, medians of $runs (goal <= 50 ms):"
measure "health check (Lab_HP_Color_4500)" "CUPS_SERVER=$QUILLMARK_TEST_LAB_CUPS_SERVER" -- health Lab_HP_Color_4500
measure "Quick Setup scan (5 s)" "DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS" -- scan 5
measure "print with tracking (Office_HP_9015)" "CUPS_SERVER=$CUPS_SERVER" -- print Office_HP_9015 /usr/share/cups/data/default-testpage.pdf
measure "hardware sampling (8 passes)" -- hwinfo 8

# 200 queues on the otherwise empty scheduler (the services are this script's own).
for ((q = 1; q <= 200; q++)); do
  CUPS_SERVER=$QUILLMARK_TEST_EMPTY_CUPS_SERVER lpadmin -p "$(printf 'Queue_%03d' $q)" -E -v file:///dev/null \
    -L "Room $q" 2>/dev/null
done
CUPS_SERVER=$QUILLMARK_TEST_EMPTY_CUPS_SERVER lpadmin -d Queue_001
for ((q = 10; q <= 200; q += 10)); do
  CUPS_SERVER=$QUILLMARK_TEST_EMPTY_CUPS_SERVER cupsdisable "$(printf 'Queue_%03d' $q)"
done
stall_of=strip_first_reading measure "all printers strip, 200 queues, first" \
  "CUPS_SERVER=$QUILLMARK_TEST_EMPTY_CUPS_SERVER" -- strip 200
stall_of=strip_reading_again measure "all printers strip, 200 queues, again" \
  "CUPS_SERVER=$QUILLMARK_TEST_EMPTY_CUPS_SERVER" -- strip 200
