#!/bin/sh
# Runs a program as the only server of a test workstation: inside the
# network namespace (ip netns exec has already put the workstation's hosts
# file in place), with a private /run so that the workstation's own port
# mapper never touches the machine's.
#   workstation.sh PROGRAM [ARGS...]
# TOVIN_KEEP_IDS names a library preloaded into rpcbind where the namespace
# maps one user only, so that it keeps that user's ids.
set -e
# rpcbind lies in a system folder that a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin
mount -t tmpfs tovin-run /run
mkdir -p /run/rpcbind
LD_PRELOAD=${TOVIN_KEEP_IDS:-} rpcbind -f </dev/null >/dev/null 2>&1 &
i=0
while ! rpcinfo -p 127.0.0.1 >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "rpcbind did not start" >&2; exit 1; }
  sleep 0.1
done
exec "$@"
