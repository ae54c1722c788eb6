#!/usr/bin/env bash
# Discovery benchmark: time from starting a scan to the first printer listed,
# for quillmark-cli discover and for avahi-browse -rpt (first resolved service),
# against the test services' mDNS responder, in the same run; then the Quick
# Setup page while 100 printers are announced at once: how long until all are
# listed, and the longest stall of the UI thread meanwhile.
#   bench/discovery.sh [RUNS]     (default 5; build first with scripts/build)
# Starts its own test services; do not run it while the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cli=build/cli/quillmark-cli
stall=build/bench/discovery_stall
[[ -x $cli && -x $stall ]] || { echo "build first: scripts/build" >&2; exit 2; }
state=$(mktemp -d)
trap 'scripts/test-services stop "$state"; rm -rf "$state"' EXIT
scripts/test-services start "$state" 18830 2>/dev/null
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$state/dbus.sock"

# first_line_ms PATTERN COMMAND...: ms from start until a line matching PATTERN.
first_line_ms() {
  local pattern=$1; shift
  local start line
  start=$(date +%s%N)
  while IFS= read -r line; do
    if [[ $line =~ $pattern ]]; then
      echo $(( ($(date +%s%N) - start) / 1000000 ))
      return
    fi
  done < <(timeout 10 "$@" 2>/dev/null)
  echo 10000
}

scan_ms() { "$cli" discover --timeout 1 --stats --json 2>/dev/null | grep -o '"first_printer_ms": [0-9]*' | grep -o '[0-9]*$'; }

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }
ours=() theirs=() inscan=()
for ((i = 0; i < runs; i++)); do
  ours+=("$(first_line_ms '^\+ ' "$cli" discover --timeout 2)")
  inscan+=("$(scan_ms)")
  theirs+=("$(first_line_ms '^=' avahi-browse -rpt _ipp._tcp)")
done
printf '%-46s %8s\n' "first printer listed (median of $runs)" "ms"
printf '  %-44s %8d  (goal <= 300)\n' "quillmark-cli discover" "$(printf '%s\n' "${ours[@]}" | median)"
printf '  %-44s %8d\n' "  of which from the scan's start" "$(printf '%s\n' "${inscan[@]}" | median)"
printf '  %-44s %8d\n' "avahi-browse -rpt _ipp._tcp" "$(printf '%s\n' "${theirs[@]}" | median)"
echo "(both from process start; all runs: quillmark ${ours[*]} / avahi-browse ${theirs[*]})"

stalls=() listed=()
for ((i = 0; i < runs; i++)); do
  sleep 2 # the last run's announcements are gone from the responder
  read -r count found all_ms stall_ms < <(QT_QPA_PLATFORM=offscreen "$stall" 100 2>/dev/null |
    sed -n 's/^services=\([0-9]*\) listed=\([0-9]*\) all_listed_ms=\([0-9]*\) longest_stall_ms=\([0-9]*\)$/\1 \2 \3 \4/p') || true
  [[ $found == "$count" ]] || echo "run $i: listed ${found:-none} of ${count:-100}" >&2
  stalls+=("$stall_ms"); listed+=("$all_ms")
done
printf '%-46s %8s\n' "Quick Setup page, 100 printers announced at once" "ms"
printf '  %-44s %8d\n' "until all are listed (median)" "$(printf '%s\n' "${listed[@]}" | median)"
printf '  %-44s %8d  (goal <= 50)\n' "longest UI stall meanwhile (median)" "$(printf '%s\n' "${stalls[@]}" | median)"
echo "(all runs: stalls ${stalls[*]} ms)"
