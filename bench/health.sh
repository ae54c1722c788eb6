#!/usr/bin/env bash
# Health check benchmark, in one run:
#   - the whole health check of a healthy simulated printer (quillmark-cli
#     health), beside a shell script doing the same probes in sequence;
#   - a desktop's queue of an IPP printer with SNMP off: set up from a scan
#     (ipp://NAME.local:PORT/…), its name resolved through the namespaced mDNS
#     responder, the printer asked over IPP, no agent answering SNMP;
#   - a powered-off printer: the check run in a network namespace where the
#     printer's address never answers (no ARP reply, so every probe waits),
#     for a raw queue and for an IPP one;
#   - an SNMP agent whose supply table never ends: memory and stall stay bounded;
#   - a print scheduler that accepts and never answers: the run's length;
#   - the longest event-loop stall during a run.
#   bench/health.sh [RUNS]     (default 5; build first with scripts/build)
# Starts its own test services (scripts/test-services); do not run it while the
# tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cli=build/cli/quillmark-cli
[[ -x $cli ]] || { echo "build first: scripts/build" >&2; exit 2; }
state=$(mktemp -d)
offline=$(mktemp -d)
trap 'scripts/test-services stop "$state"; scripts/test-services stop "$offline"; rm -rf "$state" "$offline"' EXIT
scripts/test-services start "$state" 18730 2>/dev/null
# The powered-off printer, 10.99.0.2, has its queue in a scheduler alone in a
# network namespace of its own, where that address is on a link but never
# answers (no ARP reply, so every probe waits): no other scheduler holds a
# queue for an address off loopback.
scripts/test-services start-isolated "$offline" 2>/dev/null
offline_pid=$(cat "$offline/netns-pid")
offline() { nsenter --net="/proc/$offline_pid/ns/net" "$@"; }
offline sh -c "ip link add veth0 type veth peer name veth1 && ip addr add 10.99.0.1/24 dev veth0 && \
  ip link set veth0 up && ip link set veth1 up"
CUPS_SERVER=localhost:631 offline lpadmin -p Powered_Off_9999 -E -v socket://10.99.0.2:9100 \
  -m drv:///sample.drv/generic.ppd 2>/dev/null
CUPS_SERVER=localhost:631 offline lpadmin -p Powered_Off_Ipp_9999 -E -v ipp://10.99.0.2/ipp/print \
  -m drv:///sample.drv/generic.ppd 2>/dev/null
# The desktop's queue: on the set-up scheduler, which resolves the responder's
# host name itself (its own hosts file); the responder announces it at 127.0.0.1.
setup_cups=$(grep ^QUILLMARK_TEST_SETUP_CUPS_SERVER= "$state/env" | cut -d= -f2)
setup_bus=$(grep ^QUILLMARK_TEST_SETUP_DBUS= "$state/env" | cut -d= -f2-)
printer_port=$(grep ^QUILLMARK_TEST_PRINTER_PORT= "$state/env" | cut -d= -f2)
CUPS_SERVER=$setup_cups lpadmin -p Desk_Ipp_No_Snmp -E -v "ipp://quillmark-setup.local:$printer_port/ipp/print" \
  -m everywhere 2>/dev/null
lab="localhost:18734"
lab_printer=$(grep ^QUILLMARK_TEST_LAB_NET= "$state/env" | cut -d= -f2).11
export MIBS= SNMP_PERSISTENT_DIR="$state/snmp-client"

ms_now() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }
json_number() { grep -o "\"$1\": [0-9]*" | head -1 | grep -o '[0-9]*$'; }

healthy_run=() healthy_wall=() script_wall=() stalls=() desk_run=() desk_wall=()
for ((i = 0; i < runs; i++)); do
  start=$(ms_now)
  out=$(CUPS_SERVER=$lab "$cli" health Lab_HP_Color_4500 --json --stats || true)
  healthy_wall+=($(($(ms_now) - start)))
  healthy_run+=("$(json_number duration_ms <<<"$out")")
  stalls+=("$(json_number longest_stall_ms <<<"$out")")
  start=$(ms_now)
  CUPS_SERVER=$lab bench/probes-in-sequence.sh Lab_HP_Color_4500 "$lab_printer"
  script_wall+=($(($(ms_now) - start)))
  start=$(ms_now)
  out=$(CUPS_SERVER=$setup_cups DBUS_SYSTEM_BUS_ADDRESS=$setup_bus "$cli" health Desk_Ipp_No_Snmp --json --stats || true)
  desk_wall+=($(($(ms_now) - start)))
  desk_run+=("$(json_number duration_ms <<<"$out")")
  grep -q '"supply_source": "device (IPP)"' <<<"$out" || echo "the desktop queue's printer was not read over IPP" >&2
