#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan and UBSan) and runs each for about
# a minute from its seed corpus in fuzz/corpus/<target>. New inputs go to a
# scratch directory, not into the repository. A failing input is left in
# build/fuzz/artifacts; once fixed, it belongs in the target's corpus as a
# regression, which the unit tests then replay in every build.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/fuzz
seconds=${SKELWY_FUZZ_SECONDS:-60}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSKELWY_FUZZ=ON -DSKELWY_SANITIZE=ON -DSKELWY_BUILD_TESTS=OFF -DSKELWY_INSTALL=OFF -DSKELWY_WERROR=ON
timeout 20m cmake --build "$build" --target compile_fuzzer cli_fuzzer titlecase_fuzzer agreement_fuzzer \
  api_fuzzer learn_fuzzer

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in compile cli titlecase agreement api learn; do
  echo "== fuzzing $target for ${seconds}s"
  dict=()
  if [ -f "fuzz/$target.dict" ]; then dict=("-dict=fuzz/$target.dict"); fi
  # The agreement and API targets read patterns, as the compile target does.
  if [ "$target" = agreement ] || [ "$target" = api ]; then dict=("-dict=fuzz/compile.dict"); fi
  mkdir -p "$scratch/$target"
  # libFuzzer stops itself after max_total_time; the outer bound catches a
  # run that hangs past it.
  timeout $((seconds + 180)) "$build/fuzz/${target}_fuzzer" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$scratch/$target" "fuzz/corpus/$target"
done
