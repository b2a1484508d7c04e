#!/bin/sh
# Runs a program as the only server of a test workstation: inside the
# network namespace (ip netns exec has already put the workstation's hosts
# file in place), with a private /run so that the workstation's own port
# mapper never touches the machine's.
#   workstation.sh PROGRAM [ARGS...]
set -e
mount -t tmpfs tovin-run /run
mkdir -p /run/rpcbind
rpcbind -f </dev/null >/dev/null 2>&1 &
i=0
while ! rpcinfo -p 127.0.0.1 >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "rpcbind did not start" >&2; exit 1; }
  sleep 0.1
done
exec "$@"
