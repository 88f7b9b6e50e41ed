#!/usr/bin/env bash
# The engine as a library: every installed header compiles on its own (the
# C interface's as C99 too); a shared build, made as the Debian packages are
# made (package-shared), exports namespace skelwy and the C interface's
# functions and nothing else, links its program to libskelwy and the
# system's libstdc++, packages as libskelwy<soversion>, libskelwy-dev and
# skelwy clean under lintian, and serves C++ and C programs built against
# the unpacked packages; a program drawing from one pattern on eight threads
# is clean under ThreadSanitizer against the installed shared library.
source "$(dirname "$0")/../common.sh"
QUIET_SECONDS=600

echo "-- each public header on its own"
for h in include/skelwy/*.h; do
  for cxx in g++ clang++; do
    echo "#include \"skelwy/$(basename "$h")\"" >"$work/one.cc"
    "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -Iinclude -fsyntax-only "$work/one.cc" ||
      fail "$h does not compile on its own with $cxx"
  done
  # The C interface is C99 as well, with gcc and clang.
  if [ "$(basename "$h")" = skelwy_c.h ]; then
    for cc in gcc clang; do
      echo '#include "skelwy/skelwy_c.h"' >"$work/one.c"
      "$cc" -std=c99 -Wall -Wextra -pedantic -Werror -Iinclude -fsyntax-only "$work/one.c" ||
        fail "$h is not C99 for $cc"
    done
  fi
  # Nothing of the engine's insides: public headers include public headers.
  if grep -E '^#include "' "$h" | grep -v '"skelwy/'; then fail "$h includes a private header"; fi
done

echo "-- a shared build, as the packages are built"
shared=$work/shared
quiet "$work/configure.log" env \
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake --preset package-shared -B "$shared"
quiet "$work/build.log" cmake --build "$shared"
version=$(cache_value "$shared" CMAKE_PROJECT_VERSION)
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}
# The SONAME policy: libskelwy.so.0.<minor> before 1.0, libskelwy.so.<major> after.
if [ "$major" = 0 ]; then soversion=0.$minor; else soversion=$major; fi
soname=libskelwy.so.$soversion
runtime=libskelwy$soversion

echo "-- the shared library exports namespace skelwy and the C API only"
so=$(readlink -f "$shared/libskelwy.so")
readelf -d "$so" | grep -q "SONAME.*\[$soname\]" || fail "the SONAME is not $soname: $(readelf -d "$so" | grep SONAME)"
nm -D --defined-only -C "$so" | cut -d' ' -f2- | sort -u >"$work/exports.txt"
echo "$(wc -l <"$work/exports.txt") symbols exported: $(cut -d' ' -f1 "$work/exports.txt" | sort | uniq -c | tr -s ' \n' ' ')"
if grep -vE '^[A-Za-z] (skelwy::|skelwy_[a-z_]+$)' "$work/exports.txt"; then
  fail "the shared library exports more than skelwy:: and the C interface"
fi
# The C interface's symbols are exactly the functions its header declares.
diff <(grep -oE '^SKELWY_API [^(]*\bskelwy_[a-z_]+\(' include/skelwy/skelwy_c.h | grep -oE 'skelwy_[a-z_]+\($' |
  tr -d '(' | sort) <(sed -n 's/^T \(skelwy_[a-z_]*\)$/\1/p' "$work/exports.txt" | sort) ||
  fail "the C functions exported are not those skelwy_c.h declares"
if grep '^u ' "$work/exports.txt"; then fail "unique symbols keep dlclose from unloading the library"; fi
if grep -E 'skelwy::(internal|app)::|skelwy::\(anonymous' "$work/exports.txt"; then
  fail "the shared library exports internals"
fi
grep -q 'skelwy::Pattern::Compile' "$work/exports.txt" || fail "Pattern::Compile is not exported"
# Loaded, used and closed, the library leaves the process.
cat >"$work/unload.cc" <<'EOF2'
#include <dlfcn.h>

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

// Whether a file named NAME is mapped into this process.
static bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

int main(int, char** argv) {
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return 2;
  auto* version = reinterpret_cast<std::string_view (*)()>(dlsym(lib, "_ZN6skelwy7VersionEv"));
  if (version == nullptr) return 3;
  std::cout << "loaded version " << version() << '\n';
  if (!Mapped("libskelwy") || dlclose(lib) != 0) return 4;
  return Mapped("libskelwy") ? 5 : 0;
}
EOF2
g++ -std=c++20 -Wall -Wextra -Werror "$work/unload.cc" -ldl -o "$work/unload" || fail "the unload test did not build"
"$work/unload" "$so" || fail "the shared library stays loaded after dlclose (status $?)"

echo "-- the program of a shared build links libskelwy and the system's C++ runtime"
needed=$(readelf -d "$shared/skelwy" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
echo "skelwy needs: $needed"
for lib in "$soname" libstdc++.so.6; do
  grep -qwF "$lib" <<<"$needed" || fail "the program does not load $lib"
done
# The engine and the runtime's allocator come from the shared libraries.
if nm -C --defined-only "$shared/skelwy" | grep -E ' (operator new|skelwy::Pattern::Compile)'; then
  fail "the program defines what libstdc++ or libskelwy should"
fi
[ "$("$shared/skelwy" -c 3 '(abc)' | tr -d ' ')" = abc ] || fail "the program of the shared build"

echo "-- its Debian packages"
(cd "$shared" && quiet "$work/cpack.log" cpack -G DEB)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb_libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
[ "$(cd "$shared" && ls ./*.deb | sort)" = "$(printf './%s\n' "${runtime}_${version}_$arch.deb" \
  "libskelwy-dev_${version}_$arch.deb" "skelwy_${version}_$arch.deb" | sort)" ] ||
  fail "cpack wrote: $(ls "$shared"/*.deb)"
deb() { echo "$shared/$1_${version}_$arch.deb"; }
for p in "$runtime" libskelwy-dev skelwy; do
  dpkg-deb -I "$(deb "$p")" | sed -n 's/^ \(Package\|Multi-Arch\|Depends\|Section\):/  &/p'
done
# The runtime package: the library and its SONAME link, ldconfig by trigger,
# and the shlibs line that programs linked with it depend through.
diff <(printf './usr/%s\n' "$deb_libdir/$soname" "$deb_libdir/libskelwy.so.$version" \
  share/doc/"$runtime"/{copyright,changelog.gz} | sort) \
  <(deb_files "$(deb "$runtime")" | sort) ||
  fail "$runtime does not hold exactly its files"
[ "$(dpkg-deb -f "$(deb "$runtime")" Section)/$(dpkg-deb -f "$(deb "$runtime")" Multi-Arch)" = libs/same ] ||
  fail "$runtime is not in section libs with Multi-Arch: same"
dpkg-deb -e "$(deb "$runtime")" "$work/control"
[ "$(cat "$work/control/shlibs")" = "libskelwy $soversion $runtime (>= $version)" ] ||
  fail "$runtime's shlibs: $(cat "$work/control/shlibs")"
[ "$(cat "$work/control/triggers")" = "activate-noawait ldconfig" ] || fail "$runtime has no ldconfig trigger"
[ ! -e "$work/control/postinst" ] && [ ! -e "$work/control/postrm" ] || fail "$runtime has maintainer scripts"
# The development package: the link and no library of its own.
dpkg-deb -c "$(deb libskelwy-dev)" | grep -q " \./usr/$deb_libdir/libskelwy\.so -> $soname$" ||
  fail "libskelwy-dev has no link libskelwy.so -> $soname"
! dpkg-deb -c "$(deb libskelwy-dev)" | awk '{print $6}' | grep -qE 'libskelwy\.(a|so\.)' ||
  fail "libskelwy-dev holds a library"
[ "$(dpkg-deb -f "$(deb libskelwy-dev)" Depends)" = "$runtime (= $version)" ] ||
  fail "libskelwy-dev depends on: $(dpkg-deb -f "$(deb libskelwy-dev)" Depends)"
for p in "$runtime (>= $version)" libstdc++6; do
  dpkg-deb -f "$(deb skelwy)" Depends | grep -qF "$p" || fail "skelwy does not depend on $p"
done

echo "-- lintian"
lintian_clean "$shared"/*.deb

echo "-- programs built against the unpacked packages"
for p in "$runtime" libskelwy-dev skelwy; do dpkg-deb -x "$(deb "$p")" "$work/deb"; done
root=$work/deb/usr
[ "$(LD_LIBRARY_PATH=$root/$deb_libdir "$root/bin/skelwy" -V)" = "This is skelwy version $version" ] ||
  fail "the packaged program on the packaged library"
# With pkg-config's flags, as they are and with --define-prefix, built with
# hidden visibility: the program links, and a shared object of its own
# exports nothing of skelwy's.
for define_prefix in "" --define-prefix; do
  read -ra flags <<<"$(PKG_CONFIG_PATH=$root/$deb_libdir/pkgconfig pkg-config $define_prefix --cflags --libs skelwy)"
  echo "pkg-config $define_prefix: ${flags[*]}"
  g++ -std=c++20 -Wall -Wextra -Werror -fvisibility=hidden "$src/.ci/consumer.cc" "${flags[@]}" -o "$work/names" ||
    fail "a program did not build with pkg-config $define_prefix's flags"
  readelf -d "$work/names" | grep -q "NEEDED.*\[$soname\]" || fail "the program does not load $soname"
  [ "$(LD_LIBRARY_PATH=$root/$deb_libdir "$work/names")" = "Foo pos: 1 error: invalid split $version" ] ||
    fail "the program built with pkg-config $define_prefix printed other text"
done
# A C program, as strict as C99 asks, with the same flags.
gcc -std=c99 -Wall -Wextra -pedantic -Werror "$src/.ci/consumer.c" "${flags[@]}" -o "$work/names-c" ||
  fail "a C program did not build with pkg-config's flags"
readelf -d "$work/names-c" | grep -q "NEEDED.*\[$soname\]" || fail "the C program does not load $soname"
[ "$(LD_LIBRARY_PATH=$root/$deb_libdir "$work/names-c")" = "Foo pos: 1 error: invalid split $version" ] ||
  fail "the C program on the shared library printed other text"
g++ -std=c++20 -fPIC -shared -fvisibility=hidden "$src/.ci/consumer.cc" "${flags[@]}" -o "$work/names.so" ||
  fail "no shared object built on the shared library"
if nm -D --defined-only -C "$work/names.so" | grep 'skelwy::'; then
  fail "a hidden-visibility shared object on the shared library exports skelwy::"
fi
# With the CMake package: skelwy::skelwy is the shared library.
quiet "$work/embed-configure.log" cmake -S "$src/examples/embed" -B "$work/embed" -G Ninja \
  -DCMAKE_PREFIX_PATH="$root" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
quiet "$work/embed-build.log" cmake --build "$work/embed"
readelf -d "$work/embed/embed" | grep -q "NEEDED.*\[$soname\]" || fail "the example does not load $soname"
[ "$(LD_LIBRARY_PATH=$root/$deb_libdir "$work/embed/embed" | wc -l)" -eq 10 ] || fail "the example on the shared library"

echo "-- eight threads on one pattern, under ThreadSanitizer, against the installed package"
quiet "$work/install.log" cmake --install "$shared" --prefix "$work/prefix"
quiet "$work/threads-configure.log" cmake -S examples/threads -B "$work/threads" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
quiet "$work/threads-build.log" cmake --build "$work/threads"
LD_LIBRARY_PATH="$work/prefix/$deb_libdir" \
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$work/threads/threads" || fail "the threads program failed"
