#!/usr/bin/env bash
# Builds the web page and runs its tests: the rules suite under Node.js and the page's tests
# in headless Chromium (tests/web). Installs what is missing first; the page's libraries are
# cached in ~/.cache/thola-web.
#   tools/test_web.sh [ASSETS]   ASSETS: a desktop build's assets folder (test.sh passes
#                                build-test/assets; by default build-test's when drawn).
set -euo pipefail
cd "$(dirname "$0")/.."
assets=${1:-}
[ -z "$assets" ] && [ -f build-test/assets/.stamp ] && assets=build-test/assets
bash tools/build_web.sh $assets
# The rules suite built by Emscripten (its fetch left out: emcc 3.1.6's output predates it).
node --no-experimental-fetch build-web/test_rules_node.js
(cd tests/web && node --test --test-concurrency=1 .)
