#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs every
# test: the desktop's (ctest) and the web page's (tools/test_web.sh), side by side.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh --web
# -O1 with line tables: compiles as fast as -O0 and runs the suite (and a real window) several times faster.
cmake -S . -B build-test -G Ninja -DTHOLA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
# The web page's libraries and program build while the desktop's build does (its assets are
# needed only later). Each in a process group of its own, ended with this script.
setsid bash tools/build_web.sh --program build-test/assets >build-test/web_program.log 2>&1 &
web=$!
trap 'kill -- -$web 2>/dev/null || true' EXIT
cmake --build build-test
wait $web || { tail -40 build-test/web_program.log; echo "test.sh: the web page's build failed" >&2; exit 1; }
setsid bash tools/test_web.sh build-test/assets >build-test/web_tests.log 2>&1 &
web=$!
status=0
(cd build-test && ctest --output-on-failure -j "$(nproc)") || status=1
wait $web || { status=1; echo "test.sh: the web page's tests failed:" >&2; }
cat build-test/web_tests.log
exit $status
