#!/usr/bin/env bash
# Start-up benchmark: time from exec to the first painted frame, and resident
# memory one second after start, for Quillmark and for a bare Qt window of the
# same size (empty, and showing one label), in the same run on the same private
# X server. Given another build
# of Quillmark (an earlier commit's, say), it is measured in the same rounds,
# so a before/after comparison sees the same machine load.
#   bench/startup.sh [RUNS] [OTHER_QUILLMARK]   (default 10; build first with scripts/build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
program=build/host/Quillmark
bare=build/bench/bare_window
other=${2:-}
[[ -x $program && -x $bare ]] || { echo "build first: scripts/build" >&2; exit 2; }
[[ -z $other || -x $other ]] || { echo "not a program: $other" >&2; exit 2; }
names=(bare label quillmark); [[ -n $other ]] && names+=(other)
# NAME -> the command that starts it, one word a line
command_of() { case $1 in bare) echo "$bare" ;; label) printf '%s\n' "$bare" --label ;; quillmark) echo "$program" ;; other) echo "$other" ;; esac; }

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$display_file")"
unset QT_QPA_PLATFORM

# measure NAME -> "first_frame_us rss_kb"
measure() {
  local start out frame rss command
  mapfile -t command < <(command_of "$1")
  start=$(date +%s%N)
  # Bounded: a start that never paints is a failure to see, not a hang.
  out=$(timeout 30 "${command[@]}" --startup-probe=1000) || { echo "no first frame within 30 s: ${command[*]}" >&2; exit 1; }
  frame=$(sed -n 's/^first_frame_unix_ns=//p' <<<"$out")
  rss=$(sed -n 's/^rss_kb=//p' <<<"$out")
  echo "$(( (frame - start) / 1000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A frames rsses
for name in "${names[@]}"; do frames[$name]=""; rsses[$name]=""; measure "$name" >/dev/null; done # warm the file cache
for ((i = 0; i < runs; i++)); do
  for name in "${names[@]}"; do
    read -r us kb < <(measure "$name")
    frames[$name]+="$us"$'\n'; rsses[$name]+="$kb"$'\n'
  done
done

printf '%-12s %18s %14s\n' "program" "first frame (ms)" "RSS (MB)"
for name in "${names[@]}"; do
  f=$(printf '%s' "${frames[$name]}" | median)
  r=$(printf '%s' "${rsses[$name]}" | median)
  printf '%-12s %18.1f %14.1f\n' "$name" "$(echo "$f / 1000" | bc -l)" "$(echo "$r / 1024" | bc -l)"
  eval "median_$name=$f"
done
printf 'ratio quillmark / bare first frame: %.2f  (goal <= 1.5; RSS goal <= 45 MB)\n' \
  "$(echo "$median_quillmark / $median_bare" | bc -l)"
printf 'ratio quillmark / label first frame: %.2f  (the bare window showing one label)\n' \
  "$(echo "$median_quillmark / $median_label" | bc -l)"
if [[ -n $other ]]; then
  printf 'ratio other / bare first frame: %.2f  (other: %s)\n' "$(echo "$median_other / $median_bare" | bc -l)" "$other"
fi
echo "medians of $runs runs each, display $DISPLAY (Xvfb, no window manager)"
