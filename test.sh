#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs every test;
# then builds the web page and runs its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh --web
# -O1 with line tables: compiles as fast as -O0 and runs the suite (and a real window) several times faster.
cmake -S . -B build-test -G Ninja -DTHOLA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build build-test
(cd build-test && ctest --output-on-failure -j "$(nproc)")
# The web page (its libraries cached in ~/.cache/thola-web) and its tests in headless Chromium.
bash tools/build_web.sh build-test/assets
# The rules suite built by Emscripten, under Node.js (its fetch left out: emcc 3.1.6's output predates it).
node --no-experimental-fetch build-web/test_rules_node.js
(cd tests/web && node --test --test-concurrency=1 .)
