#!/usr/bin/env bash
# The printer listener's cost while nothing happens: an hour of simulated time
# in process (bench/events_idle), then `quillmark-cli watch` over a real
# minute against a private scheduler with three queues, at the interval the
# scheduler suggests and at --interval 1: its CPU time and resident memory.
#   bench/events.sh [SECONDS]     (default 60; build first with scripts/build)
# Starts its own test services; do not run it while the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cli=build/cli/quillmark-cli
idle=build/bench/events_idle
[[ -x $cli && -x $idle ]] || { echo "build first: scripts/build" >&2; exit 2; }

"$idle" 1
echo

state=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  scripts/test-services stop "$state"
  rm -rf "$state"
}
trap cleanup EXIT
scripts/test-services start "$state" 18890 2>/dev/null
export CUPS_SERVER=localhost:18891 HOME="$state/home"
mkdir -p "$HOME"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

measure() { # LABEL ARGS...
  local label=$1; shift
  "$cli" watch "$@" >/dev/null 2>"$state/watch.err" &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$state/watch.err" 2>/dev/null && break; sleep 0.1; done
  local start end
  start=$(cpu_ticks "$pid")
  sleep "$seconds"
  end=$(cpu_ticks "$pid")
  printf '%-40s CPU %6.2f s over %d s (%.3f %%), RSS %6d KB\n' "$label" \
    "$(echo "($end - $start) / $ticks" | bc -l)" "$seconds" \
    "$(echo "($end - $start) / $ticks * 100 / $seconds" | bc -l)" "$(rss_kb "$pid")"
  kill -INT "$pid"
  wait "$pid" || true
  pid=
}

echo "quillmark-cli watch over a real $seconds s, nothing happening:"
measure "at the scheduler's interval (60 s)"
measure "with --interval 1" --interval 1
