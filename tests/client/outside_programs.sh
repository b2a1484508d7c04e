#!/usr/bin/env bash
# The desktop's outside programs "druvell" and "yorbelt": the first starts
# the client beside it, the second the server in the calendar directory.
#   outside_programs.sh BIN_DIR
set -eu
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/cal" "$tmp/data" "$tmp/home/userdata"
cp "$bin/druvell" "$bin/yorbelt" "$tmp/bin/"
for program in tovinas vazivar; do
  printf '#!/bin/sh\necho "%s $(pwd) $*" >>"%s/started"\n' "$program" "$tmp" >"$tmp/bin/$program"
  chmod +x "$tmp/bin/$program"
done
fail() { echo "FAIL: $*"; cat "$tmp/started" 2>/dev/null; exit 1; }
check() { [ "$(tail -n 1 "$tmp/started")" = "$1" ] || fail "expected '$1'"; }

(cd / && env -u TOVIN_DIR -u USER_DATA "$tmp/bin/druvell" -u)
check "tovinas / -u"
(cd / && TOVIN_DIR=$tmp/cal "$tmp/bin/yorbelt")
check "vazivar $tmp/cal "
(cd / && env -u TOVIN_DIR "TOVIN.DIR=$tmp/data" "$tmp/bin/yorbelt" -t)
check "vazivar $tmp/data -t"
(cd / && env -u TOVIN_DIR USER_DATA=$tmp/data "$tmp/bin/yorbelt")
check "vazivar $tmp/data "
(cd / && env -u TOVIN_DIR -u USER_DATA HOME=$tmp/home "$tmp/bin/yorbelt")
check "vazivar $tmp/home/userdata "
# A calendar directory that is not there: said, and nothing started.
lines=$(wc -l <"$tmp/started")
if (cd / && TOVIN_DIR=$tmp/none "$tmp/bin/yorbelt" 2>"$tmp/err"); then fail "yorbelt succeeded"; fi
grep -q "no calendar directory $tmp/none" "$tmp/err" || fail "no message"
[ "$(wc -l <"$tmp/started")" = "$lines" ] || fail "started without a directory"
echo "ok"
