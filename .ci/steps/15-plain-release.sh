#!/usr/bin/env bash
# The route of someone who builds from source without the presets: g++, the
# default generator, CMAKE_BUILD_TYPE=Release (-O3), tests on as they are by
# default. g++ at -O3 warns where the presets' builds do not, so warnings are
# errors here too.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/plain-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DSKELWY_WERROR=ON
timeout 30m cmake --build "$build" -j 8
timeout 20m ctest --test-dir "$build" -j 8 --output-on-failure --timeout 600
