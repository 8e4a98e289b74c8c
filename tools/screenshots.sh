#!/usr/bin/env bash
# The README's pictures of the web pages: the demo's index and its first area page, taken with
# headless Chromium at a phone's and a desktop's width, written into doc/. Run after `make demo`.
set -euo pipefail
build=${1:-build}
web="$(cd "$build/demo/bbs/Files/Lists/WEB" && pwd)"
doc="$(cd "$(dirname "$0")/.." && pwd)/doc"
mkdir -p "$doc"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
shot() { # shot PAGE PICTURE WIDTH HEIGHT
  chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" "${sandbox[@]}" \
    --hide-scrollbars --window-size="$3,$4" --screenshot="$doc/$2" "file://$web/$1" 2>/dev/null
}
shot index.html web-index.png 1000 760
shot area-0001.html web-area.png 1000 560
