#!/usr/bin/env bash
# Starts the port mapper for the tests when none runs, and stops it again
# afterwards only when this script started it.
#   rpcbind_fixture.sh start|stop STATEFILE
set -u
action=$1
state=$2
listening() { (exec 3<>/dev/tcp/127.0.0.1/111) 2>/dev/null; }
case $action in
start)
  rm -f "$state"
  if listening; then
    echo "rpcbind already runs"
    exit 0
  fi
  if ! command -v rpcbind >/dev/null; then
    echo "rpcbind is not installed (scripts/setup installs it)"
    exit 1
  fi
  setsid rpcbind -f </dev/null >/dev/null 2>&1 &
  echo $! >"$state"
  for _ in $(seq 100); do
    if listening; then
      echo "started rpcbind $(cat "$state")"
      exit 0
    fi
    sleep 0.1
  done
  echo "rpcbind did not start"
  exit 1
  ;;
stop)
  if [ -s "$state" ]; then
    pid=$(cat "$state")
    kill "$pid" 2>/dev/null && echo "stopped rpcbind $pid"
    rm -f "$state"
  fi
  exit 0
  ;;
esac
echo "usage: $0 start|stop STATEFILE"
exit 2
