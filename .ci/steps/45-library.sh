#!/usr/bin/env bash
# The engine as a library: every installed header compiles on its own, a
# shared libskelwy exports the public API and nothing internal, and a
# program drawing from one pattern on eight threads is clean under
# ThreadSanitizer, built against the installed package.
source "$(dirname "$0")/../common.sh"
QUIET_SECONDS=600

echo "-- each public header on its own"
for h in include/skelwy/*.h; do
  for cxx in g++ clang++; do
    echo "#include \"skelwy/$(basename "$h")\"" >"$work/one.cc"
    "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -Iinclude -fsyntax-only "$work/one.cc" ||
      fail "$h does not compile on its own with $cxx"
  done
  # Nothing of the engine's insides: public headers include public headers.
  if grep -E '^#include "' "$h" | grep -v '"skelwy/'; then fail "$h includes a private header"; fi
done

echo "-- a shared library exports the public API only"
quiet "$work/configure.log" cmake -S "$src" -B "$work/shared" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DSKELWY_BUILD_TESTS=OFF
quiet "$work/build.log" cmake --build "$work/shared"
so=$(readlink -f "$work/shared/libskelwy.so")
nm -D --defined-only -C "$so" | awk '$2 ~ /[TWVDBR]/ {$1=""; $2=""; print}' | sort -u >"$work/exports.txt"
echo "$(wc -l <"$work/exports.txt") symbols exported"
if grep -E 'skelwy::(internal|app)::|skelwy::\(anonymous' "$work/exports.txt"; then
  fail "the shared library exports internals"
fi
grep -q 'skelwy::Pattern::Compile' "$work/exports.txt" || fail "Pattern::Compile is not exported"
# The program uses the C++ runtime the library uses: one, shared.
readelf -d "$work/shared/skelwy" | grep -q 'NEEDED.*libstdc++' ||
  fail "with a shared libskelwy the program must link the shared C++ runtime"
[ "$("$work/shared/skelwy" -c 3 '(abc)' | tr -d ' ')" = abc ] || fail "the program on the shared library"

echo "-- eight threads on one pattern, under ThreadSanitizer, against the installed package"
quiet "$work/install.log" cmake --install "$work/shared" --prefix "$work/prefix"
quiet "$work/threads-configure.log" cmake -S examples/threads -B "$work/threads" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
quiet "$work/threads-build.log" cmake --build "$work/threads"
LD_LIBRARY_PATH="$work/prefix/lib:$work/prefix/lib/$(gcc -print-multiarch)" \
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$work/threads/threads" || fail "the threads program failed"
