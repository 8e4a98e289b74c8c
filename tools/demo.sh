#!/usr/bin/env bash
# The demo: lays out a fresh copy of the sample board under BUILD/demo, runs the program in its
# list area (on this terminal when there is one) with the web pages on (/W), and shows what the
# run left there.
set -euo pipefail
build=${1:-build}
root="$build/demo"
rm -rf "$root"
"$build/sample-board" "$root" >/dev/null
root=$(cd "$root" && pwd)
bin=$(cd "$build" && pwd)/quendrix
lists="$root/bbs/Files/Lists"
export QUENDRIX_DRIVES="C=$root/bbs"

echo "The sample board has one area whose directory was lost (\"Lost Area\"): the run shows"
echo "MISSING DIR FILE !!! for it, as it would on a real board, and lists the others."
echo "What a run would do, without doing it: (cd $lists && $bin --check)"
status=0
(cd "$lists" && "$bin" /W) || status=$?
echo
echo "QUENDRIX ended with exit code $status."
echo "Sample board:  $root/bbs (drive C: in QUENDRIX_DRIVES)"
echo "List area:     $lists (C:\\FILES\\LISTS\\, where the run started)"
for list in ALLFILES.lst NEWFILES.lst okfile.lst; do
  if [ -f "$lists/$list" ]; then
    echo
    echo "== $list, first lines =="
    head -n 14 "$lists/$list" | tr -d '\r'
  fi
done
echo
echo "== The web pages and the feed (open $lists/WEB/index.html in a browser) =="
ls -l "$lists/WEB"
echo
echo "== The list area =="
ls -l "$lists"
exit "$status"
