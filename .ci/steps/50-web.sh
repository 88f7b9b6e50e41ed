#!/usr/bin/env bash
# The engine in WebAssembly: builds it with Emscripten (cmake --workflow
# --preset web), which writes the playground and the npm package's tarball;
# builds the native program that prints what the C++ library draws; runs the
# page's tests in the system's headless Chromium, then the package's tests in
# Node (with a small game page built by Vite and webpack from the lock file,
# in Chromium) and its declarations through tsc; installs the tarball
# offline into an empty project and imports and requires it there; then
# prints sizes and times. The browser tests bundle the package with esbuild.
source "$(dirname "$0")/../common.sh"
QUIET_SECONDS=600

# Debian's nodejs comes without npm; a Node.js that brings its own has it.
if ! command -v npm >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm
fi

echo "-- build the playground and the package into build/web"
quiet "$work/web.log" cmake --workflow --preset web

echo "-- build native_names against the same engine"
quiet "$work/native-configure.log" cmake -S web/test/native -B build/web-native -G Ninja \
  -DCMAKE_BUILD_TYPE=Release
quiet "$work/native-build.log" cmake --build build/web-native

echo "-- the page, and the package on pages of its own, in headless Chromium"
version=$(sed -n 's/^project(skelwy VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tarball=$src/build/web/skelwy-$version.tgz
[[ -f $tarball ]] || fail "the web preset wrote no $tarball"
cd web
quiet "$work/npm.log" npm ci --no-audit --no-fund
# The package as a user installs it, for the bundler's test and the next.
quiet "$work/npm-package.log" npm install --no-save --offline --no-audit --no-fund "$tarball"
timeout 600 node --test --test-concurrency=1 test/

echo "-- the package, installed from its tarball, in Node"
timeout 300 node --test package/test/
quiet "$work/tsc.log" npx --offline tsc --noEmit -p package/test

echo "-- the tarball in an empty project, offline, with no init call, imported and required"
mkdir "$work/empty"
echo '{"name": "empty", "private": true}' >"$work/empty/package.json"
(cd "$work/empty" && quiet "$work/npm-empty.log" npm install --offline --no-audit --no-fund "$tarball")
cat >"$work/empty/check.mjs" <<'EOF'
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import { PatternError, Random, compile, templates, version } from 'skelwy';

const [native, pattern] = [process.argv[2], '!BVs<v|(dim)>'];
const names = compile(pattern, { collapse: true }).distinctNames(40, new Random(2024n));
assert.deepEqual(names, execFileSync(native, [pattern, '40', '2024'], { encoding: 'utf8' }).split('\n').slice(0, -1));
assert.throws(() => compile('a|b'), (e) => e instanceof PatternError && e.text === 'pos: 1 error: invalid split');
console.log(`skelwy ${version}: ${names.slice(0, 3).join(' ')}; ${templates().length} templates`);
EOF
cat >"$work/empty/check.cjs" <<'EOF'
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const skelwy = require('skelwy');

const [native, pattern] = [process.argv[2], '!BVs<v|(dim)>'];
const names = skelwy.compile(pattern, { collapse: true }).distinctNames(40, new skelwy.Random(2024n));
assert.deepEqual(names, execFileSync(native, [pattern, '40', '2024'], { encoding: 'utf8' }).split('\n').slice(0, -1));
assert.equal(skelwy.default.compile, skelwy.compile);
console.log(`require('skelwy'): the same ${names.length} names`);
EOF
(cd "$work/empty" && timeout 60 node check.mjs "$src/build/web-native/native_names")
(cd "$work/empty" && timeout 60 node check.cjs "$src/build/web-native/native_names")
[[ -f $work/empty/node_modules/skelwy/index.d.ts ]] || fail "the installed package has no declarations"

echo "-- sizes and times"
timeout 300 node measure.mjs
timeout 300 node --expose-gc package/measure.mjs 100000
