#!/usr/bin/env bash
# Installs skelwy into a temporary prefix and uses it as a person would: runs
# the program, reads the man page, completes in bash, zsh and fish, builds
# programs against the installed library (CMake package, pkg-config, the
# static library inside a shared object of one's own). Then builds the
# Debian packages as Debian would (prefix /usr, Debian's compiler flags),
# reads their contents and fields, runs lintian on them and builds against
# their files, moved elsewhere.
source "$(dirname "$0")/../common.sh"
build=$work/build
prefix=$work/prefix
mkdir -p "$work/home"

echo "-- build (Release, no tests) and install into a temporary prefix"
quiet "$work/configure.log" cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DSKELWY_BUILD_TESTS=OFF -DSKELWY_WERROR=ON
quiet "$work/build.log" cmake --build "$build"
quiet "$work/install.log" cmake --install "$build" --prefix "$prefix"
version=$(cache_value "$build" CMAKE_PROJECT_VERSION)
libdir=$(cache_value "$build" CMAKE_INSTALL_LIBDIR)
[ -n "$version" ] && [ -n "$libdir" ] || fail "no version or libdir in the CMake cache"
(cd "$prefix" && find . -type f | sort)

echo "-- the installed tree"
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
mapfile -t expected < <(printf '%s\n' "${program_files[@]}"; dev_files "$libdir")
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
diff <(ls include/skelwy) <(ls "$prefix/include/skelwy") || fail "installed headers differ"
# Every header that a public header includes must be installed too: nothing
# from the engine's private pattern/ may leak out.
for h in "$prefix"/include/skelwy/*.h; do
  for inc in $(sed -n 's/^#include "\(.*\)"/\1/p' "$h"); do
    [ -f "$prefix/include/$inc" ] || fail "$(basename "$h") includes $inc, which is not installed"
  done
done

echo "-- the installed program"
skelwy=$prefix/bin/skelwy
[ "$("$skelwy" -V)" = "This is skelwy version $version" ] || fail "skelwy -V: $("$skelwy" -V)"
templates=$("$skelwy" -l)
[ "$(wc -l <<<"$templates")" -eq 21 ] || fail "skelwy -l does not list 21 templates"
grep -qx MiddleEarth <<<"$templates" && grep -qx Pokemon <<<"$templates" ||
  fail "skelwy -l lacks MiddleEarth or Pokemon"
names=$("$skelwy" -c 5 MiddleEarth 2>"$work/run.err") || fail "skelwy -c 5 MiddleEarth failed"
[ ! -s "$work/run.err" ] || fail "skelwy -c 5 MiddleEarth wrote to standard error"
count=$(wc -w <<<"$names")
[ "$(wc -l <<<"$names")" -eq 1 ] && [ "$count" -ge 1 ] && [ "$count" -le 5 ] ||
  fail "skelwy -c 5 MiddleEarth printed: $names"
echo "skelwy -c 5 MiddleEarth:" $names
# A build with the defaults is one portable binary: the C++ runtime built in.
if readelf -d "$skelwy" | grep -E 'NEEDED.*libstdc\+\+'; then fail "the default build loads libstdc++"; fi

echo "-- the man page"
man_page=$prefix/share/man/man1/skelwy.1.gz
zcat "$man_page" | cmp -s - "$build/man/skelwy.1" || fail "the installed man page is not the built one"
zcat "$man_page" | groff -man -Tutf8 -ww >"$work/groff.txt" 2>"$work/groff.err"
[ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns about the man page"; }
MANWIDTH=80 man -l "$man_page" >"$work/man.txt" 2>"$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man -l warns about the man page"; }
[ "$(MANPATH=$prefix/share/man man -w skelwy)" = "$man_page" ] || fail "man does not find skelwy(1)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "PATTERN LANGUAGE" TEMPLATES "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" "$work/man.txt" || fail "the man page has no $section section"
done
# The version from CMakeLists.txt, the date of that release in CHANGELOG.md.
release_date=$(sed -n "s/^## $version - \([0-9-]*\)$/\1/p" CHANGELOG.md)
[ -n "$release_date" ] || fail "CHANGELOG.md has no entry for $version"
grep -qx "\.TH SKELWY 1 $release_date \"skelwy $version\" \"User Commands\"" "$build/man/skelwy.1" &&
  grep -q "This is skelwy version $version" "$build/man/skelwy.1" ||
  fail "the man page is not for version $version of $release_date"
for opt in -c --count -l --list -V --version -h --help; do
  grep -q -- "$opt\b" "$work/man.txt" || fail "the man page does not mention $opt"
done
for t in $templates; do
  grep -qw "$t" "$work/man.txt" || fail "the man page does not list the template $t"
done

echo "-- bash completion"
# Loads the completion the way bash-completion does for a command it meets
# (from $XDG_DATA_DIRS), then asks it as a press of Tab would.
bash_complete() {
  PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share:/usr/share" HOME="$work/home" \
    timeout 30 bash --norc --noprofile -c '
      source /usr/share/bash-completion/bash_completion
      _completion_loader skelwy
      [[ $(complete -p skelwy 2>/dev/null) =~ -F\ ([^ ]+) ]] || exit 3
      COMP_WORDS=("$@")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="$*"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      "${BASH_REMATCH[1]}" skelwy "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sed "/^$/d" | sort' \
    bash "$@"
}
check_bash() {
  local want=$1
  shift
  local got
  got=$(bash_complete "$@") || fail "bash completion failed for: $*"
  [ "$got" = "$want" ] || fail "bash completion of '$*' gave [$got], not [$want]"
  echo "bash: '$*' -> $(tr '\n' ' ' <<<"$got")"
}
check_bash MiddleEarth skelwy Mi
check_bash Pokemon skelwy -c 5 Po
check_bash "$(sort <<<"$templates")" skelwy ""
check_bash --count skelwy --c
check_bash Funny skelwy -- Fu
check_bash "" skelwy -c ""
check_bash "" skelwy MiddleEarth ""

echo "-- fish completion"
fish_complete() {
  PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share" HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/.config" timeout 30 fish -c "complete -C'$1'" | cut -f1 | sort
}
[ "$(fish_complete 'skelwy Mi')" = MiddleEarth ] || fail "fish: 'skelwy Mi' gave $(fish_complete 'skelwy Mi')"
[ "$(fish_complete 'skelwy ')" = "$(sort <<<"$templates")" ] || fail "fish does not offer every template"
[ -z "$(fish_complete 'skelwy -c ')" ] || fail "fish offers words for a count"
fish_complete 'skelwy --' | grep -qx -- --count || fail "fish does not offer --count"
echo "fish: 'skelwy Mi' -> $(fish_complete 'skelwy Mi')"

echo "-- zsh completion"
# An interactive zsh on a pseudo-terminal: type, press Tab, wait for the word.
cat >"$work/zsh-complete.zsh" <<'EOF'
zmodload zsh/zpty
prefix=$1 typed=$2 want=$3
zpty z "zsh -f -i"
zpty -w z "PS1='>'; PATH=$prefix/bin:\$PATH; fpath=($prefix/share/zsh/site-functions \$fpath)"
zpty -w z "autoload -U compinit; compinit -u -D; print RE''ADY"
zpty -r z out '*READY*'
zpty -w -n z "$typed"$'\t'
zpty -r z out "*$want*"
EOF
for case in "skelwy Mi:MiddleEarth" "skelwy -c 5 Po:Pokemon" "skelwy --v:--version"; do
  HOME="$work/home" timeout 30 zsh -f "$work/zsh-complete.zsh" "$prefix" "${case%%:*}" "${case#*:}" ||
    fail "zsh: '${case%%:*}' did not complete to ${case#*:}"
  echo "zsh: '${case%%:*}' -> ${case#*:}"
done

echo "-- a program built against the installed CMake package"
quiet "$work/embed-configure.log" cmake -S "$src/examples/embed" -B "$work/embed" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
grep -qx "skelwy_DIR:PATH=$prefix/$libdir/cmake/skelwy" "$work/embed/CMakeCache.txt" ||
  fail "the example did not find the installed package"
grep -qxF "set(PACKAGE_VERSION \"$version\")" "$prefix/$libdir/cmake/skelwy/skelwy-config-version.cmake" ||
  fail "the CMake package is not for version $version"
quiet "$work/embed-build.log" cmake --build "$work/embed"
first=$("$work/embed/embed")
second=$("$work/embed/embed")
[ "$(wc -l <<<"$first")" -eq 10 ] || fail "the example printed: $first"
[ "$first" = "$second" ] || fail "the same seed gave different names"
other=$("$work/embed/embed" '!BVs<v|(dim)>' 7)
[ "$other" != "$first" ] || fail "seeds 42 and 7 gave the same names"
echo "embed, twice:" $first

echo "-- a program built with pkg-config"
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

echo "-- the Debian packages"
pkg=$work/package
quiet "$work/package-configure.log" env \
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake --preset package -B "$pkg"
quiet "$work/package-build.log" cmake --build "$pkg"
(cd "$pkg" && quiet "$work/cpack.log" cpack -G DEB)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb_libdir=lib/$multiarch
[ "$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$pkg/CMakeCache.txt")" = "$deb_libdir" ] ||
  fail "the package build does not use the multiarch directory $deb_libdir"
[ "$(cd "$pkg" && ls ./*.deb | sort)" = "$(printf './%s\n' "libskelwy-dev_${version}_$arch.deb" \
  "skelwy_${version}_$arch.deb")" ] || fail "cpack wrote: $(ls "$pkg"/*.deb)"
# Checks one package: its name, version, Multi-Arch field and exactly its
# files, then unpacks it into $work/deb.
check_deb() {
  local package=$1 multiarch_field=$2
  shift 2
  local deb=$pkg/${package}_${version}_$arch.deb
  dpkg-deb -I "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Multi-Arch\|Depends\|Section\):/  &/p'
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] && [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "$package: wrong package name or version"
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" = "$multiarch_field" ] || fail "$package is not Multi-Arch: $multiarch_field"
  for field in Maintainer Section Description Source; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "$package has no $field"
  done
  # The API reference's pages are checked on their own, below.
  diff <(printf './usr/%s\n' "$@" | sort) \
    <(deb_files "$deb" | grep -v "^\./usr/share/doc/$package/html/" | sort) ||
    fail "$package does not hold exactly its files"
  [ "$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$package/changelog.gz" | zcat |
    dpkg-parsechangelog -l- -S Version)" = "$version" ] || fail "$package: its changelog is not for $version"
  dpkg-deb -x "$deb" "$work/deb"
}
check_deb skelwy foreign "${program_files[@]}" share/doc/skelwy/{copyright,changelog.gz}
mapfile -t deb_dev_files < <(dev_files "$deb_libdir")
check_deb libskelwy-dev same "${deb_dev_files[@]}" share/doc/libskelwy-dev/{copyright,changelog.gz}

# The packaged program links the system's C++ runtime, as Debian links
# programs, and so defines no operator new of its own.
deb_skelwy=$work/deb/usr/bin/skelwy
readelf -d "$deb_skelwy" | grep -q 'NEEDED.*\[libstdc++\.so\.6\]' || fail "the packaged program has libstdc++ built in"
if nm -C --defined-only "$pkg/skelwy" | grep 'operator new'; then fail "the packaged program defines operator new"; fi
# The program's Depends: the packages that hold the shared libraries it
# loads, and no others.
wanted=$(ldd "$deb_skelwy" | grep -o '/[^ ]*' | while read -r lib; do
  dpkg -S "$(readlink -f "$lib")" 2>/dev/null || dpkg -S "$lib"
done | sed 's/[:,].*//' | sort -u)
got=$(dpkg-deb -f "$pkg/skelwy_${version}_$arch.deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (:].*//' | sort -u)
[ "$got" = "$wanted" ] || fail "skelwy depends on [$got], but its binary needs [$wanted]"
[ -z "$(dpkg-deb -f "$pkg/libskelwy-dev_${version}_$arch.deb" Depends)" ] ||
  fail "libskelwy-dev depends on something: it holds only headers and a static library"

# The API reference, from the headers, with the examples.
html=$work/deb/usr/share/doc/libskelwy-dev/html
for page in index.html classskelwy_1_1Pattern.html embed_2main_8cc-example.html threads_2main_8cc-example.html; do
  [ -s "$html/$page" ] || fail "the API reference has no $page"
done
grep -q 'Compile' "$html/classskelwy_1_1Pattern.html" || fail "the API reference does not document Pattern::Compile"
echo "API reference: $(find "$html" -type f | wc -l) files, $(du -sk "$html" | cut -f1) KB"

echo "-- lintian"
lintian_clean "$pkg"/*.deb

echo "-- the packages' files, unpacked elsewhere"
# The program runs, the pkg-config file names /usr, and moved to the
# unpacked tree both it (as it is, and with --define-prefix) and the CMake
# package build programs there.
[ "$("$deb_skelwy" -V)" = "This is skelwy version $version" ] || fail "the packaged skelwy"
grep -qx 'prefix=/usr' "$work/deb/usr/$deb_libdir/pkgconfig/skelwy.pc" || fail "the packaged skelwy.pc is not for /usr"
for define_prefix in "" --define-prefix; do
  pc_flags=$(PKG_CONFIG_PATH=$work/deb/usr/$deb_libdir/pkgconfig pkg-config $define_prefix --cflags --libs skelwy)
  echo "pkg-config $define_prefix: $pc_flags"
  [[ $pc_flags == *"-I$work/deb/usr/"* && $pc_flags == *"-L$work/deb/usr/"* ]] ||
    fail "pkg-config $define_prefix does not name the unpacked tree"
  libdir=$deb_libdir pc_build "$work/deb/usr" g++ $define_prefix
done
quiet "$work/deb-embed.log" cmake -S "$src/examples/embed" -B "$work/deb-embed" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/deb/usr" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
grep -qx "skelwy_DIR:PATH=$work/deb/usr/$deb_libdir/cmake/skelwy" "$work/deb-embed/CMakeCache.txt" ||
  fail "the example did not find the packaged CMake package"
quiet "$work/deb-embed-build.log" cmake --build "$work/deb-embed"
[ "$("$work/deb-embed/embed")" = "$first" ] || fail "the example built against the packages printed other names"
echo "install checks passed"
