#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHOLA_TESTS=OFF -DTHOLA_BENCH=OFF >/dev/null
cmake --build build --target thola
exec ./build/thola "$@"
