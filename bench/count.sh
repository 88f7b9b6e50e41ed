#!/usr/bin/env bash
# Counting on the worst shapes: the library's CountNames with its default
# work (and a cap of 10 million or none), then the program's count-first at
# the largest count, where a pattern with few names is counted and drawn
# only until they are all in hand. Prints each call's answer, wall time and
# peak RSS (/usr/bin/time, package "time").
#
#   cmake --preset bench && cmake --build --preset bench && bench/count.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/bench}
count="$build/bench/skelwy_count"
skelwy="$build/skelwy"
for b in "$count" "$skelwy"; do
  if [ ! -x "$b" ]; then
    echo "error: no $b; build it with: cmake --preset bench && cmake --build --preset bench" >&2
    exit 1
  fi
done
max=18446744073709551615

# name, " :: ", a Python expression for the pattern, " :: ", the cap.
library=(
  "ssss, cap 10 M :: 'ssss' :: 10000000"
  "ssss :: 'ssss' :: $max"
  "20 syllables :: 's'*20 :: $max"
  "JapaneseNamesDiverse :: 'JapaneseNamesDiverse' :: $max"
  "(a|a) x61, 2^61 ways of one name :: '(a|a)'*61 :: $max"
  "(a|aa) x23, one name collapsed :: '(a|aa)'*23 :: $max"
  "((a|aa)(h|hh)) x30, one name :: '((a|aa)(h|hh))'*30 :: $max"
  "a choice at every level, 128 KiB :: '((a|b)'*18724 + ')'*18724 :: $max"
  "nested capitalizers, 128 KiB :: '(!a'*32765 + ')'*32765 :: $max"
  "insults, then capitalizers :: 'i'*65535 + '!'*65535 :: $max"
  "wide symbol groups <s|v|...> :: '<' + '|'.join(['s']*65535) + '>' :: $max"
)
program=(
  "(a|aa) x23 :: '(a|aa)'*23"
  "((a|aa)(h|hh)) x30 :: '((a|aa)(h|hh))'*30"
  "(a|a) x61 :: '(a|a)'*61"
  "Pokemon :: 'Pokemon'"
)

measure() {
  /usr/bin/time -f '%e %M' -o /tmp/skelwy-count-time "$@" >/dev/null 2>&1 || true
  read -r wall rss </tmp/skelwy-count-time
  printf '%8s s %8.1f MB' "$wall" "$(echo "scale=1; $rss / 1024" | bc)"
}

printf '%-38s %-44s %10s %11s\n' "CountNames (default work)" "answer, work, time in the call" "wall" "peak RSS"
for shape in "${library[@]}"; do
  name=${shape%% :: *}
  rest=${shape#* :: }
  pattern=$(python3 -c "print(${rest%% :: *}, end='')")
  cap=${rest##* :: }
  answer=$("$count" "$pattern" "$cap")
  printf '%-38s %-44s ' "$name" "$answer"
  measure "$count" "$pattern" "$cap"
  echo
done
echo
printf '%-38s %-44s %10s %11s\n' "skelwy -c 9223372036854775807" "names printed" "wall" "peak RSS"
for shape in "${program[@]}"; do
  name=${shape%% :: *}
  pattern=$(python3 -c "print(${shape#* :: }, end='')")
  names=$(timeout 60 "$skelwy" -c 9223372036854775807 "$pattern" | wc -w)
  printf '%-38s %-44s ' "$name" "$names"
  measure timeout 60 "$skelwy" -c 9223372036854775807 "$pattern"
  echo
done
