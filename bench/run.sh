#!/usr/bin/env bash
# The benchmarks: whole listings against the floor of the same work on this machine (bench-floor:
# every .DIR file read in 1 MiB reads, as many bytes as the lists hold written in 1 MiB writes), on
# boards as boards are (bench-board list: names padded with blanks, descriptions of free words)
# at four shapes, 10 x 1,000, 1,000 x 1,000, 1 x 1,000,000 and 10,000 x 100 areas x entries, with
# peak memory at each; the 1,000 x 1,000 board with /W against a floor that writes the web files'
# bytes too; the uniform board of eight-character names and one repeated phrase as a second
# figure; the cost of the panel on a terminal; a run with sizes confirmed and written back
# over 100,000 real (sparse) files against a floor that also opens, fstats and closes each of them;
# and the FILES.BBS import at two sizes.
#
# The machine may be busy with other work, so each figure is the median of eleven runs (five for
# the figures kept only for comparison), the program and its floor taken in turn on the same warm
# board. Both processor time (user + system) and elapsed time are compared; another process's load
# disturbs the first far less than the second.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin="$build/quendrix"
gen="$build/bench-board"
floor="$build/bench-floor"
timed="$build/bench-timed"
root="$build/bench"
rounds=11
rm -rf "$root"
mkdir -p "$root"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (a - b) * 100 / b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# Reads what bench-timed wrote: elapsed seconds, peak memory, and the processor time taken.
read_time() {
  local user system
  read -r SECONDS_TAKEN PEAK_KB user system <"$root/time.txt"
  # To a tenth of a millisecond: the smallest board's listing takes a few milliseconds.
  CPU_TAKEN=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.4f", u + s }')
}

# Runs quendrix in WORK with drive C: at BBS, and the ARGUMENTS that follow; sets SECONDS_TAKEN,
# CPU_TAKEN and PEAK_KB.
timed_run() {
  local work=$1 bbs=$2
  shift 2
  (cd "$work" && QUENDRIX_DRIVES="C=$bbs" "$timed" "$root/time.txt" "$bin" "$@" \
     </dev/null >/dev/null 2>"$root/stderr.txt")
  read_time
}

# Runs the floor with its arguments; sets the same figures.
timed_floor() {
  "$timed" "$root/time.txt" "$floor" "$@"
  read_time
}

# Runs FIRST and SECOND (commands, each a function that sets the figures) in turn, eleven times each
# (or COUNT times); leaves their medians in FIRST_CPU, FIRST_SECONDS, SECOND_CPU, SECOND_SECONDS
# and the largest peak memory of FIRST in FIRST_PEAK_KB.
alternate() {
  local first=$1 second=$2 count=${3:-$rounds} cpu1=() cpu2=() sec1=() sec2=() peak1=()
  for _ in $(seq "$count"); do
    $first
    cpu1+=("$CPU_TAKEN"); sec1+=("$SECONDS_TAKEN"); peak1+=("$PEAK_KB")
    $second
    cpu2+=("$CPU_TAKEN"); sec2+=("$SECONDS_TAKEN")
  done
  FIRST_CPU=$(median "${cpu1[@]}"); FIRST_SECONDS=$(median "${sec1[@]}")
  SECOND_CPU=$(median "${cpu2[@]}"); SECOND_SECONDS=$(median "${sec2[@]}")
  FIRST_PEAK_KB=$(largest "${peak1[@]}")
  echo "  runs (processor s): $1: ${cpu1[*]}; $2: ${cpu2[*]}"
}

# Prints one figure against its floor, in processor time and in elapsed time.
report() {
  local name=$1 target=$2
  printf '%-15s %s s processor time, %s s elapsed\n' "$name:" "$FIRST_CPU" "$FIRST_SECONDS"
  printf '%-15s %s s processor time, %s s elapsed\n' "floor:" "$SECOND_CPU" "$SECOND_SECONDS"
  printf '%-15s %s x the floor in processor time, %s x elapsed (target: at most %s)\n' "ratio:" \
    "$(ratio "$FIRST_CPU" "$SECOND_CPU")" "$(ratio "$FIRST_SECONDS" "$SECOND_SECONDS")" "$target"
}

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Lays out a board with bench-board KIND at DIR (AREAS x ENTRIES), warms its .DIR files into the
# cache, and lists it once to learn how many bytes the lists hold (LIST_BYTES).
lay_out() {
  local kind=$1 dir=$2 areas=$3 entries=$4
  "$gen" "$kind" "$dir" "$areas" "$entries"
  find "$dir/bbs/files" -name '*.DIR' | sort >"$dir/dirs.txt"
  xargs cat <"$dir/dirs.txt" >/dev/null
  timed_run "$dir/work" "$dir/bbs"
  LIST_BYTES=$(cat "$dir/work/"*.lst | wc -c)
  BOARD=$dir
}
list_once() { timed_run "$BOARD/work" "$BOARD/bbs"; }
list_floor_once() { timed_floor "$BOARD/work/floor.out" "$LIST_BYTES" "$BOARD/dirs.txt"; }

