#!/usr/bin/env bash
# The committed Unicode tables must be exactly what the generator writes from
# the Unicode 15.0.0 data files.
set -euo pipefail
cd "$(dirname "$0")/../.."

data_dir=${UNICODE_DATA_DIR:-/usr/share/unicode}
committed=unicode/unicode_tables.cc
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT

python3 tools/gen_unicode_tables.py "$data_dir" "$fresh"
if ! diff -u "$committed" "$fresh"; then
  echo "error: $committed is out of date with tools/gen_unicode_tables.py;" >&2
  echo "       regenerate it with: python3 tools/gen_unicode_tables.py" >&2
  exit 1
fi
echo "$committed matches tools/gen_unicode_tables.py"
