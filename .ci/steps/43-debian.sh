#!/usr/bin/env bash
# The Debian packages, built as Debian would build them (prefix /usr,
# Debian's compiler flags): their contents and fields, how the program is
# linked, lintian, and programs built against their files, moved elsewhere.
source "$(dirname "$0")/../common.sh"
source "$src/.ci/installed.sh"
install_release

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
build_embed "$work/deb/usr" "$deb_libdir" "$work/deb-embed"
build_embed "$prefix" "$libdir" "$work/embed"
[ "$("$work/deb-embed/embed")" = "$("$work/embed/embed")" ] ||
  fail "the example built against the packages printed other names than against the install"
echo "package checks passed"

