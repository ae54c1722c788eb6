#!/usr/bin/env bash
# add-printer against printers whose answer never ends: how long
# `quillmark-cli add-printer ipp://…` takes against each of
#   - an IPP answer whose attributes never stop (one every 20 ms),
#   - "HTTP/1.1 100 Continue" lines without end,
#   - a printer that takes the request and never answers,
# and whether a queue was left behind.
#   bench/add_printer.sh [RUNS]     (default 3; build first with scripts/build)
# Starts its own test services (scripts/test-services); do not run it while the
# tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
cli=build/cli/quillmark-cli
[[ -x $cli ]] || { echo "build first: scripts/build" >&2; exit 2; }
state=$(mktemp -d)
printers=()
stop_printers() { for pid in "${printers[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap 'stop_printers; scripts/test-services stop "$state"; rm -rf "$state"' EXIT
scripts/test-services start "$state" 18930 2>/dev/null # a base no other bench script uses
server=$(grep ^QUILLMARK_TEST_SETUP_CUPS_SERVER= "$state/env" | cut -d= -f2)

ms_now() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }

printf '%-18s %10s %10s  %s\n' printer "median s" "max s" "queues left"
for mode in endless-answer endless-continue silent; do
  bench/fixtures/hostile_printer.py "$mode" "$state/$mode.port" &
  printers+=($!)
  for _ in $(seq 50); do [[ -s $state/$mode.port ]] && break; sleep 0.1; done
  uri="ipp://127.0.0.1:$(cat "$state/$mode.port")/ipp/print"
  times=()
  for ((i = 0; i < runs; i++)); do
    start=$(ms_now)
    CUPS_SERVER=$server timeout 300 "$cli" add-printer "$uri" --queue Hostile_Bench --json >/dev/null || true
    times+=($(($(ms_now) - start)))
  done
  left=$(CUPS_SERVER=$server lpstat -v 2>/dev/null | grep -c Hostile_Bench || true)
  med=$(printf '%s\n' "${times[@]}" | median)
  max=$(printf '%s\n' "${times[@]}" | sort -n | tail -1)
  awk -v m="$mode" -v med="$med" -v max="$max" -v left="$left" \
    'BEGIN {printf "%-18s %10.2f %10.2f  %s\n", m, med / 1000, max / 1000, left}'
done
