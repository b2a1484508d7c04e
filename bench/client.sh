#!/usr/bin/env bash
# The client's request cost against a server on loopback, in a network
# namespace with its own port mapper (never the machine's). Needs root.
#   bench/client.sh BUILD
set -u
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "bench/client.sh: needs root for a network namespace (skipped)"; exit 0; }
ns=tvbench$$
tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -- "-$pid" 2>/dev/null
  for p in $(ip netns pids "$ns" 2>/dev/null); do kill "$p" 2>/dev/null; done
  ip netns del "$ns" 2>/dev/null
  rm -rf "/etc/netns/$ns" "$tmp"
}
trap cleanup EXIT
ip netns add "$ns" || { echo "bench/client.sh: no network namespaces (skipped)"; exit 0; }
ip netns exec "$ns" ip link set lo up
mkdir -p "/etc/netns/$ns" "$tmp/cal" "$tmp/run"
chmod 700 "$tmp/run"
printf '127.0.0.1 localhost\n' >"/etc/netns/$ns/hosts"
printf 'ann w\n' >"$tmp/cal/auth.cal"
echo ann >"$tmp/typed"
(cd "$tmp/cal" && HOSTNAME=localhost TOVIN_DIR=$tmp/cal XDG_RUNTIME_DIR=$tmp/run \
  exec setsid ip netns exec "$ns" sh "$root/tests/server/workstation.sh" "$build/bin/vazivar" -t \
  <"$tmp/typed" >/dev/null 2>&1) &
pid=$!
for _ in $(seq 100); do
  ip netns exec "$ns" rpcinfo -p 127.0.0.1 2>/dev/null | grep -q 873603395 && break
  sleep 0.1
done
BENCH_IN_NAMESPACE=1 HOSTNAME=localhost TOVIN_DIR=$tmp/cal XDG_RUNTIME_DIR=$tmp/run \
  ip netns exec "$ns" "$build/bench-bin/bench_client_request"
