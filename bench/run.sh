#!/usr/bin/env bash
# The benchmarks: a whole listing of a board of 1,000 areas x 1,000 entries against the floor of
# the same work on this machine (reading every .DIR file once, writing as many bytes as the lists
# hold), peak memory, the cost of the panel on a terminal, a run with sizes confirmed and written
# back over 100,000 real (sparse) files, and the FILES.BBS import at two sizes.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin="$build/quendrix"
gen="$build/bench-board"
root="$build/bench"
rm -rf "$root"
mkdir -p "$root"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Reads what /usr/bin/time wrote: elapsed seconds, peak memory, and the processor time taken.
read_time() {
  local user system
  read -r SECONDS_TAKEN PEAK_KB user system <"$root/time.txt"
  CPU_TAKEN=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
}

# Runs quendrix in WORK with drive C: at BBS; sets SECONDS_TAKEN, CPU_TAKEN and PEAK_KB.
timed_run() {
  local work=$1 bbs=$2
  (cd "$work" && QUENDRIX_DRIVES="C=$bbs" /usr/bin/time -f '%e %M %U %S' -o "$root/time.txt" "$bin" \
     </dev/null >/dev/null 2>"$root/stderr.txt")
  read_time
}

# Best of three, so that a cold cache or a busy moment does not count.
best_of_three() {
  local best="" best_cpu=""
  for _ in 1 2 3; do
    CPU_TAKEN=0
    "$@"
    if [ -z "$best" ] || less_than "$SECONDS_TAKEN" "$best"; then best=$SECONDS_TAKEN; fi
    if [ -z "$best_cpu" ] || less_than "$CPU_TAKEN" "$best_cpu"; then best_cpu=$CPU_TAKEN; fi
  done
  SECONDS_TAKEN=$best
  CPU_TAKEN=$best_cpu
}

echo "== Building a board of 1,000 areas x 1,000 entries"
"$gen" list "$root/list" 1000 1000
dirs=$(find "$root/list/bbs/files" -name '*.DIR')
cat $dirs >/dev/null

best_of_three timed_run "$root/list/work" "$root/list/bbs"
list_seconds=$SECONDS_TAKEN
list_peak=$PEAK_KB
list_bytes=$(cat "$root/list/work/"*.lst | wc -c)

floor_once() {
  local start end
  start=$(now)
  cat $dirs >/dev/null
  head -c "$list_bytes" /dev/zero >"$root/floor.out"
  end=$(now)
  SECONDS_TAKEN=$(elapsed "$start" "$end")
}
best_of_three floor_once
floor_seconds=$SECONDS_TAKEN
rm -f "$root/floor.out"

echo "listing:        ${list_seconds} s   (lists: $list_bytes bytes)"
echo "floor:          ${floor_seconds} s   (read every .DIR file once, write as many bytes)"
echo "ratio:          $(ratio "$list_seconds" "$floor_seconds") x the floor (target: under 2)"
echo "peak memory:    $((list_peak / 1024)) MiB (target: under 16)"

# On a terminal the task bar pauses 200 ms after each area so that the operator sees it full.
# One area of 1,000,000 entries lists as many records with a single such pause, which is taken
# off the terminal run's time, so that what remains is the cost of drawing the panel.
echo "== The panel on a terminal (tmux, 80 x 25): one area of 1,000,000 entries"
"$gen" list "$root/wide" 1 1000000
# Both runs start from the same tmux pane, so that they differ only in where standard output goes.
tmux_run() {
  local redirect=$1 session="quendrix-bench-$$"
  rm -f "$root/tmux-done"
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$root/wide/work' && QUENDRIX_DRIVES='C=$root/wide/bbs' /usr/bin/time -f '%e %M %U %S' -o '$root/time.txt' '$bin' $redirect 2>/dev/null; touch '$root/tmux-done'"
  while [ ! -f "$root/tmux-done" ]; do sleep 0.05; done
  tmux kill-session -t "$session" 2>/dev/null || true
  read_time
}
plain_once() { tmux_run '>/dev/null'; }
terminal_once() { tmux_run ''; }
best_of_three plain_once
plain_seconds=$SECONDS_TAKEN
plain_cpu=$CPU_TAKEN
best_of_three terminal_once
terminal_seconds=$SECONDS_TAKEN
terminal_cpu=$CPU_TAKEN
pauses=0.2
drawing=$(awk -v t="$terminal_seconds" -v p="$pauses" 'BEGIN { printf "%.3f", t - p }')
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (a - b) * 100 / b }'; }
echo "no terminal:    ${plain_seconds} s elapsed, ${plain_cpu} s processor time (same pane, output to /dev/null)"
echo "on a terminal:  ${terminal_seconds} s elapsed (${pauses} s of it the bar's pause for the operator), ${terminal_cpu} s processor time"
echo "panel cost:     $(percent "$terminal_cpu" "$plain_cpu") % processor time, $(percent "$drawing" "$plain_seconds") % elapsed without the pause (target: under 10)"
rm -rf "$root/wide"

echo "== Sizes confirmed and written back: 100 areas x 1,000 entries, 100,000 sparse files"
"$gen" confirm "$root/confirm" 100 1000
best_of_three timed_run "$root/confirm/work" "$root/confirm/bbs"
echo "confirmed:      ${SECONDS_TAKEN} s   peak memory $((PEAK_KB / 1024)) MiB"
rm -rf "$root/confirm"

echo "== FILES.BBS import"
for size in 20000 40000; do
  "$gen" import "$root/import$size" "$size" "$size"
  timed_run "$root/import$size/work" "$root/import$size/bbs"
  eval "import_$size=$SECONDS_TAKEN"
  echo "import $size new lines into $size entries: ${SECONDS_TAKEN} s"
  rm -rf "$root/import$size"
done
echo "import ratio 40,000 / 20,000: $(ratio "$import_40000" "$import_20000") (linear: near 2)"
