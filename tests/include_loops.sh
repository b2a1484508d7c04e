#!/usr/bin/env bash
# No chain of includes between the modules of a folder leads back to where
# it started; a module is a file's .h and .cpp together. tsort names the
# modules of any loop. And no program's folder stands on another's: what
# two programs share lies below them (store, protocol, platform).
set -euo pipefail
root=$1
status=0
for folder in desktop client server tools store protocol netlib platform/pm; do
  edges=$(cd "$root/$folder" && for f in *.h *.cpp; do
    [ -e "$f" ] || continue
    module=${f%.*}
    echo "$module $module"
    sed -n "s|^[[:space:]]*#include \"$folder/\([^\"/]*\)\.h\".*|\1|p" "$f" |
      while read -r used; do [ "$used" = "$module" ] || echo "$module $used"; done
  done)
  if ! out=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null); then
    echo "include loop in $folder/:"
    printf '%s\n' "$out" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop'
    status=1
  fi
done
programs=(desktop tools client server netlib)
for folder in "${programs[@]}"; do
  for other in "${programs[@]}"; do
    [ "$folder" = "$other" ] && continue
    if found=$(grep -rn "^[[:space:]]*#include \"$other/" "$root/$folder"); then
      echo "$folder/ includes $other/:"
      printf '%s\n' "$found"
      status=1
    fi
  done
done
exit $status
