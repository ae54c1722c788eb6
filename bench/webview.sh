#!/usr/bin/env bash
# Help browser benchmark: for the helper program (quillmark-webview), the time
# from its start to the first page shown, and the memory of the helper and
# the browser engine's processes while the dialog is open; a local page on
# loopback, a private Xvfb. Then the main program's side: the memory of a
# program built like Quillmark before the dialog opens, while it is open and
# after it closes (the engine never enters that process).
#   bench/webview.sh [RUNS]   (default 5; build first with scripts/build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
helper=build/lib/quillmark/quillmark-webview
opener=build/bench/webview_open_close
[[ -x $helper && -x $opener ]] || { echo "build first: scripts/build" >&2; exit 2; }

work=$(mktemp -d)
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory bench/fixtures/help >/dev/null 2>&1 &
http_pid=$!
trap 'kill "$xvfb_pid" "$http_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$display_file")" QUILLMARK_CONNECTIVITY_VERIFY_HOST=localhost
unset QT_QPA_PLATFORM
((EUID == 0)) && export QTWEBENGINE_DISABLE_SANDBOX=1
for _ in $(seq 100); do python3 -c "import socket; socket.create_connection(('127.0.0.1',$port),1)" 2>/dev/null && break; sleep 0.05; done

# Proportional memory (PSS: shared pages split among their users, so the
# engine's shared libraries count once) of a process and all its
# descendants, in kB, and how many processes that is.
tree_rss() {
  local pids=("$1") all=() next
  while ((${#pids[@]})); do
    all+=("${pids[@]}")
    next=()
    for p in "${pids[@]}"; do
      while read -r child; do [[ -n $child ]] && next+=("$child"); done < <(pgrep -P "$p" || true)
    done
    pids=("${next[@]}")
  done
  local total=0 kb
  for p in "${all[@]}"; do
    kb=$(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${kb:-0}))
  done
  echo "$total ${#all[@]}"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

firsts="" rsses="" helpers="" procs=""
for ((i = 0; i <= runs; i++)); do   # run 0 warms the file cache
  out=$work/out.$i
  start=$(date +%s%N)
  "$helper" --url "http://127.0.0.1:$port/index.html" --downloads "$work/dl" --report >"$out" 2>/dev/null &
  pid=$!
  for _ in $(seq 600); do grep -q '^rss_kb=' "$out" && break; sleep 0.1; done
  grep -q '^rss_kb=' "$out" || { kill "$pid"; echo "the helper showed no page within 60 s" >&2; exit 1; }
  sleep 1 # let the engine's processes settle
  read -r total count < <(tree_rss "$pid")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  ((i == 0)) && continue
  first=$(sed -n 's/^first_page_unix_ns=//p' "$out")
  firsts+="$(((first - start) / 1000000))"$'\n'
  helpers+="$(sed -n 's/^rss_kb=//p' "$out")"$'\n'
  rsses+="$total"$'\n'; procs+="$count"$'\n'
done
printf 'first page shown:                 %6.0f ms (median of %d)\n' "$(printf '%s' "$firsts" | median)" "$runs"
printf 'helper RSS at first page:         %6.1f MB\n' "$(echo "$(printf '%s' "$helpers" | median) / 1024" | bc -l)"
printf 'helper + engine processes (PSS):  %6.1f MB in %s processes, while the dialog is open\n' \
  "$(echo "$(printf '%s' "$rsses" | median) / 1024" | bc -l)" "$(printf '%s' "$procs" | median)"
echo "after the dialog closes, all of it is returned: the helper and the engine's processes end"

befores="" opens="" afters="" calls=""
for ((i = 0; i < runs; i++)); do
  out=$("$opener" "$(pwd)/$helper" "http://127.0.0.1:$port/index.html" 2>/dev/null)
  befores+="$(sed -n 's/^rss_before_kb=//p' <<<"$out")"$'\n'
  opens+="$(sed -n 's/^rss_open_kb=//p' <<<"$out")"$'\n'
  afters+="$(sed -n 's/^rss_after_kb=//p' <<<"$out")"$'\n'
  calls+="$(sed -n 's/^open_ms=//p' <<<"$out")"$'\n'
done
mb() { echo "$(printf '%s' "$1" | median) / 1024" | bc -l; }
printf 'main program RSS: before %.1f MB, dialog open %.1f MB, after it closed %.1f MB\n' \
  "$(mb "$befores")" "$(mb "$opens")" "$(mb "$afters")"
printf 'dialog open (call to first page shown and closed): %.0f ms (median of %d)\n' \
  "$(printf '%s' "$calls" | median)" "$runs"
