#!/usr/bin/env bash
# The network library's benchmark, on a private workstation of its own.
set -euo pipefail
build=${1:-build}
sh tests/netlib/private_net.sh "$build/bin/netlib_bench" || {
  rc=$?
  [ $rc -eq 77 ] && { echo "skipped: needs a private network namespace"; exit 0; }
  exit $rc
}
