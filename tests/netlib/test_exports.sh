#!/bin/sh
# libroskel.so exports its ten functions and nothing else.
#   test_exports.sh LIBRARY
set -e
expected="VNDDROPRESOURCE
VNDENUMSERVERS
VNDMAILSLOTCREATE
VNDMAILSLOTDELETE
VNDMAILSLOTREAD
VNDMAILSLOTWRITE
VNDQUERYDBSRVR
VNDUSEINFO
VNDUSERESOURCE
VNDWKSTAGETINFO"
actual=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
if [ "$actual" != "$expected" ]; then
  echo "exports of $1:"
  echo "$actual"
  exit 1
fi
echo "ten exports"
