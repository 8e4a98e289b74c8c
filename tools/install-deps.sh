#!/usr/bin/env bash
# Installs the Debian packages that a fresh machine lacks: with "demo", those the build and the
# demo's archiver need; otherwise also those of the tests and benchmarks. As root it runs
# apt-get; otherwise it names the packages to install and stops.
set -euo pipefail

need=()
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || need+=(cmake)
have g++ || need+=(g++)
have make || need+=(make)
have zip || need+=(zip)
if [ "${1:-}" != demo ]; then
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  have unzip || need+=(unzip)
  have arj || need+=(arj)
  have faketime || need+=(faketime)
  have tmux || need+=(tmux)
  have man || need+=(man-db)
  [ -x /usr/bin/time ] || need+=(time)
fi

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${need[*]}" >&2
  echo "Install them with: sudo apt-get install ${need[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${need[@]}" >/dev/null
