#!/usr/bin/env bash
# Builds the web page into build-web/page: the assets with the desktop's own tool, the
# libraries from Debian's sources (cached, tools/web_deps.sh), then the game with Emscripten.
# Installs what is missing first.
#   tools/build_web.sh [--program] [ASSETS]
#     ASSETS     a desktop build's assets folder (test.sh passes build-test/assets); by
#                default build/'s, drawn here as run.sh configures build/.
#     --program  the libraries and the programs only (the page and the rules suite under
#                Node.js), not the page's packs: the assets may still be being drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
program_only=false
[ "${1:-}" = "--program" ] && { program_only=true; shift; }
bash tools/setup.sh --web
# Debian's emcc finds its own JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
assets=${1:-}
if [ -z "$assets" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHOLA_TESTS=OFF -DTHOLA_BENCH=OFF >/dev/null
  cmake --build build --target assets
  assets=$PWD/build/assets
fi
prefix=$(bash tools/web_deps.sh | tail -1)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHOLA_WEB_PREFIX="$prefix" \
  -DTHOLA_WEB_ASSETS="$(realpath -m "$assets")" >/dev/null
if $program_only; then
  cmake --build build-web --target thola_web test_rules_node
else
  cmake --build build-web
fi
