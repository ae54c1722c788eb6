#!/usr/bin/env bash
# Printing benchmark: time from the print call to the scheduler accepting the
# job (the printing service in process, the CUPS library already loaded), beside
# `lp` submitting the same PDF, in the same run, against a stopped queue on the
# simulated printer (jobs wait, so no filter work runs meanwhile); and the whole
# quillmark-cli print process beside lp's.
#   bench/printing.sh [RUNS]     (default 20; build first with scripts/build)
# Starts its own test services; do not run it while the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
cli=build/cli/quillmark-cli
bench=build/bench/print_submit
[[ -x $cli && -x $bench ]] || { echo "build first: scripts/build" >&2; exit 2; }
state=$(mktemp -d)
trap 'cancel -a Bench_Queue 2>/dev/null || true; scripts/test-services stop "$state"; rm -rf "$state"' EXIT
scripts/test-services start "$state" 18870 2>/dev/null
export CUPS_SERVER=localhost:18871 HOME="$state/home"
unset LPDEST PRINTER
mkdir -p "$HOME"
lpadmin -p Bench_Queue -E -v ipp://127.0.0.1:18873/ipp/print -m everywhere
cupsdisable Bench_Queue
file=/usr/share/cups/data/default-testpage.pdf

echo "Submitting $(basename "$file") ($(stat -c %s "$file") bytes), medians of $runs, in ms:"
"$bench" Bench_Queue "$file" "$runs"

ms_now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ours=() theirs=()
for ((i = 0; i < runs; i++)); do
  start=$(ms_now); "$cli" print "$file" --printer Bench_Queue >/dev/null; ours+=($((($(ms_now) - start) / 1000)))
  start=$(ms_now); lp -d Bench_Queue "$file" >/dev/null; theirs+=($((($(ms_now) - start) / 1000)))
done
printf '%-45s%9.1f\n' "quillmark-cli print (whole process)" "$(printf '%s\n' "${ours[@]}" | median | awk '{print $1/1000}')"
printf '%-45s%9.1f\n' "lp (whole process)" "$(printf '%s\n' "${theirs[@]}" | median | awk '{print $1/1000}')"
