#!/usr/bin/env bash
# The Print Queue page with a long queue (goal: at most 50 ms for an update):
# the longest UI event-loop stall, medians of RUNS, when a JOBS-long list
# arrives, when it changes (one job's status, one job added) while the page
# is shown and while it is hidden, and when the hidden page is shown again.
# The anchor, in the same runs: Qt's own QListWidget filling and taking the
# same change.
#   bench/queue.sh [RUNS] [JOBS]     (default 3 and 2000; build first with scripts/build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
jobs=${2:-2000}
bench=build/bench/queue_stall
[[ -x $bench ]] || { echo "build first: scripts/build" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }
output=$(for ((i = 0; i < runs; i++)); do "$bench" "$jobs" 5 2>/dev/null; done)
figure() { # NAME LABEL
  local values
  values=$(sed -n "s/^stall $1 longest_ms=\([0-9]*\)$/\1/p" <<<"$output")
  [[ -n $values ]] || values=0
  printf '  %-46s %6d ms  (runs: %s)\n' "$2" "$(median <<<"$values")" "$(tr '\n' ' ' <<<"$values")"
}

echo "Longest UI event-loop stall, $jobs jobs, medians of $runs:"
figure anchor_fill "anchor: QListWidget filled"
figure anchor_update "anchor: QListWidget, one changed, one added"
figure page_fill "Print Queue page, the list arrives"
figure page_update_shown "page shown, one changed, one added (<= 50)"
figure page_update_hidden "page hidden, one changed, one added"
figure page_shown_again "hidden page shown again"
