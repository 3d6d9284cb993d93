#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
# -O1 with line tables: compiles as fast as -O0 and runs the suite (and a real window) several times faster.
cmake -S . -B build-test -G Ninja -DTHOLA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build build-test
cd build-test
ctest --output-on-failure -j "$(nproc)"
