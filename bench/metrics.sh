#!/usr/bin/env bash
# Reading every queue when their printers are powered off: a print server
# whose queues (raw, LPD and IPP) all lead to addresses that never answer, so
# each queue's printer question waits out its connect limit.
#   - quillmark-cli metrics, the whole process (the median of RUNS);
#   - quillmark-cli health --all, the whole process (once: it also checks
#     every queue in full).
#   bench/metrics.sh [RUNS] [QUEUES]   (defaults 3 and 16; build first with scripts/build)
# The queues live only in a scheduler alone in a network namespace of its
# own, where their addresses are on a link but never answer (no ARP reply):
# no other scheduler holds a queue for an address off loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
queues=${2:-16}
cli=build/cli/quillmark-cli
[[ -x $cli ]] || { echo "build first: scripts/build" >&2; exit 2; }
((queues >= 1 && queues <= 200)) || { echo "QUEUES: 1 to 200" >&2; exit 2; }
offline=$(mktemp -d)
trap 'scripts/test-services stop "$offline"; rm -rf "$offline"' EXIT
scripts/test-services start-isolated "$offline" 2>/dev/null
offline_pid=$(cat "$offline/netns-pid")
offline() { nsenter --net="/proc/$offline_pid/ns/net" "$@"; }
offline sh -c "ip link add veth0 type veth peer name veth1 && ip addr add 10.99.0.1/24 dev veth0 && \
  ip link set veth0 up && ip link set veth1 up"
# The isolated scheduler's own queues print into /dev/null; these come on top.
schemes=(socket lpd ipp)
for ((i = 0; i < queues; i++)); do
  address=10.99.0.$((10 + i))
  case ${schemes[i % 3]} in
    socket) uri=socket://$address:9100 ;;
    lpd) uri=lpd://$address/queue ;;
    ipp) uri=ipp://$address/ipp/print ;;
  esac
  CUPS_SERVER=localhost:631 offline lpadmin -p "Powered_Off_$i" -E -v "$uri" \
    -m drv:///sample.drv/generic.ppd 2>/dev/null
done

ms_now() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }

metrics_wall=()
for ((r = 0; r < runs; r++)); do
  start=$(ms_now)
  out=$(CUPS_SERVER=localhost:631 offline "$cli" metrics || true)
  metrics_wall+=($(($(ms_now) - start)))
  read_queues=$(grep -c '^quillmark_printer_up{printer="Powered_Off_' <<<"$out" || true)
  ((read_queues == queues)) || echo "metrics showed $read_queues of the $queues powered-off queues" >&2
done
start=$(ms_now)
all_out=$(CUPS_SERVER=localhost:631 offline "$cli" health --all || true)
all_wall=$(($(ms_now) - start))
checked=$(grep -c '^Powered_Off_' <<<"$all_out" || true)
((checked == queues)) || echo "health --all listed $checked of the $queues powered-off queues" >&2

printf '%-44s %10s\n' "$queues powered-off queues" "ms"
printf '  %-42s %10d\n' "quillmark-cli metrics (median of $runs)" "$(printf '%s\n' "${metrics_wall[@]}" | median)"
printf '  %-42s %10d\n' "quillmark-cli health --all" "$all_wall"
