#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz and runs every target at once for SECONDS seconds (default 600) on a copy of its seed
# corpus in fuzz/corpus/, so the seeds stay as they are. Fails when a target crashes or breaks one
# of its properties; the input that did it is kept in build-fuzz/findings/TARGET/ and its last
# lines of output are shown. Without clang or its fuzzer runtime (Debian: libclang-rt-dev) it
# says so and fails.
#
# To replay a finding:  build-fuzz/TARGET_fuzzer build-fuzz/findings/TARGET/crash-...
# To keep it as a regression case, copy it into fuzz/corpus/TARGET/ under a name that says what
# it caught.
set -euo pipefail

seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

# A machine that cannot fuzz fails the run rather than passing it unfuzzed.
if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz: clang is not installed (tools/install-deps.sh installs it); cannot fuzz" >&2
  exit 1
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cc"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" 2>"$probe/log"; then
  cat "$probe/log" >&2
  echo "fuzz: clang cannot link a libFuzzer target: its runtime is missing (Debian: libclang-rt-dev," \
    "which tools/install-deps.sh installs); cannot fuzz" >&2
  exit 1
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^QUENDRIX_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "fuzz: $build was configured for something else; remove it first" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUENDRIX_FUZZ=ON -DQUENDRIX_TESTS=OFF -DQUENDRIX_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

work=$build/fuzz-run
rm -rf "$work" "$build/findings"
mkdir -p "$work"

targets=()
for source in "$root"/fuzz/*_fuzzer.cc; do
  name=$(basename "$source" .cc)
  targets+=("${name%_fuzzer}")
done

for target in "${targets[@]}"; do
  binary=$build/${target}_fuzzer
  mkdir -p "$work/$target/corpus" "$build/findings/$target"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp -R "$root/fuzz/corpus/$target/." "$work/$target/corpus/"
  fi
  # The standard error of the code under test is closed: the program writes its messages to the
  # operator there, one for nearly every input. libFuzzer and the sanitizers keep their own copy,
  # and a broken property is noted on standard output.
  (
    cd "$work/$target"
    "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -close_fd_mask=2 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target/" corpus >log 2>&1
  ) &
  echo "$!" >"$work/$target/pid"
done

failed=()
for target in "${targets[@]}"; do
  if wait "$(cat "$work/$target/pid")"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target/log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, nothing found"
  else
    failed+=("$target")
    echo "fuzz: $target FAILED; inputs kept in build-fuzz/findings/$target/:" >&2
    ls "$build/findings/$target" >&2 || true
    tail -n 40 "$work/$target/log" >&2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
