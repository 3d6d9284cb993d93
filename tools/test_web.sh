#!/usr/bin/env bash
# Builds the web page and runs its tests: the rules suite under Node.js and the page's tests
# in headless Chromium (tests/web). Installs what is missing first; the page's libraries are
# cached in ~/.cache/thola-web. The assets come from build-test/ when test.sh has drawn them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f build-test/assets/.stamp ]; then bash tools/build_web.sh build-test/assets; else bash tools/build_web.sh; fi
# The rules suite built by Emscripten (its fetch left out: emcc 3.1.6's output predates it).
node --no-experimental-fetch build-web/test_rules_node.js
(cd tests/web && node --test --test-concurrency=1 .)
