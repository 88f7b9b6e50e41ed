#!/usr/bin/env bash
# Programs built against the installed library as a person would build
# them: with the CMake package, with pkg-config (also from a moved prefix,
# and a C program through the C API), the static library inside a shared
# object of one's own, and with the target's earlier name.
source "$(dirname "$0")/../common.sh"
source "$src/.ci/installed.sh"
install_release

echo "-- a program built against the installed CMake package"
build_embed "$prefix" "$libdir" "$work/embed"
grep -qxF "set(PACKAGE_VERSION \"$version\")" "$prefix/$libdir/cmake/skelwy/skelwy-config-version.cmake" ||
  fail "the CMake package is not for version $version"
first=$("$work/embed/embed")
second=$("$work/embed/embed")
[ "$(wc -l <<<"$first")" -eq 10 ] || fail "the example printed: $first"
[ "$first" = "$second" ] || fail "the same seed gave different names"
other=$("$work/embed/embed" '!BVs<v|(dim)>' 7)
[ "$other" != "$first" ] || fail "seeds 42 and 7 gave the same names"
echo "embed, twice:" $first

echo "-- a program built with pkg-config"
[ "$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --modversion skelwy)" = "$version" ] ||
  fail "pkg-config does not know skelwy $version"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --cflags --libs skelwy
for cxx in g++ clang++; do pc_build "$prefix" "$cxx"; done
# The prefix moved elsewhere: pkg-config --define-prefix finds it.
cp -a "$prefix" "$work/moved"
moved_flags=$(PKG_CONFIG_PATH=$work/moved/$libdir/pkgconfig pkg-config --define-prefix --cflags --libs skelwy)
[ "$moved_flags" = "-I$work/moved/include -L$work/moved/$libdir -lskelwy " ] ||
  fail "pkg-config --define-prefix on the moved prefix gave: $moved_flags"
pc_build "$work/moved" g++ --define-prefix
# A C program on the static library: --static adds the C++ runtime it needs.
read -ra c_flags <<<"$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --static --cflags --libs skelwy)"
echo "pkg-config --static: ${c_flags[*]}"
gcc -std=c99 -Wall -Wextra -pedantic -Werror "$src/.ci/consumer.c" "${c_flags[@]}" -o "$work/pc-c" ||
  fail "a C program could not build with pkg-config --static's flags: ${c_flags[*]}"
[ "$("$work/pc-c")" = "Foo pos: 1 error: invalid split $version" ] || fail "the C program printed $("$work/pc-c")"

echo "-- the static library inside a shared object of one's own"
# A plugin with hidden visibility, as shared objects are built to show only
# their interface: the engine works inside it and none of it is exported.
# Built with default visibility, the plugin exports the header's inline
# members, but still nothing the library itself defines.
cat >"$work/plugin.cc" <<'EOF2'
#include <string>

#include "skelwy/skelwy.h"

extern "C" __attribute__((visibility("default"))) int plugin_draw(char* out, int size) {
  const auto p = skelwy::Pattern::Compile("!(foo)");
  if (!p.ok()) return -1;
  skelwy::RandomSource gen(1);
  const std::string name = p->Draw(gen);
  return name.copy(out, static_cast<std::size_t>(size - 1)) == name.size() ? 0 : -1;
}
EOF2
cat >"$work/host.cc" <<'EOF2'
#include <dlfcn.h>

#include <cstdio>

int main(int, char** argv) {
  void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) return 2;
  auto* draw = reinterpret_cast<int (*)(char*, int)>(dlsym(plugin, "plugin_draw"));
  char name[16] = {};
  if (draw == nullptr || draw(name, sizeof name) != 0) return 3;
  std::puts(name);
  return dlclose(plugin);
}
EOF2
g++ -std=c++20 -Wall -Wextra -Werror "$work/host.cc" -ldl -o "$work/host" || fail "the plugin host did not build"
for visibility in hidden default; do
  g++ -std=c++20 -Wall -Wextra -Werror -fPIC -shared -fvisibility=$visibility -I"$prefix/include" \
    "$work/plugin.cc" "$prefix/$libdir/libskelwy.a" -o "$work/plugin-$visibility.so" ||
    fail "the static library does not link into a shared object ($visibility visibility)"
  [ "$("$work/host" "$work/plugin-$visibility.so")" = Foo ] || fail "the $visibility plugin did not draw"
  nm -D --defined-only -C "$work/plugin-$visibility.so" | cut -d' ' -f2- >"$work/plugin-$visibility.txt"
  echo "$visibility plugin exports: $(grep -c 'skelwy::' "$work/plugin-$visibility.txt" || true) skelwy::" \
    "of $(wc -l <"$work/plugin-$visibility.txt") symbols"
done
if grep 'skelwy::' "$work/plugin-hidden.txt"; then fail "a hidden-visibility plugin exports skelwy::"; fi
# Symbols the library defines (its archive's T entries) stay inside either way.
nm -C --defined-only "$prefix/$libdir/libskelwy.a" 2>/dev/null | sed -n 's/^[0-9a-f]* T //p' | sort -u >"$work/archive.txt"
if grep -Fxf "$work/archive.txt" <(sed 's/^[A-Za-z] //' "$work/plugin-default.txt"); then
  fail "a plugin exports what the static library defines"
fi

echo "-- skelwy::pattern, the target's earlier name"
mkdir -p "$work/alias-src"
cat >"$work/alias-src/CMakeLists.txt" <<EOF2
cmake_minimum_required(VERSION 3.25)
project(alias LANGUAGES CXX)
find_package(skelwy REQUIRED)
add_executable(pc $src/.ci/consumer.cc)
target_link_libraries(pc PRIVATE skelwy::pattern)
EOF2
quiet "$work/alias-configure.log" cmake -S "$work/alias-src" -B "$work/alias" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix"
quiet "$work/alias-build.log" cmake --build "$work/alias"
[ "$("$work/alias/pc")" = "Foo pos: 1 error: invalid split $version" ] || fail "the program on skelwy::pattern"
echo "consumer checks passed"
