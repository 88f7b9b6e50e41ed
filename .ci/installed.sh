# Sourced by the install steps after common.sh: the build of someone who
# installs from source (Release, no tests), kept in build/ci-install so that
# every step after the first only installs it, and what it installs.

# Builds that, installs it into $prefix ($work/prefix) and sets $build,
# $version and $libdir.
install_release() {
  build=$src/build/ci-install
  prefix=$work/prefix
  quiet "$work/configure.log" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DSKELWY_BUILD_TESTS=OFF -DSKELWY_WERROR=ON
  quiet "$work/build.log" cmake --build "$build"
  rm -rf "$prefix"
  quiet "$work/install.log" cmake --install "$build" --prefix "$prefix"
  version=$(cache_value "$build" CMAKE_PROJECT_VERSION)
  libdir=$(cache_value "$build" CMAKE_INSTALL_LIBDIR)
  [ -n "$version" ] && [ -n "$libdir" ] || fail "no version or libdir in the CMake cache"
}

headers=()
for h in include/skelwy/*.h; do headers+=("$h"); done
program_files=(
  bin/skelwy
  share/man/man1/skelwy.1.gz
  share/bash-completion/completions/skelwy
  share/zsh/site-functions/_skelwy
  share/fish/vendor_completions.d/skelwy.fish
)
# The library's files, with the libraries in the directory $1.
dev_files() {
  printf '%s\n' "${headers[@]}" "$1/libskelwy.a" "$1/pkgconfig/skelwy.pc" \
    "$1"/cmake/skelwy/skelwy-{config,config-version,targets,targets-release}.cmake
}
# Builds and runs that program with the flags of ROOT's skelwy.pc, read with
# the given extra pkg-config arguments.
pc_build() {
  local root=$1 cxx=$2
  shift 2
  local -a flags
  read -ra flags <<<"$(PKG_CONFIG_PATH=$root/$libdir/pkgconfig pkg-config "$@" --cflags --libs skelwy)"
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "$src/.ci/consumer.cc" "${flags[@]}" -o "$work/pc" ||
    fail "$cxx could not build a program with pkg-config's flags: ${flags[*]}"
  [ "$("$work/pc")" = "Foo pos: 1 error: invalid split $version" ] || fail "the pkg-config program printed $("$work/pc")"
}
# Builds examples/embed in the folder $3 against the CMake package installed
# under the root $1 with its libraries in $1/$2, checking that it found that
# package.
build_embed() {
  local root=$1 lib=$2 dir=$3
  quiet "$work/embed-configure.log" cmake -S "$src/examples/embed" -B "$dir" -G Ninja \
    -DCMAKE_PREFIX_PATH="$root" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  grep -qx "skelwy_DIR:PATH=$root/$lib/cmake/skelwy" "$dir/CMakeCache.txt" ||
    fail "the example did not find the package under $root"
  quiet "$work/embed-build.log" cmake --build "$dir"
}
