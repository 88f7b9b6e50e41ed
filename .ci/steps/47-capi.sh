#!/usr/bin/env bash
# The C interface as other languages reach it, on a shared library installed
# into a temporary prefix and found through pkg-config: the C test built as
# C99 by gcc (and run again under ThreadSanitizer, on a static library built
# with it); the Lua module built and its test script run under valgrind,
# whose leak check shows that the collector frees every handle; the C#
# wrapper compiled by mcs and its test program run by mono. Each checks the
# golden names.
source "$(dirname "$0")/../common.sh"
build=$work/build
prefix=$work/prefix
golden=$src/testing/golden/names.tsv

echo "-- the shared library alone, installed"
quiet "$work/configure.log" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DSKELWY_BUILD_PROGRAM=OFF -DSKELWY_BUILD_TESTS=OFF -DSKELWY_WERROR=ON
quiet "$work/build.log" cmake --build "$build"
quiet "$work/install.log" cmake --install "$build" --prefix "$prefix"
libdir=$prefix/$(cache_value "$build" CMAKE_INSTALL_LIBDIR)
export PKG_CONFIG_PATH=$libdir/pkgconfig LD_LIBRARY_PATH=$libdir
read -ra flags <<<"$(pkg-config --cflags --libs skelwy)"
echo "pkg-config: ${flags[*]}"

echo "-- C: the test as C99, on the installed library"
gcc -std=c99 -Wall -Wextra -pedantic -Werror -O1 capi/skelwy_c_test.c "${flags[@]}" -pthread \
  -o "$work/c_test" || fail "the C test did not build against the prefix"
"$work/c_test" "$golden" || fail "the C test failed"

echo "-- C: the test's eight threads under ThreadSanitizer, the library built with it"
quiet "$work/tsan-configure.log" cmake -S "$src" -B "$work/tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread -DSKELWY_BUILD_PROGRAM=OFF \
  -DSKELWY_BUILD_TESTS=OFF -DSKELWY_INSTALL=OFF -DSKELWY_WERROR=ON
quiet "$work/tsan-build.log" cmake --build "$work/tsan"
gcc -std=c99 -Wall -Wextra -pedantic -Werror -fsanitize=thread -g -O1 -Iinclude capi/skelwy_c_test.c \
  "$work/tsan/libskelwy.a" -lstdc++ -lm -pthread -o "$work/c_test_tsan" || fail "the TSan C test did not build"
TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$work/c_test_tsan" "$golden" || fail "the C test failed under TSan"

echo "-- Lua 5.4: the module and its test script, under valgrind"
mkdir -p "$work/lua"
# A module links the interpreter's symbols from the interpreter that loads it.
gcc -std=c99 -Wall -Wextra -pedantic -Werror -O2 -shared -fPIC $(pkg-config --cflags lua5.4) \
  lua/skelwy.c "${flags[@]}" -o "$work/lua/skelwy.so" || fail "the Lua module did not build"
LUA_CPATH="$work/lua/?.so" valgrind -q --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --error-exitcode=9 lua5.4 lua/skelwy_test.lua "$golden" || fail "the Lua test failed"

echo "-- C#: Skelwy.cs and its test program, on mono"
mcs -warnaserror -out:"$work/skelwy_test.exe" csharp/Skelwy.cs csharp/SkelwyTest.cs ||
  fail "the C# wrapper did not compile"
mono "$work/skelwy_test.exe" "$golden" || fail "the C# test failed"
