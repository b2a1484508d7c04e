#!/usr/bin/env bash
# Whole-process timings of the calendar tools on calendars of 100,000
# and 1,000,000 entries, one imported in date order and one in random
# order (as a calendar filled over the years is), each beside a baseline
# measured in the same run:
#   morventa importing 100,000 events into a new pair (each add its own
#   open-close bracket) against the store's add benchmark: at most 1.2
#   times its cost per add;
#   bivrant listing the calendar against cat of its record file, both
#   into /dev/null (at most 4 times) and both through a pipe (at most 3
#   times), at both sizes;
#   lindorat searching the 100,000-entry calendar for a text, its output
#   through a pipe, against grep -c of a text that is nowhere in the
#   record file (a whole scan; grep stops at its first match when its
#   output is /dev/null) through a pipe: at most 3 times.
# The 1,000,000-entry calendars are imported once and kept under the
# build folder (bench-cache).
set -euo pipefail
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
cache=$(cd "$build" && pwd)/bench-cache
export TZ=${TZ:-EST5EDT}
events=${TOOLS_BENCH_EVENTS:-100000}

work=$(mktemp -d /tmp/tovin-bench-tools-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Best wall time in microseconds of a few runs of a command, its output
# into /dev/null (best_of) or through a pipe (best_piped).
best_of() { best_run plain "$@"; }
best_piped() { best_run piped "$@"; }
best_run() {
  local how=$1 runs=$2; shift 2
  local best=
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    if [ "$how" = piped ]; then
      { "$@" 2>/dev/null || true; } | cat >/dev/null
    else
      "$@" >/dev/null 2>&1 || true
    fi
    end=$(date +%s%N)
    local us=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

report() { # what, measured, baseline, target, unit
  if [ -z "$3" ] || awk -v b="$3" 'BEGIN { exit !(b <= 0) }'; then
    printf "%-56s  not measured\n" "$1"
    return
  fi
  local r verdict=ok
  r=$(ratio "$2" "$3")
  awk -v r="$r" -v t="$4" 'BEGIN { exit !(r > t) }' && verdict=OVER
  printf "%-56s %10s %s / %10s %s  %6sx  (target at most %sx)  %s\n" "$1" "$2" "$5" "$3" "$5" "$r" "$4" "$verdict"
}

# Events over 20,000 days from 1 January 1980 on (five a day for 100,000,
# fifty for 1,000,000); one event in a thousand is a dentist's
# appointment, the text the search looks for. The same events again in an
# order shuffled the same way every run.
make_events() { # count, date-order file, random-order file
  awk -v n="$1" 'BEGIN {
    print "QUELM export";
    per = int(n / 20000); if (per < 1) per = 1;
    for (i = 0; i < n; i++) {
      d = int(i / per); y = 80 + int(d / 365); doy = d % 365 + 1; h = 8 + i % (per < 10 ? per : 10);
      printf "%02d%03dA%02d00%02d30%s\n", y % 100, doy, h, h,
             (i % 1000 == 7) ? "Dentist appointment" : "Meeting with the planning group";
    }
  }' > "$2"
  awk 'NR == 1 { print; next } { line[n++] = $0 }
  END {
    srand(1980);
    for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = line[i]; line[i] = line[j]; line[j] = t }
    for (i = 0; i < n; i++) print line[i]
  }' "$2" > "$3"
}
make_events "$events" date.eve random.eve

# The 1,000,000-entry pairs: imported once into the cache, the index
# moved into place last (it marks a pair whole), and copied for each run
# in pieces of the size the programs write (a record file in 4 KB, an
# index in its 1 KB pages), so that they lie in the page cache as the
# 100,000-entry pairs just imported do (a file read from the disk in large
# pieces lies in large ones, which cat reads twice as fast).
large=1000000
mkdir -p "$cache"
for order in date random; do
  name="$cache/tools$large-$order"
  if [ ! -f "$name.ind" ]; then
    echo "importing the $large-entry calendar in $order order into $cache (once)"
    [ -f "large-$order.eve" ] || make_events "$large" large-date.eve large-random.eve
    rm -f "$name.new.cal" "$name.new.ind"
    echo y | "$bin/morventa" "-c$name.new.cal" "large-$order.eve" > /dev/null
    mv "$name.new.cal" "$name.cal"
    mv "$name.new.ind" "$name.ind"
  fi
  dd if="$name.cal" of="large-$order.cal" bs=4096 status=none
  dd if="$name.ind" of="large-$order.ind" bs=1024 status=none
done
rm -f large-date.eve large-random.eve

# Microseconds per add of an import into a new pair.
import_per_add() {
  local start end
  start=$(date +%s%N)
  echo y | "$bin/morventa" "-c$1" "$2" > /dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$events" 'BEGIN { printf "%.1f", ns / 1000 / n }'
}
date_per_add=$(import_per_add date.cal date.eve)
random_per_add=$(import_per_add random.cal random.eve)

# The store's own add benchmark, run now on this machine.
"$bin/bench_store" --benchmark_filter='^BM_AddRecord$' --benchmark_out="$work/add.csv" \
  --benchmark_out_format=csv > /dev/null 2>&1 || true
store_per_add=$(awk -F, '$1 == "\"BM_AddRecord\"" { t = $3; u = $5;
    f = (u == "ns") ? 0.001 : (u == "ms") ? 1000 : (u == "s") ? 1000000 : 1; printf "%.1f", t * f }' "$work/add.csv" 2>/dev/null || true)

echo "Calendar tools against their baselines (same run, $events entries unless said):"
report "morventa import per add / store addrecord" "$date_per_add" "$store_per_add" 1.2 us
report "morventa import, random order, per add / addrecord" "$random_per_add" "$store_per_add" 1.2 us
for order in date random; do
  grep_us=$(best_piped 5 grep -c "Nowhere in the calendar" $order.cal)
  lindorat_us=$(best_piped 5 "$bin/lindorat" dentist $order.cal)
  report "lindorat search, $order order / grep -c absent, piped" "$lindorat_us" "$grep_us" 3 us
done
for size in "$events" "$large"; do
  for order in date random; do
    file=$order.cal
    [ "$size" = "$large" ] && file=large-$order.cal
    cat_us=$(best_of 5 cat $file)
    bivrant_us=$(best_of 5 "$bin/bivrant" $file)
    cat_piped_us=$(best_piped 5 cat $file)
    bivrant_piped_us=$(best_piped 5 "$bin/bivrant" $file)
    report "bivrant listing, $size, $order order / cat, /dev/null" "$bivrant_us" "$cat_us" 4 us
    report "bivrant listing, $size, $order order / cat, piped" "$bivrant_piped_us" "$cat_piped_us" 3 us
  done
done
