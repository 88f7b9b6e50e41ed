#!/usr/bin/env bash
# Whole-process benchmark of the skelwy binary: the batch workloads with
# their wall time, processor time (user and system) and peak
# memory (the median of several runs, output to /dev/null), the distinct
# names each keeps and the memory per name, and the instructions of the
# default job.
#
#   cmake --preset bench && cmake --build --preset bench && bench/process.sh
#
# SKELWY names the binary (default build/bench/skelwy), RUNS the number of
# runs per workload (default 5). Needs /usr/bin/time (package time) and
# valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

skelwy=${SKELWY:-build/bench/skelwy}
runs=${RUNS:-5}
count=10000000
workloads=(MiddleEarth Pokemon BVCs JapaneseNamesDiverse)

if [ ! -x "$skelwy" ]; then
  echo "error: no $skelwy; build it with: cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
fi
for tool in /usr/bin/time valgrind; do
  command -v "$tool" >/dev/null || { echo "error: $tool is missing" >&2; exit 1; }
done

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# What the process holds before any name: the program, its libraries, the
# dictionary and a one-name batch.
base_kb=$(/usr/bin/time -f '%M' "$skelwy" -c 1 MiddleEarth 2>&1 >/dev/null | tail -n 1)

echo "skelwy: $skelwy ($runs runs of each, median; base peak RSS ${base_kb} KB)"
printf '%-40s %7s %7s %12s %10s %15s\n' "workload" "wall s" "cpu s" "peak RSS MB" "names" "bytes per name"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for w in "${workloads[@]}"; do
  walls=() cpus=() rss=()
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$log" -f '%e %U %S %M' "$skelwy" -c "$count" "$w" >/dev/null
    read -r wall user sys kb <"$log"
    walls+=("$wall") cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')") rss+=("$kb")
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  cpu=$(printf '%s\n' "${cpus[@]}" | median)
  kb=$(printf '%s\n' "${rss[@]}" | median)
  names=$("$skelwy" -c "$count" "$w" | wc -w)
  # The memory that the batch adds, over the names it keeps.
  per_name=$(awk -v kb="$kb" -v base="$base_kb" -v n="$names" \
    'BEGIN { d = (kb - base) * 1024; if (d < 0) d = 0; printf "%.1f", (n > 0 ? d / n : 0) }')
  printf '%-40s %7s %7s %12.1f %10d %15s\n' "skelwy -c $count $w" "$wall" "$cpu" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" \
    "$names" "$per_name"
done

# Instructions are repeatable where wall time is not: the whole process,
# dynamic loading included.
instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$skelwy" MiddleEarth 2>&1 >/dev/null |
  sed -n 's/.*Collected : *//p' | tr -d ', ')
printf '%-40s %s instructions (callgrind)\n' "skelwy MiddleEarth" "$instructions"
