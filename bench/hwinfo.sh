#!/usr/bin/env bash
# Hardware Info benchmark: one system snapshot pass in-process (the collector
# the page runs every 2 seconds) beside one run of `inxi -b -c0` (a basic
# system report by an outside program), in the same run; and what sampling
# every 2 seconds costs a core.
#   bench/hwinfo.sh [RUNS]     (inxi runs, default 5; build first with scripts/build)
# Goals: a pass <= 2 ms, >= 500 times faster than inxi, < 0.5 % of a core.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
pass=build/bench/snapshot_pass
[[ -x $pass ]] || { echo "build first: scripts/build" >&2; exit 2; }
scripts/install-deps bench

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A ours
while read -r name value; do ours[$name]=$value; done < <("$pass" 500)

times=$(mktemp)
trap 'rm -f "$times"' EXIT
inxi_ms=() inxi_cpu_ms=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  /usr/bin/time -o "$times" -f '%U %S' inxi -b -c0 >/dev/null 2>&1
  cpu=$(tail -1 "$times")
  inxi_ms+=("$(( ($(date +%s%N) - start) / 1000 ))")  # microseconds
  inxi_cpu_ms+=("$(awk '{printf "%.0f", ($1 + $2) * 1000}' <<<"$cpu")")
done
inxi_median_ms=$(printf '%s\n' "${inxi_ms[@]}" | median | awk '{printf "%.1f", $1 / 1000}')
inxi_cpu_median_ms=$(printf '%s\n' "${inxi_cpu_ms[@]}" | median)
ratio=$(awk -v a="$inxi_median_ms" -v b="${ours[pass_median_ms]}" 'BEGIN {printf "%.0f", a / b}')
cpu_ratio=$(awk -v a="$inxi_cpu_median_ms" -v b="${ours[pass_cpu_median_ms]}" 'BEGIN {printf "%.0f", a / b}')

printf '%-52s %10s\n' "one snapshot pass (${ours[passes]} passes, ${ours[processes]} processes)" "ms"
printf '  %-50s %10.3f  (goal <= 2)\n' "median, in-process" "${ours[pass_median_ms]}"
printf '  %-50s %10.3f\n' "95th percentile" "${ours[pass_p95_ms]}"
printf '  %-50s %10.3f\n' "first pass (also reads the facts that never change)" "${ours[first_pass_ms]}"
printf '  %-50s %10.3f\n' "through the snapshot source (its thread and back)" "${ours[source_median_ms]}"
printf '  %-50s %10.3f\n' "CPU time of a pass, median" "${ours[pass_cpu_median_ms]}"
printf '%-52s %10s\n' "inxi -b -c0, wall (median of $runs)" "$inxi_median_ms"
printf '%-52s %10s\n' "inxi -b -c0, CPU time (user + system)" "$inxi_cpu_median_ms"
printf '%-52s %10s  (goal >= 500)\n' "inxi / pass, wall" "${ratio}x"
printf '%-52s %10s\n' "inxi / pass, CPU time" "${cpu_ratio}x"
printf '%-52s %10.4f  (goal < 0.5)\n' "one pass every 2 s, % of a core" "${ours[core_share_at_2s_percent]}"
echo "(inxi runs, ms: $(printf '%s\n' "${inxi_ms[@]}" | awk '{printf "%.0f ", $1 / 1000}'); load average $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores)"
