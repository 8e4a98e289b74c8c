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

# Runs quendrix in WORK with drive C: at BBS; sets SECONDS_TAKEN and PEAK_KB.
timed_run() {
  local work=$1 bbs=$2
  (cd "$work" && QUENDRIX_DRIVES="C=$bbs" /usr/bin/time -f '%e %M' -o "$root/time.txt" "$bin" \
     </dev/null >/dev/null 2>"$root/stderr.txt")
  read -r SECONDS_TAKEN PEAK_KB <"$root/time.txt"
}

# Best of three, so that a cold cache or a busy moment does not count.
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    "$@"
    if [ -z "$best" ] || less_than "$SECONDS_TAKEN" "$best"; then best=$SECONDS_TAKEN; fi
  done
  SECONDS_TAKEN=$best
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
  sync -f "$root/floor.out" 2>/dev/null || true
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
terminal_once() {
  local session="quendrix-bench-$$"
  rm -f "$root/tmux-done"
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$root/wide/work' && QUENDRIX_DRIVES='C=$root/wide/bbs' /usr/bin/time -f '%e %M' -o '$root/time.txt' '$bin' 2>/dev/null; touch '$root/tmux-done'"
  while [ ! -f "$root/tmux-done" ]; do sleep 0.05; done
  tmux kill-session -t "$session" 2>/dev/null || true
  read -r SECONDS_TAKEN PEAK_KB <"$root/time.txt"
}
best_of_three timed_run "$root/wide/work" "$root/wide/bbs"
plain_seconds=$SECONDS_TAKEN
best_of_three terminal_once
terminal_seconds=$SECONDS_TAKEN
pauses=0.2
drawing=$(awk -v t="$terminal_seconds" -v p="$pauses" 'BEGIN { printf "%.3f", t - p }')
echo "no terminal:    ${plain_seconds} s"
echo "on a terminal:  ${terminal_seconds} s, of which ${pauses} s are the bars' pauses for the operator"
echo "panel cost:     $(awk -v d="$drawing" -v l="$plain_seconds" 'BEGIN { printf "%.1f", (d - l) * 100 / l }') % (target: under 10)"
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
