#!/usr/bin/env bash
# The browser playground: builds it with Emscripten (cmake --workflow --preset
# web), builds the native program that prints what the C++ library draws, and
# runs the page's tests in the system's headless Chromium; then prints the
# page's sizes and times.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Debian's nodejs comes without npm; a Node.js that brings its own has it.
if ! command -v npm >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm
fi

echo "-- build the playground into build/web"
timeout 600 cmake --workflow --preset web

echo "-- build native_names against the same engine"
timeout 600 cmake -S web/test/native -B build/web-native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
timeout 600 cmake --build build/web-native

echo "-- the page in headless Chromium"
cd web
timeout 300 npm ci --no-audit --no-fund
timeout 600 node --test --test-concurrency=1 test/

echo "-- sizes and times"
timeout 300 node measure.mjs
