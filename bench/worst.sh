#!/usr/bin/env bash
# The worst patterns one argument can carry (about 128 KiB), timed end to
# end for the default job and for -c 100000: deep nesting of each kind, long
# wrapper runs, wide alternatives. The median of RUNS runs (default 3); a
# run past LIMIT seconds (default 60) is stopped and shown as such. Output
# goes to /dev/null, but is still made: names of 100 KB each, 100,000 of
# them, are 10 GB of text.
#
#   cmake --preset bench && cmake --build --preset bench && bench/worst.sh
set -euo pipefail
cd "$(dirname "$0")/.."

skelwy=${SKELWY:-build/bench/skelwy}
runs=${RUNS:-3}
if [ ! -x "$skelwy" ]; then
  echo "error: no $skelwy; build it with: cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
fi

# name, " :: ", then a Python expression for the pattern.
shapes=(
  "nested capitalizers (!a…) :: '(!a'*32765 + ')'*32765"
  "nested reversers (~a…) :: '(~a'*32765 + ')'*32765"
  "nested symbol groups <!s…> :: '<!s'*32765 + '>'*32765"
  "insults, then capitalizers :: 'i'*65535 + '!'*65535"
  "capitalizers over syllables :: '!'*65535 + '<' + 's'*65533 + '>'"
  "nested alternatives ((a|b)|b)… :: '('*32767 + 'a' + '|b)'*32767"
  "a choice at every level ((a|b)…) :: '((a|b)'*18724 + ')'*18724"
  "wide alternatives (a|b|…) :: '(' + '|'.join(['ab']*43690) + ')'"
  "wide symbol groups <s|v|…> :: '<' + '|'.join(['s']*65535) + '>'"
)

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds, or "over LIMIT" when a run takes longer than LIMIT seconds.
limit=${LIMIT:-60}
time_of() {
  local t0 t1
  t0=$(date +%s%N)
  if ! timeout "$limit" "$skelwy" "$@" >/dev/null; then
    echo "over$limit"
    return
  fi
  t1=$(date +%s%N)
  echo "scale=3; ($t1 - $t0) / 1000000000" | bc
}

printf '%-36s %10s %12s\n' "pattern" "default s" "-c 100000 s"
for shape in "${shapes[@]}"; do
  name=${shape%% :: *}
  pattern=$(python3 -c "print(${shape#* :: }, end='')")
  def=$(for _ in $(seq "$runs"); do time_of "$pattern"; done | median)
  big=$(for _ in $(seq "$runs"); do time_of -c 100000 "$pattern"; done | median)
  printf '%-36s %10s %12s\n' "$name" "$def" "$big"
done
