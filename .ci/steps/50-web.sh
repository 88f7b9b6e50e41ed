#!/usr/bin/env bash
# The browser playground: builds it with Emscripten (cmake --workflow --preset
# web), builds the native program that prints what the C++ library draws, and
# runs the page's tests in the system's headless Chromium; then prints the
# page's sizes and times.
source "$(dirname "$0")/../common.sh"
QUIET_SECONDS=600

# Debian's nodejs comes without npm; a Node.js that brings its own has it.
if ! command -v npm >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm
fi

echo "-- build the playground into build/web"
quiet "$work/web.log" cmake --workflow --preset web

echo "-- build native_names against the same engine"
quiet "$work/native-configure.log" cmake -S web/test/native -B build/web-native -G Ninja \
  -DCMAKE_BUILD_TYPE=Release
quiet "$work/native-build.log" cmake --build build/web-native

echo "-- the page in headless Chromium"
cd web
quiet "$work/npm.log" npm ci --no-audit --no-fund
timeout 600 node --test --test-concurrency=1 test/

echo "-- sizes and times"
timeout 300 node measure.mjs
