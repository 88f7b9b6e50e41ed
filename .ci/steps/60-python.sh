#!/usr/bin/env bash
# The Python package: builds the module on a release build of the engine,
# runs its tests with the system's Python and pytest, and writes the Debian
# package (cmake --workflow --preset python); then checks python3-skelwy's
# files and fields, runs lintian on it, and uses the module from the
# unpacked package as an installed one is used; type-checks the Python of
# README.md and docs/ and the examples with the stubs, and the stubs
# against the module; and builds a wheel with pip,
# offline on Debian's setuptools and pybind11, into a plain venv.
source "$(dirname "$0")/../common.sh"

echo "-- build, test and package (cmake --workflow --preset python)"
rm -rf build/python
quiet "$work/python.log" cmake --workflow --preset python
grep -E '^(100% tests passed|[0-9]+ passed)' "$work/python.log" || true

echo "-- the package python3-skelwy"
version=$(cache_value build/python CMAKE_PROJECT_VERSION)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=build/python/python3-skelwy_${version}_$arch.deb
[ -f "$deb" ] || fail "cpack wrote no $deb"
dpkg-deb -I "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Section\):/  &/p'
suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
site=usr/lib/python3/dist-packages/skelwy
diff <(printf './%s\n' "$site/__init__.py" "$site/_skelwy$suffix" "$site/_skelwy.pyi" \
  "$site/py.typed" usr/share/doc/python3-skelwy/{copyright,changelog.gz} | sort) \
  <(deb_files "$deb" | sort) ||
  fail "python3-skelwy does not hold exactly its files"
dpkg-deb -f "$deb" Depends | grep -q 'python3 (>= ' || fail "python3-skelwy does not depend on python3"

echo "-- lintian"
lintian_clean "$deb"

echo "-- the module from the unpacked package"
dpkg-deb -x "$deb" "$work/deb"
cd "$work"
# -I: neither PYTHONPATH nor the user's site-packages, only the package's folder.
/usr/bin/python3 -I -c '
import sys
sys.path.insert(0, sys.argv[1])
import skelwy
assert skelwy.__file__.startswith(sys.argv[1]), skelwy.__file__
assert skelwy.__version__ == sys.argv[2], skelwy.__version__
names = skelwy.compile("!BVs<v|(dim)>", collapse=True).distinct_names(5, skelwy.Random(2024))
assert names == ["Doedardim", "Fokina", "Schyhondim", "Yyperi", "Steathi"], names
print("installed skelwy", skelwy.__version__, "draws", " ".join(names))
' "$work/deb/usr/lib/python3/dist-packages" "$version"
cd "$src"

echo "-- the Python of README.md and docs/, and python/examples, under mypy --strict"
/usr/bin/python3 - "$work/typed" <<'PY'
import pathlib, re, sys
out = pathlib.Path(sys.argv[1])
out.mkdir()
# The Python of every page of the documentation, each block a module.
pages = [pathlib.Path("README.md"), *sorted(pathlib.Path("docs").glob("*.md"))]
blocks = [(page, block) for page in pages
          for block in re.findall(r"```python\n(.*?)```", page.read_text(), re.S)]
assert any(page.name == "python.md" for page, _ in blocks), "no Python in docs/python.md"
for i, (page, block) in enumerate(blocks):
    (out / f"{page.stem.replace('-', '_')}_{i}.py").write_text(block)
PY
MYPYPATH=python mypy --strict --no-incremental --cache-dir=/dev/null "$work"/typed/*.py python/examples/*.py
echo "-- the stubs against the built module (stubtest)"
printf '[mypy]\ncache_dir = %s\n' "$work/stubtest-cache" >"$work/stubtest.ini"
PYTHONPATH=build/python/python MYPYPATH=python /usr/bin/python3 -m mypy.stubtest skelwy \
  --allowlist python/stubtest-allowlist.txt --mypy-config-file "$work/stubtest.ini"

echo "-- a wheel (pip wheel, offline), installed into a plain venv"
/usr/bin/python3 -m venv --system-site-packages "$work/build-venv"
quiet "$work/wheel.log" "$work/build-venv/bin/pip" wheel --no-index --no-build-isolation --no-deps \
  -w "$work/wheel" .
/usr/bin/python3 -m venv "$work/venv"
quiet "$work/install.log" "$work/venv/bin/pip" install --no-index "$work"/wheel/skelwy-*.whl
cd "$work"
"$work/venv/bin/python" -I -c '
import sys
import skelwy
assert skelwy.__file__.startswith(sys.prefix), skelwy.__file__
names = skelwy.template("Pokemon").distinct_names(3, skelwy.Random(1))
print("the wheel", sys.argv[1].split("/")[-1], "draws", " ".join(names))
' "$(ls "$work"/wheel/skelwy-*.whl)"
echo "python checks passed"
