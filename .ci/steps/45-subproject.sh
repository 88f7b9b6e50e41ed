#!/usr/bin/env bash
# Builds the embedding example with skelwy's source tree inside its project:
# through add_subdirectory (examples/subproject) and through FetchContent
# (examples/fetchcontent), from the tree itself and from an archive of it.
# Inside another project skelwy must leave the build type alone and build
# only its library.
source "$(dirname "$0")/../common.sh"

# An archive of the working tree, as a release tarball would hold it.
tar -czf "$work/skelwy.tar.gz" --exclude=./build --exclude=./.git \
  --transform 's,^\.,skelwy,' -C "$src" .

check_route() {
  local name=$1 dir=$2
  shift 2
  local build=$work/$name
  echo "-- $name"
  cmake -S "$src/examples/$dir" -B "$build" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "$name: configure failed"; }
  grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$build/CMakeCache.txt" ||
    fail "$name: skelwy set a build type: $(grep '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt")"
  cmake --build "$build" --target help >"$work/$name.targets"
  for target in skelwy skelwy_tests skelwy_app install package; do
    ! grep -q "^$target:" "$work/$name.targets" || fail "$name: skelwy defines the target $target"
  done
  timeout 600 cmake --build "$build" -j 8 >>"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; fail "$name: build failed"; }
  [ ! -e "$build/skelwy/skelwy" ] && [ ! -e "$build/_deps/skelwy-build/skelwy" ] ||
    fail "$name: the skelwy program was built"
  local names
  names=$("$build/embed/embed")
  [ "$(wc -l <<<"$names")" -eq 10 ] || fail "$name: the example printed: $names"
  [ "$names" = "$("$build/embed/embed")" ] || fail "$name: the same seed gave different names"
  echo "$names" >"$work/$name.names"
  echo "$name:" $names
}

check_route add_subdirectory subproject
check_route fetchcontent-tree fetchcontent
check_route fetchcontent-archive fetchcontent -DSKELWY_URL="$work/skelwy.tar.gz"
cmp -s "$work/add_subdirectory.names" "$work/fetchcontent-tree.names" &&
  cmp -s "$work/add_subdirectory.names" "$work/fetchcontent-archive.names" ||
  fail "the routes printed different names for one seed"

echo "-- add_subdirectory, asking for the program"
cmake -S examples/subproject -B "$work/with-program" -G Ninja -DSKELWY_BUILD_PROGRAM=ON \
  >"$work/with-program.log" 2>&1 || { cat "$work/with-program.log" >&2; fail "configure failed"; }
timeout 600 cmake --build "$work/with-program" -j 8 --target skelwy >>"$work/with-program.log" 2>&1 ||
  { cat "$work/with-program.log" >&2; fail "the program did not build inside another project"; }
"$work/with-program/skelwy/skelwy" -V
echo "subproject checks passed"
