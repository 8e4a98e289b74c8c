#!/usr/bin/env bash
# The demo: lays out a fresh copy of the sample board under BUILD/demo, runs the program there
# (on this terminal when there is one) and shows where the lists went.
set -euo pipefail
build=${1:-build}
root="$build/demo"
rm -rf "$root"
"$build/sample-board" "$root" >/dev/null
root=$(cd "$root" && pwd)
bin=$(cd "$build" && pwd)/quendrix
export QUENDRIX_DRIVES="C=$root/bbs"

status=0
(cd "$root/work" && "$bin") || status=$?
echo
echo "QUENDRIX ended with exit code $status."
echo "Sample board:     $root/bbs (drive C:)"
echo "Working directory: $root/work"
for list in ALLFILES.lst NEWFILES.lst okfile.lst; do
  if [ -f "$root/work/$list" ]; then
    echo
    echo "== $root/work/$list (first lines) =="
    head -n 12 "$root/work/$list" | tr -d '\r'
  fi
done
echo
echo "== The list area, $root/bbs/Files/Lists =="
ls -l "$root/bbs/Files/Lists"
exit "$status"
