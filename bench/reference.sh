#!/usr/bin/env bash
# skelwy side by side with the hand-tuned reference programs of
# ../shared/reference/: paired runs of the batch workloads against `sol` and
# its lean variant `sol-arena` (wall time, processor time, peak memory,
# instructions of the default job), then how time grows with draws and new
# names (bench/rates.py).
#
#   cmake --preset bench && cmake --build --preset bench && bench/reference.sh
#
# SKELWY names the binary (default build/bench/skelwy), RUNS the paired runs
# per workload (default 9), REF where the reference is built (default
# /tmp/skelwy-reference, outside the tree). Needs python3, /usr/bin/time and
# valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

skelwy=${SKELWY:-build/bench/skelwy}
runs=${RUNS:-9}
ref=${REF:-/tmp/skelwy-reference}
source_dir=../shared/reference

if [ ! -x "$skelwy" ]; then
  echo "error: no $skelwy; build it with: cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
fi
if [ ! -x "$ref/sol" ] || [ ! -x "$ref/sol-arena" ] || [ ! -f "$ref/compare.py" ]; then
  [ -x "$source_dir/build.sh" ] || { echo "error: no $source_dir/build.sh" >&2; exit 1; }
  "$source_dir/build.sh" "$ref" >/dev/null
fi

workloads=default,me-10m,pk-10m,bvcs-10m,jp-10m
echo "== against sol"
python3 "$ref/compare.py" -r "$runs" -w "$workloads" "$skelwy" "$ref/sol"
echo
echo "== against sol-arena"
python3 "$ref/compare.py" -r "$runs" -w bvcs-10m,jp-10m "$skelwy" "$ref/sol-arena"
echo
echo "== rates"
python3 bench/rates.py -r "${RATE_RUNS:-7}" "$skelwy" "$ref/sol"
