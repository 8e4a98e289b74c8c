#!/usr/bin/env bash
# Installs the Debian packages that one kind of work needs and this machine lacks, and nothing
# else (no recommended packages either):
#   build  cmake, g++, make                       (make)
#   demo   build's, and zip for packing the lists (make demo)
#   bench  build's, and tmux for the panel's run  (make bench)
#   deb    build's, and dpkg-dev and file, with which CPack works out the package's dependencies
#   test   (the default) all of the above, and googletest, unzip, arj, faketime, clang with its
#          libFuzzer runtime, and the clients the web pages are tried with: chromium, tidy,
#          xmllint (libxml2-utils) and python3-feedparser (make test)
# As root it runs apt-get, and shows apt's own output when that fails; otherwise it names the
# packages to install and stops.
set -euo pipefail

role=${1:-test}
case "$role" in
  build | demo | bench | deb | test) ;;
  *)
    echo "install-deps: unknown kind of work '$role' (build, demo, bench, deb or test)" >&2
    exit 2
    ;;
esac

need=()
have() { command -v "$1" >/dev/null 2>&1; }
wants() { # wants ROLE...: whether this kind of work is one of them
  local r
  for r in "$@"; do [ "$role" = "$r" ] && return 0; done
  return 1
}
# Whether clang can link a libFuzzer target: its runtime is a package of its own on Debian 12
# and later, part of libclang-common on older releases.
have_fuzzer_runtime() {
  have clang++ || return 1
  compgen -G "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null
}
# The package of the runtime for the clang installed, once apt knows the release's packages.
fuzzer_runtime_package() {
  if apt-cache show libclang-rt-dev >/dev/null 2>&1; then
    echo libclang-rt-dev
  else
    echo "libclang-common-$(clang++ -dumpversion | cut -d. -f1)-dev"
  fi
}
fuzzer_runtime=

have cmake || need+=(cmake)
have g++ || need+=(g++)
have make || need+=(make)
if wants demo test; then
  have zip || need+=(zip)
fi
if wants bench test; then
  have tmux || need+=(tmux)
fi
if wants deb test; then
  have dpkg-shlibdeps || need+=(dpkg-dev)
  have file || need+=(file)
fi
if wants test; then
  # CMake's find_package(GTest) finds the Debian layout through GTestConfig.cmake.
  compgen -G "/usr/lib/*/cmake/GTest/GTestConfig.cmake" >/dev/null ||
    [ -f /usr/lib/cmake/GTest/GTestConfig.cmake ] || need+=(libgtest-dev)
  have unzip || need+=(unzip)
  have arj || need+=(arj)
  have faketime || need+=(faketime)
  have clang++ || need+=(clang)
  have chromium || need+=(chromium)
  have tidy || need+=(tidy)
  have xmllint || need+=(libxml2-utils)
  [ -d /usr/lib/python3/dist-packages/feedparser ] || need+=(python3-feedparser)
  have_fuzzer_runtime || fuzzer_runtime=missing
fi

if [ ${#need[@]} -eq 0 ] && [ -z "$fuzzer_runtime" ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ] || ! have apt-get; then
  [ -z "$fuzzer_runtime" ] || need+=("clang's libFuzzer runtime (libclang-rt-dev)")
  echo "install-deps: missing: ${need[*]}" >&2
  echo "install-deps: install them with: sudo apt-get install --no-install-recommends ..." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-deps: '$*' failed (apt's output is above)" >&2
    exit 1
  fi
}
apt apt-get update
if [ ${#need[@]} -gt 0 ]; then
  echo "install-deps: installing ${need[*]}" >&2
  apt apt-get install -y --no-install-recommends "${need[@]}"
fi
# Only clang itself tells which runtime package goes with it, so that comes second.
if [ -n "$fuzzer_runtime" ]; then
  package=$(fuzzer_runtime_package)
  echo "install-deps: installing $package" >&2
  apt apt-get install -y --no-install-recommends "$package"
  have_fuzzer_runtime || { echo "install-deps: $package did not give clang its libFuzzer runtime" >&2; exit 1; }
fi
