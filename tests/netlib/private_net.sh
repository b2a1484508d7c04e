#!/bin/sh
# Runs a test program on a workstation of its own: a private network
# namespace (only its loopback, so the fixed mailslot ports are its own),
# its own host name, hosts file and resolver settings, and its own port
# mapper under a private /run. The machine's rpcbind is never touched.
#   private_net.sh PROGRAM [ARGS...]
# Exits 77 (skipped) where namespaces cannot be made (they need root).
set -u
if [ "${1:-}" != --inside ]; then
  if [ "$(id -u)" != 0 ] || ! unshare --net --uts --mount true 2>/dev/null; then
    echo "private network namespaces are not available here (they need root)"
    exit 77
  fi
  for tool in rpcbind rpcinfo ip; do
    command -v $tool >/dev/null || { echo "$tool is not installed (scripts/setup installs it)"; exit 1; }
  done
  exec unshare --net --uts --mount --propagation private sh "$0" --inside "$@"
fi
shift
set -e
ip link set lo up
echo kestrel.example.org >/proc/sys/kernel/hostname
etc=$(mktemp -d /tmp/roskel-net.XXXXXX)
cat >"$etc/hosts" <<HOSTS
127.0.0.1 localhost
127.0.1.1 kestrel.example.org kestrel
127.0.0.2 srv
127.0.0.3 dbhost
192.0.2.9 deadhost
HOSTS
# No name server answers: a name the hosts file lacks fails at once.
printf 'nameserver 127.0.0.1\noptions attempts:1 timeout:1\n' >"$etc/resolv.conf"
printf 'hosts: files dns\n' >"$etc/nsswitch.conf"
for f in hosts resolv.conf nsswitch.conf; do
  [ -e /etc/$f ] || continue
  mount --bind "$etc/$f" /etc/$f
done
mount -t tmpfs roskel-run /run
mkdir -p /run/rpcbind
rpcbind -f </dev/null >/dev/null 2>&1 &
rpcbind_pid=$!
i=0
while ! rpcinfo -p 127.0.0.1 >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "rpcbind did not start"; kill $rpcbind_pid; exit 1; }
  sleep 0.1
done
set +e
ROSKEL_TEST_HOSTS="$etc/hosts" "$@"
rc=$?
kill $rpcbind_pid 2>/dev/null
wait $rpcbind_pid 2>/dev/null
rm -rf "$etc"
exit $rc