# Lists the board of bench-board KIND, AREAS x ENTRIES, against its floor COUNT times; prints the
# figure against TARGET and the peak memory, and leaves the board at $BOARD.
listing_figure() {
  local kind=$1 areas=$2 entries=$3 target=$4 count=$5
  lay_out "$kind" "$root/$kind-$areas-$entries" "$areas" "$entries"
  alternate list_once list_floor_once "$count"
  report "listing" "$target"
  echo "lists:          $LIST_BYTES bytes"
  echo "peak memory:    $(mib "$FIRST_PEAK_KB") MiB (target: under 8)"
}

echo "== Listing a board as boards are, 1,000 areas x 1,000 entries (mode B, new-files list, request list C)"
listing_figure list 1000 1000 1.3 "$rounds"
# The same floor in 64 KiB pieces, for comparison only: where the processor's cache is small, a
# destination buffer that stays in it makes the kernel's copies cheaper than 1 MiB pieces do.
list_floor64_once() { timed_floor -p 65536 "$BOARD/work/floor.out" "$LIST_BYTES" "$BOARD/dirs.txt"; }
alternate list_once list_floor64_once 5
printf '%-15s %s s processor time in 64 KiB pieces: the listing is %s x that\n' "floor (64 KiB):" \
  "$SECOND_CPU" "$(ratio "$FIRST_CPU" "$SECOND_CPU")"
# The listing writes its lists over last night's and cuts them at their end, which the host does
# for far less than it empties a file and fills it anew; the floor that does the same, for
# comparison: what the listing's own work costs beyond reading and writing the bytes.
list_floor_over_once() { timed_floor -o "$BOARD/work/floor.out" "$LIST_BYTES" "$BOARD/dirs.txt"; }
alternate list_once list_floor_over_once 5
printf '%-15s %s s processor time, %s s elapsed, the output written over: the listing is %s x that, %s x elapsed\n' \
  "floor (over):" "$SECOND_CPU" "$SECOND_SECONDS" "$(ratio "$FIRST_CPU" "$SECOND_CPU")" \
  "$(ratio "$FIRST_SECONDS" "$SECOND_SECONDS")"
rm -f "$BOARD/work/floor.out"

# The same listing with the web pages and the feed: its floor writes the web files' bytes too, and
# a second floor writes them as the web directory's files with the syncs their publication needs
# (each written under a work name, all synced, renamed, the directory synced), to show what the
# syncs cost and what the program does beyond them. Eleven rounds: the syncs vary more.
echo "== The same listing with /W (web pages and feed)"
timed_run "$BOARD/work" "$BOARD/bbs" /W
web_bytes=$(cat "$BOARD/work/WEB/"* | wc -c)
web_files=$(ls "$BOARD/work/WEB" | wc -l)
mkdir -p "$BOARD/floor-web"
web_once() { timed_run "$BOARD/work" "$BOARD/bbs" /W; }
web_floor_once() {
  timed_floor "$BOARD/work/floor.out" "$((LIST_BYTES + web_bytes))" "$BOARD/dirs.txt"
}
web_synced_floor_once() {
  timed_floor -s "$web_files" "$web_bytes" "$BOARD/floor-web" "$BOARD/work/floor.out" \
    "$LIST_BYTES" "$BOARD/dirs.txt"
}
alternate web_once web_floor_once 11
web_peak=$FIRST_PEAK_KB
report "with /W" 1.5
web_cpu=$FIRST_CPU
web_seconds=$FIRST_SECONDS
alternate web_once web_synced_floor_once 11
printf '%-15s %s s processor time, %s s elapsed: /W is %s x that, %s x elapsed\n' \
  "floor + syncs:" "$SECOND_CPU" "$SECOND_SECONDS" "$(ratio "$FIRST_CPU" "$SECOND_CPU")" \
  "$(ratio "$FIRST_SECONDS" "$SECOND_SECONDS")"
