#!/usr/bin/env bash
# `quillmark-cli watch` through a burst far beyond the events the scheduler
# keeps (100 per subscription by default): QUEUES queues of a private scheduler
# stopped with one cupsdisable, then resumed with one cupsenable, each under a
# watch of its own reading every second. For each: how many queues were
# reported (each once?), the lines beyond one per queue, the notices of events
# gone before they were read, and the time from the command to the last queue
# reported.
#   bench/event_burst.sh [QUEUES] [ROUNDS]   (default 1000 and 3; build first with scripts/build)
# Starts its own test services; do not run it while the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
queues=${1:-1000}
rounds=${2:-3}
cli=${QUILLMARK_CLI:-build/cli/quillmark-cli}
[[ -x $cli ]] || { echo "build first: scripts/build" >&2; exit 2; }

state=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  scripts/test-services stop "$state"
  rm -rf "$state"
}
trap cleanup EXIT
scripts/test-services start "$state" 18910 2>/dev/null
# The empty scheduler: no queues but the burst's, its events kept as by default.
export CUPS_SERVER=localhost:18912 HOME="$state/home"
mkdir -p "$HOME"

names=()
for i in $(seq -w 0 $((queues - 1))); do names+=("Burst_$i"); done
started=$(date +%s.%N)
# One CUPS-Add-Modify-Printer per queue in one ipptool run: lpadmin would be
# one process per queue.
{
  for name in "${names[@]}"; do
    printf '{\n OPERATION CUPS-Add-Modify-Printer\n GROUP operation-attributes-tag\n'
    printf ' ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n'
    printf ' ATTR uri printer-uri ipp://localhost/printers/%s\n GROUP printer-attributes-tag\n' "$name"
    printf ' ATTR uri device-uri file:///dev/null\n ATTR enum printer-state 3\n'
    printf ' ATTR boolean printer-is-accepting-jobs true\n STATUS successful-ok\n}\n'
  done
} >"$state/queues.test"
ipptool -t "ipp://$CUPS_SERVER/admin/" "$state/queues.test" >/dev/null
printf '%d queues made in %.1f s\n\n' "$queues" "$(echo "$(date +%s.%N) - $started" | bc -l)"

reported() { # KIND: the distinct queues watch reported with that kind
  { grep -F "\"kind\":\"$1\"" "$state/watch.out" || true; } | grep -o '"printer":"Burst_[0-9]*"' | sort -u | wc -l
}

# A watch of its own for each burst: a queue that stops again within a minute
# is not reported again (the flap limit), and a new watch starts from the
# queues' states as they are.
burst() { # TOOL KIND
  "$cli" watch --json --interval 1 >"$state/watch.out" 2>"$state/watch.err" &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$state/watch.err" 2>/dev/null && break; sleep 0.1; done
  local start sent end lines distinct
  start=$(date +%s.%N)
  "$1" "${names[@]}"
  sent=$(date +%s.%N)
  for _ in $(seq 1200); do
    [[ $(reported "$2") -ge $queues ]] && break
    sleep 0.05
  done
  end=$(date +%s.%N)
  sleep 3 # a few more reads: any late or repeated line shows up
  kill -INT "$pid"
  wait "$pid" || true
  pid=
  distinct=$(reported "$2")
  lines=$(wc -l <"$state/watch.out")
  printf '%-12s %5d of %d queues reported as %-16s %4d lines beyond one per queue  %2d gap notices  ' \
    "$1" "$distinct" "$queues" "$2" $((lines - distinct)) "$(grep -c 'gone before' "$state/watch.err" || true)"
  printf 'command %.2f s, all reported %.2f s after it began\n' \
    "$(echo "$sent - $start" | bc -l)" "$(echo "$end - $start" | bc -l)"
}

echo "quillmark-cli watch --interval 1, $queues queues changed by one command:"
for _ in $(seq "$rounds"); do
  burst cupsdisable printer-stopped
  burst cupsenable printer-normal
done
