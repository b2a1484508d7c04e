#!/usr/bin/env bash
# Runs the client's end-to-end tests against the real request server, each
# workstation in a network namespace of its own with its own addresses,
# hosts file and port mapper (never the machine's).
#   workstations.sh loopback|two BIN_DIR TEST_PROGRAM WORKSTATION_SCRIPT KEEP_IDS_LIBRARY
#
# loopback: one workstation "local" runs the server and the client.
# two:      beta runs the server, alpha the client (with its own port
#           mapper, which does not know the calendar program); gamma is an
#           address nobody has.
# A user who is not root gets the loopback workstation in namespaces of
# its own (user, network and mount); two workstations need root.
# Exit 77 (skipped) where the namespaces cannot be made.
set -u
mode=$1 bin=$2 program=$3 workstation=$4 keep_ids=${5:-}
# rpcbind lies in a system folder that a user's PATH may lack.
export PATH=$PATH:/usr/sbin:/sbin
# Set, below, to the user namespace we left for namespaces of our own.
own=
if [ -n "${TOVIN_LEFT_NAMESPACE:-}" ] && [ "$TOVIN_LEFT_NAMESPACE" != "$(readlink /proc/self/ns/user)" ]; then
  own=yes
elif [ "$(id -u)" != 0 ]; then
  [ "$mode" = loopback ] || { echo "two workstations joined by a virtual cable need root (ip netns)"; exit 77; }
  unshare -Urnm --propagation private true 2>/dev/null ||
    { echo "this user cannot make user and network namespaces (unshare -Urnm)"; exit 77; }
  exec unshare -Urnm --propagation private env TOVIN_LEFT_NAMESPACE="$(readlink /proc/self/ns/user)" \
    bash "$0" "$@"
fi
unset TOVIN_LEFT_NAMESPACE
tag=$$
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tovinas-e2e.XXXXXX")
server_pid=
namespaces=()

cleanup() {
  if [ -n "$server_pid" ]; then
    kill -- "-$server_pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 -- "-$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  for ns in "${namespaces[@]}"; do
    for p in $(ip netns pids "$ns" 2>/dev/null); do kill "$p" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
    rm -rf "/etc/netns/$ns"
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

# In namespaces of our own the workstation is the namespace we are in: its
# hosts file and resolver are ours by bind mounts, and its port mapper keeps
# the one user there is.
own_workstation() {
  ip link set lo up
  mkdir -p "$tmp/etc"
  printf '127.0.0.1 localhost\n' >"$tmp/etc/hosts"
  printf 'nameserver 127.0.0.1\noptions attempts:1 timeout:1\n' >"$tmp/etc/resolv.conf"
  for f in hosts resolv.conf; do
    [ -e "/etc/$f" ] && mount --bind "$tmp/etc/$f" "/etc/$f"
  done
  export TOVIN_KEEP_IDS=$keep_ids
}

make_ns() {
  ip netns add "$1" || { echo "network namespaces are not available"; exit 77; }
  namespaces+=("$1")
  ip netns exec "$1" ip link set lo up
  mkdir -p "/etc/netns/$1"
  # A name server that is not there: a name the hosts file lacks fails at once.
  printf 'nameserver 127.0.0.1\noptions attempts:1 timeout:1\n' >"/etc/netns/$1/resolv.conf"
}

mkdir -p "$tmp/beta/cal" "$tmp/beta/run" "$tmp/alpha/cal" "$tmp/alpha/run"
chmod 700 "$tmp/beta/run" "$tmp/alpha/run"
printf 'bob w\nann w\n' >"$tmp/beta/cal/auth.cal"
net=169.254.$((tag % 250 + 1))
case $mode in
loopback)
  if [ -n "$own" ]; then
    own_workstation
  else
    server_ns=tvl$tag client_ns=tvl$tag
    make_ns "$server_ns"
    printf '127.0.0.1 localhost\n' >"/etc/netns/$server_ns/hosts"
  fi
  server_host=localhost client_host=localhost
  # Client and server are one user here: one calendar directory.
  client_dir=$tmp/beta/cal
  ;;
two)
  server_ns=tvb$tag client_ns=tva$tag
  make_ns "$server_ns"
  make_ns "$client_ns"
  ip link add "vb$tag" netns "$server_ns" type veth peer name "va$tag" netns "$client_ns"
  ip netns exec "$server_ns" ip addr add "$net.1/24" dev "vb$tag"
  ip netns exec "$client_ns" ip addr add "$net.2/24" dev "va$tag"
  ip netns exec "$server_ns" ip link set "vb$tag" up
  ip netns exec "$client_ns" ip link set "va$tag" up
  printf '127.0.0.1 localhost\n%s.1 beta\n%s.2 alpha\n' "$net" "$net" >"/etc/netns/$server_ns/hosts"
  printf '127.0.0.1 localhost\n%s.1 beta\n%s.2 alpha\n%s.3 gamma\n' "$net" "$net" "$net" \
    >"/etc/netns/$client_ns/hosts"
  server_host=beta client_host=alpha
  client_dir=$tmp/alpha/cal
  ;;
*) echo "usage: $0 loopback|two BIN_DIR TEST_PROGRAM WORKSTATION_SCRIPT KEEP_IDS_LIBRARY"; exit 2 ;;
esac
run_server=() run_client=()
if [ -z "$own" ]; then
  run_server=(ip netns exec "$server_ns")
  run_client=(ip netns exec "$client_ns")
fi

# The server, in its calendar directory, owner bob typed on the console.
# Its own session and process group, so that everything it started ends
# with it.
echo bob >"$tmp/typed"
(cd "$tmp/beta/cal" && HOSTNAME=$server_host TOVIN_DIR=$tmp/beta/cal \
   XDG_RUNTIME_DIR=$tmp/beta/run TZ=EST5EDT \
   exec setsid "${run_server[@]}" sh "$workstation" "$bin/vazivar" -t \
   <"$tmp/typed" >"$tmp/server.out" 2>"$tmp/server.err") &
server_pid=$!
for _ in $(seq 100); do
  "${run_server[@]}" rpcinfo -p 127.0.0.1 2>/dev/null | grep -q 873603395 && break
  sleep 0.1
done
"${run_server[@]}" rpcinfo -p 127.0.0.1 2>/dev/null | grep -q 873603395 || {
  echo "the server did not register"; cat "$tmp/server.out" "$tmp/server.err"; exit 1; }

# The client's tests; in two workstations alpha has a port mapper of its own.
[ "$mode" = two ] && run_client+=(sh "$workstation")
env HOSTNAME=$client_host TOVIN_DIR=$client_dir XDG_RUNTIME_DIR=$tmp/alpha/run TZ=EST5EDT \
  QT_QPA_PLATFORM=offscreen E2E_MODE=$mode E2E_SERVER_DIR=$tmp/beta/cal E2E_SERVER_HOST=$server_host \
  "${run_client[@]}" "$program"
rc=$?
[ $rc = 0 ] || { echo "--- server log"; cat "$tmp/server.out" "$tmp/server.err"; }
exit $rc