done

off_start=$(ms_now)
off_out=$(CUPS_SERVER=localhost:631 offline "$cli" health Powered_Off_9999 --json --stats || true)
off_wall=$(($(ms_now) - off_start))
off_ipp_start=$(ms_now)
off_ipp_out=$(CUPS_SERVER=localhost:631 offline "$cli" health Powered_Off_Ipp_9999 --json --stats || true)
off_ipp_wall=$(($(ms_now) - off_ipp_start))
off_script_start=$(ms_now)
CUPS_SERVER=localhost:631 offline bench/probes-in-sequence.sh Powered_Off_9999 10.99.0.2
off_script=$(($(ms_now) - off_script_start))

# An agent whose table never ends (bench/fixtures/snmpwalk stands in for the
# real program), measured for the whole process's peak memory.
endless_out=$(PATH="$PWD/bench/fixtures:$PATH" CUPS_SERVER=$lab /usr/bin/time -f 'maxrss_kb %M' \
  "$cli" health Lab_HP_Color_4500 --json --stats 2>&1 || true)
endless_rss=$(grep -o 'maxrss_kb [0-9]*' <<<"$endless_out" | grep -o '[0-9]*$')
endless_stall=$(json_number longest_stall_ms <<<"$endless_out")

# A scheduler that accepts connections and never answers.
silent_port=$((18730 + 15))
python3 -c "
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $silent_port)); s.listen(50); time.sleep(120)" &
silent_pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$silent_port") 2>/dev/null && break; sleep 0.05; done
silent_start=$(ms_now)
CUPS_SERVER=localhost:$silent_port "$cli" health --json >/dev/null 2>&1 || true
silent_wall=$(($(ms_now) - silent_start))
kill "$silent_pid" 2>/dev/null || true

h_run=$(printf '%s\n' "${healthy_run[@]}" | median)
h_wall=$(printf '%s\n' "${healthy_wall[@]}" | median)
s_wall=$(printf '%s\n' "${script_wall[@]}" | median)
max_stall=$(printf '%s\n' "${stalls[@]}" | sort -n | tail -1)
off_run=$(json_number duration_ms <<<"$off_out")
off_ipp_run=$(json_number duration_ms <<<"$off_ipp_out")
d_run=$(printf '%s\n' "${desk_run[@]}" | median)
d_wall=$(printf '%s\n' "${desk_wall[@]}" | median)
off_stall=$(json_number longest_stall_ms <<<"$off_out")

printf '%-44s %10s\n' "healthy printer (medians of $runs)" "ms"
printf '  %-42s %10d\n' "quillmark-cli health, the run itself" "$h_run"
printf '  %-42s %10d\n' "quillmark-cli health, whole process" "$h_wall"
printf '  %-42s %10d\n' "the same probes in sequence (shell)" "$s_wall"
printf '  %-42s %10.2f  (goal <= 1.2)\n' "ratio run / shell" "$(echo "$h_run / $s_wall" | bc -l)"
printf '  %-42s %10.2f\n' "ratio whole process / shell" "$(echo "$h_wall / $s_wall" | bc -l)"
printf '%-44s\n' "desktop queue: IPP printer, SNMP off (medians)"
printf '  %-42s %10d\n' "quillmark-cli health, the run itself" "$d_run"
printf '  %-42s %10d  (goal <= 2500)\n' "quillmark-cli health, whole process" "$d_wall"
printf '%-44s\n' "powered-off printer"
printf '  %-42s %10d  (goal <= 4500)\n' "quillmark-cli health, the run itself" "$off_run"
printf '  %-42s %10d\n' "quillmark-cli health, whole process" "$off_wall"
printf '  %-42s %10d  (goal <= 4500)\n' "the same, an IPP queue: the run itself" "$off_ipp_run"
printf '  %-42s %10d\n' "the same, an IPP queue: whole process" "$off_ipp_wall"
printf '  %-42s %10d\n' "the same probes in sequence (shell)" "$off_script"
printf '%-44s\n' "SNMP agent whose table never ends"
printf '  %-42s %10d  KB\n' "peak memory of the whole process" "$endless_rss"
printf '  %-42s %10d  ms\n' "longest event-loop stall" "$endless_stall"
printf '%-44s\n' "scheduler that never answers"
printf '  %-42s %10d  (goal <= 20000)\n' "quillmark-cli health, whole process" "$silent_wall"
printf '%-44s %10d  (goal <= 50)\n' "longest event-loop stall, any run" "$(( max_stall > off_stall ? max_stall : off_stall ))"