echo "                (/W in these rounds: $FIRST_CPU s processor time, $FIRST_SECONDS s elapsed;" \
  "in the first: $web_cpu s, $web_seconds s)"
echo "web files:      $web_bytes bytes in $web_files files"
echo "peak memory:    $(mib "$(largest "$web_peak" "$FIRST_PEAK_KB")") MiB (target: under 8)"
rm -rf "$BOARD"

echo "== The uniform board, 1,000 x 1,000: every name eight characters, one phrase cut (comparison)"
listing_figure uniform 1000 1000 1.3 5
rm -rf "$BOARD"

# The cost a board adds as it grows, in entries and in areas: the many small areas show the work
# done once an area. The 1 x 1,000,000 board stays for the panel's figure below.
for shape in "10 1000" "10000 100" "1 1000000"; do
  read -r areas entries <<<"$shape"
  echo "== Listing a board as boards are, $areas areas x $entries entries"
  listing_figure list "$areas" "$entries" 1.5 "$rounds"
  [ "$areas" = 1 ] || rm -rf "$BOARD"
done
wide=$BOARD
rm -f "$wide/work/floor.out"

# On a terminal the task bar pauses 200 ms after each area so that the operator sees it full; the
# pause costs no processor time, which is what is compared.
echo "== The panel on a terminal (tmux, 80 x 25): the board of one area of 1,000,000 entries"
# Both runs start from the same tmux pane, so that they differ only in where standard output goes.
tmux_run() {
  local redirect=$1 session="quendrix-bench-$$"
  rm -f "$root/tmux-done"
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$wide/work' && QUENDRIX_DRIVES='C=$wide/bbs' '$timed' '$root/time.txt' '$bin' $redirect 2>/dev/null; touch '$root/tmux-done'"
  while [ ! -f "$root/tmux-done" ]; do sleep 0.05; done
  tmux kill-session -t "$session" 2>/dev/null || true
  read_time
}
terminal_once() { tmux_run ''; }
plain_once() { tmux_run '>/dev/null'; }
# The difference sought is a few per cent, less than one run differs from the next on a busy
# machine: more rounds steady the medians.
alternate terminal_once plain_once 21
echo "on a terminal:  ${FIRST_CPU} s processor time, ${FIRST_SECONDS} s elapsed (0.2 s of it the bar's pause)"
echo "no terminal:    ${SECOND_CPU} s processor time, ${SECOND_SECONDS} s elapsed (same pane, output to /dev/null)"
echo "panel cost:     $(percent "$FIRST_CPU" "$SECOND_CPU") % processor time (target: under 5)"
rm -rf "$wide"

echo "== Sizes confirmed and written back: 100 areas x 1,000 entries, 100,000 sparse files"
"$gen" confirm "$root/confirm" 100 1000
find "$root/confirm/bbs/files" -name '*.DIR' | sort >"$root/confirm/dirs.txt"
find "$root/confirm/bbs/files" -name '*.ZIP' | sort >"$root/confirm/files.txt"
xargs cat <"$root/confirm/dirs.txt" >/dev/null
timed_run "$root/confirm/work" "$root/confirm/bbs"
confirm_bytes=$(cat "$root/confirm/work/"*.lst | wc -c)
confirm_once() { timed_run "$root/confirm/work" "$root/confirm/bbs"; }
confirm_floor_once() {
  timed_floor "$root/confirm/work/floor.out" "$confirm_bytes" "$root/confirm/dirs.txt" \
    "$root/confirm/files.txt"
}
alternate confirm_once confirm_floor_once
report "confirmed" 2
echo "peak memory:    $(mib "$FIRST_PEAK_KB") MiB"
rm -rf "$root/confirm"

# An import changes its board, so each of the three runs at a size (their median is the figure)
# imports into a board laid out afresh.
echo "== FILES.BBS import"
for size in 20000 40000; do
  taken=()
  for _ in 1 2 3; do
    "$gen" import "$root/import$size" "$size" "$size"
    timed_run "$root/import$size/work" "$root/import$size/bbs"
    taken+=("$SECONDS_TAKEN")
    rm -rf "$root/import$size"
  done
  eval "import_$size=$(median "${taken[@]}")"
  echo "import $size new lines into $size entries: $(median "${taken[@]}") s (runs: ${taken[*]})"
done
echo "import ratio 40,000 / 20,000: $(ratio "$import_40000" "$import_20000") (linear: near 2)"
