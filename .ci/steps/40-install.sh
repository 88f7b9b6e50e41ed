#!/usr/bin/env bash
# Installs skelwy into a temporary prefix as someone who builds from source
# would, and checks what is installed: the tree, the program and the man
# page. The steps after it use that install (.ci/installed.sh).
source "$(dirname "$0")/../common.sh"
source "$src/.ci/installed.sh"

echo "-- build (Release, no tests) and install into a temporary prefix"
install_release
(cd "$prefix" && find . -type f | sort)

echo "-- the installed tree"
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
# As many as the man page describes (each a ".B Name" line of its TEMPLATES).
described=$(sed -n '/^\.SH TEMPLATES/,/^\.SH /p' docs/skelwy.1.in | grep -cE '^\.B [A-Z][A-Za-z0-9]*$')
[ "$(wc -l <<<"$templates")" -eq "$described" ] || fail "skelwy -l does not list the $described templates"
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
echo "install checks passed"
